#include "platform/storedvalue.h"

#include "platform/outsidenumber.h"

namespace stored {

bool InAmountBound(double value) {
  return outside::Check(value, {-outside::kMaxAmount, outside::kMaxAmount, true}).Ok();
}

QString OutOfBoundMark() { return QStringLiteral("poza zakresem"); }

}  // namespace stored
