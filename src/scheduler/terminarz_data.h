#pragma once
// The scheduler's reads of table terminarz: the day rule (which plans fall
// on a day, in which order), the calendar's day marks and the rows the
// planner and the preview show. Each takes the open company database and
// reads through its own recordsets.
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "platform/db.h"

namespace terminarz {

// The plans of the day: "hh:mm;id" texts sorted as texts (by time, and at
// the same minute by the id compared as text, "09:00;10" before
// "09:00;9"); with withTime false the bare ids in the same order. One-off
// plans of that date and recurring plans that occur that day (strict cycle
// end); done plans too. Empty for a day without plans.
QStringList GetTerminarzDay(db::Database& database, const QDate& day, bool withTime);
// The same plans as ids.
QList<qint64> DayIds(db::Database& database, const QDate& day);
// Those of the plans of `ids` that fall on the day, as GetTerminarzDay
// gives them with their time; for the plans a write named.
QStringList PlansOfDay(db::Database& database, const QDate& day, const QList<qint64>& ids);

// The calendar's marks for `months` months from the month of dateStart,
// which is set to the 1st of its month: the short date ("yyyy-MM-dd") of
// every one-off plan in that range and of every day on which a recurring
// plan occurs (its cycle's end date included). A day may repeat.
QStringList DayMarks(db::Database& database, QDate& dateStart, int months);
// The same marks under the plan of each (a plan with none in the range is
// not named); of the plans of `only` alone when it names some.
QHash<qint64, QStringList> DayMarksByPlan(db::Database& database, QDate& dateStart, int months,
                                          const QList<qint64>& only = {});

// One plan as the planner and the preview show it.
struct Plan {
  qint64 id = 0;
  QDateTime data;
  QString temat;  // as stored
  QString tresc;
  QString kontrahent;
  int ikona = 0;
  bool cykl = false;
};
// The plans of those ids that still exist, by id.
QHash<qint64, Plan> ReadPlans(db::Database& database, const QList<qint64>& ids);
std::optional<Plan> ReadPlan(db::Database& database, qint64 id);

}  // namespace terminarz
