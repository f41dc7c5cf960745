// The shop's offer: building the upload body for 10,000 published goods in
// 1,000 categories, with the process's peak memory (aim: under one second),
// and the shop goods window's opening, which lists the 10,000 published goods
// at "Magazyn" (aim: under one second).
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "internet/mobile_data.h"
#include "print_bench.h"
#include "registers/mobile_towary.h"
#include "shared/listview.h"
#include "support/benchcheck.h"
#include "support/benchmain.h"

namespace {

constexpr int kGoods = 10000;
constexpr int kCategories = 1000;

// A new firm with the published goods, open as CurrentDatabase.
void OpenFilledFirm() {
  static QTemporaryDir folder;
  if (CurrentDatabase) return;
  if (!printbench::OpenNewFirm(folder.path())) return;
  db::Transaction tx(*CurrentDatabase);
  CurrentDatabase->Execute(QStringLiteral("DELETE FROM kategorie_towar_mobile"));
  // Ten top-level categories, each with 99 below it in three levels.
  for (int i = 1; i <= kCategories; ++i) {
    const int parent = i <= 10 ? 0 : (i <= 100 ? (i - 1) % 10 + 1 : (i - 1) % 90 + 11);
    CurrentDatabase->Execute(
        QStringLiteral("INSERT INTO kategorie_towar_mobile (id, idcat, nazwa) VALUES (?, ?, ?)"),
        {i, parent, QStringLiteral("Kategoria %1").arg(i)});
  }
  for (int i = 1; i <= kGoods; ++i)
    CurrentDatabase->Execute(
        QStringLiteral(
            "INSERT INTO towar (nazwa, indeks, jm, sww, vat, brutto, rodzaj, stan, waga, internet, "
            "mobile_pokazuj, mobile_kat, mobile_brutto, mobile_brutto_promocja, mobile_promocja, "
            "mobile_opis, mobile_img, mobile_img_small, mobile_polecam) "
            "VALUES (?, ?, 'szt.', '28.11', '23', ?, 1, 12.5, 250, -1, -1, ?, ?, ?, ?, ?, "
            "'http://example.com/a.jpg', 'http://example.com/a_m.jpg', 0)"),
        {QStringLiteral("Towar numer %1 | Łódź & spółka").arg(i), QStringLiteral("T-%1").arg(i), 99.99 + i,
         i % kCategories + 1, 99.99 + i, i % 3 == 0 ? 89.99 + i : 99.99 + i, i % 3 == 0 ? -1 : 0,
         QStringLiteral("<p>Opis towaru %1</p>\r\n<p>Drugi wiersz</p>").arg(i)});
  tx.Commit();
  AppOptions = std::make_unique<clsOptions>();
}

void BM_UploadBody(benchmark::State& state) {
  OpenFilledFirm();
  qsizetype size = 0;
  for (auto _ : state) {
    const QString body =
        mobile::TowarBody(*CurrentDatabase, QStringLiteral("firma"), QStringLiteral("tajne"));
    size = body.size();
    benchmark::DoNotOptimize(body);
    // Every good is in the body: entries 0 to kGoods - 1.
    if (!benchcheck::Done(state, body.contains(QStringLiteral("&towar[%1]=").arg(kGoods - 1)),
                          "goods missing from the body"))
      break;
  }
  state.counters["body_MB"] = double(size) / (1024.0 * 1024.0);
  state.counters["peak_MB"] = printbench::PeakMegabytes();
}

void BM_ListMagazyn(benchmark::State& state) {
  OpenFilledFirm();
  for (auto _ : state) {
    Mobile window;
    if (window.List->Count() != kGoods) state.SkipWithError("wrong row count");
  }
  state.SetItemsProcessed(state.iterations() * kGoods);
}

BENCHMARK(BM_UploadBody)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ListMagazyn)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
