/*
 * Decides on which days a recurring plan falls and handles the planner's small text formats. A
 * recurrence is digested once by the constructor; each day is then tested against the start, the
 * end and the rule of its kind. The other functions work on their arguments alone, so nothing here
 * keeps state between calls.
 */
#include "scheduler/terminarz_rules.h"

#include <QStringList>

#include "platform/storedvalue.h"
#include "platform/vb.h"
#include "shared/text.h"

namespace terminarz {

namespace {

// With an end of 10 May 00:00, Strict refuses 10 May and Inclusive allows it; with 10 May 08:00
// both allow it.
bool EndAllows(const QDateTime& end, const QDate& day, CycleEnd mode) {
  if (!end.isValid() || mode == CycleEnd::None) return true;
  if (mode == CycleEnd::Strict) return end > QDateTime(day, QTime(0, 0));
  return end.date() >= day;
}

}  // namespace

RecurrenceTest::RecurrenceTest(const Recurrence& plan) : plan_(plan) {
  // An element matches only as the exact text of a weekday number.
  for (const QString& element : plan.dni.split(QLatin1Char(';')))
    for (int d = 1; d <= 7; ++d)
      if (element == QString::number(d)) weekdays_[size_t(d)] = true;
  // The same text is also read as one number for monthly plans. Text that is no number leaves
  // weekday_ at 0, which no day of the week equals.
  const stored::Number days = stored::FromText(plan.dni, stored::Kind::None);
  const bool numeric = days.IsNumber();
  const double number = days.Summed();
  byDayOfMonth_ = numeric && number == 0;
  weekday_ = numeric ? vb::RoundHalfEven(number) : 0;
}

// `days` is the distance from the start. From a Wednesday (3), 4 days on is (3 + 4) / 7 = 1, the
// first Sunday; with okres 2 that week is skipped and the one from day 11 matches, 14 / 7 = 2.
bool RecurrenceTest::Weekly(const QDate& day, qint64 days) const {
  if (!plan_.okres || *plan_.okres == 0) return false;
  // The Sundays after the start up to and including the day (the weeks
  // counted from Sunday, as DateDiff "ww" counts them).
  const qint64 sundays = (plan_.start.date().dayOfWeek() % 7 + days) / 7;
  if (sundays % *plan_.okres != 0) return false;
  return weekdays_[size_t(day.dayOfWeek())];
}

bool RecurrenceTest::Monthly(const QDate& day) const {
  if (!plan_.okres2 || *plan_.okres2 == 0 || !plan_.okres) return false;
  const QDate start = plan_.start.date();
  const int months = (day.year() * 12 + day.month()) - (start.year() * 12 + start.month());
  if (months % *plan_.okres2 != 0) return false;
  // Day 31 has no occurrence in a shorter month; it is not moved to the last day.
  if (byDayOfMonth_) return day.day() == *plan_.okres;
  if (day.dayOfWeek() != weekday_) return false;
  const QDate first(day.year(), day.month(), 1);
  // A month starting on Wednesday (3) has no Monday (1) in its first week, so a Monday for which
  // WeekOfMonth gives 2 is the first one.
  const int ordinal = WeekOfMonth(day) - (first.dayOfWeek() > weekday_ ? 1 : 0);
  return *plan_.okres == ordinal;
}

bool RecurrenceTest::Occurs(const QDate& day, CycleEnd mode) const {
  if (!plan_.start.isValid() || !EndAllows(plan_.end, day, mode)) return false;
  const qint64 n = plan_.start.date().daysTo(day);
  if (n < 0 || !plan_.rodzaj) return false;
  switch (*plan_.rodzaj) {
    case 0:
      if (!plan_.okres) return false;
      // Zero means every day and must be tested before the remainder is taken.
      return *plan_.okres == 0 || n % *plan_.okres == 0;
    case 1:
      return Weekly(day, n);
    case 2:
      return Monthly(day);
    default:
      return false;
  }
}

bool Occurs(const Recurrence& plan, const QDate& day, CycleEnd mode) {
  return RecurrenceTest(plan).Occurs(day, mode);
}

Slot SlotOf(const QTime& time) { return Slot{time.hour(), time.minute() >= 30 ? 1 : 0}; }

QList<qint64> KeyIds(const QString& keys) {
  QList<qint64> ids;
  for (const QString& part : keys.split(QLatin1Char(';'), Qt::SkipEmptyParts)) ids << part.toLongLong();
  return ids;
}

// Compares whole elements, so 5 is not found in "15;57;".
bool KeyListHas(const QString& keys, qint64 id) {
  const QString key = QString::number(id);
  for (const QString& part : keys.split(QLatin1Char(';')))
    if (part == key) return true;
  return false;
}

// Removes the first matching entry: 12 out of "12;57;" leaves "57;". A last piece without its ";"
// is not considered.
bool KeyListRemove(QString& keys, qint64 id) {
  const QString key = KeyOf(id);
  for (qsizetype at = 0; at < keys.size();) {
    const qsizetype end = keys.indexOf(QLatin1Char(';'), at);
    if (end < 0) break;
    if (keys.mid(at, end - at + 1) == key) {
      keys.remove(at, end - at + 1);
      return true;
    }
    at = end + 1;
  }
  return false;
}

// One pass keeps a decoded "&" from starting a new escape: "&01" becomes "&1", not ";". Another
// "&" stays as it is.
QString DecodeSubject(const QString& stored) {
  QString shown;
  shown.reserve(stored.size());
  for (qsizetype i = 0; i < stored.size(); ++i) {
    const QChar c = stored[i];
    if (c == QLatin1Char('&') && i + 1 < stored.size()) {
      const QChar code = stored[i + 1];
      if (code == QLatin1Char('0') || code == QLatin1Char('1') || code == QLatin1Char('2')) {
        shown += code == QLatin1Char('0')   ? QLatin1Char('&')
                 : code == QLatin1Char('1') ? QLatin1Char(';')
                                            : QLatin1Char('|');
        ++i;
        continue;
      }
    }
    shown += c;
  }
  return shown;
}

}  // namespace terminarz
