#include "platform/filelock.h"

#include <fcntl.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <cerrno>

namespace platform {
namespace {

// The engine locks the bytes from 1 GiB on, 512 of them; the program's own
// byte lies past them, in the page the engine never writes.
constexpr off_t kLockByte = off_t(0x40000000) + 1024;

// Asks for the write lock on the byte; true when this description holds it.
bool LockByte(int fd) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = kLockByte;
  lock.l_len = 1;
  lock.l_pid = 0;  // required by open-file-description locks
  int rc;
  do {
    rc = ::fcntl(fd, F_OFD_SETLK, &lock);
  } while (rc != 0 && errno == EINTR);
  return rc == 0;
}

}  // namespace

FileLock::~FileLock() { Release(); }

bool FileLock::Open(const QString& path) {
  Release();
  fd_ = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
  return fd_ >= 0;
}

bool FileLock::TryAcquire(const QString& path) {
  if (!Open(path)) return false;
  if (LockByte(fd_)) return true;
  Release();
  return false;
}

FileLock::Result FileLock::Acquire(const QString& path, const std::function<bool(qint64 waitedMs)>& waiting) {
  if (!Open(path)) return Result::CannotOpen;
  QElapsedTimer clock;
  clock.start();
  while (!LockByte(fd_)) {
    if (errno != EAGAIN && errno != EACCES) {
      // A file system without such locks: nobody can hold one either.
      return Result::Held;
    }
    if (waiting && !waiting(clock.elapsed())) {
      Release();
      return Result::GaveUp;
    }
    QThread::msleep(100);
  }
  return Result::Held;
}

void FileLock::Release() {
  if (fd_ < 0) return;
  ::close(fd_);  // also ends the lock
  fd_ = -1;
}

}  // namespace platform
