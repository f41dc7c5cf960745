#pragma once
// A file the program rewrites is written to a temporary file beside it and
// renamed over the old one, so a failed write loses nothing.
#include <QByteArray>
#include <QString>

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

 private:
  QString path_;
  QString temporary_;
};
}  // namespace platform
