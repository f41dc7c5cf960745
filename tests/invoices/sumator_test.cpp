// The totals engine: line values and per-rate totals in the three summation
// modes, rate groups, currency and the rate rows.
#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>
#include <bit>
#include <cmath>

#include "invoices/sumator.h"
#include "platform/vb.h"
#include "shared/settings.h"
#include "shared/state.h"
#include "support/testsupport.h"

namespace {

struct Line {
  double ilosc;
  const char* vat;
  double brutto;
  double upust;
};

struct Totals {
  double netto, vat, brutto;
};

constexpr double kEps = 1e-9;

cSumator Summed(int mode, const std::vector<Line>& lines, double waluta = 1.0) {
  cSumator s;
  s.SetRodzaj(mode);
  s.SetWaluta(waluta);
  for (const Line& l : lines) {
    double brutto = l.brutto;
    s.Add(l.ilosc, QString::fromUtf8(l.vat), brutto, l.upust);
  }
  s.Sumuj();
  return s;
}

void ExpectTotals(const cSumator& s, Totals doc, Totals pln, const char* what) {
  SCOPED_TRACE(what);
  EXPECT_NEAR(s.RazemNetto(), doc.netto, kEps);
  EXPECT_NEAR(s.RazemVat(), doc.vat, kEps);
  EXPECT_NEAR(s.RazemBrutto(), doc.brutto, kEps);
  EXPECT_NEAR(s.RazemWalutaNetto(), pln.netto, kEps);
  EXPECT_NEAR(s.RazemWalutaVat(), pln.vat, kEps);
  EXPECT_NEAR(s.RazemWalutaBrutto(), pln.brutto, kEps);
}

double Num(const QString& text) { return vb::CDbl(text); }

TEST(SumatorTest, EmptyDocumentHasNoRowsAndZeroTotals) {
  for (int mode : {0, 1, 2}) {
    cSumator s = Summed(mode, {});
    ExpectTotals(s, {0, 0, 0}, {0, 0, 0}, "empty");
    EXPECT_EQ(s.StawkiCount(), 0);
    EXPECT_EQ(s.StawkiFind(QStringLiteral("23")), -1);
    for (int row : {-1, 0, 1}) {
      for (int col : {0, 3, 7}) EXPECT_EQ(s.StawkiItem(row, col), QString());
    }
  }
}

// Two lines of 1 x 1,00 at 23 %: every line is 0,81 + 0,19 = 1,00, but the
// document differs by mode because modes 1 and 2 tax the group's sum.
TEST(SumatorTest, TwoLinesOfOneZlotyInEveryMode) {
  struct Case {
    int mode;
    Totals doc;
  } cases[] = {
      {cSumator::ColumnSums, {1.62, 0.38, 2.00}},
      {cSumator::ByGross, {1.63, 0.37, 2.00}},
      {cSumator::ByNet, {1.62, 0.37, 1.99}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    cSumator s;
    s.SetRodzaj(c.mode);
    for (int i = 0; i < 2; ++i) {
      double brutto = 1.0;
      const QStringList line = s.Add(1, QStringLiteral("23"), brutto, 0);
      ASSERT_EQ(line.size(), cSumator::LineFieldCount);
      EXPECT_EQ(line[cSumator::LineWartNetto], QStringLiteral("0,81"));
      EXPECT_EQ(line[cSumator::LineWartVat], QStringLiteral("0,19"));
      EXPECT_EQ(line[cSumator::LineWartBrutto], QStringLiteral("1"));
      EXPECT_EQ(line[cSumator::LinePlnNetto], QStringLiteral("0,81"));
      EXPECT_EQ(line[cSumator::LinePlnBrutto], QStringLiteral("1"));
    }
    s.Sumuj();
    // Without a rate the złoty totals are the currency totals.
    ExpectTotals(s, c.doc, c.doc, "document");
    ASSERT_EQ(s.StawkiCount(), 1);
    EXPECT_EQ(s.StawkiItem(0, cSumator::RowStawka), QStringLiteral("23"));
    EXPECT_NEAR(Num(s.StawkiItem(0, cSumator::RowNetto)), c.doc.netto, kEps);
    EXPECT_NEAR(Num(s.StawkiItem(0, cSumator::RowVat)), c.doc.vat, kEps);
    EXPECT_NEAR(Num(s.StawkiItem(0, cSumator::RowBrutto)), c.doc.brutto, kEps);
    EXPECT_NEAR(Num(s.StawkiItem(0, cSumator::RowPlnBrutto)), c.doc.brutto, kEps);
    EXPECT_EQ(s.StawkiItem(0, cSumator::RowEmpty), QString());
  }
}

TEST(SumatorTest, DiscountIsTakenOffBothUnitPrices) {
  cSumator s;
  s.SetRodzaj(cSumator::ColumnSums);
  double brutto = 100;
  const QStringList line = s.Add(1, QStringLiteral("23"), brutto, 10);
  EXPECT_DOUBLE_EQ(brutto, 90.0);  // the discounted gross comes back
  EXPECT_EQ(line[cSumator::LineIlosc], QStringLiteral("1"));
  EXPECT_EQ(line[cSumator::LineNetto], QStringLiteral("73,1707317073171"));
  EXPECT_EQ(line[cSumator::LineVat], QStringLiteral("23"));
  EXPECT_EQ(line[cSumator::LineBrutto], QStringLiteral("90"));
  EXPECT_EQ(line[cSumator::LineWartNetto], QStringLiteral("73,17"));
  EXPECT_EQ(line[cSumator::LineWartVat], QStringLiteral("16,83"));
  EXPECT_EQ(line[cSumator::LineWartBrutto], QStringLiteral("90"));
  EXPECT_EQ(line[cSumator::LineUpust], QStringLiteral("10"));
  s.Sumuj();
  ExpectTotals(s, {73.17, 16.83, 90.00}, {73.17, 16.83, 90.00}, "discount");
}

// Correction lines carry negative quantities; rounding is symmetrical about
// zero, so every value is the negation of the positive line.
TEST(SumatorTest, NegativeQuantityMirrorsPositiveInEveryMode) {
  for (int mode : {0, 1, 2}) {
    SCOPED_TRACE(mode);
    const std::vector<Line> plus = {{2.5, "23", 12.35, 7.5}, {3, "8", 0.05, 0}, {1, "5", 2.675, 0}};
    std::vector<Line> minus = plus;
    for (Line& l : minus) l.ilosc = -l.ilosc;
    cSumator a = Summed(mode, plus, 4.3215);
    cSumator b = Summed(mode, minus, 4.3215);
    ExpectTotals(b, {-a.RazemNetto(), -a.RazemVat(), -a.RazemBrutto()},
                 {-a.RazemWalutaNetto(), -a.RazemWalutaVat(), -a.RazemWalutaBrutto()}, "mirrored");
  }
  cSumator s = Summed(cSumator::ByGross, {{-1, "23", 1.00, 0}});
  ExpectTotals(s, {-0.81, -0.19, -1.00}, {-0.81, -0.19, -1.00}, "mode 1, -1 x 1,00");
}

TEST(SumatorTest, RateTextsGroupCaseBlindAndLabelsCountZero) {
  cSumator s = Summed(cSumator::ColumnSums, {{1, "zw", 10, 0}, {1, "0", 20, 0}, {1, "ZW", 5, 0}});
  ASSERT_EQ(s.StawkiCount(), 2);
  // "zw" and "ZW" are one group carrying the text added last; "0" is its own.
  EXPECT_EQ(s.StawkiItem(0, 0), QStringLiteral("0"));
  EXPECT_EQ(s.StawkiItem(1, 0), QStringLiteral("ZW"));
  EXPECT_NEAR(Num(s.StawkiItem(1, cSumator::RowNetto)), 15.0, kEps);
  EXPECT_NEAR(Num(s.StawkiItem(1, cSumator::RowVat)), 0.0, kEps);
  EXPECT_NEAR(Num(s.StawkiItem(1, cSumator::RowBrutto)), 15.0, kEps);
  EXPECT_NEAR(Num(s.StawkiItem(0, cSumator::RowBrutto)), 20.0, kEps);
  EXPECT_EQ(s.StawkiFind(QStringLiteral("zw")), 1);
  EXPECT_EQ(s.StawkiFind(QStringLiteral("Zw")), 1);
  EXPECT_EQ(s.StawkiFind(QStringLiteral("0")), 0);
  EXPECT_EQ(s.StawkiFind(QStringLiteral("np")), -1);
  ExpectTotals(s, {35, 0, 35}, {35, 0, 35}, "labels");
}

TEST(SumatorTest, RowsFollowTheLastLineOfEachRate) {
  struct Case {
    std::vector<const char*> rates;
    QStringList rows;
  } cases[] = {
      {{"23", "8", "23"}, {"8", "23"}},
      {{"23", "8", "5"}, {"23", "8", "5"}},
      {{"5", "23", "5", "8", "23"}, {"5", "8", "23"}},
      {{"8", "8", "8"}, {"8"}},
  };
  for (const Case& c : cases) {
    std::vector<Line> lines;
    for (const char* rate : c.rates) lines.push_back({1, rate, 10, 0});
    for (int mode : {0, 1, 2}) {
      cSumator s = Summed(mode, lines);
      QStringList rows;
      for (int i = 0; i < s.StawkiCount(); ++i) rows << s.StawkiItem(i, 0);
      EXPECT_EQ(rows, c.rows) << "mode " << mode;
    }
  }
}

// The złoty values come from the unrounded unit prices times the rate, not
// from the rounded currency values: 0,8130 x 4 rounds to 3,25, not 4 x 0,81.
TEST(SumatorTest, ZlotyValuesComeFromUnroundedPrices) {
  struct Case {
    int mode;
    Totals doc, pln;
  } cases[] = {
      {cSumator::ByNet, {0.81, 0.19, 1.00}, {3.25, 0.75, 4.00}},
      {cSumator::ColumnSums, {0.81, 0.19, 1.00}, {3.25, 0.75, 4.00}},
      {cSumator::ByGross, {0.81, 0.19, 1.00}, {3.25, 0.75, 4.00}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    cSumator s;
    s.SetRodzaj(c.mode);
    s.SetWaluta(4);
    double brutto = 1.0;
    const QStringList line = s.Add(1, QStringLiteral("23"), brutto, 0);
    EXPECT_EQ(line[cSumator::LinePlnNetto], QStringLiteral("3,25"));
    s.Sumuj();
    ExpectTotals(s, c.doc, c.pln, "rate 4");
    EXPECT_NEAR(Num(s.StawkiItem(0, cSumator::RowPlnNetto)), c.pln.netto, kEps);
    EXPECT_NEAR(Num(s.StawkiItem(0, cSumator::RowPlnVat)), c.pln.vat, kEps);
    EXPECT_NEAR(Num(s.StawkiItem(0, cSumator::RowPlnBrutto)), c.pln.brutto, kEps);
  }
}

TEST(SumatorTest, RateAppliesToLinesAddedAfterItIsSet) {
  cSumator s;
  s.SetRodzaj(cSumator::ColumnSums);
  double brutto = 123;
  s.Add(1, QStringLiteral("23"), brutto, 0);
  s.SetWaluta(2);
  brutto = 123;
  s.Add(1, QStringLiteral("23"), brutto, 0);
  s.Sumuj();
  ExpectTotals(s, {200, 46, 246}, {300, 69, 369}, "rate set between lines");
}

// A mixed document where the modes part ways: discounts, several rates,
// fractional quantities and a currency. The "23" lines are 3 x 19,99 less 5 %
// (net 46,32, VAT 10,65, gross 56,97) and 2 x 0,99 less 12,5 % (1,41, 0,32,
// 1,73): column sums add the line values, by gross taxes 58,70 as a whole,
// by net taxes 47,73 as a whole.
TEST(SumatorTest, MixedDocumentInEveryMode) {
  const std::vector<Line> lines = {
      {3, "23", 19.99, 5}, {0.5, "8", 7.77, 0}, {2, "23", 0.99, 12.5}, {1, "zw", 50, 0}, {7, "8", 1.11, 0}};
  struct Case {
    int mode;
    Totals row23, doc, pln;
  } cases[] = {
      {cSumator::ColumnSums, {47.73, 10.97, 58.70}, {108.52, 11.84, 120.36}, {217.04, 23.69, 240.73}},
      {cSumator::ByGross, {47.72, 10.98, 58.70}, {108.52, 11.84, 120.36}, {217.04, 23.68, 240.72}},
      {cSumator::ByNet, {47.73, 10.98, 58.71}, {108.52, 11.84, 120.36}, {217.04, 23.69, 240.73}},
  };
  for (const Case& c : cases) {
    cSumator s = Summed(c.mode, lines, 2.0);
    ExpectTotals(s, c.doc, c.pln, QStringLiteral("mode %1").arg(c.mode).toUtf8().constData());
    ASSERT_EQ(s.StawkiCount(), 3);
    EXPECT_EQ(s.StawkiItem(0, 0), QStringLiteral("23"));
    EXPECT_EQ(s.StawkiItem(1, 0), QStringLiteral("zw"));
    EXPECT_EQ(s.StawkiItem(2, 0), QStringLiteral("8"));
    EXPECT_NEAR(Num(s.StawkiItem(0, cSumator::RowNetto)), c.row23.netto, kEps);
    EXPECT_NEAR(Num(s.StawkiItem(0, cSumator::RowVat)), c.row23.vat, kEps);
    EXPECT_NEAR(Num(s.StawkiItem(0, cSumator::RowBrutto)), c.row23.brutto, kEps);
  }
}

// The reports add lines without their texts: the values must be the texts
// read back, and the rows and totals the same to the last bit.
TEST(SumatorTest, ValuesWithoutTextsMatchTheTextsInEveryMode) {
  const std::vector<Line> lines = {
      {3, "23", 19.99, 5}, {0.5, "8", 7.77, 0},        {2, "23", 0.99, 12.5},       {1, "zw", 50, 0},
      {7, "8", 1.11, 0},   {-1.333, "23", 0.07, 33.3}, {1e-7, "ZW", 123456.789, 0}, {2, "abc", 3.33, 0}};
  for (const int mode : {cSumator::ColumnSums, cSumator::ByGross, cSumator::ByNet}) {
    SCOPED_TRACE(mode);
    cSumator texts, values;
    for (cSumator* s : {&texts, &values}) {
      s->SetRodzaj(mode);
      s->SetWaluta(4.1234);
    }
    for (const Line& l : lines) {
      double brutto = l.brutto;
      const QStringList t = texts.Add(l.ilosc, QString::fromUtf8(l.vat), brutto, l.upust);
      const cSumator::LineValues v = values.AddValues(l.ilosc, QString::fromUtf8(l.vat), l.brutto, l.upust);
      EXPECT_EQ(v.netto, Num(t[cSumator::LineNetto]));
      EXPECT_EQ(v.brutto, Num(t[cSumator::LineBrutto]));
      EXPECT_EQ(v.wartNetto, Num(t[cSumator::LineWartNetto]));
      EXPECT_EQ(v.wartVat, Num(t[cSumator::LineWartVat]));
      EXPECT_EQ(v.wartBrutto, Num(t[cSumator::LineWartBrutto]));
      EXPECT_EQ(v.plnNetto, Num(t[cSumator::LinePlnNetto]));
      EXPECT_EQ(v.plnVat, Num(t[cSumator::LinePlnVat]));
      EXPECT_EQ(v.plnBrutto, Num(t[cSumator::LinePlnBrutto]));
    }
    EXPECT_EQ(texts.Sumuj(), values.Sumuj());
    EXPECT_EQ(texts.RazemNetto(), values.RazemNetto());
    EXPECT_EQ(texts.RazemWalutaBrutto(), values.RazemWalutaBrutto());
    EXPECT_EQ(values.StawkiCount(), 4);

    // Summed without the rows' texts: the same totals, the same texts when
    // asked for, and each amount as its text reads back.
    cSumator bare;
    bare.SetRodzaj(mode);
    bare.SetWaluta(4.1234);
    for (const Line& l : lines) bare.AddValues(l.ilosc, QString::fromUtf8(l.vat), l.brutto, l.upust);
    bare.SumujWartosci();
    EXPECT_EQ(bare.RazemWalutaNetto(), texts.RazemWalutaNetto());
    EXPECT_EQ(bare.RazemVat(), texts.RazemVat());
    ASSERT_EQ(bare.StawkiCount(), texts.StawkiCount());
    for (int row = 0; row < bare.StawkiCount(); ++row) {
      for (int col = 0; col < cSumator::RowColumnCount; ++col) {
        EXPECT_EQ(bare.StawkiItem(row, col), texts.StawkiItem(row, col));
        if (col != cSumator::RowStawka && col != cSumator::RowEmpty) {
          EXPECT_EQ(bare.StawkiWartosc(row, col), Num(texts.StawkiItem(row, col)));
        }
      }
    }
    EXPECT_EQ(bare.StawkiFind(QStringLiteral("zW")), texts.StawkiFind(QStringLiteral("ZW")));
    EXPECT_EQ(bare.StawkiWartosc(0, cSumator::RowStawka), 0.0);
    EXPECT_EQ(bare.StawkiWartosc(bare.StawkiCount(), cSumator::RowNetto), 0.0);
  }
}

TEST(SumatorTest, UnknownModeGivesRowsWithZeroAmounts) {
  cSumator s = Summed(5, {{1, "23", 100, 0}, {2, "8", 10, 0}}, 4);
  const QStringList line = s.Add(1, QStringLiteral("23"), 100.0, 0);
  for (int f = cSumator::LineWartNetto; f <= cSumator::LinePlnBrutto; ++f) EXPECT_EQ(Num(line[f]), 0.0);
  s.Sumuj();
  ASSERT_EQ(s.StawkiCount(), 2);
  EXPECT_EQ(s.StawkiItem(0, 0), QStringLiteral("8"));
  EXPECT_EQ(s.StawkiItem(1, 0), QStringLiteral("23"));
  for (int row = 0; row < 2; ++row) {
    for (int col = 1; col <= 6; ++col) EXPECT_EQ(Num(s.StawkiItem(row, col)), 0.0);
  }
  ExpectTotals(s, {0, 0, 0}, {0, 0, 0}, "mode 5");
}

TEST(SumatorTest, StawkiItemOutOfRangeAndClear) {
  cSumator s = Summed(cSumator::ColumnSums, {{1, "23", 123, 0}});
  EXPECT_EQ(s.StawkiItem(1, 0), QString());
  EXPECT_EQ(s.StawkiItem(0, 8), QString());
  EXPECT_EQ(s.StawkiItem(0, -1), QString());
  EXPECT_EQ(s.StawkiItem(0, 1), QStringLiteral("100"));

  // Clear forgets the lines; rows and totals stay until the next Sumuj.
  s.Clear();
  EXPECT_EQ(s.StawkiCount(), 1);
  EXPECT_NEAR(s.RazemBrutto(), 123, kEps);
  double brutto = 10;
  s.Add(1, QStringLiteral("8"), brutto, 0);
  s.Sumuj();
  ASSERT_EQ(s.StawkiCount(), 1);
  EXPECT_EQ(s.StawkiItem(0, 0), QStringLiteral("8"));
  EXPECT_NEAR(s.RazemBrutto(), 10, kEps);
}

// A rate is read by the Polish locale: "5,5" is 5.5 %, while "5.5" is no
// number and counts 0 % (it once counted 55 %), in its own group.
TEST(SumatorTest, RateWithADotCountsZero) {
  // Gross 105.50 at 5,5 %: net 100.00 (105.5 - 105.5 * 5.5 / 105.5), VAT 5.50.
  cSumator s = Summed(cSumator::ColumnSums, {{1, "5,5", 105.5, 0}, {1, "5.5", 105.5, 0}});
  ASSERT_EQ(s.StawkiCount(), 2);
  EXPECT_NEAR(Num(s.StawkiItem(0, cSumator::RowNetto)), 100.0, kEps);
  EXPECT_NEAR(Num(s.StawkiItem(0, cSumator::RowVat)), 5.5, kEps);
  EXPECT_EQ(s.StawkiItem(1, 0), QStringLiteral("5.5"));
  EXPECT_NEAR(Num(s.StawkiItem(1, cSumator::RowNetto)), 105.5, kEps);
  EXPECT_NEAR(Num(s.StawkiItem(1, cSumator::RowVat)), 0.0, kEps);
  ExpectTotals(s, {205.5, 5.5, 211}, {205.5, 5.5, 211}, "dot");
}

// The mode comes from the firm's option when the engine is created; a value
// a whole-number option cannot hold takes the default instead of throwing.
TEST(SumatorTest, ModeIsReadFromTheOptionAtCreation) {
  const QString path = testsupport::TempDir() + QStringLiteral("/opcje.zvd");
  CurrentDatabase = db::Database::Create(path);
  CurrentDatabase->Execute(
      QStringLiteral("CREATE TABLE options (id INTEGER PRIMARY KEY, nazwa TEXT, wartosc TEXT)"));
  struct Case {
    const char* value;
    int mode;
  } cases[] = {{"0", 0},     {"1", 1},     {"2", 2},      {"", 0},      {"abc", 0},
               {nullptr, 0}, {"99999", 0}, {"-40000", 0}, {"1e300", 0}, {"7", 7}};
  for (const Case& c : cases) {
    CurrentDatabase->Execute(QStringLiteral("DELETE FROM options"));
    if (c.value)
      CurrentDatabase->Execute(
          QStringLiteral("INSERT INTO options (nazwa, wartosc) VALUES ('faktury_wedlug', ?)"),
          {QString::fromUtf8(c.value)});
    AppOptions = std::make_unique<clsOptions>();
    cSumator s;
    EXPECT_EQ(s.Rodzaj(), c.mode) << (c.value ? c.value : "(no row)");
    EXPECT_EQ(s.Waluta(), 1.0);
  }
  AppOptions.reset();
  CurrentDatabase.reset();
  cSumator without;
  EXPECT_EQ(without.Rodzaj(), 0);
}

// An engine that sums a register keeps the values of the lines it has met:
// whatever it has kept (more distinct lines than it keeps, lines met once,
// twice and many times, in every mode and at two rates of exchange), each
// line's values equal those of an engine that meets the line for the first
// time. The same when the mixed lines follow a long run of lines all
// distinct, which makes the engine stop looking for a while.
TEST(SumatorTest, KeptLineValuesEqualTheLinesComputedAfresh) {
  const QStringList rates = {QStringLiteral("23"), QStringLiteral("8"), QStringLiteral("zw.")};
  for (const int distinct : {0, 120000})
    for (int mode = 0; mode <= 2; ++mode) {
      cSumator kept;
      kept.SetRodzaj(mode);
      // 45,000 distinct lines, beyond what the engine keeps, each met up to
      // three times in an order that mixes them, after the lines each met
      // once (prices of their own, from 200 zł on).
      for (int n = -distinct; n < 3 * 45000; ++n) {
        const int line = n < 0 ? n : int((quint64(n) * 2654435761u) % 45000);
        if (n >= 45000 && line % 3 == 0) continue;
        const int at = n < 0 ? -n : line;
        const double rate = at % 2 ? 4.3217 : 1.0;
        const double qty = 1 + at % 7 * 0.5, discount = at % 4 * 2.5;
        const double price = n < 0 ? 200 + 0.01 * at : 0.01 * (line % 9973) + 1.99;
        const QString& vat = rates[at % rates.size()];
        kept.SetWaluta(rate);
        cSumator fresh;
        fresh.SetRodzaj(mode);
        fresh.SetWaluta(rate);
        const cSumator::LineValues a = kept.AddValues(qty, vat, price, discount);
        const cSumator::LineValues b = fresh.AddValues(qty, vat, price, discount);
        ASSERT_EQ(a.netto, b.netto) << mode << " " << line;
        ASSERT_EQ(a.brutto, b.brutto) << mode << " " << line;
        ASSERT_EQ(a.wartNetto, b.wartNetto) << mode << " " << line;
        ASSERT_EQ(a.wartVat, b.wartVat) << mode << " " << line;
        ASSERT_EQ(a.wartBrutto, b.wartBrutto) << mode << " " << line;
        ASSERT_EQ(a.plnNetto, b.plnNetto) << mode << " " << line;
        ASSERT_EQ(a.plnVat, b.plnVat) << mode << " " << line;
        ASSERT_EQ(a.plnBrutto, b.plnBrutto) << mode << " " << line;
      }
    }
}

// The same quantity and price in thousands of settings of the rest (more
// discounts than the engine numbers, three rates, two rates of exchange,
// every mode), each met several times: every line's sums and values equal
// those of an engine that meets the line for the first time, so a line kept
// for one setting is never taken for another's.
TEST(SumatorTest, OneLineInManySettingsSumsAsComputedAfresh) {
  const QStringList rates = {QStringLiteral("23"), QStringLiteral("8"), QStringLiteral("zw.")};
  cSumator kept;
  for (int pass = 0; pass < 3; ++pass)
    for (int n = 0; n < 6000; ++n) {
      const int mode = n % 3;
      const double rate = n / 3 % 2 ? 4.3217 : 1.0;
      const double discount = 0.001 * (n % 5000);
      const QString& vat = rates[n / 6 % rates.size()];
      kept.Clear();
      kept.SetRodzaj(mode);
      kept.SetWaluta(rate);
      cSumator fresh;
      fresh.SetRodzaj(mode);
      fresh.SetWaluta(rate);
      kept.AddToSums(3, vat, 19.99, discount);
      fresh.AddToSums(3, vat, 19.99, discount);
      kept.SumujWartosci();
      fresh.SumujWartosci();
      ASSERT_EQ(kept.RazemNetto(), fresh.RazemNetto()) << pass << " " << n;
      ASSERT_EQ(kept.RazemVat(), fresh.RazemVat()) << pass << " " << n;
      ASSERT_EQ(kept.RazemBrutto(), fresh.RazemBrutto()) << pass << " " << n;
      ASSERT_EQ(kept.RazemWalutaNetto(), fresh.RazemWalutaNetto()) << pass << " " << n;
      ASSERT_EQ(kept.RazemWalutaVat(), fresh.RazemWalutaVat()) << pass << " " << n;
      ASSERT_EQ(kept.RazemWalutaBrutto(), fresh.RazemWalutaBrutto()) << pass << " " << n;
      const cSumator::LineValues a = kept.AddValues(3, vat, 19.99, discount);
      const cSumator::LineValues b = fresh.AddValues(3, vat, 19.99, discount);
      ASSERT_EQ(a.netto, b.netto) << pass << " " << n;
      ASSERT_EQ(a.brutto, b.brutto) << pass << " " << n;
      ASSERT_EQ(a.wartVat, b.wartVat) << pass << " " << n;
      ASSERT_EQ(a.plnBrutto, b.plnBrutto) << pass << " " << n;
    }
}

// A register's engine sums each document's totals alone (SumujRazemWartosci),
// its lines added for their sums, looked up among the known lines while
// their table is small and computed afresh once it has grown: every
// document's six totals, bit for bit, as a fresh engine's SumujWartosci
// gives them, in every mode, with rates that take turns, a foreign rate, a
// line no number is, and a run of thousands of distinct lines (past the
// table's small size) between documents that repeat earlier lines.
TEST(SumatorTest, TotalsAloneOfManyDocumentsSumAsARowsSumOfAFreshEngine) {
  const QStringList rates = {QStringLiteral("23"), QStringLiteral("8"), QStringLiteral("zw"),
                             QStringLiteral("5"), QStringLiteral("ZW")};
  const auto bits = [](double v) { return std::isnan(v) ? quint64(1) : std::bit_cast<quint64>(v); };
  for (int mode : {0, 1, 2, 7}) {
    cSumator kept;
    kept.SetKeepsUnusable(true);
    kept.SetRodzaj(mode);
    for (int doc = 0; doc < 1400; ++doc) {
      // Documents 200..999 hold distinct lines only: over 4,000 of them.
      const bool distinct = doc >= 200 && doc < 1000;
      const int lines = 1 + doc % 6;
      const double waluta = doc % 7 == 0 ? 4.3215 : 1.0;
      cSumator fresh;
      fresh.SetKeepsUnusable(true);
      fresh.SetRodzaj(mode);
      kept.Clear();
      kept.SetWaluta(waluta);
      fresh.SetWaluta(waluta);
      for (int i = 0; i < lines; ++i) {
        const int n = distinct ? doc * 8 + i : (doc * 5 + i * 3) % 40;
        const double ilosc = 1 + n % 3 + (n % 4 == 1 ? 0.5 : 0);
        const double brutto = doc == 1200 && i == 0 ? std::nan("") : 10 + n * 0.37 + (n % 5) * 0.0001;
        const double upust = n % 9 == 0 ? 5 : 0;
        const QString& vat = rates[(n + i) % rates.size()];
        kept.AddToSums(ilosc, vat, brutto, upust);
        fresh.AddToSums(ilosc, vat, brutto, upust);
      }
      kept.SumujRazemWartosci();
      fresh.SumujWartosci();
      SCOPED_TRACE(testing::Message() << "mode " << mode << " document " << doc);
      ASSERT_EQ(bits(kept.RazemNetto()), bits(fresh.RazemNetto()));
      ASSERT_EQ(bits(kept.RazemVat()), bits(fresh.RazemVat()));
      ASSERT_EQ(bits(kept.RazemBrutto()), bits(fresh.RazemBrutto()));
      ASSERT_EQ(bits(kept.RazemWalutaNetto()), bits(fresh.RazemWalutaNetto()));
      ASSERT_EQ(bits(kept.RazemWalutaVat()), bits(fresh.RazemWalutaVat()));
      ASSERT_EQ(bits(kept.RazemWalutaBrutto()), bits(fresh.RazemWalutaBrutto()));
    }
  }
}

}  // namespace
