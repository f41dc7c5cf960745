// Invoice totals, the duplicate-number lookup and payment rows on a new
// company file, under each summation mode of the firm.
#include <gtest/gtest.h>

#include "../database/newcompany.h"
#include "invoices/faktury_sumy.h"
#include "platform/msgbox.h"
#include "shared/settings.h"
#include "shared/state.h"

namespace {

// One invoice line as Faktura stores it. The price and VAT rate stay text, so "12,5" and "zw."
// reach the table exactly as written, and upust is a percentage in a QVariant so that QVariant()
// can store NULL.
struct SumyLinia {
  double ilosc;
  const char* brutto;  // stored text, decimal comma
  const char* vat;
  QVariant upust;
};

class FakturySumy : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so the tests can use Db() without a
  // check. Mode 2 is only the starting point; TotalsUnderEachSummationMode replaces it for each
  // case.
  void SetUp() override {
    CurrentDatabase = newcompany::Create();
    ASSERT_TRUE(CurrentDatabase);
    SetMode(2);
  }
  // Both globals outlive the fixture object, so they are cleared here. The options go first, while
  // the database they were made under is still open.
  void TearDown() override {
    AppOptions.reset();
    CurrentDatabase.reset();
  }
  db::Database& Db() { return *CurrentDatabase; }
  // Deleting first keeps a single row for the setting however often the mode changes. The options
  // object is rebuilt after the insert, so nothing held by the previous one carries into the next
  // case.
  void SetMode(int mode) {
    Db().Execute(QStringLiteral("DELETE FROM options WHERE nazwa = 'faktury_wedlug'"));
    Db().Execute(QStringLiteral("INSERT INTO options (nazwa, wartosc) VALUES ('faktury_wedlug', ?)"),
                 {QString::number(mode)});
    AppOptions = std::make_unique<clsOptions>();
  }
  // Stores an invoice with its lines and returns its id, which the lines carry in kat. The
  // pro-forma flag is written as -1 or 0.
  qint64 Faktura(const QList<SumyLinia>& linie, double kurs = 1, const QString& numer = QStringLiteral("FV/1"),
                 int rodzaj = 0, bool proforma = false, const QString& nazwisko = QStringLiteral("Alfa")) {
    Db().Execute(QStringLiteral("INSERT INTO faktury (numer, rodzaj, proforma, nazwisko, waluta_kurs) "
                                "VALUES (?, ?, ?, ?, ?)"),
                 {numer, rodzaj, proforma ? -1 : 0, nazwisko, kurs});
    // Read before the lines go in, because their own inserts would change the last id.
    const qint64 id = Db().LastInsertId();
    for (const SumyLinia& l : linie)
      Db().Execute(QStringLiteral("INSERT INTO faktury_pola (kat, nazwa, ilosc, brutto, vat, upust) "
                                  "VALUES (?, 'x', ?, ?, ?, ?)"),
                   {id, l.ilosc, QString::fromUtf8(l.brutto), QString::fromUtf8(l.vat), l.upust});
    return id;
  }
  // The order is net, VAT, gross, then the same three from the waluta_ fields; the expected arrays
  // below depend on it.
  static std::array<double, 6> Sumy(db::Recordset& rs) {
    return {rs["wartosc_netto"].toDouble(),      rs["wartosc_vat"].toDouble(),
            rs["wartosc_brutto"].toDouble(),     rs["waluta_wartosc_netto"].toDouble(),
            rs["waluta_wartosc_vat"].toDouble(), rs["waluta_wartosc_brutto"].toDouble()};
  }
};

// Two lines of 1,00 at 23% tell the modes apart: each net is 0.81, so both modes give 1.62. Mode 2
// expects VAT of 0.37, which is 23% of 1.62 rounded, and a gross of 1.99; mode 0 keeps the gross
// of 2.00 and expects 0.38. With the rate 4.25 the waluta_ fields hold the converted amounts:
// 16.26 becomes 69.11 and 20.00 becomes 85.00.
TEST_F(FakturySumy, TotalsUnderEachSummationMode) {
  const qint64 jedna = Faktura({{1, "123,00", "23", 0}});
  const qint64 dwie = Faktura({{1, "1,00", "23", 0}, {1, "1,00", "23", 0}});
  const qint64 euro = Faktura({{2, "10", "23", 0}}, 4.25);
  struct Case {
    int mode;
    qint64 id;
    std::array<double, 6> expected;
  } cases[] = {
      {0, jedna, {100.00, 23.00, 123.00, 100.00, 23.00, 123.00}},
      {1, jedna, {100.00, 23.00, 123.00, 100.00, 23.00, 123.00}},
      {2, jedna, {100.00, 23.00, 123.00, 100.00, 23.00, 123.00}},
      {2, dwie, {1.62, 0.37, 1.99, 1.62, 0.37, 1.99}},
      {0, dwie, {1.62, 0.38, 2.00, 1.62, 0.38, 2.00}},
      {0, euro, {16.26, 3.74, 20.00, 69.11, 15.89, 85.00}},
  };
  for (const Case& c : cases) {
    SetMode(c.mode);
    // A new capture per case, so a message is charged to the case that raised it.
    vb::MsgBoxCapture boxes;
    auto rs = DBGetSumRs(Db(), c.id);
    ASSERT_TRUE(rs);
    const auto got = Sumy(*rs);
    for (int i = 0; i < 6; ++i)
      EXPECT_DOUBLE_EQ(got[i], c.expected[i]) << "mode " << c.mode << " field " << i;
    EXPECT_TRUE(boxes.Calls().isEmpty());
  }
}

// An invoice without lines is a normal zero, while an id with no invoice also gives zeros but
// reports an error.
TEST_F(FakturySumy, EmptyAndUnknownInvoices) {
  const qint64 pusta = Faktura({});
  {
    vb::MsgBoxCapture boxes;
    auto rs = DBGetSumRs(Db(), pusta);
    EXPECT_EQ(Sumy(*rs), (std::array<double, 6>{0, 0, 0, 0, 0, 0}));
    auto q = MakeSumQuery(Db(), pusta);
    ASSERT_TRUE(q);
    // The query itself yields NULL when there are no lines to sum; DBGetSumRs is what turns that
    // into zeros.
    EXPECT_TRUE(q->Field("wnetto").isNull());
    EXPECT_TRUE(q->Field("wbrutto").isNull());
    EXPECT_TRUE(boxes.Calls().isEmpty());
  }
  vb::MsgBoxCapture boxes;
  // The id is above the 32-bit range as well as unused.
  auto rs = DBGetSumRs(Db(), 4000000000LL);
  ASSERT_TRUE(rs);
  EXPECT_EQ(Sumy(*rs), (std::array<double, 6>{0, 0, 0, 0, 0, 0}));
  ASSERT_EQ(boxes.Calls().size(), 1);
  EXPECT_TRUE(boxes.LastPrompt().startsWith(QStringLiteral("DBGetSumRs Error! \r\n")));
  EXPECT_EQ(boxes.Calls().first().buttons & vb::vbCritical, vb::vbCritical);
}

TEST_F(FakturySumy, SumQueryRoundsEachLineAndReadsTheDecimalComma) {
  struct Case {
    QList<SumyLinia> linie;
    double netto, brutto;
  } cases[] = {
      {{{1, "0,07", "23", 0}, {1, "0,07", "23", 0}, {1, "0,07", "23", 0}}, 0.18, 0.21},
      {{{2, "100,00", "23", 10}}, 146.34, 180.00},
      {{{3, "12,5", "zw.", 0}}, 37.50, 37.50},
      {{{1, "50", "23", 100}, {1, "123", "23", 0}}, 100.00, 123.00},
      // A line stored without a discount counts undiscounted.
      {{{1, "123", "23", QVariant()}}, 100.00, 123.00},
  };
  for (const Case& c : cases) {
    const qint64 id = Faktura(c.linie);
    auto q = MakeSumQuery(Db(), id);
    ASSERT_TRUE(q);
    EXPECT_NEAR(q->Field("wnetto").toDouble(), c.netto, 1e-9) << id;
    EXPECT_NEAR(q->Field("wbrutto").toDouble(), c.brutto, 1e-9) << id;
  }
}

// Letter case is ignored in both number and name. The contractor's name counts for purchases only:
// the sale is stored under "Alfa" yet is found with an empty name.
TEST_F(FakturySumy, DuplicateNumberLookup) {
  const qint64 sprzedaz = Faktura({}, 1, QStringLiteral("FV/1"));
  Faktura({}, 1, QStringLiteral("FV/1"), 0, true);
  const qint64 zakup = Faktura({}, 1, QStringLiteral("Z/7"), 1, false, QStringLiteral("Dostawca Beta"));
  struct Case {
    const char* numer;
    int rodzaj;
    bool proforma;
    const char* nazwisko;
    qint64 expected;  // 0: none found
  } cases[] = {
      {"fv/1", 0, false, "", sprzedaz},
      {"FV/2", 0, false, "", 0},
      {"Z/7", 1, false, "dostawca beta", zakup},
      {"Z/7", 1, true, "Dostawca Beta", zakup},  // the flag plays no part for a purchase
      {"Z/7", 1, false, "Dostawca Gamma", 0},
      {"Z/7", 0, false, "Dostawca Beta", 0},
  };
  for (const Case& c : cases) {
    auto rs = FindFakturaByNumer(Db(), QString::fromUtf8(c.numer), c.rodzaj, c.proforma,
                                 QString::fromUtf8(c.nazwisko));
    if (c.expected == 0) {
      EXPECT_TRUE(rs->Eof()) << c.numer;
    } else {
      ASSERT_FALSE(rs->Eof()) << c.numer;
      EXPECT_EQ(rs->Field("id").toLongLong(), c.expected) << c.numer;
      EXPECT_TRUE(rs->HasField(QStringLiteral("waluta_kurs")));
    }
  }
  // A sale and a pro-forma of one number are no duplicates of each other.
  auto proforma = FindFakturaByNumer(Db(), QStringLiteral("FV/1"), 0, true, QString());
  ASSERT_FALSE(proforma->Eof());
  EXPECT_NE(proforma->Field("id").toLongLong(), sprzedaz);
  // Only one record may match, so the sale with the same number is not in the result.
  proforma->MoveNext();
  EXPECT_TRUE(proforma->Eof());
}

// One flag decides both columns: true sets gotowka and clears przelew, false does the reverse.
TEST_F(FakturySumy, PaymentIsCashOrTransfer) {
  const qint64 id = Faktura({});
  const qint64 gotowka =
      AddWplata(Db(), id, QStringLiteral("Zaliczka"), 12.5, QDate(2024, 3, 5), true, QString());
  const qint64 przelew = AddWplata(Db(), id, QStringLiteral("Reszta"), 7, QDate(2024, 3, 6), false, "uw");
  // Growing ids make ORDER BY id below return the payments in the order they were added.
  EXPECT_GT(przelew, gotowka);
  auto rs = Db().OpenRecordset(
      QStringLiteral("SELECT * FROM faktury_wplaty WHERE id_faktura = ? ORDER BY id"), {id});
  ASSERT_FALSE(rs->Eof());
  EXPECT_EQ(rs->Field("id").toLongLong(), gotowka);
  EXPECT_EQ(rs->Field("gotowka").toBool(), true);
  EXPECT_EQ(rs->Field("przelew").toBool(), false);
  EXPECT_EQ(rs->Field("kwota").toDouble(), 12.5);
  EXPECT_EQ(rs->Field("data").toDateTime().date(), QDate(2024, 3, 5));
  rs->MoveNext();
  EXPECT_EQ(rs->Field("gotowka").toBool(), false);
  EXPECT_EQ(rs->Field("przelew").toBool(), true);
  EXPECT_EQ(rs->Field("uwagi").toString(), QStringLiteral("uw"));
}

}  // namespace
