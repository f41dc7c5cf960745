#include "platform/storedvalue.h"

#include <QLatin1StringView>
#include <QStringView>
#include <cmath>

#include "platform/outsidenumber.h"
#include "platform/vb.h"

namespace stored {

bool InAmountBound(double value) {
  return outside::Check(value, {-outside::kMaxAmount, outside::kMaxAmount, true}).Ok();
}

QString OutOfBoundMark() { return QStringLiteral("poza zakresem"); }

bool NamesNotFinite(const QString& text) {
  QStringView t = QStringView(text).trimmed();
  if (t.startsWith(u'-') || t.startsWith(u'+')) t = t.mid(1);
  for (const char* word : {"inf", "infinity", "nan"})
    if (t.compare(QLatin1StringView(word), Qt::CaseInsensitive) == 0) return true;
  return false;
}

namespace {

// Every kind is held to the amount bound on both sides of 0: a correction
// stores negative amounts and quantities, and an older file's rate of 0
// reads back as the 0 it always was.
Number BoundedNumber(double value, bool number, Kind kind) {
  Number n;
  n.value = number ? value : 0.0;
  n.number = number;
  n.inBound = number && (kind == Kind::None ? std::isfinite(value) : InAmountBound(value));
  return n;
}

// A stored value as vb::CDbl reads it: a number column's value as it is
// (a yes/no as -1 and 0, a single through float), a text by the Polish form
// the program writes (vb::CStr).
Number ParsedStored(const QVariant& value, Kind kind) {
  bool ok = false;
  const double number = vb::CDbl(value, &ok);
  return BoundedNumber(number, ok, kind);
}

}  // namespace

QString Number::Shown(const QString& format) const {
  if (!number) return QString();
  return inBound ? vb::Format(value, format) : OutOfBoundMark();
}

Number FromText(const QVariant& value, Kind kind) { return ParsedStored(value, kind); }

// A REAL or INTEGER column holds numbers; a text an older file left in one
// is read as the program writes numbers, as a text column's is.
Number FromDouble(const QVariant& value, Kind kind) { return ParsedStored(value, kind); }
Number FromInteger(const QVariant& value, Kind kind) { return ParsedStored(value, kind); }

Number Read(const QVariant& value, const Column& column) {
  switch (column.form) {
    case Form::Integer:
      return FromInteger(value, column.kind);
    case Form::Double:
      return FromDouble(value, column.kind);
    case Form::Text:
    case Form::Date:
    case Form::YesNo:
      break;
  }
  return FromText(value, column.kind);
}

std::optional<qint64> Whole(const Number& number) {
  if (!number.inBound) return std::nullopt;
  return vb::RoundHalfEven(number.value);
}

std::optional<qint64> ReadCounter(const QVariant& value, const Column& column) {
  const std::optional<qint64> whole = Whole(Read(value, column));
  if (!whole || *whole < 0 || *whole > qint64(outside::kMaxCounter)) return std::nullopt;
  return whole;
}

}  // namespace stored
