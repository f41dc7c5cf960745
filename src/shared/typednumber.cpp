#include "shared/typednumber.h"

#include <QLineEdit>

#include "platform/msgbox.h"
#include "platform/vb.h"

namespace typed {

outside::Reading Read(const QString& text, const outside::Bound& bound) {
  return outside::Read(text, outside::Spelling::Polish, bound);
}

QString Message(const QString& name, const outside::Reading& reading, const outside::Bound& bound) {
  return QStringLiteral("Pole „%1” %2.").arg(name, outside::FaultText(reading.fault, bound));
}

std::optional<double> Take(QWidget* box, const QString& text, const QString& name,
                           const outside::Bound& bound, const QString& own) {
  const outside::Reading reading = Read(text, bound);
  if (reading.Ok()) return reading.value;
  vb::MsgBox(own.isEmpty() ? Message(name, reading, bound) : own, vb::vbExclamation);
  if (box) box->setFocus();
  return std::nullopt;
}

std::optional<double> Take(QLineEdit* box, const QString& name, const outside::Bound& bound,
                           const QString& own) {
  const std::optional<double> value = Take(box, box->text(), name, bound, own);
  if (!value) box->selectAll();
  return value;
}

bool TotalOk(double value) { return outside::Check(value, kSigned).Ok(); }

QString TotalMessage(const QString& what) {
  return QStringLiteral("%1 przekracza największą kwotę, jaką program przechowuje (%2).")
      .arg(what, vb::Format(outside::kMaxAmount, QStringLiteral("#,##0")));
}

}  // namespace typed
