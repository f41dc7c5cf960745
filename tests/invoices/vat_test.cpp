// The rate text -> percent rule and the gross <-> net arithmetic.
#include <gtest/gtest.h>

#include "invoices/vat.h"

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

}  // namespace
