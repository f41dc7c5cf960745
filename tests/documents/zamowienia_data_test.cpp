// The data of the orders page without a window: the list filter on a small
// register, the deletion by kind in one transaction, the numbering state
// with its restart rule and counter writes, and the service order's load,
// save and duplicate lookup.
#include <gtest/gtest.h>

#include <QDateTime>

#include "database/newcompany.h"
#include "documents/zamowienia_data.h"
#include "documents/zlecenie_data.h"
#include "platform/msgbox.h"
#include "shared/lvcoldata.h"
#include "shared/numbering.h"
#include "shared/recordmark.h"
#include "shared/state.h"

namespace {

// A new service order's save: the duplicate it replaces and its counter.
zlecenia::ZapisOpcje Opcje(std::optional<qint64> zastap, std::optional<qint64> licznik) {
  // The New mark goes with an order that has no row yet. Tests that save over a stored order build
  // their options from recordmark::Take instead and leave both optionals empty.
  zlecenia::ZapisOpcje o(recordmark::Mark(recordmark::New{}));
  o.zastap = zastap;
  o.licznik = licznik;
  return o;
}

// Each test runs on a new firm's database, held in the global CurrentDatabase and let go in
// TearDown. The helpers insert and read with plain SQL, so what a test checks does not rest on the
// code under test.
class ZamowieniaData : public ::testing::Test {
 protected:
  void SetUp() override { CurrentDatabase = newcompany::Create("Firma"); }
  void TearDown() override { CurrentDatabase.reset(); }
  db::Database& Db() { return *CurrentDatabase; }

  // The contractor id goes in as text, the form the list filter compares. The returned id is that
  // of the last insert on this connection, so it has to be read before another insert runs.
  qint64 Order(const QDateTime& data, const QString& kontrahent = QStringLiteral("1"),
               const QString& numer = QStringLiteral("Z")) {
    Db().Execute(
        "INSERT INTO zlecenia (numer, data, id_kontrahent, nazwa, wykonano) VALUES (?, ?, ?, 'K', 0)",
        {numer, data, kontrahent});
    return Db().LastInsertId();
  }
  qint64 Statement(qint64 zlecenie, int lines) {
    Db().Execute("INSERT INTO zestawienia (id_zlecenie, numer, data) VALUES (?, 'S', ?)",
                 {zlecenie, QDateTime(QDate(2024, 3, 5), QTime(0, 0))});
    // The id is taken before the lines go in, because each line's insert would change what
    // LastInsertId returns.
    const qint64 id = Db().LastInsertId();
    for (int i = 0; i < lines; ++i)
      Db().Execute("INSERT INTO zestawienia_pola (id_zestawienie, nazwa) VALUES (?, 'L')", {id});
    return id;
  }
  // Counts the orders a filter lets through by running the built condition with its own
  // parameters. An empty condition drops the WHERE as well, since the keyword with nothing after
  // it would be a syntax error.
  int Listed(const zamowienia::ListFilter& filter) {
    const zamowienia::Condition c = zamowienia::BuildListFilter(filter);
    return int(
        Db().Scalar("SELECT COUNT(*) FROM zlecenia" + (c.sql.isEmpty() ? QString() : " WHERE " + c.sql),
                    c.params)
            .toLongLong());
  }
  // Reads the text as stored, past LoadNumbering, which puts defaults in place of missing or
  // unreadable values.
  QString Option(const char* name) {
    return NzStr(Db().Scalar("SELECT wartosc FROM options WHERE nazwa = ?", {QString::fromLatin1(name)}));
  }
};

// Three orders fall in March 2024, one in February 2024 and one in March 2023, so year and month
// can be told apart. Contractor 125 begins with 12 and must not be found by a search for 12.
TEST_F(ZamowieniaData, FilterByPeriodAndContractors) {
  Order(QDateTime(QDate(2024, 3, 5), QTime(0, 0)), "12");
  Order(QDateTime(QDate(2024, 3, 20), QTime(0, 0)), "15");
  Order(QDateTime(QDate(2024, 3, 31), QTime(10, 0)), "125");
  Order(QDateTime(QDate(2024, 2, 10), QTime(0, 0)), "12");
  Order(QDateTime(QDate(2023, 3, 15), QTime(0, 0)), "1");
  struct Case {
    const char* what;
    zamowienia::ListFilter filter;
    int rows;
  };
  // A first field of 0 selects by year and month, -1 by the range. Month 3 alone gives 4: three
  // orders of 2024 and one of 2023. A range ending on 2024-03-31 ends at midnight, so the order of
  // 10:00 that day drops out and 2 remain. Contractors 12 and 15 give 3: two orders of the first
  // and one of the second.
  const Case cases[] = {
      {"year 2024 and month 3", {0, "2024", "3", "", "", ""}, 3},
      {"month 3 alone", {0, "", "3", "", "", ""}, 4},
      {"neither year nor month", {0, "", "", "", "", ""}, 5},
      {"year alone", {0, "2024", "", "", "", ""}, 4},
      {"range of March (10:00 on the 31st is out)", {-1, "", "", "2024-03-01", "2024-03-31", ""}, 2},
      {"range with its time", {-1, "", "", "2024-03-01", "2024-03-31 10:00:00", ""}, 3},
      {"range with only the start", {-1, "", "", "2024-03-20", "", ""}, 2},
      {"range with only the end", {-1, "", "", "", "2023-12-31", ""}, 1},
      {"contractors 12 and 15 as text", {0, "", "", "", "", "12;15"}, 3},
      {"one contractor", {0, "", "", "", "", "125"}, 1},
      {"contractors and period", {0, "2024", "3", "", "", "12;15"}, 2},
  };
  for (const Case& c : cases) EXPECT_EQ(Listed(c.filter), c.rows) << c.what;
  EXPECT_TRUE(zamowienia::BuildListFilter({}).sql.isEmpty());
  // A start that is no date is refused while the condition is being built, before a query could
  // run with it.
  EXPECT_THROW(zamowienia::BuildListFilter({-1, "", "", "wczoraj", "", ""}), db::Error);
}

TEST_F(ZamowieniaData, StatusTexts) {
  EXPECT_EQ(zamowienia::StatusCount(zamowienia::Zlecenia, 3), "Ilość zleceń w wybranym przedziale czasu: 3");
  EXPECT_EQ(zamowienia::StatusCount(zamowienia::Zestawienia, 0),
            "Ilość zestawień w wybranym przedziale czasu: 0");
  // A number that belongs to none of the three kinds is not refused: KindOf maps it to a kind
  // whose text speaks of "zamówień".
  EXPECT_EQ(zamowienia::StatusCount(zamowienia::KindOf(7), 1),
            "Ilość zamówień w wybranym przedziale czasu: 1");
}

TEST_F(ZamowieniaData, DeleteByKindKeepsStatementsOfAnOrder) {
  const qint64 order = Order(QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
  std::vector<qint64> s;
  for (int i = 0; i < 5; ++i) s.push_back(Statement(order, 2));
  // The result lists the ids really deleted, so 999, which has no row, is missing from it and
  // raises no error. Of 5 statements with 2 lines each, 2 statements and 4 lines are left.
  EXPECT_EQ(zamowienia::UsunDokumenty(Db(), zamowienia::Zestawienia, {s[0], s[2], s[4], 999}),
            (QList<qint64>{s[0], s[2], s[4]}));
  EXPECT_EQ(newcompany::Count(Db(), "zestawienia"), 2);
  EXPECT_EQ(newcompany::Count(Db(), "zestawienia_pola"), 4);
  EXPECT_EQ(zamowienia::UsunDokumenty(Db(), zamowienia::Zlecenia, {order}), QList<qint64>{order});
  EXPECT_EQ(newcompany::Count(Db(), "zlecenia"), 0);
  EXPECT_EQ(newcompany::Count(Db(), "zestawienia"), 2);

  Db().Execute("INSERT INTO zamowienia (numer) VALUES ('A')");
  const qint64 zam = Db().LastInsertId();
  // Lines of this kind point to their document through id_parent, not id_zestawienie, so the
  // deletion has to pick the line table and its key by kind.
  Db().Execute("INSERT INTO zamowienia_pola (id_parent, nazwa) VALUES (?, 'L')", {zam});
  zamowienia::UsunDokumenty(Db(), zamowienia::Zamowienia, {zam});
  EXPECT_EQ(newcompany::Count(Db(), "zamowienia_pola"), 0);
}

TEST_F(ZamowieniaData, DeleteFailingHalfWayDeletesNothing) {
  const qint64 order = Order(QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
  const qint64 a = Statement(order, 1), b = Statement(order, 1), c = Statement(order, 1);
  // The trigger stops the middle id of the three. RAISE(ABORT) takes back just the statement that
  // failed, so the full counts below also need the rollback of whatever was deleted before it. The
  // id is written into the text because SQLite takes no bound parameters inside a trigger.
  Db().Execute(QStringLiteral("CREATE TRIGGER fail BEFORE DELETE ON zestawienia WHEN old.id = %1 "
                              "BEGIN SELECT RAISE(ABORT, 'nie wolno'); END")
                   .arg(b));
  EXPECT_THROW(zamowienia::UsunDokumenty(Db(), zamowienia::Zestawienia, {a, b, c}), db::Error);
  EXPECT_EQ(newcompany::Count(Db(), "zestawienia"), 3);
  EXPECT_EQ(newcompany::Count(Db(), "zestawienia_pola"), 3);
}

// The digits are a minimum: with two "#" 7 becomes 07, while 123 and 40000 stay whole. The "#" may
// stand apart, as in "#[nr]/[rrrr]#". Marks are matched with case, so [MM] stays as text, and [dd]
// gives 5 without a zero. A pattern without [nr] yields the same number for counters 7 and 8.
TEST_F(ZamowieniaData, NumberTexts) {
  const QDate march5(2024, 3, 5);
  struct Case {
    const char* pattern;
    qint64 counter;
    const char* number;
  };
  // The pattern's "#" count sets the digits of [nr]; every "#" goes.
  const Case cases[] = {
      {"[nr]/[mm]/[rr]##", 7, "07/03/24"}, {"[nr]/[mm]/[rr]##", 123, "123/03/24"},
      {"#[nr]/[rrrr]#", 7, "07/2024"},     {"[nr]", 7, "7"},
      {"ZL/[rrrr]", 7, "ZL/2024"},         {"ZL/[rrrr]", 8, "ZL/2024"},
      {"[MM]/[nr]", 7, "[MM]/7"},          {"[dd].[mm]/[nr]", 7, "5.03/7"},
      {"[mmmm]/[nr]", 7, "marzec/7"},      {"[nr]/[mm]/[rr]##", 40000, "40000/03/24"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(numbering::GenerujNumer(QString::fromUtf8(c.pattern), c.counter, march5),
              QString::fromUtf8(c.number))
        << c.pattern << " " << c.counter;
  // The number box read on leaving: a counter as typed; a fraction, a
  // number below 1 or beyond a Long and any other text keep it.
  EXPECT_EQ(numbering::CounterFromText("007", 9), 7);
  EXPECT_EQ(numbering::CounterFromText("2147483647", 9), 2147483647);
  // The second argument, 9, is the counter to fall back on. "1e308" and "1e-320" lie near the ends
  // of a double's range, so being readable as a number is not enough to be taken as a counter.
  for (const char* text : {"2,5", "3,5", "abc", "-5", "-0", "0", "3000000000", "1e308", "1,2,3", "1e-320"})
    EXPECT_EQ(numbering::CounterFromText(QString::fromLatin1(text), 9), 9) << text;
}

TEST_F(ZamowieniaData, NumberingStateOfANewFirmAndOfMissingKeys) {
  zamowienia::NumberingState s = zamowienia::LoadNumbering(Db(), zamowienia::Zlecenia);
  EXPECT_EQ(s.forma, "[nr]/[mm]/[rr]##");
  EXPECT_FALSE(s.zerowanie);
  EXPECT_EQ(s.okres, "0");
  EXPECT_EQ(s.last, QDate(2006, 4, 10));
  EXPECT_EQ(s.numer, 0);
  EXPECT_EQ(zamowienia::LoadNumbering(Db(), zamowienia::Zestawienia).last, QDate(2006, 4, 22));

  // With the keys gone the defaults must come from the code and match what a new firm has stored.
  // The counter "abc" reads as 0, so the first number offered is 1. No question function is passed
  // to ProposeCounter, which works because restart is off and nothing is asked.
  Db().Execute("DELETE FROM options WHERE nazwa LIKE 'zlecenia%'");
  Db().Execute("INSERT INTO options (nazwa, wartosc) VALUES ('zlecenia_numer', 'abc')");
  s = zamowienia::LoadNumbering(Db(), zamowienia::Zlecenia);
  EXPECT_EQ(s.forma, "[nr]/[mm]/[rr]##");
  EXPECT_EQ(s.numer, 0);
  EXPECT_EQ(s.last, QDate(2006, 4, 10));
  EXPECT_EQ(numbering::GenerujNumer(s.forma, zamowienia::ProposeCounter(s, QDate(2024, 3, 5), {}),
                                    QDate(2024, 3, 5)),
            "01/03/24");
}

TEST_F(ZamowieniaData, RestartRule) {
  zamowienia::NumberingState s;
  s.numer = 5;
  s.last = QDate(2024, 1, 31);
  // Both answers count their calls through the comma operator, so the test can tell a question
  // answered "no" from one that was not asked.
  int asked = 0;
  const auto yes = [&asked] { return ++asked, true; };
  const auto no = [&asked] { return ++asked, false; };
  // Restart off: always the last number + 1.
  EXPECT_EQ(zamowienia::ProposeCounter(s, QDate(2025, 6, 1), yes), 6);
  EXPECT_EQ(asked, 0);
  s.zerowanie = true;
  s.okres = "0";
  // From 31 January to 1 February the month changes: "yes" restarts at 1, "no" goes on with 5 + 1
  // = 6, and each call asks once.
  EXPECT_EQ(zamowienia::ProposeCounter(s, QDate(2024, 2, 1), yes), 1);
  EXPECT_EQ(zamowienia::ProposeCounter(s, QDate(2024, 2, 1), no), 6);
  EXPECT_EQ(asked, 2);
  // The date lies before the last one but in its month; the rule compares periods, not days.
  EXPECT_EQ(zamowienia::ProposeCounter(s, QDate(2024, 1, 1), yes), 6);  // same month
  s.okres = "1";
  EXPECT_EQ(zamowienia::ProposeCounter(s, QDate(2024, 2, 1), yes), 6);  // same year
  // From December 2023 to January 2024 both the month and the year change, so either period
  // setting restarts.
  s.last = QDate(2023, 12, 20);
  for (const char* okres : {"0", "1"}) {
    s.okres = okres;
    EXPECT_EQ(zamowienia::ProposeCounter(s, QDate(2024, 1, 2), yes), 1) << okres;
  }
  // From counter 0 the next number is 1 with or without a restart, so there is nothing to ask.
  s.numer = 0;
  asked = 0;
  EXPECT_EQ(zamowienia::ProposeCounter(s, QDate(2024, 1, 2), no), 1);
  EXPECT_EQ(asked, 0);
  // The question the editor asks.
  EXPECT_EQ(numbering::RestartQuestion(),
            "Upłynął ustalony przez użytkownika okres, po którym numer powinien zostać wyzerowany!\r\n"
            "Czy chcesz to zrobić?");
}

TEST_F(ZamowieniaData, SaveLoadAndCounters) {
  zlecenia::Zlecenie z;
  z.numer = "100/03/24";
  z.data = QDateTime(QDate(2024, 3, 5), QTime(0, 0));
  z.kontrahent.Nazwa = "Odbiorca";
  z.kontrahent.Kod = "00-950";
  z.kontrahent.Miejscowosc = "Warszawa";
  z.kontrahent.Ulica = "Kwiatowa 1";
  z.kontrahent.NIP = "123-456-32-18";
  z.kontrahent.Symbol = "ODB";  // not stored
  z.rodzaj = "Naprawa";
  z.przedmiot = "Pralka";
  z.inne = "Linia 1\r\nLinia 2";
  z.czynnosci = "Wymiana łożysk";
  z.wykonano = true;
  const qint64 id = zlecenia::Zapisz(Db(), z, Opcje(std::nullopt, 100));
  EXPECT_EQ(Option("zlecenia_numer"), "100");
  EXPECT_EQ(Option("zlecenia_last"), "2024-03-05");
  // The save stored 100, so the next offer is 101. It comes from the options written with the
  // order, not from the number text.
  EXPECT_EQ(zamowienia::ProposeCounter(zamowienia::LoadNumbering(Db(), zamowienia::Zlecenia),
                                       QDate(2024, 3, 6), {}),
            101);
  const std::optional<zlecenia::Zlecenie> back = zlecenia::Wczytaj(Db(), id);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->numer, z.numer);
  EXPECT_EQ(back->data, z.data);
  EXPECT_TRUE(back->wykonano);
  EXPECT_EQ(back->kontrahent.Id, "");  // typed by hand
  EXPECT_EQ(back->kontrahent.Nazwa, "Odbiorca");
  EXPECT_EQ(back->kontrahent.NIP, "123-456-32-18");
  EXPECT_EQ(back->kontrahent.Symbol, "");
  EXPECT_EQ(back->inne, z.inne);
  EXPECT_EQ(back->czynnosci, z.czynnosci);
  EXPECT_FALSE(zlecenia::Wczytaj(Db(), id + 1));

  // A 64-bit counter, and a missing counter row added by the save.
  Db().Execute("DELETE FROM options WHERE nazwa IN ('zlecenia_numer', 'zlecenia_last')");
  z.numer = "40000/03/24";
  // z still has no id, so this save adds a second order. 40000 does not fit a signed 16-bit
  // integer, and the proposal after it must be 40001.
  zlecenia::Zapisz(Db(), z, Opcje(std::nullopt, 40000));
  EXPECT_EQ(Option("zlecenia_numer"), "40000");
  EXPECT_EQ(zamowienia::ProposeCounter(zamowienia::LoadNumbering(Db(), zamowienia::Zlecenia),
                                       QDate(2024, 3, 6), {}),
            40001);

  // An existing order saved again writes no counter.
  z.id = id;
  z.numer = "X";
  // With z.id set and no counter in the options, the stored row is changed in place and
  // zlecenia_numer stays at 40000.
  zlecenia::Zapisz(Db(), z, zlecenia::ZapisOpcje(recordmark::Take(Db())));
  EXPECT_EQ(Option("zlecenia_numer"), "40000");
  EXPECT_EQ(zlecenia::Wczytaj(Db(), id)->numer, "X");
}

TEST_F(ZamowieniaData, DuplicatesAndStatements) {
  const qint64 a = Order(QDateTime(QDate(2024, 3, 5), QTime(0, 0)), "1", "ZL/1");
  // Numbers compare as the database compares text: without case.
  EXPECT_EQ(zlecenia::Duplikat(Db(), "zl/1", -1), a);
  // The last argument is the id left out of the search, so an order does not count as a duplicate
  // of itself. The value -1 leaves none out.
  EXPECT_FALSE(zlecenia::Duplikat(Db(), "ZL/1", a));
  EXPECT_FALSE(zlecenia::Duplikat(Db(), "ZL/2", -1));
  EXPECT_FALSE(zlecenia::ZestawienieZlecenia(Db(), a));
  const qint64 s = Statement(a, 1);
  EXPECT_EQ(zlecenia::ZestawienieZlecenia(Db(), a), s);

  // The replaced duplicate goes with the save, its statement stays.
  zlecenia::Zlecenie z;
  z.numer = "zl/1";
  z.data = QDateTime(QDate(2024, 3, 6), QTime(0, 0));
  z.kontrahent.Nazwa = "N";
  const qint64 id = zlecenia::Zapisz(Db(), z, Opcje(a, 1));
  EXPECT_FALSE(zlecenia::Wczytaj(Db(), a));
  EXPECT_TRUE(zlecenia::Wczytaj(Db(), id));
  EXPECT_EQ(newcompany::Count(Db(), "zestawienia"), 1);
}

TEST_F(ZamowieniaData, FailingSaveWritesNothing) {
  const qint64 a = Order(QDateTime(QDate(2024, 3, 5), QTime(0, 0)), "1", "ZL/1");
  zlecenia::Zlecenie z;
  z.numer = "ZL/1";
  z.data = QDateTime(QDate(2024, 3, 6), QTime(0, 0));
  z.kontrahent.Nazwa = "N";
  z.kontrahent.Kod = "00-9500";  // longer than the column takes
  // The save is asked to replace order a and to write counter 7, and both must be undone together
  // with the failed insert: a is still there and the options keep a new firm's values.
  EXPECT_THROW(zlecenia::Zapisz(Db(), z, Opcje(a, 7)), db::Error);
  EXPECT_TRUE(zlecenia::Wczytaj(Db(), a));
  EXPECT_EQ(newcompany::Count(Db(), "zlecenia"), 1);
  EXPECT_EQ(Option("zlecenia_numer"), "0");
  EXPECT_EQ(Option("zlecenia_last"), "2006-04-10");
}

TEST_F(ZamowieniaData, IdsBeyondSixteenBits) {
  Db().Execute("INSERT INTO zlecenia (id, numer, data, nazwa) VALUES (40000, 'A', ?, 'K')",
               {QDateTime(QDate(2024, 3, 5), QTime(0, 0))});
  ASSERT_TRUE(zlecenia::Wczytaj(Db(), 40000));
  // The mark is taken first and the record read after it; the save then gets both and must return
  // the same id, 40000, instead of adding a row.
  const zlecenia::ZapisOpcje read(recordmark::Take(Db()));
  zlecenia::Zlecenie z = *zlecenia::Wczytaj(Db(), 40000);
  z.numer = "B";
  EXPECT_EQ(zlecenia::Zapisz(Db(), z, read), 40000);
  Statement(40000, 0);
  EXPECT_TRUE(zlecenia::ZestawienieZlecenia(Db(), 40000));
  EXPECT_EQ(zamowienia::UsunDokumenty(Db(), zamowienia::Zlecenia, {40000}), QList<qint64>{40000});
}

}  // namespace
