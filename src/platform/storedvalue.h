#pragma once
// Numbers read back from a firm's file. An older version stored whatever
// was typed (an infinite rate, a total of 1e308, a stock of 1e20), which no
// amount of this program holds. Such a value is left out of a sum, a chart
// or a conversion, and a list or a printout shows the mark in place of its
// digits ("Inf", "NaN" or hundreds of digits never reach the user).
//
// Every stored number is read here, by the reader of its column's stored
// form, with the bound of the kind of value it holds. The columns are
// declared with their form and kind where the tables are defined
// (database/tables_columns.h); a window or a report reads a stored amount
// as stored::Read(field, <its column>) and never parses it itself.
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <limits>
#include <optional>

namespace stored {

// The one value a declared number column hands out for what it holds but no
// number of its kind can be (a text that is no number, an infinity, a number
// past its bound): the data layer gives it in place of the stored value, so
// that whatever a caller does with it, it never shows as "Inf", "NaN" or
// digits, nor as 0. As a text (toString, vb::CStr, vb::Format) it is the mark
// "poza zakresem"; as a number (toDouble, vb::CDbl) Not-a-Number, which a sum
// keeps and every formatter shows as the mark; no write takes it.
struct Unusable {
  friend bool operator==(Unusable, Unusable) { return true; }
};

// The value itself (its conversions are registered before it is first made).
QVariant UnusableValue();
bool IsUnusable(const QVariant& value);

// Whether a stored number is one an amount, a price, a quantity or a rate
// can hold: finite and within ±outside::kMaxAmount.
bool InAmountBound(double value);

// What a list or a printout shows in place of a number InAmountBound
// refuses: "poza zakresem".
QString OutOfBoundMark();

// Whether a stored text names an infinity or Not-a-Number ("Inf", "-Inf",
// "NaN", as an older version wrote such a number into a text column): no
// amount, where a reading of the text as a number would take it for 0.
bool NamesNotFinite(const QString& text);

// Whether a text shown or kept for a stored number names none a line can
// keep: the mark shown for a number out of bound (which would read as 0),
// or an infinity or Not-a-Number an older version spelled.
bool ShowsNoNumber(const QString& text);

// How a column stores its values. The forms stay as older files and builds
// wrote them: an invoice line's gross price is text, say.
enum class Form { Text, Integer, Double, Date, YesNo };

// What kind of value a numeric column holds, which gives its bound.
enum class Kind {
  None,      // no number (a name, a date, a flag)
  Amount,    // a sum of money: a total, a payment, a balance
  Price,     // the price of one unit
  Quantity,  // a quantity or a stock count
  Rate,      // a rate of exchange or a percent
  Counter,   // a whole number the program counts with (hours, a weight)
};

// A column as the readers see it: how it stores, what it holds.
struct Column {
  Form form = Form::Text;
  Kind kind = Kind::None;
};

// A stored number as a reader gives it. What it holds is reached only
// through a read that says what it is for: Summed() for a sum, a list or a
// conversion, Shown() for a text, AsStored() where the stored form itself is
// needed, stored::Whole for a counter; so no caller shows or adds a number
// out of bound by reading it raw.
class Number {
 public:
  Number() = default;
  // `value` as stored (0 for no number), whether it is a number of its form
  // and whether its kind holds it; the readers below make it.
  Number(double value, bool number, bool inBound) : value_(value), number_(number), inBound_(inBound) {}

  // The stored value is a number of its form (Null, an empty text or a text
  // that is no number are none).
  bool IsNumber() const { return number_; }
  // ... and a value of its kind can hold it (finite, within ±kMaxAmount).
  bool InBound() const { return inBound_; }
  // The declared read, what a sum, a list or a conversion takes: the value
  // when in bound, 0 for no number, and Not-a-Number for a number out of
  // bound, so that a total holding it is no number either and every
  // formatter (vb::Format, vb::CStr) shows it as the mark, as it shows the
  // row; a check of a bound (outside::Check) refuses it.
  double Summed() const {
    if (inBound_) return value_;
    return number_ ? std::numeric_limits<double>::quiet_NaN() : 0.0;
  }
  // The number as the file holds it, out of bound or not: for a read that
  // needs the stored form by name (the upgrade, a row copied or written
  // back as it was).
  double AsStored() const { return value_; }
  // What a list or a printout shows: the value in `format` (vb::Format), the
  // mark for a number out of bound, an empty text for no number.
  QString Shown(const QString& format) const;

 private:
  double value_ = 0;  // the number as stored; 0 for Null, an empty text or a text that is no number
  bool number_ = false;
  bool inBound_ = false;
};

// The readers, one per stored form. A text holds the number in the Polish
// form the program writes (vb::CStr, read back by vb::CDbl: a decimal comma,
// an exponent); a number column may hold text an older file put there, read
// the same way.
Number FromText(const QVariant& value, Kind kind);
Number FromDouble(const QVariant& value, Kind kind);
Number FromInteger(const QVariant& value, Kind kind);
// The reader of the column's form.
Number Read(const QVariant& value, const Column& column);
// A field of a declared number column as the data layer hands it out,
// already read through its declaration (Declared below): the number, none
// for Null, or out of bound for the unusable value. Every kind and form
// reads such a value alike, so a caller that stands below the declarations
// (a list printout) reads it so and names no column of its own.
Number FromLayer(const QVariant& value);

// The value the data layer hands out for a stored value of a declared number
// column: Null for Null or an empty text; the stored number itself when its
// kind holds it; the number a text spells (the program's form "12,30",
// "1 234,56", or the point an older file wrote, "23.99"), as a number, or for
// a column kept as text as its text in the program's form (the text itself
// when it is in that form already); UnusableValue() for anything else.
QVariant Declared(const QVariant& value, const Column& column);

// Whether a text written to a number column is one its readers read as a
// number its kind holds; an empty text is none and is left as it is.
bool TextHoldsNumber(const QString& text, Kind kind);

// A counter's whole number (a document's number in its series, the last
// number given): the value to the nearest whole number, a half to the even
// one, as the program rounds counters; none for a value that is no number
// or lies out of bound.
std::optional<qint64> Whole(const Number& number);
// A stored counter, read by the reader of its column's form: the whole
// number from 0 (no document numbered yet) to outside::kMaxCounter (a
// Long); none for a number below or beyond, so that a series never goes
// on from -5 or 1e308.
std::optional<qint64> ReadCounter(const QVariant& value, const Column& column);

}  // namespace stored

Q_DECLARE_METATYPE(stored::Unusable)
