// The scheduler's reads on a firm with 20,000 plans of which 2,000 recur
// (daily, weekly and monthly, some ended): the day rule for one day, the
// planner's Refresh in both views, and the day marks of seven shown months.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <QTemporaryDir>
#include <memory>

#include "database/companydb.h"
#include "database/login.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "platform/process.h"
#include "scheduler/terminarz_data.h"
#include "scheduler/terminarzlist2.h"
#include "shared/state.h"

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
  for (auto _ : state) benchmark::DoNotOptimize(terminarz::GetTerminarzDay(firm, kDay, true));
}
BENCHMARK(BM_GetTerminarzDay)->Unit(benchmark::kMillisecond);

void BM_PlannerRefresh(benchmark::State& state) {
  Firm();
  TerminarzList2 list;
  list.resize(600, 700);
  list.show();
  list.SetVersion(int(state.range(0)));
  for (auto _ : state) list.Refresh(kDay);
}
BENCHMARK(BM_PlannerRefresh)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_DayMarksSevenMonths(benchmark::State& state) {
  db::Database& firm = Firm();
  for (auto _ : state) {
    QDate start(2026, 1, 1);
    benchmark::DoNotOptimize(terminarz::DayMarks(firm, start, 7));
  }
}
BENCHMARK(BM_DayMarksSevenMonths)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  platform::InitProcess();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  CurrentDatabase.reset();
  return 0;
}
