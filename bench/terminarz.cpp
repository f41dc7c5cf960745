// The scheduler's reads on a firm with 20,000 plans of which 2,000 recur
// (daily, weekly and monthly, some ended): the day rule for one day, the
// planner's Refresh in both views, and the day marks of seven shown months.
// Then its writes and checks: one reminder run over 2,000 plans with a
// reminder (1,000 recurring) beside 10,000 logged reminders, the tidy-up
// list filled with the 20,000 plans, and the editor's save of a new plan
// with the planner, the marks and the start page's plans refreshed.
#include <benchmark/benchmark.h>

#include <QDate>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QTemporaryDir>
#include <memory>

#include "database/companydb.h"
#include "database/login.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "scheduler/graphicalcalendar.h"
#include "scheduler/terminarz_data.h"
#include "scheduler/terminarz_newplan.h"
#include "scheduler/terminarz_plan_data.h"
#include "scheduler/terminarz_porzadkuj.h"
#include "scheduler/terminarzlist2.h"
#include "shared/changes.h"
#include "shared/listview.h"
#include "shared/state.h"
#include "support/benchcheck.h"
#include "support/benchmain.h"

namespace {

constexpr int kPlans = 20000;
constexpr int kRecurring = 2000;
const QDate kDay(2026, 3, 16);

// The firm, opened as the login opens it (the planner reads CurrentDatabase).
db::Database& Firm() {
  if (CurrentDatabase) return *CurrentDatabase;
  static vb::MsgBoxCapture quiet;
  static QTemporaryDir dir;
  const QString path = dir.path() + QStringLiteral("/BazaDanych.zvd");
  if (!CreateCompanyDatabase(path)) std::abort();
  CurrentDatabase = db::Database::Open(path, DatabasePassword());
  db::Database* firm = CurrentDatabase.get();
  db::Transaction tx(*firm);
  for (int i = 0; i < kPlans; ++i) {
    const bool recurring = i < kRecurring;
    const QDateTime at(QDate(2025, 1, 1).addDays(i % 730), QTime(7 + i % 12, (i * 7) % 60));
    const int kind = i % 3;
    firm->Execute(
        QStringLiteral("INSERT INTO terminarz (data, temat, tresc, cykl, cykl_rodzaj, cykl_okres, cykl_dni, "
                       "cykl_okres2, cykl_end, ikona, kontrahent, zrobiono, stan) "
                       "VALUES (?, ?, 'Treść', ?, ?, ?, ?, ?, ?, 3, '', 0, -1)"),
        {at, QStringLiteral("Plan %1").arg(i), recurring ? -1 : 0, kind, kind == 2 ? 10 : i % 4,
         kind == 1 ? QStringLiteral("1;3;5") : QStringLiteral("0"), 1 + i % 3,
         i % 5 == 0 ? QVariant(QDateTime(QDate(2026, 6, 30), QTime(12, 0))) : QVariant()});
  }
  tx.Commit();
  return *firm;
}

void BM_GetTerminarzDay(benchmark::State& state) {
  db::Database& firm = Firm();
  for (auto _ : state) {
    const QStringList plans = terminarz::GetTerminarzDay(firm, kDay, true);
    if (!benchcheck::AtLeast(state, plans.size(), 1, "plans of the day")) break;
  }
}
BENCHMARK(BM_GetTerminarzDay)->Unit(benchmark::kMillisecond);

void BM_PlannerRefresh(benchmark::State& state) {
  Firm();
  TerminarzList2 list;
  list.resize(600, 700);
  list.show();
  list.SetVersion(int(state.range(0)));
  for (auto _ : state) {
    list.Refresh(kDay);
    // The day's plans shown: in its slots, or in the six days' cells.
    bool shown = list.PlansOfDay(kDay).value_or(0) > 0;
    for (int day = 1; day <= 6 && list.Version() == 1; ++day) shown = shown || !list.DayKeys(day).isEmpty();
    if (!benchcheck::Done(state, shown, "no plans shown")) break;
  }
}
BENCHMARK(BM_PlannerRefresh)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_DayMarksSevenMonths(benchmark::State& state) {
  db::Database& firm = Firm();
  for (auto _ : state) {
    QDate start(2026, 1, 1);
    const QStringList marks = terminarz::DayMarks(firm, start, 7);
    if (!benchcheck::AtLeast(state, marks.size(), 1, "days marked")) break;
  }
}
BENCHMARK(BM_DayMarksSevenMonths)->Unit(benchmark::kMillisecond);

// A second firm: 2,000 plans with a reminder, half of them recurring, and
// 10,000 rows of the reminder log.
db::Database& ReminderFirm() {
  static std::unique_ptr<db::Database> firm;
  if (firm) return *firm;
  static QTemporaryDir dir;
  const QString path = dir.path() + QStringLiteral("/Przypomnienia.zvd");
  if (!CreateCompanyDatabase(path)) std::abort();
  firm = db::Database::Open(path, DatabasePassword());
  db::Transaction tx(*firm);
  for (int i = 0; i < 2000; ++i) {
    const bool recurring = i < 1000;
    const QDateTime at = recurring ? QDateTime(QDate(2025, 1, 1), QTime(i % 24, i % 60))
                                   : QDateTime(kDay, QTime(0, 0)).addSecs(60 * (i % 1440));
    firm->Execute(QStringLiteral("INSERT INTO terminarz (data, temat, tresc, cykl, cykl_rodzaj, cykl_okres, "
                                 "cykl_dni, cykl_okres2, ikona, kontrahent, zrobiono, stan, informuj, okres) "
                                 "VALUES (?, ?, '', ?, ?, ?, '1;3;5', 1, 1, '', 0, -1, -1, 15)"),
                  {at, QStringLiteral("Plan %1").arg(i), recurring ? -1 : 0, i % 3, i % 3 == 2 ? 16 : 1});
  }
  for (int i = 0; i < 10000; ++i)
    firm->Execute(QStringLiteral("INSERT INTO terminarz_zalegle (id_terminarz, data) VALUES (?, ?)"),
                  {1 + i % 2000, QDateTime(kDay, QTime(0, 0)).addSecs(-60 * i)});
  tx.Commit();
  return *firm;
}

void BM_ReminderRun(benchmark::State& state) {
  db::Database& firm = ReminderFirm();
  const QDateTime now(kDay, QTime(10, 0));
  for (auto _ : state) {
    const qsizetype due = terminarz::DueReminders(firm, now, {}).size();
    if (!benchcheck::AtLeast(state, due, 1, "reminders due")) break;
  }
}
BENCHMARK(BM_ReminderRun)->Unit(benchmark::kMillisecond);

void BM_TidyUpListFill(benchmark::State& state) {
  Firm();
  InneOpcjeText = QStringLiteral("porzadkuj_headers 1185;780;4545\r\nporzadkuj_sort 0;0");
  for (auto _ : state) {
    TerminarzPorzadkuj list{PorzadkujHost{}};
    list.Form_Load();
    if (!benchcheck::AtLeast(state, list.TerminarzList->Count(), 1, "plans listed")) break;
  }
}
BENCHMARK(BM_TidyUpListFill)->Unit(benchmark::kMillisecond);

void BM_EditorSaveNewPlan(benchmark::State& state) {
  db::Database& firm = Firm();
  TerminarzList2 list;
  list.resize(600, 700);
  list.show();
  list.Refresh(kDay);
  GraphicalCalendar calendar;
  calendar.SetRows(3);
  calendar.setValue(kDay);
  QObject::connect(&calendar, &GraphicalCalendar::PositionChange, [&](QDate& start, bool&) {
    calendar.SetSelectedDates(terminarz::DayMarks(firm, start, calendar.Rows() * calendar.Cols()));
  });
  NewPlanHost host;
  host.RaisePositionChange = [&] { calendar.RaisePositionChange(); };
  host.AddItem = [&](qint64 id, const QDateTime& at) { list.AddItem(id, at); };
  // The start page's block follows the save's notice: the plans of today
  // and tomorrow.
  const QMetaObject::Connection startPage = QObject::connect(
      &ChangeNotifier::Instance(), &ChangeNotifier::Changed, [&](const ChangeNotice& notice) {
        if (!notice.Has(Change::Plans)) return;
        benchmark::DoNotOptimize(terminarz::GetTerminarzDay(firm, kDay, true));
        benchmark::DoNotOptimize(terminarz::GetTerminarzDay(firm, kDay.addDays(1), true));
      });
  int shown = list.PlansOfDay(kDay).value_or(0);
  for (auto _ : state) {
    Terminarz_NewPlan editor(host);
    editor.poleData->setDateTime(QDateTime(kDay, QTime(14, 30)));
    editor.poletxt[0]->setText(QStringLiteral("Nowy plan"));
    editor.ButtonSave_Click();
    // Stored, and shown on its day.
    if (!benchcheck::Equal(state, list.PlansOfDay(kDay).value_or(0), ++shown, "plans shown on the day"))
      break;
  }
  QObject::disconnect(startPage);
}
BENCHMARK(BM_EditorSaveNewPlan)->Unit(benchmark::kMillisecond);

}  // namespace
