// Table steps of the invoice, payment and cash-desk tables.
#include "database/companydb.h"
#include "database/tables_columns.h"
#include "database/tables_common.h"

using namespace companydb;

bool CreateTable_faktury() {
  return RunTableStep(
      "faktury",
      {
          Counter("id"),
          Text("numer", 255),
          Date("data_wystawienia"),
          Date("data_sprzedazy"),
          Date("termin_zaplaty"),
          Text("sposob", 50),
          Text("nazwisko", 255),
          Text("kod", 255),
          Text("miejscowosc", 255),
          Text("ulica", 255),
          Text("nip", 255),
          Text("uwagi", 255),
          YesNo("korekta"),
          Text("korekta_tytul", 255),
          Text("korekta_numer", 50),
          Date("korekta_data"),
          Integer("rodzaj"),
          Long("id_kontrahent"),
          Long("data_sprzedazy_mini", "0"),
          Long("termin_zaplaty_mini", "0"),
          YesNo("is_termin"),
          YesNo("is_zaplacono"),
          Date("data_zaplaty"),
          YesNo("szablon"),
          Text("szablon_nazwa", 255, false),
          Text("osoba", 50),
          Text("osoba2", 50),
          Text("korekta_osoba", 50),
          Text("korekta_osoba2", 50),
          faktury::zaplacono_ile,
          Date("korekta_data_otrzymania"),
          Text("korekta_sposob", 50),
          Text("wedlug", 1, true, "0"),
          Text("waluta", 255),
          faktury::waluta_kurs,
          Text("waluta_tabela", 255),
          Text("waluta_symbol", 3),
          Text("konto_nazwa", 255),
          Text("konto_numer", 255),
          Text("konto_bic", 255),
          YesNo("proforma"),
          Text("upust", 50),
          Text("addfield", 255),
          faktury::netto,
          faktury::brutto,
          faktury::wplaty,
      },
      // A correction's number is checked free, and its series offered, by
      // the next two; a contractor's invoices (the debtors' cards of the
      // contractors written) are read by the one after; an invoice's
      // series is offered for a date from its period's invoices, read
      // by the last.
      {Plain("id", "id"), Plain("kod", "kod"), Plain("numer", "numer"), Primary("PrimaryKey", "id"),
       Plain("korekta_numer", "korekta_numer"), Plain("korekta_data", "korekta_data"),
       Plain("id_kontrahent", "id_kontrahent"), Plain("data_wystawienia", "data_wystawienia")});
}

bool CreateTable_faktury_opcje() {
  return RunTableStep("faktury_opcje",
                      {
                          faktury_opcje::numer,
                          faktury_opcje::korekta_numer,
                          Required(Date("ostatnia")),
                          Date("korekta_ostatnia"),
                          Required(YesNo("zerowanie")),
                          Required(Text("zerowanie_okres", 1)),
                      },
                      {Plain("numer_korekty", "korekta_numer")});
}

bool CreateTable_faktury_pola() {
  return RunTableStep("faktury_pola",
                      {
                          Long("kat", "0"),
                          Text("nazwa", 255),
                          Text("jm", 50),
                          Text("sww", 50),
                          faktury_pola::ilosc,
                          faktury_pola::brutto,
                          Text("vat", 10),
                          faktury_pola::korekta_ilosc,
                          faktury_pola::korekta_brutto,
                          Text("id_towar", 0),
                          Text("indeks", 255),
                          Text("korekta_nazwa", 255),
                          Text("korekta_indeks", 255),
                          Text("korekta_jm", 50),
                          Text("korekta_sww", 50),
                          Text("korekta_vat", 10),
                          faktury_pola::upust,
                      },
                      // Every total, preview and save reads an invoice's lines by kat.
                      {Plain("kat", "kat")});
}

bool CreateTable_osoby_wyst() {
  return RunTableStep("osoby_wyst", {Counter("id"), Text("nazwisko", 255)}, {Unique("PrimaryKey", "id")});
}

bool CreateTable_faktury_wplaty(db::Database& database) {
  return RunTableStep(database, "faktury_wplaty",
                      {
                          Counter("id"),
                          Long("id_faktura", "0"),
                          Date("data"),
                          Text("tytul", 255),
                          Text("uwagi", 255),
                          YesNo("gotowka"),
                          YesNo("przelew"),
                          faktury_wplaty::kwota,
                      },
                      {Plain("id_faktura", "id_faktura"), Primary("PrimaryKey", "id")});
}

bool CreateTable_kasa(db::Database& database) {
  return RunTableStep(database, "kasa",
                      {
                          Counter("id"),
                          Text("nazwa", 255),
                          Date("date_start"),
                          Date("date_end"),
                          YesNo("closed"),
                          Long("kasjer_id", "0"),
                          Text("kasjer_nazwisko", 255),
                          YesNo("selected"),
                          kasa::last_numer,
                      },
                      {Primary("PrimaryKey", "id")});
}

bool CreateTable_kasa_item(db::Database& database) {
  return RunTableStep(
      database, "kasa_item",
      {
          Counter("id"),
          Long("id_raport", "0"),
          Long("kind", "0"),
          Text("numer", 255),
          kasa_item::pozycja_nr,
          Long("pozycja_raport", "0"),
          Text("plankasowy", 50),
          Date("data"),
          Long("k_id", "0"),
          Text("k_nazwa", 255),
          Text("k_m", 255),
          Text("k_ul", 255),
          Text("k_kod", 20),
          Text("k_nip", 50),
          kasa_item::razem,
          kasa_item::saldo,
          Text("item_0", 255),
          kasa_item::item_0_val,
          Text("item_1", 255),
          kasa_item::item_1_val,
          Text("item_2", 255),
          kasa_item::item_2_val,
          Text("item_3", 255),
          kasa_item::item_3_val,
          Text("item_4", 255),
          kasa_item::item_4_val,
          Text("kasjer_nazwisko", 50),
          kasa_item::waluta_kurs,
          Text("waluta_symbol", 15),
          Text("waluta", 100),
          Text("waluta_tabela", 50),
          YesNo("cancel", "False"),
      },
      {Plain("numer", "numer"), Plain("pozycja_nr", "pozycja_nr"), Primary("PrimaryKey", "id")});
}

bool CreateTable_kasa_raport(db::Database& database) {
  return RunTableStep(database, "kasa_raport",
                      {
                          Counter("id"),
                          Long("id_kasa", "0"),
                          Text("nazwa", 255),
                          Text("numer", 50),
                          Long("date_start", "0"),
                          Date("date_end"),
                          YesNo("closed"),
                          kasa_raport::stan_start,
                          kasa_raport::stan_end,
                          YesNo("selected"),
                          kasa_raport::last_pozycja,
                          kasa_raport::numer_kp,
                          kasa_raport::numer_kw,
                      },
                      {Plain("id", "id_kasa"), Plain("numer", "numer"), Plain("numer_", "numer_kw"),
                       Plain("numer_kp", "numer_kp"), Primary("PrimaryKey", "id")});
}
