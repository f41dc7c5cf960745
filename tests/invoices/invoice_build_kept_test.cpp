// The invoice's printout as its build keeps it: a build prepared again lays
// out the same.
#include <gtest/gtest.h>

#include <QFile>

#include "invoice_fixture.h"
#include "invoices/print/fakturaprint.h"
#include "reports/print_service.h"
#include "reports/printing.h"
#include "support/print_documents.h"

using namespace invoicetest;

namespace {

// A build's layout as it prints: its pages, every table's widths and
// shares, and the words of its PDF.
struct Layout {
  int pages = 0;
  QStringList columns;
  QStringList words;
  bool operator==(const Layout&) const = default;
};

Layout LayoutOf(VBReport& report, const QString& pdf) {
  Layout layout;
  layout.pages = report.PageCount();
  for (int t = 0; t < report.TablesCount(); ++t) {
    const VBReportTable& table = *report.Tables(t);
    QStringList widths;
    for (int c = 0; c < table.GetColsCount(); ++c) widths << QString::number(double(table.Cols(c)->Width));
    layout.columns << widths.join(' ') + " | " + table.Stosuenk;
  }
  QFile::remove(pdf);
  PrinterDC->setOutputFileName(pdf);
  EXPECT_TRUE(DrawReportsToPrinter(*PrinterDC, {&report}, "Kolvane - X"));
  for (const reporttest::Word& w : reporttest::WordsOf(pdf)) layout.words << w.text;
  return layout;
}

std::unique_ptr<VBReport> InvoiceBuild(qint64 id) {
  vb::MsgBoxCapture boxes;
  std::optional<OwnedReports> reports = BuildFakturaReports(QString::number(id), 1, 0, 0, DefaultTemplate());
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
  if (!reports || reports->size() != 1) return nullptr;
  return std::move(reports->front());
}

using InvoiceBuildKept = InvoicePrintTest;

// Prepared, laid out and drawn three times over, one build of a 1,200-line
// invoice (its "Lp." widened for four digits) keeps its pages, its columns
// to the hundredth of a pixel and its words: nothing is taken from a column
// again each time.
TEST_F(InvoiceBuildKept, PreparingABuildAgainLaysItOutTheSame) {
  if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
  const qint64 id = printdocuments::AddLongInvoice(*CurrentDatabase, 7, 1200);
  std::unique_ptr<VBReport> report = InvoiceBuild(id);
  ASSERT_TRUE(report);
  const QString pdf = testsupport::TempDir() + "/powtorka.pdf";
  QList<Layout> runs;
  for (int run = 0; run < 3; ++run) {
    PrepareReport(*report);
    LayOutReports({report.get()});
    runs << LayoutOf(*report, pdf);
  }
  ASSERT_GT(runs[0].pages, 20);
  for (int run = 1; run < 3; ++run) {
    SCOPED_TRACE(run);
    EXPECT_EQ(runs[run].pages, runs[0].pages);
    EXPECT_EQ(runs[run].columns, runs[0].columns);
    EXPECT_EQ(runs[run].words.size(), runs[0].words.size());
    EXPECT_TRUE(runs[run].words == runs[0].words);
  }
  reporttest::ExpectRunningNumbersWhole(pdf, "Lp.", 1200);
}

}  // namespace
