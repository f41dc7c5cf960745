// Printing through a real print service (a cupsd of the test's own, see
// print_service.h): a queue that refuses jobs, a printer of wide edges
// chosen in the dialog, labels on a Letter queue, the service stopped, the
// options of a printer instance, and the preview laid out for the queue
// chosen in its "Opcje", the dispatch book among them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QCursor>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMessageBox>
#include <QPainter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <memory>

#include "controls/bluecommand.h"
#include "platform/msgbox.h"
#include "platform/msgbox_hooks.h"
#include "platform/paths.h"
#include "reports/invoicereports/rejestr_vat.h"
#include "reports/lists/etykiety.h"
#include "reports/lists/lista_towaru.h"
#include "reports/lists/potwierdzenie_nadania.h"
#include "reports/print_service.h"
#include "reports/printing.h"
#include "reports/printkit.h"
#include "reports/printqueue.h"
#include "reports/report_fixture.h"
#include "reports/reportframe.h"
#include "reports/reportpreview.h"
#include "reports/template.h"
#include "shared/modal.h"
#include "shared/settings.h"
#include "shared/state.h"
#include "support/mouseat.h"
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

  // An invoice-like report whose item table fills the printable width the
  // margins leave, its last column right-aligned, and "Razem" closing it.
  static std::unique_ptr<VBReport> TableReport(int rows, float margin = 0) {
    return KeptBuild([=] { return TableLayout(rows, margin); });
  }
  static std::unique_ptr<VBReport> TableLayout(int rows, float margin) {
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

using reporttest::UseQueue;
using reporttest::Word;
using reporttest::WordsOf;

TEST_F(PrintServiceTest, AQueueThatRefusesJobsIsNamedAndNothingCountsAsPrinted) {
  UseQueue("kv-krawedzie");
  auto report = TableReport(10);
  PrepareReport(*report);
  reporttest::PrintDialogAnswer dialog(reporttest::ChoosesQueue("kv-odrzuca"));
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

// The message of a job not printed waits for its OK under the normal
// pointer: the busy one of the job, left over it, said the program was
// still at work. Its handler is the test's own for this one message.
TEST_F(PrintServiceTest, TheMessageOfAJobNotPrintedWaitsUnderTheNormalPointer) {
  UseQueue("kv-krawedzie");
  auto report = TableReport(3);
  PrepareReport(*report);
  ReportPages pages;
  RenderReports({report.get()}, pages);
  QPrinter refusing(QPrinterInfo::printerInfo("kv-odrzuca"), QPrinter::HighResolution);
  struct GuardBack {
    ~GuardBack() { testsupport::InstallModalGuard(); }
  } guardBack;
  QStringList prompts;
  QList<bool> busyAtMessage;
  vb::SetUncapturedMsgBoxHandler([&](const vb::MsgBoxCall& call) {
    prompts.append(call.prompt);
    busyAtMessage.append(QGuiApplication::overrideCursor() != nullptr);
    return vb::DefaultMsgBoxAnswer(call.buttons);
  });
  EXPECT_FALSE(PrintPages(refusing, pages, "Kolvane - X"));
  EXPECT_EQ(prompts,
            QStringList{"Drukarka „kv-odrzuca” nie przyjmuje zadań wydruku. Wydruk nie został wykonany."});
  EXPECT_EQ(busyAtMessage, QList<bool>{false});
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(service.JobCount(), 0);
}

TEST_F(PrintServiceTest, AWideEdgedPrinterChosenInTheDialogGetsEveryMarkInsideItsPrintableArea) {
  if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
  // Built for the printer of the settings, which has no edge.
  reporttest::UsePdfPrinter(1200, 0);
  auto report = TableReport(60);
  PrepareReport(*report);
  reporttest::PrintDialogAnswer dialog(reporttest::ChoosesQueue("kv-krawedzie"));
  vb::MsgBoxCapture boxes;  // nothing to ask: built again for it, it fits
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

// The service stops answering while the print dialog is open: "Drukuj"
// names it within the service's bounded wait and prints nothing, where the
// dialog's own acceptance would ask it in the window's thread, a minute a
// question.
// The service stopped (SIGSTOP) before the print dialog is asked for: the
// window thread asks it nothing until it answers. The pointer is busy at
// once, the windows' events go on, the box naming the service comes after
// a few seconds, and "Anuluj" gives the user the window back with no
// dialog; resumed while the box is shown, the dialog comes.
TEST_F(PrintServiceTest, AStoppedServiceHoldsNoWindowBeforeThePrintDialog) {
  UseQueue("kv-ps");
  const struct {
    const char* name;
    bool resume;  // resumed once the box is shown, instead of "Anuluj"
  } cases[] = {{"Anuluj", false}, {"the service answers again", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    bool dialogCame = false;
    ModalCapture dialogs;
    dialogs.Answer("PrintDialog", [&](QDialog& dialog) {
      dialogCame = true;
      dialog.reject();
    });
    service.Pause();
    QElapsedTimer clock;
    clock.start();
    bool busyAtOnce = false, ticked = false;
    qint64 boxAfter = -1;
    // The wait holds the timers back: the watch is posted to the window
    // thread from a thread of its own, as the window system's events come.
    const auto look = [&] {
      const QCursor* cursor = QGuiApplication::overrideCursor();
      if (clock.elapsed() < 1000 && cursor && cursor->shape() == Qt::WaitCursor) busyAtOnce = true;
      ticked = true;
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() != "PrintServiceWait" || !w->isVisible() || boxAfter >= 0) continue;
        boxAfter = clock.elapsed();
        auto* label = w->findChild<QLabel*>("Label");
        EXPECT_TRUE(label && label->text() == PrintServiceWaitText());
        if (c.resume) {
          service.Resume();
        } else {
          auto* cancel = w->findChild<QPushButton*>("ButtonCancel");
          ASSERT_TRUE(cancel);
          testsupport::ClickMiddleOf(*cancel);
        }
      }
    };
    bool chosen = false;
    qint64 ms = 0;
    {
      const reporttest::PostedWatch watch(look);
      chosen = PrinterSetup(nullptr);
      ms = clock.elapsed();
    }
    service.Resume();
    EXPECT_FALSE(chosen);
    EXPECT_TRUE(busyAtOnce);
    EXPECT_TRUE(ticked);
    EXPECT_GE(boxAfter, kPrintServiceBoxMs - 100);
    EXPECT_LT(boxAfter, kPrintServiceBoxMs + 3000);
    EXPECT_EQ(dialogCame, c.resume);
    // A liveness bound: the window was given back within seconds of the
    // box, far below the minutes Qt's questions would hold it.
    EXPECT_LT(ms, boxAfter + kPrintServiceWaitMs);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  }
}

// Closing the last window shown asks the program to quit, and the request
// holds only if no window is shown when it is handled: at the login after
// a new firm is made, the question whether to choose a printer is the only
// window, and its "Tak" starts the wait for the stopped service, before
// the box or the dialog is shown. The request is held through the wait and
// handled after it, when the next window is up; handled inside the wait,
// it ended the program.
TEST_F(PrintServiceTest, AQuitAskedAsTheWaitBeginsIsHandledAfterIt) {
  UseQueue("kv-ps");
  // Counts the requests handled, and handles none itself: the test goes on.
  class QuitCount final : public QObject {
   public:
    QuitCount() { qApp->installEventFilter(this); }
    ~QuitCount() override { qApp->removeEventFilter(this); }
    int handled = 0;

   protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
      if (watched != qApp || event->type() != QEvent::Quit) return false;
      ++handled;
      return true;
    }
  } quits;
  int handledInTheWait = -1;
  const auto look = [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->objectName() != "PrintServiceWait" || !w->isVisible() || handledInTheWait >= 0) continue;
      handledInTheWait = quits.handled;
      auto* cancel = w->findChild<QPushButton*>("ButtonCancel");
      ASSERT_TRUE(cancel);
      testsupport::ClickMiddleOf(*cancel);
    }
  };
  service.Pause();
  QCoreApplication::postEvent(qApp, new QEvent(QEvent::Quit));
  bool chosen = true;
  {
    const reporttest::PostedWatch watch(look);
    chosen = PrinterSetup(nullptr);
  }
  service.Resume();
  EXPECT_FALSE(chosen);
  EXPECT_EQ(handledInTheWait, 0);
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(quits.handled, 1);
}

// Printing to a file needs no print service: with the service stopped
// (SIGSTOP), "Drukuj" in "Drukowanie" brings the box naming the service,
// with "Anuluj" and "Drukuj do pliku"; the latter opens the print dialog
// at once, offering the output to a file alone, and the invoice is written
// there. The window thread never stops: calls posted to it run all along,
// and its timers tick everywhere but inside the box's wait. Both with a
// printer of the service chosen before and with the output to a file.
TEST_F(PrintServiceTest, AStoppedServiceLetsAnInvoicePrintToAFile) {
  if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
  const QString pdf = testsupport::TempDir() + "/faktura.pdf";
  const struct {
    const char* name;
    bool fileBefore;  // the output to a file was the printer chosen before
  } cases[] = {{"a queue chosen before", false}, {"the file chosen before", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    reporttest::ResetPrinterState();
    QFile::remove(pdf);
    if (c.fileBefore) {
      WriteIni("general", "Drukarka", PdfPrinterName(), "Kolvane.ini");
      WriteIni("general", "Drukarka_Driver", "PDF", "Kolvane.ini");
      WriteIni("general", "Drukarka_Port", pdf, "Kolvane.ini");
      vb::MsgBoxCapture none;
      InitPrinter();
      ASSERT_TRUE(PrinterDC);
    } else {
      UseQueue("kv-ps");
    }
    auto report = TableReport(10, 38);
    PrepareReport(*report);
    const int jobsBefore = service.JobCount();
    service.Pause();

    QElapsedTimer clock;
    clock.start();
    // The window thread's timer and the calls posted to it, with the
    // longest time each was not heard from.
    qint64 lastTick = 0, longestTickGap = 0, lastLook = 0, longestLookGap = 0;
    int ticksAfterTheBox = 0;
    qint64 boxAfter = -1, boxGone = -1;
    QStringList boxButtons;
    QTimer tick;
    tick.setInterval(20);
    QObject::connect(&tick, &QTimer::timeout, [&] {
      const qint64 now = clock.elapsed();
      longestTickGap = std::max(longestTickGap, now - lastTick);
      lastTick = now;
      if (boxGone >= 0) ++ticksAfterTheBox;
    });
    tick.start();
    const auto look = [&] {
      const qint64 now = clock.elapsed();
      longestLookGap = std::max(longestLookGap, now - lastLook);
      lastLook = now;
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() != "PrintServiceWait" || !w->isVisible() || boxAfter >= 0) continue;
        boxAfter = now;
        auto* label = w->findChild<QLabel*>("Label");
        EXPECT_TRUE(label && label->text() == PrintServiceWaitText());
        for (QPushButton* button : w->findChildren<QPushButton*>()) boxButtons << button->text();
        auto* toFile = w->findChild<QPushButton*>("ButtonOther");
        ASSERT_TRUE(toFile);
        testsupport::ClickMiddleOf(*toFile);
        boxGone = clock.elapsed();
      }
    };
    QStringList offered;
    bool fileBox = false;
    int ticksInTheDialog = 0;
    modal.Answer("PrintDialog", [&](QDialog& dialog) {
      auto* printers = dialog.findChild<QComboBox*>("printers");
      auto* file = dialog.findChild<QLineEdit*>("filename");
      ASSERT_TRUE(printers && file);
      for (int i = 0; i < printers->count(); ++i) offered << printers->itemText(i);
      fileBox = file->isEnabled();
      file->setText(pdf);
      // The user reads the dialog a moment: its timers run.
      const int before = ticksAfterTheBox;
      QElapsedTimer reading;
      reading.start();
      while (reading.elapsed() < 300) QApplication::processEvents(QEventLoop::AllEvents, 20);
      ticksInTheDialog = ticksAfterTheBox - before;
      testsupport::ClickAt(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok));
    });
    vb::MsgBoxCapture boxes;
    bool windowOpenAfter = false;
    modal.Answer("Drukuj", [&](QDialog& window) {
      testsupport::ClickButton(window, "Drukuj");
      windowOpenAfter = window.isVisible();
      testsupport::ClickButton(window, "Zamknij");
    });
    qint64 ms = 0;
    {
      const reporttest::PostedWatch watch(look);
      PrintReport(report.get());
      ms = clock.elapsed();
    }
    tick.stop();
    service.Resume();

    EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
    EXPECT_TRUE(windowOpenAfter);
    EXPECT_GE(boxAfter, kPrintServiceBoxMs - 100);
    EXPECT_EQ(boxButtons, (QStringList{"Drukuj do pliku", "Anuluj"}));
    // Only the output to a file, with its file box.
    EXPECT_EQ(offered, QStringList{"Drukuj do pliku (PDF)"});
    EXPECT_TRUE(fileBox);
    // Never stopped: posted calls ran all the time, the timer outside the
    // box's wait; it ticked in the dialog and after it.
    EXPECT_LT(longestLookGap, 1000);
    EXPECT_LT(longestTickGap, boxGone + 1000);
    EXPECT_GE(ticksInTheDialog, 5);
    // A liveness bound: seconds, not the minutes Qt's questions would hold
    // the window.
    EXPECT_LT(ms, boxGone + 10000);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // The invoice is in the file, the service got no job, and the file is
    // the printer remembered.
    const QStringList words = [&] {
      QStringList list;
      for (const Word& w : WordsOf(pdf)) list << w.text;
      return list;
    }();
    EXPECT_EQ(words.count("żurawia"), 10) << words.mid(0, 20).join(' ').toStdString();
    EXPECT_TRUE(words.contains("Razem"));
    EXPECT_EQ(service.JobCount(), jobsBefore);
    EXPECT_EQ(ReadIni("general", "Drukarka", "Kolvane.ini"), PdfPrinterName());
    EXPECT_EQ(ReadIni("general", "Drukarka_Port", "Kolvane.ini"), pdf);
  }
}

// What the program asks of the printer after it was set up does not wait
// for a stopped service: a report measured and laid out on a printer of
// the service (its paper, least margins, orientation), the login with the
// output to a file remembered, a file printer made (the template editor's
// stand-in, a file printout), and a job for the queue, which names the
// service within its bounded wait instead of asking Qt about the queue's
// sides in the window's thread. No box and no dialog is answered here.
TEST_F(PrintServiceTest, LaterQuestionsOfTheStoppedServiceHoldNoWindow) {
  UseQueue("kv-krawedzie");
  auto before = TableReport(40, 0);
  const float widthBefore = before->PageWidth();
  const float leastLeftBefore = before->MarginLeft();
  service.Pause();

  QElapsedTimer clock;
  clock.start();
  qint64 lastLook = 0, longestLookGap = 0;
  const auto look = [&] {
    longestLookGap = std::max(longestLookGap, clock.elapsed() - lastLook);
    lastLook = clock.elapsed();
  };
  {
    const reporttest::PostedWatch watch(look);
    QElapsedTimer step;
    // The layout on the queue's printer.
    step.start();
    auto report = TableReport(40, 0);
    EXPECT_FLOAT_EQ(report->PageWidth(), widthBefore);
    EXPECT_FLOAT_EQ(report->MarginLeft(), leastLeftBefore);
    EXPECT_GT(report->MarginLeft(), 0);  // the queue's unprintable edge
    report->SetOrientation(2);
    EXPECT_GT(report->PageWidth(), widthBefore);
    report->SetOrientation(1);
    PrepareReport(*report);
    EXPECT_TRUE(LayOutReports({report.get()}));
    EXPECT_LT(step.elapsed(), 3000) << "laid out";

    // A file printer, and the login on the output to a file.
    step.restart();
    const auto stand = MakeFilePrinter(QString());
    EXPECT_EQ(stand->outputFormat(), QPrinter::PdfFormat);
    const QString pdf = testsupport::TempDir() + "/pozniej.pdf";
    WriteIni("general", "Drukarka", PdfPrinterName(), "Kolvane.ini");
    WriteIni("general", "Drukarka_Driver", "PDF", "Kolvane.ini");
    WriteIni("general", "Drukarka_Port", pdf, "Kolvane.ini");
    auto queue = std::move(PrinterDC);
    {
      vb::MsgBoxCapture none;
      InitPrinter();
      EXPECT_TRUE(none.Calls().isEmpty()) << none.LastPrompt().toStdString();
    }
    ASSERT_TRUE(PrinterDC);
    EXPECT_EQ(PrinterDC->outputFileName(), pdf);
    EXPECT_LT(step.elapsed(), 3000) << "file printers";
    // Printed there, laid out for it.
    auto onFile = TableReport(10, 38);
    PrepareReport(*onFile);
    EXPECT_TRUE(LayOutReports({onFile.get()}));
    {
      vb::MsgBoxCapture none;
      EXPECT_TRUE(DrawReportsToPrinter(*PrinterDC, {onFile.get()}, "Kolvane - plik"));
      EXPECT_TRUE(none.Calls().isEmpty()) << none.LastPrompt().toStdString();
    }
    EXPECT_GT(QFileInfo(pdf).size(), 0);
    EXPECT_LT(step.elapsed(), 6000) << "printed to the file";

    // A job for the queue: the service named once, after its one bounded
    // wait.
    PrinterDC = std::move(queue);
    step.restart();
    vb::MsgBoxCapture boxes;
    EXPECT_FALSE(DrawReportsToPrinter(*PrinterDC, {report.get()}, "Kolvane - kolejka"));
    ASSERT_EQ(boxes.Calls().size(), 1);
    EXPECT_EQ(boxes.LastPrompt(), QueueMessage(QueueState::ServiceDown, "kv-krawedzie"));
    EXPECT_LT(step.elapsed(), kPrintServiceWaitMs + 5000) << "the job refused";
  }
  service.Resume();
  EXPECT_LT(longestLookGap, 1000);
  EXPECT_EQ(service.JobCount(), 0);
}

TEST_F(PrintServiceTest, AServiceStoppedWhileTheDialogIsOpenIsNamedWhenDrukujIsClicked) {
  const QString kept = ReadIni("general", "Drukarka", "Kolvane.ini");
  bool clicked = false;
  modal.Answer("PrintDialog", [&](QDialog& dialog) {
    auto* printers = dialog.findChild<QComboBox*>("printers");
    ASSERT_TRUE(printers);
    printers->setCurrentIndex(printers->findText("kv-ps"));
    ASSERT_EQ(printers->currentText(), "kv-ps");
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    ASSERT_TRUE(buttons);
    QPushButton* print = buttons->button(QDialogButtonBox::Ok);
    ASSERT_TRUE(print);
    service.Pause();
    clicked = testsupport::ClickMiddleOf(*print);
  });
  vb::MsgBoxCapture boxes;
  QElapsedTimer clock;
  clock.start();
  const bool chosen = PrinterSetup(nullptr);
  const qint64 ms = clock.elapsed();
  service.Resume();
  RecordProperty("drukuj_to_message_ms", int(ms));
  EXPECT_TRUE(clicked);
  EXPECT_FALSE(chosen);
  EXPECT_FALSE(PrinterDC);
  ASSERT_EQ(boxes.Calls().size(), 1);
  EXPECT_EQ(boxes.LastPrompt(),
            "Usługa drukowania systemu (CUPS) nie działa, więc drukarka „kv-ps” jest niedostępna. Wydruk nie "
            "został wykonany.");
  EXPECT_EQ(boxes.Calls()[0].buttons, vb::vbExclamation);
  // A liveness bound: the service's own wait, far below the minutes of the
  // dialog's questions.
  EXPECT_LT(ms, 3 * kPrintServiceWaitMs);
  EXPECT_EQ(ReadIni("general", "Drukarka", "Kolvane.ini"), kept);
}

TEST_F(PrintServiceTest, ALongInvoiceReachesTheServiceWhole) {
  if (QStandardPaths::findExecutable("pdfinfo").isEmpty()) GTEST_SKIP() << "pdfinfo is not installed";
  UseQueue("kv-krawedzie");
  auto report = TableReport(2440, 38);
  PrepareReport(*report);
  reporttest::PrintDialogAnswer dialog(reporttest::ChoosesQueue("kv-krawedzie"));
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

// The VAT register of a month: 40 entries, every fifth a correction.
std::unique_ptr<VBReport> VatRegister() {
  RejestrVatPrintData d;
  d.miesiac = 3;
  d.rok = 2024;
  d.firma = {true, "Biuro Wrzos", "30-001", "Kraków", "Floriańska 1", "676-000-00-00"};
  for (int n = 1; n <= 40; ++n) {
    RejestrVatWpis w;
    w.dataObowiazku = w.dataOtrzymania = "05.03.2024";
    w.kontrahent = QString("Przedsiębiorstwo Handlowe „Żółw” %1\r\n31-100 Kraków, Polna 1\r\nNIP: 1").arg(n);
    w.korekta = n % 5 == 0;
    w.numer = w.korekta ? QString("Nr korekty: K/%1\r\nNr faktury korygowanej: %1/03/24").arg(n)
                        : QString("%1/03/24").arg(n);
    w.brutto = "1338,00";
    w.vat = "238,00";
    w.netto = "1100,00";
    w.stawki = {{"100,00", "8", "8,00", "108,00"}, {"1000,00", "23", "230,00", "1230,00"}};
    d.wpisy << w;
  }
  d.razemNetto = "44000,00";
  d.razemVat = "9520,00";
  d.razemBrutto = "53520,00";
  d.razemZw = "0,00";
  d.podsumowanie = {{"4000,00", "8", "320,00", "4320,00"}, {"40000,00", "23", "9200,00", "49200,00"}};
  const QString t = ReadTemplateFile(platform::ProgramFolder() + "/szablony/rejestr_vat/Domyslny.zvs");
  return BuildRejestrVatReport(d, t, QDateTime(QDate(2024, 4, 2), QTime(9, 7)));
}

// The stock list with its values: one folder of 30 goods.
std::unique_ptr<VBReport> StockList() {
  MagazynPrintData d;
  d.firma = {true, "Biuro Wrzos", "30-001", "Kraków", "Floriańska 1", "676-000-00-00"};
  listy::ListaKatalog k;
  k.naglowek = "• Towary\r\n";
  for (int i = 1; i <= 30; ++i)
    k.wiersze << QStringList{QString("Zestaw narzędzi ślusarskich nr %1").arg(i),
                             QString("IDX-%1").arg(i),
                             "",
                             "szt.",
                             "100,00",
                             "23",
                             "123,00",
                             "12",
                             "1 200,00",
                             "1 476,00"};
  k.razem = {"Razem:", "36 000,00", "44 280,00"};
  d.katalogi = {k};
  d.sprzedazNetto = "36 000,00";
  d.sprzedazBrutto = "44 280,00";
  const QString t = ReadTemplateFile(platform::ProgramFolder() + "/szablony/towar/Domyslny.zvs");
  return BuildMagazynReport(d, t, QDateTime(QDate(2024, 4, 2), QTime(9, 7)));
}

// A landscape page whose one line of text runs from the left margin to 16
// pixels short of the right one on a sheet whose 6.35 mm edges were its
// left and right: on the turned sheet, whose left and right edges are
// 12.7 mm, it runs 8 pixels into the edge.
std::unique_ptr<VBReport> WideLandscapeLineLayout() {
  auto report = std::make_unique<VBReport>();
  report->SetOrientation(2);
  report->Title = "Lista towaru";
  VBReportSection* section = report->Sections(report->AddSection("linia"));
  VBReportSectionLabel* label = section->Labels(section->AddLabel());
  label->Width = report->PageWidth() - 2 * 24 - 16;
  label->Alignment = 1;
  label->Caption = "Wartość brutto";
  return report;
}
std::unique_ptr<VBReport> WideLandscapeLine() { return KeptBuild(WideLandscapeLineLayout); }

TEST_F(PrintServiceTest, LandscapePagesKeepToTheEdgesOfTheTurnedSheet) {
  if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
  struct Case {
    const char* name;
    std::unique_ptr<VBReport> (*build)();
    bool fits;
  };
  const Case cases[] = {
      {"the VAT register", VatRegister, true},
      {"the stock list", StockList, true},
      {"a line as wide as the unturned edges allow", WideLandscapeLine, false},
  };
  const QString fitQuestion =
      "Dokument wychodzi poza obszar drukowania!\r\nCzy chcesz zmienić wielkość papieru?";
  // Remembered, and chosen again in the dialog.
  reporttest::PrintDialogAnswer dialog(reporttest::ChoosesQueue("kv-krawedzie"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reporttest::ResetPrinterState();
    UseQueue("kv-krawedzie");
    std::unique_ptr<VBReport> report;
    {
      vb::MsgBoxCapture none;
      report = c.build();
      ASSERT_TRUE(report) << none.LastPrompt().toStdString();
    }
    ASSERT_EQ(report->Orientation(), 2);
    PrepareReport(*report);
    QFile::remove(service.Output("kv-krawedzie"));
    const int jobs = service.JobCount();

    vb::MsgBoxCapture boxes;
    boxes.Answer(vb::vbCancel);
    const bool printed = RunPrintJob({report.get()}, nullptr);
    if (!c.fits) {
      // Nothing was asked of the page as the edges would have it unturned.
      EXPECT_FALSE(printed);
      ASSERT_EQ(boxes.Calls().size(), 1);
      EXPECT_EQ(boxes.LastPrompt(), fitQuestion);
      EXPECT_EQ(service.JobCount(), jobs);
      continue;
    }
    ASSERT_TRUE(printed) << boxes.LastPrompt().toStdString();
    EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
    // The page's left and right margins are at least the sheet's 12.7 mm
    // edges, 48 pixels.
    EXPECT_GE(report->MarginLeft(), 48 - 0.1);
    EXPECT_GE(report->MarginRight(), 48 - 0.1);
    ASSERT_TRUE(service.WaitForOutput("kv-krawedzie")) << service.ErrorLog().toStdString();
    const QList<reporttest::Sheet> sheets = reporttest::SheetsOf(service.Output("kv-krawedzie"));
    ASSERT_FALSE(sheets.isEmpty());
    int words = 0;
    for (const reporttest::Sheet& sheet : sheets) words += int(sheet.words.size());
    EXPECT_GT(words, 100);
    // 6.35 mm is 18 points, 12.7 mm 36.
    const QStringList near = reporttest::WordsNearEdges(sheets, 18, 36);
    EXPECT_TRUE(near.isEmpty()) << near.mid(0, 8).join("\n").toStdString();
  }
}

// The printer the settings keep changes only with a print made: a queue
// deleted while the dialog is open, a queue refusing jobs, a job refused
// once its pages are drawn, the progress cancelled and the A4 question
// cancelled print nothing and leave it as it was, as a stopped service's
// dialog does; a print made on the queue chosen keeps that queue.
TEST_F(PrintServiceTest, OnlyAPrintMadeChangesThePrinterRemembered) {
  struct Case {
    const char* name;
    const char* chosen;
    bool removeInDialog;    // the queue deleted (lpadmin -x) while the dialog is open
    bool refuseInProgress;  // the queue turned to refusing while the pages are drawn
    bool cancelProgress;
    bool onlyA4;  // the A4 question, answered "Anuluj"
    bool printed;
    QString message;
  };
  const Case cases[] = {
      {"deleted while the dialog is open", "kv-bez", true, false, false, false, false,
       "Drukarki „kv-bez” nie ma wśród drukarek systemu. Wydruk nie został wykonany."},
      {"refusing jobs", "kv-odrzuca", false, false, false, false, false,
       "Drukarka „kv-odrzuca” nie przyjmuje zadań wydruku. Wydruk nie został wykonany."},
      {"progress cancelled", "kv-krawedzie", false, false, true, false, false, ""},
      {"A4 question cancelled", "kv-letter", false, false, false, true, false, kA4Only},
      {"job refused after its pages", "kv-krawedzie", false, true, false, false, false,
       "Drukarka „kv-krawedzie” nie przyjmuje zadań wydruku. Wydruk nie został wykonany."},
      {"printed", "kv-letter", false, false, false, false, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseQueue("kv-ps");
    const int jobsBefore = service.JobCount();
    // Made for A4 only in its build, as the labels are, so that the build
    // for the printer chosen keeps it.
    const bool onlyA4 = c.onlyA4;
    auto report = KeptBuild([onlyA4] {
      auto layout = TableLayout(10, 38);
      layout->SetOnlyA4(onlyA4);
      return layout;
    });
    PrepareReport(*report);
    QString why;
    reporttest::PrintDialogAnswer dialog([&](QPrinter& printer) {
      printer.setOutputFormat(QPrinter::NativeFormat);
      printer.setOutputFileName(QString());  // as the dialog does for a printer
      printer.setPrinterName(c.chosen);
      if (c.removeInDialog) {
        EXPECT_TRUE(service.RemoveQueue(c.chosen, &why)) << why.toStdString();
      }
      return true;
    });
    ModalCapture inner;  // the progress window's answers, before the fixture's
    if (c.cancelProgress) inner.Answer("ReportPreview_Loading", [](QDialog& loading) { loading.reject(); });
    if (c.refuseInProgress)
      inner.Answer("ReportPreview_Loading", [&](QDialog& loading) {
        EXPECT_TRUE(service.RefuseJobs(c.chosen, &why)) << why.toStdString();
        testsupport::WaitUntilClosed(loading);
      });
    vb::MsgBoxCapture boxes;
    boxes.Answer(vb::vbCancel);
    EXPECT_EQ(RunPrintJob({report.get()}, nullptr), c.printed);
    const QString& message = c.message;
    if (message.isEmpty()) {
      EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
    } else {
      ASSERT_EQ(boxes.Calls().size(), 1);
      EXPECT_EQ(boxes.LastPrompt(), message);
    }
    EXPECT_EQ(ReadIni("general", "Drukarka", "Kolvane.ini"), c.printed ? c.chosen : "kv-ps");
    EXPECT_EQ(ReadIni("general", "Drukarka_Port", "Kolvane.ini"), "CUPS");
    if (c.printed) {
      EXPECT_TRUE(service.WaitForOutput(c.chosen)) << service.ErrorLog().toStdString();
    } else if (!c.refuseInProgress) {
      EXPECT_EQ(service.JobCount(), jobsBefore);
    }
  }
}

// The newest job's attributes as the service keeps them, each value as
// text ("two-sided-long-edge", "2", "A5").
QMap<QString, QString> NewestJobAttributes() {
  cups_job_t* jobs = nullptr;
  const int count = cupsGetJobs(&jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
  int id = 0;
  for (int i = 0; i < count; ++i) id = qMax(id, jobs[i].id);
  cupsFreeJobs(count, jobs);
  QMap<QString, QString> attributes;
  if (id == 0) return attributes;
  ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof(uri), "ipp", nullptr, "localhost", ippPort(), "/jobs/%d",
                   id);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
  ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
  for (ipp_attribute_t* a = response ? ippFirstAttribute(response) : nullptr; a;
       a = ippNextAttribute(response)) {
    if (!ippGetName(a) || ippGetGroupTag(a) != IPP_TAG_JOB) continue;
    char value[1024];
    ippAttributeString(a, value, sizeof(value));
    attributes.insert(QString::fromUtf8(ippGetName(a)), QString::fromUtf8(value));
  }
  ippDelete(response);
  return attributes;
}

// The number of copies the service keeps for the newest job; 1 when the job
// names none, 0 when there is no job.
int NewestJobCopies() {
  const QMap<QString, QString> job = NewestJobAttributes();
  return job.isEmpty() ? 0 : job.value("copies", "1").toInt();
}

// An instance of the user's print options chosen in the dialog prints with
// every option it sets, as the service's own tools print with them: its
// priority and its three copies.
TEST_F(PrintServiceTest, AnInstanceChosenInTheDialogPrintsWithItsOptions) {
  QString why;
  if (!service.AddInstance("kv-krawedzie", "kopia", {"copies=3", "job-priority=77"}, &why))
    GTEST_SKIP() << why.toStdString();
  ASSERT_TRUE(QPrinterInfo::availablePrinterNames().contains("kv-krawedzie/kopia"));
  UseQueue("kv-ps");
  auto report = TableReport(10, 38);
  PrepareReport(*report);
  // The print dialog itself: the instance chosen from its printers.
  modal.Answer(
      "PrintDialog",
      [](QDialog& dialog) {
        reporttest::PickPrinter(dialog, "kv-krawedzie/kopia");
        dialog.accept();
      },
      true);
  {
    vb::MsgBoxCapture boxes;
    EXPECT_TRUE(RunPrintJob({report.get()}, nullptr));
    EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
  }
  EXPECT_EQ(ReadIni("general", "Drukarka", "Kolvane.ini"), "kv-krawedzie/kopia");
  // The job went to the instance's queue with the instance's options.
  const QList<reporttest::ServiceJob> jobs = service.Jobs();
  ASSERT_EQ(jobs.size(), 1);
  EXPECT_EQ(jobs[0].queue, "kv-krawedzie");
  EXPECT_EQ(jobs[0].priority, 77);
  EXPECT_EQ(NewestJobCopies(), 3);

  // Remembered: the next login takes it without a question, and it is
  // printed to again.
  reporttest::ResetPrinterState();
  UseQueue("kv-krawedzie/kopia");
  EXPECT_EQ(QueueRefusal(*PrinterDC), "");
  ReportPages pages;
  RenderReports({report.get()}, pages);
  {
    vb::MsgBoxCapture boxes;
    EXPECT_TRUE(PrintPages(*PrinterDC, pages, "Kolvane - X"));
    EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
  }
  EXPECT_EQ(service.JobCount(), 2);
  EXPECT_EQ(NewestJobCopies(), 3);

  // An instance answers for its queue; one the options no longer define
  // prints with the queue's own options.
  const struct {
    const char* printer;
    QueueState state;
  } states[] = {
      {"kv-krawedzie/kopia", QueueState::Ready},
      {"kv-krawedzie/inna", QueueState::Ready},
      {"kv-odrzuca/kopia", QueueState::NotAccepting},
      {"kv-brak/kopia", QueueState::Missing},
  };
  for (const auto& s : states) EXPECT_EQ(QueueStateOf(s.printer), s.state) << s.printer;
}

// The job `lp -d printer` makes of a page, as the newest job's attributes.
QMap<QString, QString> JobOfLp(const QString& printer) {
  const QString document = testsupport::TempDir() + "/lp.pdf";
  {
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setOutputFileName(document);
    QPainter painter(&pdf);
    painter.drawText(100, 100, "lp");
  }
  QProcess lp;
  lp.start(QStandardPaths::findExecutable("lp"), {"-d", printer, document});
  if (!lp.waitForFinished(30000) || lp.exitCode() != 0) {
    ADD_FAILURE() << "lp: " << lp.readAllStandardError().toStdString();
    return {};
  }
  return NewestJobAttributes();
}

// Instances of the user's print options that set the sides, the pages per
// sheet, the paper and the copies, chosen in the print dialog or opened on
// from the settings: the job has every option the instance sets, as
// "lp -d queue/instance" sends them, and no window the program did not
// open shows meanwhile (Qt's dialog had its own English box of duplex
// conflicts for the instance of four options). Sides the user picks in the
// dialog stay.
TEST_F(PrintServiceTest, EveryOptionOfAnInstanceReachesTheJob) {
  QString why;
  if (QStandardPaths::findExecutable("lp").isEmpty()) GTEST_SKIP() << "lp is not installed";
  if (!service.AddQueue("kv-genpdf", "/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd", &why))
    GTEST_SKIP() << why.toStdString();
  const struct {
    const char* instance;
    QStringList options;
    QMap<QString, QString> job;  // what the job must hold
  } cases[] = {
      {"dwustr", {"sides=two-sided-long-edge"}, {{"sides", "two-sided-long-edge"}}},
      {"nup", {"number-up=2"}, {{"number-up", "2"}, {"sides", "one-sided"}}},
      {"cztery",
       {"copies=2", "sides=two-sided-long-edge", "media=A5", "number-up=2"},
       {{"copies", "2"}, {"sides", "two-sided-long-edge"}, {"media", "A5"}, {"number-up", "2"}}},
  };
  for (const auto& c : cases)
    if (!service.AddInstance("kv-genpdf", c.instance, c.options, &why)) GTEST_SKIP() << why.toStdString();
  // The user's own sides, picked in the dialog after the instance: kept.
  const QString userSides = "duplexShort";
  for (const bool openedOn : {false, true}) {
    for (const auto& c : cases) {
      for (const bool pickSides : {false, true}) {
        const QString printer = QString("kv-genpdf/") + c.instance;
        SCOPED_TRACE(printer.toStdString() + (openedOn ? ", opened on" : ", chosen") +
                     (pickSides ? ", sides picked" : ""));
        reporttest::ResetPrinterState();
        UseQueue(openedOn ? printer : QString("kv-ps"));
        auto report = TableReport(10, 38);
        PrepareReport(*report);
        // Any box shown while the dialog is accepted, closed again.
        QStringList stray;
        QTimer watch;
        watch.setInterval(20);
        QObject::connect(&watch, &QTimer::timeout, [&] {
          for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
              stray << box->windowTitle() + ": " + box->text();
              box->reject();
            }
        });
        modal.Answer("PrintDialog", [&](QDialog& dialog) {
          reporttest::PickPrinter(dialog, printer);
          if (pickSides) {
            auto* sides = dialog.findChild<QRadioButton*>(userSides);
            ASSERT_TRUE(sides);
            sides->click();
          }
          watch.start();
          testsupport::ClickAt(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok));
          watch.stop();
        });
        const int jobsBefore = service.JobCount();
        {
          vb::MsgBoxCapture boxes;
          EXPECT_TRUE(RunPrintJob({report.get()}, nullptr));
          EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
        }
        EXPECT_TRUE(stray.isEmpty()) << stray.join("\n").toStdString();
        ASSERT_EQ(service.JobCount(), jobsBefore + 1);
        const QMap<QString, QString> job = NewestJobAttributes();
        QMap<QString, QString> wanted = c.job;
        if (pickSides) wanted["sides"] = "two-sided-short-edge";
        for (auto it = wanted.cbegin(); it != wanted.cend(); ++it)
          EXPECT_EQ(job.value(it.key()), it.value()) << it.key().toStdString();
        // Each option of the instance as the service's own tool sends it.
        if (openedOn || pickSides) continue;
        const QMap<QString, QString> lp = JobOfLp(printer);
        for (const QString& option : c.options) {
          const QString name = option.section('=', 0, 0);
          EXPECT_EQ(job.value(name), lp.value(name)) << name.toStdString();
        }
      }
    }
  }
}

// The wide-edged printer's PPD with A5 paper and two sides, whose driver
// forbids printing A5 on both sides.
QByteArray TwoSidesNotOnA5Ppd() {
  QByteArray ppd = QByteArray(reporttest::WideEdgesPpd()).replace("Wide Edges", "Two Sides");
  auto after = [&ppd](const QByteArray& line, const QByteArray& added) {
    ppd.replace(line, line + "\n" + added);
  };
  after(R"(*PageSize Letter/Letter: "<</PageSize[612 792]/ImagingBBox null>>setpagedevice")",
        R"(*PageSize A5/A5: "<</PageSize[420 595]/ImagingBBox null>>setpagedevice")");
  after(R"(*PageRegion Letter/Letter: "<</PageSize[612 792]/ImagingBBox null>>setpagedevice")",
        R"(*PageRegion A5/A5: "<</PageSize[420 595]/ImagingBBox null>>setpagedevice")");
  after(R"(*ImageableArea Letter/Letter: "18 36 594 756")", R"(*ImageableArea A5/A5: "18 36 402 559")");
  after(R"(*PaperDimension Letter/Letter: "612 792")", R"(*PaperDimension A5/A5: "420 595")");
  ppd.append(R"(*OpenUI *Duplex/Double-Sided Printing: PickOne
*OrderDependency: 50 AnySetup *Duplex
*DefaultDuplex: None
*Duplex None/Off: "<</Duplex false>>setpagedevice"
*Duplex DuplexNoTumble/Long Edge: "<</Duplex true/Tumble false>>setpagedevice"
*Duplex DuplexTumble/Short Edge: "<</Duplex true/Tumble true>>setpagedevice"
*CloseUI: *Duplex
*UIConstraints: *Duplex DuplexNoTumble *PageSize A5
*UIConstraints: *PageSize A5 *Duplex DuplexNoTumble
*UIConstraints: *Duplex DuplexTumble *PageSize A5
*UIConstraints: *PageSize A5 *Duplex DuplexTumble
)");
  return ppd;
}

// That driver as a file of the test's temporary folder; empty when it could
// not be written.
QString TwoSidesNotOnA5PpdFile() {
  const QString ppd = testsupport::TempDir() + "/dwie_strony.ppd";
  QFile file(ppd);
  if (!file.open(QIODevice::WriteOnly) || file.write(TwoSidesNotOnA5Ppd()) < 0) return QString();
  return ppd;
}

// Both sides asked of a queue that prints on one only (the wide-edged
// printer has no duplex), by an instance of the user's print options or by
// the sides picked in the dialog: the user is told so once, and the job is
// printed. One side asked, or both of a printer
// that has them, tell nothing.
TEST_F(PrintServiceTest, BothSidesOnAQueueWithoutDuplexAreToldOnceBeforePrinting) {
  const QString ppd = TwoSidesNotOnA5PpdFile();
  ASSERT_FALSE(ppd.isEmpty());
  QString why;
  ASSERT_TRUE(service.AddQueue("kv-dwie", ppd, &why)) << why.toStdString();
  for (const char* queue : {"kv-krawedzie", "kv-dwie"})
    if (!service.AddInstance(queue, "dwustronnie", {"sides=two-sided-long-edge"}, &why))
      GTEST_SKIP() << why.toStdString();
  const struct {
    const char* printer;
    bool pickBothSides;
    QString expected;   // the one box, or none
    const char* sides;  // of the job
  } cases[] = {
      {"kv-krawedzie/dwustronnie", false,
       "Drukarka „kv-krawedzie/dwustronnie” nie drukuje dwustronnie; wydruk będzie jednostronny.",
       "one-sided"},
      {"kv-krawedzie", false, QString(), "one-sided"},
      {"kv-dwie/dwustronnie", false, QString(), "two-sided-long-edge"},
      {"kv-dwie", true, QString(), "two-sided-long-edge"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.printer);
    reporttest::ResetPrinterState();
    UseQueue("kv-ps");
    auto report = TableReport(10, 38);
    PrepareReport(*report);
    modal.Answer("PrintDialog", [&](QDialog& dialog) {
      reporttest::PickPrinter(dialog, c.printer);
      if (c.pickBothSides) {
        auto* sides = dialog.findChild<QRadioButton*>("duplexLong");
        ASSERT_TRUE(sides);
        sides->click();
      }
      testsupport::ClickAt(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok));
    });
    const int jobsBefore = service.JobCount();
    vb::MsgBoxCapture boxes;
    EXPECT_TRUE(RunPrintJob({report.get()}, nullptr));
    QStringList prompts;
    for (const vb::MsgBoxCall& call : boxes.Calls()) prompts << call.prompt;
    EXPECT_EQ(prompts, c.expected.isEmpty() ? QStringList() : QStringList{c.expected});
    ASSERT_EQ(service.JobCount(), jobsBefore + 1);
    EXPECT_EQ(NewestJobAttributes().value("sides"), c.sides);
  }
}

// Records every message box put on the screen while it lives.
class BoxesOnScreen : public QObject {
 public:
  BoxesOnScreen() { qApp->installEventFilter(this); }
  ~BoxesOnScreen() override { qApp->removeEventFilter(this); }
  QStringList shown;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* window = qobject_cast<QWindow*>(watched);
    if (event->type() != QEvent::Show || !window) return false;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<QMessageBox*>(w); box && box->windowHandle() == window)
        shown << box->windowTitle() + ": " + box->text();
    return false;
  }
};

// An instance whose options the printer's driver forbids together (both
// sides on A5), chosen in the dialog or opened on: printed with every
// option as "lp" sends them, and Qt's dialog puts no question of its own,
// in English, of mending its duplex settings on the screen.
TEST_F(PrintServiceTest, AnInstanceOfOptionsItsDriverForbidsTogetherPrintsWithNoQuestion) {
  if (QStandardPaths::findExecutable("lp").isEmpty()) GTEST_SKIP() << "lp is not installed";
  const QString ppd = TwoSidesNotOnA5PpdFile();
  ASSERT_FALSE(ppd.isEmpty());
  QString why;
  ASSERT_TRUE(service.AddQueue("kv-dwie", ppd, &why)) << why.toStdString();
  const QStringList options = {"copies=2", "sides=two-sided-long-edge", "media=A5", "number-up=2"};
  if (!service.AddInstance("kv-dwie", "cztery", options, &why)) GTEST_SKIP() << why.toStdString();
  const QString printer = "kv-dwie/cztery";
  QMap<QString, QString> lp;
  for (const bool openedOn : {true, false}) {
    SCOPED_TRACE(openedOn ? "opened on" : "chosen");
    reporttest::ResetPrinterState();
    UseQueue(openedOn ? printer : QString("kv-ps"));
    auto report = TableReport(10, 38);
    PrepareReport(*report);
    BoxesOnScreen boxes;
    modal.Answer("PrintDialog", [&](QDialog& dialog) {
      reporttest::PickPrinter(dialog, printer);
      testsupport::ClickAt(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok));
    });
    {
      vb::MsgBoxCapture messages;
      EXPECT_TRUE(RunPrintJob({report.get()}, nullptr));
      EXPECT_TRUE(messages.Calls().isEmpty()) << messages.LastPrompt().toStdString();
    }
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join("\n").toStdString();
    const QMap<QString, QString> job = NewestJobAttributes();
    if (lp.isEmpty()) lp = JobOfLp(printer);
    for (const QString& option : options) {
      const QString name = option.section('=', 0, 0);
      EXPECT_EQ(job.value(name), option.section('=', 1)) << name.toStdString();
      EXPECT_EQ(job.value(name), lp.value(name)) << name.toStdString();
    }
  }
}

// The next print dialog's answer: a user who picks the printer from its
// list and clicks its print button.
void ChooseInDialog(ModalCapture& modal, const QString& printer) {
  modal.Answer("PrintDialog", [printer](QDialog& dialog) {
    reporttest::PickPrinter(dialog, printer);
    dialog.accept();
  });
}

// Lets the preview find the rest of its pages.
void WaitForLayout(ReportPreview& preview) {
  QElapsedTimer waited;
  waited.start();
  while (preview.LayingOut() && waited.elapsed() < 120000) QCoreApplication::processEvents();
  ASSERT_FALSE(preview.LayingOut());
}

// The long list as the print window prepares it: its pages not counted.
std::unique_ptr<VBReport> UncountedList() {
  auto report = reporttest::LongList(3000);
  PrepareReportUncounted(*report);
  return report;
}

// The pages' marks of the preview of the report `make` builds (the long
// list when none), opened on the queue.
QList<QStringList> FreshPreview(const QString& queue,
                                const std::function<std::unique_ptr<VBReport>()>& make = nullptr) {
  reporttest::ResetPrinterState();
  UseQueue(queue);
  std::unique_ptr<VBReport> report = make ? make() : UncountedList();
  if (make) PrepareReportUncounted(*report);
  ReportPreview preview;
  preview.SetReportsList({report.get()});
  EXPECT_TRUE(preview.Load());
  preview.show();
  WaitForLayout(preview);
  QList<QStringList> pages;
  for (int i = 0; i < preview.PagesCount(); ++i) pages << reporttest::Marks(preview.PageAt(i));
  return pages;
}

// "Opcje" of the shown preview to each queue in turn, chosen in the print
// dialog once the pages are all found or while they still are: the pages
// found at once are the new printer's, and once all are found they are as
// many and with the same rows as a preview opened fresh on that queue
// (`fresh`). `chosen` looks at the preview just after each choice.
void ChooseEachInTurn(ModalCapture& modal, ReportPreview& preview, const QStringList& queues,
                      const QMap<QString, QList<QStringList>>& fresh, bool whileFinding,
                      const std::function<void(const QString&)>& chosen = nullptr) {
  for (const QString& queue : queues) {
    SCOPED_TRACE(queue.toStdString());
    if (whileFinding) {
      for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
      ASSERT_TRUE(preview.LayingOut());
    } else {
      WaitForLayout(preview);
    }
    ChooseInDialog(modal, queue);
    testsupport::ClickAt(preview.ButtonProperties);
    ASSERT_EQ(PrinterDC->printerName(), queue);
    if (chosen) chosen(queue);
    const QList<QStringList>& own = fresh[queue];
    ASSERT_GE(preview.PagesCount(), 1);
    EXPECT_EQ(reporttest::Marks(preview.PageAt(0)), own[0]);
    if (whileFinding) continue;
    WaitForLayout(preview);
    ASSERT_EQ(preview.PagesCount(), own.size());
    EXPECT_EQ(preview.lblStatus->text(), QString("1 / %1").arg(own.size()));
    for (int i : {0, int(own.size()) / 2, int(own.size()) - 1})
      EXPECT_EQ(reporttest::Marks(preview.PageAt(i)), own[i]) << "page " << i + 1;
  }
}

// "Opcje" to three queues in turn, each chosen in the print dialog: the
// preview shows each queue's own pages, as many and with the same rows as
// a preview opened on that queue, whether chosen after the pages were all
// found or while they still were.
TEST_F(PrintServiceTest, OpcjeLaysThePagesOutForEachQueueChosenInTurn) {
  const QStringList queues = {"kv-krawedzie", "kv-letter", "kv-bez"};
  QMap<QString, QList<QStringList>> fresh;
  for (const QString& queue : queues) fresh[queue] = FreshPreview(queue);
  // Each queue lays the list out on its own count of pages.
  ASSERT_NE(fresh["kv-krawedzie"].size(), fresh["kv-letter"].size());
  ASSERT_NE(fresh["kv-letter"].size(), fresh["kv-bez"].size());
  ASSERT_NE(fresh["kv-bez"].size(), fresh["kv-krawedzie"].size());

  for (const bool whileFinding : {false, true}) {
    SCOPED_TRACE(whileFinding ? "chosen while the pages are found" : "chosen once they are all found");
    reporttest::ResetPrinterState();
    UseQueue("kv-ps");
    auto report = UncountedList();
    ReportPreview preview;
    // One page a tick: the layout is still at work when "Opcje" is clicked.
    if (whileFinding) preview.FirstFindMs = preview.FindSliceMs = 0;
    preview.SetReportsList({report.get()});
    ASSERT_TRUE(preview.Load());
    preview.show();
    ChooseEachInTurn(modal, preview, queues, fresh, whileFinding);
    // Chosen while found: the last printer's pages in the end.
    WaitForLayout(preview);
    const QList<QStringList>& last = fresh[queues.last()];
    ASSERT_EQ(preview.PagesCount(), last.size());
    EXPECT_EQ(reporttest::Marks(preview.PageAt(preview.PagesCount() - 1)), last.last());
  }
}

// "Anuluj" while the pages are found: the counter says the pages are a part
// of a count not yet known, and the last page found reads so in its footer;
// "Drukuj" then prints every page, and the counter and the footers shown
// read the count the print has.
TEST_F(PrintServiceTest, AfterAnulujTheCounterSaysItIsAPartAndTheFootersReadAsThePrint) {
  if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
  UseQueue("kv-krawedzie");
  auto report = UncountedList();
  ReportPreview preview;
  ASSERT_TRUE(reporttest::ShowWhileFinding(preview, *report));
  testsupport::ClickAt(preview.ButtonCancel);
  const int found = preview.PagesCount();
  ASSERT_GT(found, 1);
  EXPECT_EQ(preview.lblStatus->text(), QString("1 / %1 z …").arg(found));
  testsupport::ClickAt(preview.NavigateRightMax);
  EXPECT_EQ(preview.lblStatus->text(), QString("%1 / %1 z …").arg(found));
  EXPECT_NE(
      reporttest::FindText(reporttest::TextsOf(preview.PageAt(found - 1)), QString("Strona %1/…").arg(found)),
      nullptr);

  ChooseInDialog(modal, "kv-krawedzie");
  {
    vb::MsgBoxCapture boxes;
    testsupport::ClickAt(preview.ButtonPrint);
    EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
  }
  ASSERT_TRUE(service.WaitForOutput("kv-krawedzie")) << service.ErrorLog().toStdString();
  const QList<reporttest::Sheet> sheets = reporttest::SheetsOf(service.Output("kv-krawedzie"));
  const int printed = int(sheets.size());
  ASSERT_GT(printed, found);
  EXPECT_EQ(report->PageCount(), printed);
  // The printed page's footer, and the same page's in the preview.
  const QString footer = QString("%1/%2").arg(found).arg(printed);
  bool onPaper = false;
  for (const reporttest::Word& w : sheets[found - 1].words) onPaper = onPaper || w.text == footer;
  EXPECT_TRUE(onPaper) << footer.toStdString();
  EXPECT_EQ(preview.lblStatus->text(), QString("%1 / %1 z %2").arg(found).arg(printed));
  EXPECT_NE(reporttest::FindText(reporttest::TextsOf(preview.PageAt(found - 1)), "Strona " + footer),
            nullptr);
  EXPECT_EQ(preview.PagesCount(), found);
}

// Printed to a file, then "Drukuj" again from the same window: the dialog
// opens on its print-to-file entry with the file, not on the service's
// first queue, and "Wydrukuj" writes the file again; no job is made and the
// file stays the printer remembered.
TEST_F(PrintServiceTest, AfterAPrintToAFileTheDialogOpensOnTheFile) {
  UseQueue("kv-ps");
  auto report = TableReport(10, 38);
  PrepareReport(*report);
  const QString pdf = testsupport::TempDir() + "/wydruk.pdf";
  QStringList shown;
  modal.Answer(
      "PrintDialog",
      [&](QDialog& dialog) {
        auto* printers = dialog.findChild<QComboBox*>("printers");
        auto* file = dialog.findChild<QLineEdit*>("filename");
        ASSERT_TRUE(printers && file);
        shown << printers->currentText() + (file->isEnabled() ? " " + file->text() : QString(" (no file)"));
        if (shown.size() == 1) {
          // The first time the user picks the file output and types its name.
          printers->setCurrentIndex(printers->count() - 1);
          ASSERT_TRUE(file->isEnabled());
          file->setText(pdf);
        }
        // Written anew: the dialog would otherwise ask whether to overwrite
        // it.
        QFile::remove(pdf);
        dialog.accept();
      },
      true);
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    vb::MsgBoxCapture boxes;
    EXPECT_TRUE(RunPrintJob({report.get()}, nullptr));
    EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
    EXPECT_TRUE(QFileInfo(pdf).size() > 0);
    EXPECT_EQ(ReadIni("general", "Drukarka", "Kolvane.ini"), PdfPrinterName());
    EXPECT_EQ(ReadIni("general", "Drukarka_Driver", "Kolvane.ini"), "PDF");
    EXPECT_EQ(ReadIni("general", "Drukarka_Port", "Kolvane.ini"), pdf);
  }
  ASSERT_EQ(shown.size(), 2);
  EXPECT_EQ(shown[0], "kv-ps (no file)");
  EXPECT_EQ(shown[1], "Drukuj do pliku (PDF) " + pdf);
  EXPECT_EQ(service.JobCount(), 0);
}

TEST_F(PrintServiceTest, AfterNoAtLoginTheNextPrintNamesTheStoppedService) {
  WriteIni("general", "Drukarka", "kv-ps", "Kolvane.ini");
  WriteIni("general", "Drukarka_Driver", "Generic", "Kolvane.ini");
  WriteIni("general", "Drukarka_Port", "CUPS", "Kolvane.ini");
  service.Stop();
  {
    vb::MsgBoxCapture boxes;
    boxes.Answer(vb::vbNo);
    InitPrinter();
    ASSERT_EQ(boxes.Calls().size(), 1);
    ASSERT_FALSE(PrinterDC);
  }
  const QString notice =
      "Usługa drukowania systemu (CUPS) nie działa, więc drukarka „kv-ps” jest niedostępna.\r\n"
      "Czy chcesz wybrać inną drukarkę?";
  // The print command and a printout's builder both ask before anything.
  const struct {
    const char* what;
    std::function<void()> print;
  } prints[] = {
      {"the print command", [] { EXPECT_FALSE(PrinterReady()); }},
      {"a report builder's check", [] { EXPECT_FALSE(ReportPrinterCheck()); }},
  };
  for (const auto& p : prints) {
    SCOPED_TRACE(p.what);
    vb::MsgBoxCapture boxes;
    boxes.Answer(vb::vbNo);
    p.print();
    ASSERT_EQ(boxes.Calls().size(), 1);
    EXPECT_EQ(boxes.LastPrompt(), notice);
    EXPECT_EQ(boxes.Calls()[0].buttons, vb::vbExclamation | vb::vbYesNo);
  }
  // Yes opens the print dialog, on the PDF output.
  QPrinter::OutputFormat format = QPrinter::NativeFormat;
  reporttest::PrintDialogAnswer dialog([&](QPrinter& printer) {
    format = printer.outputFormat();
    return false;
  });
  vb::MsgBoxCapture boxes;
  boxes.Answer(vb::vbYes);
  EXPECT_FALSE(PrinterReady());
  EXPECT_EQ(boxes.LastPrompt(), notice);
  EXPECT_EQ(format, QPrinter::PdfFormat);

  // With no printer remembered the printer error stays as it was.
  WriteIni("general", "Drukarka", "", "Kolvane.ini");
  boxes.Clear();
  boxes.Answer(vb::vbNo);
  EXPECT_FALSE(PrinterReady());
  EXPECT_EQ(boxes.LastPrompt(), "Błąd drukarki! Czy chcesz włączyć ustawienia drukowania?");
}

// The dispatch book on the queues of an office's four kinds, chosen in the
// preview's "Opcje" in turn: a generic PDF printer, the PDF printer, a
// PostScript printer and one whose edges differ side by side, each laying
// the book out on its own count of pages. A long book is built again for
// each printer, which holds the window for seconds; meanwhile it showed
// the pages and the count of the printer chosen before, as if they were
// the new one's. Now it shows neither, under the busy pointer, and then
// the pages a fresh preview on that queue shows.
TEST_F(PrintServiceTest, OpcjeOnTheDispatchBookShowsNothingOfThePrinterBeforeWhileTheBookIsBuiltAgain) {
  QString why;
  if (!QFile::exists("/usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd"))
    GTEST_SKIP() << "cups-pdf is not installed";
  if (!service.AddQueue("kv-genpdf", "/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd", &why))
    GTEST_SKIP() << why.toStdString();
  const PotwierdzenieNadaniaPrintData data = reporttest::DispatchBook(3000, "11 700,00");
  const QString t = ReadTemplateFile(platform::ProgramFolder() + "/szablony/lista_faktur/Domyslny.zvs");
  ASSERT_FALSE(t.isEmpty());
  const PrintMargins margins = ReadPrintMargins(true);
  // What the preview shows each time the book is built again.
  struct Shown {
    QString counter;
    int pages = 0;
    bool busy = false;
  };
  QList<Shown> whileBuilt;
  const ReportPreview* watched = nullptr;
  VBReport::Build build;
  build = [&]() {
    if (watched) {
      const QCursor* pointer = QGuiApplication::overrideCursor();
      whileBuilt.append(
          {watched->lblStatus->text(), watched->PagesCount(), pointer && pointer->shape() == Qt::WaitCursor});
    }
    std::unique_ptr<VBReport> book = BuildPotwierdzenieNadaniaReport(data, t, margins);
    book->KeepBuild(build);
    return book;
  };

  const QStringList queues = {"kv-genpdf", "kv-pdf", "kv-ps", "kv-nierowne"};
  QMap<QString, QList<QStringList>> fresh;
  for (const QString& queue : queues) fresh[queue] = FreshPreview(queue, build);
  for (int i = 0; i < queues.size(); ++i)
    for (int j = i + 1; j < queues.size(); ++j)
      ASSERT_NE(fresh[queues[i]].size(), fresh[queues[j]].size())
          << queues[i].toStdString() << " " << queues[j].toStdString();

  for (const bool whileFinding : {false, true}) {
    SCOPED_TRACE(whileFinding ? "chosen while the pages are found" : "chosen once they are all found");
    reporttest::ResetPrinterState();
    UseQueue(queues.last());
    std::unique_ptr<VBReport> book = build();
    PrepareReportUncounted(*book);
    ReportPreview preview;
    if (whileFinding) preview.FirstFindMs = preview.FindSliceMs = 0;
    preview.SetReportsList({book.get()});
    ASSERT_TRUE(preview.Load());
    preview.show();
    watched = &preview;
    whileBuilt.clear();
    ChooseEachInTurn(modal, preview, queues, fresh, whileFinding, [&](const QString& queue) {
      SCOPED_TRACE(queue.toStdString());
      ASSERT_EQ(whileBuilt.size(), 1);
      EXPECT_TRUE(whileBuilt[0].counter.isEmpty()) << whileBuilt[0].counter.toStdString();
      EXPECT_EQ(whileBuilt[0].pages, 0);
      EXPECT_TRUE(whileBuilt[0].busy);
      EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
      whileBuilt.clear();
    });
    WaitForLayout(preview);
    EXPECT_EQ(preview.PagesCount(), fresh[queues.last()].size());
    watched = nullptr;
  }
}

}  // namespace
