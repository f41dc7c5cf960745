#include "database/upgrade.h"

#include "database/companydb.h"
#include "platform/msgbox.h"

namespace {

// Files made before the lines had their lookup index get it at login: without
// it every invoice total reads all the lines of the firm.
void EnsureLineIndex(db::Database& database) {
  const QString kat = QStringLiteral("kat");
  for (const db::IndexDef& index : database.Indexes(QStringLiteral("faktury_pola")))
    if (index.fields == QStringList{kat} || index.name.compare(kat, Qt::CaseInsensitive) == 0) return;
  database.CreateIndex(QStringLiteral("faktury_pola"), {kat, {kat}});
}

}  // namespace

bool UpgradeDatabase(db::Database& database, long version, const QString& path) {
  Q_UNUSED(path);
  if (version == CurrentDatabaseVersion) {
    EnsureLineIndex(database);
    return true;
  }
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
