// The invoice and the correction built for one printer of a real print
// service (see reports/print_service.h) and printed on another chosen in the
// dialog: built again for that printer, as a build for it lays them out, their
// totals under the columns, and every word inside what the printer prints.
#include <gtest/gtest.h>

#include "invoice_fixture.h"
#include "invoices/print/fakturaprint.h"
#include "invoices/print/korektaprint.h"
#include "reports/print_service.h"
#include "reports/printing.h"

using namespace invoicetest;

namespace {

class InvoiceOnAnotherPrinter : public InvoicePrintTest {
 protected:
  void SetUp() override {
    InvoicePrintTest::SetUp();
    if (HasFatalFailure()) return;
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
    QString why;
    if (!service.Start(&why)) GTEST_SKIP() << "no print service of the test's own: " << why.toStdString();
    modal.Answer("ReportPreview_Loading", testsupport::WaitUntilClosed, true);
  }

  // An invoice of 60 lines, and its correction of the first three lines'
  // quantities.
  static qint64 AddLongInvoice() {
    QList<Line> lines;
    for (int i = 1; i <= 60; ++i)
      lines.append({QString("Usługa serwisowa nr %1 – naprawa żurawia").arg(i), double(1 + i % 4),
                    QString("%1,%2").arg(100 + i * 7).arg(i % 100, 2, 10, QChar('0')),
                    i % 5 == 0 ? "8" : "23", 0});
    const qint64 id = AddInvoice("12/03/24", lines);
    CurrentDatabase->Execute(
        "UPDATE faktury_pola SET korekta_ilosc = 0 WHERE rowid IN (SELECT rowid FROM faktury_pola WHERE kat "
        "= ? "
        "ORDER BY rowid LIMIT 3)",
        {id});
    return id;
  }

  // The printout for the printer now in use, prepared as the print window
  // prepares it.
  static std::unique_ptr<VBReport> Build(bool korekta, qint64 id) {
    vb::MsgBoxCapture boxes;
    std::unique_ptr<VBReport> report;
    if (korekta) {
      report = BuildKorektaPrintout(QString::number(id), 1, true, DefaultTemplate());
    } else {
      std::optional<OwnedReports> reports =
          BuildFakturaReports(QString::number(id), 1, 0, 0, DefaultTemplate());
      if (reports && reports->size() == 1) report = std::move(reports->front());
    }
    EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
    if (report) PrepareReport(*report);
    return report;
  }

  reporttest::PrintService service;
  ModalCapture modal;
};

// The caption's and amounts' left and right edges of a totals row, and the
// right edges of the VAT table's columns.
QList<float> TotalsPlaces(const VBReport& report, const QStringList& rows) {
  QList<float> places;
  for (const QString& name : rows) {
    const VBReportSection& s = *report.Sections(name);
    places << s.Labels(0)->Left << s.Labels(0)->Left + s.Labels(0)->Width;
    for (int i = 0; i < 3; ++i) places << s.TextBoxs(i)->Left << s.TextBoxs(i)->Left + s.TextBoxs(i)->Width;
  }
  const VBReportTable& small = *report.Tables("tabela_small[0]");
  for (int c = 0; c < small.GetColsCount(); ++c)
    places << small.ColumnLeft(c, report.GlobalLineWidth) + small.Cols(c)->Width;
  return places;
}

TEST_F(InvoiceOnAnotherPrinter, PrintsAsAFreshBuildForThePrinterChosen) {
  const qint64 id = AddLongInvoice();
  struct Case {
    const char* name;
    bool korekta;
    const char* builtFor;
    const char* printedOn;
    double longEdges, shortEdges;  // points the printed-on queue cannot print
  };
  const Case cases[] = {
      {"invoice, onto wide edges", false, "kv-bez", "kv-krawedzie", 18, 36},
      {"invoice, onto no edges", false, "kv-krawedzie", "kv-bez", 0, 0},
      {"correction, onto wide edges", true, "kv-bez", "kv-krawedzie", 18, 36},
      {"correction, onto no edges", true, "kv-krawedzie", "kv-bez", 0, 0},
  };
  constexpr float halfMillimetre = 0.5f * 96 / 25.4f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QStringList rows = c.korekta ? QStringList{"razem_stare[0]", "razem_nowe[0]", "roznice_pod[0]"}
                                       : QStringList{"razem[0]"};
    // What a build for the printer chosen prints: laid out for it as the
    // print run lays it out.
    reporttest::ResetPrinterState();
    reporttest::UseQueue(c.printedOn);
    std::unique_ptr<VBReport> fresh = Build(c.korekta, id);
    ASSERT_TRUE(fresh);
    LayOutReports({fresh.get()});
    const QList<float> expected = TotalsPlaces(*fresh, rows);

    reporttest::ResetPrinterState();
    reporttest::UseQueue(c.builtFor);
    std::unique_ptr<VBReport> report = Build(c.korekta, id);
    ASSERT_TRUE(report);
    const QString printedOn = c.printedOn;
    reporttest::PrintDialogAnswer dialog(reporttest::ChoosesQueue(printedOn));
    QFile::remove(service.Output(printedOn));
    {
      vb::MsgBoxCapture boxes;
      boxes.Answer(vb::vbCancel);
      ASSERT_TRUE(RunPrintJob({report.get()}, nullptr)) << boxes.LastPrompt().toStdString();
      EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
    }
    const QList<float> places = TotalsPlaces(*report, rows);
    ASSERT_EQ(places.size(), expected.size());
    for (qsizetype i = 0; i < places.size(); ++i)
      EXPECT_NEAR(places[i], expected[i], halfMillimetre) << "place " << i;

    ASSERT_TRUE(service.WaitForOutput(printedOn)) << service.ErrorLog().toStdString();
    const QList<reporttest::Sheet> sheets = reporttest::SheetsOf(service.Output(printedOn));
    EXPECT_EQ(sheets.size(), report->PageCount());
    bool razem = false;
    for (const reporttest::Sheet& sheet : sheets)
      for (const reporttest::Word& w : sheet.words)
        razem = razem || w.text.startsWith("razem", Qt::CaseInsensitive);
    EXPECT_TRUE(razem);
    const QStringList near = reporttest::WordsNearEdges(sheets, c.longEdges, c.shortEdges);
    EXPECT_TRUE(near.isEmpty()) << near.mid(0, 8).join("\n").toStdString();
  }
}

}  // namespace
