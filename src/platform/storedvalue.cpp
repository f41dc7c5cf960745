#include "platform/storedvalue.h"

#include <QLatin1StringView>
#include <QStringView>
#include <cmath>
#include <limits>
#include <mutex>

#include "platform/outsidenumber.h"
#include "platform/vb.h"

namespace stored {

QVariant UnusableValue() {
  static std::once_flag registered;
  std::call_once(registered, [] {
    QMetaType::registerConverter<Unusable, QString>([](Unusable) { return OutOfBoundMark(); });
    QMetaType::registerConverter<Unusable, double>(
        [](Unusable) { return std::numeric_limits<double>::quiet_NaN(); });
    QMetaType::registerConverter<Unusable, float>(
        [](Unusable) { return std::numeric_limits<float>::quiet_NaN(); });
  });
  static const QVariant value = QVariant::fromValue(Unusable{});
  return value;
}

bool IsUnusable(const QVariant& value) { return value.metaType() == QMetaType::fromType<Unusable>(); }

// outside::Check's verdict for the amounts' bound, both ends included (an
// infinity and NaN fall outside, a value too small for full precision is
// the 0 within), without making its reading: asked for every declared cell
// a list reads.
bool InAmountBound(double value) { return value >= -outside::kMaxAmount && value <= outside::kMaxAmount; }

QString OutOfBoundMark() { return QStringLiteral("poza zakresem"); }

bool NamesNotFinite(const QString& text) {
  QStringView t = QStringView(text).trimmed();
  if (t.startsWith(u'-') || t.startsWith(u'+')) t = t.mid(1);
  for (const char* word : {"inf", "infinity", "nan"})
    if (t.compare(QLatin1StringView(word), Qt::CaseInsensitive) == 0) return true;
  return false;
}

bool ShowsNoNumber(const QString& text) { return NamesNotFinite(text) || text.trimmed() == OutOfBoundMark(); }

namespace {

// Every kind is held to the amount bound on both sides of 0: a correction
// stores negative amounts and quantities, and an older file's rate of 0
// reads back as the 0 it always was.
Number BoundedNumber(double value, bool number, Kind kind) {
  // NaN for a value that is no number (ParsedStored)
  return Number(number ? value : 0.0, number,
                number && (kind == Kind::None ? std::isfinite(value) : InAmountBound(value)));
}

// A text an older file kept with a point for the decimal comma ("23.99",
// "12.30"), never written by the program, which writes a comma: read as the
// number it spells when it has one point and no comma.
bool ParsedWithPoint(const QString& text, double* number) {
  if (text.count(u'.') != 1 || text.contains(u',')) return false;
  QString comma = text;
  comma.replace(u'.', u',');
  bool ok = false;
  *number = vb::CDbl(comma, &ok);
  return ok;
}

// A stored value as vb::CDbl reads it: a number column's value as it is
// (a yes/no as -1 and 0, a single through float), a text by the Polish form
// the program writes (vb::CStr). The layer's value for one no number is
// (UnusableValue), and for a kind of stored number the mark a list wrote
// for one in a text of its own, are a number out of bound.
Number ParsedStored(const QVariant& value, Kind kind) {
  if (IsUnusable(value)) return BoundedNumber(std::numeric_limits<double>::quiet_NaN(), true, kind);
  bool ok = false;
  const double number = vb::CDbl(value, &ok);
  if (!ok && kind != Kind::None && value.typeId() == QMetaType::QString &&
      *static_cast<const QString*>(value.constData()) == OutOfBoundMark())
    return BoundedNumber(std::numeric_limits<double>::quiet_NaN(), true, kind);
  return BoundedNumber(number, ok, kind);
}

// A stored text as the layer reads it for its number column: the program's
// form, or an older file's point; none for a text that is neither. `plain`,
// when given, says whether the text was in the program's form.
std::optional<double> StoredTextNumber(const QString& text, bool* plain = nullptr) {
  bool ok = false;
  double number = vb::CDbl(text, &ok);
  if (plain) *plain = ok;
  if (ok || ParsedWithPoint(text.trimmed(), &number)) return number;
  return std::nullopt;
}

}  // namespace

QString Number::Shown(const QString& format) const {
  if (!number_) return QString();
  return inBound_ ? vb::Format(value_, format) : OutOfBoundMark();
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

Number FromLayer(const QVariant& value) { return ParsedStored(value, Kind::Amount); }

QVariant Declared(const QVariant& value, const Column& column) {
  const Kind kind = column.kind == Kind::None ? Kind::Amount : column.kind;
  switch (value.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
    case QMetaType::Bool:
      return value;
    case QMetaType::Double:
      return InAmountBound(*static_cast<const double*>(value.constData())) ? value : UnusableValue();
    case QMetaType::LongLong:
      return InAmountBound(double(*static_cast<const qlonglong*>(value.constData()))) ? value
                                                                                      : UnusableValue();
    case QMetaType::QString:
      break;
    default:
      return IsUnusable(value) ? value : UnusableValue();
  }
  const QString& text = *static_cast<const QString*>(value.constData());
  if (text.trimmed().isEmpty()) return QVariant();
  bool plain = false;
  const std::optional<double> number = StoredTextNumber(text, &plain);
  if (!number || !BoundedNumber(*number, true, kind).InBound()) return UnusableValue();
  // A column kept as text keeps its text where the program's readers read
  // it as it is (the form its callers take, copy and write back); an older
  // file's point is handed out in the program's form.
  if (column.form == Form::Text) return plain ? value : QVariant(vb::CStr(*number));
  if (column.form == Form::Integer && *number == std::floor(*number)) return QVariant(qlonglong(*number));
  return QVariant(*number);
}

bool TextHoldsNumber(const QString& text, Kind kind) {
  if (text.trimmed().isEmpty()) return true;
  const std::optional<double> number = StoredTextNumber(text);
  return number && BoundedNumber(*number, true, kind == Kind::None ? Kind::Amount : kind).InBound();
}

std::optional<qint64> Whole(const Number& number) {
  if (!number.InBound()) return std::nullopt;
  return vb::RoundHalfEven(number.Summed());
}

std::optional<qint64> ReadCounter(const QVariant& value, const Column& column) {
  const std::optional<qint64> whole = Whole(Read(value, column));
  if (!whole || *whole < 0 || *whole > qint64(outside::kMaxCounter)) return std::nullopt;
  return whole;
}

}  // namespace stored
