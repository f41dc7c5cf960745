// The invoice and the correction built for one printer of a real print
// service (see reports/print_service.h) and printed on another chosen in the
// dialog: built again for that printer, as a build for it lays them out
// (with the template and the margins of their build), their totals under the
// columns, and every word inside what the printer prints; the long invoice
// on the printer of wide edges keeps its pages and every discount note whole.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "invoice_fixture.h"
#include "invoices/print/fakturaprint.h"
#include "invoices/print/korektaprint.h"
#include "reports/print_service.h"
#include "reports/printing.h"
#include "support/print_documents.h"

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
  static std::unique_ptr<VBReport> Build(bool korekta, qint64 id, const QString& path = DefaultTemplate()) {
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

// The 2,440-line invoice on the queue of wide edges: "Lp." grows to hold
// "2440" from a column of short values, so the names and their discount
// notes keep their lines: 58 pages, every one of the 1,626 notes ("Do tej
// pozycji naliczono rabat 10%. Cena netto przed upustem: 11,45") with its
// amount on the line of its label, and every line number whole.
TEST_F(InvoiceOnAnotherPrinter, TheLongInvoiceOnWideEdgesKeepsItsPagesAndEveryNoteWhole) {
  const qint64 id = printdocuments::AddLongInvoice(*CurrentDatabase, 2, 2440);
  // No margins of the user's: the printer's edges are the margins.
  for (const char* key : {"Drukarka_Margines_Lewy", "Drukarka_Margines_Prawy", "Drukarka_Margines_Gorny",
                          "Drukarka_Margines_Dolny"})
    WriteIni("general", key, "0", "Kolvane.ini");
  reporttest::UseQueue("kv-krawedzie");
  std::unique_ptr<VBReport> report = Build(false, id);
  ASSERT_TRUE(report);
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
TEST_F(InvoiceOnAnotherPrinter, ABuildForAnotherPrinterKeepsItsTemplateAndMargins) {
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
    std::unique_ptr<VBReport> fresh = Build(korekta, id, path);
    ASSERT_TRUE(fresh);
    LayOutReports({fresh.get()});
    const QStringList expected = look(*fresh);

    reporttest::ResetPrinterState();
    reporttest::UseQueue("kv-bez");
    std::unique_ptr<VBReport> report = Build(korekta, id, path);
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
