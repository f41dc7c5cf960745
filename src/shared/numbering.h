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

// The number a new document is stored with, decided inside its save's
// transaction (which holds the file's write lock, so no other instance
// stores meanwhile): the offered number when no document holds it; else the
// first free number of the pattern (`build` turns a counter into a number)
// above both the document's own counter and the stored one. A pattern
// without the counter gives one number for every counter: the offer then
// stays as it is.
struct Assigned {
  QString numer;
  qint64 counter = 0;
  bool changed = false;  // the offered number was taken
};
Assigned AssignFree(const QString& offered, qint64 own, qint64 stored,
                    const std::function<QString(qint64)>& build,
                    const std::function<bool(const QString&)>& taken);

// The counter a new document is first offered: `counter` (as NextCounter
// chose it, after a restart too) or, when another document already holds
// its number, the next counter whose number is free.
qint64 FreeOffer(qint64 counter, const std::function<QString(qint64)>& build,
                 const std::function<bool(const QString&)>& taken);

// Whether a document dated `date` lies in a later period of its series than
// the last numbered one (`last`): only then may a save set the counter
// below the stored one (the user restarted it). A back-dated document never
// opens a period.
bool OpensPeriod(bool zerowanie, const QString& okres, const QDate& last, const QDate& date);

// What a save stores as its series' counter and last date: the counter
// never goes below the stored one unless the document opens a new period,
// and the last date never goes back (a back-dated document keeps the
// current period's date, so no restart is asked while its numbers go on).
qint64 CounterAfterSave(qint64 stored, qint64 own, bool opensPeriod);
QDate LastDateAfterSave(const QDate& stored, const QDate& date);

// Whether a number box still holds the number its window offered itself
// (the counter `offered`, 0 for none, on `date`). That number was free when
// offered: a document found under it at the save was stored meanwhile by
// another instance, so the window never offers to replace it; its save
// takes the next free number and tells the user. Only a number the user
// chose brings the question whether to replace the document that holds it.
bool OwnOffer(const QString& numer, const QString& forma, qint64 offered, const QDate& date);

// What the user is told when a save replaced a taken number: `holder` names
// who holds it ("inna faktura"), `stored` what was stored ("Fakturę").
QString NumberChangedText(const QString& holder, const QString& stored, const QString& taken,
                          const QString& given);

}  // namespace numbering
