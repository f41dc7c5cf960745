#pragma once
// The program's one clock. Every "now" and "today" that decides what is
// shown, numbered, dated or stored reads it here, so that a test sets one
// moment for the whole program and the program behaves the same on any date
// (a document's number keeps to its period, a report's heading and its rows
// agree, a plan is due when the page says so).
//
// Only this file's source asks the system for the time of day; a check in
// the test run refuses a direct read anywhere else (see
// scripts/check_clock.cmake for the few named exceptions).
#include <QDate>
#include <QDateTime>
#include <QTime>

namespace platform {

// Now: the moment SetNow gave, else the day SetToday gave at the system's
// time of day, else the system's local time.
QDateTime Now();
inline QDate Today() { return Now().date(); }
inline QTime TimeNow() { return Now().time(); }

// Stops the clock at that moment (a test's chosen "now"); an invalid moment
// returns to the system clock.
void SetNow(const QDateTime& moment);
// Sets only the day (the time of day keeps running); an invalid date returns
// to the system's day. A moment SetNow gave takes precedence.
void SetToday(const QDate& day);

}  // namespace platform
