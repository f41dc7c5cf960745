// The day rule and the calendar's marks over a table of plans.
#include <gtest/gtest.h>

#include "scheduler/terminarz_data.h"
#include "terminarz_fixture.h"

using terminarzfixture::At;
using terminarzfixture::PlanRow;
using terminarzfixture::SchedulerTest;

namespace {

class TerminarzDay : public SchedulerTest {};

TEST_F(TerminarzDay, ListsOneOffAndRecurringPlansSortedAsTexts) {
  PlanRow nine{At(2026, 3, 5, 9, 0)};
  nine.id = 9;
  PlanRow ten{At(2026, 3, 5, 9, 0)};
  ten.id = 10;
  Add(nine);
  Add(ten);
  PlanRow late{At(2026, 3, 5, 23, 59)};
  late.id = 40000;  // past the 16-bit range
  Add(late);
  PlanRow daily{At(2026, 3, 1, 8, 0)};
  daily.id = 3;
  daily.cykl = true;
  daily.rodzaj = 0;
  daily.okres = 0;
  Add(daily);
  const QDate day(2026, 3, 5);
  EXPECT_EQ(terminarz::GetTerminarzDay(Db(), day, true),
            (QStringList{"08:00;3", "09:00;10", "09:00;9", "23:59;40000"}));
  EXPECT_EQ(terminarz::GetTerminarzDay(Db(), day, false), (QStringList{"3", "10", "9", "40000"}));
  EXPECT_EQ(terminarz::DayIds(Db(), day), (QList<qint64>{3, 10, 9, 40000}));
  // The one-off plans only on their own date; nothing at all before the
  // recurring plan's start.
  EXPECT_EQ(terminarz::GetTerminarzDay(Db(), day.addDays(1), false), QStringList{"3"});
  EXPECT_TRUE(terminarz::GetTerminarzDay(Db(), QDate(2026, 2, 28), true).isEmpty());
}

TEST_F(TerminarzDay, TheCycleEndAndNullFields) {
  PlanRow midnight{At(2026, 3, 1, 8, 0)};
  midnight.cykl = true;
  midnight.rodzaj = 0;
  midnight.okres = 0;
  midnight.end = At(2026, 3, 20);
  const qint64 a = Add(midnight);
  PlanRow noKind = midnight;
  noKind.end = QDateTime();
  noKind.rodzaj = QVariant();
  Add(noKind);
  EXPECT_EQ(terminarz::DayIds(Db(), QDate(2026, 3, 19)), QList<qint64>{a});
  EXPECT_TRUE(terminarz::DayIds(Db(), QDate(2026, 3, 20)).isEmpty());
  Db().Execute(QStringLiteral("UPDATE terminarz SET cykl_end = ? WHERE id = ?"),
               {At(2026, 3, 20, 10, 15), a});
  EXPECT_EQ(terminarz::DayIds(Db(), QDate(2026, 3, 20)), QList<qint64>{a});
}

class TerminarzMarks : public SchedulerTest {};

TEST_F(TerminarzMarks, OneOffAndRecurringDaysOfTheShownMonths) {
  Add(PlanRow{At(2024, 3, 31, 10, 0)});  // last day of the shown month
  Add(PlanRow{At(2024, 4, 1, 10, 0)});   // past it
  PlanRow daily{At(2024, 3, 10, 8, 0)};
  daily.cykl = true;
  daily.rodzaj = 0;
  daily.okres = 0;
  daily.end = At(2024, 3, 20);  // 00:00: the day rule stops on the 19th, the marks on the 20th
  Add(daily);
  PlanRow ended = daily;
  ended.data = At(2024, 1, 1, 8, 0);
  ended.end = At(2024, 2, 28, 12, 0);
  Add(ended);
  QDate start(2024, 3, 15);  // moved to the 1st
  const QStringList marks = terminarz::DayMarks(Db(), start, 1);
  EXPECT_EQ(start, QDate(2024, 3, 1));
  QStringList expected;  // in the order of the plans' start
  for (int d = 10; d <= 20; ++d) expected << QDate(2024, 3, d).toString(Qt::ISODate);
  expected << QStringLiteral("2024-03-31");
  EXPECT_EQ(marks, expected);
}

TEST_F(TerminarzMarks, AWeeklyPlanMarksItsWeekdays) {
  PlanRow weekly{At(2024, 3, 1, 9, 0)};
  weekly.cykl = true;
  weekly.rodzaj = 1;
  weekly.okres = 1;
  weekly.dni = QStringLiteral("2;4");  // Tuesdays and Thursdays
  Add(weekly);
  QDate start(2024, 3, 1);
  EXPECT_EQ(terminarz::DayMarks(Db(), start, 1),
            (QStringList{"2024-03-05", "2024-03-07", "2024-03-12", "2024-03-14", "2024-03-19", "2024-03-21",
                         "2024-03-26", "2024-03-28"}));
}

}  // namespace
