// The scheduler's writes without a window: the editor's fields and the
// columns in both directions, the save's checks, the deletes in one
// transaction, the tidy-up list's queries, the overdue check and which
// reminders are due at a moment.
#include <gtest/gtest.h>

#include <QVariant>

#include "scheduler/terminarz_plan_data.h"
#include "shared/recordmark.h"
#include "terminarz_fixture.h"

using terminarzfixture::At;
using terminarzfixture::PlanRow;
using terminarzfixture::SchedulerTest;

namespace {

// Each test writes through the terminarz functions and reads the table back with Row, past
// LoadPlanFields, so a mistake made alike in saving and loading can't cancel itself out. Fields
// supplies a plan that passes the checks, and Texts turns the columns into strings that compare in
// one line.
class PlanData : public SchedulerTest {
 protected:
  // The number of values comes from the commas in the list: "kontrahent, kontrahent_id" has one
  // comma and gives two. An expression with a comma of its own would therefore ask for too many
  // fields. A missing row gives an empty list, which is how the tests tell a deleted plan from one
  // with Null columns.
  QVariantList Row(qint64 id, const QString& columns) {
    db::RecordsetPtr rs = Db().OpenRecordset(
        QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM terminarz WHERE id = ?"), {id});
    QVariantList values;
    if (rs->Eof()) return values;
    for (int i = 0; i < columns.count(QLatin1Char(',')) + 1; ++i) values << rs->Field(i);
    return values;
  }
  // Only the date, subject and icon are set here; the recurrence and lead time keep the start
  // values of PlanFields, so a test changes just what it is about.
  terminarz::PlanFields Fields(const QString& subject = QStringLiteral("Spotkanie")) {
    terminarz::PlanFields f(recordmark::Mark(recordmark::New{}));
    f.data = At(2024, 3, 5, 14, 30);
    f.temat = subject;
    f.ikona = 1;
    return f;
  }
  // Null and empty text stay apart, as "Null" and "". The null test has to come first: a null that
  // still carries the type Bool would otherwise read as "0".
  QStringList Texts(const QVariantList& values) {
    QStringList out;
    for (const QVariant& v : values) {
      if (v.isNull())
        out << QStringLiteral("Null");
      else if (v.typeId() == QMetaType::Bool)
        out << (v.toBool() ? QStringLiteral("-1") : QStringLiteral("0"));
      else if (v.typeId() == QMetaType::QDateTime)
        out << v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
      else
        out << v.toString();
    }
    return out;
  }
};

// Id 0 asks for a new row, and the id returned is the one to read back. With no contractor set,
// kontrahent_id is stored as empty text, not as Null.
TEST_F(PlanData, ANewPlanWithTheStartValuesIsOneOff) {
  const qint64 id = terminarz::SavePlan(Db(), 0, Fields());
  EXPECT_EQ(Texts(Row(id, "temat, cykl, informuj, ikona, stan, przedawnienie, zrobiono, kontrahent_id")),
            (QStringList{"Spotkanie", "0", "0", "1", "-1", "0", "0", ""}));
  EXPECT_EQ(Texts(Row(id, "data")), QStringList{"2024-03-05 14:30:00"});
}

// The two zero cases differ on purpose: "0" is stored as 1, while "00" is stored as 0, the same
// period that codziennie gives. The result depends on the text typed, not on its number alone.
TEST_F(PlanData, RecurrenceFieldsBecomeColumns) {
  struct Case {
    const char* name;
    std::function<void(terminarz::PlanFields&)> set;
    const char* columns;
    QStringList expected;
  };
  const QList<Case> cases = {
      {"codziennie", [](auto& f) { f.codziennie = true; }, "cykl_rodzaj, cykl_okres", {"0", "0"}},
      {"co 3 dni", [](auto& f) { f.dayText = "3"; }, "cykl_okres", {"3"}},
      {"co 0 dni", [](auto& f) { f.dayText = "0"; }, "cykl_okres", {"1"}},
      {"co 00 dni", [](auto& f) { f.dayText = "00"; }, "cykl_okres", {"0"}},
      {"tygodniowy pn śr pt",
       [](auto& f) {
         // The array starts at Monday and the stored numbers at 1, so places 0, 2 and 4 become
         // "1;3;5". The week box is left alone, and its start value gives the period 1.
         f.rodzaj = 1;
         f.weekDays = {true, false, true, false, true, false, false};
       },
       "cykl_rodzaj, cykl_okres, cykl_dni",
       {"1", "1", "1;3;5"}},
      {"tygodniowy bez dni", [](auto& f) { f.rodzaj = 1; }, "cykl_dni", {""}},
      {"miesięczny piątek",
       [](auto& f) {
         // With a weekday chosen, three fields go to three columns: monthText to cykl_okres, the
         // list's place 5 to cykl_dni and monthIloscText to cykl_okres2. Place 0 of the list means
         // a day of the month instead, as the next case shows.
         f.rodzaj = 2;
         f.monthText = "2";
         f.monthList = 5;
         f.monthIloscText = "3";
       },
       "cykl_rodzaj, cykl_okres, cykl_dni, cykl_okres2",
       {"2", "2", "5", "3"}},
      {"dzień miesiąca", [](auto& f) { f.rodzaj = 2; }, "cykl_dni", {"0"}},
      {"bez końca", [](auto&) {}, "cykl, cykl_end", {"-1", "Null"}},
  };
  // Each case starts from fresh fields and saves a row of its own, so none sees another's values.
  // The recurrence is ticked before the case's setter runs, which is why the last case can leave
  // its setter empty.
  for (const Case& c : cases) {
    terminarz::PlanFields f = Fields();
    f.cykl = true;
    c.set(f);
    const qint64 id = terminarz::SavePlan(Db(), 0, f);
    EXPECT_EQ(Texts(Row(id, QString::fromLatin1(c.columns))), c.expected) << c.name;
  }
}

// Two rules meet here: a save without the recurrence leaves the other cycle columns as they were,
// and a load without it ignores them. The old rule stays in the row but is not shown.
TEST_F(PlanData, UntickingTheRecurrenceKeepsTheOldColumnsAndReopensWithStartValues) {
  terminarz::PlanFields f = Fields();
  f.cykl = true;
  f.rodzaj = 1;
  f.weekText = "2";
  f.weekDays[0] = true;
  f.end = At(2024, 6, 1, 9, 15);
  const qint64 id = terminarz::SavePlan(Db(), 0, f);
  // The editor's own write: what it holds now is what is stored.
  f.odczyt = recordmark::Take(Db());
  f.cykl = false;
  f.rodzaj = 0;
  ASSERT_EQ(terminarz::SavePlan(Db(), id, f), id);
  // The fields held rodzaj 0 at the second save, yet the column is still 1: of the cycle columns
  // only cykl was written.
  EXPECT_EQ(Texts(Row(id, "cykl, cykl_rodzaj, cykl_okres, cykl_dni, cykl_end")),
            (QStringList{"0", "1", "2", "1", "2024-06-01 09:15:00"}));
  const terminarz::PlanFields shown = *terminarz::LoadPlanFields(Db(), id);
  // The yardstick is a freshly built PlanFields, so the test still holds if the start values
  // themselves change.
  const terminarz::PlanFields start(recordmark::Mark(recordmark::New{}));
  EXPECT_FALSE(shown.cykl);
  EXPECT_EQ(shown.rodzaj, start.rodzaj);
  EXPECT_EQ(shown.weekText, start.weekText);
  EXPECT_EQ(shown.weekDays, start.weekDays);
  EXPECT_FALSE(shown.end.isValid());
}

// The weekly and the monthly plan share columns but fill different fields: cykl_okres opens as
// weekText in one and as monthText in the other. An id without a row gives no value, so the
// optional may be dereferenced here only because Add has just stored the plan.
TEST_F(PlanData, StoredColumnsOpenAsFields) {
  PlanRow weekly(At(2024, 3, 4, 8, 0));
  weekly.cykl = true;
  weekly.rodzaj = 1;
  weekly.okres = 2;
  // There is no ninth weekday: the 9 is passed over and the load still succeeds with Monday and
  // Wednesday ticked.
  weekly.dni = "1;3;9";
  weekly.ikona = 0;
  weekly.informuj = true;
  weekly.lead = 30;
  const terminarz::PlanFields f = *terminarz::LoadPlanFields(Db(), Add(weekly));
  EXPECT_EQ(f.weekDays, (std::array<bool, 7>{true, false, true, false, false, false, false}));
  EXPECT_EQ(f.weekText, "2");
  EXPECT_EQ(f.ikona, 1);  // "(Brak)"
  EXPECT_TRUE(f.informuj);
  EXPECT_EQ(f.okres, "30");

  PlanRow monthly(At(2024, 3, 4, 8, 0));
  monthly.cykl = true;
  monthly.rodzaj = 2;
  monthly.okres = 2;
  monthly.okres2 = 3;
  monthly.dni = "5";
  monthly.ikona = 4;
  const terminarz::PlanFields m = *terminarz::LoadPlanFields(Db(), Add(monthly));
  EXPECT_EQ(m.monthText, "2");
  EXPECT_EQ(m.monthIloscText, "3");
  EXPECT_EQ(m.monthList, 5);
  EXPECT_EQ(m.ikona, 4);
  EXPECT_FALSE(terminarz::LoadPlanFields(Db(), 999).has_value());
}

// The first case breaks two rules at once, and the subject is the one reported. The lead time is
// checked even with the reminder off, as "abc" shows; it must be a whole number from 1 to 60, so 0
// and 61 fail while both ends pass.
TEST_F(PlanData, TheSaveChecksInOrder) {
  struct Case {
    QString subject, lead;
    bool informuj;
    terminarz::PlanCheck expected;
  };
  using C = terminarz::PlanCheck;
  const QList<Case> cases = {
      {"", "15,5", true, C::NoSubject}, {"   ", "15", false, C::Ok},     {"A", "15,5", true, C::BadLead},
      {"A", "abc", false, C::BadLead},  {"A", "15.5", true, C::BadLead}, {"A", "0", false, C::LeadRange},
      {"A", "61", true, C::LeadRange},  {"A", "1", true, C::Ok},         {"A", "60", false, C::Ok},
  };
  for (const Case& c : cases) {
    terminarz::PlanFields f = Fields(c.subject);
    f.okres = c.lead;
    f.informuj = c.informuj;
    EXPECT_EQ(terminarz::CheckPlan(f), c.expected) << c.subject.toStdString() << " " << c.lead.toStdString();
  }
  terminarz::PlanFields f = Fields();
  f.cykl = true;
  f.rodzaj = 2;
  f.monthIloscText = "";
  EXPECT_EQ(terminarz::CheckPlan(f), C::MonthIloscText);
  EXPECT_EQ(terminarz::PlanCheckMessage(C::MonthIloscText), QStringLiteral("Błędnie wypełnione pola cyklu!"));
  // monthIloscText is still empty from the monthly check above, yet the plan now passes: only the
  // boxes of the chosen kind count.
  f.rodzaj = 0;
  f.dayText = "";
  f.codziennie = true;  // the empty box is not the rule then
  EXPECT_EQ(terminarz::CheckPlan(f), C::Ok);
}

// The fields keep kontrahentId "42" after the name is cleared, so it is the save that drops the id
// when the name is empty. Without that the plan would stay tied to a contractor no longer shown.
TEST_F(PlanData, AContractorClearedByHandStoresNoId) {
  terminarz::PlanFields f = Fields();
  f.kontrahent = "Firma";
  f.kontrahentId = "42";
  const qint64 id = terminarz::SavePlan(Db(), 0, f);
  EXPECT_EQ(Texts(Row(id, "kontrahent, kontrahent_id")), (QStringList{"Firma", "42"}));
  f.odczyt = recordmark::Take(Db());
  f.kontrahent.clear();
  terminarz::SavePlan(Db(), id, f);
  EXPECT_EQ(Texts(Row(id, "kontrahent, kontrahent_id")), (QStringList{"", ""}));
  // A stored plan deleted meanwhile is not written again.
  Db().Execute("DELETE FROM terminarz WHERE id = ?", {id});
  // Saving under an id whose row is gone returns 0 and inserts nothing, so a caller can tell it
  // from a successful save, which returns the plan's id.
  EXPECT_EQ(terminarz::SavePlan(Db(), id, f), 0);
  EXPECT_TRUE(Row(id, "id").isEmpty());
}

TEST_F(PlanData, ABulkDeleteThatFailsDeletesNothing) {
  const qint64 a = Add(PlanRow{At(2024, 3, 5, 9, 0)});
  const qint64 b = Add(PlanRow{At(2024, 3, 5, 10, 0)});
  // SQLite allows no bound parameters inside a trigger, so the id is put into the text. The
  // trigger refuses only b; nothing stops the delete of a by itself, and its surviving row shows
  // that the failure undid the whole batch.
  Db().Execute(QStringLiteral("CREATE TRIGGER no_b BEFORE DELETE ON terminarz WHEN old.id = %1 "
                              "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                   .arg(b));
  EXPECT_THROW(terminarz::DeletePlans(Db(), {a, b}), db::Error);
  EXPECT_FALSE(Row(a, "id").isEmpty());
  Db().Execute("DROP TRIGGER no_b");
  // An id without a row is no error: 999 is left out of the returned list, which names the plans
  // really deleted.
  EXPECT_EQ(terminarz::DeletePlans(Db(), {a, b, 999}), (QList<qint64>{a, b}));
  const std::optional<terminarz::DeletedPlan> none = terminarz::DeletePlan(Db(), a);
  EXPECT_FALSE(none.has_value());
}

// The clock stands at 10:00:30 to show that "LST" compares whole minutes: the 09:59 plan is
// overdue, the 10:00 one is not, although 30 seconds have passed. "KNT=7" must match the whole id,
// or the plan of contractor 70 would be listed too.
TEST_F(PlanData, TheTidyUpListsModes) {
  terminarz::SetNow(QDateTime(QDate(2024, 3, 5), QTime(10, 0, 30)));
  const qint64 before = Add(PlanRow{At(2024, 3, 5, 9, 59), "Wcześniej"});
  Add(PlanRow{At(2024, 3, 5, 10, 0), "Teraz"});
  PlanRow done(At(2024, 3, 4, 9, 0), "Zrobiony");
  done.zrobiono = true;
  Add(done);
  PlanRow daily(At(2024, 3, 1, 8, 0), "Codzienny");
  daily.cykl = true;
  daily.rodzaj = 0;
  daily.okres = 0;
  daily.kontrahentId = "7";
  const qint64 recurring = Add(daily);
  PlanRow other(At(2024, 3, 9, 8, 0), "Inny");
  other.kontrahentId = "70";
  Add(other);

  auto ids = [&](const QString& type) {
    QList<qint64> out;
    for (const terminarz::ListRow& row :
         terminarz::ListPlans(Db(), terminarz::ListModeOf(type), terminarz::Now()))
      out << row.id;
    return out;
  };
  EXPECT_EQ(ids("LST"), (QList<qint64>{before}));
  EXPECT_EQ(ids("KNT=7"), (QList<qint64>{recurring}));
  EXPECT_EQ(ids("").size(), 5);
  EXPECT_EQ(ids("").first(), recurring);  // the recurring plans first
  EXPECT_EQ(terminarz::ListCaption(terminarz::ListModeOf("LST")), "Zaległe terminy");
  EXPECT_EQ(terminarz::ListCaption(terminarz::ListModeOf("KNT=7")), "Terminy związane z kontrahentem");
  EXPECT_EQ(terminarz::ListCaption(terminarz::ListModeOf("")), "Porządkowanie terminów");

  terminarz::ListRow row;
  row.data = At(2024, 3, 5, 9, 5);
  row.temat = "Spotkanie";
  EXPECT_EQ(terminarz::ListTexts(row), (QStringList{"05-03-2024", "09:05", "Spotkanie"}));
  row.cykl = true;
  EXPECT_EQ(terminarz::ListTexts(row), (QStringList{"Cykliczny", "09:05", "Spotkanie°"}));

  // Marking skips the unknown 999 without failing, and the one overdue plan leaves the "LST" list
  // once it is done.
  terminarz::MarkPlansDone(Db(), {before, 999});
  EXPECT_TRUE(ids("LST").isEmpty());
}

// The recurring and the done plan are already stored at the first check, which is false, so the
// later true can come only from the 10:00 plan. It becomes overdue at 10:01, when its minute is
// over.
TEST_F(PlanData, OverdueAreOnlyPastOneOffPlansNotDone) {
  PlanRow daily(At(2024, 3, 1, 8, 0));
  daily.cykl = true;
  daily.okres = 0;
  Add(daily);
  PlanRow done(At(2024, 3, 4, 8, 0));
  done.zrobiono = true;
  Add(done);
  Add(PlanRow{At(2024, 3, 5, 10, 0)});
  EXPECT_FALSE(terminarz::HasOverduePlans(Db(), QDateTime(QDate(2024, 3, 5), QTime(10, 0, 30))));
  EXPECT_TRUE(terminarz::HasOverduePlans(Db(), QDateTime(QDate(2024, 3, 5), QTime(10, 1))));
}

// Plan stores a plan that asks for a reminder, and Due returns the ids due at a given moment. The
// moment is passed in, so these tests don't depend on the clock.
class Reminders : public SchedulerTest {
 protected:
  qint64 Plan(const QDateTime& at, int lead, bool daily = false, const QString& subject = "Plan") {
    PlanRow row(at, subject);
    row.informuj = true;
    row.lead = lead;
    if (daily) {
      row.cykl = true;
      row.rodzaj = 0;
      row.okres = 0;
    }
    return Add(row);
  }
  // The shown texts stand for what the running program has already displayed; left empty, they
  // make the call behave like one after a restart, with only the log to go by.
  QList<qint64> Due(const QDateTime& now, const QStringList& shown = {}) {
    QList<qint64> ids;
    for (const terminarz::DueReminder& r : terminarz::DueReminders(Db(), now, shown)) ids << r.id;
    return ids;
  }
  static QDateTime T(int d, int h, int m, int s = 0) { return QDateTime(QDate(2024, 3, d), QTime(h, m, s)); }
};

// The reminder opens at the start less the lead, 11:00 - 15 min = 10:45:00, that second included.
// It doesn't close at the start: the 10:05 plan is still due at 10:50 and stops at 11:00, when the
// clock hour changes.
TEST_F(Reminders, DueCountsHourAndMinuteBoundaries) {
  const qint64 at11 = Plan(T(5, 11, 0), 15);
  EXPECT_EQ(Due(T(5, 10, 45, 0)), (QList<qint64>{at11}));
  EXPECT_TRUE(Due(T(5, 10, 44, 59)).isEmpty());
  const qint64 at1005 = Plan(T(6, 10, 5), 15);
  EXPECT_EQ(Due(T(6, 10, 50)), (QList<qint64>{at1005}));  // the same clock hour
  EXPECT_TRUE(Due(T(6, 11, 0)).isEmpty());
}

// Half an hour before 00:10 is 23:40 the day before, but only the occurrence of the current day is
// looked at, so the reminder waits until midnight.
TEST_F(Reminders, RecurringPlansByTodaysOccurrence) {
  const qint64 daily = Plan(T(1, 0, 10), 30, true);
  EXPECT_TRUE(Due(T(4, 23, 45)).isEmpty());  // not the evening before
  EXPECT_EQ(Due(T(5, 0, 0)), (QList<qint64>{daily}));
  // The cycle's end is not consulted.
  Db().Execute("UPDATE terminarz SET cykl_end = ? WHERE id = ?", {T(4, 0, 0), daily});
  EXPECT_EQ(Due(T(5, 0, 0)), (QList<qint64>{daily}));
  // value(0) gives a default reminder when the list is empty, so a failure shows up in the
  // expectations below instead of as a read past the end.
  const std::optional<terminarz::DueReminder> first = terminarz::DueReminders(Db(), T(5, 0, 0), {}).value(0);
  EXPECT_EQ(first->occurrence, T(5, 0, 10));
  EXPECT_TRUE(first->cykl);
}

TEST_F(Reminders, AReminderIsKeptPerOccurrence) {
  const qint64 daily = Plan(T(1, 9, 0), 15, true);
  // Monday 4 March, 08:45: shown and kept in the run's list.
  ASSERT_EQ(Due(T(4, 8, 45)), (QList<qint64>{daily}));
  const QStringList shown = {terminarz::ShownReminderText(daily, T(4, 8, 45))};
  EXPECT_TRUE(Due(T(4, 8, 46), shown).isEmpty());
  EXPECT_EQ(Due(T(5, 8, 45), shown), (QList<qint64>{daily}));  // Tuesday again

  // A restart at 08:50: the log row of 08:45 keeps it quiet.
  terminarz::RecordReminder(Db(), daily, T(5, 8, 45));
  // No shown list is passed, so the log row alone silences it: 08:45 lies in the window of the
  // 09:00 occurrence.
  EXPECT_TRUE(Due(T(5, 8, 50)).isEmpty());

  // Moved to 15:00 after its 09:00 reminder: reminded at 14:45.
  Db().Execute("UPDATE terminarz SET data = ? WHERE id = ?", {T(1, 15, 0), daily});
  // The log row of 08:45 no longer counts, because the window of the 15:00 occurrence opens at
  // 14:45.
  EXPECT_EQ(Due(T(5, 14, 45), shown), (QList<qint64>{daily}));
}

TEST_F(Reminders, OnlyPlansThatAskAreReminded) {
  PlanRow quiet(T(5, 10, 20));
  Add(quiet);
  const qint64 two = Plan(T(5, 10, 20), 30);
  const qint64 three = Plan(T(5, 10, 25), 30);
  EXPECT_EQ(Due(T(5, 10, 10)), (QList<qint64>{two, three}));
  // For 10:20 with a lead of 30 the window runs from 09:50, included, to 11:00, excluded. A
  // showing outside it belongs to another occurrence and must not silence this one.
  EXPECT_TRUE(terminarz::ShownForOccurrence(T(5, 9, 50), T(5, 10, 20), 30));
  EXPECT_FALSE(terminarz::ShownForOccurrence(T(5, 9, 49), T(5, 10, 20), 30));
  EXPECT_FALSE(terminarz::ShownForOccurrence(T(5, 11, 0), T(5, 10, 20), 30));
}

}  // namespace
