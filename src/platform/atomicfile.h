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
}  // namespace platform
