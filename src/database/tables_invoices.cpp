// Table steps of the invoice, payment and cash-desk tables; the tables are
// declared in tables_columns.h.
#include "database/companydb.h"
#include "database/tables_columns.h"
#include "database/tables_common.h"

using namespace companydb;

// Each step hands one declared table to RunTableStep and returns its result unchanged, so false
// means the error box has already been shown. The first four create their table on NewDatabase;
// the payment and cash-desk steps work on the database their caller passes in.
bool CreateTable_faktury() { return RunTableStep(faktury::kTable); }

bool CreateTable_faktury_opcje() { return RunTableStep(faktury_opcje::kTable); }

bool CreateTable_faktury_pola() { return RunTableStep(faktury_pola::kTable); }

bool CreateTable_osoby_wyst() { return RunTableStep(osoby_wyst::kTable); }

bool CreateTable_faktury_wplaty(db::Database& database) {
  return RunTableStep(database, faktury_wplaty::kTable);
}

bool CreateTable_kasa(db::Database& database) { return RunTableStep(database, kasa::kTable); }

bool CreateTable_kasa_item(db::Database& database) { return RunTableStep(database, kasa_item::kTable); }

bool CreateTable_kasa_raport(db::Database& database) { return RunTableStep(database, kasa_raport::kTable); }
