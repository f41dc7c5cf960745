// Table steps of the service-order, statement and customer-order tables;
// the tables are declared in tables_columns.h.
#include "database/companydb.h"
#include "database/tables_columns.h"
#include "database/tables_common.h"

using namespace companydb;

// Every step here ends in RunTableStep on NewDatabase, some from the declared table directly, the
// others from a definition that a companydb function builds first.
bool CreateTable_zlecenia() { return RunTableStep(zlecenia::kTable); }

bool CreateTable_zestawienia() { return RunTableStep(zestawienia::kTable); }

// MakeTable leaves out the columns declared as added, so a table created from this definition
// lacks them until the creator appends them.
db::TableDef companydb::ZestawieniaPolaTable() { return MakeTable(zestawienia_pola::kTable); }

bool CreateTable_zestawienia_pola() { return RunTableStep(ZestawieniaPolaTable()); }

db::TableDef companydb::ZamowieniaTable() { return MakeTable(zamowienia::kTable); }

bool CreateTable_zamowienia() { return RunTableStep(companydb::ZamowieniaTable()); }

db::TableDef companydb::ZamowieniaPolaTable() { return MakeTable(zamowienia_pola::kTable); }

bool CreateTable_zamowienia_pola() { return RunTableStep(ZamowieniaPolaTable()); }
