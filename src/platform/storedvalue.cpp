#include "platform/storedvalue.h"

#include <QLatin1StringView>
#include <QStringView>

#include "platform/outsidenumber.h"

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

}  // namespace stored
