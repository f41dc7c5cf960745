/*
 * Turns the text of a line edit into a number held to the limits of the field it fills. Reading
 * does the work: it takes NumberText, drops grouping blanks where asked, turns a fractional
 * counter away, lets typed::Read check the rest against FieldBound, and rounds the result to the
 * amount format. Number and Take both rest on it, so the silent answer and the one with a message
 * agree. The setters store values for the next reading and don't check text already typed.
 */
#include "controls/numberbox.h"

#include <cmath>

#include "platform/msgbox.h"
#include "platform/vb.h"
#include "shared/typednumber.h"

namespace {

constexpr outside::Bound kPercent{0, 100, true};
constexpr outside::Bound kCounter{0, NumberBox::kMaxCounter, true};

}  // namespace

NumberBox::NumberBox(QWidget* parent) : QLineEdit(parent) {}

void NumberBox::SetField(const QString& name, Kind kind, const QString& own) {
  name_ = name;
  kind_ = kind;
  own_ = own;
}

namespace {

outside::Bound KindBound(NumberBox::Kind kind) {
  switch (kind) {
    case NumberBox::Kind::Signed:
      break;
    case NumberBox::Kind::Amount:
      return typed::kAmount;
    case NumberBox::Kind::Rate:
      return typed::kRate;
    case NumberBox::Kind::Percent:
      return kPercent;
    case NumberBox::Kind::Counter:
      return kCounter;
  }
  return typed::kSigned;
}

}  // namespace

// The field's own limits can narrow the kind's bound but not widen it: for Percent, a highest of
// 200 leaves 100, while 50 gives 0 to 50.
outside::Bound NumberBox::FieldBound() const {
  outside::Bound bound = KindBound(kind_);
  if (highest_ && *highest_ < bound.high) bound.high = *highest_;
  if (lowest_ && *lowest_ > bound.low) {
    bound.low = *lowest_;
    // The number given to SetLowest is itself accepted, even where the kind excludes its low end.
    bound.lowIncluded = true;
  }
  return bound;
}

void NumberBox::SetAmountFormat(const QString& format) {
  const qsizetype point = format.indexOf(QLatin1Char('.'));
  // For "0.00" the point is at 1 and the size is 4, so 4 - 1 - 1 = 2 decimals. A format without a
  // point gives 0, which rounds to whole numbers, unlike an unset format.
  decimals_ = point < 0 ? 0 : int(format.size() - point - 1);
}

QString NumberBox::Ungrouped(QString text) {
  text.remove(QChar(0x00A0));
  text.remove(QChar(0x202F));
  text.remove(QLatin1Char(' '));
  return text;
}

outside::Reading NumberBox::Reading() const {
  const QString text = blanks_ ? Ungrouped(NumberText()) : NumberText();
  if (kind_ == Kind::Counter) {
    // A counter is a whole number as typed: 1,5 or 1e-320 is no counter,
    // and nothing rounds it into one.
    const std::optional<double> number = Spelled();
    if (!number) return outside::Reading(outside::Fault::NotANumber);
    if (std::isfinite(*number) && *number != std::trunc(*number))
      return outside::Reading(outside::Fault::OutOfBound);
  }
  outside::Reading reading = typed::Read(text, FieldBound());
  const std::optional<double> number = reading.Value();
  if (number && decimals_) {
    // 0,005 is 0,01 in a firm of two decimals; what rounds to nothing is 0,
    // never -0.
    const double rounded = vb::Round(*number, *decimals_);
    return outside::Reading(rounded == 0 ? 0.0 : rounded);
  }
  return reading;
}

std::optional<double> NumberBox::Number() const { return Reading().Value(); }

std::optional<double> NumberBox::Spelled() const {
  return outside::Parse(blanks_ ? Ungrouped(NumberText()) : NumberText(), outside::Spelling::Polish);
}

QString NumberBox::Message(const outside::Reading& reading) const {
  if (!own_.isEmpty()) return own_;
  if (kind_ == Kind::Counter && reading.fault != outside::Fault::None)
    return QStringLiteral("Pole „%1” nie jest liczbą całkowitą od %2 do %3.")
        .arg(name_, vb::Format(FieldBound().low, QStringLiteral("0")),
             vb::Format(FieldBound().high, QStringLiteral("#,##0")));
  return typed::Message(name_, reading, FieldBound());
}

std::optional<double> NumberBox::Take() {
  const outside::Reading reading = Reading();
  if (const std::optional<double> number = reading.Value()) return number;
  vb::MsgBox(Message(reading), vb::vbExclamation);
  setFocus();
  selectAll();
  return std::nullopt;
}

std::optional<qint64> NumberBox::TakeCounter() {
  const std::optional<double> value = Take();
  if (!value) return std::nullopt;
  // Nothing is lost for a Counter field, since Reading refuses fractions; another kind's 2.7 would
  // become 2.
  return qint64(*value);
}
