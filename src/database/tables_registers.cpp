// Table steps of the contractor, contact, folder and scheduler tables.
#include "database/companydb.h"
#include "database/tables_common.h"

using namespace companydb;

namespace {

// The contractor and contact folder trees share one layout.
bool CreateFolderTable(const QString& table) {
  return RunTableStep(table, {Counter("id"), Text("nazwa", 255), Long("id_kat", "0")},
                      {Plain("id_kat", "id_kat"), Unique("id", "id"), Plain("nazwa_idx", "nazwa")});
}

}  // namespace

bool CreateTable_kategorie_kontrahenci() { return CreateFolderTable("kategorie_kontrahenci"); }

bool CreateTable_kategorie_kontakty() { return CreateFolderTable("kategorie_kontakty"); }

bool CreateTable_kategorie_towar() {
  return RunTableStep("kategorie_towar",
                      {Counter("id"), Text("nazwa", 255), Long("id_kat", "0"), Long("rodzaj", "0")},
                      {Plain("id_kat", "id_kat"), Primary("PrimaryKey", "id")});
}

bool CreateTable_kontakty() {
  return RunTableStep("kontakty",
                      {
                          Counter("id"),
                          Text("tmp", 255),
                          Text("dom_nazwisko", 255),
                          Text("dom_ul", 255),
                          Text("dom_miejscowosc", 255),
                          Text("dom_kod", 255),
                          Text("dom_wojewodstwo", 255),
                          Text("dom_tel", 255),
                          Text("dom_fax", 255),
                          Text("dom_kom", 255),
                          Text("dowod", 255),
                          Text("paszport", 255),
                          Text("praca_nazwa", 255),
                          Text("praca_ul", 255),
                          Text("praca_miejscowosc", 255),
                          Text("praca_kod", 255),
                          Text("praca_wojewodstwo", 255),
                          Text("praca_tel", 255),
                          Text("praca_fax", 255),
                          Text("praca_kom", 255),
                          Text("praca_stanowisko", 255),
                          Text("praca_dzial", 255),
                          Text("email", 255),
                          Text("www", 255),
                          Text("nip", 255),
                          Text("regon", 255),
                          Text("pesel", 255),
                          Memo("uwagi"),
                          Required(Text("wyswietl", 255)),
                          Long("kat", "0"),
                      },
                      {Primary("PrimaryKey", "id")});
}

bool CreateTable_kontrahenci() {
  return RunTableStep("kontrahenci",
                      {
                          Counter("id"),
                          Long("kat", "0"),
                          Text("nazwisko", 255),
                          Text("kod", 255),
                          Text("miejscowosc", 255),
                          Text("ulica", 255),
                          Text("nip", 255),
                          Text("regon", 50),
                          Text("pesel", 50),
                          Text("nr_konta", 50),
                          Text("bank", 50),
                          Text("tel", 50),
                          Text("fax", 50),
                          Text("kom", 50),
                          Text("email", 255),
                          Text("www", 255),
                          Memo("notatki"),
                          Text("bic", 255),
                          Text("k_nazwa", 255),
                          Text("k_kod", 255),
                          Text("k_miejscowosc", 255),
                          Text("k_ulica", 255),
                          Date("data"),
                      },
                      {Primary("PrimaryKey", "id")});
}

bool CreateTable_kontrahenci_kontakt() {
  return RunTableStep("kontrahenci_kontakt",
                      {
                          Counter("id"),
                          Long("id_kontrahent"),
                          Text("nazwisko", 255),
                          Text("stanowisko", 255),
                          Text("telefon", 50),
                          Text("email", 255),
                      },
                      {Unique("id", "id")});
}

db::TableDef companydb::KontrahenciEventsTable() {
  return MakeTable("kontrahenci_events",
                   {
                       Counter("id"),
                       Text("parent", 50),
                       Text("rodzaj", 50),
                       Date("data"),
                       Memo("tresc"),
                       Long("img"),
                   },
                   {Primary("PrimaryKey", "id")});
}

bool CreateTable_kontrahenci_events() { return RunTableStep(companydb::KontrahenciEventsTable()); }

bool CreateTable_terminarz() {
  return RunTableStep("terminarz",
                      {
                          Counter("id"),
                          Date("data"),
                          Text("temat", 255),
                          Text("tresc", 255),
                          YesNo("stan"),
                          YesNo("informuj"),
                          Long("okres", "0"),
                          Long("okres_rodzaj", "0"),
                          Integer("ikona"),
                          YesNo("cykl"),
                          Integer("cykl_rodzaj", "0"),
                          Long("cykl_okres", "0"),
                          Text("cykl_dni", 50),
                          Long("cykl_waznosc", "0"),
                          Integer("okres2"),
                          Integer("cykl_okres2"),
                          Date("cykl_end"),
                          Long("przedawnienie"),
                          Text("kontrahent", 255),
                          Text("kontrahent_id", 10),
                          YesNo("zrobiono"),
                      },
                      {Primary("PrimaryKey", "id"), Plain("data", "data"), Plain("cykl", "cykl")});
}

bool CreateTable_terminarz_zalegle() {
  return RunTableStep("terminarz_zalegle", {Long("id_terminarz", "0"), Date("data")}, {});
}
