// The command channel on the instance socket and the menu commands that
// work on files.
#include <QLocalServer>
#include <QLocalSocket>
#include <memory>

#include "mainwindow/commandchannel.h"
#include "mainwindow/pagehooks.h"
#include "mainwindow/panel.h"
#include "platform/msgbox.h"
#include "shared/files.h"
#include "shared/guard.h"
#include "shared/settings.h"
#include "shared/startup.h"

void Panel::ListenForCommands() {
  QLocalServer* server = InstanceServer();
  if (!server) return;
  connect(server, &QLocalServer::newConnection, this, [this, server] {
    while (QLocalSocket* socket = server->nextPendingConnection()) {
      connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      // Only a process of this user may give commands.
      if (!PeerIsThisUser(socket->socketDescriptor())) {
        socket->abort();
        continue;
      }
      // One reader per connection keeps a part line between reads and drops
      // a line longer than a command ever is, whole.
      auto reader = std::make_shared<ChannelLineReader>();
      connect(socket, &QLocalSocket::readyRead, this, [this, socket, reader] {
        for (const QString& line : reader->Feed(socket->readAll())) {
          if (!unloaded_) RunGuarded([&] { CmdLine_Change(line.trimmed()); });
        }
      });
    }
  });
}

void Panel::CmdLine_Change(const QString& text) {
  if (!CmdLineArmed) return;
  CmdLine = text;
  const ChannelCommand command = ParseChannelCommand(text);
  if (command.kind == ChannelCommand::Invoice) CallHook(PageHooks.Faktury_NewFromId, *this, command.id);
  if (command.kind == ChannelCommand::Warehouse) CallHook(PageHooks.Magazyn_NewFromId, *this, command.id);
  CmdLineArmed = false;
  CmdLine = QStringLiteral("KolvaneCmd");
  CmdLineArmed = true;
}

void Panel::MnuExportDatabase_Click() {
  const QString target = SelectExportDatabase(this);
  if (target.isEmpty()) return;
  QString error;
  if (ExportDatabaseFile(target, &error))
    vb::MsgBox(QStringLiteral("Kopia bazy danych została zapisana."), vb::vbInformation);
  else
    vb::MsgBox(QStringLiteral("Nie udało się zapisać kopii bazy danych.\r\n") + error, vb::vbExclamation);
}

void Panel::MnuHelp_Click() {
  // The help pages' address is a setting of Kolvane.ini.
  QString address =
      ReadIni(QStringLiteral("general"), QStringLiteral("pomoc"), QStringLiteral("Kolvane.ini"));
  if (address.isEmpty()) address = QStringLiteral("https://www.kolvane.pl/pomoc/");
  ShellOpen(this, address);
}
