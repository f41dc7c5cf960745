#include "platform/atomicfile.h"

#include <fcntl.h>
#include <sys/file.h>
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

// A staged file's name beside its place: "." + the place's name + "." and
// the six letters or digits the temporary file's pattern filled in.
bool IsStagedName(const QString& name, const QString& placeName) {
  const QString prefix = QStringLiteral(".") + placeName + QStringLiteral(".");
  if (!name.startsWith(prefix) || name.size() != prefix.size() + 6) return false;
  for (qsizetype i = prefix.size(); i < name.size(); ++i) {
    const QChar c = name.at(i);
    if (c.unicode() > 127 || !c.isLetterOrNumber()) return false;
  }
  return true;
}

// Opens the staged file and takes its lock without waiting; -1 when it
// cannot be opened or its writer still holds it (errno tells which).
int LockStaged(const QString& path) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return -1;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return -1;
  }
  return fd;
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

void StagedFile::Unlock() {
  if (lock_ >= 0) ::close(lock_);
  lock_ = -1;
}

void StagedFile::Discard() {
  if (!temporary_.isEmpty()) QFile::remove(temporary_);
  temporary_.clear();
  Unlock();
}

QString StagedFile::StagedName() const {
  return temporary_.isEmpty() ? QString() : QFileInfo(temporary_).fileName();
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
  // The lock outlives the temporary file's own descriptor; it goes with
  // this object, or with the process when it is killed.
  if (::flock(file.handle(), LOCK_EX | LOCK_NB) == 0) lock_ = ::fcntl(file.handle(), F_DUPFD_CLOEXEC, 0);
  if (file.write(data) != data.size() || !file.flush() || ::fsync(file.handle()) != 0) {
    const QString reason = file.errorString();
    file.close();
    QFile::remove(name);
    Unlock();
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
  Unlock();
  SyncFolder(path_);
  return true;
}

StagedOutcome FinishStaged(const QString& path, const QString& stagedName) {
  const QFileInfo place(path);
  if (!IsStagedName(stagedName, place.fileName())) return StagedOutcome::Missing;
  const QString staged = place.absolutePath() + QLatin1Char('/') + stagedName;
  const int fd = LockStaged(staged);
  if (fd < 0) {
    if (errno == EWOULDBLOCK) return StagedOutcome::Busy;
    return errno == ENOENT ? StagedOutcome::Missing : StagedOutcome::Failed;
  }
  const bool renamed =
      ::rename(QFile::encodeName(staged).constData(), QFile::encodeName(path).constData()) == 0;
  ::close(fd);
  if (!renamed) return StagedOutcome::Failed;
  SyncFolder(path);
  return StagedOutcome::Placed;
}

int RemoveStaged(const QString& path, const QString& keep) {
  const QFileInfo place(path);
  const QDir folder = place.absoluteDir();
  int removed = 0;
  for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden)) {
    if (name == keep || !IsStagedName(name, place.fileName())) continue;
    const QString staged = folder.filePath(name);
    const int fd = LockStaged(staged);
    if (fd < 0) continue;  // its writer still runs
    if (QFile::remove(staged)) ++removed;
    ::close(fd);
  }
  return removed;
}

}  // namespace platform
