// One statement of 1,000 lines: its save (the row, the lines and the
// counters in one transaction), its reopening through OpenZestawienie
// with the editor window (the row and the lines read, the grid filled; the
// window answered by closing), and its printout built, paginated and played
// into a 1200-dpi PDF. Counters: pages and the process's peak resident
// memory (VmHWM); run one benchmark per process (--benchmark_filter) for a
// peak of its own.
#include <benchmark/benchmark.h>

#include <QDialog>

#include "documents/zamowienia_install.h"
#include "documents/zestawienie.h"
#include "documents/zestawienie_data.h"
#include "documents/zlecenia_docs.h"
#include "mainwindow/panel.h"
#include "platform/paths.h"
#include "print_bench.h"
#include "reports/printing.h"
#include "reports/printkit.h"
#include "reports/template.h"
#include "reports/vbreport.h"
#include "shared/modal.h"
#include "shared/recordmark.h"
#include "shared/state.h"
#include "support/benchcheck.h"
#include "support/benchmain.h"

namespace {

// Both the input size and the expected result: the saved rows and the rows of the editor's grid
// are compared with it.
constexpr int kLines = 1000;

// Sets the hours (2.5 at a price of 40) beside the work texts, so the statement holds more than
// its lines. The quantity of hours is a number, their price a text.
zestawienia::Zestawienie Statement() {
  zestawienia::Zestawienie z;
  z.numer = QStringLiteral("ZS/1");
  z.data = QDateTime(QDate(2024, 3, 20), QTime(0, 0));
  z.kontrahent.Nazwa = QStringLiteral("Odbiorca Sp. z o.o.");
  z.kontrahent.Kod = QStringLiteral("00-950");
  z.kontrahent.Miejscowosc = QStringLiteral("Warszawa");
  z.czynnosciZlecone = QStringLiteral("Przegląd i wymiana łożysk");
  z.czynnosciWykonane = QStringLiteral("Wymieniono łożyska, sprawdzono szczelność");
  z.godzinyIs = true;
  z.godziny = 2.5;
  z.godzinyCena = QStringLiteral("40");
  return z;
}

QList<zestawienia::Linia> Lines() {
  QList<zestawienia::Linia> lines;
  for (int i = 1; i <= kLines; ++i)
    lines.append({QString::number(i), QStringLiteral("Śruba M%1 ocynkowana").arg(i % 20),
                  QStringLiteral("S-%1").arg(i), QStringLiteral("szt."), double(i % 7) + 0.5,
                  QStringLiteral("23"), QStringLiteral("12,3")});
  return lines;
}

// Shared by the three benchmarks: BM_SaveNew overwrites it on each iteration, and the other two
// save a statement of their own only while it is negative.
qint64 g_id = -1;

void BM_SaveNew(benchmark::State& state) {
  const zestawienia::Zestawienie z = Statement();
  const QList<zestawienia::Linia> lines = Lines();
  zestawienia::ZapisOpcje opcje(recordmark::Mark(recordmark::New{}));
  opcje.licznik = 1;
  for (auto _ : state) {
    g_id = zestawienia::Zapisz(*CurrentDatabase, z, lines, opcje);
    // Checking the stored lines is kept out of the save's time. The query counts by the new id, so
    // lines of statements saved earlier do not hide a missing one.
    state.PauseTiming();
    const qint64 stored =
        CurrentDatabase->Scalar("SELECT COUNT(*) FROM zestawienia_pola WHERE id_zestawienie = ?", {g_id})
            .toLongLong();
    state.ResumeTiming();
    if (!benchcheck::Equal(state, stored, kLines, "lines stored")) break;
  }
  state.counters["peak_MB"] = printbench::PeakMegabytes();
}

void BM_ReopenWithWindow(benchmark::State& state) {
  // Saved before the loop when this benchmark runs alone, so the time covers reopening only.
  if (g_id < 0)
    g_id = zestawienia::Zapisz(*CurrentDatabase, Statement(), Lines(),
                               zestawienia::ZapisOpcje(recordmark::Mark(recordmark::New{})));
  Panel panel;
  ModalCapture capture;
  int rows = 0;
  // The answer must be in place before the first OpenZestawienie, as it is what closes the window
  // and lets the call return. The rows are counted inside it, while the window still exists. The
  // cast is unchecked and relies on the name given here belonging to a Zestawienie window.
  capture.Answer(
      QStringLiteral("Zestawienie"),
      [&rows](QDialog& dialog) {
        rows = static_cast<Zestawienie&>(dialog).LineCount();
        dialog.reject();
      },
      true);
  for (auto _ : state) OpenZestawienie(panel, QString::number(g_id));
  // rows starts at 0, so this also fails the run if the window never came up and the answer was
  // not called.
  if (rows != kLines) state.SkipWithError("the grid does not hold every line");
  state.counters["peak_MB"] = printbench::PeakMegabytes();
}

void BM_BuildAndRenderPdf(benchmark::State& state) {
  if (g_id < 0)
    g_id = zestawienia::Zapisz(*CurrentDatabase, Statement(), Lines(),
                               zestawienia::ZapisOpcje(recordmark::Mark(recordmark::New{})));
  // The template is read outside the loop; each iteration reads the statement and the margins
  // again.
  const QString t =
      ReadTemplateFile(platform::ProgramFile(QStringLiteral("szablony/zlecenia/zestawienie.zvs")));
  qsizetype pages = 0;
  for (auto _ : state) {
    std::unique_ptr<VBReport> report =
        BuildZestawienieReport(LoadZestawieniePrintData(*CurrentDatabase, g_id), t, ReadPrintMargins());
    PrepareReport(*report);
    ReportPages made;
    // The list holds plain pointers; the report stays owned by the unique_ptr, which lives until
    // the iteration ends, after printing.
    RenderReports({report.get()}, made);
    const bool printed = PrintPages(*PrinterDC, made, PrintJobName({report.get()}));
    pages = made.size();
    if (!benchcheck::Done(state, printed, "not printed") || !benchcheck::AtLeast(state, pages, 2, "pages"))
      break;
  }
  state.counters["pages"] = double(pages);
  state.counters["peak_MB"] = printbench::PeakMegabytes();
}

// BM_SaveNew is registered first, so in a run of all three the later ones use its last statement.
// The peak of a process never falls, so theirs then includes what the save needed.
BENCHMARK(BM_SaveNew)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ReopenWithWindow)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BuildAndRenderPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

// The PDF printer is chosen here because BM_BuildAndRenderPdf prints to whatever PrinterDC points
// to. A firm that does not open ends the setup with false.
const benchmain::Program kProgram{[](const QString& home) {
  printbench::UsePdfPrinter(home + "/zestawienie.pdf");
  if (!printbench::OpenNewFirm(home)) return false;
  InstallZamowienia();
  return true;
}};

}  // namespace
