/*
 * Reads typed numbers by handing them to the outside-number reader with the Polish spelling fixed,
 * and words the messages for refused values and totals. It keeps no state.
 */
#include "shared/typednumber.h"

#include "platform/vb.h"

namespace typed {

outside::Reading Read(const QString& text, const outside::Bound& bound) {
  return outside::Read(text, outside::Spelling::Polish, bound);
}

std::optional<double> Parse(const QString& text) { return outside::Parse(text, outside::Spelling::Polish); }

QString Message(const QString& name, const outside::Reading& reading, const outside::Bound& bound) {
  // Both texts go into one arg call, so a percent sign in a box's name is not taken for the second
  // placeholder.
  return QStringLiteral("Pole „%1” %2.").arg(name, outside::FaultText(reading.fault, bound));
}

bool TotalOk(double value) { return outside::Check(value, kSigned).Ok(); }

QString AmountBoundText() { return vb::Format(outside::kMaxAmount, QStringLiteral("#,##0")); }

QString TotalMessage(const QString& what) {
  return QStringLiteral("%1 przekracza największą kwotę, jaką program przechowuje (%2).")
      .arg(what, AmountBoundText());
}

}  // namespace typed
