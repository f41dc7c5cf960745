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

outside::Bound NumberBox::FieldBound() const {
  switch (kind_) {
    case Kind::Signed:
      break;
    case Kind::Amount:
      return typed::kAmount;
    case Kind::Rate:
      return typed::kRate;
    case Kind::Percent:
      return kPercent;
    case Kind::Counter:
      return kCounter;
  }
  return typed::kSigned;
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
    const std::optional<double> number = outside::Parse(text, outside::Spelling::Polish);
    if (!number) return {0, outside::Fault::NotANumber};
    if (std::isfinite(*number) && *number != std::trunc(*number)) return {0, outside::Fault::OutOfBound};
  }
  return typed::Read(text, FieldBound());
}

QString NumberBox::Message(const outside::Reading& reading) const {
  if (!own_.isEmpty()) return own_;
  if (kind_ == Kind::Counter && reading.fault != outside::Fault::None)
    return QStringLiteral("Pole „%1” nie jest liczbą całkowitą od 0 do %2.")
        .arg(name_, vb::Format(kMaxCounter, QStringLiteral("#,##0")));
  return typed::Message(name_, reading, FieldBound());
}

std::optional<double> NumberBox::Take() {
  const outside::Reading reading = Reading();
  if (reading.Ok()) return reading.value;
  vb::MsgBox(Message(reading), vb::vbExclamation);
  setFocus();
  selectAll();
  return std::nullopt;
}

std::optional<qint64> NumberBox::TakeCounter() {
  const std::optional<double> value = Take();
  if (!value) return std::nullopt;
  return qint64(*value);
}
