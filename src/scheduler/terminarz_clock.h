#pragma once
// The scheduler's one clock. Everything of the scheduler that asks for now
// or today (the planner's current-time marker, today's bold day header, the
// calendar's today frame and "Dzisiejsza data", the page's " (dziś)") reads
// it here, so that a test can set the moment and call the same handlers the
// timers call.
#include <QDate>
#include <QDateTime>

namespace terminarz {

QDateTime Now();
inline QDate Today() { return Now().date(); }
// Stops the clock at that moment; an invalid one returns to the system clock.
void SetNow(const QDateTime& moment);

}  // namespace terminarz
