// The rate text -> percent rule, the gross <-> net arithmetic and the firm's
// standard rate.
#include <gtest/gtest.h>

#include <QStringList>
#include <memory>

#include "database/newcompany.h"
#include "invoices/vat.h"
#include "platform/db.h"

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

}  // namespace
