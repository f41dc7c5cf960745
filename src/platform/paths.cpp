#include "platform/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>
#include <algorithm>
#include <optional>

#include "platform/db.h"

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

// The parts of a relative path, or none when it is refused.
std::optional<QStringList> RelativeParts(const QString& relative) {
  if (relative.isEmpty() || relative.contains(QLatin1Char('\\')) || QDir::isAbsolutePath(relative))
    return std::nullopt;
  const QStringList parts = relative.split(QLatin1Char('/'));
  for (const QString& part : parts)
    if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..")) return std::nullopt;
  return parts;
}

// The file of that name in the folder, its letter case ignored (the exact
// name first); "" when there is none.
QString FileIgnoringCase(const QString& folder, const QString& name) {
  const QString exact = folder + QLatin1Char('/') + name;
  if (QFileInfo(exact).isFile()) return exact;
  const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
  for (const QString& entry : names)
    if (entry.compare(name, Qt::CaseInsensitive) == 0) return folder + QLatin1Char('/') + entry;
  return QString();
}

// The folder of the parts under the base, without a trailing "/".
QString Under(const QString& base, const QStringList& parts) {
  QString folder = QDir::cleanPath(base);
  for (const QString& part : parts) folder += QLatin1Char('/') + part;
  return folder;
}

// The folder that holds the file of a relative path's parts.
QString FolderOf(const QString& base, const QStringList& parts) {
  return Under(base, parts.first(parts.size() - 1));
}

// The path with every symbolic link resolved, as far as it exists; the
// parts below the last that exists are appended as written. A link that
// leads nowhere is followed to where it would lead.
QString ResolvedPath(const QString& path, int depth = 0) {
  const QFileInfo info(path);
  if (info.exists()) return info.canonicalFilePath();
  constexpr int kMaxLinks = 40;
  if (info.isSymLink() && depth < kMaxLinks) {
    QString target = info.symLinkTarget();
    return ResolvedPath(target.isEmpty() ? info.absolutePath() : target, depth + 1);
  }
  const QString absolute = QDir::cleanPath(info.absoluteFilePath());
  const QString parent = QFileInfo(absolute).absolutePath();
  if (parent == absolute) return absolute;
  const QString resolved = ResolvedPath(parent, depth);
  return QDir::cleanPath(resolved + QLatin1Char('/') + info.fileName());
}

}  // namespace

namespace {

// The path is the folder or lies in it (both resolved).
bool Within(const QString& path, const QString& folder) {
  if (folder.isEmpty()) return false;
  if (path == folder) return true;
  return path.startsWith(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'));
}

}  // namespace

QString ProgramFolderOfExecutable(const QString& executableFolder) {
  // A build folder holds the program's files beside the executable; an
  // installed program keeps them under <prefix>/share/kolvane while the
  // executable is in <prefix>/bin. The folder beside the executable wins
  // whenever it holds them, so a build folder never reads an installed copy.
  const QString beside = QDir::cleanPath(executableFolder);
  if (QFileInfo(beside + QStringLiteral("/szablony")).isDir()) return beside;
  const QString installed = QDir::cleanPath(beside + QStringLiteral("/../share/kolvane"));
  if (QFileInfo(installed + QStringLiteral("/szablony")).isDir()) return installed;
  return beside;
}

bool InProgramFolder(const QString& path) {
  if (path.isEmpty()) return false;
  const QString program = QFileInfo(ProgramFolder()).canonicalFilePath();
  const QString resolved = ResolvedPath(path);
  if (!Within(resolved, program)) return false;
  // A program started from a folder that holds the settings folder (the
  // home folder, say): what lies in the settings folder itself is still
  // the user's.
  const QString settings = QFileInfo(SettingsFolder()).canonicalFilePath();
  return !(Within(settings, program) && Within(resolved, settings));
}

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
    const QString executable = QCoreApplication::instance()
                                   ? QCoreApplication::applicationDirPath()
                                   : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    folder = ProgramFolderOfExecutable(executable);
  }
  // cleanPath drops a trailing "/" but keeps the root "/".
  return QDir::cleanPath(folder);
}

void SetProgramFolder(const QString& folder) {
  QMutexLocker lock(&overrideLock);
  programFolderOverride = folder;
}

QString ProgramFile(const QString& relative) {
  const std::optional<QStringList> parts = RelativeParts(relative);
  if (!parts) return QString();
  const QString settings = SettingsFolder();
  if (!settings.isEmpty()) {
    const QString own = FileIgnoringCase(FolderOf(settings, *parts), parts->last());
    if (!own.isEmpty()) return own;
  }
  const QString folder = FolderOf(ProgramFolder(), *parts);
  const QString shipped = FileIgnoringCase(folder, parts->last());
  return shipped.isEmpty() ? folder + QLatin1Char('/') + parts->last() : shipped;
}

QString UserFile(const QString& relative) {
  const std::optional<QStringList> parts = RelativeParts(relative);
  const QString settings = SettingsFolder();
  if (!parts || settings.isEmpty()) return QString();
  const QString folder = FolderOf(settings, *parts);
  // Checked before the folder is made: a folder made through a link would
  // be made in the program folder.
  if (InProgramFolder(folder) || !QDir().mkpath(folder)) return QString();
  const QString own = FileIgnoringCase(folder, parts->last());
  const QString place = own.isEmpty() ? folder + QLatin1Char('/') + parts->last() : own;
  return InProgramFolder(place) ? QString() : place;
}

QStringList ProgramFileNames(const QString& folder, const QString& pattern) {
  const std::optional<QStringList> parts = RelativeParts(folder);
  if (!parts || pattern.contains(QLatin1Char('/')) || pattern.contains(QLatin1Char('\\'))) return {};
  const QStringList filter{pattern.isEmpty() ? QStringLiteral("*") : pattern};
  QStringList names = QDir(Under(ProgramFolder(), *parts)).entryList(filter, QDir::Files);
  const QString settings = SettingsFolder();
  if (!settings.isEmpty()) {
    for (const QString& own : QDir(Under(settings, *parts)).entryList(filter, QDir::Files)) {
      const bool listed = std::any_of(names.cbegin(), names.cend(), [&](const QString& name) {
        return name.compare(own, Qt::CaseInsensitive) == 0;
      });
      if (!listed) names.append(own);
    }
  }
  std::stable_sort(names.begin(), names.end(),
                   [](const QString& a, const QString& b) { return db::CompareText(a, b) < 0; });
  return names;
}

}  // namespace platform
