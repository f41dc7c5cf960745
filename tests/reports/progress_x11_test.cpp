// The progress window on a real X server: an X server of the test's own
// (Xvfb on a free display) and this test program started again on it with
// the X11 platform, where a window shown is exposed only some time later
// and paints nothing before. There "Podgląd" of a long report shows the
// window's caption and bar moving page after page on the screen, and
// "Anuluj" clicked while the pages are walked ends the walk at once and
// opens no preview.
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
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>

#include "controls/bluecommand.h"
#include "platform/msgbox.h"
#include "reports/print_service.h"
#include "reports/printing.h"
#include "reports/printqueue.h"
#include "reports/report_fixture.h"
#include "reports/reportpreview.h"
#include "shared/modal.h"
#include "shared/state.h"
#include "support/testsupport.h"

namespace {

// Counts the paints of the progress window's status frame, each with the
// number of pages made when it came, and the preview windows shown; notes
// the pages made when the progress window was hidden.
class WindowWatch : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Hide) {
      if (auto* loading = qobject_cast<ReportPreview_Loading*>(watched)) madeAtHide = loading->PagesMade();
    }
    if (event->type() == QEvent::Paint) {
      if (auto* status = qobject_cast<QGroupBox*>(watched)) {
        if (auto* loading = qobject_cast<ReportPreview_Loading*>(status->window()))
          paintsAt.push_back(loading->PagesMade());
      }
    }
    if (event->type() == QEvent::Show && qobject_cast<ReportPreview*>(watched)) ++previews;
    return false;
  }
  std::vector<int> paintsAt;
  int previews = 0;
  int madeAtHide = -1;
};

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

// Pixels of the bar on the screen (the window read back from the X server
// into `shot`) in the main colour.
int FilledOnScreen(LoadingBarWidget* bar, QImage* shot) {
  QWidget* window = bar->window();
  const QPoint corner = window->mapToGlobal(QPoint(0, 0));
  *shot = bar->screen()->grabWindow(0, corner.x(), corner.y(), window->width(), window->height()).toImage();
  const QPoint barAt = bar->mapTo(window, QPoint(0, 0));
  const QColor main = ResolveColor(GetMainColor());
  int filled = 0;
  const int y = barAt.y() + bar->height() / 2;
  for (int x = barAt.x(); x < barAt.x() + bar->width(); ++x)
    if (QColor(shot->pixel(x, y)) == main) ++filled;
  return filled;
}

TEST(ProgressOnX11, StartsAnXServerAndRunsTheWindowOnIt) {
  testsupport::RunChildOnOwnXServer("ProgressOnX11.PodgladOfALongReport");
}

// The child: the print window on the X server, "Podgląd" clicked, the
// progress window watched on the screen and "Anuluj" clicked in it.
TEST(ProgressOnX11, PodgladOfALongReport) {
  if (testsupport::ChildArgument().isEmpty()) GTEST_SKIP() << "runs in the child of StartsAnXServer...";
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  reporttest::UsePdfPrinter(1200, 0);
  auto report = LongReport(60000);
  PrepareReport(*report);
  ASSERT_GT(report->PageCount(), 500);

  WindowWatch watch;
  qApp->installEventFilter(&watch);
  Drukuj drukuj;
  drukuj.SetReportsList({report.get()});
  testsupport::ShowOnScreen(drukuj);

  // Watched from a timer that runs only while the walk lets events through.
  QStringList captions;
  int filledEarly = -1, filledLater = -1, madeAtClick = -1, paintsAtClick = 0;
  QElapsedTimer sinceClick;
  QImage early, later;
  QTimer watcher;
  watcher.setInterval(10);
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    ReportPreview_Loading* loading = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets())
      if (window->isVisible() && qobject_cast<ReportPreview_Loading*>(window))
        loading = static_cast<ReportPreview_Loading*>(window);
    if (!loading || madeAtClick >= 0) return;
    const QString caption = loading->Status->title();
    if (captions.isEmpty() || captions.last() != caption) captions << caption;
    const int made = loading->PagesMade();
    if (filledEarly < 0 && made >= 40) filledEarly = FilledOnScreen(loading->LoadingBar, &early);
    if (filledEarly >= 0 && filledLater < 0 && made >= 160)
      filledLater = FilledOnScreen(loading->LoadingBar, &later);
    if (filledLater < 0) return;
    madeAtClick = made;
    paintsAtClick = int(watch.paintsAt.size());
    sinceClick.start();
    testsupport::ClickAt(loading->BlueCommand1);
  });
  watcher.start();
  {
    // The progress window goes its own way, as a user leaves it.
    ModalCapture modal;
    modal.Answer("ReportPreview_Loading", testsupport::WaitUntilClosed);
    testsupport::ClickAt(drukuj.ButtonPrev);
  }
  const qint64 afterClick = sinceClick.isValid() ? sinceClick.elapsed() : -1;
  watcher.stop();
  qApp->removeEventFilter(&watch);
  early.save(testsupport::ArtifactsDir() + "/progress_x11_early.png");
  later.save(testsupport::ArtifactsDir() + "/progress_x11_later.png");

  // The caption went on from page to page while the pages were walked...
  ASSERT_GE(madeAtClick, 160) << "the walk let no event through before its end";
  // (the window opens with the caption it is made with, without the dot).
  EXPECT_GE(captions.size(), 3) << captions.join(" | ").toStdString();
  const QRegularExpression text(QString("^Trwa ładowanie strony (\\d+) z %1\\.$").arg(report->PageCount()));
  int shown = 0;
  for (const QString& caption : captions.mid(captions.first().endsWith('.') ? 0 : 1)) {
    const QRegularExpressionMatch match = text.match(caption);
    ASSERT_TRUE(match.hasMatch()) << caption.toStdString();
    EXPECT_GT(match.captured(1).toInt(), shown) << caption.toStdString();
    shown = match.captured(1).toInt();
  }
  // ...painted before the first page and after each one...
  ASSERT_FALSE(watch.paintsAt.empty());
  EXPECT_EQ(watch.paintsAt.front(), 0);
  EXPECT_GE(paintsAtClick, madeAtClick);
  // ...and the bar grew on the screen itself.
  EXPECT_GT(filledEarly, 0);
  EXPECT_GT(filledLater, filledEarly);
  // "Anuluj" ended it at once (no page more was made, but the one under
  // way), back in the print window, with no preview. How soon is the
  // machine's as much as the program's: recorded, bound only by seconds.
  RecordProperty("ended_after_cancel_ms", int(afterClick));
  EXPECT_GE(afterClick, 0);
  EXPECT_LT(afterClick, 10000);
  EXPECT_GE(watch.madeAtHide, madeAtClick);
  EXPECT_LE(watch.madeAtHide, madeAtClick + 1);
  EXPECT_LT(watch.madeAtHide, report->PageCount());
  EXPECT_EQ(watch.previews, 0);
  EXPECT_TRUE(drukuj.isVisible());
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

}  // namespace
