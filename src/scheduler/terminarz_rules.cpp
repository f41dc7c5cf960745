#include "scheduler/terminarz_rules.h"

#include <QStringList>

#include "platform/vb.h"
#include "shared/text.h"

namespace terminarz {

namespace {

bool EndAllows(const QDateTime& end, const QDate& day, CycleEnd mode) {
  if (!end.isValid() || mode == CycleEnd::None) return true;
  if (mode == CycleEnd::Strict) return end > QDateTime(day, QTime(0, 0));
  return end.date() >= day;
}

bool Weekly(const Recurrence& plan, const QDate& day) {
  if (!plan.okres || *plan.okres == 0) return false;
  // Sundays after the start up to and including the day.
  const qint64 weeks = vb::DateDiff(QStringLiteral("ww"), QDateTime(plan.start.date(), QTime(0, 0)),
                                    QDateTime(day, QTime(0, 0)));
  if (weeks % *plan.okres != 0) return false;
  const QString weekday = QString::number(day.dayOfWeek());
  return plan.dni.split(QLatin1Char(';')).contains(weekday);
}

bool Monthly(const Recurrence& plan, const QDate& day) {
  if (!plan.okres2 || *plan.okres2 == 0 || !plan.okres) return false;
  const int months =
      (day.year() * 12 + day.month()) - (plan.start.date().year() * 12 + plan.start.date().month());
  if (months % *plan.okres2 != 0) return false;
  const bool numeric = vb::IsNumeric(plan.dni);
  const double number = numeric ? vb::CDbl(plan.dni) : 0;
  if (numeric && number == 0) return day.day() == *plan.okres;
  const qint64 weekday = numeric ? vb::RoundHalfEven(number) : 0;
  if (day.dayOfWeek() != weekday) return false;
  const QDate first(day.year(), day.month(), 1);
  const int ordinal = WeekOfMonth(day) - (first.dayOfWeek() > weekday ? 1 : 0);
  return *plan.okres == ordinal;
}

}  // namespace

bool Occurs(const Recurrence& plan, const QDate& day, CycleEnd mode) {
  if (!plan.start.isValid() || !EndAllows(plan.end, day, mode)) return false;
  const qint64 n = plan.start.date().daysTo(day);
  if (n < 0 || !plan.rodzaj) return false;
  switch (*plan.rodzaj) {
    case 0:
      if (!plan.okres) return false;
      return *plan.okres == 0 || n % *plan.okres == 0;
    case 1:
      return Weekly(plan, day);
    case 2:
      return Monthly(plan, day);
    default:
      return false;
  }
}

Slot SlotOf(const QTime& time) { return Slot{time.hour(), time.minute() >= 30 ? 1 : 0}; }

QList<qint64> KeyIds(const QString& keys) {
  QList<qint64> ids;
  for (const QString& part : keys.split(QLatin1Char(';'), Qt::SkipEmptyParts)) ids << part.toLongLong();
  return ids;
}

bool KeyListHas(const QString& keys, qint64 id) {
  const QString key = QString::number(id);
  for (const QString& part : keys.split(QLatin1Char(';')))
    if (part == key) return true;
  return false;
}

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
