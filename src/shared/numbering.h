#pragma once
// Document numbering shared by every numbered form (warehouse documents,
// invoices, corrections, cash documents, orders): the number pattern with
// its placeholders, the counter read back from a number box, and the
// restart of a counter when its period has passed. Pure rules: no window
// and no database; each form reads its own pattern and counter row and
// asks its own question through RestartCounter.
//
// Placeholders of a pattern (matched exactly, letter case included):
//   "[dd]"   the day of the month without a leading zero (1..31)
//   "[mm]"   the month as two digits (01..12)
//   "[mmmm]" the month's nominative name ("marzec")
//   "[rr]"   the last two digits of the year
//   "[rrrr]" the year, four digits
//   "[nr]"   the counter, padded with leading zeros to as many digits as
//            the pattern holds "#" characters (at least one digit); a
//            counter with more digits is written in full
// Every "#" is removed once "[nr]" is filled.
#include <QDate>
#include <QString>
#include <functional>

namespace numbering {

// The number a pattern gives for the counter on the date.
QString GenerujNumer(const QString& forma, qint64 counter, const QDate& date);

// The counter a number box holds: its text read as a number (Polish number
// text; a fraction goes to the nearest whole number, a half to the even
// one); any other text, or a number beyond the counter's range, gives
// `current` unchanged.
qint64 CounterFromText(const QString& text, qint64 current);

// Whether a counter last given on `last` restarts today: only with
// `zerowanie` on; period "0" when the year or month differ, "1" when the
// year differs. Any other period never restarts. An invalid `last` date
// counts as another period.
bool PeriodPassed(bool zerowanie, const QString& okres, const QDate& last, const QDate& today);

// The restart question, CR LF between its two sentences.
QString RestartQuestion();
// Asks RestartQuestion with the question icon, Yes and No; true for Yes.
bool AskRestart();

// The counter of a new document from the last counter given (0: none yet):
// when the period has passed and a counter was given, `ask` decides (true:
// restart at 1, false: go on); with none given it is 1 without asking; when
// the period has not passed the counter goes on.
qint64 NextCounter(qint64 last, bool periodPassed, const std::function<bool()>& ask = AskRestart);

// The first counter from `from` up for which `taken` is false: a number (or
// a position) that the editor offered, and another instance on the same
// file stored meanwhile, is replaced inside the save's transaction by the
// next one no document holds, never stored twice.
qint64 NextFreeCounter(qint64 from, const std::function<bool(qint64)>& taken);

}  // namespace numbering
