// The post section: a dispatch book of 5,000 items opened in its editor (the
// working copy and the list through its binder) and saved; 10,000
// contractors added to the labels list, half of them listed already; and the
// rate table's save of 100 kinds with 50 bands each.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "database/companydb.h"
#include "platform/db.h"
#include "registers/poczta_data.h"
#include "registers/poczta_listy.h"
#include "shared/listview.h"
#include "shared/recordmark.h"
#include "shared/state.h"
#include "support/benchcheck.h"
#include "support/benchmain.h"

namespace {

// Times four operations of the post section on data it builds itself. The book benchmarks and the
// rates benchmark first call OpenFilledFirm, which makes one firm in a temporary folder and leaves
// it in CurrentDatabase for the rest, so what one of them saves is still there for the next. The
// labels benchmark works on in-memory lists alone. Set-up and the checking queries run with the
// timer paused, and a wrong result stops the loop or marks the run as failed.
constexpr int kItems = 5000;
constexpr int kLabels = 10000;
qint64 book = 0;

// The static folder outlives every benchmark, so the database file stays in place while
// CurrentDatabase is open.
QString TempFolder() {
  static QTemporaryDir dir;
  return dir.path();
}

void OpenFilledFirm() {
  // Only the first caller fills the firm, so any benchmark can be run alone or in any order.
  if (CurrentDatabase) return;
  const QString path = TempFolder() + "/firma.zvd";
  if (!CreateCompanyDatabase(path)) std::abort();
  CurrentDatabase = db::Database::Open(path);
  // One transaction spans the book and its 5,000 items, sparing a commit for each insert.
  db::Transaction tx(*CurrentDatabase);
  CurrentDatabase->Execute("INSERT INTO listy (numer, ilosc) VALUES ('1/2024', ?)", {kItems});
  // Read before the items go in, as their inserts would change the last id.
  book = CurrentDatabase->LastInsertId();
  for (int i = 1; i <= kItems; ++i)
    CurrentDatabase->Execute(
        "INSERT INTO listy_item (idcat, \"index\", kind, kind_text, waga, oplata, jaki, jaki_text, k_id, "
        "k_nazwa, "
        "k_ul, k_kod, k_m) VALUES (?, ?, 0, 'List polecony', 120, 3.9, 0, 'ekonomiczny', -1, ?, 'Polna 1', "
        "'00-001', 'Łódź')",
        {book, i, QStringLiteral("Odbiorca nr %1").arg(i)});
  tx.Commit();
}

void BM_OpenBook(benchmark::State& state) {
  OpenFilledFirm();
  for (auto _ : state) {
    Listy window(nullptr);
    window.GetInfo(book);
    if (window.List->Count() != kItems) state.SkipWithError("rows missing");
    state.PauseTiming();
    window.reject();  // the working copy is deleted
    state.ResumeTiming();
  }
}

void BM_SaveBook(benchmark::State& state) {
  OpenFilledFirm();
  for (auto _ : state) {
    state.PauseTiming();
    // Each save gets a working copy opened afresh, outside the timing.
    const qint64 klucz = poczta::OtworzKopie(*CurrentDatabase, book);
    state.ResumeTiming();
    const qint64 saved = poczta::ZapiszKsiazke(
        *CurrentDatabase, book,
        poczta::Ksiazka(recordmark::Mark(recordmark::New{}), QStringLiteral("1/2024"), QString(), QDate()),
        kItems, klucz);
    state.PauseTiming();
    // Still 5,000 after repeated saves: items doubled or lost by a save would show here.
    const qint64 items =
        CurrentDatabase->Scalar("SELECT COUNT(*) FROM listy_item WHERE idcat = ?", {book}).toLongLong();
    state.ResumeTiming();
    if (!benchcheck::Equal(state, saved, book, "the book saved") ||
        !benchcheck::Equal(state, items, kItems, "items stored"))
      break;
  }
}

void BM_LabelsAdd(benchmark::State& state) {
  QList<poczta::Etykieta> first, second;
  for (int i = 0; i < kLabels / 2; ++i) first << poczta::Etykieta{i, QStringLiteral("Kontrahent %1").arg(i)};
  // Ids 2,500 to 12,499 against the first list's 0 to 4,999: 2,500 are shared, so 7,500 are
  // expected as added.
  for (int i = kLabels / 4; i < kLabels / 4 + kLabels; ++i)
    second << poczta::Etykieta{i, QStringLiteral("Kontrahent %1").arg(i)};
  for (auto _ : state) {
    state.PauseTiming();
    // A new list each time, or the labels of the previous iteration would count as listed already.
    ListView list;
    poczta::DodajEtykiety(&list, first, QStringLiteral("person"));
    state.ResumeTiming();
    // 10,000 rows, half of them listed already.
    const int added = poczta::DodajEtykiety(&list, second, QStringLiteral("person"));
    if (!benchcheck::Equal(state, added, kLabels - kLabels / 4, "labels added")) break;
  }
}

void BM_SaveRates(benchmark::State& state) {
  OpenFilledFirm();
  QList<poczta::RodzajPrzesylki> rates;
  for (int k = 0; k < 100; ++k) {
    poczta::RodzajPrzesylki r;
    r.nazwa = QStringLiteral("Rodzaj %1").arg(k);
    r.symbol = QStringLiteral("R%1").arg(k);
    // Upper values run 50, 100, ... 2,500, distinct within a kind.
    for (int b = 0; b < 50; ++b) r.pasma << poczta::Pasmo{0, double(50 * (b + 1)), 1.5, 2.5, 0};
    rates << r;
  }
  for (auto _ : state) {
    poczta::ZapiszStawki(*CurrentDatabase, rates);
    state.PauseTiming();
    // Exactly 100 kinds must remain after each save, so rows left from an earlier one would fail
    // the check.
    const qint64 kinds = CurrentDatabase->Scalar("SELECT COUNT(*) FROM post_kat").toLongLong();
    state.ResumeTiming();
    if (!benchcheck::Equal(state, kinds, rates.size(), "kinds stored")) break;
  }
}

BENCHMARK(BM_OpenBook)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SaveBook)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LabelsAdd)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SaveRates)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
