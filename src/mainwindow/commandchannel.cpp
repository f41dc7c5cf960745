/*
 * Turns the bytes of a local connection into document commands, checks which user is at the other
 * end, and copies the open database file. Bytes pass through ChannelLineReader::Feed, whose lines
 * have the form ParseChannelCommand takes. The reader keeps a part line between calls, so each
 * connection needs its own. The export relies on the shared CurrentDatabase and
 * CurrentDatabasePath.
 */
#include "mainwindow/commandchannel.h"

#include <sys/socket.h>
#include <unistd.h>
#include <QFileInfo>

#include "platform/atomicfile.h"
#include "shared/state.h"

ChannelCommand ParseChannelCommand(const QString& text) {
  ChannelCommand command;
  ChannelCommand::Kind kind = ChannelCommand::None;
  if (text.startsWith(QLatin1String("fv"))) kind = ChannelCommand::Invoice;
  if (text.startsWith(QLatin1String("wz"))) kind = ChannelCommand::Warehouse;
  if (kind == ChannelCommand::None || text.size() < 4) return command;
  // "fv 125" leaves "125": two prefix characters and one separator are skipped.
  const QString digits = text.mid(3);
  // Any 18-digit number fits in a qint64, so the conversion below cannot overflow.
  if (digits.size() > 18) return command;
  for (const QChar c : digits)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return command;
  bool ok = false;
  const qint64 id = digits.toLongLong(&ok);
  if (!ok || id <= 0) return command;
  command.kind = kind;
  command.id = id;
  return command;
}

QStringList ChannelLineReader::Feed(QByteArrayView bytes) {
  QStringList lines;
  while (!bytes.isEmpty()) {
    const qsizetype end = bytes.indexOf('\n');
    const QByteArrayView piece = end < 0 ? bytes : bytes.first(end);
    if (!dropping_) {
      pending_.append(piece);
      if (pending_.size() > kLineLimit) {
        pending_.clear();
        dropping_ = true;
      }
    }
    // Without a line break the part line waits in pending_: "fv 1" followed by "2\n" yields "fv
    // 12".
    if (end < 0) break;
    if (!dropping_) lines.append(QString::fromUtf8(pending_).trimmed());
    pending_.clear();
    dropping_ = false;
    bytes = bytes.sliced(end + 1);
  }
  return lines;
}

bool PeerIsThisUser(qintptr socketDescriptor) {
#ifdef SO_PEERCRED
  struct ucred credentials {};
  socklen_t size = sizeof(credentials);
  // A failed query counts as another user.
  if (getsockopt(int(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) return false;
  return credentials.uid == getuid();
#else
  Q_UNUSED(socketDescriptor);
  return false;
#endif
}

bool ExportDatabaseFile(const QString& target, QString* error) {
  const QString source = CurrentDatabasePath;
  auto fail = [error](const QString& reason) {
    if (error) *error = reason;
    return false;
  };
  if (source.isEmpty() || !QFileInfo::exists(source))
    return fail(QStringLiteral("Brak otwartej bazy danych."));
  const QFileInfo from(source);
  const QFileInfo to(target);
  // The canonical paths also match when the target is a link to the open file; for a target that
  // does not exist yet that path is empty.
  if (from.canonicalFilePath() == to.canonicalFilePath() || from.absoluteFilePath() == to.absoluteFilePath())
    return fail(QStringLiteral("Nie można zapisać kopii w miejscu otwartej bazy danych."));
  // In the middle of a transaction the file on disk may hold only part of the changes.
  if (CurrentDatabase && CurrentDatabase->TransactionDepth() > 0)
    return fail(QStringLiteral("Baza danych jest w trakcie zapisu. Spróbuj ponownie."));
  QString reason;
  if (!platform::CopyFileAtomic(source, target, &reason)) return fail(reason);
  return true;
}
