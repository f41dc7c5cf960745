// The first rows of a new company file: the seed scripts with their list
// columns and postal rates, the stored list formulas run as the list binder
// runs them, and the rows of a new firm.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QRegularExpression>
#include <QUrl>

#include "database/companydb.h"
#include "newcompany.h"
#include "platform/db.h"
#include "platform/paths.h"
#include "shared/settings.h"
#include "shared/state.h"
#include "support/storedrows.h"

namespace {

using newcompany::Count;

// ---- Seed scripts ------------------------------------------------------------

TEST(SeedScripts, AreResourcesOfOneStatementALineEndedByCrLf) {
  // Each pair holds a script number and the number of statements expected in it. Adding or
  // removing a seed row means changing the count here too.
  const std::pair<int, int> scripts[] = {{9502, 111}, {9503, 33}};
  for (const auto& [number, statements] : scripts) {
    SCOPED_TRACE(number);
    const QString script = LoadSeedScript(number);
    // ASSERT leaves the whole test, not just this round of the loop, so an empty first script
    // means the second is not looked at.
    ASSERT_FALSE(script.isEmpty());
    EXPECT_TRUE(script.endsWith("\r\n"));
    // The pattern finds a line feed with some character other than a carriage return before it, so
    // a single bare LF inside the script fails the check. It needs a preceding character, so it
    // says nothing of an LF at the very start.
    EXPECT_FALSE(script.contains(QRegularExpression("[^\r]\n")));
    int count = 0;
    for (const QString& line : script.split("\r\n")) {
      // Splitting at CR LF leaves an empty piece after the final line end. Without this skip that
      // piece would fail the INSERT check and push the count one too high.
      if (line.isEmpty()) continue;
      // A statement broken over two lines fails here, because its second line does not begin with
      // INSERT INTO. That is what lets the line count below stand for the statement count.
      EXPECT_TRUE(line.startsWith("INSERT INTO ")) << line.toStdString();
      ++count;
    }
    EXPECT_EQ(count, statements);
  }
  // A number with no script gives an empty string, not an error, so a caller has to test for
  // emptiness itself.
  EXPECT_TRUE(LoadSeedScript(9504).isEmpty());
}

// Adds nothing to its base; it only gives these tests a suite name of their own. Db() comes from
// SharedFile.
class SeededLists : public newcompany::SharedFile {};

// Walks the expected lists and the stored ones side by side, one recordset row per array entry, so
// a list that is missing or out of place shows up as mismatches from that point on.
TEST_F(SeededLists, SixteenListsWithTheirTablesSortStateAndColumnCounts) {
  // The expected row of opcje_kolumny_dzialy, plus columns, which is not a field of that row but
  // the number of opcje_kolumny rows whose idcat is the list's id.
  struct List {
    const char* name;
    const char* table;
    int sortOrder, sortKey;
    bool bigRow, grids;
    int columns;
  };
  // The position in this array is the list's id, counted from 1, so an entry put in the middle
  // renumbers those after it, and the ids in kFormulaCases with them. One table can serve several
  // lists: towar is behind 5, 10, 11, 12 and 13.
  const List lists[] = {
      {"Faktury", "faktury", 1, 0, false, false, 10},
      {"Kasa", "kasa_item", 0, 0, false, false, 7},
      {"Faktury - szybki wybór", "faktury", 0, 1, false, false, 7},
      {"Faktury - wpłaty", "faktury_wplaty", 0, 1, false, false, 3},
      {"Towar w Internecie", "towar", 0, 1, false, false, 5},
      {"Kontrahenci", "kontrahenci", 0, 1, true, true, 10},
      {"Zamówienia", "zamowienia", 0, 0, true, true, 10},
      {"Zlecenia", "zlecenia", 0, 0, false, false, 4},
      {"Zestawienia do zleceń", "zestawienia", 0, 0, false, false, 3},
      {"Magazyn", "towar", 0, 0, false, true, 10},
      {"Usługi", "towar", 0, 0, false, true, 7},
      {"Magazyn - szybki wybór", "towar", 1, 3, false, true, 6},
      {"Usługi - szybki wybór", "towar", 0, 1, false, true, 5},
      {"Kontrahenci - szybki wybór", "kontrahenci", 0, 1, false, false, 10},
      {"Potwierdzenia nadania - szczegóły", "listy_item", 0, 1, false, false, 6},
      {"Potwierdzenia nadania", "listy", 0, 1, false, false, 4},
  };
  db::RecordsetPtr rs = Db().OpenRecordset("SELECT * FROM opcje_kolumny_dzialy ORDER BY id");
  int id = 1;
  for (const List& list : lists) {
    SCOPED_TRACE(list.name);
    // Reading fields past the last row would only add noise, so the test stops at the first
    // missing list.
    ASSERT_FALSE(rs->Eof());
    EXPECT_EQ(rs->Field("id").toInt(), id);
    EXPECT_EQ(rs->Field("nazwa").toString(), QString::fromUtf8(list.name));
    EXPECT_EQ(rs->Field("tabela").toString(), QString::fromLatin1(list.table));
    EXPECT_EQ(rs->Field("sortorder").toInt(), list.sortOrder);
    EXPECT_EQ(rs->Field("sortkey").toInt(), list.sortKey);
    EXPECT_EQ(rs->Field("bigrow").toBool(), list.bigRow);
    EXPECT_EQ(rs->Field("grids").toBool(), list.grids);
    EXPECT_EQ(Count(Db(), "opcje_kolumny", QString("idcat = %1").arg(id)), list.columns);
    rs->MoveNext();
    ++id;
  }
  // With all the expected lists read, nothing may be left over: an extra list fails here.
  EXPECT_TRUE(rs->Eof());
  // The column counts above add up to 107. A total that differs while the single counts agree
  // points to column rows whose idcat belongs to none of the lists.
  EXPECT_EQ(Count(Db(), "opcje_kolumny"), 107);
  // In SQL a NULL compared with <> gives NULL, not true, so a column with no value in must would
  // not be counted here.
  EXPECT_EQ(Count(Db(), "opcje_kolumny", "must <> 0"), 0);
  EXPECT_EQ(Count(Db(), "opcje_kolumny", "formula LIKE '%symbol%'"), 0);
}

// Checks the order as well as the set of shown columns: the descriptions are collected in query
// order and compared as one list.
TEST_F(SeededLists, InvoiceListShowsItsSixColumnsInOrderAndKeepsTheHiddenOnes) {
  QStringList shown;
  // The name index is an SQL keyword and needs its quotes. Columns with the same index fall back
  // to rowid, which keeps the result fixed when two share a position.
  db::RecordsetPtr rs = Db().OpenRecordset(
      "SELECT opis FROM opcje_kolumny WHERE idcat = 1 AND visible <> 0 ORDER BY \"index\", rowid");
  for (; !rs->Eof(); rs->MoveNext()) shown << rs->Field("opis").toString();
  EXPECT_EQ(shown, QStringList({"Numer", "Wystawiono", "Kontrahent", "Termin zapłaty", "Zapłacono",
                                "Wartość brutto"}));
  // Six shown and four hidden make the ten columns that the first list is expected to have.
  EXPECT_EQ(Count(Db(), "opcje_kolumny", "idcat = 1 AND visible = 0"), 4);
  // Boolean seeds are stored as Jet stored them.
  EXPECT_EQ(Db().Scalar("SELECT visible * 1 FROM opcje_kolumny WHERE idcat = 1 AND nazwa = 'numer'").toInt(),
            -1);
  EXPECT_EQ(Db().Scalar("SELECT width FROM opcje_kolumny WHERE idcat = 15 AND nazwa = 'opłata'").toInt(),
            853);
  // The test is on isNull because toInt or toString on a NULL would give 0 or an empty text and
  // hide the difference.
  EXPECT_TRUE(Db().Scalar("SELECT typ FROM opcje_kolumny WHERE idcat = 1 AND nazwa = 'lp'").isNull());
}

TEST_F(SeededLists, PostalKindsAndRatesAreThoseOfTheRateTable) {
  // One row of post_kat with a summary of its rates: brackets is the number of post rows with that
  // idcat, and lightest and heaviest are the smallest and largest waga among them.
  struct Kind {
    int id;
    const char* name;
    const char* symbol;
    double plus, confirmation;
    int brackets;
    double lightest, heaviest;
  };
  const Kind kinds[] = {
      {26, "List polecony", "Polecony", 2.2, 1.9, 6, 50, 2000},
      {27, "Paczka", "Paczka", 0, 1.9, 4, 1000, 10000},
      {28, "Za pobraniem", "Za pobraniem", 0, 1.9, 8, 500, 30000},
  };
  // The table is opened by name with no ORDER BY, so the comparison relies on the rows coming back
  // as 26, 27, 28.
  db::RecordsetPtr rs = Db().OpenRecordset("post_kat");
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    ASSERT_FALSE(rs->Eof());
    EXPECT_EQ(rs->Field("id").toInt(), kind.id);
    EXPECT_EQ(rs->Field("nazwa").toString(), kind.name);
    EXPECT_EQ(rs->Field("symbol").toString(), kind.symbol);
    EXPECT_DOUBLE_EQ(rs->Field("plus").toDouble(), kind.plus);
    EXPECT_DOUBLE_EQ(rs->Field("potwierdzenie").toDouble(), kind.confirmation);
    // The same condition goes to the count and to both weight limits, so all three describe one
    // kind's rates.
    const QString of = QString("idcat = %1").arg(kind.id);
    EXPECT_EQ(Count(Db(), "post", of), kind.brackets);
    EXPECT_DOUBLE_EQ(Db().Scalar("SELECT MIN(waga) FROM post WHERE " + of).toDouble(), kind.lightest);
    EXPECT_DOUBLE_EQ(Db().Scalar("SELECT MAX(waga) FROM post WHERE " + of).toDouble(), kind.heaviest);
    rs->MoveNext();
  }
  // 6 + 4 + 8 brackets make 18, so no rate may belong to a kind other than the three above.
  EXPECT_EQ(Count(Db(), "post"), 18);
  EXPECT_EQ(Count(Db(), "post", "inne <> 0"), 0);
  // From 130 to 147 there are 147 - 130 + 1 = 18 numbers, the same as the row count, so with
  // distinct ids the run has no gaps.
  EXPECT_EQ(Db().Scalar("SELECT MIN(id) || '-' || MAX(id) FROM post").toString(), "130-147");
  // A 1500 g parcel falls in the 2000 g bracket.
  db::RecordsetPtr bracket = Db().OpenRecordset(
      "SELECT ekono, prior FROM post WHERE idcat = 27 AND waga >= ? ORDER BY waga", {1500});
  // waga is the upper limit of a bracket. The query keeps the brackets that can hold the parcel
  // and sorts them by weight, so the first row is the tightest fit. Above 10000 g, the heaviest
  // bracket of this kind, the same query would find no row.
  EXPECT_DOUBLE_EQ(bracket->Field("ekono").toDouble(), 8);
  EXPECT_DOUBLE_EQ(bracket->Field("prior").toDouble(), 9.5);
  db::RecordsetPtr mobile = Db().OpenRecordset("kategorie_towar_mobile");
  EXPECT_EQ(mobile->Field("id").toInt(), 1);
  EXPECT_EQ(mobile->Field("idcat").toInt(), 0);
  EXPECT_EQ(mobile->Field("nazwa").toString(), "Ogólny");
}

// ---- Stored list formulas ----------------------------------------------------

// One row per list table, with the values the expectations below are worked
// out from; a second row where a formula has another branch to show.
const char* const kFixtureRows[] = {
    "INSERT INTO faktury (id, numer, data_wystawienia, data_sprzedazy, termin_zaplaty, nazwisko, netto, "
    "brutto, "
    "wplaty, data_sprzedazy_mini, sposob) VALUES (1, 'FV/1/03/24', '2024-03-05 00:00:00', '2024-03-04 "
    "00:00:00', "
    "'2024-03-19 00:00:00', 'Kowalski', 100.37, 123.45, 123.45, 1, 'przelew')",
    "INSERT INTO faktury (id, numer, data_wystawienia, data_sprzedazy, nazwisko, brutto, wplaty, "
    "data_sprzedazy_mini) VALUES (2, 'FV/2/03/24', '2024-03-06 00:00:00', '2024-03-06 00:00:00', 'Nowak', "
    "200, "
    "50.005, 0)",
    "INSERT INTO kasa_item (id, kind, numer, pozycja_nr, pozycja_raport, data, k_nazwa, saldo, item_0, "
    "item_0_val, item_1_val) VALUES (1, 0, 'KP 1/2024', 3, 2, '2024-03-05 00:00:00', 'Nowak', 1234.5, "
    "'Zaliczka', 10, 5.5)",
    "INSERT INTO kasa_item (id, kind, pozycja_nr, pozycja_raport) VALUES (2, 2, 4, 2)",
    "INSERT INTO kasa_item (id, kind, pozycja_nr, pozycja_raport) VALUES (3, 3, 5, 12)",
    "INSERT INTO faktury_wplaty (id, id_faktura, data, tytul, kwota) VALUES (1, 1, '2024-03-06 00:00:00', "
    "'Przelew', 50)",
    "INSERT INTO towar (id, nazwa, indeks, brutto, vat, marza, stan, brutto_export, mobile_brutto, "
    "mobile_brutto_promocja, mobile_promocja) VALUES (1, 'Śruba', 'SR-1', 123, '23', 10, 12.5, 100, 61.5, "
    "49.2, "
    "-1)",
    "INSERT INTO towar (id, nazwa, brutto, vat, mobile_brutto, mobile_promocja) VALUES (2, 'Usługa', 50, "
    "'zw.', "
    "20, 0)",
    "INSERT INTO kontrahenci (id, nazwisko, tel, ulica, kod, miejscowosc, nip, pesel, email, data) VALUES "
    "(1, "
    "'Kowalski Jan', '601 000 000', 'Długa 1', '90-001', 'Łódź', '123-456-78-90', '80010112345', "
    "'jan@example.pl', '2024-03-01 10:15:00')",
    "INSERT INTO zamowienia (id, numer, data, nazwa, miejscowosc, nip, email, add1, add2, data_realizacji) "
    "VALUES (1, 'ZAM/1', '2024-03-05 00:00:00', 'Firma', 'Kraków', '111', 'a@b.pl', 'A', 'B', "
    "'2024-03-10 00:00:00')",
    "INSERT INTO zlecenia (id, numer, data, nazwa, wykonano) VALUES (1, 'ZL/1', '2024-03-05 00:00:00', "
    "'Firma', "
    "-1)",
    "INSERT INTO zlecenia (id, numer) VALUES (2, 'ZL/2')",
    "INSERT INTO zestawienia (id, numer, data, nazwa) VALUES (1, 'ZS/1', '2024-03-07 00:00:00', 'Firma')",
    "INSERT INTO listy_item (id, k_nazwa, waga, numer, kind_text, jaki_text, confirm, oplata, pobranie) "
    "VALUES "
    "(1, 'Nowak', 1500, '123456', 'List polecony', 'priorytet', -1, 6.2, 0)",
    "INSERT INTO listy_item (id, waga, kind_text, jaki_text, confirm, oplata) VALUES (2, 20, 'Paczka', "
    "'ekonomiczny', 0, 6.5)",
    "INSERT INTO listy (id, numer, wyslano, ilosc, uwagi) VALUES (1, 'P/1', '2024-03-05 00:00:00', 3, "
    "'poranna')",
};

// One expected cell. list is an id in opcje_kolumny_dzialy, key is the column's nazwa within that
// list, and row is the id of the fixture row in the table the list reads. The same row number
// therefore means different records in lists over different tables.
struct FormulaCase {
  int list;
  const char* key;
  int row;
  const char* text;  // the cell's text as the binder shows it
};

// Pairs of cases show both branches of a formula. Invoice 1 is paid in full, 123.45 of 123.45, and
// shows 100%; invoice 2 has 50.005 of 200 and shows the rounded amount 50,01. data_sprzedazy gives
// month and year when data_sprzedazy_mini is 1 and the full date when it is 0. In the cash list
// razem adds 10 and 5.5 to 15,50, and gives 0,00 for a row with no amounts.
const FormulaCase kFormulaCases[] = {
    {1, "lp", 1, " 1"},
    {1, "numer", 1, "FV/1/03/24"},
    {1, "data", 1, "2024-03-05"},
    {1, "kontrahent", 1, "Kowalski"},
    {1, "termin", 1, "2024-03-19"},
    {1, "zaplacono", 1, "100%"},
    {1, "zaplacono", 2, "50,01"},
    {1, "termin", 2, ""},
    {1, "netto", 1, "100,37"},
    {1, "brutto", 1, "123,45"},
    {1, "data_sprzedazy", 1, "marzec 2024"},
    {1, "data_sprzedazy", 2, "2024-03-06"},
    {1, "sposob", 1, "przelew"},
    {2, "lp", 1, " 3/ 2"},
    {2, "data", 1, "2024-03-05"},
    {2, "dokument", 1, "KP 1/2024"},
    {2, "dokument", 2, "wpłata"},
    {2, "dokument", 3, "wypłata"},
    {2, "kontrahent", 1, "Nowak"},
    {2, "razem", 1, "15,50"},
    {2, "razem", 2, "0,00"},
    {2, "saldo", 1, "1234,50"},
    {2, "tresc", 1, "Zaliczka"},
    {3, "lp", 2, " 2"},
    {3, "numer", 2, "FV/2/03/24"},
    {3, "data", 2, "2024-03-06"},
    {3, "kontrahent", 2, "Nowak"},
    {3, "termin", 1, "2024-03-19"},
    {3, "zaplacono", 1, "100%"},
    {3, "brutto", 2, "200,00"},
    {4, "data", 1, "2024-03-06"},
    {4, "tytul", 1, "Przelew"},
    {4, "kwota", 1, "50,00"},
    {5, "nazwa", 1, "Śruba"},
    {5, "indeks", 1, "SR-1"},
    {5, "netto", 1, "40,00"},
    {5, "netto", 2, "20,00"},
    {5, "brutto", 1, "49,20"},
    {5, "brutto", 2, "20,00"},
    {5, "promocja", 1, "tak"},
    {5, "promocja", 2, ""},
    {6, "nazwa", 1, "Kowalski Jan"},
    {6, "id", 1, " 1"},
    {6, "tel", 1, "601 000 000"},
    {6, "ulica", 1, "Długa 1"},
    {6, "kod", 1, "90-001"},
    {6, "miejscowosc", 1, "Łódź"},
    {6, "nip", 1, "123-456-78-90"},
    {6, "pesel", 1, "80010112345"},
    {6, "email", 1, "jan@example.pl"},
    {6, "data", 1, "2024-03-01"},
    {7, "numer", 1, "ZAM/1"},
    {7, "data", 1, "2024-03-05"},
    {7, "kontrahent", 1, "Firma"},
    {7, "miejscowosc", 1, "Kraków"},
    {7, "nip", 1, "111"},
    {7, "email", 1, "a@b.pl"},
    {7, "add1", 1, "A"},
    {7, "add2", 1, "B"},
    {7, "realizacja", 1, "2024-03-10"},
    {7, "zaplata", 1, ""},
    {8, "numer", 1, "ZL/1"},
    {8, "data", 1, "2024-03-05"},
    {8, "kontrahent", 1, "Firma"},
    {8, "wykonano", 1, "Tak"},
    {8, "wykonano", 2, "Nie"},
    {9, "numer", 1, "ZS/1"},
    {9, "data", 1, "2024-03-07"},
    {9, "kontrahent", 1, "Firma"},
    {10, "nazwa", 1, "Śruba"},
    {10, "id", 1, " 1"},
    {10, "indeks", 1, "SR-1"},
    {10, "netto_s", 1, "110,00"},
    {10, "brutto_s", 1, "135,30"},
    {10, "brutto_s", 2, ""},
    {10, "stan", 1, "12,5"},
    {10, "netto_z", 1, "100,00"},
    {10, "netto_z", 2, "50,00"},
    {10, "brutto_z", 1, "123,00"},
    {10, "netto_ex", 1, "81,30"},
    {10, "brutto_ex", 1, "100,00"},
    {11, "nazwa", 2, "Usługa"},
    {11, "id", 2, " 2"},
    {11, "indeks", 2, ""},
    {11, "netto_z", 1, "100,00"},
    {11, "brutto_z", 2, "50,00"},
    {11, "netto_ex", 1, "81,30"},
    {11, "brutto_ex", 1, "100,00"},
    {12, "nazwa", 1, "Śruba"},
    {12, "id", 1, " 1"},
    {12, "indeks", 1, "SR-1"},
    {12, "netto", 1, "100,00"},
    {12, "brutto", 1, "123,00"},
    {12, "stan", 1, "12,5"},
    {13, "nazwa", 1, "Śruba"},
    {13, "id", 1, " 1"},
    {13, "indeks", 1, "SR-1"},
    {13, "netto", 1, "81,30"},
    {13, "brutto", 1, "100,00"},
    {14, "nazwa", 1, "Kowalski Jan"},
    {14, "id", 1, " 1"},
    {14, "tel", 1, "601 000 000"},
    {14, "ulica", 1, "Długa 1"},
    {14, "kod", 1, "90-001"},
    {14, "miejscowosc", 1, "Łódź"},
    {14, "nip", 1, "123-456-78-90"},
    {14, "pesel", 1, "80010112345"},
    {14, "email", 1, "jan@example.pl"},
    {14, "data", 1, "2024-03-01"},
    {15, "kontrahent", 1, "Nowak"},
    {15, "waga", 1, "1\u00A0500 g"},
    {15, "waga", 2, "20 g"},
    {15, "numer", 1, " 123456"},
    {15, "rodzaj", 1, "List polecony, priorytet, z potw."},
    {15, "rodzaj", 2, "Paczka, ekonomiczny"},
    {15, "opłata", 1, "6,20"},
    {15, "pobranie", 1, "0,00"},
    {16, "numer", 1, "P/1"},
    {16, "wyslano", 1, "2024-03-05"},
    {16, "ilosc", 1, "3"},
    {16, "uwagi", 1, "poranna"},
};

// Prices follow from the towar rows. In list 10, brutto 123 at 23% is 100,00 net; a marza of 10
// makes that 110,00, and with tax 135,30. Row 2 has no marza, so its brutto_s is empty. In list 5
// the promotion price 49.2 replaces 61.5 and gives 40,00 net, while row 2, with the rate zw.,
// keeps 20,00 both net and gross.
TEST_F(SeededLists, EveryStoredFormulaRunsInItsListsQueryAndGivesTheShownText) {
  // Opened before the first insert, so the fixture rows are written and queried inside it. Nothing
  // in this test commits it, and an insert moved above this line would fall outside.
  db::Transaction transaction(Db());
  for (const char* sql : kFixtureRows) testsupport::ExecuteAsStored(Db(), QString::fromUtf8(sql));

  // Every seeded column, hidden ones too, is checked by at least one case.
  QSet<QString> checked;
  // The list id is part of the key because names such as numer or data occur in several lists.
  // Cases for two rows of one column fall together in the set, for example both 1/zaplacono cases.
  for (const FormulaCase& c : kFormulaCases)
    checked.insert(QString("%1/%2").arg(c.list).arg(QString::fromUtf8(c.key)));
  // This loop finds seeded columns without a case. The opposite, a case for a column that is not
  // seeded, is caught further down by the search in keys.
  db::RecordsetPtr all = Db().OpenRecordset("SELECT idcat, nazwa FROM opcje_kolumny");
  for (; !all->Eof(); all->MoveNext()) {
    const QString key = all->Field("idcat").toString() + "/" + all->Field("nazwa").toString();
    // EXPECT, not ASSERT, so one run names all the columns still without a case.
    EXPECT_TRUE(checked.contains(key)) << "no case for " << key.toStdString();
  }

  // The bound is written out, not read from the table. A further list needs it raised; otherwise
  // its cases would count as checked above and yet be passed over by the list filter below.
  for (int list = 1; list <= 16; ++list) {
    SCOPED_TRACE(list);
    // The list's query as the binder builds it: every column of the table,
    // then each formula in parentheses under its alias.
    const QString table =
        Db().Scalar("SELECT tabela FROM opcje_kolumny_dzialy WHERE id = ?", {list}).toString();
    // The two lists grow together: the name at position n in keys belongs to the formula with the
    // alias pole followed by n.
    QStringList keys, columns;
    db::RecordsetPtr rs = Db().OpenRecordset(
        "SELECT nazwa, formula FROM opcje_kolumny WHERE idcat = ? ORDER BY \"index\"", {list});
    for (; !rs->Eof(); rs->MoveNext()) {
      // keys.size() is read before the name is appended on the next line, so the first formula
      // becomes pole0. Swapping the two lines would shift the aliases by one against keys.
      columns << QString("(%1) AS pole%2").arg(rs->Field("formula").toString()).arg(keys.size());
      keys << rs->Field("nazwa").toString();
    }
    // The condition 1 = 1 is always true, which lets further conditions be joined on with AND.
    // Here the only one is the id, so the query picks a single fixture row.
    const QString sql =
        "SELECT " + table + ".*, " + columns.join(", ") + " FROM " + table + " WHERE 1 = 1 AND id = ?";
    for (const FormulaCase& c : kFormulaCases) {
      if (c.list != list) continue;
      SCOPED_TRACE(std::string(c.key) + " of row " + std::to_string(c.row));
      db::RecordsetPtr query;
      try {
        // The query carries all the formulas of the list, not just the one under test, so a
        // formula must also run on rows chosen for another column's sake.
        query = Db().OpenStoredQuery(sql, {c.row});
      } catch (const db::Error& e) {
        ADD_FAILURE() << e.Description().toStdString() << "\n" << sql.toStdString();
        // The SQL text is the same for the remaining cases of this list, and only the id differs,
        // so one report is enough. The outer loop goes on with the next list.
        break;
      }
      // An empty result means that the case names a row kFixtureRows does not insert into this
      // list's table.
      ASSERT_FALSE(query->Eof());
      const int at = keys.indexOf(QString::fromUtf8(c.key));
      // indexOf gives -1 for a name the list does not have, which would otherwise ask for a field
      // called pole-1.
      ASSERT_GE(at, 0);
      // The comparison is on text, so the decimal comma, the leading space in front of a short
      // number and the non-breaking space in a weight of 1500 g are all part of what is checked.
      EXPECT_EQ(NzStr(query->Field(QString("pole%1").arg(at))), QString::fromUtf8(c.text));
    }
  }
}

// ---- The rows of a new firm --------------------------------------------------

const char kSettingsText[] =
    "faktury_visible 0;0\r\n"
    "faktury_headers 555;1350;1530;5300;885;960;960\r\n"
    "faktury_sort 0;1\r\n"
    "kontrahenci_headers 5295;500;1800;2025\r\n"
    "kontrahenci_sort 2;1\r\n"
    "kontrahenci_mini_headers 3855;500;1440;915\r\n"
    "kontrahenci_mini_sort 0;0\r\n"
    "towar_headers 4920;500;1035;1065;1155;1000\r\n"
    "towar_sort 0;1\r\n"
    "towar_active 0\r\n"
    "towar_mini_headers 1980;500;1065;975;1035;1000\r\n"
    "towar_mini_sort 2;1\r\n"
    "kontakty_mini_headers 4590;1260;1095;1380\r\n"
    "kontakty_mini_sort 0;0\r\n"
    "kontakty_sort 0;0\r\n"
    "magazyn_headers 2910;1305;1305;1400;5\r\n"
    "magazyn_sort 2;1\r\n"
    "szablony_headers 7305;1065\r\n"
    "szablony_sort 0;1\r\n"
    "porzadkuj_headers 1185;780;4545\r\n"
    "porzadkuj_sort 0;0\r\n"
    "zamowienia_headers 1185;780;4545;1000\r\n"
    "zamowienia_sort 0;0\r\n"
    "zestawienia_headers 1185;780;4545\r\n"
    "zestawienia_sort 0;0\r\n";

// Builds a fresh file for each test and fills it with the rows of a new firm, so tests may change
// or count rows without regard to one another.
class NewFirm : public ::testing::Test {
 protected:
  // A fatal failure in SetUp makes googletest skip the test body, so the tests can use Db()
  // without checking the pointer.
  void SetUp() override {
    database_ = newcompany::Create();
    ASSERT_TRUE(database_);
    // The name has quotation marks and Polish letters, so a slip in quoting or encoding shows when
    // the row is read back. The time is passed in, not taken from the clock, to keep the date
    // checks exact.
    WriteCompanySeedRows(*database_, "Firma \"Ząb\" Sp. z o.o.", created_);
  }
  db::Database& Db() { return *database_; }
  // Collects the first field of each row as text, in the order the query returns them. To compare
  // several fields, callers join them in SQL; a NULL in any joined part makes the whole value
  // NULL, which arrives here as an empty string.
  QStringList Column(const QString& sql) {
    QStringList values;
    for (db::RecordsetPtr rs = Db().OpenRecordset(sql); !rs->Eof(); rs->MoveNext())
      values << rs->Field(0).toString();
    return values;
  }
  // A time with minutes and seconds, so that the stored creation time and the full hour of the
  // welcome entry cannot be mistaken for each other.
  QDateTime created_{QDate(2024, 3, 5), QTime(14, 35, 12)};
  std::unique_ptr<db::Database> database_;
};

TEST_F(NewFirm, CompanyRowCarriesTheNameVersionAndSettingsTextByteForByte) {
  EXPECT_EQ(Count(Db(), "opcje_dane_firmy"), 1);
  db::RecordsetPtr rs = Db().OpenRecordset("opcje_dane_firmy");
  EXPECT_EQ(rs->Field("nazwa_firmy").toString(), "Firma \"Ząb\" Sp. z o.o.");
  EXPECT_EQ(rs->Field("wersja").toInt(), 5003004);
  // Comparing UTF-8 bytes makes the CR LF line ends and the last line end count too. The next
  // check holds the generating function to the same text, so a change to the settings has to be
  // made in kSettingsText as well.
  EXPECT_EQ(rs->Field("inne_opcje").toString().toUtf8(), QByteArray(kSettingsText));
  EXPECT_EQ(NewCompanySettingsText().toUtf8(), QByteArray(kSettingsText));
  EXPECT_EQ(rs->Field("pass").toString(), "");
  EXPECT_FALSE(rs->Field("pass").isNull());
  EXPECT_FALSE(rs->Field("pass_exist").toBool());
  EXPECT_EQ(rs->Field("faktury_numer_wzor").toString(), "[nr]/[mm]/[rr]##");
  EXPECT_EQ(rs->Field("dod_sprzedawca").toString(), "0;0;0;1;0;0");
  EXPECT_EQ(rs->Field("dod_nabywca").toString(), "0;0;0;0;0;0");
  EXPECT_EQ(rs->Field("wyglad").toString(), "Domyslny.zvs");
  EXPECT_EQ(rs->Field("waluta").toInt(), 0);
  for (const char* yes : {"info_brak_kat", "pieczatka", "kursy_auto"})
    EXPECT_TRUE(rs->Field(yes).toBool()) << yes;
  EXPECT_FALSE(rs->Field("IsFirstRun").toBool());
  // toBool reads a NULL as false, so only this line tells a stored false from a field that was
  // never filled.
  EXPECT_FALSE(rs->Field("IsFirstRun").isNull());
}

TEST_F(NewFirm, OptionsHoldTheTwentyFiveStartingValues) {
  EXPECT_EQ(Count(Db(), "options"), 25);
  // Only 13 of the 25 options are compared by value; the other 12 are covered by the count alone.
  // The lookup is by name, so the order of this array does not matter.
  const std::pair<const char*, const char*> values[] = {
      {"zestawienia_last", "2006-04-22"},
      {"zlecenia_format", "[nr]/[mm]/[rr]##"},
      {"zlecenia_last", "2006-04-10"},
      {"proforma_numer", "0"},
      {"zamowienia_visible", "0"},
      {"mobile_pass", ""},
      {"magazyn_ceny", "1"},
      {"Auto_uzupelnianie", "1"},
      {"faktury_wedlug", "2"},
      {"faktury_add_pieczatka",
       "[Nazwa]\r\n[Kod] [Miejscowość], [Ulica]\r\nREGON: [REGON]\r\nKonto: [Konto - numer]\r\nTel: "
       "[Telefon]"},
      {"faktury_add_firma", "[Nazwa]\r\n[Kod] [Miejscowość], [Ulica]\r\n[NIP/Id-Nr]: [NIP]"},
      {"faktury_add_kontrahent", "[Nazwa]\r\n[Kod] [Miejscowość], [Ulica]\r\n[NIP/Id-Nr]: [NIP]"},
      {"faktury_rejestr_bezwplat", "0"},
  };
  for (const auto& [name, value] : values)
    EXPECT_EQ(Db().Scalar("SELECT wartosc FROM options WHERE nazwa = ?", {QString(name)}).toString(),
              QString::fromUtf8(value))
        << name;
  // The order of writing is checked at its two ends, through rowid.
  EXPECT_EQ(Column("SELECT nazwa FROM options ORDER BY rowid").first(), "zestawienia_last");
  EXPECT_EQ(Column("SELECT nazwa FROM options ORDER BY rowid").last(), "faktury_rejestr_bezwplat");
}

// The queries have no ORDER BY, so the expected lists also fix the order in which the rows are
// written and come back.
TEST_F(NewFirm, FixedListsFoldersWidthsAndAccountAreWrittenInOrder) {
  EXPECT_EQ(Column("SELECT nazwa FROM opcje_jm"),
            QStringList({"km", "m", "cm", "mm", "kg", "g", "os.", "szt."}));
  EXPECT_EQ(Column("SELECT nazwa FROM opcje_sposob"), QStringList({"przelew", "gotówka", "za pobraniem"}));
  EXPECT_EQ(Column("SELECT nazwa FROM opcje_vat"), QStringList({"0", "5", "8", "23", "zw."}));
  // The two categories have the same name and differ only in rodzaj, 0 and 1, which is why the
  // fields are joined before comparing.
  EXPECT_EQ(Column("SELECT nazwa || '/' || id_kat || '/' || rodzaj FROM kategorie_towar"),
            QStringList({"Ogólny/0/0", "Ogólny/0/1"}));
  EXPECT_EQ(Column("SELECT nazwa || '/' || id_kat FROM kategorie_kontrahenci"), QStringList({"Ogólny/0"}));
  EXPECT_EQ(Column("SELECT nazwa || '/' || id_kat FROM kategorie_kontakty"), QStringList({"Ogólny/0"}));
  EXPECT_EQ(Column("SELECT name || '=' || value FROM sizes"),
            QStringList({"Faktury_browse.Faktury_Lista=675;959;1018;2458;1018;1080;1000",
                         "Faktury_wplaty.List=1200;3525;1000",
                         "Panel.Faktury_Lista=794;945;1019;3690;1019;1000;1000",
                         "Panel.KasaList=853;1018;989;3674;1110;1048;1800"}));
  // The text ends in a slash because bic is stored empty. Were it NULL, the joined value would be
  // NULL and the comparison would fail.
  EXPECT_EQ(Column("SELECT bank || '/' || numer || '/' || bic FROM firma_konta"), QStringList({"Bank/000/"}));
}

TEST_F(NewFirm, NewsLinksAreTheSeedListWithTheFeedsUnderTheReservedName) {
  const QStringList links = Column("SELECT nazwa FROM links");
  EXPECT_EQ(links, QStringList({"Wskazówki", "Wiadomości dnia", "Finanse", "Oprogramowanie",
                                "Kolvane - wiadomości"}));
  // Names and addresses come from two separate queries and are matched by position below, so both
  // have to return the rows in the same order.
  const QStringList addresses = Column("SELECT adres FROM links");
  // The first entry is a file in the program folder, not a web address, so it is compared on its
  // own and the four feeds after it as a group.
  EXPECT_EQ(addresses[0], platform::ProgramFolder() + "/system/tooltips.xml");
  // With no [internet] feed keys in Kolvane.ini, the defaults: https to hosts
  // under the reserved top-level name, where nothing answers.
  EXPECT_EQ(addresses.mid(1), QStringList({"https://wiadomosci.kolvane.example/rss.xml",
                                           "https://finanse.kolvane.example/rss.xml",
                                           "https://oprogramowanie.kolvane.example/rss.xml",
                                           "https://www.kolvane.example/wiadomosci.xml"}));
  for (const QString& address : addresses) {
    EXPECT_FALSE(address.contains("example.pl")) << address.toStdString();
    EXPECT_FALSE(address.startsWith("http://")) << address.toStdString();
  }
  // The stored rows are the one list the upgrade of older files reuses.
  const QList<NewsLink> seed = SeedNewsLinks();
  // The loop below indexes three lists with one counter, so a difference in length must end the
  // test first.
  ASSERT_EQ(seed.size(), links.size());
  for (int i = 0; i < seed.size(); ++i) {
    EXPECT_EQ(seed[i].nazwa, links[i]);
    EXPECT_EQ(seed[i].adres, addresses[i]);
  }
}

// Does not use the NewFirm fixture, because its SetUp writes the seed rows before the test body
// runs, too early for a setting made here to reach them.
TEST(NewFirmLinks, AFeedSetInKolvaneIniGoesIntoTheNewFirmsRow) {
  const QString loopback = QStringLiteral("http://127.0.0.1:8080/finanse.xml");
  WriteIni(QStringLiteral("internet"), QStringLiteral("kanal_finanse"), loopback, QStringLiteral("Kolvane.ini"));
  std::unique_ptr<db::Database> database = newcompany::Create();
  ASSERT_TRUE(database);
  WriteCompanySeedRows(*database, QStringLiteral("Firma"));
  // The key is written again with an empty value before the checks, as the test of the default
  // addresses needs it unset. The checks read the stored row, which was already written with the
  // loopback address.
  WriteIni(QStringLiteral("internet"), QStringLiteral("kanal_finanse"), QString(), QStringLiteral("Kolvane.ini"));
  EXPECT_EQ(database->Scalar(QStringLiteral("SELECT adres FROM links WHERE nazwa = 'Finanse'")).toString(),
            loopback);
  // The others keep their defaults.
  EXPECT_EQ(database->Scalar(QStringLiteral("SELECT adres FROM links WHERE nazwa = 'Oprogramowanie'")).toString(),
            QStringLiteral("https://oprogramowanie.kolvane.example/rss.xml"));
}

TEST_F(NewFirm, NumberingRowAndWelcomeEntry) {
  db::RecordsetPtr numbering = Db().OpenRecordset("faktury_opcje");
  EXPECT_TRUE(numbering->Field("zerowanie").toBool());
  EXPECT_EQ(numbering->Field("zerowanie_okres").toString(), "0");
  // Holds the creation time down to the second, 14:35:12, unlike the welcome entry below, which is
  // moved to a full hour.
  EXPECT_EQ(numbering->Field("ostatnia").toDateTime(), created_);
  EXPECT_EQ(numbering->Field("numer").toInt(), 0);
  EXPECT_EQ(numbering->Field("korekta_numer").toInt(), 0);
  // Stepping once must reach the end, so the numbering table has exactly one row.
  numbering->MoveNext();
  EXPECT_TRUE(numbering->Eof());

  EXPECT_EQ(Count(Db(), "terminarz"), 1);
  db::RecordsetPtr entry = Db().OpenRecordset("terminarz");
  EXPECT_EQ(entry->Field("temat").toString(), "Witamy w programie Kolvane!");
  // Written at 14:35:12, the entry falls at 15:00 on the same day.
  EXPECT_EQ(entry->Field("data").toDateTime(), QDateTime(QDate(2024, 3, 5), QTime(15, 0)));
  EXPECT_EQ(entry->Field("tresc").toString(),
            "Program Kolvane pomoże Ci w sprawnym zarządzaniu biurem oraz łatwym rozwijaniu i kontrolowaniu "
            "działalności.\r\n\r\nTeraz już wszystko będzie łatwiejsze!\r\n\r\nŻyczymy przyjemnej pracy!");
  EXPECT_EQ(entry->Field("kontrahent").toString(), "");
  EXPECT_EQ(entry->Field("kontrahent_id").toString(), "0");
  EXPECT_FALSE(entry->Field("zrobiono").toBool());
  EXPECT_TRUE(entry->Field("stan").toBool());
  EXPECT_EQ(entry->Field("ikona").toInt(), 3);
  EXPECT_FALSE(entry->Field("cykl").toBool());
  EXPECT_FALSE(entry->Field("informuj").toBool());
  EXPECT_EQ(entry->Field("przedawnienie").toInt(), 0);
}

// The result is strictly later than the given time: 14:00 exactly gives 15:00, not 14:00. Past
// 23:00 the date moves too, so 23:10 on 5 March gives midnight of 6 March, and the last second of
// 31 December gives 1 January of the next year.
TEST(WelcomeEntry, FallsOnTheNextFullHour) {
  const std::pair<QDateTime, QDateTime> cases[] = {
      {QDateTime(QDate(2024, 3, 5), QTime(14, 35)), QDateTime(QDate(2024, 3, 5), QTime(15, 0))},
      {QDateTime(QDate(2024, 3, 5), QTime(14, 0)), QDateTime(QDate(2024, 3, 5), QTime(15, 0))},
      {QDateTime(QDate(2024, 3, 5), QTime(23, 10)), QDateTime(QDate(2024, 3, 6), QTime(0, 0))},
      {QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59)), QDateTime(QDate(2025, 1, 1), QTime(0, 0))},
  };
  for (const auto& [now, expected] : cases)
    EXPECT_EQ(WelcomeEntryTime(now), expected) << now.toString(Qt::ISODate).toStdString();
}

TEST(NewFirmFailure, FailedWriteLeavesTheFileAsItWas) {
  std::unique_ptr<db::Database> database = newcompany::Create();
  ASSERT_TRUE(database);
  // With this table gone the writer fails only at its last list, after the others have been
  // filled. Dropping a table it reaches early would leave little to undo and prove less.
  database->DropTable("opcje_vat");  // the last list the writer fills
  // The error must reach the caller, who otherwise could not tell a seeded file from an empty one.
  EXPECT_THROW(WriteCompanySeedRows(*database, "Firma"), db::Error);
  // These tables are filled before the failure, so finding no rows in them shows that the writes
  // are undone together.
  for (const char* table : {"opcje_dane_firmy", "options", "terminarz", "opcje_jm", "links"})
    EXPECT_EQ(Count(*database, table), 0) << table;
}

}  // namespace
