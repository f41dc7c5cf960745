// Printing through a real print service (a cupsd of the test's own, see
// print_service.h): a queue that refuses jobs, a printer of wide edges
// chosen in the dialog, labels on a Letter queue, and the service stopped.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QPainter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>

#include "platform/msgbox.h"
#include "platform/paths.h"
#include "reports/lists/etykiety.h"
#include "reports/print_service.h"
#include "reports/printing.h"
#include "reports/printqueue.h"
#include "reports/report_fixture.h"
#include "shared/modal.h"
#include "shared/settings.h"
#include "shared/state.h"
#include "support/testsupport.h"

namespace {

const QString kA4Only =
    "Ten druk jest dostosowany jedynie do rozmiarów formatu A4. Proszę zmienić opcje drukowania.";

class PrintServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reporttest::ResetPrinterState();
    QString why;
    if (!service.Start(&why)) GTEST_SKIP() << "no print service of the test's own: " << why.toStdString();
    modal.Answer("ReportPreview_Loading", testsupport::WaitUntilClosed, true);
  }
  void TearDown() override { reporttest::ResetPrinterState(); }

  // PrinterDC on a queue of the service, with the queue's own defaults, as
  // the login sets it up from the settings: the first dialog opens on it.
  static void UseQueue(const QString& name) {
    WriteIni("general", "Drukarka", name, "Kolvane.ini");
    WriteIni("general", "Drukarka_Driver", "Wide Edges Test Printer", "Kolvane.ini");
    WriteIni("general", "Drukarka_Port", "CUPS", "Kolvane.ini");
    vb::MsgBoxCapture none;
    InitPrinter();
    ASSERT_TRUE(none.Calls().isEmpty()) << none.LastPrompt().toStdString();
    ASSERT_TRUE(PrinterDC);
    ASSERT_EQ(PrinterDC->printerName(), name);
  }

  // An invoice-like report whose item table fills the printable width the
  // margins leave, its last column right-aligned, and "Razem" closing it.
  static std::unique_ptr<VBReport> TableReport(int rows, float margin = 0) {
    auto report = std::make_unique<VBReport>();
    report->Title = "FAKTURA VAT NR 12/03/24";
    report->DefaultFont = StdFont::Make("Tahoma", 8);
    report->SetMarginLeft(margin);
    report->SetMarginRight(margin);
    report->SetMarginTop(margin);
    report->SetMarginBottom(margin);
    const int f = report->Footer()->AddLabel();
    report->Footer()->Labels(f)->Caption = "Strona #/%";
    report->Footer()->Labels(f)->Left = -2;
    report->Footer()->Labels(f)->Width = 200;
    report->Footer()->Labels(f)->Alignment = 1;
    VBReportTable* table = report->Tables(report->AddTable("pozycje"));
    table->SetColsCount(4);
    const float printable = report->PageWidth() - report->MarginLeft() - report->MarginRight();
    const float lines = 5 * report->GlobalLineWidth;
    const float widths[4] = {40, printable - lines - 40 - 100 - 150, 100, 150};
    const char* titles[4] = {"Lp.", "Nazwa towaru lub usługi", "Ilość", "Wartość brutto"};
    for (int c = 0; c < 4; ++c) {
      table->Cols(c)->Title = QString::fromUtf8(titles[c]);
      table->Cols(c)->Width = widths[c];
      table->Cols(c)->TextAlignment = c >= 2 ? 1 : 0;
      table->Cols(c)->TitleAlignment = c >= 2 ? 1 : 0;
    }
    table->Left = -1;
    table->BorderTitleTop = table->BorderTitleBottom = true;
    table->BorderRowsBottom = table->BorderRowsVerticalOutside = true;
    for (int r = 0; r < rows; ++r) {
      const int row = table->AddRow();
      table->SetCellText(row, 0, r + 1);
      table->SetCellText(row, 1, QString("Usługa %1 – naprawa żurawia").arg(r + 1));
      table->SetCellText(row, 2, "1,000");
      table->SetCellText(row, 3, QString("%1,00").arg(1000 + r));
    }
    const int last = table->AddRow();
    table->SetCellText(last, 1, "Razem");
    table->SetCellText(last, 3, "99999,00");
    return report;
  }

  reporttest::PrintService service;
  ModalCapture modal;
};

// Every word of a PDF with its box, in points from the sheet's top-left
// corner (pdftotext -bbox).
struct Word {
  QString text;
  QRectF box;
};

QList<Word> WordsOf(const QString& pdf) {
  QProcess run;
  run.start(QStandardPaths::findExecutable("pdftotext"), {"-bbox", pdf, "-"});
  run.waitForFinished(30000);
  const QString html = QString::fromUtf8(run.readAllStandardOutput());
  static const QRegularExpression word(
      R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
  QList<Word> words;
  for (auto m = word.globalMatch(html); m.hasNext();) {
    const auto hit = m.next();
    words.append({hit.captured(5), QRectF(QPointF(hit.captured(1).toDouble(), hit.captured(2).toDouble()),
                                          QPointF(hit.captured(3).toDouble(), hit.captured(4).toDouble()))});
  }
  return words;
}

TEST_F(PrintServiceTest, AQueueThatRefusesJobsIsNamedAndNothingCountsAsPrinted) {
  UseQueue("kv-krawedzie");
  auto report = TableReport(10);
  PrepareReport(*report);
  reporttest::PrintDialogAnswer dialog([](QPrinter& printer) {
    printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setOutputFileName(QString());  // as the dialog does for a printer
    printer.setPrinterName("kv-odrzuca");
    return true;
  });
  const QString refused = "Drukarka „kv-odrzuca” nie przyjmuje zadań wydruku. Wydruk nie został wykonany.";

  // "Drukuj" in the print window: the message, and the window stays open.
  vb::MsgBoxCapture boxes;
  bool openAfter = false;
  modal.Answer("Drukuj", [&](QDialog& window) {
    testsupport::ClickButton(window, "Drukuj");
    openAfter = window.isVisible();
    testsupport::ClickButton(window, "Zamknij");
  });
  PrintReport(report.get());
  EXPECT_TRUE(openAfter);
  ASSERT_EQ(boxes.Calls().size(), 1);
  EXPECT_EQ(boxes.LastPrompt(), refused);
  EXPECT_EQ(boxes.Calls()[0].buttons, vb::vbCritical);
  EXPECT_EQ(service.JobCount(), 0);

  // The run itself tells the caller nothing was printed; so does playing
  // pages to that queue.
  boxes.Clear();
  EXPECT_FALSE(RunPrintJob({report.get()}, nullptr));
  EXPECT_EQ(boxes.LastPrompt(), refused);
  ReportPages pages;
  RenderReports({report.get()}, pages);
  EXPECT_FALSE(PrintPages(*PrinterDC, pages, "Kolvane - X"));
  EXPECT_EQ(service.JobCount(), 0);

  // A queue that turns to refusing after the check: Qt's engine hands the
  // job over when its painter ends and says nothing; the service's answer
  // is read back.
  QPrinter direct(QPrinterInfo::printerInfo("kv-odrzuca"), QPrinter::HighResolution);
  QPainter painter;
  ASSERT_TRUE(painter.begin(&direct));
  painter.drawText(100, 100, "X");
  painter.end();
  EXPECT_EQ(LastJobState(), QueueState::NotAccepting);
  EXPECT_EQ(QueueStateOf("kv-krawedzie"), QueueState::Ready);
  EXPECT_EQ(QueueStateOf("kv-brak"), QueueState::Missing);
}

TEST_F(PrintServiceTest, AWideEdgedPrinterChosenInTheDialogGetsEveryMarkInsideItsPrintableArea) {
  if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
  // Built for the printer of the settings, which has no edge.
  reporttest::UsePdfPrinter(1200, 0);
  auto report = TableReport(60);
  PrepareReport(*report);
  reporttest::PrintDialogAnswer dialog([](QPrinter& printer) {
    printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setOutputFileName(QString());  // as the dialog does for a printer
    printer.setPrinterName("kv-krawedzie");
    return true;
  });
  vb::MsgBoxCapture boxes;  // nothing to ask: laid out again, it fits
  ASSERT_TRUE(RunPrintJob({report.get()}, nullptr)) << boxes.LastPrompt().toStdString();
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
  // The margins were raised to the new printer's edges: 6.35 mm is 24 pixels.
  EXPECT_NEAR(report->MarginLeft(), 24, 0.1);
  EXPECT_NEAR(report->MarginTop(), 48, 0.1);

  ASSERT_TRUE(service.WaitForOutput("kv-krawedzie")) << service.ErrorLog().toStdString();
  const QList<Word> words = WordsOf(service.Output("kv-krawedzie"));
  ASSERT_GT(words.size(), 200);
  const QRectF printable(QPointF(18, 36), QPointF(577, 806));  // points of the A4 sheet
  int outside = 0;
  bool razem = false;
  for (const Word& w : words) {
    razem = razem || w.text == "Razem";
    if (!printable.adjusted(-0.5, -0.5, 0.5, 0.5).contains(w.box)) {
      ++outside;
      ADD_FAILURE() << w.text.toStdString() << " at " << w.box.left() << "," << w.box.top() << " – "
                    << w.box.right() << "," << w.box.bottom();
    }
    if (outside > 5) break;
  }
  EXPECT_TRUE(razem);
  EXPECT_EQ(outside, 0);
}

TEST_F(PrintServiceTest, LabelsOnALetterQueueAskBeforeAnythingIsSent) {
  UseQueue("kv-letter");
  EtykietyArkusz sheet;
  sheet.rows = 2;
  sheet.cols = 2;
  sheet.miejsca = {1, 2, 3, 4};
  sheet.font = StdFont::Make("Tahoma", 8);
  auto report = BuildEtykietyReport({"Alfa", "Beta", "Gamma", "Delta"}, sheet);
  PrepareReport(*report);
  int dialogs = 0;
  reporttest::PrintDialogAnswer dialog([&](QPrinter& printer) {
    // The first two dialogs keep the queue's Letter paper; the third takes A4.
    printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setOutputFileName(QString());  // as the dialog does for a printer
    printer.setPrinterName("kv-letter");
    if (++dialogs >= 3) printer.setPageSize(QPageSize(QPageSize::A4));
    return true;
  });

  vb::MsgBoxCapture boxes;
  boxes.Answer(vb::vbCancel);
  EXPECT_FALSE(RunPrintJob({report.get()}, nullptr));
  ASSERT_EQ(boxes.Calls().size(), 1);
  EXPECT_EQ(boxes.LastPrompt(), kA4Only);
  EXPECT_EQ(boxes.Calls()[0].buttons, vb::vbExclamation | vb::vbOKCancel);
  EXPECT_EQ(service.JobCount(), 0);

  // OK: the dialog again, where A4 is chosen; the sheet is laid out on it.
  boxes.Clear();
  boxes.Answer(vb::vbOK);
  EXPECT_TRUE(RunPrintJob({report.get()}, nullptr));
  EXPECT_EQ(dialogs, 3);
  EXPECT_EQ(boxes.Calls().size(), 1);
  EXPECT_EQ(service.JobCount(), 1);
  EXPECT_EQ(int(report->PageHeight()), 1122);
  // Column 2 begins half an A4 sheet in, less the left margin (the
  // printer's 6.35 mm edge, 24 pixels), plus 5.
  ASSERT_EQ(report->SectionsCount(), 1);
  EXPECT_NEAR(report->Sections(0)->Labels(1)->Left, 793.7 / 2 - 24 + 5, 0.5);
}

TEST_F(PrintServiceTest, AStoppedServiceIsNamedWithThePrinterRemembered) {
  QPrinter::OutputFormat format = QPrinter::NativeFormat;
  QString file;
  bool accept = true;
  reporttest::PrintDialogAnswer dialog([&](QPrinter& printer) {
    format = printer.outputFormat();
    file = printer.outputFileName();
    if (!accept) return false;
    printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setOutputFileName(QString());  // as the dialog does for a printer
    printer.setPrinterName("kv-ps");
    return accept;
  });
  // A printer removed while the service runs: the question of a printer
  // not set, as ever.
  WriteIni("general", "Drukarka", "kv-brak", "Kolvane.ini");
  WriteIni("general", "Drukarka_Driver", "Generic", "Kolvane.ini");
  WriteIni("general", "Drukarka_Port", "CUPS", "Kolvane.ini");
  {
    vb::MsgBoxCapture boxes;
    boxes.Answer(vb::vbNo);
    InitPrinter();
    EXPECT_EQ(boxes.LastPrompt(), "Domyślna drukarka nie została ustawiona. Czy chcesz ją ustawić?");
  }
  ASSERT_TRUE(PrinterSetup(nullptr));
  EXPECT_EQ(ReadIni("general", "Drukarka", "Kolvane.ini"), "kv-ps");

  service.Stop();
  // At the next login.
  PrinterDC.reset();
  {
    vb::MsgBoxCapture boxes;
    boxes.Answer(vb::vbNo);
    InitPrinter();
    ASSERT_EQ(boxes.Calls().size(), 1);
    EXPECT_EQ(boxes.LastPrompt(),
              "Usługa drukowania systemu (CUPS) nie działa, więc drukarka „kv-ps” jest niedostępna.\r\n"
              "Czy chcesz wybrać inną drukarkę?");
    EXPECT_EQ(boxes.Calls()[0].buttons, vb::vbExclamation | vb::vbYesNo);
    EXPECT_FALSE(PrinterDC);
  }
  // While the program runs: the dialog is opened on the PDF output with a
  // file to write, after the user was told why.
  {
    vb::MsgBoxCapture boxes;
    accept = false;
    EXPECT_FALSE(PrinterSetup(nullptr));
    ASSERT_EQ(boxes.Calls().size(), 1);
    EXPECT_EQ(boxes.LastPrompt(),
              "Usługa drukowania systemu (CUPS) nie działa, więc drukarka „kv-ps” jest niedostępna.");
    EXPECT_EQ(format, QPrinter::PdfFormat);
    EXPECT_EQ(file, platform::DocumentsFolder() + "Wydruk.pdf");
    EXPECT_EQ(QueueStateOf("kv-ps"), QueueState::ServiceDown);
  }
}

TEST_F(PrintServiceTest, ALongInvoiceReachesTheServiceWhole) {
  if (QStandardPaths::findExecutable("pdfinfo").isEmpty()) GTEST_SKIP() << "pdfinfo is not installed";
  UseQueue("kv-krawedzie");
  auto report = TableReport(2440, 38);
  PrepareReport(*report);
  reporttest::PrintDialogAnswer dialog([](QPrinter& printer) {
    printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setOutputFileName(QString());  // as the dialog does for a printer
    printer.setPrinterName("kv-krawedzie");
    return true;
  });
  QElapsedTimer clock;
  clock.start();
  ASSERT_TRUE(RunPrintJob({report.get()}, nullptr));
  // The job is with the service when the run returns.
  const qint64 ms = clock.elapsed();
  EXPECT_EQ(service.JobCount(), 1);
  RecordProperty("print_run_ms", int(ms));
  std::printf("print run of %d pages to the service: %lld ms\n", report->PageCount(), ms);
  ASSERT_TRUE(service.WaitForOutput("kv-krawedzie")) << service.ErrorLog().toStdString();
  QProcess info;
  info.start(QStandardPaths::findExecutable("pdfinfo"), {service.Output("kv-krawedzie")});
  info.waitForFinished(30000);
  const QString text = QString::fromUtf8(info.readAllStandardOutput());
  const QRegularExpressionMatch pages = QRegularExpression(R"(Pages:\s+(\d+))").match(text);
  ASSERT_TRUE(pages.hasMatch()) << text.toStdString();
  EXPECT_EQ(pages.captured(1).toInt(), report->PageCount());
  EXPECT_GT(report->PageCount(), 30);
}

}  // namespace
