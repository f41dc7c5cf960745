// When a recurring plan occurs, worked out on calendars by hand, and the
// small rules of the planner: the slot of a time, key lists and the escapes
// of a stored subject.
#include <gtest/gtest.h>

#include <QList>

#include "scheduler/terminarz_rules.h"

using terminarz::CycleEnd;
using terminarz::Occurs;
using terminarz::Recurrence;

namespace {

QDate D(int y, int m, int d) { return QDate(y, m, d); }

Recurrence Daily(const QDate& start, qint64 every) {
  Recurrence r;
  r.start = QDateTime(start, QTime(9, 0));
  r.rodzaj = 0;
  r.okres = every;
  return r;
}

Recurrence Weekly(const QDate& start, qint64 weeks, const QString& days) {
  Recurrence r;
  r.start = QDateTime(start, QTime(9, 0));
  r.rodzaj = 1;
  r.okres = weeks;
  r.dni = days;
  return r;
}

Recurrence Monthly(const QDate& start, qint64 okres, const QString& dni, int months) {
  Recurrence r;
  r.start = QDateTime(start, QTime(9, 0));
  r.rodzaj = 2;
  r.okres = okres;
  r.dni = dni;
  r.okres2 = months;
  return r;
}

// The days of [from, to] on which the plan occurs.
QList<QDate> Days(const Recurrence& plan, const QDate& from, const QDate& to,
                  CycleEnd mode = CycleEnd::Strict) {
  QList<QDate> days;
  for (QDate d = from; d <= to; d = d.addDays(1))
    if (Occurs(plan, d, mode)) days << d;
  return days;
}

TEST(TerminarzRecurrence, Daily) {
  // Every day from 1 March 2026, never before it.
  EXPECT_EQ(Days(Daily(D(2026, 3, 1), 0), D(2026, 2, 26), D(2026, 3, 4)),
            (QList<QDate>{D(2026, 3, 1), D(2026, 3, 2), D(2026, 3, 3), D(2026, 3, 4)}));
  // Every third day: 1, 4, 7, 10 March.
  EXPECT_EQ(Days(Daily(D(2026, 3, 1), 3), D(2026, 3, 1), D(2026, 3, 11)),
            (QList<QDate>{D(2026, 3, 1), D(2026, 3, 4), D(2026, 3, 7), D(2026, 3, 10)}));
}

TEST(TerminarzRecurrence, WeeklyCountsTheSundaysAfterTheStart) {
  // From Wednesday 16 December 2026, every second week on Monday and
  // Wednesday: 20 December is a Sunday between, so 21 and 23 December are
  // in an odd week; 27 December makes 28 and 30 December even again, and
  // 3 and 10 January make 11 and 13 January the next even week.
  EXPECT_EQ(
      Days(Weekly(D(2026, 12, 16), 2, QStringLiteral("1;3")), D(2026, 12, 14), D(2027, 1, 17)),
      (QList<QDate>{D(2026, 12, 16), D(2026, 12, 28), D(2026, 12, 30), D(2027, 1, 11), D(2027, 1, 13)}));
  // Every week on Mondays from Tuesday 3 March 2026: first on Monday 9 March.
  EXPECT_EQ(Days(Weekly(D(2026, 3, 3), 1, QStringLiteral("1")), D(2026, 3, 1), D(2026, 3, 16)),
            (QList<QDate>{D(2026, 3, 9), D(2026, 3, 16)}));
  // An element matches as exact text: " 3" is no Wednesday; "" matches nothing.
  EXPECT_EQ(Days(Weekly(D(2026, 3, 2), 1, QStringLiteral("1; 3")), D(2026, 3, 2), D(2026, 3, 8)),
            (QList<QDate>{D(2026, 3, 2)}));
  EXPECT_TRUE(Days(Weekly(D(2026, 3, 2), 1, QString()), D(2026, 3, 2), D(2026, 3, 8)).isEmpty());
  // Period 0 never occurs.
  EXPECT_TRUE(Days(Weekly(D(2026, 3, 2), 0, QStringLiteral("1")), D(2026, 3, 2), D(2026, 3, 30)).isEmpty());
}

TEST(TerminarzRecurrence, MonthlyByDayOfTheMonth) {
  // Day 10 every second month from 15 January 2026: not 10 January (before
  // the start) nor 10 February (an odd month), but March, May and July.
  QList<QDate> tenth;
  for (const QDate& d :
       Days(Monthly(D(2026, 1, 15), 10, QStringLiteral("0"), 2), D(2026, 1, 1), D(2026, 7, 31)))
    tenth << d;
  EXPECT_EQ(tenth, (QList<QDate>{D(2026, 3, 10), D(2026, 5, 10), D(2026, 7, 10)}));
  // Day 31 is not moved into shorter months.
  EXPECT_EQ(Days(Monthly(D(2026, 1, 1), 31, QStringLiteral("0"), 1), D(2026, 1, 1), D(2026, 5, 31)),
            (QList<QDate>{D(2026, 1, 31), D(2026, 3, 31), D(2026, 5, 31)}));
}

TEST(TerminarzRecurrence, MonthlyByTheNthWeekday) {
  // Fifth Monday of 2026: March (1 March a Sunday), June, August, November.
  EXPECT_EQ(Days(Monthly(D(2026, 1, 1), 5, QStringLiteral("1"), 1), D(2026, 1, 1), D(2026, 12, 31)),
            (QList<QDate>{D(2026, 3, 30), D(2026, 6, 29), D(2026, 8, 31), D(2026, 11, 30)}));
  // Second Tuesday: 1 January 2026 is a Thursday, so the first Tuesday is
  // the 6th and the second the 13th; February and March start on Sundays.
  EXPECT_EQ(Days(Monthly(D(2026, 1, 1), 2, QStringLiteral("2"), 1), D(2026, 1, 1), D(2026, 4, 30)),
            (QList<QDate>{D(2026, 1, 13), D(2026, 2, 10), D(2026, 3, 10), D(2026, 4, 14)}));
}

TEST(TerminarzRecurrence, TheCycleEndInItsThreeModes) {
  Recurrence midnight = Daily(D(2026, 3, 1), 0);
  midnight.end = QDateTime(D(2026, 3, 20), QTime(0, 0));
  Recurrence morning = midnight;
  morning.end = QDateTime(D(2026, 3, 20), QTime(10, 15));
  struct Case {
    const Recurrence* plan;
    QDate day;
    CycleEnd mode;
    bool occurs;
  } cases[] = {
      {&midnight, D(2026, 3, 19), CycleEnd::Strict, true},
      {&midnight, D(2026, 3, 20), CycleEnd::Strict, false},
      {&morning, D(2026, 3, 20), CycleEnd::Strict, true},
      {&morning, D(2026, 3, 21), CycleEnd::Strict, false},
      {&midnight, D(2026, 3, 20), CycleEnd::Inclusive, true},
      {&midnight, D(2026, 3, 21), CycleEnd::Inclusive, false},
      {&midnight, D(2026, 4, 1), CycleEnd::None, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Occurs(*c.plan, c.day, c.mode), c.occurs)
        << c.day.toString().toStdString() << " " << int(c.mode);
}

TEST(TerminarzRecurrence, NullFieldsGiveNoOccurrence) {
  Recurrence noKind = Daily(D(2026, 3, 1), 0);
  noKind.rodzaj.reset();
  Recurrence noPeriod = Daily(D(2026, 3, 1), 0);
  noPeriod.okres.reset();
  Recurrence noMonths = Monthly(D(2026, 3, 1), 1, QStringLiteral("0"), 1);
  noMonths.okres2.reset();
  Recurrence otherKind = Daily(D(2026, 3, 1), 0);
  otherKind.rodzaj = 3;
  for (const Recurrence* r : {&noKind, &noPeriod, &noMonths, &otherKind})
    EXPECT_FALSE(Occurs(*r, D(2026, 3, 1), CycleEnd::Strict));
}

TEST(TerminarzRules, SlotOfATime) {
  EXPECT_EQ(terminarz::SlotOf(QTime(10, 29)), (terminarz::Slot{10, 0}));
  EXPECT_EQ(terminarz::SlotOf(QTime(10, 30)), (terminarz::Slot{10, 1}));
  EXPECT_EQ(terminarz::SlotOf(QTime(0, 0)), (terminarz::Slot{0, 0}));
  EXPECT_EQ(terminarz::RowOf(terminarz::SlotOf(QTime(23, 59))), 70);
}

TEST(TerminarzRules, KeyLists) {
  QString keys = QStringLiteral("12;5;2;");
  EXPECT_TRUE(terminarz::KeyListRemove(keys, 2));
  EXPECT_EQ(keys, QStringLiteral("12;5;"));
  QString one = QStringLiteral("15;");
  EXPECT_FALSE(terminarz::KeyListRemove(one, 5));
  EXPECT_EQ(one, QStringLiteral("15;"));
  EXPECT_TRUE(terminarz::KeyListHas(QStringLiteral("40000;7;"), 40000));
  EXPECT_FALSE(terminarz::KeyListHas(QStringLiteral("40000;7;"), 4000));
  // Ids past 32767 stay whole.
  EXPECT_EQ(terminarz::KeyIds(QStringLiteral("5000000000;9;")), (QList<qint64>{5000000000LL, 9}));
}

TEST(TerminarzRules, SubjectEscapesAreReadOnce) {
  EXPECT_EQ(terminarz::DecodeSubject(QStringLiteral("A&1B")), QStringLiteral("A;B"));
  EXPECT_EQ(terminarz::DecodeSubject(QStringLiteral("x&0y&2z")), QStringLiteral("x&y|z"));
  // A stored "&01" is an escaped "&" followed by "1", not ";".
  EXPECT_EQ(terminarz::DecodeSubject(QStringLiteral("&01")), QStringLiteral("&1"));
  EXPECT_EQ(terminarz::DecodeSubject(QStringLiteral("R&D &")), QStringLiteral("R&D &"));
}

}  // namespace
