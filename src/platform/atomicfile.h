#pragma once
// A file the program rewrites is written to a temporary file beside it and
// renamed over the old one, so a failed write loses nothing.
#include <QByteArray>
#include <QString>
#include <functional>

namespace platform {
bool WriteFileAtomic(const QString& path, const QByteArray& data, QString* error = nullptr);
// Copies a file through a temporary file and a rename; never removes the
// target first.
bool CopyFileAtomic(const QString& from, const QString& to, QString* error = nullptr);

// A file whose new content must not show before a database change commits:
// Write() puts the content beside its place (a hidden temporary file in the
// same folder, flushed to the disk) and checks that the place can take it;
// Replace(), called after the commit, renames it over the place, so that a
// kill can only fall before the rename (the old file stays) or after it.
// The place itself is replaced, never a file a symbolic link there points
// to. A staged file that was never put in place is removed.
//
// While staged, the file is locked (flock) by this process, so that another
// program can tell a staged file whose writer still runs from one a killed
// program left (FinishStaged, RemoveStaged). The lock is taken before the
// file carries its staged name (it is written without a name, or under one
// that no cleanup takes, and then linked there), so that no cleanup can
// remove it in between; a lock that cannot be taken fails Write().
class StagedFile {
 public:
  StagedFile() = default;
  ~StagedFile();
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;
  bool Write(const QString& path, const QByteArray& data, QString* error = nullptr);
  bool Replace(QString* error = nullptr);
  // Removes the staged content; the place stays as it is.
  void Discard();
  // The bare name of the staged file beside its place; "" when none is
  // staged.
  QString StagedName() const;

 private:
  void Unlock();
  QString path_;
  QString temporary_;
  int lock_ = -1;
};

// What a killed program's staged file of `path` (its bare name `stagedName`
// beside the place) comes to at the next start.
enum class StagedOutcome {
  Placed,   // it took the place, as its writer's rename would have done
  Missing,  // nothing is staged under that name (renamed or removed before)
  Busy,     // its writer still runs and will rename it itself
  Failed,   // it is there but cannot be renamed
};
// Called with the staged file's full path as soon as it carries its staged
// name (tests run another program's cleanup there).
inline std::function<void(const QString&)> AfterStagedNamed;

StagedOutcome FinishStaged(const QString& path, const QString& stagedName);
// Removes the staged files beside `path` (hidden, named after it) that no
// running program holds, but for the one named `keep`. Returns how many
// were removed.
int RemoveStaged(const QString& path, const QString& keep = QString());
}  // namespace platform
