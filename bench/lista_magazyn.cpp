// The stock list at scale: 100,000 goods in 1,000 folders three levels deep
// (10 top folders, 10 under each, 8 or 9 under each of those), listed from
// "Magazyn" with the subfolders and the purchase prices. Gather and build
// (the walk, the rows read, each good's prices and values formatted, the
// report laid out), the gather alone, and the pagination (the page count).
// Counter peak_MB is the process's peak resident memory (VmHWM); run one
// benchmark per process (--benchmark_filter) for a peak of its own.
#include <benchmark/benchmark.h>

#include "goods_folders.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "print_bench.h"
#include "reports/lists/lista_towaru_data.h"
#include "reports/printing.h"
#include "reports/template.h"
#include "reports/vbreport.h"
#include "shared/settings.h"
#include "shared/state.h"
#include "support/benchcheck.h"
#include "support/benchmain.h"

namespace {

constexpr int kGoods = 100000;

void AddGoods() {
  db::Transaction tx(*CurrentDatabase);
  const QList<qint64> folders = goodsfolders::Make(*CurrentDatabase);
  for (int n = 0; n < kGoods; ++n) goodsfolders::AddGood(*CurrentDatabase, n, folders[n % folders.size()]);
  tx.Commit();
}

QString Template() { return ReadTemplateFile(platform::ProgramFolder() + "/szablony/towar/Domyslny.zvs"); }

std::unique_ptr<VBReport> Build() {
  const MagazynPrintData data = LoadMagazynPrintData(*CurrentDatabase, goodsfolders::EveryGood());
  return BuildMagazynReport(data, Template(), platform::Now());
}

void BM_GatherAndBuild(benchmark::State& state) {
  int rows = 0;
  for (auto _ : state) {
    std::unique_ptr<VBReport> report = Build();
    rows = printbench::TableRows(*report);
    if (!benchcheck::AtLeast(state, rows, 1, "rows")) break;
  }
  state.counters["rows"] = rows;
  state.counters["peak_MB"] = printbench::PeakMegabytes();
}

void BM_Gather(benchmark::State& state) {
  for (auto _ : state) {
    const qsizetype catalogues =
        LoadMagazynPrintData(*CurrentDatabase, goodsfolders::EveryGood()).katalogi.size();
    if (!benchcheck::AtLeast(state, catalogues, 1, "catalogues")) break;
  }
  state.counters["peak_MB"] = printbench::PeakMegabytes();
}

void BM_Paginate(benchmark::State& state) {
  std::unique_ptr<VBReport> report = Build();
  for (auto _ : state) {
    PrepareReport(*report);
    if (!benchcheck::AtLeast(state, report->PageCount(), 2, "pages")) break;
  }
  state.counters["pages"] = double(report->PageCount());
  state.counters["peak_MB"] = printbench::PeakMegabytes();
}

BENCHMARK(BM_GatherAndBuild)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Gather)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Paginate)->Unit(benchmark::kMillisecond)->Iterations(1);

const benchmain::Program kProgram{[](const QString& home) {
  printbench::UsePdfPrinter(home + "/magazyn.pdf");
  if (!printbench::OpenNewFirm(home)) return false;
  AppOptions = std::make_unique<clsOptions>();
  AddGoods();
  return true;
}};

}  // namespace
