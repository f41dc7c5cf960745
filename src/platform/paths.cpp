#include "platform/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>

namespace platform {
namespace {

QMutex overrideLock;
QString programFolderOverride;

// A folder under a standard location, created when missing; "" when the
// system names no such location.
QString FolderUnder(QStandardPaths::StandardLocation location, const QString& relative) {
  const QString base = QStandardPaths::writableLocation(location);
  if (base.isEmpty()) return QString();
  const QString folder = base + relative;
  QDir().mkpath(folder);
  return folder;
}

}  // namespace

QString SettingsFolder() {
  return FolderUnder(QStandardPaths::GenericDataLocation, QStringLiteral("/Dorsk/Kolvane/"));
}

QString DocumentsFolder() {
  const QString folder = FolderUnder(QStandardPaths::DocumentsLocation, QStringLiteral("/Kolvane/"));
  if (folder.isEmpty()) return folder;
  QDir().mkpath(folder + QStringLiteral("data"));
  QDir().mkpath(folder + QStringLiteral("Korespondencja"));
  return folder;
}

QString ProgramFolder() {
  QString folder;
  {
    QMutexLocker lock(&overrideLock);
    folder = programFolderOverride;
  }
  if (folder.isEmpty()) folder = qEnvironmentVariable("KOLVANE_APPDIR");
  if (folder.isEmpty()) {
    folder = QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                          : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
  }
  // cleanPath drops a trailing "/" but keeps the root "/".
  return QDir::cleanPath(folder);
}

void SetProgramFolder(const QString& folder) {
  QMutexLocker lock(&overrideLock);
  programFolderOverride = folder;
}

}  // namespace platform
