// Summing a 10 000-line document in each summation mode: every line added
// (with its rate group kept in last-added order), then the per-rate rows and
// the totals.
#include <benchmark/benchmark.h>

#include <QLocale>
#include <QStringList>

#include "invoices/sumator.h"
#include "support/benchcheck.h"
#include "support/benchmain.h"

namespace {

constexpr int kLines = 10000;

void BM_SumDocument(benchmark::State& state) {
  const int mode = static_cast<int>(state.range(0));
  const QStringList rates = {QStringLiteral("23"), QStringLiteral("8"), QStringLiteral("5"),
                             QStringLiteral("0"), QStringLiteral("zw")};
  for (auto _ : state) {
    cSumator sumator;
    sumator.SetRodzaj(mode);
    sumator.SetWaluta(4.3217);
    for (int i = 0; i < kLines; ++i) {
      double brutto = 0.01 * (i % 9973) + 1.99;
      benchmark::DoNotOptimize(
          sumator.Add(1 + i % 7 * 0.5, rates[i % rates.size()], brutto, static_cast<double>(i % 4) * 2.5));
    }
    sumator.Sumuj();
    benchmark::DoNotOptimize(sumator.RazemWalutaBrutto());
    if (!benchcheck::Done(state, sumator.RazemBrutto() > kLines, "the lines were not summed")) break;
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_SumDocument)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
