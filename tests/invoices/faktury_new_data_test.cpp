// The new-invoice wizard's data rules on a new company file: the starting
// counter with its restart, a goods row turned into a line, and the save of
// a whole invoice in one transaction.
#include <gtest/gtest.h>

#include <QDateTime>
#include <cmath>
#include <functional>

#include "../database/newcompany.h"
#include "invoices/faktury_new_data.h"
#include "platform/clock.h"
#include "platform/vb.h"
#include "shared/state.h"
#include "support/storedrows.h"
#include "support/today.h"

using namespace fakturynew;

namespace {

// The number pattern all counter tests share. Counter 1 in February 2026 gives "01/02/26", and the
// stored numbers in the cases below are typed out in that form, so changing the pattern here makes
// them match nothing.
const QString kWzor = QStringLiteral("[nr]/[mm]/[rr]##");

// Each test runs on a company file of its own, since gtest builds a new fixture object per test:
// what one test writes, no other test sees. The helpers read and write the tables with plain SQL
// instead of going through the functions under test, so a mistake in those cannot hide itself in
// the setup or in the checks.
class FakturyNewData : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = newcompany::Create(QStringLiteral("Firma Testowa"));
    // A fatal failure in SetUp makes gtest skip the test body, so the tests and helpers may use
    // db_ without testing it for null.
    ASSERT_TRUE(db_);
  }
  qint64 Count(const QString& table, const QString& where = QString()) {
    return newcompany::Count(*db_, table, where);
  }
  // `marza` is a QVariant so that a row can have no margin at all, QVariant(), which is not the
  // same as a number. `goods` false files a service. Index, unit and classification are equal in
  // every row, so rows are told apart by name or by the id returned, which is read straight after
  // the insert.
  qint64 Towar(const QString& nazwa, double brutto, const QString& vat, const QVariant& marza, bool goods,
               double stan) {
    testsupport::ExecuteAsStored(
        *db_,
        QStringLiteral("INSERT INTO towar (nazwa, indeks, jm, sww, brutto, vat, marza, rodzaj, stan) "
                       "VALUES (?, 'IX', 'szt.', '12.34', ?, ?, ?, ?, ?)"),
        {nazwa, brutto, vat, marza, goods ? 1 : 0, stan});
    return db_->LastInsertId();
  }
  double Stan(qint64 id) {
    return db_->Scalar(QStringLiteral("SELECT stan FROM towar WHERE id = ?"), {id}).toDouble();
  }
  // The UPDATE has no WHERE: it relies on the options row a new company file already has. `okres`
  // is "0" for a monthly restart and "1" for a yearly one, as the cases of StartCounterWithRestart
  // use it.
  void SetOpcje(qint64 numer, const QVariant& ostatnia, bool zerowanie, const QString& okres) {
    db_->Execute(QStringLiteral(
                     "UPDATE faktury_opcje SET numer = ?, ostatnia = ?, zerowanie = ?, zerowanie_okres = ?"),
                 {numer, ostatnia, zerowanie, okres});
  }

  // The worked example: a sale "07/03/24" of 5 March 2024 to a buyer typed
  // by hand, three lines, paid 100 on that day.
  NowaFaktura Example(qint64 ksiazka, qint64 kabel) {
    NowaFaktura f;
    f.rodzaj = 0;
    f.numer = QStringLiteral("07/03/24");
    f.licznik = 7;
    f.dataWystawienia = f.dataSprzedazy = f.dataZaplaty = QDate(2024, 3, 5);
    // Counted from the program's today, unlike the fixed dates of 2024 above. A test that chooses
    // its own day must do so before calling Example: with 20 March 2024 chosen the due date is 3
    // April 2024.
    f.terminZaplaty = platform::Today().addDays(14);
    f.isTermin = true;
    f.zaplacono = QStringLiteral("100,00");
    f.sposob = QStringLiteral("przelew");
    f.osoba = QStringLiteral("(nie podano)");
    f.konto = KontoWpis(QStringLiteral("Bank"), QStringLiteral("000"), QString());
    f.kontrahent.Nazwa = QStringLiteral("Jan Kowalski");
    f.kontrahent.Ulica = QStringLiteral("Polna 1");
    f.kontrahent.Osoba = QStringLiteral("Jan");
    // Cells by index: 0 name, 1 goods index, 2 unit, 4 quantity, 5 net price, 6 VAT rate, 7 gross
    // price, 8 discount in percent. After them come the goods row's id and the gross price as
    // unpadded text. The service line has an empty id, so no stock follows it; the book and the
    // cable carry the ids passed in.
    f.linie = {
        {{"Usługa serwisowa", "", "godz.", "", "2", "100,00", "23", "123,00", "10"}, "", "123"},
        {{"Książka", "", "szt.", "", "1", "50,00", "8", "54,00", "0"}, QString::number(ksiazka), "54"},
        {{"Kabel zasilający", "", "szt.", "", "3", "10,00", "23", "12,30", "0"},
         QString::number(kabel),
         "12,3"},
    };
    // 2 x 123 less 10 % = 221,40 gross, 180,00 net; 54 gross, 50 net;
    // 36,90 gross, 30 net: 260 net and 312,30 gross.
    f.razemNetto = 260;
    f.razemBrutto = 312.3;
    // Both extras are asked for here: moving the stock and putting the due date in the scheduler.
    // Tests that want neither effect, or expect the save to ignore them, start from this state.
    f.zmianaStanu = true;
    f.terminarz = true;
    return f;
  }

  // Owned by the fixture and released with it, after the test body's locals, so recordsets opened
  // in a test are gone before the database is.
  std::unique_ptr<db::Database> db_;
};

// Each row sets the stored counter, the last date, the restart options and today, then compares
// the number offered and whether the user was asked. Without a restart the search begins at
// counter + 1, after one at 1, and it moves on past numbers that sales already hold.
TEST_F(FakturyNewData, StartCounterWithRestart) {
  const QDate feb1(2026, 2, 1);
  struct Case {
    const char* what;
    qint64 numer;
    QVariant ostatnia;
    bool zerowanie;
    const char* okres;
    QDate today;
    int answer;  // -1: no question expected; 1 Yes, 0 No
    qint64 expected;
    // A "PRO:" prefix marks a pro-forma; it is cut off before the number is stored.
    QStringList stored = {};  // sale numbers already held by invoices
  } cases[] = {
      {"monthly, new month, Yes", 5, QDate(2026, 1, 31), true, "0", feb1, 1, 1},
      {"monthly, new month, No", 5, QDate(2026, 1, 31), true, "0", feb1, 0, 6},
      {"monthly, nothing issued yet", 0, QDate(2026, 1, 31), true, "0", feb1, -1, 1},
      {"monthly, same month", 5, QDate(2026, 2, 1), true, "0", feb1, -1, 6},
      {"yearly, same year", 5, QDate(2026, 3, 10), true, "1", QDate(2026, 12, 1), -1, 6},
      {"yearly, new year", 5, QDate(2025, 12, 31), true, "1", QDate(2026, 1, 2), 1, 1},
      {"restart off", 5, QDate(2020, 1, 1), false, "0", feb1, -1, 6},
      // An offered number is never one an invoice holds: after a restart
      // too, and whatever the stored counter said.
      {"restart, 1 and 2 of the month stored",
       5,
       QDate(2026, 1, 31),
       true,
       "0",
       feb1,
       1,
       3,
       {"01/02/26", "02/02/26"}},
      {"restart, only another month's 1 stored", 5, QDate(2026, 1, 31), true, "0", feb1, 1, 1, {"01/01/26"}},
      {"counter behind the stored numbers",
       5,
       QDate(2026, 2, 1),
       true,
       "0",
       feb1,
       -1,
       8,
       {"06/02/26", "07/02/26", "09/02/26"}},
      {"a pro-forma's number is no sale's", 5, QDate(2026, 2, 1), true, "0", feb1, -1, 6, {"PRO:06/02/26"}},
      // A last date a forward-dated invoice left in March: February has not
      // passed, and its own next free number is offered, not March's.
      {"last date in a later month", 7, QDate(2026, 3, 5), true, "0", feb1, -1, 3, {"01/02/26", "02/02/26"}},
  };
  // Two cases traced: with counter 5 and 06, 07 and 09 of February stored, 6 and 7 are taken and 8
  // is the first free, though 9 is held too. With counter 5, a January last date and the answer
  // Yes, the search begins at 1; 01 and 02 are held, so 3 is offered.
  for (const Case& c : cases) {
    SetOpcje(c.numer, c.ostatnia, c.zerowanie, QString::fromLatin1(c.okres));
    // The cases share one file, so the invoices of the case before must go, or their numbers would
    // count as taken in this one.
    db_->Execute(QStringLiteral("DELETE FROM faktury"));
    // The section after the last colon is the bare number: "PRO:06/02/26" is stored as "06/02/26"
    // with proforma -1, while "06/02/26" has no colon and is stored whole as a sale.
    for (const QString& numer : c.stored)
      db_->Execute(QStringLiteral("INSERT INTO faktury (numer, rodzaj, proforma) VALUES (?, 0, ?)"),
                   {numer.section(QLatin1Char(':'), -1), numer.startsWith(QLatin1String("PRO:")) ? -1 : 0});
    int asked = 0;
    const qint64 got = StartCounter(
        *db_, false, c.today,
        [&] {
          // Stands in for the wizard's question. A case with answer -1 would get No here, but the
          // count checked below still shows that it was asked.
          ++asked;
          return c.answer == 1;
        },
        kWzor);
    EXPECT_EQ(got, c.expected) << c.what;
    // The count matters as much as the number: "restart off" and "monthly, new month, No" both
    // offer 6, and only the second may ask.
    EXPECT_EQ(asked, c.answer < 0 ? 0 : 1) << c.what;
  }
  // An empty last date is another month, but not another year.
  Licznik empty{5, QDate(), true, QStringLiteral("0")};
  // A null date is treated differently by the two periods, so the monthly and the yearly
  // comparison cannot be folded into one without breaking one of these two checks.
  EXPECT_TRUE(OkresUplynal(empty, feb1));
  empty.okres = QStringLiteral("1");
  EXPECT_FALSE(OkresUplynal(empty, feb1));
}

TEST_F(FakturyNewData, ProformaCountsFromItsOwnOptions) {
  // The sale counter stands at 40 so that a result of 13 can come only from the pro-forma's own
  // 12, kept as text in the options table.
  SetOpcje(40, platform::Today(), true, QStringLiteral("0"));
  db_->Execute(QStringLiteral("UPDATE options SET wartosc = '12' WHERE nazwa = 'proforma_numer'"));
  db_->Execute(QStringLiteral("UPDATE options SET wartosc = ? WHERE nazwa = 'proforma_last'"),
               {vb::FormatDate(platform::Today(), QStringLiteral("yyyy-mm-dd"))});
  // The last pro-forma is of today, so no new month has begun and 12 + 1 is offered. The callback
  // would answer Yes, so a restart question asked here would lead to another number than 13.
  EXPECT_EQ(StartCounter(
                *db_, true, platform::Today(), [] { return true; }, kWzor),
            13);
  // The default "2006-04-10" lies in another month: the question comes.
  db_->Execute(QStringLiteral("UPDATE options SET wartosc = '2006-04-10' WHERE nazwa = 'proforma_last'"));
  int asked = 0;
  // The comma operator counts the call and then answers No, so the counter goes on to 13 despite
  // the new month.
  EXPECT_EQ(StartCounter(
                *db_, true, platform::Today(), [&] { return ++asked, false; }, kWzor),
            13);
  EXPECT_EQ(asked, 1);

  // Saving a pro-forma writes only its options.
  NowaFaktura f;
  f.proforma = true;
  f.numer = QStringLiteral("13/PRO");
  f.licznik = 13;
  f.dataWystawienia = f.dataSprzedazy = f.terminZaplaty = f.dataZaplaty = QDate(2024, 3, 5);
  f.zaplacono = QStringLiteral("0");
  // Stock movement and scheduler entry are both switched on, to show below that a pro-forma
  // overrides them: the line's quantity of 2 leaves the stock at 10, and no due date is entered.
  f.zmianaStanu = true;
  f.terminarz = true;
  const qint64 towar = Towar(QStringLiteral("Kabel"), 10, QStringLiteral("23"), QVariant(), true, 10);
  f.linie = {{{"Kabel", "", "szt.", "", "2", "8,13", "23", "10,00", "0"}, QString::number(towar), "10"}};
  {
    // Written on its own date: the pro-forma counter numbers it.
    const testsupport::ChosenToday today(f.dataWystawienia);
    ZapiszFakture(*db_, f, 0);
  }
  // The pro-forma's counter and date go to the options table, the date as yyyy-mm-dd text, the
  // form the counter is read back from; the sale counter stays at 40.
  EXPECT_EQ(NzStr(db_->Scalar(QStringLiteral("SELECT wartosc FROM options WHERE nazwa = 'proforma_numer'"))),
            QStringLiteral("13"));
  EXPECT_EQ(NzStr(db_->Scalar(QStringLiteral("SELECT wartosc FROM options WHERE nazwa = 'proforma_last'"))),
            QStringLiteral("2024-03-05"));
  EXPECT_EQ(db_->Scalar(QStringLiteral("SELECT numer FROM faktury_opcje")).toLongLong(), 40);
  EXPECT_EQ(Stan(towar), 10.0);  // a pro-forma moves no stock
  // Filtered by subject, so that entries a new file may already hold are not counted.
  EXPECT_EQ(Count(QStringLiteral("terminarz"), QStringLiteral("temat LIKE '%termin zap%'")), 0);
  EXPECT_EQ(Count(QStringLiteral("faktury"), QStringLiteral("proforma <> 0")), 1);
}

// The price is the goods row's gross price, raised by the margin in a sale: 100 with 25 % gives
// 125. A purchase leaves the margin out. The net price is the gross less the tax contained in it,
// and "zw." contains none, so net equals gross.
TEST_F(FakturyNewData, GoodsRowBecomesALine) {
  const qint64 g = Towar(QStringLiteral("Lampa"), 100, QStringLiteral("23"), 25.0, true, 0);
  const qint64 bezMarzy = Towar(QStringLiteral("Klosz"), 100, QStringLiteral("23"), QVariant(), true, 0);
  const qint64 zw = Towar(QStringLiteral("Porada"), 100, QStringLiteral("zw."), QVariant(), false, 0);
  struct Case {
    qint64 id;
    bool sprzedaz;
    // In `towarId` only empty or not counts: "g" and "b" are labels, and the check compares with
    // the row's real id. The service must get no id, since the id is what ties a line to stock.
    const char *netto, *brutto, *cena, *towarId;
  } cases[] = {
      // 125 - 125 * 23 / 123 = 101,626...; 100 - 100 * 23 / 123 = 81,300...
      {g, true, "101,63", "125,00", "125", "g"},
      {g, false, "81,30", "100,00", "100", "g"},
      {bezMarzy, true, "81,30", "100,00", "100", "b"},
      {zw, true, "100,00", "100,00", "100", ""},
  };
  for (const Case& c : cases) {
    Linia l;
    ASSERT_TRUE(LiniaZTowaru(*db_, c.id, c.sprzedaz, QStringLiteral("0.00"), l));
    EXPECT_EQ(l.cells.value(5), QString::fromUtf8(c.netto)) << c.id;
    EXPECT_EQ(l.cells.value(7), QString::fromUtf8(c.brutto)) << c.id;
    EXPECT_EQ(l.cells.value(4), QStringLiteral("1"));
    EXPECT_EQ(l.cells.value(8), QStringLiteral("0"));
    // `cena` is the price as plain text, "125", while the cell shows it in the amount format,
    // "125,00".
    EXPECT_EQ(l.cena, QString::fromUtf8(c.cena));
    EXPECT_EQ(l.towarId, QString::fromUtf8(c.towarId).isEmpty() ? QString() : QString::number(c.id));
  }
  Linia none;
  // An id with no goods row is reported by the return value, not by an exception.
  EXPECT_FALSE(LiniaZTowaru(*db_, 99999, true, QStringLiteral("0.00"), none));
}

TEST_F(FakturyNewData, PaidCaptionAndEmptyCells) {
  // The percentage is the amount paid over the total, 50 of 200 being 25 %. Text that is no number
  // counts as nothing paid, and a total of 0 leaves the percentage out, as there is nothing to
  // divide by.
  EXPECT_EQ(ZaplaconoCaption(QStringLiteral("50"), 200), QStringLiteral("Zapłacono: (25%)"));
  EXPECT_EQ(ZaplaconoCaption(QStringLiteral("0"), 200), QStringLiteral("Zapłacono: (0%)"));
  EXPECT_EQ(ZaplaconoCaption(QStringLiteral("abc"), 200), QStringLiteral("Zapłacono: (0%)"));
  EXPECT_EQ(ZaplaconoCaption(QStringLiteral("50"), 0), QStringLiteral("Zapłacono:"));
  // 1 of 8 is 12,5 %: the half goes to the even 12.
  EXPECT_EQ(ZaplaconoCaption(QStringLiteral("1"), 8), QStringLiteral("Zapłacono: (12%)"));
  // One grosz is enough to count as paid; the text is read with a decimal comma.
  EXPECT_TRUE(ZaplaconoData(QStringLiteral("0,01")));
  EXPECT_FALSE(ZaplaconoData(QStringLiteral("0")));

  // Columns 1 to 3 are empty from the start, so the first check already shows that blank text
  // columns are accepted. The result is the zero-based index of the line with an empty number
  // cell, or -1: the third line gives 2.
  const QStringList full{"a", "", "", "", "1", "1,00", "23", "1,23", "0"};
  QStringList third = full;
  third[7].clear();
  EXPECT_EQ(PustaLinia({full, full, full}), -1);
  EXPECT_EQ(PustaLinia({full, full, third}), 2);
  QStringList noIndex = full;
  noIndex[1].clear();
  EXPECT_EQ(PustaLinia({noIndex}), -1);  // only the five number columns count
}

TEST_F(FakturyNewData, SavesTheWorkedExample) {
  // Written on 20 March 2024, the day of the firm's last numbered invoice.
  const testsupport::ChosenToday today(QDate(2024, 3, 20));
  // The stored last date, 20 March, lies after the invoice's 5 March but in the same month. This
  // is what lets the check further down tell "kept" from "overwritten".
  db_->Execute(QStringLiteral("UPDATE faktury_opcje SET ostatnia = ?"), {QDate(2024, 3, 20)});
  const qint64 ksiazka = Towar(QStringLiteral("Książka"), 54, QStringLiteral("8"), QVariant(), true, 5);
  const qint64 kabel =
      Towar(QStringLiteral("Kabel zasilający"), 12.3, QStringLiteral("23"), QVariant(), true, 10);
  const NowaFaktura f = Example(ksiazka, kabel);
  const Zapisana z = ZapiszFakture(*db_, f, 0);
  EXPECT_TRUE(z.towarChanged);

  db::RecordsetPtr h = db_->OpenRecordset(QStringLiteral("SELECT * FROM faktury"));
  ASSERT_FALSE(h->Eof());
  EXPECT_EQ(h->Field("id").toLongLong(), z.id);
  EXPECT_EQ(h->Field("numer").toString(), QStringLiteral("07/03/24"));
  EXPECT_EQ(h->Field("netto").toDouble(), 260.0);
  EXPECT_EQ(h->Field("brutto").toDouble(), 312.3);
  // 100 of 312,30 is paid: the amount is recorded on the invoice, but it does not count as
  // settled.
  EXPECT_EQ(h->Field("wplaty").toDouble(), 100.0);
  EXPECT_FALSE(h->Field("is_zaplacono").toBool());
  // The spaces are part of what is stored: one after the name, one on each side of the number, and
  // a single space for the empty last part. Trimming these would change the stored values.
  EXPECT_EQ(h->Field("konto_nazwa").toString(), QStringLiteral("Bank "));
  EXPECT_EQ(h->Field("konto_numer").toString(), QStringLiteral(" 000 "));
  EXPECT_EQ(h->Field("konto_bic").toString(), QStringLiteral(" "));
  // A buyer typed by hand has no contractor row, hence 0; DodajKontrahenta sets the link later.
  EXPECT_EQ(h->Field("id_kontrahent").toLongLong(), 0);
  // "(nie podano)" is a placeholder and is stored as empty text. In a sale `osoba` comes from the
  // firm's side and `osoba2` from the buyer; a purchase swaps the two, as the purchase test checks
  // with "Cyran" and "Jan".
  EXPECT_EQ(h->Field("osoba").toString(), QString());
  EXPECT_EQ(h->Field("osoba2").toString(), QStringLiteral("Jan"));
  EXPECT_EQ(h->Field("data_sprzedazy_mini").toInt(), 0);
  // Example sets no currency, so the invoice gets the rate 1 and no symbol.
  EXPECT_EQ(h->Field("waluta_kurs").toDouble(), 1.0);
  EXPECT_EQ(h->Field("waluta_symbol").toString(), QString());
  h->Close();

  // Ordered by rowid, the order of insertion, so this also checks that the lines keep the order
  // they had on the invoice.
  db::RecordsetPtr l =
      db_->OpenRecordset(QStringLiteral("SELECT nazwa, brutto, ilosc, upust, id_towar FROM faktury_pola "
                                        "WHERE kat = ? ORDER BY rowid"),
                         {z.id});
  QStringList names, prices;
  for (; !l->Eof(); l->MoveNext()) {
    names << l->Field(0).toString();
    prices << l->Field(1).toString();
  }
  EXPECT_EQ(names, (QStringList{QStringLiteral("Usługa serwisowa"), QStringLiteral("Książka"),
                                QStringLiteral("Kabel zasilający")}));
  // The stored price is the text of `cena`, not of the gross cell: "12,3" and not "12,30".
  EXPECT_EQ(prices, (QStringList{"123", "54", "12,3"}));
  l->Close();

  // Each linked line takes its quantity off the stock: 5 - 1 and 10 - 3. The service line has no
  // goods id and moves nothing.
  EXPECT_EQ(Stan(ksiazka), 4.0);
  EXPECT_EQ(Stan(kabel), 7.0);
  EXPECT_EQ(db_->Scalar(QStringLiteral("SELECT numer FROM faktury_opcje")).toLongLong(), 7);
  // The firm's last numbered date is later in the month than the
  // invoice's: a back-dated invoice does not move it back.
  EXPECT_EQ(vb::CDate(db_->Scalar(QStringLiteral("SELECT ostatnia FROM faktury_opcje"))).date(),
            QDate(2024, 3, 20));

  db::RecordsetPtr w = db_->OpenRecordset(QStringLiteral("SELECT * FROM faktury_wplaty"));
  ASSERT_FALSE(w->Eof());
  EXPECT_EQ(w->Field("tytul").toString(), QStringLiteral("Faktura 07/03/24 z dnia 05.03.2024"));
  EXPECT_EQ(w->Field("kwota").toDouble(), 100.0);
  // The payment made with the invoice is booked as cash even though the invoice's method is
  // "przelew"; that text is remembered as the firm's last method instead, see the end of this
  // test.
  EXPECT_TRUE(w->Field("gotowka").toBool());
  EXPECT_FALSE(w->Field("przelew").toBool());
  EXPECT_EQ(w->Field("id_faktura").toLongLong(), z.id);
  w->Close();

  db::RecordsetPtr t =
      db_->OpenRecordset(QStringLiteral("SELECT * FROM terminarz WHERE temat LIKE '%termin zap%'"));
  ASSERT_FALSE(t->Eof());
  EXPECT_EQ(t->Field("temat").toString(), QStringLiteral("Sprzedaż nr: 07/03/24 - termin zapłaty"));
  EXPECT_EQ(t->Field("tresc").toString(),
            QStringLiteral("Dzień zapłaty za fakturę sprzedaży nr: 07/03/24\r\n\r\nBrutto: 312,30"));
  // The entry is set for 10:00 on the due date, here 3 April 2024.
  EXPECT_EQ(vb::CDate(t->Field("data")), QDateTime(f.terminZaplaty, QTime(10, 0)));
  EXPECT_EQ(t->Field("przedawnienie").toLongLong(), 24);
  EXPECT_EQ(t->Field("ikona").toInt(), 5);
  EXPECT_TRUE(t->Field("stan").toBool());
  t->Close();
  EXPECT_EQ(NzStr(db_->Scalar(QStringLiteral("SELECT sposob_last FROM opcje_dane_firmy"))),
            QStringLiteral("przelew"));
}

TEST_F(FakturyNewData, PurchaseRaisesStockAndKeepsTheCounter) {
  const qint64 ksiazka = Towar(QStringLiteral("Książka"), 54, QStringLiteral("8"), QVariant(), true, 5);
  const qint64 kabel = Towar(QStringLiteral("Kabel"), 12.3, QStringLiteral("23"), QVariant(), true, 10);
  // Example carries the counter 7, so a stored 3 that stays 3 shows that a purchase, numbered by
  // its supplier, does not write the firm's counter.
  SetOpcje(3, QDate(2024, 1, 1), false, QStringLiteral("0"));
  NowaFaktura f = Example(ksiazka, kabel);
  f.rodzaj = 1;
  f.numer = QStringLiteral("FZ/1");
  f.osoba = QStringLiteral("Cyran");
  // A fractional quantity moves the stock exactly: 10 + 2,5 = 12,5.
  f.linie[2].cells[4] = QStringLiteral("2,5");
  f.linie[1].cells[4] = QStringLiteral("abc");  // no number: ilosc 0, no move
  ZapiszFakture(*db_, f, 0);
  EXPECT_EQ(Stan(kabel), 12.5);
  EXPECT_EQ(Stan(ksiazka), 5.0);
  EXPECT_EQ(db_->Scalar(QStringLiteral("SELECT numer FROM faktury_opcje")).toLongLong(), 3);
  EXPECT_EQ(db_->Scalar(QStringLiteral("SELECT data_sprzedazy_mini FROM faktury")).toInt(), 1);
  EXPECT_EQ(NzStr(db_->Scalar(QStringLiteral("SELECT osoba FROM faktury"))), QStringLiteral("Jan"));
  EXPECT_EQ(NzStr(db_->Scalar(QStringLiteral("SELECT osoba2 FROM faktury"))), QStringLiteral("Cyran"));
  EXPECT_TRUE(
      NzStr(db_->Scalar(QStringLiteral("SELECT temat FROM terminarz WHERE temat LIKE '%termin zap%'")))
          .startsWith(QStringLiteral("Zakup nr: ")));
  EXPECT_EQ(db_->Scalar(QStringLiteral("SELECT ilosc FROM faktury_pola WHERE nazwa = 'Książka'")).toDouble(),
            0.0);
}

TEST_F(FakturyNewData, DuplicatesAndReplacement) {
  NowaFaktura f = Example(0, 0);
  // Keeps only the service line, the one without a goods id, so the zero ids passed to Example
  // play no part.
  f.linie.resize(1);
  f.zaplacono = QStringLiteral("0");
  f.terminarz = false;
  const qint64 first = ZapiszFakture(*db_, f, 0).id;

  // Returns the id of the invoice holding the number, or 0. Sales and pro-formas are looked up
  // apart.
  EXPECT_EQ(FindDuplikat(*db_, f.numer, 0, false, QString()), first);
  EXPECT_EQ(FindDuplikat(*db_, f.numer, 0, true, QString()), 0);  // held by a sale, not a pro-forma
  NowaFaktura zakup = f;
  zakup.rodzaj = 1;
  zakup.kontrahent.Nazwa = QStringLiteral("Dostawca A");
  ZapiszFakture(*db_, zakup, 0);
  // For a purchase the supplier's name belongs to the key: two suppliers may use the same number,
  // so "Dostawca B" finds nothing although "Dostawca A" has it.
  EXPECT_NE(FindDuplikat(*db_, f.numer, 1, false, QStringLiteral("Dostawca A")), 0);
  EXPECT_EQ(FindDuplikat(*db_, f.numer, 1, false, QStringLiteral("Dostawca B")), 0);

  // The last argument is the id of the invoice to replace. Its header and lines are deleted and
  // the new invoice gets a new id, so a caller must go on with the id returned, not with the one
  // it passed in.
  const qint64 second = ZapiszFakture(*db_, f, first).id;
  EXPECT_NE(second, first);
  EXPECT_EQ(Count(QStringLiteral("faktury"), QStringLiteral("id = %1").arg(first)), 0);
  EXPECT_EQ(Count(QStringLiteral("faktury_pola"), QStringLiteral("kat = %1").arg(first)), 0);
  EXPECT_EQ(Count(QStringLiteral("faktury_pola"), QStringLiteral("kat = %1").arg(second)), 1);
}

TEST_F(FakturyNewData, FailedLineLeavesTheFileAsItWas) {
  const qint64 ksiazka = Towar(QStringLiteral("Książka"), 54, QStringLiteral("8"), QVariant(), true, 5);
  const qint64 kabel = Towar(QStringLiteral("Kabel"), 12.3, QStringLiteral("23"), QVariant(), true, 10);
  SetOpcje(6, QDate(2024, 1, 1), false, QStringLiteral("0"));
  NowaFaktura f = Example(ksiazka, kabel);
  // A name of 256 characters makes the save throw. It sits in the last of three lines, so the
  // header, the earlier lines, the stock, the payment, the scheduler and the counter must all come
  // out unchanged.
  f.linie[2].cells[0] = QString(256, QLatin1Char('x'));
  // Counted before the save, because a new file may already hold scheduler entries; the other
  // three tables start empty.
  const qint64 plans = Count(QStringLiteral("terminarz"));
  EXPECT_THROW(ZapiszFakture(*db_, f, 0), db::Error);
  for (const char* table : {"faktury", "faktury_pola", "faktury_wplaty"})
    EXPECT_EQ(Count(QString::fromLatin1(table)), 0) << table;
  EXPECT_EQ(Count(QStringLiteral("terminarz")), plans);
  EXPECT_EQ(Stan(ksiazka), 5.0);
  EXPECT_EQ(Stan(kabel), 10.0);
  EXPECT_EQ(db_->Scalar(QStringLiteral("SELECT numer FROM faktury_opcje")).toLongLong(), 6);

  // The same invoice with a short name is saved on the same connection: the failed save must have
  // ended its transaction, and nothing of it may be left to add to the counts of 1 and 3.
  f.linie[2].cells[0] = QStringLiteral("Kabel");
  ZapiszFakture(*db_, f, 0);
  EXPECT_EQ(Count(QStringLiteral("faktury")), 1);
  EXPECT_EQ(Count(QStringLiteral("faktury_pola")), 3);
}

TEST_F(FakturyNewData, NewContractorIsFiledAndLinked) {
  NowaFaktura f = Example(0, 0);
  f.linie.resize(1);
  const qint64 id = ZapiszFakture(*db_, f, 0).id;
  // The invoice has to be saved first: its id is passed in so that the new contractor can be
  // written into its id_kontrahent.
  const qint64 k = DodajKontrahenta(*db_, f.kontrahent, 0, id, QDate(2024, 3, 5));
  EXPECT_EQ(db_->Scalar(QStringLiteral("SELECT id_kontrahent FROM faktury WHERE id = ?"), {id}).toLongLong(),
            k);
  // The note spells the date passed in, with the month's name in the Polish genitive.
  EXPECT_EQ(NzStr(db_->Scalar(QStringLiteral("SELECT notatki FROM kontrahenci WHERE id = ?"), {k})),
            QStringLiteral("Dodany automatycznie 5 marca 2024."));
  EXPECT_EQ(NzStr(db_->Scalar(QStringLiteral("SELECT nazwisko FROM kontrahenci WHERE id = ?"), {k})),
            QStringLiteral("Jan Kowalski"));
}

// Everything the buyer dialog takes goes with the filed contractor: the
// symbol into his row, the authorised person as his contact person; a
// person not named ("(nie podano)", or nothing) files no contact person.
TEST_F(FakturyNewData, TheFiledContractorKeepsTheSymbolAndThePerson) {
  // The three passes share one file, so each looks its rows up by the ids it has just been given,
  // never by name or count.
  for (const QString& osoba : {QStringLiteral("Anna Nowak"), QStringLiteral("(nie podano)"), QString()}) {
    SCOPED_TRACE(osoba.toStdString());
    NowaFaktura f = Example(0, 0);
    f.linie.resize(1);
    f.kontrahent.Symbol = QStringLiteral("PZK");
    f.kontrahent.Ulica = QStringLiteral("Długa 1");
    f.kontrahent.Kod = QStringLiteral("30-001");
    f.kontrahent.Miejscowosc = QStringLiteral("Kraków");
    f.kontrahent.NIP = QStringLiteral("123-456-32-18");
    f.kontrahent.Osoba = osoba;
    const qint64 id = ZapiszFakture(*db_, f, 0).id;
    const qint64 k = DodajKontrahenta(*db_, f.kontrahent, 0, id, QDate(2024, 3, 5));
    db::RecordsetPtr rs = db_->OpenRecordset(
        QStringLiteral("SELECT symbol, ulica, kod, miejscowosc, nip FROM kontrahenci WHERE id = ?"), {k});
    ASSERT_FALSE(rs->Eof());
    EXPECT_EQ(NzStr(rs->Field(0)), QStringLiteral("PZK"));
    EXPECT_EQ(NzStr(rs->Field(1)), QStringLiteral("Długa 1"));
    EXPECT_EQ(NzStr(rs->Field(2)), QStringLiteral("30-001"));
    EXPECT_EQ(NzStr(rs->Field(3)), QStringLiteral("Kraków"));
    EXPECT_EQ(NzStr(rs->Field(4)), QStringLiteral("123-456-32-18"));
    rs->Close();
    const QVariant person =
        db_->Scalar(QStringLiteral("SELECT nazwisko FROM kontrahenci_kontakt WHERE id_kontrahent = ?"), {k});
    // A contact person without a name may be a missing row or a null; both count as none.
    if (osoba == QStringLiteral("Anna Nowak"))
      EXPECT_EQ(NzStr(person), osoba);
    else
      EXPECT_FALSE(person.isValid() && !person.isNull());
  }
}

}  // namespace

namespace {

// The wizard's save refuses numbers no amount holds before it writes
// anything: a line's quantity, price or value, the lines' sum, a total, the
// paid amount, a rate; the worked example itself passes.
TEST_F(FakturyNewData, NumbersNoAmountHoldsStoreNothing) {
  struct Case {
    const char* what;
    // Applied to a fresh Example in each case, so just one thing is wrong at a time and the
    // message can be tied to it.
    std::function<void(NowaFaktura&)> spoil;
    const char* message;  // the start of it, "" for none
  };
  // Messages count lines from 1, so linie[0] is "pozycja 1". In "value" the quantity passes by
  // itself, and it is the product with the price 12,3, about 1,23e15, that goes over the limit.
  const Case cases[] = {
      {"the example", [](NowaFaktura&) {}, ""},
      {"quantity", [](NowaFaktura& f) { f.linie[0].cells[4] = "1e308"; }, "Ilość w pozycji 1 przekracza"},
      {"price", [](NowaFaktura& f) { f.linie[1].cena = "-1e20"; }, "Cena w pozycji 2 przekracza"},
      {"value", [](NowaFaktura& f) { f.linie[2].cells[4] = "99999999999999"; },
       "Wartość w pozycji 3 przekracza"},
      {"sum",
       [](NowaFaktura& f) {
         // Each line alone passes, at 600000000000 x 1000 = 6e14 or less after the discount; only
         // the three together, about 1,74e15, are too much.
         for (Linia& l : f.linie) {
           l.cells[4] = "600000000000";
           l.cena = "1000";
         }
       },
       "Suma wartości pozycji przekracza"},
      {"gross total", [](NowaFaktura& f) { f.razemBrutto = HUGE_VAL; }, "Wartość brutto faktury przekracza"},
      {"paid", [](NowaFaktura& f) { f.zaplacono = "1e308"; }, "Suma wpłat przekracza"},
      {"rate", [](NowaFaktura& f) { f.waluta.kurs = 1e20; }, "Pole „Kurs” nie jest liczbą od 0,0001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NowaFaktura f = Example(0, 0);
    c.spoil(f);
    const QString why = LiczbyBlad(f);
    EXPECT_EQ(why.isEmpty(), *c.message == 0) << why.toStdString();
    // The unspoiled example ends here; it is checked but not saved, so no case adds rows.
    if (why.isEmpty()) continue;
    EXPECT_TRUE(why.startsWith(QString::fromUtf8(c.message))) << why.toStdString();
    const qint64 invoices = Count("faktury"), lines = Count("faktury_pola");
    try {
      ZapiszFakture(*db_, f, 0);
      ADD_FAILURE() << "stored";
    } catch (const db::Error& e) {
      // The save must refuse with the very text LiczbyBlad returned. An exception of another type
      // is not caught here and fails the test.
      EXPECT_EQ(e.Description(), why);
    }
    EXPECT_EQ(Count("faktury"), invoices);
    EXPECT_EQ(Count("faktury_pola"), lines);
  }
}

}  // namespace
