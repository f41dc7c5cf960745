// One customer order of 1,000 lines: its save (the row, the lines and the
// counter in one transaction), its GetInfo into the editor window, the sale
// invoice prefill of it with the wizard filled (summed and numbered, not
// shown), and DrukujZamowienie's report built, paginated and played into a
// 1200-dpi PDF. Counters: pages and the process's peak resident memory
// (VmHWM); run one benchmark per process (--benchmark_filter) for a peak of
// its own.
#include <benchmark/benchmark.h>

#include <QDialog>
#include <QTableWidget>
#include <chrono>

#include "documents/faktura_z_zamowienia.h"
#include "documents/zamowienia_install.h"
#include "documents/zamowienie.h"
#include "documents/zamowienie_data.h"
#include "documents/zlecenia_docs.h"
#include "invoices/faktury_new_open.h"
#include "invoices/faktury_new_wizard.h"
#include "mainwindow/panel.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "print_bench.h"
#include "reports/printing.h"
#include "reports/printkit.h"
#include "reports/template.h"
#include "reports/vbreport.h"
#include "shared/modal.h"
#include "shared/recordmark.h"
#include "shared/settings.h"
#include "shared/state.h"
#include "support/benchcheck.h"
#include "support/benchmain.h"

namespace {

// BM_SaveNew, BM_GetInfo and the wizard benchmark compare their counts with this constant, so they
// follow a change of it; the print check also needs enough lines to fill two pages.
constexpr int kLines = 1000;

// Fixed dates and texts keep the input the same on whatever day the benchmark runs. Every save
// passes the same number, 12/2010.
zamowienie::Zamowienie Order() {
  zamowienie::Zamowienie z;
  z.numer = QStringLiteral("12/2010");
  z.data = QDateTime(QDate(2010, 3, 5), QTime(0, 0));
  z.dataRealizacji = QDateTime(QDate(2010, 3, 15), QTime(0, 0));
  z.kontrahent.Nazwa = QStringLiteral("Firma A");
  z.kontrahent.Ulica = QStringLiteral("Kwiatowa 1");
  z.kontrahent.Kod = QStringLiteral("00-950");
  z.kontrahent.Miejscowosc = QStringLiteral("Warszawa");
  z.kontrahent.NIP = QStringLiteral("123-456-32-18");
  z.tel = QStringLiteral("22 111");
  z.email = QStringLiteral("a@x.pl");
  z.wysNazwa = QStringLiteral("Magazyn Firmy A");
  z.uwagi = QStringLiteral("Dostawa rano");
  return z;
}

QList<zamowienie::Linia> Lines() {
  QList<zamowienie::Linia> lines;
  for (int i = 1; i <= kLines; ++i)
    lines.append({QString::number(i), QStringLiteral("Śruba M%1 ocynkowana").arg(i % 20),
                  QStringLiteral("S-%1").arg(i), QStringLiteral("szt."), double(i % 7) + 0.5,
                  i % 3 ? QStringLiteral("23") : QStringLiteral("8"), QStringLiteral("12,3")});
  return lines;
}

// Id of the order saved last in this process, or -1 while there is none.
qint64 g_id = -1;

// Lets each benchmark run alone under a filter: it saves an order only if BM_SaveNew has not left
// one. Callers take the id before their loop, which keeps this save out of the measured time.
qint64 Stored() {
  if (g_id < 0)
    g_id = zamowienie::Zapisz(*CurrentDatabase, Order(), Lines(),
                              zamowienie::ZapisOpcje(recordmark::Mark(recordmark::New{})));
  return g_id;
}

void BM_SaveNew(benchmark::State& state) {
  const zamowienie::Zamowienie z = Order();
  const QList<zamowienie::Linia> lines = Lines();
  zamowienie::ZapisOpcje opcje(recordmark::Mark(recordmark::New{}));
  opcje.licznik = 1;
  for (auto _ : state) {
    g_id = zamowienie::Zapisz(*CurrentDatabase, z, lines, opcje);
    // The count only proves that the lines reached the table, so it is not timed. The timer has to
    // run again before the iteration ends, also when the check breaks the loop.
    state.PauseTiming();
    const qint64 stored =
        CurrentDatabase->Scalar("SELECT COUNT(*) FROM zamowienia_pola WHERE id_parent = ?", {g_id})
            .toLongLong();
    state.ResumeTiming();
    if (!benchcheck::Equal(state, stored, kLines, "lines stored")) break;
  }
  state.counters["peak_MB"] = printbench::PeakMegabytes();
}

void BM_GetInfo(benchmark::State& state) {
  const qint64 id = Stored();
  Panel panel;
  int rows = 0;
  // The window is built, filled and destroyed in each iteration, and all three are part of the
  // time. The panel is declared outside and outlives every editor.
  for (auto _ : state) {
    Zamowienie editor(QString::number(id), &panel);
    editor.GetInfo();
    rows = editor.LineCount();
  }
  if (rows != kLines) state.SkipWithError("the grid does not hold every line");
  state.counters["peak_MB"] = printbench::PeakMegabytes();
}

void BM_InvoicePrefillWithWizard(benchmark::State& state) {
  const qint64 id = Stored();
  ModalCapture capture;
  int rows = 0;
  for (auto _ : state) {
    const FakturaNewPrefill p = fakturazam::Prefill(*CurrentDatabase, fakturazam::Zrodlo::Zamowienie, id,
                                                    platform::Today(), AmountFormat);
    std::unique_ptr<Faktury_new_wizard> w = PrepareFakturyNewWizard(p, nullptr);
    // Read while the wizard still exists; it is destroyed at the end of the iteration, within the
    // time.
    rows = w->Lista->rowCount();
  }
  if (rows != kLines) state.SkipWithError("the wizard does not hold every line");
  state.counters["peak_MB"] = printbench::PeakMegabytes();
}

void BM_DrukujZamowienie(benchmark::State& state) {
  const qint64 id = Stored();
  // Read once before the loop, so neither fill_ms nor the benchmark's own time includes loading
  // the template.
  const QString t =
      ReadTemplateFile(platform::ProgramFile(QStringLiteral("szablony/zlecenia/zamowienie.zvs")));
  qsizetype pages = 0;
  double fill = 0, render = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    std::unique_ptr<VBReport> report =
        BuildZamowienieReport(LoadZamowieniePrintData(*CurrentDatabase, id), t, ReadPrintMargins());
    // Splits the time in two: fill covers loading the order and building the report, render covers
    // preparing, paginating and playing the pages. Both keep the last iteration's values.
    const auto built = std::chrono::steady_clock::now();
    PrepareReport(*report);
    ReportPages made;
    RenderReports({report.get()}, made);
    const bool printed = PrintPages(*PrinterDC, made, PrintJobName({report.get()}));
    const auto done = std::chrono::steady_clock::now();
    fill = std::chrono::duration<double, std::milli>(built - start).count();
    render = std::chrono::duration<double, std::milli>(done - built).count();
    pages = made.size();
    // A second page shows that the lines really flowed past the first; a report of one page would
    // give a time that means little.
    if (!benchcheck::Done(state, printed, "not printed") || !benchcheck::AtLeast(state, pages, 2, "pages"))
      break;
  }
  state.counters["pages"] = double(pages);
  state.counters["fill_ms"] = fill;
  state.counters["render_ms"] = render;
  state.counters["peak_MB"] = printbench::PeakMegabytes();
}

BENCHMARK(BM_SaveNew)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_GetInfo)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_InvoicePrefillWithWizard)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DrukujZamowienie)->Unit(benchmark::kMillisecond)->Iterations(1);

// Sets up what the benchmarks take from globals: the printer, the open firm and the amount format
// that the invoice prefill reads. If the firm does not open, false is returned before the rest is
// set.
const benchmain::Program kProgram{[](const QString& home) {
  printbench::UsePdfPrinter(home + "/zamowienie.pdf");
  if (!printbench::OpenNewFirm(home)) return false;
  AmountFormat = QStringLiteral("0.00");
  AppOptions = std::make_unique<clsOptions>();
  InstallZamowienia();
  return true;
}};

}  // namespace
