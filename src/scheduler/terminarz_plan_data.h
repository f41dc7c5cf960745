#pragma once
// The writes of the scheduler: one plan as the editor holds it and its row
// of terminarz in both directions, the save, the deletes, the tidy-up list's
// rows and done marks, the overdue check and the reminders due now. Every
// user action that writes is one transaction; failures throw db::Error.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

#include "platform/db.h"
#include "shared/recordmark.h"

namespace terminarz {

// The editor's fields, with the window's start values.
struct PlanFields {
  // Made with the mark of the read its data come from, or with
  // recordmark::New for a new record: there is no PlanFields without one.
  explicit PlanFields(const recordmark::Mark& mark) : odczyt(mark) {}
  QDateTime data;
  QString temat;
  QString tresc;
  QString kontrahent;
  QString kontrahentId;  // Kontrahent_ID
  bool zrobiono = false;
  int ikona = 0;  // the chosen item of the icon list, 1 "(Brak)"; 0 none chosen
  bool cykl = false;
  int rodzaj = 0;           // 0 daily, 1 weekly, 2 monthly
  bool codziennie = false;  // daily: "Wykonuj codziennie" instead of every n days
  QString dayText = QStringLiteral("1");
  QString weekText = QStringLiteral("1");
  std::array<bool, 7> weekDays{};  // Monday .. Sunday
  QString monthText = QStringLiteral("1");
  int monthList = 0;  // 0 day of the month, 1 Monday .. 7 Sunday
  QString monthIloscText = QStringLiteral("1");
  QDateTime end;  // invalid: the end picker unticked
  bool informuj = false;
  QString okres = QStringLiteral("15");
  recordmark::Mark odczyt;  // LoadPlanFields takes it before it reads the row
};

// The first check a save fails, in the order the editor asks them.
enum class PlanCheck {
  Ok,
  NoSubject,  // "Temat nie został wpisany!"
  BadLead,    // "Błędny czas przypomnienia!"
  LeadRange,  // "Czas przypomnienia musi być w przedziale od 1 do 60 minut!"
  DayText,    // a number box of the shown cycle pane is empty
  WeekText,
  MonthText,
  MonthIloscText,
};
PlanCheck CheckPlan(const PlanFields& fields);
QString PlanCheckMessage(PlanCheck check);

// A number box of the cycle as stored: exactly "0" is 1, else the digits.
qint64 CycleNumber(const QString& text);

// The fields of a stored plan as the editor shows them; nullopt when no row
// has that id. A value a field cannot take leaves its start value.
std::optional<PlanFields> LoadPlanFields(db::Database& database, qint64 id);

// Writes the plan: a new row when id is 0, else the row of that id. Gives
// the plan's id, or 0 when the stored row is gone (nothing written). A
// stored plan another instance wrote since fields.odczyt is not written
// (db::Error, errChangedMeanwhile).
qint64 SavePlan(db::Database& database, qint64 id, const PlanFields& fields);

// Deletes the plan; gives the row as it was (its data and cykl), or nullopt
// when there was none.
struct DeletedPlan {
  QDateTime data;
  bool cykl = false;
};
std::optional<DeletedPlan> DeletePlan(db::Database& database, qint64 id);
// Deletes every plan of the list in one transaction; gives the ids that
// existed.
QList<qint64> DeletePlans(db::Database& database, const QList<qint64>& ids);
// Marks the plans done in one transaction; missing ids are skipped.
void MarkPlansDone(db::Database& database, const QList<qint64>& ids);

// The tidy-up list: every plan (""), the overdue one-off plans not done
// ("LST") or one contractor's plans ("KNT=" and the id).
struct ListRow {
  qint64 id = 0;
  QDateTime data;
  QString temat;
  int ikona = 0;
  bool cykl = false;
};
struct ListMode {
  enum Kind { All, Overdue, Contractor } kind = All;
  QString contractorId;
};
ListMode ListModeOf(const QString& openingType);
QString ListCaption(const ListMode& mode);
QList<ListRow> ListPlans(db::Database& database, const ListMode& mode, const QDateTime& now);
// The row's texts: "Cykliczny" or "dd-mm-yyyy", "hh:nn", the subject with
// "°" for a recurring plan.
QStringList ListTexts(const ListRow& row);

// Whether a one-off plan not done lies before the current minute.
bool HasOverduePlans(db::Database& database, const QDateTime& now);

// A reminder due now: the plan and the moment of its occurrence.
struct DueReminder {
  qint64 id = 0;
  QDateTime occurrence;
  QString temat;
  QString tresc;
  QString kontrahent;
  int ikona = 0;
  bool cykl = false;
};
// Whether a reminder shown at `shown` belongs to that occurrence: it was
// shown while the occurrence was due, from `lead` minutes before it to the
// end of its clock hour.
bool ShownForOccurrence(const QDateTime& shown, const QDateTime& occurrence, qint64 lead);
// The plans with a reminder whose occurrence (a one-off plan's moment, or a
// recurring plan's time today, its cycle's end not consulted) is due now:
// not in an earlier clock hour than now and at most okres minute
// boundaries ahead. Left out: an occurrence already reminded, by a moment
// of `shown` ("id;yyyy-MM-dd hh:mm:ss" texts) or a row of terminarz_zalegle.
QList<DueReminder> DueReminders(db::Database& database, const QDateTime& now, const QStringList& shown);
// The plan `id` as its reminder shows it now, at the occurrence on the day
// of `occurrence` (a recurring plan at its stored time that day, a one-off
// plan at its stored moment); nothing when the plan is gone.
std::optional<DueReminder> ReminderAsStored(db::Database& database, qint64 id, const QDateTime& occurrence);
// The text the run keeps for a reminder shown now.
QString ShownReminderText(qint64 id, const QDateTime& now);
// Records a shown reminder in terminarz_zalegle.
void RecordReminder(db::Database& database, qint64 id, const QDateTime& now);
// Deletes the reminder records older than one day before now (the close
// does, inside its transaction); returns how many went.
int PurgeReminderRecords(db::Database& database, const QDateTime& now);

}  // namespace terminarz
