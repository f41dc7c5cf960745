// Table steps of the contractor, contact, folder and scheduler tables; the
// tables are declared in tables_columns.h.
#include "database/companydb.h"
#include "database/tables_columns.h"
#include "database/tables_common.h"

using namespace companydb;

// Each step creates one table on NewDatabase through RunTableStep and returns false once that has
// shown its error box. No step passes a seed, so the tables start without rows.
bool CreateTable_kategorie_kontrahenci() { return RunTableStep(kategorie_kontrahenci::kTable); }

bool CreateTable_kategorie_kontakty() { return RunTableStep(kategorie_kontakty::kTable); }

bool CreateTable_kategorie_towar() { return RunTableStep(kategorie_towar::kTable); }

bool CreateTable_kontakty() { return RunTableStep(kontakty::kTable); }

bool CreateTable_kontrahenci() { return RunTableStep(kontrahenci::kTable); }

bool CreateTable_kontrahenci_kontakt() { return RunTableStep(kontrahenci_kontakt::kTable); }

// Kept apart from the step below so that the definition can be had without creating the table; a
// changed declaration reaches both.
db::TableDef companydb::KontrahenciEventsTable() { return MakeTable(kontrahenci_events::kTable); }

bool CreateTable_kontrahenci_events() { return RunTableStep(companydb::KontrahenciEventsTable()); }

bool CreateTable_terminarz() { return RunTableStep(terminarz::kTable); }

bool CreateTable_terminarz_zalegle() { return RunTableStep(terminarz_zalegle::kTable); }
