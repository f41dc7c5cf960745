// Table steps of the goods and warehouse tables.
#include <QDate>

#include "database/companydb.h"
#include "database/tables_columns.h"
#include "database/tables_common.h"
#include "platform/clock.h"

using namespace companydb;

bool CreateTable_towar() {
  return RunTableStep("towar",
                      {
                          Counter("id"),
                          Long("kat", "0"),
                          Text("nazwa", 255),
                          Text("indeks", 50),
                          Text("jm", 50),
                          Text("sww", 50),
                          Memo("opis"),
                          towar::brutto,
                          Text("vat", 10),
                          Long("rodzaj", "0"),
                          towar::stan,
                          towar::marza,
                          towar::brutto_export,
                          YesNo("internet"),
                          Text("mobile_img", 100),
                          Memo("mobile_opis"),
                          Text("mobile_img_small", 100),
                          towar::mobile_brutto_promocja,
                          towar::waga,
                          Long("mobile_kat", "0"),
                          YesNo("mobile_promocja", "False"),
                          YesNo("mobile_pokazuj", "False"),
                          YesNo("mobile_polecam", "False"),
                          towar::mobile_brutto,
                      },
                      {Primary("PrimaryKey", "id")});
}

db::TableDef companydb::TowarRabatyTable() {
  return MakeTable("towar_rabaty",
                   {
                       Counter("id"),
                       Long("id_towar"),
                       Long("id_kontrahent"),
                       towar_rabaty::procent,
                       Text("nazwa", 255),
                       Date("data"),
                       Long("id_osoba"),
                   },
                   {Primary("PrimaryKey", "id")});
}

bool CreateTable_towar_rabaty() { return RunTableStep(companydb::TowarRabatyTable()); }

bool CreateTable_magazyn_dokumenty() {
  return RunTableStep("magazyn_dokumenty",
                      {
                          Counter("id"),
                          Long("rodzaj", "0"),
                          Date("data"),
                          Text("numer", 50),
                          Text("faktura", 50),
                          Text("nazwa", 255),
                          Text("kod", 255),
                          Text("miejscowosc", 255),
                          Text("ulica", 255),
                          Text("nip", 255),
                          Text("uwagi", 255),
                          Text("waluta", 255),
                          magazyn_dokumenty::waluta_kurs,
                          Text("waluta_tabela", 255),
                          Text("waluta_symbol", 3),
                          Long("id_kontrahent"),
                      },
                      // A kind's series is offered for a date from its period's
                      // documents, read by the date.
                      {Plain("numer", "numer"), Primary("PrimaryKey", "id"), Plain("data", "data")});
}

// One counter row for each of the kinds WZ, PZ, ZZ, RW and KR; PW gets its
// row from the warehouse module when its first document is numbered.
bool CreateTable_magazyn_dokumenty_numery() {
  return RunTableStep("magazyn_dokumenty_numery",
                      {Long("rodzaj", "0"), magazyn_dokumenty_numery::numer, Date("data")},
                      {Plain("rodzaj", "rodzaj")}, [](db::Database& database) {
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

bool CreateTable_magazyn_dokumenty_pola() {
  return RunTableStep("magazyn_dokumenty_pola",
                      {
                          Long("id_doc", "0"),
                          Text("nazwa", 255),
                          Text("indeks", 50),
                          Text("jm", 50),
                          magazyn_dokumenty_pola::ilosc,
                          Text("id_towar", 0),
                          magazyn_dokumenty_pola::brutto,
                          Text("vat", 10),
                      },
                      {});
}

bool CreateTable_magazyn_opcje() {
  return RunTableStep("magazyn_opcje",
                      {
                          Required(YesNo("zerowanie")),
                          Required(Text("zerowanie_okres", 1)),
                          Text("forma_numeru", 50),
                      },
                      {}, [](db::Database& database) {
                        db::RecordsetPtr rs = database.OpenRecordset("magazyn_opcje");
                        rs->AddNew();
                        rs->SetField("zerowanie", true);
                        rs->SetField("zerowanie_okres", QStringLiteral("0"));
                        rs->SetField("forma_numeru", QStringLiteral("[nr]/[mm]/[rrrr]###"));
                        rs->Update();
                        rs->Close();
                      });
}
