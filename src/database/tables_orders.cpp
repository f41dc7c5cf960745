// Table steps of the service-order, statement and customer-order tables.
#include "database/companydb.h"
#include "database/tables_columns.h"
#include "database/tables_common.h"

using namespace companydb;

namespace {

// Statement lines and order lines share one layout under another parent;
// `indexes` names the lookups their saves and reads need.
db::TableDef LinesTable(const QString& table, const char* parentColumn,
                        std::initializer_list<Index> indexes = {}) {
  return MakeTable(table,
                   {
                       Long(parentColumn, "0"),
                       Text("id_towar", 255),
                       Text("nazwa", 255),
                       Text("indeks", 255),
                       Text("jm", 50),
                       lines::ilosc,
                       Text("vat", 50),
                       lines::brutto,
                   },
                   indexes);
}

}  // namespace

bool CreateTable_zlecenia() {
  return RunTableStep(
      "zlecenia",
      {
          Counter("id"),
          Text("id_kontrahent", 50),
          Text("numer", 255),
          Date("data"),
          Text("nazwa", 255),
          Text("kod", 6),
          Text("miejscowosc", 255),
          Text("ulica", 255),
          Text("nip", 13),
          Text("przedmiot", 255),
          Memo("inne"),
          Memo("czynnosci"),
          YesNo("wykonano"),
          Text("rodzaj", 255),
      },
      {Plain("id", "id"), Plain("id_kontrahent", "id_kontrahent"), Primary("PrimaryKey", "id")});
}

bool CreateTable_zestawienia() {
  return RunTableStep("zestawienia",
                      {
                          Counter("id"),
                          Long("id_zlecenie", "0"),
                          Text("id_kontrahent", 50),
                          Date("data"),
                          Text("numer", 50),
                          Text("nazwa", 255),
                          Text("kod", 6),
                          Text("miejscowosc", 255),
                          Text("ulica", 255),
                          Text("nip", 13),
                          YesNo("zamowienie"),
                          YesNo("zamowienie_ok"),
                          zestawienia::godziny,
                          YesNo("godziny_is"),
                          zestawienia::godziny_cena,
                          Text("przedmiot", 255),
                          Memo("inne"),
                          Memo("czynnosci_zlecone"),
                          Memo("czynnosci_wykonane"),
                          Text("rodzaj", 255),
                      },
                      {Plain("id", "id"), Plain("id_zlecenie", "id_zlecenie"), Plain("numer", "numer"),
                       Primary("PrimaryKey", "id")});
}

db::TableDef companydb::ZestawieniaPolaTable() { return LinesTable("zestawienia_pola", "id_zestawienie"); }

bool CreateTable_zestawienia_pola() { return RunTableStep(ZestawieniaPolaTable()); }

db::TableDef companydb::ZamowieniaTable() {
  return MakeTable("zamowienia",
                   {
                       Counter("id"),
                       Date("data"),
                       Date("data_zaplaty"),
                       Date("data_realizacji"),
                       Text("numer", 50),
                       Text("id_kontrahent", 11),
                       Text("nazwa", 255),
                       Text("kod", 6),
                       Text("miejscowosc", 255),
                       Text("ulica", 255),
                       Text("nip", 50),
                       Text("tel", 100),
                       Text("email", 100),
                       Text("wys_nazwa", 255),
                       Text("wys_kod", 6),
                       Text("wys_miejscowosc", 255),
                       Text("wys_ulica", 255),
                       Text("add1", 255),
                       Text("add2", 255),
                       Memo("uwagi"),
                   },
                   // A number is checked free by the first, and the series offered for
                   // a date from its period's orders by the second.
                   {Primary("PrimaryKey", "id"), Plain("numer", "numer"), Plain("data", "data")});
}

bool CreateTable_zamowienia() { return RunTableStep(companydb::ZamowieniaTable()); }

// An order's save and its window read its lines by their order.
db::TableDef companydb::ZamowieniaPolaTable() {
  return LinesTable("zamowienia_pola", "id_parent", {Plain("id_parent", "id_parent")});
}

bool CreateTable_zamowienia_pola() { return RunTableStep(ZamowieniaPolaTable()); }
