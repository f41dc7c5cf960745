#include "platform/atomicfile.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>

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

StagedFile::~StagedFile() { Discard(); }

void StagedFile::Discard() {
  if (!temporary_.isEmpty()) QFile::remove(temporary_);
  temporary_.clear();
}

bool StagedFile::Write(const QString& path, const QByteArray& data, QString* error) {
  Discard();
  const QFileInfo place(path);
  // A rename cannot replace a folder; said now, before anything commits.
  if (place.isDir() && !place.isSymLink())
    return Fail(error, CannotWrite(path, QStringLiteral("w tym miejscu jest folder")));
  // Hidden, so that no list of the folder's files shows it.
  QTemporaryFile file(place.absolutePath() + QStringLiteral("/.") + place.fileName() +
                      QStringLiteral(".XXXXXX"));
  file.setAutoRemove(false);
  if (!file.open()) return Fail(error, CannotWrite(path, file.errorString()));
  const QString name = file.fileName();
  if (file.write(data) != data.size() || !file.flush() || ::fsync(file.handle()) != 0) {
    const QString reason = file.errorString();
    file.close();
    QFile::remove(name);
    return Fail(error, CannotWrite(path, reason));
  }
  file.close();
  // The permissions of the file it replaces, or those of a new file.
  QFile::setPermissions(name, place.isFile() ? place.permissions()
                                             : QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ReadGroup | QFileDevice::ReadOther);
  path_ = path;
  temporary_ = name;
  return true;
}

bool StagedFile::Replace(QString* error) {
  if (temporary_.isEmpty()) return Fail(error, CannotWrite(path_, QStringLiteral("brak treści")));
  if (::rename(QFile::encodeName(temporary_).constData(), QFile::encodeName(path_).constData()) != 0) {
    const QString reason = QString::fromLocal8Bit(std::strerror(errno));
    Discard();
    return Fail(error, CannotWrite(path_, reason));
  }
  temporary_.clear();
  SyncFolder(path_);
  return true;
}

}  // namespace platform
