// The progress window on a real X server: an X server of the test's own
// (Xvfb on a free display) and this test program started again on it with
// the X11 platform, where a window shown is exposed only some time later
// and paints nothing before. There the preview of a long report shows its
// first page on the screen while the rest is laid out, the page counter
// growing, and "Anuluj" clicked meanwhile ends the layout at once with the
// window open; the print run's progress window shows its caption and bar
// moving page after page.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>
#include <QtGlobal>
#include <algorithm>
#include <functional>

#include "controls/bluecommand.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "reports/lists/potwierdzenie_nadania.h"
#include "reports/print_service.h"
#include "reports/printer.h"
#include "reports/printing.h"
#include "reports/printkit.h"
#include "reports/printqueue.h"
#include "reports/report_fixture.h"
#include "reports/reportpreview.h"
#include "reports/template.h"
#include "shared/modal.h"
#include "shared/state.h"
#include "support/mouseat.h"
#include "support/testsupport.h"

namespace {

// Counts the paint events of one window.
class PaintCount : public QObject {
 public:
  explicit PaintCount(QWidget* window) : window_(window) { window->installEventFilter(this); }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_ && event->type() == QEvent::Paint) ++count;
    return false;
  }
  int count = 0;

 private:
  QWidget* window_;
};

std::unique_ptr<VBReport> LongReport(int rows) { return reporttest::LongList(rows); }

// The window read back from the X server.
QImage OnScreen(QWidget* window) {
  const QPoint corner = window->mapToGlobal(QPoint(0, 0));
  return window->screen()->grabWindow(0, corner.x(), corner.y(), window->width(), window->height()).toImage();
}

TEST(ProgressOnX11, StartsAnXServerAndRunsTheWindowOnIt) {
  testsupport::RunChildOnOwnXServer("ProgressOnX11.PodgladOfALongReport");
}

// The child: the preview of a long report on the X server, its first page
// and the growing counter watched on the screen, "Anuluj" clicked while the
// rest is laid out.
TEST(ProgressOnX11, PodgladOfALongReport) {
  if (testsupport::ChildArgument().isEmpty()) GTEST_SKIP() << "runs in the child of StartsAnXServer...";
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  reporttest::UsePdfPrinter(1200, 0);
  auto report = LongReport(200000);
  // As the print window prepares it: the pages are counted as they are laid out.
  PrepareReportUncounted(*report);

  ReportPreview preview;
  // One page a tick: the layout is seen at work whatever the machine's speed.
  ASSERT_TRUE(reporttest::LoadFindingOneATick(preview, *report, QSize(900, 700)));
  PaintCount paints(preview.Prev);
  QElapsedTimer sinceLoad;
  sinceLoad.start();
  testsupport::ShowOnScreen(preview);
  // Pages were found while the window waited to be shown.
  const int atShow = preview.PagesCount();

  QStringList counters;
  QImage shot;
  int foundAtShot = -1, foundAtClick = -1, paintsAtShot = 0;
  qint64 shownAfter = -1;
  QElapsedTimer waited;
  waited.start();
  while (preview.LayingOut() && foundAtClick < 0 && waited.elapsed() < 60000) {
    QApplication::processEvents();
    if (counters.isEmpty() || counters.last() != preview.lblStatus->text())
      counters << preview.lblStatus->text();
    if (shownAfter < 0 && paints.count > 0) shownAfter = sinceLoad.elapsed();
    if (foundAtShot < 0 && preview.PagesCount() >= atShow + 20 && paints.count > 0) {
      paintsAtShot = paints.count;
      foundAtShot = preview.PagesCount();
      shot = OnScreen(preview.Prev);
    }
    if (foundAtShot >= 0 && preview.PagesCount() >= foundAtShot + 100) {
      foundAtClick = preview.PagesCount();
      testsupport::ClickAt(preview.ButtonCancel);
    }
  }
  shot.save(testsupport::ArtifactsDir() + "/preview_x11_first_page.png");
  ASSERT_GE(foundAtClick, atShow + 120) << "the layout let no event through before its end";
  RecordProperty("first_page_painted_after_ms", int(shownAfter));

  // The first page was painted on the screen while the rest was laid out...
  ASSERT_GT(paintsAtShot, 0);
  ASSERT_FALSE(shot.isNull());
  const QPointF offset = preview.PageOffset();
  const QSizeF page = preview.ZoomedPageSize();
  EXPECT_EQ(QColor(shot.pixel(int(-offset.x() + page.width() / 2), int(-offset.y() + 20))),
            QColor(Qt::white));
  EXPECT_EQ(QColor(shot.pixel(2, 2)), QColor(60, 80, 86));
  // ...the counter growing page after page...
  EXPECT_GE(counters.size(), 3) << counters.join(" | ").toStdString();
  int found = 0;
  for (const QString& counter : counters) {
    const QRegularExpressionMatch match = QRegularExpression("^1 / (\\d+)$").match(counter);
    ASSERT_TRUE(match.hasMatch()) << counter.toStdString();
    EXPECT_GT(match.captured(1).toInt(), found) << counter.toStdString();
    found = match.captured(1).toInt();
  }
  // ...and "Anuluj" ended it at once, the pages found kept, the window open.
  EXPECT_FALSE(preview.LayingOut());
  EXPECT_FALSE(preview.ButtonCancel->isVisible());
  QElapsedTimer after;
  after.start();
  while (after.elapsed() < 300) QApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_EQ(preview.PagesCount(), foundAtClick);
  // The counter says the pages are a part, of a count not known.
  EXPECT_EQ(preview.lblStatus->text(), QString("1 / %1 z …").arg(foundAtClick));
  EXPECT_TRUE(preview.isVisible());
  preview.close();
}

TEST(ProgressOnX11, StartsAnXServerAndStopsABuildForAnotherPrinterOnIt) {
  testsupport::RunChildOnOwnXServer("ProgressOnX11.OpcjeBuildStoppedByAnuluj");
}

// The child: "Opcje" on a long dispatch book, another printer chosen, and
// "Anuluj" clicked a moment into the build for it, which takes seconds: the
// window takes the click while the build works, the build ends there, and
// the preview is as it was (its printer, its pages, the walk finding the
// rest).
TEST(ProgressOnX11, OpcjeBuildStoppedByAnuluj) {
  if (testsupport::ChildArgument().isEmpty()) GTEST_SKIP() << "runs in the child of StartsAnXServer...";
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  QPrinter* before = reporttest::UsePdfPrinter(1200, 0);
  // A dispatch book of 40,000 items, as the post's print builds it.
  const PotwierdzenieNadaniaPrintData data = reporttest::DispatchBook(40000, "156 000,00");
  const QString t = ReadTemplateFile(platform::ProgramFolder() + "/szablony/lista_faktur/Domyslny.zvs");
  ASSERT_FALSE(t.isEmpty());
  const PrintMargins margins = ReadPrintMargins(true);
  // What the whole build for another printer takes here.
  QElapsedTimer whole;
  whole.start();
  {
    std::unique_ptr<VBReport> built = BuildPotwierdzenieNadaniaReport(data, t, margins);
    PrepareReport(*built);
  }
  const qint64 wholeMs = whole.elapsed();

  int builds = 0;
  bool cancelShown = false;
  qint64 clickedAfter = -1;
  QElapsedTimer building;
  std::function<void()> whileBuilt;
  std::unique_ptr<VBReport> report = KeptBuild([&] {
    ++builds;
    if (whileBuilt) whileBuilt();
    return BuildPotwierdzenieNadaniaReport(data, t, margins);
  });
  builds = 0;
  PrepareReportUncounted(*report);
  const float width = report->PageWidth();
  ReportPreview preview;
  ASSERT_TRUE(reporttest::LoadFindingOneATick(preview, *report, QSize(900, 700)));
  testsupport::ShowOnScreen(preview);
  for (int i = 0; i < 20; ++i) QApplication::processEvents();
  ASSERT_TRUE(preview.LayingOut());
  reporttest::PrintDialogAnswer dialog([](QPrinter& printer) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(testsupport::TempDir() + "/opcje.pdf");
    printer.setPageOrientation(QPageLayout::Landscape);
    return true;
  });
  // A tenth of the whole build in, at least 100 ms.
  const int stopAt = int(std::max<qint64>(100, wholeMs / 10));
  whileBuilt = [&] {
    building.start();
    QTimer::singleShot(stopAt, [&] {
      clickedAfter = building.elapsed();
      cancelShown = preview.ButtonCancel->isVisible();
      testsupport::ClickAt(preview.ButtonCancel);
    });
  };
  testsupport::ClickAt(preview.ButtonProperties);
  const qint64 builtFor = building.elapsed();
  whileBuilt = nullptr;
  RecordProperty("whole_build_ms", int(wholeMs));
  RecordProperty("stopped_build_ms", int(builtFor));
  EXPECT_EQ(builds, 1);
  ASSERT_GE(clickedAfter, stopAt) << "the click came only after the build";
  EXPECT_TRUE(cancelShown);
  EXPECT_LT(builtFor, wholeMs) << "the build went on to its end after the click";
  EXPECT_EQ(PrinterDC.get(), before);
  EXPECT_FLOAT_EQ(report->PageWidth(), width);
  EXPECT_TRUE(preview.isVisible());
  EXPECT_TRUE(preview.LayingOut());
  EXPECT_TRUE(preview.lblStatus->text().startsWith(QStringLiteral("1 / ")))
      << preview.lblStatus->text().toStdString();
  preview.close();
}

TEST(ProgressOnX11, StartsAnXServerAndSendsAJobOnIt) {
  testsupport::RunChildOnOwnXServer("ProgressOnX11.SendOfALongJob");
}

// The child: "Drukuj" in the print window on the X server, a PDF file
// chosen, the pages drawn into the job one at a time under the progress
// window and the job then ended; while the pages are drawn the print window
// is asked to repaint now and then, and a second print run started by
// something the events let run gets nowhere.
TEST(ProgressOnX11, SendOfALongJob) {
  if (testsupport::ChildArgument().isEmpty()) GTEST_SKIP() << "runs in the child of StartsAnXServer...";
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  reporttest::UsePdfPrinter(1200, 0);
  auto report = LongReport(20000);
  PrepareReport(*report);
  ASSERT_GT(report->PageCount(), 300);
  const QString pdf = testsupport::TempDir() + "/wysylka.pdf";
  QFile::remove(pdf);

  Drukuj drukuj;
  drukuj.SetReportsList({report.get()});
  testsupport::ShowOnScreen(drukuj);

  // The watcher runs while the pages are drawn, as the progress window lets
  // events through between two pages.
  PaintCount paints(&drukuj);
  int loadingTicks = 0, paintsAtStart = 0, paintsWhileLoading = 0;
  bool busyWhileLoading = false, secondRun = true, fileWhileLoading = false;
  int dialogs = 0;
  QTimer watcher;
  watcher.setInterval(10);
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    bool loading = false;
    for (QWidget* window : QApplication::topLevelWidgets())
      if (window->isVisible() && qobject_cast<ReportPreview_Loading*>(window)) loading = true;
    if (!loading) return;
    if (QGuiApplication::overrideCursor()) busyWhileLoading = true;
    if (QFileInfo::exists(pdf)) fileWhileLoading = true;
    if (loadingTicks == 0) {
      paintsAtStart = paints.count;
      // The printer is the job's until it ends.
      secondRun = RunPrintJob({report.get()}, &drukuj);
    } else {
      paintsWhileLoading = paints.count - paintsAtStart;
    }
    ++loadingTicks;
    drukuj.update();
  });
  watcher.start();
  {
    reporttest::PrintDialogAnswer dialog([&](QPrinter& printer) {
      ++dialogs;
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(pdf);
      printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
      return true;
    });
    ModalCapture modal;
    modal.Answer("ReportPreview_Loading", testsupport::WaitUntilClosed);
    vb::MsgBoxCapture boxes;
    testsupport::ClickAt(drukuj.ButtonPrint);
    EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
  }
  watcher.stop();

  // The progress window was up under the normal pointer while the pages
  // went into the job, letting the print window repaint; the chosen file
  // is written only once the job is whole...
  ASSERT_GE(loadingTicks, 3) << "the pages let no event through";
  EXPECT_GE(paintsWhileLoading, loadingTicks - 2);
  EXPECT_FALSE(busyWhileLoading);
  EXPECT_FALSE(fileWhileLoading);
  EXPECT_FALSE(secondRun);
  EXPECT_EQ(dialogs, 1);
  // ...and the pointer is back once it ended, with every page in the file.
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_TRUE(drukuj.isVisible());
  QFile file(pdf);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QRegularExpression page(R"(/Type\s*/Page(?!s))");
  EXPECT_EQ(QString::fromLatin1(file.readAll()).count(page), report->PageCount());
}

// A window of one colour laid over another and taken away again, as a
// user's other program is: whether the window beneath is shown again on
// the screen (its stored image put back, which only its event loop does).
class Cover {
 public:
  explicit Cover(QWidget& beneath) : beneath_(beneath) {
    cover_.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    cover_.setAutoFillBackground(true);
    QPalette palette = cover_.palette();
    palette.setColor(QPalette::Window, QColor(255, 0, 255));
    cover_.setPalette(palette);
  }
  // One step a call, from a timer that runs while the job waits: lay the
  // cover over the window, take it away once the screen shows it, and read
  // the screen back until the window beneath is seen again.
  void Step() {
    if (restored_) return;
    if (!shown_) {
      cover_.setGeometry(QRect(beneath_.mapToGlobal(QPoint(0, 0)), beneath_.size()));
      cover_.show();
      shown_ = true;
      return;
    }
    const int covered = CoverOnScreen();
    if (!removed_) {
      if (covered == 0) return;  // not on the screen yet
      seenCovered = covered;
      cover_.hide();
      removed_ = true;
      return;
    }
    if (covered > 0) return;
    restored_ = true;
  }
  bool Restored() const { return restored_; }
  std::string State() const {
    return QString("cover shown %1, seen over the window %2, taken away %3")
        .arg(shown_)
        .arg(seenCovered)
        .arg(removed_)
        .toStdString();
  }
  int seenCovered = 0;

 private:
  // Points of the window's place on the screen in the cover's colour.
  int CoverOnScreen() const {
    const QPoint corner = beneath_.mapToGlobal(QPoint(0, 0));
    const QImage shot = beneath_.screen()
                            ->grabWindow(0, corner.x(), corner.y(), beneath_.width(), beneath_.height())
                            .toImage();
    int covered = 0;
    for (int y = 0; y < shot.height(); y += 4)
      for (int x = 0; x < shot.width(); x += 4)
        if (QColor(shot.pixel(x, y)) == QColor(255, 0, 255)) ++covered;
    return covered;
  }
  QWidget& beneath_;
  QWidget cover_;
  bool shown_ = false;
  bool removed_ = false;
  bool restored_ = false;
};

// The temporary file the print engine writes a job for the service into
// exists: the queue was asked, and the pages are being sent.
bool JobBeingWritten() {
  return !QDir(QDir::tempPath()).entryList({"kolvane-wydruk-*"}, QDir::Files).isEmpty();
}

TEST(ProgressOnX11, StartsAnXServerAndPrintsToAStoppedService) {
  testsupport::RunChildOnOwnXServer("ProgressOnX11.PrintToAStoppedService");
}

// The child: "Drukuj" in the print window on the X server to a queue of a
// print service of its own that stops answering (SIGSTOP) before "Wydrukuj"
// in the dialog, or while the pages go to it, and once is resumed in time.
TEST(ProgressOnX11, PrintToAStoppedService) {
  if (testsupport::ChildArgument().isEmpty()) GTEST_SKIP() << "runs in the child of StartsAnXServer...";
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  if (QStandardPaths::findExecutable("pdfinfo").isEmpty()) GTEST_SKIP() << "pdfinfo is not installed";
  // The job's file is looked for in a temporary folder of this process's
  // own: the tests that run beside it, under every clock, write jobs of
  // their own into the system's, which would be taken for this one's.
  qputenv("TMPDIR", QFile::encodeName(testsupport::TempDir(QStringLiteral("tmp"))));
  reporttest::PrintService service;
  QString why;
  if (!service.Start(&why)) GTEST_SKIP() << "no print service of the test's own: " << why.toStdString();
  reporttest::UseQueue("kv-krawedzie");
  auto report = LongReport(3000);
  PrepareReport(*report);
  ASSERT_GT(report->PageCount(), 40);

  Drukuj drukuj;
  drukuj.SetReportsList({report.get()});
  testsupport::ShowOnScreen(drukuj);
  const QString stopped =
      "Usługa drukowania systemu (CUPS) nie działa, więc drukarka „kv-krawedzie” jest niedostępna. Wydruk "
      "nie został wykonany.";

  enum class When { BeforeWydrukuj, WhileSent, WhileSentResumed };
  struct Case {
    const char* name;
    When when;
  };
  const Case cases[] = {
      {"stopped before Wydrukuj", When::BeforeWydrukuj},
      {"stopped while the pages go", When::WhileSent},
      {"stopped while the pages go, resumed in time", When::WhileSentResumed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int jobs = service.JobCount();
    QFile::remove(service.Output("kv-krawedzie"));
    bool paused = false;
    QElapsedTimer sincePause, sinceResume;
    std::unique_ptr<Cover> cover;
    QTimer watcher;
    watcher.setInterval(10);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
      if (!paused && c.when != When::BeforeWydrukuj && JobBeingWritten()) {
        service.Pause();
        paused = true;
        sincePause.start();
      }
      const QCursor* cursor = QGuiApplication::overrideCursor();
      if (!paused || !cursor || cursor->shape() != Qt::WaitCursor) return;
      if (!cover) cover = std::make_unique<Cover>(drukuj);
      cover->Step();
      // Resumed once the windows were seen to repaint and the pages have
      // gone to the job (they take a few seconds), long before the wait
      // would give up.
      if (c.when == When::WhileSentResumed && cover->Restored() && sincePause.elapsed() > 5000 &&
          !sinceResume.isValid()) {
        service.Resume();
        sinceResume.start();
      }
    });
    watcher.start();
    vb::MsgBoxCapture boxes;
    {
      reporttest::PrintDialogAnswer dialog([&](QPrinter& printer) {
        // The printer the dialog opened on, as the user leaves it.
        EXPECT_EQ(printer.printerName(), "kv-krawedzie");
        if (c.when == When::BeforeWydrukuj) {
          service.Pause();
          paused = true;
          sincePause.start();
        }
        return true;
      });
      ModalCapture modal;
      modal.Answer("ReportPreview_Loading", testsupport::WaitUntilClosed);
      testsupport::ClickAt(drukuj.ButtonPrint);
    }
    watcher.stop();
    const qint64 afterPause = sincePause.isValid() ? sincePause.elapsed() : -1;
    service.Resume();

    ASSERT_TRUE(paused);
    ASSERT_TRUE(cover);
    // The window laid over the print window while the job waited was seen
    // over it, and once taken away left nothing of itself there.
    EXPECT_TRUE(cover->Restored()) << cover->State();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(drukuj.isVisible());
    std::printf("%s: the print ended %lld ms after the service stopped\n", c.name, afterPause);
    if (c.when == When::WhileSentResumed) {
      EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
      // The job went on when the service answered again, and the printer
      // got every page.
      ASSERT_EQ(service.JobCount(), jobs + 1);
      ASSERT_TRUE(service.WaitForOutput("kv-krawedzie")) << service.ErrorLog().toStdString();
      QProcess info;
      info.start(QStandardPaths::findExecutable("pdfinfo"), {service.Output("kv-krawedzie")});
      info.waitForFinished(30000);
      const QRegularExpressionMatch pages =
          QRegularExpression(R"(Pages:\s+(\d+))").match(QString::fromUtf8(info.readAllStandardOutput()));
      ASSERT_TRUE(pages.hasMatch()) << service.ErrorLog().toStdString();
      EXPECT_EQ(pages.captured(1).toInt(), report->PageCount());
      continue;
    }
    // The print ended within the service's time with the message naming
    // the service and the printer...
    ASSERT_EQ(boxes.Calls().size(), 1);
    EXPECT_EQ(boxes.LastPrompt(), stopped);
    EXPECT_LT(afterPause, 3 * kPrintServiceWaitMs);
    // ...and the service, answering again, made no job of what it got.
    EXPECT_EQ(QueueStateOf("kv-krawedzie"), QueueState::Ready);
    EXPECT_EQ(service.JobCount(), jobs);
  }
}

TEST(ProgressOnX11, StartsAnXServerAndSetsUpPrintingWithAStoppedService) {
  testsupport::RunChildOnOwnXServer("ProgressOnX11.PrintSetupWithAStoppedService");
}

// The child: the print set-up asked for on the X server while the print
// service of its own is stopped (SIGSTOP). The window beneath is painted
// again when uncovered, the box naming the service comes, and "Anuluj"
// gives the window back with no dialog; resumed instead, the dialog comes.
TEST(ProgressOnX11, PrintSetupWithAStoppedService) {
  if (testsupport::ChildArgument().isEmpty()) GTEST_SKIP() << "runs in the child of StartsAnXServer...";
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  reporttest::PrintService service;
  QString why;
  if (!service.Start(&why)) GTEST_SKIP() << "no print service of the test's own: " << why.toStdString();
  reporttest::UseQueue("kv-ps");
  QWidget window;
  window.resize(400, 300);
  window.setAutoFillBackground(true);
  testsupport::ShowOnScreen(window);
  for (const bool resume : {false, true}) {
    SCOPED_TRACE(resume ? "the service answers again" : "Anuluj");
    bool dialogCame = false;
    ModalCapture dialogs;
    dialogs.Answer("PrintDialog", [&](QDialog& dialog) {
      dialogCame = true;
      dialog.reject();
    });
    service.Pause();
    Cover cover(window);
    bool boxSeen = false;
    // The wait holds the timers back: each look is posted to the window
    // thread from a thread of its own, as the window system's events come.
    const auto look = [&] {
      cover.Step();
      if (!cover.Restored() || boxSeen) return;
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() != "PrintServiceWait" || !w->isVisible()) continue;
        boxSeen = true;
        if (resume) {
          service.Resume();
        } else if (auto* cancel = w->findChild<QPushButton*>("ButtonCancel")) {
          testsupport::ClickMiddleOf(*cancel);
        }
      }
    };
    QElapsedTimer clock;
    clock.start();
    bool chosen = false;
    qint64 ms = 0;
    {
      const reporttest::PostedWatch watch(look);
      chosen = PrinterSetup(&window);
      ms = clock.elapsed();
    }
    service.Resume();
    EXPECT_FALSE(chosen);
    EXPECT_TRUE(cover.Restored()) << cover.State();
    EXPECT_TRUE(boxSeen);
    EXPECT_EQ(dialogCame, resume);
    EXPECT_LT(ms, kPrintServiceBoxMs + kPrintServiceWaitMs);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(window.isVisible());
  }
}

}  // namespace
