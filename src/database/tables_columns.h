#pragma once
// The numeric columns of the firm's tables, each declared once with its
// stored form and the kind of value it holds: the table steps
// (tables_*.cpp) build the tables from these declarations, and every
// reading of a stored amount, price, quantity or rate goes through them
// (stored::Read(field, companydb::faktury_pola::brutto)), so that it gets
// the bound of its kind and the mark for a value out of it. The stored
// forms are those older files and builds wrote; an invoice line's gross
// price stays text.
#include <QString>
#include <QVariant>
#include <optional>

#include "database/tables_common.h"
#include "platform/storedvalue.h"

namespace companydb {

namespace faktury {
inline constexpr Column zaplacono_ile = Amount(Double("zaplacono_ile", "0"));
inline constexpr Column waluta_kurs = Rate(Double("waluta_kurs"));
inline constexpr Column netto = Amount(Double("netto", "0"));
inline constexpr Column brutto = Amount(Double("brutto", "0"));
inline constexpr Column wplaty = Amount(Double("wplaty", "0"));
}  // namespace faktury

namespace faktury_pola {
inline constexpr Column ilosc = Quantity(Double("ilosc", "0"));
inline constexpr Column brutto = Price(Text("brutto", 0, false));
inline constexpr Column korekta_ilosc = Quantity(Double("korekta_ilosc", "0"));
inline constexpr Column korekta_brutto = Price(Double("korekta_brutto"));
inline constexpr Column upust = Rate(Double("upust"));
}  // namespace faktury_pola

namespace faktury_opcje {
inline constexpr Column numer = Counted(Long("numer"));
inline constexpr Column korekta_numer = Counted(Long("korekta_numer", "0"));
}  // namespace faktury_opcje

namespace faktury_wplaty {
inline constexpr Column kwota = Amount(Double("kwota", "0"));
}  // namespace faktury_wplaty

namespace kasa {
inline constexpr Column last_numer = Counted(Long("last_numer", "0"));
}  // namespace kasa

namespace kasa_item {
inline constexpr Column pozycja_nr = Counted(Long("pozycja_nr", "0"));
inline constexpr Column razem = Amount(Double("razem", "0"));
inline constexpr Column saldo = Amount(Double("saldo", "0"));
inline constexpr Column item_0_val = Amount(Double("item_0_val", "0"));
inline constexpr Column item_1_val = Amount(Double("item_1_val", "0"));
inline constexpr Column item_2_val = Amount(Double("item_2_val", "0"));
inline constexpr Column item_3_val = Amount(Double("item_3_val", "0"));
inline constexpr Column item_4_val = Amount(Double("item_4_val", "0"));
inline constexpr Column waluta_kurs = Rate(Double("waluta_kurs", "0"));
// The five items' values, by the item's place.
inline constexpr Column item_vals[] = {item_0_val, item_1_val, item_2_val, item_3_val, item_4_val};
}  // namespace kasa_item

namespace kasa_raport {
inline constexpr Column stan_start = Amount(Double("stan_start", "0"));
inline constexpr Column stan_end = Amount(Double("stan_end", "0"));
inline constexpr Column last_pozycja = Counted(Long("last_pozycja", "0"));
inline constexpr Column numer_kp = Counted(Long("numer_kp", "0"));
inline constexpr Column numer_kw = Counted(Long("numer_kw", "0"));
}  // namespace kasa_raport

namespace towar {
inline constexpr Column brutto = Price(Double("brutto"));
inline constexpr Column stan = Quantity(Double("stan"));
inline constexpr Column marza = Rate(Double("marza"));
inline constexpr Column brutto_export = Price(Double("brutto_export"));
inline constexpr Column mobile_brutto_promocja = Price(Double("mobile_brutto_promocja"));
inline constexpr Column waga = Quantity(Single("waga", "0"));
inline constexpr Column mobile_brutto = Price(Double("mobile_brutto", "0"));
}  // namespace towar

namespace towar_rabaty {
inline constexpr Column procent = Rate(Double("procent"));
}  // namespace towar_rabaty

namespace magazyn_dokumenty {
inline constexpr Column waluta_kurs = Rate(Double("waluta_kurs"));
}  // namespace magazyn_dokumenty

// A warehouse series' last number, kept as text.
namespace magazyn_dokumenty_numery {
inline constexpr Column numer = Counted(Text("numer", 50));
}  // namespace magazyn_dokumenty_numery

namespace magazyn_dokumenty_pola {
inline constexpr Column ilosc = Quantity(Double("ilosc", "0"));
inline constexpr Column brutto = Price(Double("brutto"));
}  // namespace magazyn_dokumenty_pola

namespace zestawienia {
inline constexpr Column godziny = Quantity(Double("godziny", "0"));
inline constexpr Column godziny_cena = Price(Text("godziny_cena", 50));
}  // namespace zestawienia

// The lines of a statement (zestawienia_pola) and of a customer order (zamowienia_pola), one layout.
namespace lines {
inline constexpr Column ilosc = Quantity(Double("ilosc", "0"));
inline constexpr Column brutto = Price(Text("brutto", 50));
}  // namespace lines

// The post book's rates and fees, created with the firm's file.
namespace post {
inline constexpr Column waga = Quantity(Single("waga", "0"));
inline constexpr Column ekono = Price(Double("ekono", "0"));
inline constexpr Column prior = Price(Double("prior", "0"));
inline constexpr Column inne = Price(Double("inne", "0"));
}  // namespace post

namespace post_kat {
inline constexpr Column plus = Price(Double("plus", "0"));
inline constexpr Column potwierdzenie = Price(Double("potwierdzenie", "0"));
}  // namespace post_kat

namespace listy_item {
inline constexpr Column waga = Quantity(Long("waga", "0"));  // in grams
inline constexpr Column oplata = Price(Single("oplata", "0"));
inline constexpr Column pobranie = Amount(Single("pobranie", "0"));
}  // namespace listy_item

// A numeric column of a table, for a reading that names its table and
// column by their stored names.
struct NumberColumn {
  const char* table;
  Column column;
};
inline constexpr NumberColumn kNumberColumns[] = {
    {"faktury", faktury::zaplacono_ile},
    {"faktury", faktury::waluta_kurs},
    {"faktury", faktury::netto},
    {"faktury", faktury::brutto},
    {"faktury", faktury::wplaty},
    {"faktury_pola", faktury_pola::ilosc},
    {"faktury_pola", faktury_pola::brutto},
    {"faktury_pola", faktury_pola::korekta_ilosc},
    {"faktury_pola", faktury_pola::korekta_brutto},
    {"faktury_pola", faktury_pola::upust},
    {"faktury_opcje", faktury_opcje::numer},
    {"faktury_opcje", faktury_opcje::korekta_numer},
    {"faktury_wplaty", faktury_wplaty::kwota},
    {"kasa", kasa::last_numer},
    {"kasa_item", kasa_item::pozycja_nr},
    {"kasa_item", kasa_item::razem},
    {"kasa_item", kasa_item::saldo},
    {"kasa_item", kasa_item::item_0_val},
    {"kasa_item", kasa_item::item_1_val},
    {"kasa_item", kasa_item::item_2_val},
    {"kasa_item", kasa_item::item_3_val},
    {"kasa_item", kasa_item::item_4_val},
    {"kasa_item", kasa_item::waluta_kurs},
    {"kasa_raport", kasa_raport::stan_start},
    {"kasa_raport", kasa_raport::stan_end},
    {"kasa_raport", kasa_raport::last_pozycja},
    {"kasa_raport", kasa_raport::numer_kp},
    {"kasa_raport", kasa_raport::numer_kw},
    {"towar", towar::brutto},
    {"towar", towar::stan},
    {"towar", towar::marza},
    {"towar", towar::brutto_export},
    {"towar", towar::mobile_brutto_promocja},
    {"towar", towar::waga},
    {"towar", towar::mobile_brutto},
    {"towar_rabaty", towar_rabaty::procent},
    {"magazyn_dokumenty", magazyn_dokumenty::waluta_kurs},
    {"magazyn_dokumenty_numery", magazyn_dokumenty_numery::numer},
    {"magazyn_dokumenty_pola", magazyn_dokumenty_pola::ilosc},
    {"magazyn_dokumenty_pola", magazyn_dokumenty_pola::brutto},
    {"zestawienia", zestawienia::godziny},
    {"zestawienia", zestawienia::godziny_cena},
    {"zestawienia_pola", lines::ilosc},
    {"zamowienia_pola", lines::ilosc},
    {"zestawienia_pola", lines::brutto},
    {"zamowienia_pola", lines::brutto},
    {"post", post::waga},
    {"post", post::ekono},
    {"post", post::prior},
    {"post", post::inne},
    {"post_kat", post_kat::plus},
    {"post_kat", post_kat::potwierdzenie},
    {"listy_item", listy_item::waga},
    {"listy_item", listy_item::oplata},
    {"listy_item", listy_item::pobranie},
};

// The declaration of table.column, null for a column with no number.
const Column* FindNumberColumn(const QString& table, const QString& column);

// How the readers see a declared column: its form from its type, its kind.
stored::Column Stored(const Column& column);

// A stored value of a declared column, read by the reader of its form.
inline stored::Number Read(const QVariant& value, const Column& column) {
  return stored::Read(value, Stored(column));
}
// A stored value a caller holds as the file has it (a working copy's text
// of a line price), read as the layer reads the column: an older file's
// "23.99" as the price it spells, a text that is no number as none (the mark).
inline stored::Number ReadAsDeclared(const QVariant& value, const Column& column) {
  return stored::Read(stored::Declared(value, Stored(column)), Stored(column));
}
// A stored counter of a declared column (a series' last number).
inline std::optional<qint64> ReadCounter(const QVariant& value, const Column& column) {
  return stored::ReadCounter(value, Stored(column));
}

}  // namespace companydb
