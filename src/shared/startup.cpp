#include "shared/startup.h"

#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QScreen>
#include <QStandardPaths>
#include <cerrno>
#include <stdexcept>

#include "platform/atomicfile.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "shared/files.h"
#include "shared/state.h"

namespace {

std::unique_ptr<QLocalServer> g_instanceServer;
QString g_commandLine;

// An error of a start-up step; its text is the description the user sees.
class StartError : public std::runtime_error {
 public:
  explicit StartError(const QString& description)
      : std::runtime_error(description.toStdString()), description_(description) {}
  QString Description() const { return description_; }

 private:
  QString description_;
};

void RecordScreenScale() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  if (screen->logicalDotsPerInchX() > 0) ScreenTwipsPerPixelX = 1440.0 / screen->logicalDotsPerInchX();
  if (screen->logicalDotsPerInchY() > 0) ScreenTwipsPerPixelY = 1440.0 / screen->logicalDotsPerInchY();
}

}  // namespace

StartResult Main(const QStringList& arguments) {
  try {
    RecordScreenScale();
    g_commandLine = arguments.join(QLatin1Char(' '));
    if (g_commandLine == QLatin1String("tofive")) MigrateBasesIni();

    std::unique_ptr<QLocalServer> server = ClaimInstance(InstanceSocketName());
    if (!server) {
      vb::MsgBox(QStringLiteral("Program jest już uruchomiony!"), vb::vbExclamation);
      return StartResult::AlreadyRunning;
    }
    g_instanceServer = std::move(server);

    const QString settings = ProgramSettingsFolder();
    if (!settings.isEmpty() && FileExists(settings + kUpdateInstallerName) == 1) {
      const QString installer = settings + kUpdateInstallerName;
      if (!QFile::remove(installer))
        throw StartError(QStringLiteral("Nie można usunąć pliku instalatora aktualizacji: ") + installer);
    }
    // From here the login window of the login module takes over; the
    // program then lives in the event loop of its windows.
    return StartResult::Started;
  } catch (const StartError& e) {
    CloseInstanceServer();
    vb::MsgBox(QStringLiteral("Wystąpił nieoczekiwany błąd!\r\n") + e.Description(), vb::vbCritical);
  } catch (const std::exception& e) {
    CloseInstanceServer();
    vb::MsgBox(QStringLiteral("Wystąpił nieoczekiwany błąd!\r\n") + QString::fromUtf8(e.what()),
               vb::vbCritical);
  }
  return StartResult::Failed;
}

QString Command() { return g_commandLine; }

QString AppPath() {
  const QString folder = platform::ProgramFolder();
  return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QString ProgramSettingsFolder() {
  const QString folder = platform::SettingsFolder();
  if (folder.isEmpty()) vb::MsgBox(QStringLiteral("Nie można pobrać ścieżki 1!"), vb::vbCritical);
  return folder;
}

QString GetSettingsFolder() {
  const QString folder = ProgramSettingsFolder();
  if (folder.isEmpty()) return QString();
  QDir base(folder);
  // folder is <base>/Dorsk/Kolvane/, composed by platform::SettingsFolder.
  if (!base.cdUp() || !base.cdUp()) return QString();
  return base.absolutePath();
}

QString GetDocumentsFolder() {
  const QString folder = platform::DocumentsFolder();
  QDir base(folder);
  // folder is <documents>/Kolvane/, created by the lookup with its subfolders.
  if (folder.isEmpty() || !base.cdUp()) return QString();
  return base.absolutePath();
}

void MigrateBasesIni() {
  const QString source = AppPath() + QStringLiteral("bases.ini");
  const QString folder = ProgramSettingsFolder();
  if (folder.isEmpty()) return;
  const QString target = folder + QStringLiteral("bases.ini");
  if (QFileInfo::exists(target) || !QFileInfo::exists(source)) return;
  // A failed copy leaves the settings folder as it was.
  platform::CopyFileAtomic(source, target);
}

namespace {

// True when the folder exists (made now if missing) as a real folder of
// this user that no one else may enter: another user must not be able to
// take the socket's name first and keep the program from starting.
bool UserOnlyFolder(const QString& folder) {
  if (folder.isEmpty()) return false;
  const QByteArray path = QFile::encodeName(folder);
  if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) return false;
  struct stat info {};
  if (::lstat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
    return false;
  if ((info.st_mode & 077) != 0 && ::chmod(path.constData(), 0700) != 0) return false;
  return true;
}

}  // namespace

QString InstanceSocketFolder() {
  // The session's runtime folder; without one, a folder of the user's own
  // in the temporary folder, and failing that one in the settings folder
  // (a socket's path must stay short, so that one comes last).
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  const QStringList candidates = {
      runtime.isEmpty() ? QString() : runtime + QStringLiteral("/kolvane"),
      QDir::tempPath() + QStringLiteral("/kolvane-") + QString::number(::geteuid()),
      platform::SettingsFolder().isEmpty() ? QString() : platform::SettingsFolder() + QStringLiteral("run"),
  };
  for (const QString& folder : candidates)
    if (UserOnlyFolder(folder)) return folder;
  return QString();
}

QString InstanceSocketName() {
  const QString folder = InstanceSocketFolder();
  if (folder.isEmpty())
    throw StartError(QStringLiteral("Nie można utworzyć prywatnego folderu dla gniazda programu."));
  return folder + QStringLiteral("/kolvane.instance");
}

std::unique_ptr<QLocalServer> ClaimInstance(const QString& name) {
  // Qt's access options bind in a temporary folder and rename the socket
  // over the name, which would take the name from a running instance; a
  // plain bind fails while the name is taken, and the socket file is then
  // made the user's alone.
  auto server = std::make_unique<QLocalServer>();
  const auto listen = [&] {
    if (!server->listen(name)) return false;
    QFile::setPermissions(server->fullServerName(), QFile::ReadOwner | QFile::WriteOwner);
    return true;
  };
  if (listen()) return server;
  if (server->serverError() != QAbstractSocket::AddressInUseError)
    throw StartError(QStringLiteral("Nie można utworzyć gniazda programu: ") + server->errorString());

  // The name is taken: by a running instance when it answers, else by the
  // socket file of a run that ended without removing it.
  QLocalSocket probe;
  probe.connectToServer(name);
  if (probe.waitForConnected(1000)) {
    probe.abort();
    return nullptr;
  }
  QLocalServer::removeServer(name);
  if (listen()) return server;
  throw StartError(QStringLiteral("Nie można utworzyć gniazda programu: ") + server->errorString());
}

QLocalServer* InstanceServer() { return g_instanceServer.get(); }

void CloseInstanceServer() { g_instanceServer.reset(); }
