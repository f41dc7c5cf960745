#include "database/newbase.h"

#include <QFile>
#include <QFileInfo>

#include "database/baselist.h"
#include "database/companydb.h"
#include "database/login.h"
#include "shared/startup.h"
#include "shared/state.h"

QString DefaultNewBasePath() { return GetDocumentsFolder() + QStringLiteral("/Kolvane/data/BazaDanych.zvd"); }

bool CreateNewBase(const QString& path, const QString& firmName, QStringList& registeredPaths,
                   QString* errorText) {
  if (errorText) errorText->clear();
  if (QFileInfo::exists(path)) {
    if (errorText)
      *errorText =
          QStringLiteral("Nie można utworzyć bazy danych na już istniejącej! Wybierz inną nazwę pliku.");
    return false;
  }
  // The creation removes its partial file and shows the cause itself.
  if (!CreateCompanyDatabase(path)) return false;

  // From here a failure takes the new file away again: it is not registered
  // yet and holds nothing the user typed but the name.
  const auto undo = [&](const QString& description) {
    CloseDatabase();
    CurrentDatabasePath.clear();
    QFile::remove(path);
    if (errorText) *errorText = QStringLiteral("Wystąpił nieoczekiwany błąd!\r\n") + description;
    return false;
  };
  try {
    CloseDatabase();
    CurrentDatabase = db::Database::Open(path, DatabasePassword());
    WriteCompanySeedRows(*CurrentDatabase, firmName);
    CurrentDatabasePath = path;
    LoadColorScheme();
  } catch (const db::Error& e) {
    return undo(e.Description());
  } catch (const std::exception& e) {
    return undo(QString::fromUtf8(e.what()));
  }

  QStringList paths = registeredPaths;
  paths.append(path);
  QString saveError;
  if (!SaveBaseList(paths, &saveError)) return undo(saveError);
  registeredPaths = paths;
  return true;
}
