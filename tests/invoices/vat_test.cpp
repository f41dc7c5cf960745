// The rate text -> percent rule, the gross <-> net arithmetic and the firm's
// standard rate.
#include <gtest/gtest.h>

#include <QStringList>
#include <QVariant>
#include <memory>
#include <string>

#include "database/newcompany.h"
#include "invoices/sumator.h"
#include "invoices/vat.h"
#include "platform/db.h"
#include "platform/vatmath.h"
#include "platform/vb.h"

namespace {

TEST(VatTest, RateTextsReadByThePolishLocale) {
  const struct {
    const char* text;
    double percent;
    int whole;
  } cases[] = {
      {"23", 23, 23}, {" 8 ", 8, 8}, {"5,5", 5.5, 6}, {"6,5", 6.5, 7},  // halves away from zero
      {"5.5", 0, 0},                                                    // a dot is no decimal point
      {"zw", 0, 0},   {"np", 0, 0},  {"", 0, 0},      {"1e300", 1e300, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_DOUBLE_EQ(vat::Procent(QString::fromUtf8(c.text)), c.percent);
    EXPECT_EQ(vat::ProcentCalkowity(QString::fromUtf8(c.text)), c.whole);
  }
}

TEST(VatTest, GrossAndNet) {
  // 100 net at 23 %: 23 VAT, 123 gross; and back.
  EXPECT_DOUBLE_EQ(vat::BruttoZNetto(100, 23), 123);
  EXPECT_DOUBLE_EQ(vat::VatZNetto(100, 23), 23);
  EXPECT_DOUBLE_EQ(vat::NettoZBrutto(123, 23), 100);
  EXPECT_DOUBLE_EQ(vat::VatZBrutto(123, 23), 23);
  EXPECT_DOUBLE_EQ(vat::NettoZBruttoIloraz(123, 23), 100);
  // 0 % keeps the price.
  EXPECT_DOUBLE_EQ(vat::NettoZBrutto(19.99, 0), 19.99);
  EXPECT_DOUBLE_EQ(vat::BruttoZNetto(19.99, 0), 19.99);
}

// Hand-worked figures for the rates a firm has today. Net 100 gives gross
// 100 + p; gross 100 gives net 100·100/(100 + p): 81.3008… at 23 %, 92.5925…
// at 8 %, 95.2380… at 5 %; a label ("zw.") counts 0 %.
TEST(VatTest, GrossAndNetForTodaysRates) {
  const struct {
    const char* rate;
    double gross;      // of net 100
    double net;        // of gross 100, unrounded
    const char* net2;  // the same to the grosz
    const char* vat2;  // the VAT in gross 100
  } cases[] = {
      {"23", 123, 81.300813008130081, "81,30", "18,70"},
      {"8", 108, 92.592592592592593, "92,59", "7,41"},
      {"5", 105, 95.238095238095238, "95,24", "4,76"},
      {"0", 100, 100, "100,00", "0,00"},
      {"zw.", 100, 100, "100,00", "0,00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rate);
    const double p = vat::Procent(QString::fromUtf8(c.rate));
    EXPECT_DOUBLE_EQ(vat::BruttoZNetto(100, p), c.gross);
    EXPECT_DOUBLE_EQ(vat::VatZNetto(100, p), c.gross - 100);
    EXPECT_NEAR(vat::NettoZBrutto(100, p), c.net, 1e-12);
    EXPECT_NEAR(vat::NettoZBruttoIloraz(100, p), c.net, 1e-12);
    EXPECT_EQ(vb::Format(vat::NettoZBrutto(100, p), "0.00"), c.net2);
    EXPECT_EQ(vb::Format(vat::VatZBrutto(100, p), "0.00"), c.vat2);
  }
}

// Two lines of one unit at gross 1,00 under each summation mode; the modes
// part where a rounding falls on a line or on the rate's sum.
//   by gross:    gross 2,00; VAT of the sum 2·p/(100 + p); net the rest.
//   by net:      line net 1·100/(100 + p) to the grosz, twice; VAT of the sum.
//   column sums: line net and line VAT each to the grosz, then summed.
// At 23 %: line net 0,8130 -> 0,81; line VAT 0,1870 -> 0,19; VAT of gross
// 2,00 is 0,3740 -> 0,37; of net 1,62 it is 0,3726 -> 0,37.
// At 8 %: line net 0,9259 -> 0,93; line VAT 0,0741 -> 0,07; VAT of 2,00 is
// 0,1481 -> 0,15; of net 1,86 it is 0,1488 -> 0,15.
// At 5 %: line net 0,9524 -> 0,95; line VAT 0,0476 -> 0,05; VAT of 2,00 is
// 0,0952 -> 0,10; of net 1,90 it is 0,095 -> 0,10 (half away from zero).
TEST(VatTest, TheThreeSummationModesForTodaysRates) {
  const struct {
    const char* rate;
    int mode;
    double netto, vat, brutto;
  } cases[] = {
      {"23", cSumator::ByGross, 1.63, 0.37, 2.00},    {"23", cSumator::ByNet, 1.62, 0.37, 1.99},
      {"23", cSumator::ColumnSums, 1.62, 0.38, 2.00}, {"8", cSumator::ByGross, 1.85, 0.15, 2.00},
      {"8", cSumator::ByNet, 1.86, 0.15, 2.01},       {"8", cSumator::ColumnSums, 1.86, 0.14, 2.00},
      {"5", cSumator::ByGross, 1.90, 0.10, 2.00},     {"5", cSumator::ByNet, 1.90, 0.10, 2.00},
      {"5", cSumator::ColumnSums, 1.90, 0.10, 2.00},  {"0", cSumator::ByGross, 2.00, 0, 2.00},
      {"0", cSumator::ByNet, 2.00, 0, 2.00},          {"0", cSumator::ColumnSums, 2.00, 0, 2.00},
      {"zw.", cSumator::ByGross, 2.00, 0, 2.00},      {"zw.", cSumator::ByNet, 2.00, 0, 2.00},
      {"zw.", cSumator::ColumnSums, 2.00, 0, 2.00},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.rate) + " mode " + std::to_string(c.mode));
    cSumator s;
    s.SetRodzaj(c.mode);
    s.SetWaluta(1);
    for (int i = 0; i < 2; ++i) s.Add(1, QString::fromUtf8(c.rate), 1.0, 0);
    s.Sumuj();
    EXPECT_NEAR(s.RazemNetto(), c.netto, 1e-9);
    EXPECT_NEAR(s.RazemVat(), c.vat, 1e-9);
    EXPECT_NEAR(s.RazemBrutto(), c.brutto, 1e-9);
  }
}

// The program's queries compute the net price through NETTO_Z_BRUTTO, which
// must give exactly what the C++ routine gives: for a gross as a number or as
// a stored text with a decimal comma, and a rate as text or as a number.
TEST(VatTest, TheSqlFunctionGivesWhatTheRoutineGives) {
  std::unique_ptr<db::Database> firm = newcompany::Create("Firma");
  ASSERT_TRUE(firm);
  const QVariantList grosses{123.0,
                             1.0,
                             0.07,
                             19.99,
                             1234567.89,
                             QStringLiteral("12,30"),
                             QStringLiteral("0,01"),
                             qlonglong(100),
                             QStringLiteral("abc")};
  const QVariantList rates{QStringLiteral("23"),
                           QStringLiteral("8"),
                           QStringLiteral("5"),
                           QStringLiteral("0"),
                           QStringLiteral("zw."),
                           QStringLiteral("5,5"),
                           QStringLiteral("5.5"),
                           QStringLiteral(" 7 "),
                           23.0,
                           qlonglong(8),
                           QVariant()};
  for (const QVariant& gross : grosses) {
    for (const QVariant& rate : rates) {
      SCOPED_TRACE((gross.toString() + " at " + rate.toString()).toStdString());
      const double p = rate.typeId() == QMetaType::QString ? vat::Procent(rate.toString()) : rate.toDouble();
      bool ok = false;
      const double g = vb::CDbl(gross, &ok);
      const double expected = vat::NettoZBrutto(ok ? g : 0.0, p);
      const QVariant sql = firm->Scalar("SELECT NETTO_Z_BRUTTO(?, ?)", {gross, rate});
      EXPECT_EQ(sql.toDouble(), expected);
    }
  }
  // Hand-worked: 12,30 at 23 % is 10,00 net; a Null gross stays Null.
  EXPECT_EQ(firm->Scalar("SELECT FORMAT(NETTO_Z_BRUTTO('12,30', '23'), '0.00')").toString(), "10,00");
  EXPECT_EQ(firm->Scalar("SELECT FORMAT(NETTO_Z_BRUTTO(100, 'zw.'), '0.00')").toString(), "100,00");
  EXPECT_TRUE(firm->Scalar("SELECT NETTO_Z_BRUTTO(NULL, '23')").isNull());
}

TEST(VatTest, TheStandardRateIsTheHighestNumberOfTheList) {
  const struct {
    QStringList list;
    const char* rate;
  } cases[] = {
      {{"0", "5", "8", "23", "zw."}, "23"},   // a new firm's list
      {{"0", "7", "22", "zw."}, "22"},        // a firm kept from before 2011
      {{"0", "7", "22", "23", "zw."}, "23"},  // the old seed with 23 added
      {{"23", "8", "5", "0"}, "23"},          // the order does not matter
      {{"zw.", "np", "7,5", "7"}, "7,5"},     // a decimal comma reads, as the list writes it
      {{"8", "08", "5.5"}, "8"},              // the first of equal rates; "5.5" is no number
      {{"0", "zw."}, "0"},                    // a number, even 0, before the fallback
      {{"zw.", "np", ""}, "23"},              // no number at all
      {{}, "23"},                             // an empty list
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list.join('|').toStdString());
    EXPECT_EQ(vat::StawkaPodstawowa(c.list), QString::fromUtf8(c.rate));
  }
}

TEST(VatTest, ANewFirmHasTodaysRates) {
  std::unique_ptr<db::Database> firm = newcompany::Create("Firma");
  ASSERT_TRUE(firm);
  EXPECT_EQ(vat::Stawki(*firm), QStringList({"0", "5", "8", "23", "zw."}));
  EXPECT_EQ(vat::StawkaPodstawowa(*firm), "23");
  // A firm's own list is its own: with the old rates its standard rate is 22.
  firm->Execute("DELETE FROM opcje_vat");
  for (const char* rate : {"0", "7", "22", "zw."})
    firm->Execute("INSERT INTO opcje_vat (nazwa) VALUES (?)", {rate});
  EXPECT_EQ(vat::StawkaPodstawowa(*firm), "22");
}

TEST(VatTest, RatesOrderByPercentThenByTheirTextsInPolishOrder) {
  // Rates without a number after the numbers; texts (and equal percents) in
  // the order of db::CompareText, which the sort's keys must keep exactly.
  const QStringList texts = {"zw.", "ZW.", "Zwolniony", "np.", "ąb", "ab", "Ab", "a", "", "ł", "l", "7,5a"};
  for (const QString& a : texts)
    for (const QString& b : texts)
      EXPECT_EQ(vat::StawkaPrzed(a, b), db::CompareText(a, b) < 0)
          << a.toStdString() << " " << b.toStdString();
  EXPECT_TRUE(vat::StawkaPrzed(QStringLiteral("5"), QStringLiteral("23")));
  EXPECT_TRUE(vat::StawkaPrzed(QStringLiteral("23"), QStringLiteral("zw.")));
  EXPECT_FALSE(vat::StawkaPrzed(QStringLiteral("zw."), QStringLiteral("0")));
  // The same percent: by the texts.
  EXPECT_EQ(vat::StawkaPrzed(QStringLiteral("7,5"), QStringLiteral("7,50")),
            db::CompareText(QStringLiteral("7,5"), QStringLiteral("7,50")) < 0);
  EXPECT_FALSE(vat::StawkaPrzed(QStringLiteral("8"), QStringLiteral("8")));
}

}  // namespace
