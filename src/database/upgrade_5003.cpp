// Versions 5003000 to 5003004: symbols of contractors, invoices and
// warehouse documents, the invoices' paid flag and the first-run flag.
#include <QString>

#include "database/tables_common.h"
#include "database/upgrade.h"
#include "platform/db.h"

namespace konwerter {

using companydb::Text;
using companydb::YesNo;

bool ConvertToVersion_5_003_000(db::Database& database) {
  for (const char* table : {"kontrahenci", "faktury", "magazyn_dokumenty"})
    AddColumns(database, QString::fromLatin1(table), {Text("symbol", 255)});
  // Every row that existed holds "" rather than Null.
  RunScript(database, QStringLiteral("UPDATE kontrahenci SET symbol=''"));
  RunScript(database, QStringLiteral("UPDATE faktury SET symbol=''"));
  RunScript(database, QStringLiteral("UPDATE magazyn_dokumenty SET symbol=''"));
  // A hidden "Symbol" column after the seeded ones of the lists "Faktury" (1),
  // "Kontrahenci" (6) and "Kontrahenci - szybki wybór" (14); the values go by
  // the position of opcje_kolumny's columns.
  Execute(database,
          QStringLiteral("INSERT INTO opcje_kolumny VALUES (1, 'symbol', 'Symbol', 11, False, 'symbol', "
                         "NULL, 1000, 2, False)"));
  Execute(database,
          QStringLiteral("INSERT INTO opcje_kolumny VALUES (6, 'symbol', 'Symbol', 10, False, 'symbol', "
                         "NULL, 1000, 2, False)"));
  Execute(database,
          QStringLiteral("INSERT INTO opcje_kolumny VALUES (14, 'symbol', 'Symbol', 10, False, 'symbol', "
                         "NULL, 1000, 2, False)"));
  return true;
}

bool ConvertToVersion_5_003_003(db::Database& database) {
  // A file that has the flag already passes without a word.
  return SkippingErrors(database,
                        {[&] { AddColumns(database, QStringLiteral("faktury"), {YesNo("IsPaid")}); }});
}

bool FirstRunFlag(db::Database& database) {
  AddColumns(database, QStringLiteral("opcje_dane_firmy"), {YesNo("IsFirstRun", "False")});
  ::EnsureLookupIndexes(database);
  return true;
}

}  // namespace konwerter
