#include "database/newbase.h"

#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <cerrno>
#include <limits>

#include "database/baselist.h"
#include "database/companydb.h"
#include "database/login.h"
#include "shared/startup.h"
#include "shared/state.h"

QString DefaultNewBasePath() { return GetDocumentsFolder() + QStringLiteral("/Kolvane/data/BazaDanych.zvd"); }

bool CreateNewBase(const QString& path, const QString& firmName, QStringList& registeredPaths,
                   QString* errorText) {
  if (errorText) errorText->clear();
  if (!PathFitsBaseList(path)) {
    if (errorText) *errorText = kPathWithLineBreak;
    return false;
  }
  if (QFileInfo::exists(path)) {
    if (errorText)
      *errorText =
          QStringLiteral("Nie można utworzyć bazy danych na już istniejącej! Wybierz inną nazwę pliku.");
    return false;
  }
  // The firm is built under a temporary name beside the chosen one and
  // takes that name only when it is complete: an interruption leaves no
  // half-made file at the path the user chose.
  const QFileInfo chosen(path);
  const QString building = chosen.absolutePath() + QStringLiteral("/.") + chosen.fileName() +
                           QStringLiteral(".tworzenie-") +
                           QString::number(QCoreApplication::applicationPid());
  QFile::remove(building);
  // The creation removes its partial file and shows the cause itself.
  if (!CreateCompanyDatabase(building)) return false;

  // From here a failure takes the new file away again: it is not registered
  // yet and holds nothing the user typed but the name.
  const auto undoFile = [&](const QString& file, const QString& description) {
    CloseDatabase();
    CurrentDatabasePath.clear();
    QFile::remove(file);
    if (errorText) *errorText = QStringLiteral("Wystąpił nieoczekiwany błąd!\r\n") + description;
    return false;
  };
  const auto undo = [&](const QString& description) { return undoFile(building, description); };
  try {
    CloseDatabase();
    CurrentDatabase = db::Database::Open(building, DatabasePassword());
    WriteCompanySeedRows(*CurrentDatabase, firmName);
    CloseDatabase();
    if (CreateNewBaseStepProbe) CreateNewBaseStepProbe(QStringLiteral("seeded"));
  } catch (const db::Error& e) {
    return undo(e.Description());
  } catch (const std::exception& e) {
    return undo(QString::fromUtf8(e.what()));
  }
  // The whole firm is listed before it takes its name, so that no kill
  // leaves a firm at the chosen path that the login list does not show: a
  // listed firm still under its temporary name is given its name by the
  // next start (RemoveCreationLeftovers).
  QStringList paths = registeredPaths;
  paths.append(path);
  QString saveError;
  if (!SaveBaseList(paths, &saveError)) return undo(saveError);
  if (CreateNewBaseStepProbe) CreateNewBaseStepProbe(QStringLiteral("listed"));
  const auto unlist = [&] { SaveBaseList(registeredPaths); };
  {
    // rename() refuses to replace a file that appeared at the path meanwhile.
    QFile file(building);
    if (!file.rename(path)) {
      unlist();
      return undo(QStringLiteral("Nie można nadać plikowi bazy danych nazwy ") + path + QStringLiteral(": ") +
                  file.errorString());
    }
  }
  if (CreateNewBaseStepProbe) CreateNewBaseStepProbe(QStringLiteral("named"));
  // The complete file at its own name; a failure now takes that file away.
  const auto undoNamed = [&](const QString& description) {
    unlist();
    return undoFile(path, description);
  };
  try {
    CurrentDatabase = db::Database::Open(path, DatabasePassword());
    CurrentDatabasePath = path;
    LoadColorScheme();
    if (CreateNewBaseStepProbe) CreateNewBaseStepProbe(QStringLiteral("opened"));
  } catch (const db::Error& e) {
    return undoNamed(e.Description());
  } catch (const std::exception& e) {
    return undoNamed(QString::fromUtf8(e.what()));
  }
  registeredPaths = paths;
  return true;
}

namespace {

// The firm a leftover was to become, when bases.ini lists it and no file
// stands at its path: the creation listed it whole and was stopped before
// the rename. "" otherwise.
QString ListedTarget(const QDir& dir, const QString& leftover, const QStringList& listed) {
  static const QRegularExpression kName(QStringLiteral("^\\.(.+)\\.tworzenie-\\d+$"));
  const QRegularExpressionMatch match = kName.match(leftover);
  if (!match.hasMatch()) return QString();
  const QString target = dir.filePath(match.captured(1));
  if (QFileInfo::exists(target)) return QString();
  for (const QString& path : listed) {
    const QFileInfo info(path);
    const QString folder = QDir(info.absolutePath()).canonicalPath();
    if (!folder.isEmpty() && QDir(folder).filePath(info.fileName()) == target) return target;
  }
  return QString();
}

}  // namespace

int RemoveCreationLeftovers(const QStringList& folders) {
  static const QRegularExpression kLeftover(QStringLiteral("^\\..+\\.tworzenie-(\\d+)(-journal)?$"));
  const QStringList listed = ReadBasesIni();
  int removed = 0;
  QSet<QString> seen;
  for (const QString& folder : folders) {
    const QString canonical = QDir(folder).canonicalPath();
    if (canonical.isEmpty() || seen.contains(canonical)) continue;
    seen.insert(canonical);
    const QDir dir(canonical);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
      const QRegularExpressionMatch match = kLeftover.match(name);
      if (!match.hasMatch()) continue;
      bool ok = false;
      const qint64 pid = match.captured(1).toLongLong(&ok);
      // Another process of the program may be creating a firm right now; a
      // file of this process's own number is from an earlier run.
      const bool running = ok && pid > 0 && pid != qint64(::getpid()) &&
                           pid <= qint64(std::numeric_limits<pid_t>::max()) &&
                           (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
      if (running) continue;
      if (match.captured(2).isEmpty()) {
        const QString target = ListedTarget(dir, name, listed);
        if (!target.isEmpty() && QFile::rename(dir.filePath(name), target)) continue;
      }
      if (QFile::remove(dir.filePath(name))) ++removed;
    }
  }
  return removed;
}
