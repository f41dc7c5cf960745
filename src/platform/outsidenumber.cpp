/*
 * Turns text from outside into a checked number or a named fault. Read picks the parser by
 * spelling and passes its result to Check, which computed values enter directly, so both meet the
 * same limits. FaultText then words a refusal from the same bound.
 */
#include "platform/outsidenumber.h"

#include <QRegularExpression>
#include <QVariant>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "platform/vb.h"

namespace outside {

namespace {

std::optional<double> ParsePlain(const QString& text) {
  // The pattern alone decides what is accepted: "5." and ".5" match, "1e5" and "2,5" do not.
  static const QRegularExpression number(QStringLiteral("^\\s*[-+]?(\\d+\\.?\\d*|\\.\\d+)\\s*$"));
  if (!number.match(text).hasMatch()) return std::nullopt;
  try {
    return vb::Val(text);
  } catch (const std::overflow_error&) {
    // The sign is taken from the text, as the exception carries no value. Check later reports the
    // infinity as NotFinite.
    return text.trimmed().startsWith(QLatin1Char('-')) ? -std::numeric_limits<double>::infinity()
                                                       : std::numeric_limits<double>::infinity();
  }
}

std::optional<double> ParsePolish(const QString& text) {
  bool ok = false;
  const double value = vb::CDbl(QVariant(text), &ok);
  if (!ok) return std::nullopt;
  return value;
}

bool Within(double value, const Bound& bound) {
  // The high end always belongs to the range; only the low end can be excluded.
  if (value > bound.high) return false;
  return bound.lowIncluded ? value >= bound.low : value > bound.low;
}

}  // namespace

std::optional<double> Parse(const QString& text, Spelling spelling) {
  switch (spelling) {
    case Spelling::Plain:
      return ParsePlain(text);
    case Spelling::Rate:
      // "4.2631" is read as "4,2631". A text with a comma or with several dots goes to the Polish
      // parser unchanged.
      if (!text.contains(QLatin1Char(',')) && text.count(QLatin1Char('.')) == 1) {
        QString comma = text;
        comma.replace(QLatin1Char('.'), QLatin1Char(','));
        return ParsePolish(comma);
      }
      return ParsePolish(text);
    case Spelling::Polish:
      break;
  }
  return ParsePolish(text);
}

Reading Read(const QString& text, Spelling spelling, const Bound& bound) {
  const std::optional<double> number = Parse(text, spelling);
  if (!number) return Reading(Fault::NotANumber);
  return Check(*number, bound);
}

Reading Check(double value, const Bound& bound) {
  // Tested before the bound, so that an infinity is reported as NotFinite rather than OutOfBound.
  if (!std::isfinite(value)) return Reading(Fault::NotFinite);
  // A number too small for a double's full precision (1e-320) is 0, as a
  // smaller one reads; and -0 is 0. The bound then says whether 0 is one.
  if (std::fabs(value) < std::numeric_limits<double>::min()) value = 0;
  // Runs on the flushed value: 1e-320 has become 0, which kAmount accepts and kRate, starting at
  // 0.0001, refuses.
  if (!Within(value, bound)) return Reading(Fault::OutOfBound);
  return Reading(value);
}

QString FaultText(Fault fault, const Bound& bound) {
  // A low end with decimals (the smallest rate) is written with them.
  const QString low = vb::Format(
      bound.low, bound.low == std::floor(bound.low) ? QStringLiteral("#,##0") : QStringLiteral("#,##0.####"));
  // The high end is written without decimals, so a bound with a fractional high would be shown
  // rounded.
  const QString high = vb::Format(bound.high, QStringLiteral("#,##0"));
  switch (fault) {
    case Fault::None:
      return QString();
    case Fault::NotANumber:
      return QStringLiteral("nie jest liczbą");
    case Fault::NotFinite:
    case Fault::OutOfBound:
      break;
  }
  // Shared by NotFinite and OutOfBound, since the permitted range explains either refusal.
  return bound.lowIncluded
             ? QStringLiteral("nie jest liczbą od %1 do %2").arg(low, high)
             : QStringLiteral("nie jest liczbą większą od %1 i nie większą niż %2").arg(low, high);
}

}  // namespace outside
