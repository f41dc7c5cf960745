#include "platform/atomicfile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/diskspace.h"

namespace platform {
namespace {

bool Fail(QString* error, const QString& text) {
  if (error) *error = text;
  return false;
}

QString CannotWrite(const QString& path, const QString& reason) {
  return QStringLiteral("Nie można zapisać pliku %1: %2")
      .arg(QDir::toNativeSeparators(path), FileErrorReason(reason));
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

// A new staged name beside the place: "." + its name + "." and six letters
// or digits.
QString StagedNameIn(const QString& folder, const QString& placeName) {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  QString name = folder + QStringLiteral("/.") + placeName + QLatin1Char('.');
  for (int i = 0; i < 6; ++i)
    name += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int(sizeof(kLetters) - 1))]);
  return name;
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
  const QString folder = place.absolutePath();
  const QByteArray folderName = QFile::encodeName(folder);
  // Another program's login removes the staged files that nobody holds
  // locked. So the file is written and locked before it carries a staged
  // name: it is made without a name where the file system can, else under
  // a working name that the cleanup does not take ("~" after the letters).
  QString working;
  int fd = ::open(folderName.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0) {
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
      working = StagedNameIn(folder, place.fileName()) + QLatin1Char('~');
      fd = ::open(QFile::encodeName(working).constData(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC | O_NOFOLLOW,
                  0600);
      if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return Fail(error, CannotWrite(path, FileErrorReason(errno)));
  }
  // Whatever fails below leaves nothing behind.
  const auto failed = [&](const QString& reason) {
    ::close(fd);
    if (!working.isEmpty()) ::unlink(QFile::encodeName(working).constData());
    return Fail(error, CannotWrite(path, reason));
  };
  const auto systemError = [] { return FileErrorReason(errno); };
  // The lock goes with this object, or with the process when it is killed.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
    return failed(QStringLiteral("nie można zablokować pliku tymczasowego (%1)").arg(systemError()));
  for (qsizetype written = 0; written < data.size();) {
    const ssize_t n = ::write(fd, data.constData() + written, size_t(data.size() - written));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return failed(systemError());
    written += n;
  }
  // The permissions of the file it replaces, or those of a new file.
  struct stat old {};
  const mode_t mode = ::stat(QFile::encodeName(path).constData(), &old) == 0 && S_ISREG(old.st_mode)
                          ? (old.st_mode & 0777)
                          : 0644;
  if (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0) return failed(systemError());
  // Now the staged name, one that no other file has.
  QString name;
  for (int attempt = 0; attempt < 100 && name.isEmpty(); ++attempt) {
    const QString candidate = StagedNameIn(folder, place.fileName());
    const QByteArray target = QFile::encodeName(candidate);
    const int linked =
        working.isEmpty()
            ? ::linkat(AT_FDCWD, QByteArray("/proc/self/fd/" + QByteArray::number(fd)).constData(), AT_FDCWD,
                       target.constData(), AT_SYMLINK_FOLLOW)
            : ::link(QFile::encodeName(working).constData(), target.constData());
    if (linked == 0)
      name = candidate;
    else if (errno != EEXIST)
      return failed(systemError());
  }
  if (name.isEmpty()) return failed(systemError());
  if (!working.isEmpty()) {
    ::unlink(QFile::encodeName(working).constData());
    working.clear();
  }
  lock_ = fd;
  path_ = path;
  temporary_ = name;
  if (AfterStagedNamed) AfterStagedNamed(name);
  return true;
}

bool StagedFile::Replace(QString* error) {
  if (temporary_.isEmpty()) return Fail(error, CannotWrite(path_, QStringLiteral("brak treści")));
  if (::rename(QFile::encodeName(temporary_).constData(), QFile::encodeName(path_).constData()) != 0) {
    const QString reason = FileErrorReason(errno);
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
