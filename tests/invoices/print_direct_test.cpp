// The pages drawn straight into the PDF (the print run's way) against the
// pages recorded and played into it (the preview's pictures printed): the
// same words at the same places, for the long printouts the print run is
// timed with, a long invoice in three copies, a batch of invoices and a
// month's VAT register.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include "invoice_fixture.h"
#include "invoices/print/fakturaprint.h"
#include "invoices/rejestr_vat_data.h"
#include "reports/invoicereports/rejestr_vat.h"
#include "reports/printing.h"
#include "support/print_documents.h"

namespace {

// Every word of the PDF with its box (pdftotext -bbox), one a line, pages
// marked; empty when the reader is missing or fails.
QStringList WordsAndPlaces(const QString& pdf) {
  QProcess run;
  run.start(QStandardPaths::findExecutable(QStringLiteral("pdftotext")),
            {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
  EXPECT_TRUE(run.waitForFinished(120000));
  static const QRegularExpression tag(QStringLiteral("^\\s*<(page|word)[ >]"));
  QStringList lines;
  for (const QString& line : QString::fromUtf8(run.readAllStandardOutput()).split(u'\n'))
    if (tag.match(line).hasMatch()) lines << line.trimmed();
  return lines;
}

class PrintDirectTest : public invoicetest::InvoicePrintTest {
 protected:
  // The reports printed both ways; the words of the two PDFs.
  void Compare(const ReportsList& reports, int leastPages) {
    for (VBReport* report : reports) PrepareReport(*report);
    const QString played = testsupport::TempDir() + "/odtworzone.pdf";
    const QString drawn = testsupport::TempDir() + "/rysowane.pdf";
    vb::MsgBoxCapture boxes;
    PrinterDC->setOutputFileName(played);
    ReportPages pages;
    RenderReports(reports, pages);
    ASSERT_TRUE(PrintPages(*PrinterDC, pages, PrintJobName(reports)));
    PrinterDC->setOutputFileName(drawn);
    ASSERT_TRUE(DrawReportsToPrinter(*PrinterDC, reports, PrintJobName(reports)));
    EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
    const QStringList expected = WordsAndPlaces(played);
    const QStringList actual = WordsAndPlaces(drawn);
    EXPECT_EQ(expected.filter(QRegularExpression("^<page ")).size(), pages.size());
    ASSERT_GE(pages.size(), leastPages);
    ASSERT_EQ(actual.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) ExpectSameWord(actual[i], expected[i], i);
  }
  // The same word at the same place: its box within half a screen
  // pixel. A played picture sets a line's text on the font's ascent rounded
  // to whole pixels, so some fonts' words stood that much higher or lower
  // than where the page was laid out; drawn straight they stand there.
  static void ExpectSameWord(const QString& actual, const QString& expected, qsizetype line) {
    static const QRegularExpression number(QStringLiteral("\\d+\\.\\d+"));
    QString actualText = actual;
    QString expectedText = expected;
    actualText.replace(number, QStringLiteral("#"));
    expectedText.replace(number, QStringLiteral("#"));
    ASSERT_EQ(actualText, expectedText) << "line " << line;
    QRegularExpressionMatchIterator a = number.globalMatch(actual);
    QRegularExpressionMatchIterator e = number.globalMatch(expected);
    while (a.hasNext() && e.hasNext()) {
      const double got = a.next().captured().toDouble();
      const double want = e.next().captured().toDouble();
      ASSERT_NEAR(got, want, 0.5 * 72 / 96) << "line " << line << ": " << actual.toStdString();
    }
  }
};

ReportsList ListOf(const OwnedReports& reports) {
  ReportsList list;
  for (const auto& r : reports) list.append(r.get());
  return list;
}

TEST_F(PrintDirectTest, ALongInvoiceInThreeCopiesAndABatchComeOutAsTheirPlayedPages) {
  const QString big = QString::number(printdocuments::AddLongInvoice(*CurrentDatabase, 1, 1000));
  QStringList batch;
  for (int i = 0; i < 20; ++i)
    batch << QString::number(printdocuments::AddLongInvoice(*CurrentDatabase, 100 + i, 10));
  for (const auto& [ids, copies, least] : {std::tuple{big, 3, 60}, std::tuple{batch.join(';'), 1, 20}}) {
    SCOPED_TRACE(copies);
    vb::MsgBoxCapture quiet;
    std::optional<OwnedReports> reports =
        BuildFakturaReports(ids, 1, copies - 1, 0, invoicetest::DefaultTemplate());
    ASSERT_TRUE(reports.has_value());
    Compare(ListOf(*reports), least);
  }
}

TEST_F(PrintDirectTest, AMonthsVatRegisterComesOutAsItsPlayedPages) {
  SetOption("faktury_wedlug", "2");
  printdocuments::AddRegisterMonth(*CurrentDatabase, 800, 40);
  const RejestrVatPrintData data = rejestrvat::LoadRejestrVatPrintData(*CurrentDatabase, 0, 3, 2024, "0");
  std::unique_ptr<VBReport> report = BuildRejestrVatReport(
      data, ReadTemplateFile(platform::ProgramFolder() + "/szablony/rejestr_vat/Domyslny.zvs"),
      QDateTime(QDate(2024, 4, 2), QTime(9, 30)));
  ASSERT_TRUE(report);
  Compare({report.get()}, 50);
}

}  // namespace
