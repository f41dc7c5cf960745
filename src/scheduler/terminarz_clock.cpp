#include "scheduler/terminarz_clock.h"

namespace terminarz {

namespace {
QDateTime& Fixed() {
  static QDateTime fixed;
  return fixed;
}
}  // namespace

QDateTime Now() { return Fixed().isValid() ? Fixed() : QDateTime::currentDateTime(); }

void SetNow(const QDateTime& moment) { Fixed() = moment; }

}  // namespace terminarz
