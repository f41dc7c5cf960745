#include "scheduler/terminarz_data.h"

#include <QStringList>
#include <QTime>
#include <QVariant>
#include <algorithm>
#include <utility>

#include "platform/vb.h"
#include "scheduler/terminarz_rules.h"
#include "shared/text.h"

namespace terminarz {

namespace {

const QString kRecurrenceColumns =
    QStringLiteral("id, data, cykl, cykl_rodzaj, cykl_okres, cykl_dni, cykl_okres2, cykl_end");

std::optional<qint64> Number(const QVariant& value) {
  if (value.isNull() || !value.isValid()) return std::nullopt;
  return value.toLongLong();
}

Recurrence RecurrenceOf(const db::Recordset& rs) {
  Recurrence r;
  r.start = vb::CDate(rs.Field(1));
  if (const auto kind = Number(rs.Field(3))) r.rodzaj = int(*kind);
  r.okres = Number(rs.Field(4));
  r.dni = rs.Field(5).toString();
  if (const auto months = Number(rs.Field(6))) r.okres2 = int(*months);
  const QVariant end = rs.Field(7);
  if (!end.isNull() && end.isValid()) r.end = vb::CDate(end);
  return r;
}

bool Recurring(const QVariant& cykl) { return !cykl.isNull() && cykl.isValid() && cykl.toLongLong() != 0; }

// " AND id IN (...)" for the plans of `ids`, none for every plan.
QString OnlyIds(const QList<qint64>& ids) {
  if (ids.isEmpty()) return QString();
  QStringList numbers;
  for (qint64 id : ids) numbers << QString::number(id);
  return QStringLiteral(" AND id IN (") + numbers.join(QLatin1Char(',')) + QLatin1Char(')');
}

// The day rule over every plan, or over the plans of `only`.
QStringList DayItems(db::Database& database, const QDate& day, const QList<qint64>& only) {
  QStringList items;
  // The day's plans and the recurring ones, each read by its index: "cykl"
  // other than 0 is asked as below or above it, which the index answers
  // (a NULL is neither, as it is not "<> 0"), and the order is made of the
  // rows found ("+data": ordering by the date's index would walk every plan).
  db::RecordsetPtr rs = database.OpenRecordset(
      QStringLiteral("SELECT ") + kRecurrenceColumns +
          QStringLiteral(" FROM terminarz WHERE ((data >= ? AND data < ?) OR cykl < 0 OR cykl > 0)") +
          OnlyIds(only) + QStringLiteral(" ORDER BY +data, id"),
      {QDateTime(day, QTime(0, 0)), QDateTime(day.addDays(1), QTime(0, 0))});
  for (; !rs->Eof(); rs->MoveNext()) {
    const Recurrence plan = RecurrenceOf(*rs);
    if (Recurring(rs->Field(2)) && !Occurs(plan, day, CycleEnd::Strict)) continue;
    items << vb::FormatDate(plan.start, QStringLiteral("hh:mm")) + QLatin1Char(';') +
                 QString::number(rs->Field(0).toLongLong());
  }
  rs->Close();
  SortArray(items, 0);
  return items;
}

// The marks of every plan, or of the plans of `only`, each under its plan,
// the plans in the order of their dates. The plans are read by their
// indexes as the day's are.
QList<std::pair<qint64, QStringList>> Marks(db::Database& database, QDate& dateStart, int months,
                                            const QList<qint64>& only) {
  dateStart = QDate(dateStart.year(), dateStart.month(), 1);
  const QDate last = dateStart.addMonths(months).addDays(-1);
  const QDateTime from(dateStart, QTime(0, 0)), after(last.addDays(1), QTime(0, 0));
  QList<std::pair<qint64, QStringList>> marks;
  // The texts of the shown days, made once for all plans.
  QStringList dayTexts;
  for (QDate d = dateStart; d <= last; d = d.addDays(1)) dayTexts << d.toString(QStringLiteral("yyyy-MM-dd"));
  db::RecordsetPtr rs = database.OpenRecordset(
      QStringLiteral("SELECT ") + kRecurrenceColumns +
          QStringLiteral(" FROM terminarz WHERE ((data >= ?1 AND data < ?2) OR (cykl < 0 AND data < ?2 AND "
                         "(cykl_end IS NULL OR cykl_end >= ?1)) OR (cykl > 0 AND data < ?2 AND "
                         "(cykl_end IS NULL OR cykl_end >= ?1)))") +
          OnlyIds(only) + QStringLiteral(" ORDER BY +data, id"),
      {from, after});
  for (; !rs->Eof(); rs->MoveNext()) {
    const Recurrence plan = RecurrenceOf(*rs);
    marks.append({rs->Field(0).toLongLong(), QStringList()});
    QStringList& own = marks.last().second;
    if (!Recurring(rs->Field(2))) {
      own << plan.start.date().toString(QStringLiteral("yyyy-MM-dd"));
      continue;
    }
    const RecurrenceTest test(plan);
    for (qint64 i = std::max<qint64>(0, dateStart.daysTo(plan.start.date())); i < dayTexts.size(); ++i)
      if (test.Occurs(dateStart.addDays(i), CycleEnd::Inclusive)) own << dayTexts[i];
  }
  rs->Close();
  return marks;
}

}  // namespace

QStringList GetTerminarzDay(db::Database& database, const QDate& day, bool withTime) {
  QStringList items = DayItems(database, day, {});
  if (!withTime)
    for (QString& item : items) item = item.mid(6);
  return items;
}

QStringList PlansOfDay(db::Database& database, const QDate& day, const QList<qint64>& ids) {
  if (ids.isEmpty()) return {};
  return DayItems(database, day, ids);
}

QList<qint64> DayIds(db::Database& database, const QDate& day) {
  QList<qint64> ids;
  for (const QString& id : GetTerminarzDay(database, day, false)) ids << id.toLongLong();
  return ids;
}

QStringList DayMarks(db::Database& database, QDate& dateStart, int months) {
  QStringList marks;
  for (const auto& [id, own] : Marks(database, dateStart, months, {})) marks += own;
  return marks;
}

QHash<qint64, QStringList> DayMarksByPlan(db::Database& database, QDate& dateStart, int months,
                                          const QList<qint64>& only) {
  QHash<qint64, QStringList> byPlan;
  for (auto& [id, own] : Marks(database, dateStart, months, only))
    if (!own.isEmpty()) byPlan[id] += own;
  return byPlan;
}

QHash<qint64, Plan> ReadPlans(db::Database& database, const QList<qint64>& ids) {
  QHash<qint64, Plan> plans;
  for (qint64 id : ids) {
    if (plans.contains(id)) continue;
    if (const std::optional<Plan> plan = ReadPlan(database, id)) plans.insert(id, *plan);
  }
  return plans;
}

std::optional<Plan> ReadPlan(db::Database& database, qint64 id) {
  db::RecordsetPtr rs = database.OpenRecordset(
      QStringLiteral("SELECT id, data, temat, tresc, kontrahent, ikona, cykl FROM terminarz WHERE id = ?"),
      {id});
  if (rs->Eof()) return std::nullopt;
  Plan plan;
  plan.id = rs->Field(0).toLongLong();
  plan.data = vb::CDate(rs->Field(1));
  plan.temat = rs->Field(2).toString();
  plan.tresc = rs->Field(3).toString();
  plan.kontrahent = rs->Field(4).toString();
  plan.ikona = rs->Field(5).toInt();
  plan.cykl = Recurring(rs->Field(6));
  return plan;
}

}  // namespace terminarz
