#include "platform/diskspace.h"

#include <QCoreApplication>
#include <cerrno>
#include <cstring>

namespace platform {

QString FileErrorReason(int errorNumber) {
  if (errorNumber == ENOSPC || errorNumber == EDQUOT) return kBrakMiejscaNaDysku;
  return QString::fromLocal8Bit(std::strerror(errorNumber));
}

QString FileErrorReason(const QString& systemText) {
  // Qt's file errors carry its own (translated) text of a full device, or
  // the system's text of the error number.
  const QString texts[] = {QCoreApplication::translate("QIODevice", "No space left on device"),
                           QStringLiteral("No space left on device"),
                           QString::fromLocal8Bit(std::strerror(ENOSPC)),
                           QString::fromLocal8Bit(std::strerror(EDQUOT))};
  for (const QString& text : texts)
    if (!text.isEmpty() && systemText.contains(text, Qt::CaseInsensitive)) return kBrakMiejscaNaDysku;
  return systemText;
}

}  // namespace platform
