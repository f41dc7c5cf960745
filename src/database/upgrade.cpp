#include "database/upgrade.h"

#include "database/companydb.h"
#include "platform/msgbox.h"

bool UpgradeDatabase(db::Database& database, long version, const QString& path) {
  Q_UNUSED(database);
  Q_UNUSED(path);
  if (version == CurrentDatabaseVersion) return true;
  if (version > CurrentDatabaseVersion) {
    vb::MsgBox(QStringLiteral("Wersja bazy danych jest nowsza niż wersja programu Kolvane. "
                              "Zainstaluj nowszą wersję programu."),
               vb::vbExclamation);
    return false;
  }
  vb::MsgBox(QStringLiteral("Nie można zaktualizować bazy danych w wersji %1 do wersji %2.")
                 .arg(version)
                 .arg(CurrentDatabaseVersion),
             vb::vbCritical);
  return false;
}
