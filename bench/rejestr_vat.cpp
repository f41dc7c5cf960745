// The sales VAT register of one month at scale: 10,000 five-line invoices
// and 500 corrections. Gather and build (the month's invoices and lines read,
// each entry summed, the report laid out) against the same reads stepped
// through the raw SQLite API; then the pagination (the page count), the
// drawing of every page into a 1200-dpi PDF. Counters: pages,
// raw_ms and ratio, and the process's peak resident memory (VmHWM); run one
// benchmark per process (--benchmark_filter) for a peak of its own.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include "invoices/rejestr_vat_data.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "print_bench.h"
#include "raw_query.h"
#include "reports/printing.h"
#include "reports/template.h"
#include "reports/vbreport.h"
#include "shared/settings.h"
#include "shared/state.h"
#include "support/benchcheck.h"
#include "support/benchmain.h"
#include "support/print_documents.h"

namespace {

constexpr int kInvoices = 10000;
constexpr int kCorrections = 500;

void AddMonth() { printdocuments::AddRegisterMonth(*CurrentDatabase, kInvoices, kCorrections); }

// The register's own reads on the raw API: the month's invoices and their
// lines, every column taken as text.
const QByteArray kWhere =
    "rodzaj = ?1 AND COALESCE(proforma, 0) = 0 AND COALESCE(szablon, 0) = 0 AND "
    "((YEAR(data_wystawienia) = 2024 AND MONTH(data_wystawienia) = 3) OR "
    "(COALESCE(korekta, 0) <> 0 AND YEAR(korekta_data) = 2024 AND MONTH(korekta_data) = 3))";
void RawReads() {
  qsizetype chars = 0;
  QString error;
  StepShownColumns(
      CurrentDatabase->Handle(),
      "SELECT id, numer AS pole0, nazwisko, kod, miejscowosc, ulica, nip, data_wystawienia, "
      "data_sprzedazy, korekta_numer, korekta_data, korekta_data_otrzymania, waluta_kurs, korekta "
      "FROM faktury WHERE " +
          kWhere + " ORDER BY id",
      0, &chars, &error);
  StepShownColumns(
      CurrentDatabase->Handle(),
      "SELECT kat, ilosc AS pole0, vat, brutto, upust, korekta_ilosc, korekta_vat, korekta_brutto "
      "FROM faktury_pola WHERE kat IN (SELECT id FROM faktury WHERE " +
          kWhere + ") ORDER BY rowid",
      0, &chars, &error);
  benchmark::DoNotOptimize(chars);
}

QString Template() {
  return ReadTemplateFile(platform::ProgramFolder() + "/szablony/rejestr_vat/Domyslny.zvs");
}

std::unique_ptr<VBReport> Build() {
  const RejestrVatPrintData data = rejestrvat::LoadRejestrVatPrintData(*CurrentDatabase, 0, 3, 2024, "0");
  return BuildRejestrVatReport(data, Template(), platform::Now());
}

void BM_GatherAndBuild(benchmark::State& state) {
  std::unique_ptr<VBReport> report;
  TimeAgainstRaw(
      state,
      [&] {
        report = Build();
        benchcheck::AtLeast(state, report->Tables(0)->GetRowsCount(), 1, "entries");
      },
      RawReads);
  state.counters["entries"] = report ? double(report->Tables(0)->GetRowsCount()) : 0;
  state.counters["peak_MB"] = printbench::PeakMegabytes();
}

// The gather alone, to tell its share from the layout's.
void BM_Gather(benchmark::State& state) {
  for (auto _ : state) {
    const qsizetype entries =
        rejestrvat::LoadRejestrVatPrintData(*CurrentDatabase, 0, 3, 2024, "0").wpisy.size();
    if (!benchcheck::AtLeast(state, entries, 1, "entries")) break;
  }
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

void BM_RenderPdf(benchmark::State& state) {
  std::unique_ptr<VBReport> report = Build();
  PrepareReport(*report);
  qsizetype pages = 0;
  for (auto _ : state) {
    const bool drawn = DrawReportsToPrinter(*PrinterDC, {report.get()}, "Rejestr sprzedaży VAT - Kolvane");
    pages = report->PageCount();
    if (!benchcheck::Done(state, drawn, "not printed") || !benchcheck::AtLeast(state, pages, 2, "pages"))
      break;
  }
  state.counters["pages"] = double(pages);
  state.counters["peak_MB"] = printbench::PeakMegabytes();
}

BENCHMARK(BM_GatherAndBuild)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_Gather)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Paginate)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RenderPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

const benchmain::Program kProgram{[](const QString& home) {
  printbench::UsePdfPrinter(home + "/rejestr.pdf");
  if (!printbench::OpenNewFirm(home)) return false;
  CurrentDatabase->Execute("UPDATE options SET wartosc = '2' WHERE nazwa = 'faktury_wedlug'");
  AppOptions = std::make_unique<clsOptions>();
  AddMonth();
  return true;
}};

}  // namespace
