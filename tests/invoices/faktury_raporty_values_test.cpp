#include <gtest/gtest.h>

#include <QString>
#include <QVariant>
#include <limits>
#include <vector>

#include "invoices/faktury_raporty_values.h"
#include "platform/storedvalue.h"
#include "shared/words.h"

namespace {

// The reports read every line's discount as its "0.00" text reads back; the
// rounding is done without the text and must give the same number for
// stored numbers, texts, blanks and what is no number.
TEST(FakturyRaportyValues, DiscountIsItsRoundedTextReadBack) {
  const std::vector<QVariant> values = {QVariant(),
                                        QVariant(QString()),
                                        QVariant(QStringLiteral("abc")),
                                        QVariant(0.0),
                                        QVariant(-0.0),
                                        QVariant(5),
                                        QVariant(qint64(7)),
                                        QVariant(12.345),
                                        QVariant(1.005),
                                        QVariant(-0.004),
                                        QVariant(-0.005),
                                        QVariant(2.675),
                                        QVariant(33.3),
                                        QVariant(99.995),
                                        QVariant(-1e-300),
                                        QVariant(QStringLiteral("12,345")),
                                        QVariant(QStringLiteral(" 7,5 ")),
                                        QVariant(QStringLiteral("1.5")),
                                        QVariant(QStringLiteral("-0,004")),
                                        QVariant(true),
                                        QVariant(std::numeric_limits<double>::infinity())};
  for (const QVariant& v : values) {
    SCOPED_TRACE(v.toString().toStdString());
    EXPECT_EQ(fakturyraporty::Upust(v), fakturyraporty::Liczba(FormatNum(v, QStringLiteral("0.00"))));
  }
  // A discount beyond what a rate holds (1e20, as an older build could
  // store) is read by its column's declaration as no discount, as the layer
  // hands it out (the unusable value): never a discount of its digits.
  for (const QVariant& v : {QVariant(1e20), QVariant(-1e20), stored::UnusableValue()}) {
    SCOPED_TRACE(v.toString().toStdString());
    EXPECT_EQ(fakturyraporty::Upust(v), 0.0);
  }
  for (int i = -20000; i <= 20000; i += 7) {
    const QVariant v(i / 1000.0 * 1.1);
    ASSERT_EQ(fakturyraporty::Upust(v), fakturyraporty::Liczba(FormatNum(v, QStringLiteral("0.00")))) << i;
  }
}

}  // namespace
