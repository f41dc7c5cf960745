// The one reader of outside numbers: every entrance's spelling, the bounds
// of amounts and rates one unit either side, and the arithmetic that runs
// out of them.
#include <gtest/gtest.h>

#include <QString>
#include <cmath>
#include <limits>

#include "platform/outsidenumber.h"
#include "platform/vatmath.h"

namespace {

using outside::Fault;
using outside::Spelling;

// Four hundred nines are close to 1e400, past the largest double of about 1.8e308. The Polish and
// rate spellings refuse such a text as NotANumber, while the plain one reads it as infinity and so
// reports NotFinite.
const QString kDigits400 = QString(400, QLatin1Char('9'));

TEST(OutsideNumber, EverySpellingWithinItsBound) {
  struct Case {
    QString text;
    Spelling spelling;
    outside::Bound bound;
    Fault fault;
    // Refusals list 0 here, which is what value_or(0) gives for them below.
    double value;
  };
  // Both ends belong to the amount's bound: "0" and "922337203685477" pass, "-0,01" and
  // "922337203685478" do not. Whole numbers of this size are exact in a double, so neighbours one
  // unit apart stay distinct.
  const outside::Bound amount = outside::kAmount;
  // The low end of a rate is 0.0001 and is itself accepted, so "0,0001" passes and "0,00009" is
  // out of bound.
  const outside::Bound rate = outside::kRate;
  // The fault tells which step refused the text. "1e308" is a number in the Polish form and fails
  // on the bound, while "1e5" in the plain form, which takes no exponent, is not a number at all.
  // In a rate "4.2631" has no comma, so its dot is the decimal point; "1.234,5" has one, so the
  // dot makes it NotANumber.
  const Case cases[] = {
      // The imports' Polish form.
      {"100", Spelling::Polish, amount, Fault::None, 100},
      {"1 234,5", Spelling::Polish, amount, Fault::None, 1234.5},
      {" 12,5 ", Spelling::Polish, amount, Fault::None, 12.5},
      {"0", Spelling::Polish, amount, Fault::None, 0},
      {"1e3", Spelling::Polish, amount, Fault::None, 1000},
      {"1e308", Spelling::Polish, amount, Fault::OutOfBound, 0},
      {"1,7976931348623157e308", Spelling::Polish, amount, Fault::OutOfBound, 0},
      {"1e20", Spelling::Polish, amount, Fault::OutOfBound, 0},
      {"922337203685476", Spelling::Polish, amount, Fault::None, 922337203685476.0},
      {"922337203685477", Spelling::Polish, amount, Fault::None, 922337203685477.0},
      {"922337203685478", Spelling::Polish, amount, Fault::OutOfBound, 0},
      {"1", Spelling::Polish, amount, Fault::None, 1},
      {"-1", Spelling::Polish, amount, Fault::OutOfBound, 0},
      {"-0,01", Spelling::Polish, amount, Fault::OutOfBound, 0},
      {"nan", Spelling::Polish, amount, Fault::NotANumber, 0},
      {"inf", Spelling::Polish, amount, Fault::NotANumber, 0},
      {"Infinity", Spelling::Polish, amount, Fault::NotANumber, 0},
      {kDigits400, Spelling::Polish, amount, Fault::NotANumber, 0},
      {"1.5", Spelling::Polish, amount, Fault::NotANumber, 0},
      {"", Spelling::Polish, amount, Fault::NotANumber, 0},
      {"abc", Spelling::Polish, amount, Fault::NotANumber, 0},
      // A rate: the comma, or a dot in a text without one, as the currency
      // dialog reads it; above 0.
      {"4,2631", Spelling::Rate, rate, Fault::None, 4.2631},
      {"4.2631", Spelling::Rate, rate, Fault::None, 4.2631},
      {" 4,2631 ", Spelling::Rate, rate, Fault::None, 4.2631},
      {"abc", Spelling::Rate, rate, Fault::NotANumber, 0},
      {"", Spelling::Rate, rate, Fault::NotANumber, 0},
      {"0", Spelling::Rate, rate, Fault::OutOfBound, 0},
      {"0,0001", Spelling::Rate, rate, Fault::None, 0.0001},
      {"0,00009", Spelling::Rate, rate, Fault::OutOfBound, 0},
      {"0,00000001", Spelling::Rate, rate, Fault::OutOfBound, 0},
      {"1", Spelling::Rate, rate, Fault::None, 1},
      {"-1", Spelling::Rate, rate, Fault::OutOfBound, 0},
      {"-4,2631", Spelling::Rate, rate, Fault::OutOfBound, 0},
      {"1e308", Spelling::Rate, rate, Fault::OutOfBound, 0},
      {kDigits400 + ",5", Spelling::Rate, rate, Fault::NotANumber, 0},
      {"922337203685477", Spelling::Rate, rate, Fault::None, 922337203685477.0},
      {"922337203685478", Spelling::Rate, rate, Fault::OutOfBound, 0},
      {"1.234,5", Spelling::Rate, rate, Fault::NotANumber, 0},
      {"1.2.3", Spelling::Rate, rate, Fault::NotANumber, 0},
      {"4,2631abc", Spelling::Rate, rate, Fault::NotANumber, 0},
      {"nan", Spelling::Rate, rate, Fault::NotANumber, 0},
      // The shop's plain form: a dot, nothing else.
      {"2.5", Spelling::Plain, amount, Fault::None, 2.5},
      {" 3 ", Spelling::Plain, amount, Fault::None, 3},
      {"2,5", Spelling::Plain, amount, Fault::NotANumber, 0},
      {"1e5", Spelling::Plain, amount, Fault::NotANumber, 0},
      {"nan", Spelling::Plain, amount, Fault::NotANumber, 0},
      {"0x10", Spelling::Plain, amount, Fault::NotANumber, 0},
      {kDigits400, Spelling::Plain, amount, Fault::NotFinite, 0},
      {"-" + kDigits400, Spelling::Plain, amount, Fault::NotFinite, 0},
      {"-1", Spelling::Plain, amount, Fault::OutOfBound, 0},
      {"922337203685477", Spelling::Plain, amount, Fault::None, 922337203685477.0},
      {"922337203685478", Spelling::Plain, amount, Fault::OutOfBound, 0},
  };
  for (const Case& c : cases) {
    const outside::Reading r = outside::Read(c.text, c.spelling, c.bound);
    // The text is cut to 40 characters to keep the 400-digit rows readable. The spelling is
    // printed too, because texts such as "-1" occur under more than one.
    EXPECT_EQ(r.fault, c.fault) << c.text.left(40).toStdString() << " spelling " << int(c.spelling);
    EXPECT_EQ(r.Ok(), c.fault == Fault::None) << c.text.left(40).toStdString();
    // The comparison allows four steps of a double, which near 922337203685477 are 0.125 each, 0.5
    // together, so a result one unit off still fails.
    EXPECT_DOUBLE_EQ(r.Value().value_or(0), c.value) << c.text.left(40).toStdString();
    // An accepted "0" and a refusal both come out as 0 in the check above; only has_value tells
    // them apart.
    EXPECT_EQ(r.Value().has_value(), r.Ok()) << c.text.left(40).toStdString();  // no number of a refusal
  }
}

// Parse applies no bound and lets infinity through as a value; it is Read that turns the same text
// into NotFinite.
TEST(OutsideNumber, ParseKeepsTheShopWindowsInfinity) {
  EXPECT_EQ(outside::Parse(kDigits400, Spelling::Plain), std::numeric_limits<double>::infinity());
  EXPECT_EQ(outside::Parse("-" + kDigits400, Spelling::Plain), -std::numeric_limits<double>::infinity());
  EXPECT_FALSE(outside::Parse(kDigits400, Spelling::Polish).has_value());
  // An empty optional never equals a number, so this fails on a refusal as well as on a wrong
  // value.
  EXPECT_EQ(outside::Parse("4.5", Spelling::Rate), 4.5);
  EXPECT_FALSE(outside::Parse("4.5", Spelling::Polish).has_value());
}

// Arithmetic on numbers within their bound can still leave it: a gross
// price from a net one at 23 %.
TEST(OutsideNumber, ArithmeticOutOfTheBoundIsRefused) {
  const double max = std::numeric_limits<double>::max();
  struct Case {
    double value;
    Fault fault;
  };
  const Case cases[] = {
      {vat::BruttoZNetto(max, 23), Fault::NotFinite},    // 1,797e308 × 1,23 overflows
      {vat::BruttoZNetto(1e308, 23), Fault::NotFinite},  // so does 1e308 × 1,23
      {vat::BruttoZNetto(1e20, 23), Fault::OutOfBound},  // 1,23e20
      // 922 337 203 685 477 × 1,23 = 1,134e15, beyond the bound.
      {vat::BruttoZNetto(922337203685477.0, 23), Fault::OutOfBound},
      {vat::BruttoZNetto(100, 23), Fault::None},
      {std::nan(""), Fault::NotFinite},
      {-std::numeric_limits<double>::infinity(), Fault::NotFinite},
      {outside::kMaxAmount, Fault::None},
      {outside::kMaxAmount + 1, Fault::OutOfBound},
  };
  // Check takes a computed number, with no text to parse. Infinity also lies above the bound, yet
  // NotFinite is the fault expected for it. NaN compares false with either end, so comparing with
  // the ends alone would not catch it.
  for (const Case& c : cases) EXPECT_EQ(outside::Check(c.value, outside::kAmount).fault, c.fault) << c.value;
  // The same 0 is a valid amount, but it lies below the 0.0001 a rate needs.
  EXPECT_EQ(outside::Check(0, outside::kRate).fault, Fault::OutOfBound);
  EXPECT_TRUE(outside::Check(123, outside::kAmount).Ok());
  EXPECT_DOUBLE_EQ(*outside::Check(123, outside::kAmount).Value(), 123);
}

TEST(OutsideNumber, FaultTexts) {
  // The digit groups are joined by no-break spaces. An ordinary space in the expected text would
  // look the same on screen and fail the comparison.
  const QString nb(QChar(0x00A0));
  // A text that is no number gets a message without the bound; the other two faults name both
  // ends.
  EXPECT_EQ(outside::FaultText(Fault::NotANumber, outside::kAmount), "nie jest liczbą");
  EXPECT_EQ(outside::FaultText(Fault::OutOfBound, outside::kAmount),
            "nie jest liczbą od 0 do 922" + nb + "337" + nb + "203" + nb + "685" + nb + "477");
  // NotFinite shares its wording with OutOfBound, here with the rate's low end written with a
  // decimal comma.
  EXPECT_EQ(outside::FaultText(Fault::NotFinite, outside::kRate),
            "nie jest liczbą od 0,0001 do 922" + nb + "337" + nb + "203" + nb + "685" + nb + "477");
  // A bound without its low end.
  EXPECT_EQ(outside::FaultText(Fault::OutOfBound, {0, 10, false}),
            "nie jest liczbą większą od 0 i nie większą niż 10");
  // No fault gives no text. QString compares a null and an empty string as equal, so either would
  // pass.
  EXPECT_EQ(outside::FaultText(Fault::None, outside::kRate), QString());
}

}  // namespace
