/*
 * Keeps one replaceable moment in a function static; while it is valid, Now returns it unchanged.
 */
#include "scheduler/terminarz_clock.h"
#include "platform/clock.h"

namespace terminarz {

namespace {
QDateTime& Fixed() {
  static QDateTime fixed;
  return fixed;
}
}  // namespace

QDateTime Now() { return Fixed().isValid() ? Fixed() : platform::Now(); }

void SetNow(const QDateTime& moment) { Fixed() = moment; }

}  // namespace terminarz
