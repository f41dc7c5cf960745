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
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

namespace numbering {

// The number a pattern gives for the counter on the date.
QString GenerujNumer(const QString& forma, qint64 counter, const QDate& date);

// The one reading of a counter, wherever it comes from. A series' counter
// is a whole number from 0 (no document numbered yet) to kMaxCounter (a
// Long); a document's number in its series is one from 1.
inline constexpr qint64 kMaxCounter = 2147483647;

// A series' counter as stored (an option's text, an integer column), read
// by stored::ReadCounter: none when it is no number, lies below 0 or beyond
// kMaxCounter (an older file's "-5", "9e18" or "abc").
std::optional<qint64> StoredCounter(const QVariant& value);

// A counter typed into a document's number box: the whole number as typed
// ("007" is 7), from `lowest` to kMaxCounter; none for any other text
// ("1,5", "-5", "-0", "abc", 3000000000): nothing rounds a text into a
// counter.
std::optional<qint64> TypedCounter(const QString& text, qint64 lowest = 1);

// The refusal of a typed counter, naming the field as the window captions
// it: "Pole „Numer dokumentu” nie jest liczbą całkowitą od 1 do
// 2 147 483 647."
QString CounterRefusal(const QString& field, qint64 lowest = 1);

// The counter a number box holds when its number is built again (a date
// changed): TypedCounter of its text, or `current` unchanged for any other
// text (the box holds the built number, or a number the window refused).
qint64 CounterFromText(const QString& text, qint64 current);

// What the user is told once when a series' stored counter is unusable:
// the series named ("faktur pro forma"), and the counter it goes on from
// (the highest its documents hold).
QString UnusableCounterText(const QString& series, qint64 highest);

// Today's date for the numbering rules: the program's clock
// (platform/clock.h), which a test may set to its chosen "today".
QDate Today();
void SetToday(const QDate& date);

// Whether a counter last given on `last` restarts today: only with
// `zerowanie` on, and only when today lies in a later period than `last`
// (period "0" a month, "1" a year); a last date in today's period or a later
// one (a forward-dated document) never restarts. Any other period never
// restarts. An invalid `last` date counts as an earlier period.
bool PeriodPassed(bool zerowanie, const QString& okres, const QDate& last, const QDate& today);

// A series' stored counter (the counter of its last numbered document), the
// date stored with it and its restart settings.
struct Series {
  qint64 counter = 0;
  QDate last;
  bool zerowanie = false;
  QString okres;  // "0" monthly, "1" yearly
};

// Whether the series' numbers restart by period: restart on and a monthly
// or yearly period.
bool Periodic(const Series& s);

// Whether two dates lie in one period of the series; always true when the
// series does not restart by period.
bool SamePeriod(const Series& s, const QDate& a, const QDate& b);

// Whether the series' counter numbers a document dated `date`. The counter
// belongs to one period: the later of its last date's and today's. A number
// keeps its period, so a document dated in an earlier period (written late)
// or in a later one (dated forward) is numbered in its own period and
// leaves the counter and its date as they were. Without a restart period
// the counter numbers every document, and so it does an undated one; an
// invalid `today` stands for Today().
bool Counted(const Series& s, const QDate& date, const QDate& today);

// A number stored in a series with its document's date.
struct StoredNumber {
  QString numer;
  QDate date;
};

// The counter a number holds when the pattern, built on `date`, gives it
// (the digits standing for "[nr]"); 0 when the number is not of that
// pattern or the pattern has no counter.
qint64 CounterOf(const QString& forma, const QString& numer, const QDate& date);

// The highest counter the numbers hold (CounterOf on each one's date) within
// a counter's range; 0 for none.
qint64 HighestCounter(const QString& forma, const QList<StoredNumber>& numbers);

// The counter a new document dated `date` is offered. When the series'
// counter numbers it (Counted): `current`, the counter its window chose for
// that period (NextCounter), or the next one whose number is free. Else the
// next free counter of the document's own period: one above the highest
// counter of the numbers `stored` gives for that period (from its first to
// its last day), and above the series' counter when its last date lies in
// that period, past any number `taken`.
qint64 OfferFor(const Series& s, const QDate& date, const QDate& today, qint64 current, const QString& forma,
                const std::function<QList<StoredNumber>(const QDate& first, const QDate& last)>& stored,
                const std::function<bool(const QString&)>& taken);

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

// What a numbering window keeps while the user picks its document's date,
// so that a number keeps its period: the series as the window found it,
// today, and the counter of the counter's period (the one the window chose,
// or one the user typed while the date lay there) with the one it offered.
class DateFollower {
 public:
  // The window chose `counter` for a document dated today (NextCounter,
  // then OfferFor).
  void Start(const Series& series, const QDate& today, qint64 counter);
  // The window built its number on `date`.
  void Built(const QDate& date) { built_ = date; }
  // The date became `date` while the number box holds `boxText` for the
  // window's `counter`. When the date left the period the number was built
  // in, sets `counter` and `offered` (the counter the window offered itself)
  // and returns true: the counter's period gets its counter back, another
  // period `periodOffer(current, today)` (OfferFor with the data of that
  // period). Within one period (and always without a restart period)
  // nothing changes: the number is rebuilt from the counter as before.
  bool Follow(const QDate& date, const QString& boxText, qint64& counter, qint64& offered,
              const std::function<qint64(qint64 current, const QDate& today)>& periodOffer);

 private:
  Series series_;
  QDate today_, built_;
  qint64 current_ = 0, currentOffer_ = 0;
};

// The number a new document is stored with, decided inside its save's
// transaction (which holds the file's write lock, so no other instance
// stores meanwhile): the offered number when no document holds it; else the
// first free number of the pattern (`build` turns a counter into a number)
// above the document's own counter and, when the series' counter numbers it
// (`counted`, see Counted), above the stored one too: a document of another
// period keeps to its own period's numbers. A pattern without the counter
// gives one number for every counter: the offer then stays as it is.
struct Assigned {
  QString numer;
  qint64 counter = 0;
  bool changed = false;  // the offered number was taken
};
Assigned AssignFree(const QString& offered, qint64 own, qint64 stored, bool counted,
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

// What a save stores as its series' counter and last date. A document the
// counter does not number (`counted` false, see Counted) leaves both as they
// were. Else the counter never goes below the stored one unless the
// document opens a new period, and the last date never goes back (a
// back-dated document of the period keeps its date, so no restart is asked
// while its numbers go on).
qint64 CounterAfterSave(qint64 stored, qint64 own, bool opensPeriod, bool counted);
QDate LastDateAfterSave(const QDate& stored, const QDate& date, bool counted);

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
