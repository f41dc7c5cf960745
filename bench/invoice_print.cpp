// The invoice printout at scale, on a 1200-dpi PDF printer: a 1,000-line
// invoice in 3 copies and a batch of 50 ten-line invoices. Fill is the build
// step (layout from the template, data read, engine sums, copies); render is
// the print preparation and the drawing of every page into the preview's
// pictures; print is the preparation and the pages drawn into the PDF file.
// Counters: pages, and the process's peak resident memory (VmHWM) when the
// benchmark ends; run one benchmark per process (--benchmark_filter) for a
// peak of its own.
#include <benchmark/benchmark.h>

#include <cstdio>

#include <QDir>
#include <QPrinterInfo>

#include "invoices/print/fakturaprint.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "print_bench.h"
#include "reports/printing.h"
#include "shared/settings.h"
#include "shared/state.h"
#include "support/benchcheck.h"
#include "support/benchmain.h"
#include "support/print_documents.h"

namespace {

QString g_big;    // the id of the 1,000-line invoice
QString g_long;   // the id of a 2,440-line invoice (59 pages of one copy)
QString g_batch;  // 50 ids joined by ";"

qint64 AddInvoice(int number, int lines) {
  return printdocuments::AddLongInvoice(*CurrentDatabase, number, lines);
}

OwnedReports Fill(const QString& ids, int copies) {
  vb::MsgBoxCapture quiet;
  std::optional<OwnedReports> reports = BuildFakturaReports(
      ids, 1, copies - 1, 0, platform::ProgramFolder() + "/szablony/faktury/Domyslny.zvs");
  return reports ? std::move(*reports) : OwnedReports();
}

ReportsList ListOf(const OwnedReports& reports) {
  ReportsList list;
  for (const auto& r : reports) list.append(r.get());
  return list;
}

void Fill(benchmark::State& state, const QString& ids, int copies) {
  size_t count = 0;
  for (auto _ : state) {
    OwnedReports reports = Fill(ids, copies);
    count = reports.size();
    if (!benchcheck::AtLeast(state, qint64(count), 1, "reports built")) break;
  }
  state.counters["reports"] = double(count);
  state.counters["peak_MB"] = printbench::PeakMegabytes();
}

void Render(benchmark::State& state, const QString& ids, int copies, bool toPdf) {
  OwnedReports reports = Fill(ids, copies);
  const ReportsList list = ListOf(reports);
  qsizetype pages = 0;
  for (auto _ : state) {
    for (VBReport* report : list) PrepareReport(*report);
    if (toPdf) {
      // Drawn straight into the PDF, as the print run draws the pages.
      if (!benchcheck::Done(state, DrawReportsToPrinter(*PrinterDC, list, "Kolvane - dokumenty"),
                            "not printed"))
        break;
      pages = ExpectedPageCount(list);
    } else {
      ReportPages made;
      RenderReports(list, made);
      pages = made.size();
    }
    // The reports of every copy, a page each at least.
    if (!benchcheck::AtLeast(state, pages, list.size(), "pages")) break;
  }
  state.counters["pages"] = double(pages);
  state.counters["peak_MB"] = printbench::PeakMegabytes();
}

void BM_FillBigInvoice(benchmark::State& s) { Fill(s, g_big, 3); }
void BM_RenderBigInvoice(benchmark::State& s) { Render(s, g_big, 3, false); }
void BM_PrintBigInvoicePdf(benchmark::State& s) { Render(s, g_big, 3, true); }
void BM_FillBatch50(benchmark::State& s) { Fill(s, g_batch, 1); }
void BM_RenderBatch50(benchmark::State& s) { Render(s, g_batch, 1, false); }
void BM_PrintBatch50Pdf(benchmark::State& s) { Render(s, g_batch, 1, true); }
// The print run after its dialog, to the print-service queue named by
// KOLVANE_BENCH_QUEUE (CUPS_SERVER chooses the service): the queue's state,
// the layout for the printer, the fit check, the pages drawn and the job
// handed to the service. Not run without the variable (registered by the
// set-up only when it is set); a variable that names no queue is an error.
void BM_PrintLongInvoiceToQueue(benchmark::State& state) {
  const QString queue = qEnvironmentVariable("KOLVANE_BENCH_QUEUE");
  const QPrinterInfo info = QPrinterInfo::printerInfo(queue);
  if (queue.isEmpty() || info.isNull()) {
    state.SkipWithError("KOLVANE_BENCH_QUEUE names no queue of the print service");
    return;
  }
  OwnedReports reports = Fill(g_long, 1);
  const ReportsList list = ListOf(reports);
  for (VBReport* report : list) PrepareReport(*report);
  auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
  printer->setPageSize(QPageSize(QPageSize::A4));
  std::swap(PrinterDC, printer);
  qsizetype pages = 0;
  for (auto _ : state) {
    if (!QueueRefusal(*PrinterDC).isEmpty()) break;
    LayOutReports(list);
    const bool printed = DrawReportsToPrinter(*PrinterDC, list, "Kolvane - dokumenty");
    pages = ExpectedPageCount(list);
    if (!benchcheck::Done(state, printed, "not printed") || !benchcheck::AtLeast(state, pages, 2, "pages"))
      break;
  }
  std::swap(PrinterDC, printer);
  state.counters["pages"] = double(pages);
}

BENCHMARK(BM_FillBigInvoice)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderBigInvoice)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintBigInvoicePdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillBatch50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderBatch50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintBatch50Pdf)->Unit(benchmark::kMillisecond);

const benchmain::Program kProgram{[](const QString& home) {
  printbench::UsePdfPrinter(home + "/faktury.pdf");
  if (!printbench::OpenNewFirm(home)) return false;
  CurrentDatabase->Execute("UPDATE opcje_dane_firmy SET miejscowosc_wystawianie = 'Kraków'");
  AppOptions = std::make_unique<clsOptions>();
  g_big = QString::number(AddInvoice(1, 1000));
  g_long = QString::number(AddInvoice(2, 2440));
  QStringList batch;
  for (int i = 0; i < 50; ++i) batch << QString::number(AddInvoice(100 + i, 10));
  g_batch = batch.join(';');
  if (qEnvironmentVariableIsSet("KOLVANE_BENCH_QUEUE"))
    benchmark::RegisterBenchmark("BM_PrintLongInvoiceToQueue", BM_PrintLongInvoiceToQueue)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
  else
    std::fprintf(stderr, "BM_PrintLongInvoiceToQueue is not run: KOLVANE_BENCH_QUEUE names no queue.\n");
  return true;
}};

}  // namespace
