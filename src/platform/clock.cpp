/*
 * Answers the time from one process-wide pair of overrides, which the setters fill.
 */
#include "platform/clock.h"

namespace platform {

namespace {
struct Chosen {
  QDateTime moment;
  QDate day;
};

// Built on first call, so other files' static initialisers can use it.
Chosen& Fixed() {
  static Chosen chosen;
  return chosen;
}
}  // namespace

QDateTime Now() {
  const Chosen& chosen = Fixed();
  if (chosen.moment.isValid()) return chosen.moment;
  const QDateTime system = QDateTime::currentDateTime();
  if (chosen.day.isValid()) return QDateTime(chosen.day, system.time());
  return system;
}

// Leaves the stored day alone, so clearing the moment uncovers it again.
void SetNow(const QDateTime& moment) { Fixed().moment = moment; }

void SetToday(const QDate& day) { Fixed().day = day; }

}  // namespace platform
