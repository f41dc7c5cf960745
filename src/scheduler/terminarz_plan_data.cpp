/*
 * Carries a plan between its terminarz row and the editor's fields, and works out which plans are
 * overdue or due for a reminder. An edit runs LoadPlanFields, CheckPlan and SavePlan in that
 * order; the mark taken by the load travels inside PlanFields and lets the save notice a change
 * made in between. SavePlan does not call CheckPlan itself. For reminders, DueReminders gives the
 * candidates, and a shown one is kept as a ShownReminderText or a RecordReminder row, which the
 * next DueReminders consults. Nothing is held between calls: database, time and shown texts are
 * passed in.
 */
#include "scheduler/terminarz_plan_data.h"

#include <QTime>
#include <QVariant>

#include "platform/storedvalue.h"
#include "platform/vb.h"
#include "scheduler/terminarz_rules.h"
#include "shared/recordmark.h"
#include "shared/typednumber.h"

namespace terminarz {

namespace {

// Any non-zero number counts as on, so both -1 and 1 do; Null and a text that is no number count
// as off.
bool Flag(const QVariant& value) { return value.isValid() && !value.isNull() && value.toLongLong() != 0; }
// On is stored as -1, not 1. The ORDER BY cykl in ListPlans leans on this sign to put recurring
// plans first.
QVariant Bool(bool on) { return on ? -1 : 0; }
bool IsNull(const QVariant& value) { return !value.isValid() || value.isNull(); }

// A stored whole number, or nullopt for Null or a text that is no number.
std::optional<qint64> WholeNumber(const QVariant& value) {
  if (IsNull(value)) return std::nullopt;
  const stored::Number read = stored::FromInteger(value, stored::Kind::None);
  if (!read.IsNumber()) return std::nullopt;
  // A number CLng throws on is treated like an unreadable one, so a single odd value does not stop
  // the load of a whole plan or list.
  try {
    return vb::CLng(read.Summed());
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// Cuts seconds and milliseconds: 10:20:45 becomes 10:20:00. The overdue checks and the start of
// the reminder window compare on this whole minute.
QDateTime MinuteOf(const QDateTime& t) {
  return QDateTime(t.date(), QTime(t.time().hour(), t.time().minute()));
}
QDateTime HourOf(const QDateTime& t) { return QDateTime(t.date(), QTime(t.time().hour(), 0)); }

}  // namespace

qint64 CycleNumber(const QString& text) {
  // In a daily cycle a stored 0 means every day, as LoadPlanFields reads it, so a typed "0"
  // becomes 1 to stay an interval. A text that is no number gives 0.
  if (text == QLatin1String("0")) return 1;
  return text.toLongLong();
}

// Stops at the first failure, so the order of the tests decides which message the user sees. The
// lead time is tested even when informuj is off, while the cycle boxes are tested only for the
// chosen kind.
PlanCheck CheckPlan(const PlanFields& f) {
  if (f.temat.isEmpty()) return PlanCheck::NoSubject;
  const std::optional<double> number = typed::Parse(f.okres);
  // A comma is refused before the range is looked at, whatever the parser makes of it: "7,5" ends
  // here as BadLead, while "61" passes on and fails as LeadRange.
  if (f.okres.contains(QLatin1Char(',')) || !number) return PlanCheck::BadLead;
  const double lead = *number;
  if (lead < 1 || lead > 60) return PlanCheck::LeadRange;
  if (f.cykl) {
    // With codziennie on, the box for every n days is not used, so it may be empty.
    if (f.rodzaj == 0 && !f.codziennie && f.dayText.isEmpty()) return PlanCheck::DayText;
    if (f.rodzaj == 1 && f.weekText.isEmpty()) return PlanCheck::WeekText;
    if (f.rodzaj == 2 && f.monthText.isEmpty()) return PlanCheck::MonthText;
    if (f.rodzaj == 2 && f.monthIloscText.isEmpty()) return PlanCheck::MonthIloscText;
  }
  return PlanCheck::Ok;
}

QString PlanCheckMessage(PlanCheck check) {
  switch (check) {
    case PlanCheck::Ok:
      return QString();
    case PlanCheck::NoSubject:
      return QStringLiteral("Temat nie został wpisany!");
    case PlanCheck::BadLead:
      return QStringLiteral("Błędny czas przypomnienia!");
    case PlanCheck::LeadRange:
      return QStringLiteral("Czas przypomnienia musi być w przedziale od 1 do 60 minut!");
    case PlanCheck::DayText:
    case PlanCheck::WeekText:
    case PlanCheck::MonthText:
    case PlanCheck::MonthIloscText:
      return QStringLiteral("Błędnie wypełnione pola cyklu!");
  }
  return QString();
}

std::optional<PlanFields> LoadPlanFields(db::Database& database, qint64 id) {
  // The mark must be taken before the row is read. Taken afterwards, it would cover a write that
  // slipped in between, and SavePlan would overwrite that write without noticing.
  const recordmark::Mark odczyt = recordmark::Take(database);
  db::RecordsetPtr rs = database.OpenRecordset(
      QStringLiteral("SELECT data, temat, tresc, kontrahent, kontrahent_id, zrobiono, ikona, cykl, "
                     "cykl_rodzaj, cykl_okres, cykl_okres2, cykl_dni, cykl_end, informuj, okres "
                     "FROM terminarz WHERE id = ?"),
      {id});
  if (rs->Eof()) return std::nullopt;
  PlanFields f(odczyt);
  f.data = vb::CDate(rs->Field(0));
  f.temat = rs->Field(1).toString();
  f.tresc = rs->Field(2).toString();
  f.kontrahent = rs->Field(3).toString();
  f.kontrahentId = rs->Field(4).toString();
  f.zrobiono = Flag(rs->Field(5));
  // 0 or an unreadable icon shows "(Brak)"; a number beyond the list none.
  const std::optional<qint64> icon = WholeNumber(rs->Field(6));
  // Examples: Null or 0 gives 1, 5 stays 5, and 12 or -1 gives 0, which means no item is chosen.
  f.ikona = !icon || *icon == 0 ? 1 : (*icon >= 1 && *icon <= 11 ? int(*icon) : 0);
  if (Flag(rs->Field(7))) {
    f.cykl = true;
    const std::optional<qint64> kind = WholeNumber(rs->Field(8));
    const std::optional<qint64> okres = WholeNumber(rs->Field(9));
    const std::optional<qint64> okres2 = WholeNumber(rs->Field(10));
    const QString dni = rs->Field(11).toString();
    // A kind outside 0 to 2 leaves rodzaj at 0, and the row is then read as a daily cycle.
    if (kind && *kind >= 0 && *kind <= 2) f.rodzaj = int(*kind);
    if (f.rodzaj == 0 && okres) {
      f.codziennie = *okres == 0;
      // For a stored 0 the box keeps its start value "1", so switching codziennie off in the
      // editor leaves a usable number.
      if (*okres != 0) f.dayText = QString::number(*okres);
    } else if (f.rodzaj == 1) {
      if (okres) f.weekText = QString::number(*okres);
      // The parts are day numbers from 1 for Monday, the array counts from 0: "1;3" sets elements
      // 0 and 2. Parts that name no day are passed over.
      for (const QString& part : dni.split(QLatin1Char(';'))) {
        // A number above 0 and not above 7 ticks the line of its whole part.
        const stored::Number day = stored::FromText(part, stored::Kind::None);
        if (const double n = day.Summed(); day.IsNumber() && n >= 1 && n <= 7)
          f.weekDays[size_t(qint64(n) - 1)] = true;
      }
    } else if (f.rodzaj == 2) {
      if (okres2) f.monthIloscText = QString::number(*okres2);
      if (okres) f.monthText = QString::number(*okres);
      const std::optional<qint64> index = WholeNumber(dni);
      if (index && *index >= 0 && *index <= 7) f.monthList = int(*index);
    }
    if (!IsNull(rs->Field(12))) f.end = vb::CDate(rs->Field(12));
  }
  // Without a reminder okres keeps its start value "15", which also passes the lead test of
  // CheckPlan.
  if (Flag(rs->Field(13))) {
    f.informuj = true;
    if (const std::optional<qint64> lead = WholeNumber(rs->Field(14))) f.okres = QString::number(*lead);
  }
  return f;
}

qint64 SavePlan(db::Database& database, qint64 id, const PlanFields& f) {
  db::Transaction transaction(database);
  // An emptied contractor name drops the id as well, so the plan no longer turns up in that
  // contractor's list, which selects by kontrahent_id.
  const QString kontrahentId = f.kontrahent.isEmpty() ? QString() : f.kontrahentId;
  // The order must match the placeholders of both the INSERT and the UPDATE below; the UPDATE only
  // adds the id at the end.
  const QVariantList common = {f.temat,      f.data,           f.tresc, f.kontrahent,
                               kontrahentId, Bool(f.zrobiono), f.ikona};
  // The comparison comes before the first write and inside the same transaction. It is made only
  // while the row exists; for a vanished row the UPDATE below matches nothing and the function
  // gives 0.
  if (id != 0 && database.Scalar(QStringLiteral("SELECT 1 FROM terminarz WHERE id = ?"), {id}).isValid())
    recordmark::CheckUnchanged(database, f.odczyt, QStringLiteral("terminarz"), QStringLiteral("id"), id, {},
                               recordmark::DataTexts());
  if (id == 0) {
    database.Execute(QStringLiteral("INSERT INTO terminarz (temat, data, tresc, kontrahent, kontrahent_id, "
                                    "zrobiono, ikona, stan, przedawnienie, cykl, informuj) "
                                    "VALUES (?, ?, ?, ?, ?, ?, ?, -1, 0, 0, 0)"),
                     common);
    // From here on id names the row in both cases, so the cycle and reminder statements below
    // serve new and existing plans alike.
    id = database.LastInsertId();
  } else {
    QVariantList params = common;
    params << id;
    if (database.Execute(
            QStringLiteral("UPDATE terminarz SET temat = ?, data = ?, tresc = ?, kontrahent = ?, "
                           "kontrahent_id = ?, zrobiono = ?, ikona = ?, przedawnienie = 0 "
                           "WHERE id = ?"),
            params) == 0)
      return 0;
  }
  database.Execute(QStringLiteral("UPDATE terminarz SET cykl = ? WHERE id = ?"), {Bool(f.cykl), id});
  // With cykl off, the cycle columns are left as they were; LoadPlanFields does not read them
  // while the flag is off.
  if (f.cykl) {
    // An invalid end date is written as Null, which LoadPlanFields turns back into an invalid
    // date, the unticked end picker.
    const QVariant end = f.end.isValid() ? QVariant(f.end) : QVariant();
    switch (f.rodzaj) {
      case 0:
        database.Execute(
            QStringLiteral("UPDATE terminarz SET cykl_rodzaj = 0, cykl_okres = ?, cykl_end = ? WHERE id = ?"),
            {f.codziennie ? 0 : CycleNumber(f.dayText), end, id});
        break;
      case 1: {
        // Builds the text LoadPlanFields splits again: Monday and Wednesday ticked give "1;3", no
        // tick gives an empty text.
        QStringList days;
        for (int d = 0; d < 7; ++d)
          if (f.weekDays[size_t(d)]) days << QString::number(d + 1);
        database.Execute(QStringLiteral("UPDATE terminarz SET cykl_rodzaj = 1, cykl_okres = ?, cykl_dni = ?, "
                                        "cykl_end = ? WHERE id = ?"),
                         {CycleNumber(f.weekText), days.join(QLatin1Char(';')), end, id});
        break;
      }
      default:
        database.Execute(
            QStringLiteral("UPDATE terminarz SET cykl_rodzaj = 2, cykl_okres = ?, cykl_okres2 = ?, "
                           "cykl_dni = ?, cykl_end = ? WHERE id = ?"),
            {CycleNumber(f.monthText), CycleNumber(f.monthIloscText), QString::number(f.monthList), end, id});
        break;
    }
  }
  database.Execute(QStringLiteral("UPDATE terminarz SET informuj = ? WHERE id = ?"), {Bool(f.informuj), id});
  // The lead time is written only with the reminder on; otherwise the stored okres stays
  // untouched.
  if (f.informuj)
    database.Execute(QStringLiteral("UPDATE terminarz SET okres = ? WHERE id = ?"),
                     {vb::CLng(typed::Parse(f.okres).value_or(0)), id});
  transaction.Commit();
  return id;
}

std::optional<DeletedPlan> DeletePlan(db::Database& database, qint64 id) {
  db::Transaction transaction(database);
  // The date and the cycle flag have to be read before the DELETE, since they are the result. The
  // recordset is closed before the row goes.
  db::RecordsetPtr rs =
      database.OpenRecordset(QStringLiteral("SELECT data, cykl FROM terminarz WHERE id = ?"), {id});
  if (rs->Eof()) return std::nullopt;
  DeletedPlan plan{vb::CDate(rs->Field(0)), Flag(rs->Field(1))};
  rs->Close();
  database.Execute(QStringLiteral("DELETE FROM terminarz WHERE id = ?"), {id});
  transaction.Commit();
  return plan;
}

QList<qint64> DeletePlans(db::Database& database, const QList<qint64>& ids) {
  db::Transaction transaction(database);
  QList<qint64> deleted;
  for (qint64 id : ids)
    if (database.Execute(QStringLiteral("DELETE FROM terminarz WHERE id = ?"), {id}) > 0) deleted << id;
  transaction.Commit();
  return deleted;
}

void MarkPlansDone(db::Database& database, const QList<qint64>& ids) {
  db::Transaction transaction(database);
  for (qint64 id : ids)
    database.Execute(QStringLiteral("UPDATE terminarz SET zrobiono = -1 WHERE id = ?"), {id});
  transaction.Commit();
}

ListMode ListModeOf(const QString& openingType) {
  ListMode mode;
  const QString head = openingType.left(3);
  if (head == QLatin1String("LST")) {
    mode.kind = ListMode::Overdue;
  } else if (head == QLatin1String("KNT")) {
    mode.kind = ListMode::Contractor;
    // The id as the contractors' list keeps it; a number is written as
    // the editor stores a picked contractor.
    mode.contractorId = openingType.mid(4);
    bool ok = false;
    const qint64 id = mode.contractorId.toLongLong(&ok);
    if (ok) mode.contractorId = QString::number(id);
  }
  return mode;
}

QString ListCaption(const ListMode& mode) {
  switch (mode.kind) {
    case ListMode::Overdue:
      return QStringLiteral("Zaległe terminy");
    case ListMode::Contractor:
      return QStringLiteral("Terminy związane z kontrahentem");
    case ListMode::All:
      break;
  }
  return QStringLiteral("Porządkowanie terminów");
}

QList<ListRow> ListPlans(db::Database& database, const ListMode& mode, const QDateTime& now) {
  const QString columns = QStringLiteral("SELECT id, data, temat, ikona, cykl FROM terminarz ");
  db::RecordsetPtr rs;
  switch (mode.kind) {
    // A plan is overdue only once its minute has passed: one at 10:30 is not listed at 10:30:45
    // but is at 10:31. HasOverduePlans uses the same condition, and the two must change together,
    // or the check and this list would disagree.
    case ListMode::Overdue:
      rs = database.OpenRecordset(
          columns + QStringLiteral("WHERE cykl = 0 AND zrobiono = 0 AND data < ? ORDER BY data, id"),
          {MinuteOf(now)});
      break;
    case ListMode::Contractor:
      rs = database.OpenRecordset(columns + QStringLiteral("WHERE kontrahent_id = ? ORDER BY cykl, data, id"),
                                  {mode.contractorId});
      break;
    // Recurring plans, stored with cykl = -1, sort before the one-off ones; id settles the order
    // of plans at the same moment.
    case ListMode::All:
      rs = database.OpenRecordset(columns + QStringLiteral("ORDER BY cykl, data, id"));
      break;
  }
  QList<ListRow> rows;
  for (; !rs->Eof(); rs->MoveNext()) {
    ListRow row;
    row.id = rs->Field(0).toLongLong();
    row.data = vb::CDate(rs->Field(1));
    row.temat = rs->Field(2).toString();
    row.ikona = int(WholeNumber(rs->Field(3)).value_or(0));
    row.cykl = Flag(rs->Field(4));
    rows << row;
  }
  return rows;
}

QStringList ListTexts(const ListRow& row) {
  return {row.cykl ? QStringLiteral("Cykliczny") : vb::FormatDate(row.data, QStringLiteral("dd-mm-yyyy")),
          vb::FormatDate(row.data, QStringLiteral("hh:nn")),
          row.temat + (row.cykl ? QStringLiteral("°") : QString())};
}

bool HasOverduePlans(db::Database& database, const QDateTime& now) {
  db::RecordsetPtr rs = database.OpenRecordset(
      QStringLiteral("SELECT id FROM terminarz WHERE cykl = 0 AND zrobiono = 0 AND data < ? LIMIT 1"),
      {MinuteOf(now)});
  return !rs->Eof();
}

// Example: an occurrence at 10:20 with a lead of 15 accepts moments from 10:05:00 up to, but not
// including, 11:00:00. The log query in DueReminders spells out the same bounds and must stay in
// step.
bool ShownForOccurrence(const QDateTime& shown, const QDateTime& occurrence, qint64 lead) {
  return shown.isValid() && shown >= MinuteOf(occurrence).addSecs(-60 * lead) &&
         shown < HourOf(occurrence).addSecs(3600);
}

std::optional<DueReminder> ReminderAsStored(db::Database& database, qint64 id, const QDateTime& occurrence) {
  db::RecordsetPtr rs = database.OpenRecordset(
      QStringLiteral("SELECT data, temat, tresc, kontrahent, ikona, cykl FROM terminarz WHERE id = ?"), {id});
  if (rs->Eof()) return std::nullopt;
  DueReminder plan;
  plan.id = id;
  const QDateTime start = vb::CDate(rs->Field(0));
  plan.cykl = Flag(rs->Field(5));
  // Only the day of the given occurrence is used for a recurring plan; the time is the stored one,
  // so a changed hour shows at once.
  plan.occurrence = plan.cykl ? QDateTime(occurrence.date(), start.time()) : start;
  plan.temat = rs->Field(1).toString();
  plan.tresc = rs->Field(2).toString();
  plan.kontrahent = rs->Field(3).toString();
  plan.ikona = int(WholeNumber(rs->Field(4)).value_or(0));
  return plan;
}

// Works in two passes: the first picks the plans due now and not yet among the shown texts, the
// second drops those with a record in terminarz_zalegle.
QList<DueReminder> DueReminders(db::Database& database, const QDateTime& now, const QStringList& shown) {
  const QDate today = now.date();
  db::RecordsetPtr rs = database.OpenRecordset(
      QStringLiteral("SELECT id, data, temat, tresc, kontrahent, ikona, cykl, cykl_rodzaj, cykl_okres, "
                     "cykl_dni, cykl_okres2, okres FROM terminarz "
                     "WHERE informuj <> 0 AND (data > ? OR cykl <> 0) ORDER BY id"),
      {now.addDays(-1)});
  QList<DueReminder> due;
  QList<qint64> leads;
  for (; !rs->Eof(); rs->MoveNext()) {
    DueReminder plan;
    plan.id = rs->Field(0).toLongLong();
    const QDateTime start = vb::CDate(rs->Field(1));
    plan.cykl = Flag(rs->Field(6));
    if (plan.cykl) {
      Recurrence r;
      r.start = start;
      if (const auto kind = WholeNumber(rs->Field(7))) r.rodzaj = int(*kind);
      r.okres = WholeNumber(rs->Field(8));
      r.dni = rs->Field(9).toString();
      if (const auto months = WholeNumber(rs->Field(10))) r.okres2 = int(*months);
      // Decides whether the cycle falls on today. The end of the cycle is left out on purpose of
      // the argument CycleEnd::None.
      if (!Occurs(r, today, CycleEnd::None)) continue;
      plan.occurrence = QDateTime(today, start.time());
    } else {
      plan.occurrence = start;
    }
    const qint64 lead = WholeNumber(rs->Field(11)).value_or(0);
    // DateDiff counts crossed clock boundaries, not elapsed time. A plan at 10:05 is still due at
    // 10:59, with 0 hours between, and no longer at 11:00, with -1. With a lead of 15, a plan at
    // 10:20 becomes due at 10:05:00.
    if (vb::DateDiff(QStringLiteral("h"), now, plan.occurrence) < 0 ||
        vb::DateDiff(QStringLiteral("n"), now, plan.occurrence) > lead)
      continue;
    bool reminded = false;
    for (const QString& text : shown) {
      // Splits the text written by ShownReminderText into the plan's id before the semicolon and
      // the moment after it.
      const qsizetype cut = text.indexOf(QLatin1Char(';'));
      if (text.left(cut).toLongLong() == plan.id &&
          ShownForOccurrence(vb::CDate(text.mid(cut + 1)), plan.occurrence, lead))
        reminded = true;
    }
    if (reminded) continue;
    plan.temat = rs->Field(2).toString();
    plan.tresc = rs->Field(3).toString();
    plan.kontrahent = rs->Field(4).toString();
    plan.ikona = int(WholeNumber(rs->Field(5)).value_or(0));
    due << plan;
    // Runs parallel to due: leads[i] belongs to due[i], so both are appended together.
    leads << lead;
  }
  rs->Close();
  // The log is looked up only for the few plans due now.
  QList<DueReminder> open;
  for (qsizetype i = 0; i < due.size(); ++i) {
    const DueReminder& plan = due[i];
    db::RecordsetPtr log = database.OpenRecordset(
        QStringLiteral(
            "SELECT data FROM terminarz_zalegle WHERE id_terminarz = ? AND data >= ? AND data < ?"),
        {plan.id, MinuteOf(plan.occurrence).addSecs(-60 * leads[i]), HourOf(plan.occurrence).addSecs(3600)});
    if (log->Eof()) open << plan;
  }
  return open;
}

// DueReminders takes this text apart again, so the separator and the form of the moment must stay
// readable there.
QString ShownReminderText(qint64 id, const QDateTime& now) {
  return QString::number(id) + QLatin1Char(';') + now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

void RecordReminder(db::Database& database, qint64 id, const QDateTime& now) {
  db::Transaction transaction(database);
  database.Execute(
      QStringLiteral("INSERT INTO terminarz_zalegle (id_terminarz, data) VALUES (?, ?)"),
      {id, QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()))});
  transaction.Commit();
}

int PurgeReminderRecords(db::Database& database, const QDateTime& now) {
  // With a lead of at most 60 minutes, as CheckPlan demands, a reminder window spans less than two
  // hours, so records this old no longer hold back a due occurrence.
  return database.Execute(QStringLiteral("DELETE FROM terminarz_zalegle WHERE data < ?"), {now.addDays(-1)});
}

}  // namespace terminarz
