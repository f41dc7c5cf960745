#pragma once
// The one reader of numbers that come from outside the program: the files
// the imports read, the replies of the rates service and of the shop. Each
// entrance keeps the spelling it has always read; the reader adds what
// every one of them needs: a number that is finite and lies within the
// bound of the column it is stored in. A result of arithmetic on such a
// number (a gross price worked out from a net one) passes Check before it
// is stored.
#include <QString>
#include <optional>

namespace outside {

// How an entrance writes its numbers.
enum class Spelling {
  // The Polish form of the imported files (vb::CDbl): a decimal comma,
  // blanks grouping thousands, an exponent; "12.5" is no such number.
  Polish,
  // A rate of the rates table: the Polish form, or a dot as the decimal
  // point where the text has no comma ("4.2631"), as the currency dialog
  // has always read the table.
  Rate,
  // The shop service's form: an optional sign, digits and "." as the
  // decimal point, the whole text (blanks around it aside); "2,5", "1e5",
  // "nan" and "0x10" are none.
  Plain,
};

// The values a column holds: from `low` (included or not) to `high`.
struct Bound {
  double low = 0;
  double high = 0;
  bool lowIncluded = true;
};

// The largest amount the currency arithmetic holds, the bound of every
// amount, price, quantity and stock count brought from outside.
inline constexpr double kMaxAmount = 922337203685477.0;
// Amounts, prices, quantities and stock: 0 to kMaxAmount.
inline constexpr Bound kAmount{0.0, kMaxAmount, true};
// A rate of exchange as a document keeps it: four decimals, so the
// smallest rate is 0,0001 (a smaller one would read back as 0); a rate
// typed into a box and one downloaded are held to it alike.
inline constexpr Bound kRate{0.0001, kMaxAmount, true};
// The largest counter (a document series' number, a report's last
// position): a counter column is a Long.
inline constexpr double kMaxCounter = 2147483647.0;

enum class Fault {
  None,
  NotANumber,  // not a number of the spelling ("abc", "nan", "1.5" in Polish)
  NotFinite,   // a number too large for a double, or an infinite result
  OutOfBound,  // a number outside the column's bound
};

// A number read and checked. The number is reached only through Value(),
// which is none for a refused text, so that no caller takes a refused text
// for 0 without saying so.
class Reading {
 public:
  Reading() = default;
  // A number the bound holds.
  explicit Reading(double value) : value_(value) {}
  // A refusal.
  explicit Reading(Fault why) : fault(why) {}

  bool Ok() const { return fault == Fault::None; }
  // The number; none when the text or the number was refused.
  std::optional<double> Value() const {
    if (!Ok()) return std::nullopt;
    return value_;
  }

  Fault fault = Fault::None;

 private:
  double value_ = 0;
};

// The number of the spelling, without a bound: nothing for a text that is
// no such number. A Plain number too large for a double is an infinity of
// its sign (the shop window shows it so); the Polish forms refuse it.
std::optional<double> Parse(const QString& text, Spelling spelling);

// The whole text as a number of the spelling within the bound.
Reading Read(const QString& text, Spelling spelling, const Bound& bound);

// A number worked out from numbers read (or read by other means): refused
// when it is not finite or lies outside the bound. A number below the
// smallest a double holds at full precision (1e-320) counts as 0, and so
// does -0: refused where 0 is outside the bound (a rate), 0 where it is in.
Reading Check(double value, const Bound& bound);

// The Polish words for a fault, to follow the value's name: "nie jest
// liczbą", "nie jest liczbą od 0 do 922 337 203 685 477", for a bound
// without its low end "nie jest liczbą większą od 0 i nie większą niż ...".
QString FaultText(Fault fault, const Bound& bound);

}  // namespace outside
