// Table steps of the company row, the fixed lists and the settings tables.
#include "database/companydb.h"
#include "database/tables_common.h"

using namespace companydb;

namespace {

// Units of measure and payment methods: one shown name per row.
bool CreateNameListTable(const QString& table) {
  return RunTableStep(table, {Counter("id"), Text("nazwa", 255)}, {Primary("PrimaryKey", "id")});
}

}  // namespace

bool CreateTable_links() {
  return RunTableStep("links", {Counter("id"), Text("nazwa", 255), Text("adres", 255), Integer("ilosc")},
                      {Primary("PrimaryKey", "id")});
}

bool CreateTable_opcje_dane_firmy() {
  return RunTableStep("opcje_dane_firmy",
                      {
                          Required(Text("nazwa_firmy", 255, false)),
                          Text("ul", 255),
                          Text("miejscowosc", 255),
                          Text("kod", 255),
                          Text("tel", 255),
                          Text("fax", 255),
                          Text("kom", 255),
                          Text("nip", 255),
                          Text("regon", 255),
                          Text("nr_konta", 255),
                          Text("bank", 255),
                          Text("email", 255),
                          Text("www", 255),
                          YesNo("pass_exist"),
                          Text("pass", 255),
                          Text("faktury_numer_wzor", 255),
                          YesNo("info_brak_kat"),
                          Long("wersja"),
                          Memo("inne_opcje"),
                          Text("dod_sprzedawca", 50, false),
                          Text("dod_nabywca", 50, false),
                          YesNo("dokladnosc"),
                          Text("logo", 255),
                          Text("wyglad", 255),
                          Long("waluta", "0"),
                          Text("osoba_last", 50),
                          Text("sposob_last", 50),
                          YesNo("dokl_fak"),
                          YesNo("pieczatka"),
                          Text("miejscowosc_wystawianie", 255),
                          YesNo("kursy_auto"),
                      },
                      {});
}

bool CreateTable_opcje_jm() { return CreateNameListTable("opcje_jm"); }

bool CreateTable_opcje_sposob() { return CreateNameListTable("opcje_sposob"); }

bool CreateTable_opcje_vat() {
  return RunTableStep("opcje_vat", {Counter("id"), Text("nazwa", 255), Text("czy_jest", 255)},
                      {Primary("PrimaryKey", "id")});
}

bool CreateTable_tools() {
  return RunTableStep("tools", {Counter("id"), Text("nazwa", 255), Memo("path"), Memo("dir"), Memo("opis")},
                      {Primary("PrimaryKey", "id")});
}

// Every printout starts with the default template of its folder.
bool CreateTable_szablony_drukow() {
  return RunTableStep("szablony_drukow",
                      {
                          Text("faktury", 50),
                          Text("kontrahenci", 50),
                          Text("towar", 50),
                          Text("kontakty", 50),
                          Text("rejestr_vat", 50),
                          Text("lista_faktur", 50),
                          Text("magazyn", 50),
                          Text("kontrahenci_one", 50),
                      },
                      {}, [](db::Database& database) {
                        db::RecordsetPtr rs = database.OpenRecordset("szablony_drukow");
                        rs->AddNew();
                        for (const char* column : {"faktury", "kontrahenci", "kontrahenci_one", "towar",
                                                   "kontakty", "rejestr_vat", "lista_faktur", "magazyn"})
                          rs->SetField(QString::fromLatin1(column), QStringLiteral("Domyslny.zvs"));
                        rs->Update();
                        rs->Close();
                      });
}

db::TableDef companydb::FirmaKontaTable() {
  return MakeTable("firma_konta", {Text("bank", 255), Text("numer", 255), Text("bic", 255)}, {});
}

bool CreateTable_firma_konta() { return RunTableStep(companydb::FirmaKontaTable()); }

db::TableDef companydb::SizesTable() {
  return MakeTable("sizes", {Counter("id"), Text("name", 50), Text("value", 255)}, {Primary("name", "name")});
}

bool CreateTable_sizes() { return RunTableStep(companydb::SizesTable()); }

db::TableDef companydb::OptionsTable() {
  return MakeTable("options", {Text("nazwa", 255), Text("wartosc", 255)}, {Primary("nazwa", "nazwa")});
}

bool CreateTable_options() { return RunTableStep(companydb::OptionsTable()); }
