// The schema of a new company file: tables, columns, indexes, the rules the
// engine enforces, defaults and counters, and what a failed creation leaves.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include "database/companydb.h"
#include "newcompany.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "support/storedrows.h"
#include "support/testsupport.h"

namespace {

using newcompany::Count;

// Checks a newly created company file against tables of expected names, types, flags, rules and
// rows, then checks how creation fails. The schema tests share one file built once for the suite,
// and those that write do so inside a transaction, so that the next test finds the file as it was
// created. They read it through the database layer's own field and index lists and compare either
// whole signatures or slices of columns. The failure tests take a folder of their own for each
// test and steer CreateCompanyDatabase through two globals: TableStepProbe, which is called with a
// step's table name, and NewDatabase, which is the database the steps work on. Message boxes are
// captured there, so their text and buttons can be compared.
class NewCompanyFile : public newcompany::SharedFile {};

// ---- Tables and columns ------------------------------------------------------

TEST_F(NewCompanyFile, HoldsTheFortyFiveTablesInOrderWithTheirColumnCounts) {
  // The order of this list matters as much as its contents, because its names are compared as an
  // ordered list further down. A new table goes in at the place where creation makes it, with the
  // number of columns it has once creation has finished, including those added after its table
  // step: faktury counts 48 with symbol and IsPaid.
  const std::pair<const char*, int> tables[] = {
      {"faktury", 48},
      {"faktury_opcje", 6},
      {"faktury_pola", 17},
      {"faktury_wplaty", 8},
      {"kasa", 9},
      {"kasa_item", 32},
      {"kasa_raport", 13},
      {"kategorie_kontrahenci", 3},
      {"kategorie_towar", 4},
      {"kontakty", 30},
      {"kontrahenci", 24},
      {"kontrahenci_kontakt", 6},
      {"links", 4},
      {"opcje_dane_firmy", 32},
      {"opcje_jm", 2},
      {"opcje_sposob", 2},
      {"opcje_vat", 3},
      {"terminarz", 21},
      {"tools", 5},
      {"towar", 24},
      {"osoby_wyst", 2},
      {"kategorie_kontakty", 3},
      {"terminarz_zalegle", 2},
      {"szablony_drukow", 8},
      {"magazyn_dokumenty", 17},
      {"towar_rabaty", 7},
      {"kontrahenci_events", 6},
      {"magazyn_dokumenty_numery", 3},
      {"magazyn_dokumenty_pola", 8},
      {"magazyn_opcje", 3},
      {"zlecenia", 14},
      {"zestawienia", 20},
      {"zestawienia_pola", 8},
      {"zamowienia", 20},
      {"zamowienia_pola", 8},
      {"sizes", 3},
      {"firma_konta", 3},
      {"options", 2},
      {"kategorie_towar_mobile", 3},
      {"opcje_kolumny_dzialy", 7},
      {"opcje_kolumny", 10},
      {"post", 6},
      {"post_kat", 5},
      {"listy", 5},
      {"listy_item", 20},
  };
  // Filled in the order of the array, so that one loop checks the column counts and also builds
  // the list for the order check.
  QStringList expectedNames;
  for (const auto& [table, columns] : tables) {
    expectedNames << QString::fromLatin1(table);
    EXPECT_EQ(Db().Fields(QString::fromLatin1(table)).size(), columns) << table;
  }
  // Guards the expectation itself: a row dropped from or added to the array shows up here as a
  // wrong count, before the longer list comparisons.
  EXPECT_EQ(expectedNames.size(), 45);
  // List equality covers names, order and length at once, so a table the file has in excess fails
  // just as a missing one does.
  EXPECT_EQ(Db().TableNames(), expectedNames);
  // The program's own list of tables has to agree with the file as well, since the test of the
  // seeded rows walks that list to find the tables to count.
  EXPECT_EQ(CompanyTableNames(), expectedNames);
}

// Every column and index of every table in one line per table. A column is
// written "name type": # counter, L Long, I Integer, B Byte, ? Yes/No,
// D Date/Time, R Double, S Single, C Currency, M Memo, T<size> Text (a
// text created without a size has the engine's 255); then ! required, z zero-length text
// allowed, =default as the definition holds it. An index is written
// name(column) with P primary and U unique.
QString ColumnSignature(const db::FieldDef& f) {
  // Built once, on the first call, and kept for the later ones. The lookup falls back to "?type",
  // so a column of a type not listed here gives a signature that cannot be mistaken for the "?" of
  // a Yes/No column.
  static const QHash<int, QString> codes = {{db::dbBoolean, "?"}, {db::dbByte, "B"},     {db::dbInteger, "I"},
                                            {db::dbLong, "L"},    {db::dbCurrency, "C"}, {db::dbSingle, "S"},
                                            {db::dbDouble, "R"},  {db::dbDate, "D"},     {db::dbText, "T"},
                                            {db::dbMemo, "M"}};
  // The counter flag is tested before the type because a counter is itself a Long column; looked
  // up by type alone, faktury.id would come out as "id L" instead of "id #".
  QString sig = f.name + u' ' +
                ((f.attributes & db::dbAutoIncrField) ? QStringLiteral("#") : codes.value(f.type, "?type"));
  // The size follows the letter directly, and a size of 0 is left out. Other types carry no size
  // in the signature even if their definition holds one.
  if (f.type == db::dbText && f.size) sig += QString::number(f.size);
  // The marks are appended in a fixed order, required before zero-length, and the expected strings
  // depend on it: kontakty.wyswietl is "T255!z", never "T255z!".
  if (f.required) sig += u'!';
  // Zero-length text means something only for text and memo columns, so the flag is ignored
  // elsewhere and cannot add a stray z to a number or a date.
  if ((f.type == db::dbText || f.type == db::dbMemo) && f.allowZeroLength) sig += u'z';
  // A column without a default and one whose default is an empty string both end without "=". A
  // default of 0 is written out, which keeps "ilosc R=0" apart from "brutto R", whose new rows
  // hold Null.
  if (f.defaultValue.isValid() && !f.defaultValue.toString().isEmpty())
    sig += u'=' + f.defaultValue.toString();
  // Worked through for faktury.wedlug: the name and a space, T for text, 1 for its size, no ! as
  // it may be Null, z as it may be empty, then =0, which gives "wedlug T1z=0".
  return sig;
}

// The comparison is made on whole strings, so a change of order, type, size, flag or default in a
// single column fails its table. When the schema changes on purpose, the string here has to be
// edited to match ColumnSignature character for character, "; " between columns included.
TEST_F(NewCompanyFile, EveryColumnAndIndexOfEveryTableIsAsDefined) {
  // The strings are plain literals split over several source lines; the compiler joins the pieces,
  // so each piece that is followed by another column or index must end in its separator and a
  // space. A table without indexes has an empty string.
  const struct {
    const char* table;
    const char* columns;
    const char* indexes;
  } tables[] = {
      {"faktury",
       "id #; numer T255z; data_wystawienia D; data_sprzedazy D; termin_zaplaty D; sposob T50z; nazwisko "
       "T255z; kod T255z; miejscowosc T255z; ulica T255z; nip T255z; uwagi T255z; korekta ?; korekta_tytul "
       "T255z; korekta_numer T50z; korekta_data D; rodzaj I; id_kontrahent L; data_sprzedazy_mini L=0; "
       "termin_zaplaty_mini L=0; is_termin ?; is_zaplacono ?; data_zaplaty D; szablon ?; szablon_nazwa T255; "
       "osoba T50z; osoba2 T50z; korekta_osoba T50z; korekta_osoba2 T50z; zaplacono_ile R=0; "
       "korekta_data_otrzymania D; korekta_sposob T50z; wedlug T1z=0; waluta T255z; waluta_kurs R; "
       "waluta_tabela T255z; waluta_symbol T3z; konto_nazwa T255z; konto_numer T255z; konto_bic T255z; "
       "proforma ?; upust T50z; addfield T255z; netto R=0; brutto R=0; wplaty R=0; symbol T255z; IsPaid ?",
       "id(id) kod(kod) numer(numer) PrimaryKey(id,P,U) korekta_numer(korekta_numer) "
       "korekta_data(korekta_data) id_kontrahent(id_kontrahent) data_wystawienia(data_wystawienia)"},
      {"faktury_opcje",
       "numer L; korekta_numer L=0; ostatnia D!; korekta_ostatnia D; zerowanie ?!; zerowanie_okres T1!z",
       "numer_korekty(korekta_numer)"},
      {"faktury_pola",
       "kat L=0; nazwa T255z; jm T50z; sww T50z; ilosc R=0; brutto T255; vat T10z; korekta_ilosc R=0; "
       "korekta_brutto R; id_towar T255z; indeks T255z; korekta_nazwa T255z; korekta_indeks T255z; "
       "korekta_jm "
       "T50z; korekta_sww T50z; korekta_vat T10z; upust R",
       "kat(kat)"},
      {"faktury_wplaty",
       "id #; id_faktura L=0; data D; tytul T255z; uwagi T255z; gotowka ?; przelew ?; kwota R=0",
       "id_faktura(id_faktura) PrimaryKey(id,P,U)"},
      {"kasa",
       "id #; nazwa T255z; date_start D; date_end D; closed ?; kasjer_id L=0; kasjer_nazwisko T255z; "
       "selected ?; last_numer L=0",
       "PrimaryKey(id,P,U)"},
      {"kasa_item",
       "id #; id_raport L=0; kind L=0; numer T255z; pozycja_nr L=0; pozycja_raport L=0; plankasowy T50z; "
       "data D; k_id L=0; k_nazwa T255z; k_m T255z; k_ul T255z; k_kod T20z; k_nip T50z; razem R=0; saldo "
       "R=0; item_0 T255z; item_0_val R=0; item_1 T255z; item_1_val R=0; item_2 T255z; item_2_val R=0; "
       "item_3 T255z; item_3_val R=0; item_4 T255z; item_4_val R=0; kasjer_nazwisko T50z; waluta_kurs R=0; "
       "waluta_symbol T15z; waluta T100z; waluta_tabela T50z; cancel ?=False",
       "numer(numer) pozycja_nr(pozycja_nr) PrimaryKey(id,P,U)"},
      {"kasa_raport",
       "id #; id_kasa L=0; nazwa T255z; numer T50z; date_start L=0; date_end D; closed ?; stan_start R=0; "
       "stan_end R=0; selected ?; last_pozycja L=0; numer_kp L=0; numer_kw L=0",
       "id(id_kasa) numer(numer) numer_(numer_kw) numer_kp(numer_kp) PrimaryKey(id,P,U)"},
      {"kategorie_kontrahenci", "id #; nazwa T255z; id_kat L=0", "id_kat(id_kat) id(id,U) nazwa_idx(nazwa)"},
      {"kategorie_towar", "id #; nazwa T255z; id_kat L=0; rodzaj L=0", "id_kat(id_kat) PrimaryKey(id,P,U)"},
      {"kontakty",
       "id #; tmp T255z; dom_nazwisko T255z; dom_ul T255z; dom_miejscowosc T255z; dom_kod T255z; "
       "dom_wojewodstwo T255z; dom_tel T255z; dom_fax T255z; dom_kom T255z; dowod T255z; paszport T255z; "
       "praca_nazwa T255z; praca_ul T255z; praca_miejscowosc T255z; praca_kod T255z; praca_wojewodstwo "
       "T255z; praca_tel T255z; praca_fax T255z; praca_kom T255z; praca_stanowisko T255z; praca_dzial T255z; "
       "email T255z; www T255z; nip T255z; regon T255z; pesel T255z; uwagi Mz; wyswietl T255!z; kat L=0",
       "PrimaryKey(id,P,U)"},
      {"kontrahenci",
       "id #; kat L=0; nazwisko T255z; kod T255z; miejscowosc T255z; ulica T255z; nip T255z; regon T50z; "
       "pesel T50z; nr_konta T50z; bank T50z; tel T50z; fax T50z; kom T50z; email T255z; www T255z; notatki "
       "Mz; bic T255z; k_nazwa T255z; k_kod T255z; k_miejscowosc T255z; k_ulica T255z; data D; symbol T255z",
       "PrimaryKey(id,P,U)"},
      {"kontrahenci_kontakt",
       "id #; id_kontrahent L; nazwisko T255z; stanowisko T255z; telefon T50z; email T255z", "id(id,U)"},
      {"links", "id #; nazwa T255z; adres T255z; ilosc I", "PrimaryKey(id,P,U)"},
      {"opcje_dane_firmy",
       "nazwa_firmy T255!; ul T255z; miejscowosc T255z; kod T255z; tel T255z; fax T255z; kom T255z; nip "
       "T255z; regon T255z; nr_konta T255z; bank T255z; email T255z; www T255z; pass_exist ?; pass T255z; "
       "faktury_numer_wzor T255z; info_brak_kat ?; wersja L; inne_opcje Mz; dod_sprzedawca T50; dod_nabywca "
       "T50; dokladnosc ?; logo T255z; wyglad T255z; waluta L=0; osoba_last T50z; sposob_last T50z; dokl_fak "
       "?; pieczatka ?; miejscowosc_wystawianie T255z; kursy_auto ?; IsFirstRun ?=False",
       ""},
      {"opcje_jm", "id #; nazwa T255z", "PrimaryKey(id,P,U)"},
      {"opcje_sposob", "id #; nazwa T255z", "PrimaryKey(id,P,U)"},
      {"opcje_vat", "id #; nazwa T255z; czy_jest T255z", "PrimaryKey(id,P,U)"},
      {"terminarz",
       "id #; data D; temat T255z; tresc T255z; stan ?; informuj ?; okres L=0; okres_rodzaj L=0; ikona I; "
       "cykl ?; cykl_rodzaj I=0; cykl_okres L=0; cykl_dni T50z; cykl_waznosc L=0; okres2 I; cykl_okres2 I; "
       "cykl_end D; przedawnienie L; kontrahent T255z; kontrahent_id T10z; zrobiono ?",
       "PrimaryKey(id,P,U) data(data) cykl(cykl)"},
      {"tools", "id #; nazwa T255z; path Mz; dir Mz; opis Mz", "PrimaryKey(id,P,U)"},
      {"towar",
       "id #; kat L=0; nazwa T255z; indeks T50z; jm T50z; sww T50z; opis Mz; brutto R; vat T10z; rodzaj L=0; "
       "stan R; marza R; brutto_export R; internet ?; mobile_img T100z; mobile_opis Mz; mobile_img_small "
       "T100z; mobile_brutto_promocja R; waga S=0; mobile_kat L=0; mobile_promocja ?=False; mobile_pokazuj "
       "?=False; mobile_polecam ?=False; mobile_brutto R=0",
       "PrimaryKey(id,P,U)"},
      {"osoby_wyst", "id #; nazwisko T255z", "PrimaryKey(id,U)"},
      {"kategorie_kontakty", "id #; nazwa T255z; id_kat L=0", "id_kat(id_kat) id(id,U) nazwa_idx(nazwa)"},
      {"terminarz_zalegle", "id_terminarz L=0; data D", ""},
      {"szablony_drukow",
       "faktury T50z; kontrahenci T50z; towar T50z; kontakty T50z; rejestr_vat T50z; lista_faktur T50z; "
       "magazyn T50z; kontrahenci_one T50z",
       ""},
      {"magazyn_dokumenty",
       "id #; rodzaj L=0; data D; numer T50z; faktura T50z; nazwa T255z; kod T255z; miejscowosc T255z; ulica "
       "T255z; nip T255z; uwagi T255z; waluta T255z; waluta_kurs R; waluta_tabela T255z; waluta_symbol T3z; "
       "id_kontrahent L; symbol T255z",
       "numer(numer) PrimaryKey(id,P,U) data(data)"},
      {"towar_rabaty", "id #; id_towar L; id_kontrahent L; procent R; nazwa T255z; data D; id_osoba L",
       "PrimaryKey(id,P,U)"},
      {"kontrahenci_events", "id #; parent T50z; rodzaj T50z; data D; tresc Mz; img L", "PrimaryKey(id,P,U)"},
      {"magazyn_dokumenty_numery", "rodzaj L=0; numer T50z; data D", "rodzaj(rodzaj)"},
      {"magazyn_dokumenty_pola",
       "id_doc L=0; nazwa T255z; indeks T50z; jm T50z; ilosc R=0; id_towar T255z; brutto R; vat T10z", ""},
      {"magazyn_opcje", "zerowanie ?!; zerowanie_okres T1!z; forma_numeru T50z", ""},
      {"zlecenia",
       "id #; id_kontrahent T50z; numer T255z; data D; nazwa T255z; kod T6z; miejscowosc T255z; ulica T255z; "
       "nip T13z; przedmiot T255z; inne Mz; czynnosci Mz; wykonano ?; rodzaj T255z",
       "id(id) id_kontrahent(id_kontrahent) PrimaryKey(id,P,U)"},
      {"zestawienia",
       "id #; id_zlecenie L=0; id_kontrahent T50z; data D; numer T50z; nazwa T255z; kod T6z; miejscowosc "
       "T255z; ulica T255z; nip T13z; zamowienie ?; zamowienie_ok ?; godziny R=0; godziny_is ?; godziny_cena "
       "T50z; przedmiot T255z; inne Mz; czynnosci_zlecone Mz; czynnosci_wykonane Mz; rodzaj T255z",
       "id(id) id_zlecenie(id_zlecenie) numer(numer) PrimaryKey(id,P,U)"},
      {"zestawienia_pola",
       "id_zestawienie L=0; id_towar T255z; nazwa T255z; indeks T255z; jm T50z; ilosc R=0; vat T50z; brutto "
       "T50z",
       ""},
      {"zamowienia",
       "id #; data D; data_zaplaty D; data_realizacji D; numer T50z; id_kontrahent T11z; nazwa T255z; kod "
       "T6z; miejscowosc T255z; ulica T255z; nip T50z; tel T100z; email T100z; wys_nazwa T255z; wys_kod T6z; "
       "wys_miejscowosc T255z; wys_ulica T255z; add1 T255z; add2 T255z; uwagi Mz",
       "PrimaryKey(id,P,U) numer(numer) data(data)"},
      {"zamowienia_pola",
       "id_parent L=0; id_towar T255z; nazwa T255z; indeks T255z; jm T50z; ilosc R=0; vat T50z; brutto T50z",
       "id_parent(id_parent)"},
      {"sizes", "id #; name T50z; value T255z", "name(name,P,U)"},
      {"firma_konta", "bank T255z; numer T255z; bic T255z", ""},
      {"options", "nazwa T255z; wartosc T255z", "nazwa(nazwa,P,U)"},
      {"kategorie_towar_mobile", "id #; idcat L=0; nazwa T255z", "PrimaryKey(id,P,U)"},
      {"opcje_kolumny_dzialy",
       "id #; nazwa T50z; tabela T50z; sortorder L=0; sortkey L=1; bigrow ?=False; grids ?",
       "PrimaryKey(id,P,U)"},
      {"opcje_kolumny",
       "idcat L=0; nazwa T50z; opis T50z; index L=0; visible ?=True; formula T255z; typ T10z; width L=1000; "
       "align L=0; must ?",
       ""},
      {"post", "id #; idcat L=0; waga S=0; ekono R=0; prior R=0; inne R=0", "PrimaryKey(id,P,U)"},
      {"post_kat", "id #; nazwa T100z; symbol T50z; plus R=0; potwierdzenie R=0", "PrimaryKey(id,P,U)"},
      {"listy", "id #; numer T20z; uwagi T255z; wyslano D; ilosc L=0", "PrimaryKey(id,P,U)"},
      {"listy_item",
       "id #; idcat L=0; index L=0; kind L=0; kind_text T50z; waga L=0; numer T50z; oplata S=0; pobranie "
       "S=0; jaki L=0; jaki_text T50z; confirm ?; doc T50z; uwagi T255z; k_id L=0; k_nazwa T255z; k_ul "
       "T255z; k_kod T12z; k_m T255z; k_nip T20z",
       "PrimaryKey(id,P,U)"},
  };
  // Collects the tables in the order of the array, for the check after the loop that none was left
  // out.
  QStringList seen;
  for (const auto& t : tables) {
    const QString table = QString::fromLatin1(t.table);
    seen << table;
    QStringList columns;
    for (const db::FieldDef& f : Db().Fields(table)) columns << ColumnSignature(f);
    // Both sides are compared as standard strings, so that a failure prints the two signatures in
    // full and the differing column can be found by eye.
    EXPECT_EQ(columns.join(QStringLiteral("; ")).toStdString(), t.columns) << t.table;
    QStringList indexes;
    // Index flags are written as the layer reports them and are not inferred from the name. That
    // is why osoby_wyst expects "PrimaryKey(id,U)": its index bears the name PrimaryKey but is
    // only unique, while most tables with an index of that name have "(id,P,U)".
    for (const db::IndexDef& i : Db().Indexes(table))
      indexes << i.name + u'(' + i.fields.join(u',') + (i.primary ? QStringLiteral(",P") : QString()) +
                     (i.unique ? QStringLiteral(",U") : QString()) + u')';
    EXPECT_EQ(indexes.join(u' ').toStdString(), t.indexes) << t.table;
  }
  // Without this, a table added to the file but not to the array would go unchecked, because the
  // loop above visits just the tables the array names.
  EXPECT_EQ(seen, Db().TableNames());
}

// One column as ExpectColumns compares it. It states the same facts as a signature, but field by
// field, so a failure names the single property that differs. The counter attribute is not part of
// it.
struct ExpectedColumn {
  const char* name;
  int type;
  int size;  // text columns only
  bool required;
  bool zeroLength;           // text and memo columns only
  // An absent default reads back as an empty string, so "" matches it. Defaults are given in text
  // form, as "0", "1000" or "False", whatever the type of the column.
  const char* defaultValue;  // "" for none
};

// Compares a run of neighbouring columns, beginning at the zero-based firstColumn, with the
// expected ones in order. It accepts further columns after the run, so it does not notice a column
// appended to the table; the column counts and signatures do. It has to return void, because the
// ASSERT inside leaves the function with a plain return.
void ExpectColumns(db::Database& database, const QString& table,
                   std::initializer_list<ExpectedColumn> expected, int firstColumn = 0) {
  const QVector<db::FieldDef> fields = database.Fields(table);
  // Protects the indexing below from running past the last field. For the last slice of faktury it
  // asks for at least 43 + 5 = 48 columns, exactly what the table has. A failure leaves only this
  // helper, and the calling test goes on with its next slice.
  ASSERT_GE(fields.size(), firstColumn + int(expected.size())) << table.toStdString();
  int at = firstColumn;
  for (const ExpectedColumn& e : expected) {
    // The position advances once for each expected entry, so a column inserted in the middle of a
    // table shifts the rest of the slice and makes each following name fail too. The first failure
    // reported is the one to look at.
    const db::FieldDef& f = fields[at++];
    SCOPED_TRACE(table.toStdString() + "." + e.name);
    EXPECT_EQ(f.name, QString::fromLatin1(e.name));
    EXPECT_EQ(f.type, e.type);
    EXPECT_EQ(f.required, e.required);
    // The size given for other types is a placeholder 0 in the expectations and is not compared.
    if (e.type == db::dbText) {
      EXPECT_EQ(f.size, e.size);
    }
    // The same holds for the zero-length flag, which is given as false for numbers, dates and
    // Yes/No columns without being checked there.
    if (e.type == db::dbText || e.type == db::dbMemo) {
      EXPECT_EQ(f.allowZeroLength, e.zeroLength);
    }
    EXPECT_EQ(f.defaultValue.toString(), QString::fromLatin1(e.defaultValue));
  }
}

// Lists the table from its first column to its last, all 32 of them. Two kinds of text column
// stand out: nazwa_firmy is both required and closed to empty text, whereas dod_sprzedawca and
// dod_nabywca may be Null but not empty. The engine cases below try out both rules with real
// inserts.
TEST_F(NewCompanyFile, CompanyRowColumnsKeepTypesSizesRulesAndDefaults) {
  ExpectColumns(Db(), "opcje_dane_firmy",
                {
                    {"nazwa_firmy", db::dbText, 255, true, false, ""},
                    {"ul", db::dbText, 255, false, true, ""},
                    {"miejscowosc", db::dbText, 255, false, true, ""},
                    {"kod", db::dbText, 255, false, true, ""},
                    {"tel", db::dbText, 255, false, true, ""},
                    {"fax", db::dbText, 255, false, true, ""},
                    {"kom", db::dbText, 255, false, true, ""},
                    {"nip", db::dbText, 255, false, true, ""},
                    {"regon", db::dbText, 255, false, true, ""},
                    {"nr_konta", db::dbText, 255, false, true, ""},
                    {"bank", db::dbText, 255, false, true, ""},
                    {"email", db::dbText, 255, false, true, ""},
                    {"www", db::dbText, 255, false, true, ""},
                    {"pass_exist", db::dbBoolean, 0, false, false, ""},
                    {"pass", db::dbText, 255, false, true, ""},
                    {"faktury_numer_wzor", db::dbText, 255, false, true, ""},
                    {"info_brak_kat", db::dbBoolean, 0, false, false, ""},
                    {"wersja", db::dbLong, 0, false, false, ""},
                    {"inne_opcje", db::dbMemo, 0, false, true, ""},
                    {"dod_sprzedawca", db::dbText, 50, false, false, ""},
                    {"dod_nabywca", db::dbText, 50, false, false, ""},
                    {"dokladnosc", db::dbBoolean, 0, false, false, ""},
                    {"logo", db::dbText, 255, false, true, ""},
                    {"wyglad", db::dbText, 255, false, true, ""},
                    {"waluta", db::dbLong, 0, false, false, "0"},
                    {"osoba_last", db::dbText, 50, false, true, ""},
                    {"sposob_last", db::dbText, 50, false, true, ""},
                    {"dokl_fak", db::dbBoolean, 0, false, false, ""},
                    {"pieczatka", db::dbBoolean, 0, false, false, ""},
                    {"miejscowosc_wystawianie", db::dbText, 255, false, true, ""},
                    {"kursy_auto", db::dbBoolean, 0, false, false, ""},
                    {"IsFirstRun", db::dbBoolean, 0, false, false, "False"},
                });
}

// Takes slices where types or flags change from one column to the next. The number after a slice
// is the zero-based position of its first column, so inserting a column earlier in a table means
// raising the numbers of the later slices. In faktury, id is 0 and szablon_nazwa is 24.
TEST_F(NewCompanyFile, SampledColumnsOfOtherTablesMatchTheirDefinitions) {
  ExpectColumns(Db(), "faktury_opcje",
                {
                    {"numer", db::dbLong, 0, false, false, ""},
                    {"korekta_numer", db::dbLong, 0, false, false, "0"},
                    {"ostatnia", db::dbDate, 0, true, false, ""},
                    {"korekta_ostatnia", db::dbDate, 0, false, false, ""},
                    {"zerowanie", db::dbBoolean, 0, true, false, ""},
                    {"zerowanie_okres", db::dbText, 1, true, true, ""},
                });
  // The invoice table: the columns after the template name, and the two
  // columns the creation adds after the step.
  ExpectColumns(Db(), "faktury",
                {
                    {"szablon_nazwa", db::dbText, 255, false, false, ""},
                    {"osoba", db::dbText, 50, false, true, ""},
                },
                24);
  // The kind of slice that catches a swapped neighbour: four text columns of sizes 1, 255, 255 and
  // 3 around one Double, with a default on the first alone.
  ExpectColumns(Db(), "faktury",
                {
                    {"wedlug", db::dbText, 1, false, true, "0"},
                    {"waluta", db::dbText, 255, false, true, ""},
                    {"waluta_kurs", db::dbDouble, 0, false, false, ""},
                    {"waluta_tabela", db::dbText, 255, false, true, ""},
                    {"waluta_symbol", db::dbText, 3, false, true, ""},
                },
                32);
  // Ends at the last column of the table, positions 43 to 47. The three amounts default to 0,
  // while IsPaid has no default in its definition.
  ExpectColumns(Db(), "faktury",
                {
                    {"netto", db::dbDouble, 0, false, false, "0"},
                    {"brutto", db::dbDouble, 0, false, false, "0"},
                    {"wplaty", db::dbDouble, 0, false, false, "0"},
                    {"symbol", db::dbText, 255, false, true, ""},
                    {"IsPaid", db::dbBoolean, 0, false, false, ""},
                },
                43);
  // The gross price of a line is text here, and empty text is refused, although brutto is a Double
  // in faktury. Code that moves a price between the two tables has to convert it.
  ExpectColumns(Db(), "faktury_pola",
                {
                    {"ilosc", db::dbDouble, 0, false, false, "0"},
                    {"brutto", db::dbText, 255, false, false, ""},
                    {"vat", db::dbText, 10, false, true, ""},
                },
                4);
  // wyswietl is required and yet accepts empty text: a contact must be given a value for it, but
  // that value may be "".
  ExpectColumns(Db(), "kontakty",
                {
                    {"uwagi", db::dbMemo, 0, false, true, ""},
                    {"wyswietl", db::dbText, 255, true, true, ""},
                    {"kat", db::dbLong, 0, false, false, "0"},
                },
                27);
  ExpectColumns(Db(), "kontrahenci",
                {
                    {"data", db::dbDate, 0, false, false, ""},
                    {"symbol", db::dbText, 255, false, true, ""},
                },
                22);
  ExpectColumns(Db(), "magazyn_dokumenty",
                {
                    {"id_kontrahent", db::dbLong, 0, false, false, ""},
                    {"symbol", db::dbText, 255, false, true, ""},
                },
                15);
  ExpectColumns(Db(), "terminarz",
                {
                    {"ikona", db::dbInteger, 0, false, false, ""},
                    {"cykl", db::dbBoolean, 0, false, false, ""},
                    {"cykl_rodzaj", db::dbInteger, 0, false, false, "0"},
                },
                8);
  // waga is a Single in this table and in post, but a Long in listy_item, so the same column name
  // does not promise the same type.
  ExpectColumns(Db(), "towar",
                {
                    {"waga", db::dbSingle, 0, false, false, "0"},
                    {"mobile_kat", db::dbLong, 0, false, false, "0"},
                    {"mobile_promocja", db::dbBoolean, 0, false, false, "False"},
                    {"mobile_pokazuj", db::dbBoolean, 0, false, false, "False"},
                    {"mobile_polecam", db::dbBoolean, 0, false, false, "False"},
                    {"mobile_brutto", db::dbDouble, 0, false, false, "0"},
                },
                18);
  ExpectColumns(Db(), "magazyn_opcje",
                {
                    {"zerowanie", db::dbBoolean, 0, true, false, ""},
                    {"zerowanie_okres", db::dbText, 1, true, true, ""},
                    {"forma_numeru", db::dbText, 50, false, true, ""},
                });
  ExpectColumns(Db(), "opcje_kolumny",
                {
                    {"idcat", db::dbLong, 0, false, false, "0"},
                    {"nazwa", db::dbText, 50, false, true, ""},
                    {"opis", db::dbText, 50, false, true, ""},
                    {"index", db::dbLong, 0, false, false, "0"},
                    {"visible", db::dbBoolean, 0, false, false, "True"},
                    {"formula", db::dbText, 255, false, true, ""},
                    {"typ", db::dbText, 10, false, true, ""},
                    {"width", db::dbLong, 0, false, false, "1000"},
                    {"align", db::dbLong, 0, false, false, "0"},
                    {"must", db::dbBoolean, 0, false, false, ""},
                });
  ExpectColumns(Db(), "listy_item",
                {
                    {"waga", db::dbLong, 0, false, false, "0"},
                    {"numer", db::dbText, 50, false, true, ""},
                    {"oplata", db::dbSingle, 0, false, false, "0"},
                    {"pobranie", db::dbSingle, 0, false, false, "0"},
                },
                5);
  // The counter column id appears as an ordinary Long without a default, since its counter
  // attribute is not compared by the helper. The check on kasa_item below looks at that attribute
  // directly.
  ExpectColumns(Db(), "post",
                {
                    {"id", db::dbLong, 0, false, false, ""},
                    {"idcat", db::dbLong, 0, false, false, "0"},
                    {"waga", db::dbSingle, 0, false, false, "0"},
                    {"ekono", db::dbDouble, 0, false, false, "0"},
                });
  // Reads the whole field list, so that the first and the last column can be checked by their
  // place at the ends rather than by a position that would change with the table.
  const QVector<db::FieldDef> counters = Db().Fields("kasa_item");
  EXPECT_TRUE(counters.first().attributes & db::dbAutoIncrField);
  EXPECT_EQ(counters.last().name, "cancel");
  EXPECT_EQ(counters.last().defaultValue.toString(), "False");
}

// Checks name, column and both flags separately, in the order the layer lists the indexes. Names
// may mislead: in kasa_raport the index called id covers id_kasa, and numer_ covers numer_kw. Code
// that looks an index up by name depends on these exact names.
TEST_F(NewCompanyFile, IndexesCarryTheirJetNamesColumnsAndFlags) {
  struct ExpectedIndex {
    const char* name;
    // One column is enough, as the indexes expected here each cover a single one; the comparison
    // below is with a one-element list, so an index that gained a second column would fail.
    const char* field;
    bool primary;
    bool unique;
  };
  // An empty list states that the table has no index at all, as for opcje_dane_firmy and
  // opcje_kolumny. faktury has two on the same column: a plain one named id and the unique primary
  // one.
  const std::pair<const char*, std::vector<ExpectedIndex>> tables[] = {
      {"faktury",
       {{"id", "id", false, false},
        {"kod", "kod", false, false},
        {"numer", "numer", false, false},
        {"PrimaryKey", "id", true, true},
        {"korekta_numer", "korekta_numer", false, false},
        {"korekta_data", "korekta_data", false, false},
        {"id_kontrahent", "id_kontrahent", false, false},
        {"data_wystawienia", "data_wystawienia", false, false}}},
      {"faktury_opcje", {{"numer_korekty", "korekta_numer", false, false}}},
      {"faktury_pola", {{"kat", "kat", false, false}}},
      {"zamowienia_pola", {{"id_parent", "id_parent", false, false}}},
      {"zamowienia",
       {{"PrimaryKey", "id", true, true}, {"numer", "numer", false, false}, {"data", "data", false, false}}},
      {"magazyn_dokumenty",
       {{"numer", "numer", false, false}, {"PrimaryKey", "id", true, true}, {"data", "data", false, false}}},
      {"terminarz",
       {{"PrimaryKey", "id", true, true}, {"data", "data", false, false}, {"cykl", "cykl", false, false}}},
      {"kasa_raport",
       {{"id", "id_kasa", false, false},
        {"numer", "numer", false, false},
        {"numer_", "numer_kw", false, false},
        {"numer_kp", "numer_kp", false, false},
        {"PrimaryKey", "id", true, true}}},
      {"kategorie_kontrahenci",
       {{"id_kat", "id_kat", false, false}, {"id", "id", false, true}, {"nazwa_idx", "nazwa", false, false}}},
      {"kontrahenci_kontakt", {{"id", "id", false, true}}},
      {"osoby_wyst", {{"PrimaryKey", "id", false, true}}},
      {"opcje_dane_firmy", {}},
      {"magazyn_dokumenty_numery", {{"rodzaj", "rodzaj", false, false}}},
      {"zestawienia",
       {{"id", "id", false, false},
        {"id_zlecenie", "id_zlecenie", false, false},
        {"numer", "numer", false, false},
        {"PrimaryKey", "id", true, true}}},
      {"sizes", {{"name", "name", true, true}}},
      {"options", {{"nazwa", "nazwa", true, true}}},
      {"opcje_kolumny", {}},
      {"listy_item", {{"PrimaryKey", "id", true, true}}},
  };
  for (const auto& [table, expected] : tables) {
    SCOPED_TRACE(table);
    const QVector<db::IndexDef> indexes = Db().Indexes(QString::fromLatin1(table));
    // Has to stop the test on a mismatch, because the loop below uses one position for both lists
    // and would read past the end of the shorter one.
    ASSERT_EQ(indexes.size(), int(expected.size()));
    for (int i = 0; i < indexes.size(); ++i) {
      EXPECT_EQ(indexes[i].name, QString::fromLatin1(expected[i].name));
      EXPECT_EQ(indexes[i].fields, QStringList{QString::fromLatin1(expected[i].field)});
      EXPECT_EQ(indexes[i].primary, expected[i].primary) << expected[i].name;
      EXPECT_EQ(indexes[i].unique, expected[i].unique) << expected[i].name;
    }
  }
}

// ---- What the engine refuses and accepts -------------------------------------

TEST_F(NewCompanyFile, EngineRefusesWhatJetRefusedAndAcceptsWhatItAllowed) {
  // The two strings lie on either side of the limit of a 50-character column: the first must be
  // stored and the second refused, which pins the limit exactly.
  const QString fifty(50, QChar('x'));
  const QString fiftyOne(51, QChar('x'));
  // One statement with its bound values and the error number expected from it. Cases about
  // duplicates insert both rows in a single statement, so that each case needs just one.
  struct Case {
    const char* what;
    QString sql;
    QVariantList params;
    int error;  // 0: accepted
  };
  // Refusals are paired with near neighbours that must pass. Equal names collide in options, whose
  // index is unique, but not in kategorie_kontrahenci, whose nazwa_idx is not. Null in
  // kontakty.wyswietl gives errRequiredNull while '' is accepted, and in nazwa_firmy Null gives
  // errRequiredNull and '' gives errZeroLength. The same column name can have different limits:
  // id_kontrahent refuses 12 characters in zamowienia, which holds 11, and takes 50 in zlecenia.
  const Case cases[] = {
      {"second option of one name",
       "INSERT INTO options (nazwa, wartosc) VALUES ('a', '1'), ('a', '2')",
       {},
       db::errDuplicateKey},
      {"option names compare without case",
       "INSERT INTO options (nazwa) VALUES ('Klucz'), ('KLUCZ')",
       {},
       db::errDuplicateKey},
      {"one option with an empty name", "INSERT INTO options (nazwa, wartosc) VALUES ('', '1')", {}, 0},
      {"second sizes row of one name",
       "INSERT INTO sizes (name) VALUES ('a'), ('a')",
       {},
       db::errDuplicateKey},
      {"51 characters in sizes.name",
       "INSERT INTO sizes (name) VALUES (?)",
       {fiftyOne},
       db::errFieldTooSmall},
      {"50 characters in sizes.name", "INSERT INTO sizes (name) VALUES (?)", {fifty}, 0},
      {"51 characters in a template choice",
       "INSERT INTO szablony_drukow (faktury) VALUES (?)",
       {fiftyOne},
       db::errFieldTooSmall},
      {"Null kontakty.wyswietl",
       "INSERT INTO kontakty (dom_nazwisko) VALUES ('Nowak')",
       {},
       db::errRequiredNull},
      {"empty kontakty.wyswietl", "INSERT INTO kontakty (wyswietl) VALUES ('')", {}, 0},
      {"empty company name", "INSERT INTO opcje_dane_firmy (nazwa_firmy) VALUES ('')", {}, db::errZeroLength},
      {"no company name", "INSERT INTO opcje_dane_firmy (ul) VALUES ('Długa')", {}, db::errRequiredNull},
      {"empty seller block",
       "INSERT INTO opcje_dane_firmy (nazwa_firmy, dod_sprzedawca) VALUES ('F', '')",
       {},
       db::errZeroLength},
      {"Null seller block",
       "INSERT INTO opcje_dane_firmy (nazwa_firmy, dod_nabywca) VALUES ('F', NULL)",
       {},
       0},
      {"empty template name", "INSERT INTO faktury (szablon_nazwa) VALUES ('')", {}, db::errZeroLength},
      {"empty line price text", "INSERT INTO faktury_pola (brutto) VALUES ('')", {}, db::errZeroLength},
      {"two identical invoice lines",
       "INSERT INTO faktury_pola (kat, nazwa) VALUES (1, 'a'), (1, 'a')",
       {},
       0},
      {"numbering row without its date",
       "INSERT INTO faktury_opcje (zerowanie, zerowanie_okres) VALUES (-1, '0')",
       {},
       db::errRequiredNull},
      {"numbering row without its period",
       "INSERT INTO faktury_opcje (ostatnia, zerowanie) VALUES ('2024-01-01 00:00:00', -1)",
       {},
       db::errRequiredNull},
      {"empty warehouse restart period",
       "INSERT INTO magazyn_opcje (zerowanie, zerowanie_okres) VALUES (-1, '')",
       {},
       0},
      {"Null warehouse restart period",
       "INSERT INTO magazyn_opcje (zerowanie) VALUES (-1)",
       {},
       db::errRequiredNull},
      {"51 characters in kontrahenci.regon",
       "INSERT INTO kontrahenci (regon) VALUES (?)",
       {fiftyOne},
       db::errFieldTooSmall},
      {"255 characters in kontrahenci.nazwisko",
       "INSERT INTO kontrahenci (nazwisko) VALUES (?)",
       {QString(255, QChar('y'))},
       0},
      {"11 characters in terminarz.kontrahent_id",
       "INSERT INTO terminarz (kontrahent_id) VALUES ('12345678901')",
       {},
       db::errFieldTooSmall},
      {"21 characters in kasa_item.k_kod",
       "INSERT INTO kasa_item (k_kod) VALUES (?)",
       {QString(21, QChar('1'))},
       db::errFieldTooSmall},
      {"12 characters in zamowienia.id_kontrahent",
       "INSERT INTO zamowienia (id_kontrahent) VALUES ('123456789012')",
       {},
       db::errFieldTooSmall},
      {"50 characters in zlecenia.id_kontrahent",
       "INSERT INTO zlecenia (id_kontrahent) VALUES (?)",
       {fifty},
       0},
      {"two reports of one number",
       "INSERT INTO kasa_raport (numer, numer_kp) VALUES ('1', 1), ('1', 1)",
       {},
       0},
      {"two folders of one name", "INSERT INTO kategorie_kontrahenci (nazwa) VALUES ('A'), ('A')", {}, 0},
      {"two identical bank accounts", "INSERT INTO firma_konta (bank) VALUES ('B'), ('B')", {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    db::Transaction transaction(Db());  // rolled back: every case starts from the new file
    // Stays 0 when nothing is thrown, which is how an accepted statement is recorded; it is reset
    // for each case, so one refusal cannot leak into the next.
    int error = 0;
    try {
      testsupport::ExecuteAsStored(Db(), c.sql, c.params);
    } catch (const db::Error& e) {
      // Keeping the number rather than just the fact of a failure tells the rules apart: a
      // statement refused for the wrong reason, say a required column instead of a text too long,
      // still fails the case.
      error = e.Number();
    }
    EXPECT_EQ(error, c.error);
  }
}

// Inserts a row that names no column and reads one column back. This shows that the defaults in
// the definitions take effect in the engine as well. Tables with a required column that has no
// default, such as kontakty, cannot be listed, because such a row would be refused there.
TEST_F(NewCompanyFile, RowsWrittenWithoutValuesTakeTheColumnDefaults) {
  struct Case {
    const char* table;
    const char* column;
    QVariant expected;  // invalid: Null
  };
  // The C++ type of the expected value selects the comparison below, so 0 and 0.0 are not
  // interchangeable: 0 is compared as text, 0.0 as a Double, false as a Yes/No value. An empty
  // QVariant expects Null, as for towar.brutto, which has no default.
  const Case cases[] = {
      {"towar", "kat", 0},
      {"towar", "rodzaj", 0},
      {"towar", "waga", 0.0},
      {"towar", "mobile_promocja", false},
      {"towar", "mobile_polecam", false},
      {"towar", "mobile_brutto", 0.0},
      {"towar", "brutto", QVariant()},
      {"faktury", "wedlug", QStringLiteral("0")},
      {"faktury", "zaplacono_ile", 0.0},
      {"faktury", "korekta", false},  // a Yes/No column holds no Null
      {"kasa_item", "cancel", false},
      {"kasa_item", "waluta_kurs", 0.0},
      {"kasa_raport", "date_start", 0},
      {"kasa_raport", "date_end", QVariant()},
      {"terminarz", "okres", 0},
      {"terminarz", "cykl_rodzaj", 0},
      {"terminarz", "ikona", QVariant()},
      {"terminarz", "cykl_end", QVariant()},
      {"terminarz_zalegle", "id_terminarz", 0},
      {"zestawienia", "godziny", 0.0},
      {"zamowienia_pola", "id_parent", 0},
      {"opcje_kolumny_dzialy", "sortkey", 1},
      {"opcje_kolumny_dzialy", "bigrow", false},
      {"opcje_kolumny", "visible", true},
      {"opcje_kolumny", "width", 1000},
      {"listy", "ilosc", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.table) + "." + c.column);
    db::Transaction transaction(Db());
    const QString table = QString::fromLatin1(c.table);
    Db().Execute("INSERT INTO " + table + " DEFAULT VALUES");
    db::RecordsetPtr rs = Db().OpenRecordset(table);
    // Some of these tables already hold rows from their creation, opcje_kolumny 107 of them, so
    // the first row would be a seeded one. The inserted row is the last.
    rs->MoveLast();
    const QVariant value = rs->Field(QString::fromLatin1(c.column));
    if (!c.expected.isValid()) {
      EXPECT_TRUE(value.isNull()) << value.toString().toStdString();
    } else if (c.expected.typeId() == QMetaType::Bool) {
      EXPECT_EQ(value.toBool(), c.expected.toBool());
    } else if (c.expected.typeId() == QMetaType::Double) {
      EXPECT_DOUBLE_EQ(value.toDouble(), c.expected.toDouble());
      // A Null converts to 0.0 and would satisfy the comparison above, so a missing default of 0
      // is caught only by this line.
      EXPECT_FALSE(value.isNull());
    } else {
      // Whole numbers and text are compared in their text form, 1000 as "1000". A Null gives an
      // empty string and so does not pass for 0.
      EXPECT_EQ(value.toString(), c.expected.toString());
    }
  }
}

// The next number follows the ids written at creation, not the number of rows: post_kat holds 3
// rows and goes on at 29, post holds 18 and goes on at 148. The file is shared, so rows that other
// tests insert into faktury or sizes and roll back must leave the expected 1 unchanged when the
// suite runs in one process.
TEST_F(NewCompanyFile, CountersGoOnAfterSeededIdsAndStartAtOneElsewhere) {
  const std::pair<const char*, qint64> tables[] = {
      {"post_kat", 29},
      {"post", 148},
      {"kategorie_towar_mobile", 2},
      {"opcje_kolumny_dzialy", 17},
      {"faktury", 1},
      {"sizes", 1},
      {"listy_item", 1},
  };
  for (const auto& [table, next] : tables) {
    SCOPED_TRACE(table);
    db::Transaction transaction(Db());
    db::RecordsetPtr rs = Db().OpenRecordset(QString::fromLatin1(table));
    rs->AddNew();
    // The number is already readable on the pending row, after AddNew and before anything is
    // saved, so code can use the id of a new record while still filling it in.
    EXPECT_EQ(rs->Field("id").toLongLong(), next);
    // Drops the pending row, so nothing is written to the table even before the transaction ends.
    rs->CancelUpdate();
  }
}

// The shared file is created without a firm name, so the first rows of a firm are not written and
// opcje_dane_firmy is expected to be empty. What is counted here comes from the creation alone.
TEST_F(NewCompanyFile, TablesStartEmptyButForTheRowsTheirCreationWrites) {
  // Tables not named here fall back to 0 in the lookup below, so a step that starts writing rows
  // of its own fails until its count is added.
  QHash<QString, qint64> seeded = {
      {"opcje_kolumny_dzialy", 16},
      {"opcje_kolumny", 107},
      {"kategorie_towar_mobile", 1},
      {"post_kat", 3},
      {"post", 18},
      {"szablony_drukow", 1},
      {"magazyn_opcje", 1},
      {"magazyn_dokumenty_numery", 5},
  };
  for (const QString& table : CompanyTableNames())
    EXPECT_EQ(Count(Db(), table), seeded.value(table, 0)) << table.toStdString();
}

TEST_F(NewCompanyFile, StepsWriteTheirOwnFirstRows) {
  // The record set stands on its first row once opened, and this table has just one, so the fields
  // can be read without moving.
  db::RecordsetPtr templates = Db().OpenRecordset("szablony_drukow");
  for (int i = 0; i < templates->FieldCount(); ++i)
    EXPECT_EQ(templates->Field(i).toString(), "Domyslny.zvs") << templates->FieldName(i).toStdString();

  db::RecordsetPtr numbers = Db().OpenRecordset("SELECT rodzaj, numer, data FROM magazyn_dokumenty_numery");
  // Expects the five kinds 0 to 4 as consecutive rows in that order; both the counter and the
  // cursor advance in the loop header.
  for (int kind = 0; kind <= 4; ++kind, numbers->MoveNext()) {
    // Ends the test if rows run out, so that the fields below are not read beyond the last row.
    ASSERT_FALSE(numbers->Eof());
    EXPECT_EQ(numbers->Field("rodzaj").toInt(), kind);
    // The column is text, so the starting number is the string "0" and is compared as one.
    EXPECT_EQ(numbers->Field("numer").toString(), "0");
    const QDateTime stored = numbers->Field("data").toDateTime();
    // Only the day of creation is stored, with the time at midnight. The date may be either of the
    // two noted around the creation, which differ when midnight passed in between.
    EXPECT_EQ(stored.time(), QTime(0, 0));
    EXPECT_TRUE(stored.date() == CreatedFrom() || stored.date() == CreatedUntil())
        << stored.toString(Qt::ISODate).toStdString();
  }

  db::RecordsetPtr options = Db().OpenRecordset("magazyn_opcje");
  EXPECT_EQ(options->Field("zerowanie").toBool(), true);
  EXPECT_EQ(options->Field("zerowanie_okres").toString(), "0");
  EXPECT_EQ(options->Field("forma_numeru").toString(), "[nr]/[mm]/[rrrr]###");
  // Reading the column as a Boolean cannot show how Yes is stored, as true converts to 1. The
  // multiplication asks the engine for a number instead, and -1 can only come from the stored
  // value. SQL that compares or sums such columns depends on this.
  EXPECT_EQ(Db().Scalar("SELECT zerowanie * 1 FROM magazyn_opcje").toInt(), -1);  // Yes is stored as -1
}

// ---- Failures ----------------------------------------------------------------

class CreationFailure : public ::testing::Test {
 protected:
  // The probe is a global and outlives the test, while a lambda in it may refer to local variables
  // of the test body. Clearing it here, after the body has ended in whatever way, keeps a later
  // creation from calling into variables that no longer exist.
  void TearDown() override { TableStepProbe = nullptr; }
  QString folder_ = testsupport::TempDir();
  QString path_ = folder_ + "/BazaDanych.zvd";
  vb::MsgBoxCapture boxes_;
};

TEST_F(CreationFailure, FailingTableStepShowsItsBoxAndLeavesNoFileBehind) {
  QStringList stepsRun;
  // Records each step before deciding whether to fail, so the failing step is included in the
  // list.
  TableStepProbe = [&](const QString& table) {
    stepsRun << table;
    if (table == "towar") throw db::Error(3026, "Not enough space on disk.");
  };
  QString cause;
  EXPECT_FALSE(CreateCompanyDatabase(path_, &cause));
  // towar is the twentieth table in creation order, so the list holds the nineteen steps before it
  // and towar itself. Moving the table in that order changes this number.
  EXPECT_EQ(stepsRun.size(), 20);  // no step after the failing one ran
  // Must hold before the first call is looked at, as the list could be empty; it also rules out a
  // second, more general box after the one shown by the step.
  ASSERT_EQ(boxes_.Calls().size(), 1);
  // The prompt has three parts separated by a bare carriage return: the title with the table's
  // name, the error number and its description. The number and text are those thrown by the probe,
  // passed on unchanged.
  EXPECT_EQ(boxes_.Calls()[0].prompt,
            "Error Creating Database Table: towar\r3026\rNot enough space on disk.");
  EXPECT_EQ(boxes_.Calls()[0].buttons, vb::vbOKOnly);
  // The caller receives the very text the user saw, so it can report the cause without composing
  // its own.
  EXPECT_EQ(cause, boxes_.Calls()[0].prompt);
  EXPECT_FALSE(QFile::exists(path_));
  // Stricter than the check on the file itself: a side file or a temporary file left in the folder
  // would fail here too.
  EXPECT_TRUE(QDir(folder_).isEmpty());
  // The global must be released on failure as well; an open database would otherwise remain
  // reachable after its file is gone.
  EXPECT_EQ(NewDatabase, nullptr);
}

TEST_F(CreationFailure, FailureAfterTheStepsIsReportedInPolishAndRemovesTheFile) {
  // Taking the postal table's name before the creator makes it.
  TableStepProbe = [](const QString& table) {
    // NewDatabase is already open while the steps run, so the probe can write to the half-built
    // file. The table made here does not disturb the remaining steps but collides with the
    // creator's own post table later, which produces a failure outside a table step.
    if (table == "options") NewDatabase->Execute("CREATE TABLE post (x INTEGER)");
  };
  QString cause;
  EXPECT_FALSE(CreateCompanyDatabase(path_, &cause));
  ASSERT_EQ(boxes_.Calls().size(), 1);
  EXPECT_TRUE(boxes_.LastPrompt().startsWith("Nie można utworzyć bazy danych!\r\nOpis: "));
  // The two kinds of failure also differ in their buttons: this box is marked critical, while the
  // box of a failed table step has a plain OK.
  EXPECT_EQ(boxes_.Calls()[0].buttons, vb::vbCritical);
  // Needed for the next check to mean anything, since every string ends with an empty one.
  EXPECT_FALSE(cause.isEmpty());
  // Here cause holds only the description, without the Polish heading, unlike after a failed table
  // step, where it equals the whole prompt.
  EXPECT_TRUE(boxes_.LastPrompt().endsWith(cause));
  EXPECT_TRUE(QDir(folder_).isEmpty());
}

// Leaves out the cause, which is optional; the box still appears. The parent folder must exist
// beforehand, because creation does not make it.
TEST_F(CreationFailure, MissingFolderCreatesNothingAndSaysWhy) {
  const QString path = folder_ + "/brak/BazaDanych.zvd";
  EXPECT_FALSE(CreateCompanyDatabase(path));
  EXPECT_FALSE(QFileInfo::exists(path));
  // Checked apart from the file, as a creation that made the folder and then failed would pass the
  // check above.
  EXPECT_FALSE(QFileInfo::exists(folder_ + "/brak"));
  ASSERT_EQ(boxes_.Calls().size(), 1);
  EXPECT_TRUE(boxes_.LastPrompt().startsWith("Nie można utworzyć bazy danych!"));
}

// Creation never replaces a company file. The clean-up after a failure must also tell a file it
// made itself from one that was there before, or this refusal would delete the user's data.
TEST_F(CreationFailure, ExistingFileIsRefusedAndKept) {
  QFile existing(path_);
  ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
  existing.write("dane innej firmy");
  // Closing writes the bytes out and frees the file before creation tries the same path; the same
  // object is opened again for reading afterwards.
  existing.close();
  EXPECT_FALSE(CreateCompanyDatabase(path_));
  ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
  // Compares the contents and not just the file's presence, so a file that was emptied or
  // overwritten is noticed.
  EXPECT_EQ(existing.readAll(), QByteArray("dane innej firmy"));
}

// Calls one step directly, outside CreateCompanyDatabase, to show that a step reports its own
// failure by a box and a false result instead of letting the engine's error through.
TEST_F(CreationFailure, StepOnADatabaseThatHoldsItsTableFails) {
  // The step takes no argument and works on this global, so it has to be set up by hand first.
  NewDatabase = db::Database::Create(path_, DatabasePassword());
  EXPECT_TRUE(CreateTable_options());
  EXPECT_TRUE(boxes_.Calls().isEmpty());
  // The same step a second time meets the table it has just made; the first call, which succeeded,
  // showed no box, so the one counted next belongs to this call.
  EXPECT_FALSE(CreateTable_options());
  ASSERT_EQ(boxes_.Calls().size(), 1);
  const QStringList lines = boxes_.LastPrompt().split('\r');
  // Guards the three indexed reads below. The split relies on the bare carriage returns that
  // separate the parts of a step's prompt.
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines[0], "Error Creating Database Table: options");
  // The engine's own number for an existing table comes through to the box unchanged; its
  // description is only required to be present, so its wording may vary.
  EXPECT_EQ(lines[1], QString::number(db::errTableExists));
  EXPECT_FALSE(lines[2].isEmpty());
  // Closes the database and leaves the global empty, as a test that runs a whole creation expects
  // to find it.
  NewDatabase.reset();
}

}  // namespace
