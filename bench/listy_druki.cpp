// Two printouts at scale. The labels of 10,000 contractors on a sheet of 3
// columns by 8 rows (417 sheets): gather (each record read and its layout
// filled), build (each text measured and placed) and the pagination. The
// goods history of 100 goods over 100,000 warehouse-document lines in 20,000
// documents of one year: gather and build, and the pagination. Counter
// peak_MB is the process's peak resident memory (VmHWM); run one benchmark
// per process (--benchmark_filter) for a peak of its own.
#include <benchmark/benchmark.h>

#include <QDateTime>
#include <QStringList>

#include "platform/clock.h"
#include "platform/paths.h"
#include "print_bench.h"
#include "reports/lists/etykiety.h"
#include "reports/lists/towar_historia.h"
#include "reports/printing.h"
#include "reports/template.h"
#include "reports/vbreport.h"
#include "shared/settings.h"
#include "shared/state.h"
#include "support/benchcheck.h"
#include "support/benchmain.h"

namespace {

// Setup opens a new firm and AddData fills it, leaving the new keys in two globals that the
// benchmarks hand to the loaders: a list of contractor ids for the labels and a comma-joined
// string of goods ids for the history. The gather benchmarks time the loading, alone or with the
// build; the paginate ones build their report before the timed loop, so the loop holds just
// PrepareReport and a check. Each loop checks a count taken from its result and stops when the
// check fails.
constexpr int kKontrahenci = 10000;
constexpr int kTowary = 100;
constexpr int kDokumenty = 20000;
constexpr int kLinie = 100000;

// Ids as text, in insertion order. AddData has to run before a benchmark reads either global, or
// the loaders are given no ids.
QStringList kontrahenci;
QString towary;

// One transaction holds all 130,100 inserts, so they don't each pay for a commit of their own.
void AddData() {
  db::Transaction tx(*CurrentDatabase);
  for (int n = 0; n < kKontrahenci; ++n) {
    CurrentDatabase->Execute(
        "INSERT INTO kontrahenci (nazwisko, ulica, kod, miejscowosc, nip, tel) "
        "VALUES (?, ?, '30-001', 'Kraków', '1234563218', '12 345 67 89')",
        {QString("Przedsiębiorstwo Handlowe numer %1").arg(n), QString("ul. Długa %1").arg(n % 300)});
    kontrahenci << QString::number(CurrentDatabase->LastInsertId());
  }
  QStringList ids;
  for (int n = 0; n < kTowary; ++n) {
    CurrentDatabase->Execute(
        "INSERT INTO towar (nazwa, jm, rodzaj, brutto, vat) VALUES (?, 'szt.', 1, 10, '23')",
        {QString("Kabel zasilający %1").arg(n)});
    ids << QString::number(CurrentDatabase->LastInsertId());
  }
  towary = ids.join(',');
  const QDateTime start(QDate(2024, 1, 1), QTime(8, 0));
  // Documents are 25 minutes apart. The last, d = 19,999, comes 29,998,500 seconds or about 347
  // days after the start, on 13 December 2024, so they all lie in the year Historia asks for; many
  // more documents or a longer step would run past it.
  for (int d = 0; d < kDokumenty; ++d) {
    CurrentDatabase->Execute(
        "INSERT INTO magazyn_dokumenty (rodzaj, data, numer, nazwa, faktura) VALUES (?, ?, ?, ?, ?)",
        {d % 6, start.addSecs(qint64(d) * 1500), QString("%1/2024").arg(d),
         QString("Kontrahent %1").arg(d % 500), QString("FV %1/2024").arg(d)});
    // Read before the lines go in, as each of their inserts changes the last id.
    const qint64 doc = CurrentDatabase->LastInsertId();
    // Five lines per document. Document 0 takes goods 0 to 4, document 19 goods 95 to 99, and
    // document 20 starts again at 0, so each good ends up on 1,000 lines. Quantities run from 1 to
    // 17.
    for (int l = 0; l < kLinie / kDokumenty; ++l)
      CurrentDatabase->Execute(
          "INSERT INTO magazyn_dokumenty_pola (id_doc, id_towar, ilosc) VALUES (?, ?, ?)",
          {doc, ids[(d * 5 + l) % kTowary], double(1 + (d + l) % 17)});
  }
  tx.Commit();
}

EtykietyArkusz Arkusz() {
  EtykietyArkusz a;
  a.rows = 8;
  a.cols = 3;
  // The list names places 1 to 24, one for each cell of 8 rows by 3 columns; a change to the grid
  // needs the list changed with it.
  a.miejsca = EtykietyMiejsca(
      ",1,,2,,3,,4,,5,,6,,7,,8,,9,,10,,11,,12,,13,,14,,15,,16,,17,,18,,19,,20,,21,,22,,23,,24,", a.rows,
      a.cols);
  a.font = StdFont::Make("Tahoma", 8);
  return a;
}

const QString kUklad = "[Nazwa]\r\n[Ulica]\r\n[Kod_pocztowy] [Miejscowosc]";

void BM_EtykietyGather(benchmark::State& state) {
  for (auto _ : state) {
    const qsizetype labels =
        LoadEtykietyPrintData(*CurrentDatabase, kEtykietyKontrahenci, kontrahenci, kUklad).size();
    if (!benchcheck::AtLeast(state, labels, 1, "labels")) break;
  }
  state.counters["peak_MB"] = printbench::PeakMegabytes();
}

void BM_EtykietyGatherAndBuild(benchmark::State& state) {
  int sheets = 0;
  for (auto _ : state) {
    std::unique_ptr<VBReport> report = BuildEtykietyReport(
        LoadEtykietyPrintData(*CurrentDatabase, kEtykietyKontrahenci, kontrahenci, kUklad), Arkusz());
    sheets = report->SectionsCount();
    if (!benchcheck::AtLeast(state, sheets, 1, "sheets")) break;
  }
  state.counters["sheets"] = sheets;
  state.counters["peak_MB"] = printbench::PeakMegabytes();
}

// With the single iteration registered below, PrepareReport meets a freshly built report.
void BM_EtykietyPaginate(benchmark::State& state) {
  std::unique_ptr<VBReport> report = BuildEtykietyReport(
      LoadEtykietyPrintData(*CurrentDatabase, kEtykietyKontrahenci, kontrahenci, kUklad), Arkusz());
  for (auto _ : state) {
    PrepareReport(*report);
    if (!benchcheck::AtLeast(state, report->PageCount(), 2, "pages")) break;
  }
  state.counters["pages"] = double(report->PageCount());
  state.counters["peak_MB"] = printbench::PeakMegabytes();
}

QString HistoriaTemplate() {
  return ReadTemplateFile(platform::ProgramFolder() + "/szablony/towar_historia/Domyslny.zvs");
}

// Reads the template file at each call, so BM_HistoriaGatherAndBuild times that read as well.
std::unique_ptr<VBReport> Historia() {
  const TowarHistoriaPrintData data =
      LoadTowarHistoriaPrintData(*CurrentDatabase, towary, QDate(2024, 1, 1), QDate(2024, 12, 31));
  return BuildTowarHistoriaReport(data, HistoriaTemplate(), {}, platform::Now());
}

void BM_HistoriaGatherAndBuild(benchmark::State& state) {
  int rows = 0;
  for (auto _ : state) {
    std::unique_ptr<VBReport> report = Historia();
    rows = printbench::TableRows(*report);
    if (!benchcheck::AtLeast(state, rows, 1, "rows")) break;
  }
  state.counters["rows"] = rows;
  state.counters["peak_MB"] = printbench::PeakMegabytes();
}

void BM_HistoriaPaginate(benchmark::State& state) {
  std::unique_ptr<VBReport> report = Historia();
  for (auto _ : state) {
    PrepareReport(*report);
    if (!benchcheck::AtLeast(state, report->PageCount(), 2, "pages")) break;
  }
  state.counters["pages"] = double(report->PageCount());
  state.counters["peak_MB"] = printbench::PeakMegabytes();
}

BENCHMARK(BM_EtykietyGather)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_EtykietyGatherAndBuild)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_EtykietyPaginate)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HistoriaGatherAndBuild)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_HistoriaPaginate)->Unit(benchmark::kMillisecond)->Iterations(1);

// AddData writes through CurrentDatabase, so the firm has to be opened first; if that fails, setup
// returns false before any row is written.
const benchmain::Program kProgram{[](const QString& home) {
  printbench::UsePdfPrinter(home + "/druki.pdf");
  if (!printbench::OpenNewFirm(home)) return false;
  AppOptions = std::make_unique<clsOptions>();
  AddData();
  return true;
}};

}  // namespace
