// The invoice's and the correction's printouts as their build keeps them: a
// build prepared again lays out the same, the long invoice on a printer of
// wide edges keeps its pages with every discount note whole, and a build
// made again for another printer of the print service (see
// reports/print_service.h) uses the template and the margins it was made
// with.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include "invoice_fixture.h"
#include "invoices/print/fakturaprint.h"
#include "invoices/print/korektaprint.h"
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

class InvoiceBuildOnService : public InvoicePrintTest {
 protected:
  void SetUp() override {
    InvoicePrintTest::SetUp();
    if (HasFatalFailure()) return;
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
    QString why;
    if (!service.Start(&why)) GTEST_SKIP() << "no print service of the test's own: " << why.toStdString();
    modal.Answer("ReportPreview_Loading", testsupport::WaitUntilClosed, true);
  }

  reporttest::PrintService service;
  ModalCapture modal;
};

// The 2,440-line invoice on the queue of wide edges: "Lp." grows to hold
// "2440" from a column of short values, so the names and their discount
// notes keep their lines: 58 pages, every one of the 1,626 notes ("Do tej
// pozycji naliczono rabat 10%. Cena netto przed upustem: 11,45") with its
// amount on the line of its label, and every line number whole.
TEST_F(InvoiceBuildOnService, TheLongInvoiceOnWideEdgesKeepsItsPagesAndEveryNoteWhole) {
  const qint64 id = printdocuments::AddLongInvoice(*CurrentDatabase, 2, 2440);
  // No margins of the user's: the printer's edges are the margins.
  for (const char* key : {"Drukarka_Margines_Lewy", "Drukarka_Margines_Prawy", "Drukarka_Margines_Gorny",
                          "Drukarka_Margines_Dolny"})
    WriteIni("general", key, "0", "Kolvane.ini");
  reporttest::UseQueue("kv-krawedzie");
  std::unique_ptr<VBReport> report = InvoiceBuild(id);
  ASSERT_TRUE(report);
  PrepareReport(*report);
  reporttest::PrintDialogAnswer dialog(reporttest::ChoosesQueue("kv-krawedzie"));
  {
    vb::MsgBoxCapture boxes;
    ASSERT_TRUE(RunPrintJob({report.get()}, nullptr)) << boxes.LastPrompt().toStdString();
    EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
  }
  ASSERT_TRUE(service.WaitForOutput("kv-krawedzie")) << service.ErrorLog().toStdString();
  const QString pdf = service.Output("kv-krawedzie");
  const QList<reporttest::Sheet> sheets = reporttest::SheetsOf(pdf);
  EXPECT_EQ(sheets.size(), 58);
  EXPECT_EQ(report->PageCount(), 58);
  static const QRegularExpression amount(R"(^\d+,\d\d$)");
  int notes = 0;
  QStringList broken;
  for (qsizetype p = 0; p < sheets.size(); ++p) {
    const QList<reporttest::Word>& words = sheets[p].words;
    for (qsizetype i = 0; i < words.size(); ++i) {
      if (words[i].text != "upustem:") continue;
      ++notes;
      // The next word of the note's line: right of the label, on its line.
      const reporttest::Word* next = nullptr;
      for (const reporttest::Word& v : words)
        if (v.box.left() > words[i].box.right() && std::abs(v.box.top() - words[i].box.top()) < 1 &&
            (!next || v.box.left() < next->box.left()))
          next = &v;
      if (!next || !amount.match(next->text).hasMatch() || next->box.left() - words[i].box.right() > 6)
        broken << QString("%1: after %2 next %3 at %4,%5 label right %6")
                      .arg(p + 1)
                      .arg(words[i].box.top())
                      .arg(next ? next->text : QString())
                      .arg(next ? next->box.left() : 0)
                      .arg(next ? next->box.top() : 0)
                      .arg(words[i].box.right());
    }
  }
  EXPECT_EQ(notes, 1626);
  EXPECT_TRUE(broken.isEmpty()) << broken.size()
                                << " notes broken, first: " << broken.mid(0, 5).join("; ").toStdString();
  reporttest::ExpectRunningNumbersWhole(pdf, "Lp.", 2440);
}

// Built for one queue, then the template and the margins changed (as while
// the preview is open), then laid out for another queue: the invoice and the
// correction come out as a build made then for that queue with the template
// and margins of before, not with the new ones.
TEST_F(InvoiceBuildOnService, ABuildForAnotherPrinterKeepsItsTemplateAndMargins) {
  QList<Line> lines;
  for (int i = 1; i <= 30; ++i) lines.append({QString("Usługa nr %1").arg(i), 2, "123,00", "23", 0});
  const qint64 id = AddInvoice("12/03/24", lines);
  CurrentDatabase->Execute(
      "UPDATE faktury_pola SET korekta_ilosc = 0 WHERE rowid IN (SELECT rowid FROM faktury_pola WHERE kat = "
      "? "
      "ORDER BY rowid LIMIT 3)",
      {id});
  const QString path = TemplateWith({});
  const QString original = ReadTemplateFile(path);
  for (bool korekta : {false, true}) {
    SCOPED_TRACE(korekta ? "correction" : "invoice");
    auto build = [&] {
      vb::MsgBoxCapture boxes;
      std::unique_ptr<VBReport> report;
      if (korekta) {
        report = BuildKorektaPrintout(QString::number(id), 1, true, path);
      } else {
        std::optional<OwnedReports> reports = BuildFakturaReports(QString::number(id), 1, 0, 0, path);
        if (reports && reports->size() == 1) report = std::move(reports->front());
      }
      EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
      if (report) PrepareReport(*report);
      return report;
    };
    auto look = [](VBReport& r) {
      QStringList out{QString::number(double(r.MarginLeft())), QString::number(double(r.MarginRight())),
                      r.Sections("top[0]")->TextBoxs(2)->Text};
      for (int c = 0; c < r.Tables(0)->GetColsCount(); ++c)
        out << QString::number(double(r.Tables(0)->Cols(c)->Width));
      return out;
    };
    ASSERT_TRUE(WriteTemplateFile(path, original));
    UsePrintMargins();
    // What a build made for the wide-edged queue with them lays out.
    reporttest::ResetPrinterState();
    reporttest::UseQueue("kv-krawedzie");
    std::unique_ptr<VBReport> fresh = build();
    ASSERT_TRUE(fresh);
    LayOutReports({fresh.get()});
    const QStringList expected = look(*fresh);

    reporttest::ResetPrinterState();
    reporttest::UseQueue("kv-bez");
    std::unique_ptr<VBReport> report = build();
    ASSERT_TRUE(report);
    // Changed after the build: another heading and other column shares,
    // wider margins.
    QString changed = original;
    changed.replace("stosunek_pol 25:265:0:30:0:50:65:0:75:35:65:75",
                    "stosunek_pol 60:230:0:30:0:50:65:0:75:35:65:75");
    changed.replace(QRegularExpression("(?m)^(faktura_nazwa|korekta_nazwa) .*$"), "\\1 ZMIENIONY SZABLON");
    ASSERT_NE(changed, original);
    ASSERT_TRUE(WriteTemplateFile(path, changed));
    for (const char* key : {"Drukarka_Margines_Lewy", "Drukarka_Margines_Prawy", "Drukarka_Margines_Gorny",
                            "Drukarka_Margines_Dolny"})
      WriteIni("general", key, "90", "Kolvane.ini");
    reporttest::UseQueue("kv-krawedzie");
    ASSERT_TRUE(report->BuiltForOtherPrinter());
    LayOutReports({report.get()});
    EXPECT_EQ(look(*report), expected);
    EXPECT_FALSE(look(*report).join(' ').contains("ZMIENIONY"));
  }
}

}  // namespace
