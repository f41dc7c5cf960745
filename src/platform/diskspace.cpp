#include "platform/diskspace.h"

#include <cerrno>
#include <cstring>

namespace platform {

QString FileErrorReason(int errorNumber) {
  if (errorNumber == ENOSPC || errorNumber == EDQUOT) return kBrakMiejscaNaDysku;
  return QString::fromLocal8Bit(std::strerror(errorNumber));
}

QString FileErrorReason(const QString& systemText) {
  // Qt's file errors carry the system's text of the error number.
  for (const int number : {ENOSPC, EDQUOT})
    if (systemText.contains(QString::fromLocal8Bit(std::strerror(number)), Qt::CaseInsensitive))
      return kBrakMiejscaNaDysku;
  return systemText;
}

}  // namespace platform
