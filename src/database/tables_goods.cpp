// Table steps of the goods and warehouse tables; the tables are declared in
// tables_columns.h.
#include <QDate>

#include "database/companydb.h"
#include "database/tables_columns.h"
#include "database/tables_common.h"
#include "platform/clock.h"

using namespace companydb;

bool CreateTable_towar() { return RunTableStep(towar::kTable); }

db::TableDef companydb::TowarRabatyTable() { return MakeTable(towar_rabaty::kTable); }

bool CreateTable_towar_rabaty() { return RunTableStep(companydb::TowarRabatyTable()); }

bool CreateTable_magazyn_dokumenty() { return RunTableStep(magazyn_dokumenty::kTable); }

// One counter row for each of the kinds WZ, PZ, ZZ, RW and KR; PW gets its
// row from the warehouse module when its first document is numbered.
bool CreateTable_magazyn_dokumenty_numery() {
  return RunTableStep(magazyn_dokumenty_numery::kTable, [](db::Database& database) {
    db::RecordsetPtr rs = database.OpenRecordset("magazyn_dokumenty_numery");
    const QDate today = platform::Today();
    for (int kind = 0; kind <= 4; ++kind) {
      rs->AddNew();
      rs->SetField("rodzaj", kind);
      rs->SetField("numer", QStringLiteral("0"));
      rs->SetField("data", today);
      rs->Update();
    }
    rs->Close();
  });
}

bool CreateTable_magazyn_dokumenty_pola() { return RunTableStep(magazyn_dokumenty_pola::kTable); }

bool CreateTable_magazyn_opcje() {
  return RunTableStep(magazyn_opcje::kTable, [](db::Database& database) {
    db::RecordsetPtr rs = database.OpenRecordset("magazyn_opcje");
    rs->AddNew();
    rs->SetField("zerowanie", true);
    rs->SetField("zerowanie_okres", QStringLiteral("0"));
    rs->SetField("forma_numeru", QStringLiteral("[nr]/[mm]/[rrrr]###"));
    rs->Update();
    rs->Close();
  });
}
