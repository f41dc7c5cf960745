// Pagination of a 10,000-row table report: counting the pages
// (CheckReport) and drawing them into page pictures (PreviewReport), on a
// 1200-dpi PDF printer context.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QPrinter>

#include "reports/vbreport.h"
#include "shared/state.h"
#include "support/benchcheck.h"
#include "support/benchmain.h"

namespace {

// Both benchmarks time a report built here in memory, and each builds its own before its loop, so
// filling the table is not in the figures. The counting benchmark repeats CheckReport on that one
// report; the drawing benchmark calls it once beforehand and then repeats only PreviewReport. The
// set-up at the end of the code puts the printer in the shared PrinterDC before either of them
// runs.
std::unique_ptr<VBReport> TableReport(int rows) {
  auto report = std::make_unique<VBReport>();
  report->DefaultFont = StdFont::Make("Tahoma", 8);
  report->SetMarginLeft(38);
  report->SetMarginRight(38);
  report->SetMarginTop(40);
  report->SetMarginBottom(40);
  const int f = report->Footer()->AddLabel();
  report->Footer()->Labels(f)->Caption = "Strona #/%";
  report->Footer()->Labels(f)->Left = -2;
  report->Footer()->Labels(f)->Width = 200;
  const int t = report->AddTable("pozycje");
  VBReportTable* table = report->Tables(t);
  table->SetColsCount(5);
  const float widths[5] = {40, 330, 100, 100, 147};
  for (int c = 0; c < 5; ++c) {
    table->Cols(c)->Width = widths[c];
    table->Cols(c)->Title = QString("Kolumna %1").arg(c + 1);
  }
  table->BorderRowsBottom = table->BorderRowsVerticalInside = table->BorderTitleBottom = true;
  for (int r = 0; r < rows; ++r) {
    const int row = table->AddRow();
    table->SetCellText(row, 0, r + 1);
    table->SetCellText(row, 1, QString("Towar numer %1 – opis pozycji").arg(r + 1));
    table->SetCellText(row, 2, "szt.");
    table->SetCellText(row, 3, "1,000");
    // The amount starts again every 1,000 rows: r = 999 gives "999,00" and r = 1000 gives "0,00".
    table->SetCellText(row, 4, QString("%1,00").arg(r % 1000));
  }
  report->CountStosunki();
  return report;
}

void BM_CheckReport(benchmark::State& state) {
  auto report = TableReport(10000);
  for (auto _ : state) {
    report->CheckReport();
    if (!benchcheck::AtLeast(state, report->PageCount(), 2, "pages")) break;
  }
  state.counters["pages"] = report->PageCount();
}
BENCHMARK(BM_CheckReport)->Unit(benchmark::kMillisecond);

void BM_PreviewReport(benchmark::State& state) {
  auto report = TableReport(10000);
  // Kept outside the loop so that counting the pages is not timed along with drawing them.
  report->CheckReport();
  for (auto _ : state) {
    // A new list for each pass, so pages.size() counts that pass's drawing alone; freeing the
    // pictures falls inside the timed body.
    ReportPages pages;
    report->PreviewReport(pages);
    state.counters["pages"] = double(pages.size());
    if (!benchcheck::AtLeast(state, pages.size(), 2, "pages drawn")) break;
  }
}
BENCHMARK(BM_PreviewReport)->Unit(benchmark::kMillisecond);

// Constructing this object only stores the lambda. The printer itself is made when main calls it,
// after the QApplication exists, which QPrinter needs.
const benchmain::Program kProgram{[](const QString&) {
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer->setOutputFormat(QPrinter::PdfFormat);
  printer->setOutputFileName(QDir::tempPath() + "/kolvane-bench.pdf");
  PrinterDC = std::move(printer);
  return true;
}};

}  // namespace
