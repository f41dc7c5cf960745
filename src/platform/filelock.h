#pragma once
// The program's own lock on a company file, beside the database engine's:
// one process at a time holds it. The login takes it before it reads the
// stored schema version and keeps it through the whole upgrade, so that a
// second program started on the same old file waits, and then finds the
// file current instead of upgrading it a second time.
//
// It is an open-file-description lock on one byte that the engine never
// locks, so that it neither blocks the engine's readers and writers nor is
// lost when the engine closes a file. The process's own descriptor of the
// file is closed on Release(): call it only while no transaction of this
// process is open on the file (closing any descriptor of a file drops the
// process's other record locks on it, the engine's included).
#include <QString>
#include <QtGlobal>
#include <functional>

namespace platform {

class FileLock {
 public:
  enum class Result {
    Held,        // this process holds the lock
    CannotOpen,  // the file cannot be opened for writing: no lock (its open will say why)
    GaveUp,      // `waiting` gave up while another process held it
  };

  FileLock() = default;
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // Takes the lock on `path`, waiting while another process holds it:
  // `waiting` is called about ten times a second with the milliseconds
  // waited so far, and returns false to give up.
  Result Acquire(const QString& path, const std::function<bool(qint64 waitedMs)>& waiting);
  // Tries once; true when held.
  bool TryAcquire(const QString& path);
  void Release();
  bool IsHeld() const { return fd_ >= 0; }

 private:
  bool Open(const QString& path);
  int fd_ = -1;
};

}  // namespace platform
