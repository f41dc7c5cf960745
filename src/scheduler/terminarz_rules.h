#pragma once
// The scheduler's rules that need neither a window nor a database: when a
// recurring plan occurs, which planner slot a time falls in, the key lists
// of the planner (ids each followed by ";") and the stored subject's escapes.
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTime>
#include <array>
#include <optional>

namespace terminarz {

// How the end of a cycle is read: the day rule compares the stored end with
// the day at 00:00 (an end at 00:00 is no longer an occurrence), the
// calendar's marks compare dates only, reminders ignore the end.
enum class CycleEnd { Strict, Inclusive, None };

// The recurrence of one plan as stored; an empty optional or an invalid
// date is Null.
struct Recurrence {
  QDateTime start;              // data: the first possible day and the time of day
  std::optional<int> rodzaj;    // cykl_rodzaj: 0 daily, 1 weekly, 2 monthly
  std::optional<qint64> okres;  // cykl_okres
  QString dni;                  // cykl_dni
  std::optional<int> okres2;    // cykl_okres2: months between occurrences
  QDateTime end;                // cykl_end; invalid: open-ended
};

// Whether the plan occurs on the day. Daily: every day, or every okres days
// from the start. Weekly: in every okres-th week, counting the Sundays after
// the start, on the weekdays (Monday 1 .. Sunday 7) listed in dni, each
// element matched as exact text. Monthly: every okres2 months from the
// start month, on day okres of the month (dni "0"), or on the okres-th
// weekday dni of the month. A Null period or kind never occurs.
bool Occurs(const Recurrence& plan, const QDate& day, CycleEnd mode);

// The same test for one plan over many days: its stored texts are read once.
class RecurrenceTest {
 public:
  explicit RecurrenceTest(const Recurrence& plan);
  bool Occurs(const QDate& day, CycleEnd mode) const;

 private:
  bool Weekly(const QDate& day, qint64 days) const;
  bool Monthly(const QDate& day) const;

  Recurrence plan_;
  std::array<bool, 8> weekdays_{};  // weekly: the weekdays 1..7 that cykl_dni lists
  bool byDayOfMonth_ = false;       // monthly: cykl_dni is 0 as a number
  qint64 weekday_ = 0;              // monthly: the weekday otherwise (0: none)
};

// The planner's slot of a time: half 0 below minute 30, half 1 from it.
struct Slot {
  int hour = 0;
  int half = 0;
  bool operator==(const Slot&) const = default;
};
Slot SlotOf(const QTime& time);
// The planner's row of a slot in the one-day view (three rows an hour: the
// full hour, the half hour and a thin separator).
inline int RowOf(const Slot& slot) { return 3 * slot.hour + slot.half; }

// Key lists: "12;57;" holds the plans 12 and 57; "" is empty.
QList<qint64> KeyIds(const QString& keys);
bool KeyListHas(const QString& keys, qint64 id);
// Cuts the entry of that id and its ";" out; false when it was not there.
bool KeyListRemove(QString& keys, qint64 id);
inline QString KeyOf(qint64 id) { return QString::number(id) + QLatin1Char(';'); }

// The subject as shown: the escapes "&0" "&", "&1" ";" and "&2" "|" read
// once from left to right.
QString DecodeSubject(const QString& stored);

}  // namespace terminarz
