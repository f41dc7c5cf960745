// The reading of typed numbers: every spelling a user may type, the bounds
// one unit either side, the smallest numbers, and the check of a total.
#include <gtest/gtest.h>

#include <QString>
#include <cmath>
#include <limits>
#include <optional>

#include "shared/settings.h"
#include "shared/typednumber.h"

namespace {

using outside::Fault;

const QString kDigits400 = QString(400, QLatin1Char('9'));

TEST(TypedNumber, EverySpellingWithinItsBound) {
  struct Case {
    QString text;
    outside::Bound bound;
    Fault fault;
    double value;
  };
  const outside::Bound sig = typed::kSigned;
  const outside::Bound amount = typed::kAmount;
  const outside::Bound rate = typed::kRate;
  const Case cases[] = {
      {"12,50", sig, Fault::None, 12.5},
      {"12,50", amount, Fault::None, 12.5},
      {"12,50", rate, Fault::None, 12.5},
      {" 1 234,5 ", sig, Fault::None, 1234.5},
      {"12.50", sig, Fault::NotANumber, 0},  // a dot is no decimal point here
      {"1,2,3", sig, Fault::NotANumber, 0},
      {"-0", sig, Fault::None, 0},
      {"-0", amount, Fault::None, 0},
      {"-0", rate, Fault::OutOfBound, 0},
      {"0", rate, Fault::OutOfBound, 0},
      {"", sig, Fault::NotANumber, 0},
      {"abc", sig, Fault::NotANumber, 0},
      {"inf", sig, Fault::NotANumber, 0},
      {"nan", sig, Fault::NotANumber, 0},
      {kDigits400, sig, Fault::NotANumber, 0},
      {"1e400", sig, Fault::NotANumber, 0},
      {"1e308", sig, Fault::OutOfBound, 0},
      {"-1e308", sig, Fault::OutOfBound, 0},
      {"1e308", rate, Fault::OutOfBound, 0},
      {"1e20", sig, Fault::OutOfBound, 0},
      {"1e20", rate, Fault::OutOfBound, 0},
      {"99999999999999999", sig, Fault::OutOfBound, 0},
      // The bound of an amount, one unit either side, on both sides of 0.
      {"922337203685476", sig, Fault::None, 922337203685476.0},
      {"922337203685477", sig, Fault::None, 922337203685477.0},
      {"922337203685478", sig, Fault::OutOfBound, 0},
      {"-922337203685477", sig, Fault::None, -922337203685477.0},
      {"-922337203685478", sig, Fault::OutOfBound, 0},
      {"922337203685477", amount, Fault::None, 922337203685477.0},
      {"922337203685478", amount, Fault::OutOfBound, 0},
      {"-1", amount, Fault::OutOfBound, 0},
      {"-1", sig, Fault::None, -1},
      {"922337203685477", rate, Fault::None, 922337203685477.0},
      {"922337203685478", rate, Fault::OutOfBound, 0},
      // A rate: four decimals, so 0,0001 is the smallest.
      {"-5", rate, Fault::OutOfBound, 0},
      {"4,2631", rate, Fault::None, 4.2631},
      {"0,0001", rate, Fault::None, 0.0001},
      {"0,00009", rate, Fault::OutOfBound, 0},
      // Below a double's full precision: 0, refused where 0 is.
      {"1e-320", rate, Fault::OutOfBound, 0},
      {"1e-320", sig, Fault::None, 0},
      {"1e-320", amount, Fault::None, 0},
      {"-1e-320", amount, Fault::None, 0},
  };
  for (const Case& c : cases) {
    const outside::Reading r = typed::Read(c.text, c.bound);
    EXPECT_EQ(r.fault, c.fault) << c.text.left(40).toStdString() << " low " << c.bound.low;
    EXPECT_EQ(r.Value(), c.fault == Fault::None ? std::optional<double>(c.value) : std::nullopt)
        << c.text.left(40).toStdString() << " low " << c.bound.low;
    if (r.Value() == 0.0) {
      EXPECT_FALSE(std::signbit(*r.Value())) << c.text.left(40).toStdString();  // no -0
    }
  }
}

TEST(TypedNumber, MessagesNameTheFieldAndTheBound) {
  const QString nb(QChar(0x00A0));
  const QString max = "922" + nb + "337" + nb + "203" + nb + "685" + nb + "477";
  EXPECT_EQ(typed::Message("Kurs", typed::Read("1e308", typed::kRate), typed::kRate),
            "Pole „Kurs” nie jest liczbą od 0,0001 do " + max + ".");
  EXPECT_EQ(typed::Message("Ilość", typed::Read("1e308", typed::kSigned), typed::kSigned),
            "Pole „Ilość” nie jest liczbą od -" + max + " do " + max + ".");
  EXPECT_EQ(typed::Message("Cena", typed::Read("1,2,3", typed::kAmount), typed::kAmount),
            "Pole „Cena” nie jest liczbą.");
  EXPECT_EQ(typed::TotalMessage("Wartość brutto faktury"),
            "Wartość brutto faktury przekracza największą kwotę, jaką program przechowuje (" + max + ").");
}

TEST(TypedNumber, TotalsAreFiniteAmounts) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double value;
    bool ok;
  };
  const Case cases[] = {
      {12.5, true},
      {-12.5, true},
      {0, true},
      {922337203685477.0, true},
      {922337203685478.0, false},
      {-922337203685478.0, false},
      {1e308 * 1.23, false},
      {inf, false},
      {-inf, false},
      {std::nan(""), false},
      {1.23e18, false},
  };
  for (const Case& c : cases) EXPECT_EQ(typed::TotalOk(c.value), c.ok) << c.value;
}

// The readers of numbers that fill no stored amount: a typed text and a
// setting read the Polish form whole, with no bound of their own (a
// year box or a margin keeps its own limits), and give none for any other
// text, where a reading of their own took "12.5" as 12,5 or "" as 0.
TEST(TypedNumber, TheUnboundReadersTakeThePolishFormOnly) {
  const struct {
    const char* text;
    std::optional<double> number;
  } cases[] = {
      {"12,5", 12.5},         {" 7 ", 7.0},       {"-0,25", -0.25},      {"1E+300", 1e300},
      {"12.5", std::nullopt}, {"", std::nullopt}, {"abc", std::nullopt}, {"nan", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(typed::Parse(QString::fromUtf8(c.text)), c.number);
    EXPECT_EQ(SettingNumber(QString::fromUtf8(c.text)), c.number);
  }
}

}  // namespace
