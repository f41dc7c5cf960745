#include "shared/numbering.h"

#include <stdexcept>

#include "platform/msgbox.h"
#include "platform/vb.h"

namespace numbering {

QString GenerujNumer(const QString& forma, qint64 counter, const QDate& date) {
  const qsizetype hashes = forma.count(QLatin1Char('#'));
  const int digits = hashes > 0 ? int(hashes) : 1;
  QString nr = QString::number(counter < 0 ? -counter : counter).rightJustified(digits, QLatin1Char('0'));
  if (counter < 0) nr.prepend(QLatin1Char('-'));

  QString number = forma;
  number.replace(QStringLiteral("[dd]"), QString::number(date.day()));
  number.replace(QStringLiteral("[mm]"), QString::number(date.month()).rightJustified(2, QLatin1Char('0')));
  number.replace(QStringLiteral("[mmmm]"), vb::MonthName(date.month()));
  number.replace(QStringLiteral("[rr]"),
                 QString::number(date.year() % 100).rightJustified(2, QLatin1Char('0')));
  number.replace(QStringLiteral("[rrrr]"), QString::number(date.year()).rightJustified(4, QLatin1Char('0')));
  number.replace(QStringLiteral("[nr]"), nr);
  number.remove(QLatin1Char('#'));
  return number;
}

qint64 CounterFromText(const QString& text, qint64 current) {
  bool ok = false;
  const double value = vb::CDbl(text, &ok);
  if (!ok) return current;
  try {
    return vb::RoundHalfEven(value);
  } catch (const std::exception&) {
    return current;
  }
}

bool PeriodPassed(bool zerowanie, const QString& okres, const QDate& last, const QDate& today) {
  if (!zerowanie) return false;
  if (okres == QLatin1String("0"))
    return !last.isValid() || last.year() != today.year() || last.month() != today.month();
  if (okres == QLatin1String("1")) return !last.isValid() || last.year() != today.year();
  return false;
}

QString RestartQuestion() {
  return QStringLiteral(
      "Upłynął ustalony przez użytkownika okres, po którym numer powinien zostać wyzerowany!\r\n"
      "Czy chcesz to zrobić?");
}

bool AskRestart() { return vb::MsgBox(RestartQuestion(), vb::vbQuestion | vb::vbYesNo) == vb::vbYes; }

qint64 NextCounter(qint64 last, bool periodPassed, const std::function<bool()>& ask) {
  if (!periodPassed) return last + 1;
  if (last == 0) return 1;
  return (ask && ask()) ? 1 : last + 1;
}

qint64 NextFreeCounter(qint64 from, const std::function<bool(qint64)>& taken) {
  qint64 counter = from;
  while (taken(counter)) ++counter;
  return counter;
}

Assigned AssignFree(const QString& offered, qint64 own, qint64 stored,
                    const std::function<QString(qint64)>& build,
                    const std::function<bool(const QString&)>& taken) {
  Assigned a{offered, own, false};
  if (!taken(offered)) return a;
  const qint64 from = qMax(own, stored) + 1;
  if (build(from) == build(from + 1)) return a;
  a.counter = NextFreeCounter(from, [&](qint64 n) { return taken(build(n)); });
  a.numer = build(a.counter);
  a.changed = true;
  return a;
}

qint64 FreeOffer(qint64 counter, const std::function<QString(qint64)>& build,
                 const std::function<bool(const QString&)>& taken) {
  if (build(counter) == build(counter + 1)) return counter;
  return NextFreeCounter(counter, [&](qint64 n) { return taken(build(n)); });
}

bool OpensPeriod(bool zerowanie, const QString& okres, const QDate& last, const QDate& date) {
  if (last.isValid() && date <= last) return false;
  return PeriodPassed(zerowanie, okres, last, date);
}

qint64 CounterAfterSave(qint64 stored, qint64 own, bool opensPeriod) {
  return opensPeriod ? own : qMax(stored, own);
}

QDate LastDateAfterSave(const QDate& stored, const QDate& date) {
  if (!stored.isValid()) return date;
  if (!date.isValid()) return stored;
  return qMax(stored, date);
}

bool OwnOffer(const QString& numer, const QString& forma, qint64 offered, const QDate& date) {
  return offered > 0 && numer == GenerujNumer(forma, offered, date);
}

QString NumberChangedText(const QString& holder, const QString& stored, const QString& taken,
                          const QString& given) {
  return QStringLiteral("Numer %1 ma już %2. %3 zapisano z numerem %4.").arg(taken, holder, stored, given);
}

}  // namespace numbering
