#include "platform/atomicfile.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace platform {
namespace {

bool Fail(QString* error, const QString& text) {
  if (error) *error = text;
  return false;
}

QString CannotWrite(const QString& path, const QString& reason) {
  return QStringLiteral("Nie można zapisać pliku %1: %2").arg(QDir::toNativeSeparators(path), reason);
}

// The rename lives in the folder's own entry: sync it too, so that a power
// cut after a save cannot bring the old file back.
void SyncFolder(const QString& path) {
  const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
  const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Flushes the temporary file to the disk and renames it over the target.
bool Commit(QSaveFile& file, const QString& path, QString* error) {
  if (!file.flush() || ::fsync(file.handle()) != 0) {
    const QString reason = file.errorString();
    file.cancelWriting();
    return Fail(error, CannotWrite(path, reason));
  }
  if (!file.commit()) return Fail(error, CannotWrite(path, file.errorString()));
  SyncFolder(path);
  return true;
}

}  // namespace

bool WriteFileAtomic(const QString& path, const QByteArray& data, QString* error) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return Fail(error, CannotWrite(path, file.errorString()));
  if (file.write(data) != data.size()) {
    const QString reason = file.errorString();
    file.cancelWriting();
    return Fail(error, CannotWrite(path, reason));
  }
  return Commit(file, path, error);
}

bool CopyFileAtomic(const QString& from, const QString& to, QString* error) {
  QFile source(from);
  if (!source.open(QIODevice::ReadOnly))
    return Fail(error, QStringLiteral("Nie można odczytać pliku %1: %2")
                           .arg(QDir::toNativeSeparators(from), source.errorString()));
  QSaveFile target(to);
  if (!target.open(QIODevice::WriteOnly)) return Fail(error, CannotWrite(to, target.errorString()));
  constexpr qint64 kChunk = 1 << 20;
  while (!source.atEnd()) {
    const QByteArray chunk = source.read(kChunk);
    if (chunk.isEmpty() && source.error() != QFileDevice::NoError) {
      target.cancelWriting();
      return Fail(error, QStringLiteral("Nie można odczytać pliku %1: %2")
                             .arg(QDir::toNativeSeparators(from), source.errorString()));
    }
    if (target.write(chunk) != chunk.size()) {
      const QString reason = target.errorString();
      target.cancelWriting();
      return Fail(error, CannotWrite(to, reason));
    }
  }
  return Commit(target, to, error);
}

}  // namespace platform
