// Table steps of the company row, the fixed lists and the settings tables;
// the tables are declared in tables_columns.h.
#include "database/companydb.h"
#include "database/tables_columns.h"
#include "database/tables_common.h"

using namespace companydb;

// Creates its tables on NewDatabase through RunTableStep, which reports a failure itself and
// returns false. Only the printout templates table is given a first row here; the last three
// tables go through a definition function that can also be called without creating anything.
bool CreateTable_links() { return RunTableStep(links::kTable); }

bool CreateTable_opcje_dane_firmy() { return RunTableStep(opcje_dane_firmy::kTable); }

bool CreateTable_opcje_jm() { return RunTableStep(opcje_jm::kTable); }

bool CreateTable_opcje_sposob() { return RunTableStep(opcje_sposob::kTable); }

bool CreateTable_opcje_vat() { return RunTableStep(opcje_vat::kTable); }

bool CreateTable_tools() { return RunTableStep(tools::kTable); }

// Every printout starts with the default template of its folder.
bool CreateTable_szablony_drukow() {
  // The seed runs once the table exists, and a failure in it fails the whole step.
  return RunTableStep(szablony_drukow::kTable, [](db::Database& database) {
    db::RecordsetPtr rs = database.OpenRecordset("szablony_drukow");
    rs->AddNew();
    // One row holds all the printouts, a column for each: these eight get the same file name, and
    // a column missing from this list gets no value here.
    for (const char* column : {"faktury", "kontrahenci", "kontrahenci_one", "towar", "kontakty",
                               "rejestr_vat", "lista_faktur", "magazyn"})
      rs->SetField(QString::fromLatin1(column), QStringLiteral("Domyslny.zvs"));
    // The new row is stored only here; closing without it would lose the values set above.
    rs->Update();
    rs->Close();
  });
}

db::TableDef companydb::FirmaKontaTable() { return MakeTable(firma_konta::kTable); }

bool CreateTable_firma_konta() { return RunTableStep(companydb::FirmaKontaTable()); }

db::TableDef companydb::SizesTable() { return MakeTable(sizes::kTable); }

bool CreateTable_sizes() { return RunTableStep(companydb::SizesTable()); }

db::TableDef companydb::OptionsTable() { return MakeTable(options::kTable); }

bool CreateTable_options() { return RunTableStep(companydb::OptionsTable()); }
