#include "reports/printing.h"

#include <QDir>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPageLayout>
#include <QPainter>
#include <QPrintEngine>
#include <QPrinter>
#include <QStringList>
#include <QTemporaryFile>
#include <QWindow>
#include <stdexcept>

#include "controls/bluecommand.h"
#include "platform/msgbox.h"
#include "reports/devicecaps.h"
#include "reports/printer.h"
#include "reports/printqueue.h"
#include "reports/printwindow.h"
#include "reports/reportpreview.h"
#include "shared/flatlook.h"
#include "shared/modal.h"
#include "shared/state.h"

// ---- Steps --------------------------------------------------------------------

void PrepareReport(VBReport& report) {
  report.CheckReport();
  report.CountStosunki();
  const QString kind = report.Title.left(7);
  if ((kind == QLatin1String("FAKTURA") || kind == QLatin1String("KOREKTA")) &&
      report.Footer()->GetLabelsCount() > 0)
    report.Footer()->Labels(0)->Caption.clear();
  for (int t = 0; t < report.TablesCount(); ++t) {
    VBReportTable* table = report.Tables(t);
    for (int c = 0; c < table->GetColsCount(); ++c)
      if (table->Cols(c)->Width == 0) table->Cols(c)->Visible = false;
  }
}

QString PrintoutName(const ReportsList& reports) {
  if (reports.size() == 1) return reports.first()->Title;
  return QStringLiteral("Dokumentów: %1").arg(reports.size());
}

QString PrintJobName(const ReportsList& reports) {
  const QString what = reports.size() > 1  ? QStringLiteral("dokumenty")
                       : reports.isEmpty() ? QString()
                                           : reports.first()->Title;
  return AppTitle() + QStringLiteral(" - ") + what;
}

int ExpectedPageCount(const ReportsList& reports) {
  int total = 0;
  for (const VBReport* report : reports) total += report->PageCount();
  return total;
}

void RenderReports(const ReportsList& reports, ReportPages& pages, const std::function<void()>& setStatus) {
  for (VBReport* report : reports) {
    report->SetPageWidth();
    report->PreviewReport(pages, setStatus);
  }
}

QPicture DrawPageAt(const PagePlace& place) {
  QPicture picture;
  place.report->MakePage(place.start, place.number, &picture);
  return picture;
}

PageMaker::PageMaker(const ReportsList& reports) : reports_(reports) {
  for (VBReport* report : reports_) {
    report->SetPageWidth();
    report->SizeColumnsFromShares();
  }
  if (!reports_.isEmpty()) next_.report = reports_.first();
}

bool PageMaker::Next(QPicture* picture) {
  if (report_ >= reports_.size()) return false;
  last_ = next_;
  const std::optional<VBReport::PageStart> start = next_.report->MakePage(next_.start, next_.number, picture);
  if (start) {
    next_.start = *start;
    ++next_.number;
  } else if (++report_ < reports_.size()) {
    next_ = PagePlace{reports_[report_], {}, 1};
  }
  return true;
}

PageSpool::PageSpool() : file_(std::make_unique<QTemporaryFile>()) {}

PageSpool::~PageSpool() = default;

void PageSpool::Append(const QPicture& page) {
  if (!file_->isOpen() && !file_->open())
    throw std::runtime_error("Nie można utworzyć pliku tymczasowego stron wydruku.");
  const QByteArray data = QByteArray::fromRawData(page.data(), qsizetype(page.size()));
  const qint64 offset = file_->size();
  if (!file_->seek(offset) || file_->write(data) != data.size())
    throw std::runtime_error("Nie można zapisać stron wydruku w pliku tymczasowym.");
  pages_.push_back({offset, data.size(), page.boundingRect()});
}

QPicture PageSpool::Page(qsizetype index) {
  const Entry& entry = pages_[size_t(index)];
  file_->seek(entry.offset);
  const QByteArray data = file_->read(entry.size);
  QPicture page;
  page.setData(data.constData(), uint(data.size()));
  page.setBoundingRect(entry.frame);
  return page;
}

QString QueueRefusal(const QPrinter& printer) {
  if (printer.outputFormat() != QPrinter::NativeFormat) return {};
  return QueueMessage(QueueStateOf(printer.printerName()), printer.printerName());
}

namespace {

// How often the windows are let repaint while the pages go to the printer.
constexpr qint64 kSendRepaintEveryMs = 50;

// A job being sent: the windows repaint meanwhile, and nothing they run may
// start a second print run, which would take the printer from under it.
bool sendingPages = false;

// The busy pointer and the running job's mark for the time of one send,
// both taken back however it ends.
class PagesSending {
 public:
  PagesSending() {
    sendingPages = true;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  }
  ~PagesSending() {
    QGuiApplication::restoreOverrideCursor();
    sendingPages = false;
  }
  PagesSending(const PagesSending&) = delete;
  PagesSending& operator=(const PagesSending&) = delete;
};

// Sends the pages to the painter begun on the printer and ends it. Between
// pages the windows are repainted (input waits for the end of the job, so
// no click reaches a window meanwhile).
bool SendPages(QPrinter& printer, QPainter& painter, qsizetype count,
               const std::function<QPicture(qsizetype)>& page) {
  // The window that closed just before (the progress window) is wiped off
  // at once, not left on the one beneath for the whole job.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  QElapsedTimer sinceRepaint;
  sinceRepaint.start();
  // The painter's origin is the corner of Qt's page area; a page's own
  // coordinates start at the sheet's corner. The picture scales itself from
  // its screen resolution to the printer's, so the painter stays unscaled.
  const QPointF sheetCorner = -PainterOrigin(printer);
  for (qsizetype i = 0; i < count; ++i) {
    if (i > 0) printer.newPage();
    painter.drawPicture(sheetCorner, page(i));
    if (sinceRepaint.elapsed() >= kSendRepaintEveryMs) {
      QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
      sinceRepaint.restart();
    }
  }
  return painter.end();
}

// What Qt's print engine would give the service with the job: the paper,
// the copies, the sides, the orientation and the options of the dialog and
// of the printer's instance.
JobOptions JobOptionsOf(QPrinter& printer) {
  JobOptions options;
  auto add = [&options](const QByteArray& name, const QByteArray& value) {
    options.append(qMakePair(name, value));
  };
  const QPageLayout layout = printer.pageLayout();
  add("media", layout.pageSize().key().toLocal8Bit());
  const int copies = printer.copyCount();
  if (copies > 1) add("copies", QByteArray::number(copies));
  if (copies > 1 && printer.collateCopies()) add("Collate", "True");
  const bool portrait = layout.orientation() == QPageLayout::Portrait;
  switch (printer.duplex()) {
    case QPrinter::DuplexNone:
      add("sides", "one-sided");
      break;
    case QPrinter::DuplexAuto:
      add("sides", portrait ? "two-sided-long-edge" : "two-sided-short-edge");
      break;
    case QPrinter::DuplexLongSide:
      add("sides", "two-sided-long-edge");
      break;
    case QPrinter::DuplexShortSide:
      add("sides", "two-sided-short-edge");
      break;
  }
  if (!portrait) add("landscape", "");
  // The print dialog keeps these among the engine's own properties.
  constexpr auto kCupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);
  const QStringList pairs = printer.printEngine()->property(kCupsOptions).toStringList();
  for (qsizetype i = 0; i + 1 < pairs.size(); i += 2) add(pairs[i].toLocal8Bit(), pairs[i + 1].toLocal8Bit());
  return options;
}

// Plays `count` pages, each fetched as it goes, to the printer as one job,
// under the busy pointer; why it failed goes to `failure`.
bool SendPagesAsJob(QPrinter& printer, qsizetype count, const std::function<QPicture(qsizetype)>& page,
                    const QString& jobName, QString* failure) {
  const PagesSending sending;
  // A queue that refuses jobs would take nothing while Qt's engine reports
  // success: it is asked first.
  const QString refusal = QueueRefusal(printer);
  if (!refusal.isEmpty()) {
    *failure = refusal;
    return false;
  }
  printer.setDocName(jobName);
  printer.setFullPage(false);
  // For a printer of the service the engine writes the job into a file of
  // ours instead of handing it over itself in the window thread, where a
  // service that does not answer would hold every window: it is handed
  // over beside them.
  const bool toService = printer.outputFormat() == QPrinter::NativeFormat;
  QTemporaryFile job(QDir::tempPath() + QStringLiteral("/kolvane-wydruk-XXXXXX"));
  if (toService) {
    if (!job.open()) {
      *failure = QStringLiteral("Nie udało się rozpocząć drukowania!");
      return false;
    }
    printer.printEngine()->setProperty(QPrintEngine::PPK_OutputFileName, job.fileName());
  }
  QPainter painter;
  const bool begun = painter.begin(&printer);
  const bool ended = begun && SendPages(printer, painter, count, page);
  if (toService) printer.printEngine()->setProperty(QPrintEngine::PPK_OutputFileName, QString());
  if (!begun) {
    *failure = QStringLiteral("Nie udało się rozpocząć drukowania!");
    return false;
  }
  if (toService && ended) {
    const JobAnswer answer =
        HandOverJob(printer.printerName(), job.fileName(), jobName, JobOptionsOf(printer));
    if (answer.state != QueueState::Ready) {
      *failure = QueueMessage(answer.state, printer.printerName(), answer.detail);
      return false;
    }
  }
  return ended;
}

// The job, and then why it failed, under the normal pointer: the message
// waits for the user's OK, and the busy pointer over it said the program
// was still at work.
bool PlayPages(QPrinter& printer, qsizetype count, const std::function<QPicture(qsizetype)>& page,
               const QString& jobName) {
  if (sendingPages) return false;
  QString failure;
  const bool printed = SendPagesAsJob(printer, count, page, jobName, &failure);
  if (!failure.isEmpty()) vb::MsgBox(failure, vb::vbCritical);
  return printed;
}

}  // namespace

bool PrintPages(QPrinter& printer, const ReportPages& pages, const QString& jobName) {
  return PlayPages(
      printer, pages.size(), [&pages](qsizetype i) { return pages[i]; }, jobName);
}

bool PrintPages(QPrinter& printer, PageSpool& pages, const QString& jobName) {
  return PlayPages(
      printer, pages.Count(), [&pages](qsizetype i) { return pages.Page(i); }, jobName);
}

bool LayOutReports(const ReportsList& reports) {
  bool fits = true;
  // Every report, also after one that does not fit: "Nie" prints them all
  // as they are laid out now.
  for (VBReport* report : reports) {
    report->LayOutForPrinter();
    if (!report->CheckReport()) fits = false;
  }
  return fits;
}

bool AnyOffA4(const ReportsList& reports) {
  for (const VBReport* report : reports)
    if (report->OffA4()) return true;
  return false;
}

namespace {

QString A4OnlyText() {
  return QStringLiteral(
      "Ten druk jest dostosowany jedynie do rozmiarów formatu A4. Proszę zmienić opcje drukowania.");
}

}  // namespace

void ShowA4Notice() { vb::MsgBox(A4OnlyText(), vb::vbInformation | vb::vbOKOnly); }

namespace {

// Lays every report out for the printer just chosen; false when one leaves
// the printable area. An error of a report's content is shown here: the
// print run is started by a button, with no builder above it to report it.
bool ReportsFit(const ReportsList& reports, bool* failed) {
  *failed = false;
  try {
    return LayOutReports(reports);
  } catch (const std::exception& e) {
    ShowUnexpectedError(QString::fromUtf8(e.what()));
    *failed = true;
  }
  return true;
}

}  // namespace

bool RunPrintJob(const ReportsList& reports, QWidget* owner) {
  // Started while a job is being sent (by a window repainting meanwhile):
  // the printer is that job's until it ends.
  if (sendingPages) return false;
  for (;;) {
    if (!PrinterSetup(owner)) return false;
    // A queue that takes no jobs is named before anything is rendered.
    const QString refusal = QueueRefusal(*PrinterDC);
    if (!refusal.isEmpty()) {
      vb::MsgBox(refusal, vb::vbCritical);
      return false;
    }
    bool failed = false;
    const bool fits = ReportsFit(reports, &failed);
    if (failed) return false;
    if (AnyOffA4(reports)) {
      // A printout made for A4 only goes nowhere else: OK opens the dialog
      // again for another paper.
      if (vb::MsgBox(A4OnlyText(), vb::vbExclamation | vb::vbOKCancel) == vb::vbOK) continue;
      return false;
    }
    if (fits) break;
    const int answer = vb::MsgBox(
        QStringLiteral("Dokument wychodzi poza obszar drukowania!\r\nCzy chcesz zmienić wielkość papieru?"),
        vb::vbExclamation | vb::vbYesNoCancel);
    if (answer == vb::vbYes) continue;
    if (answer == vb::vbNo) break;
    return false;
  }
  // The pages wait for the printer in a file, not in memory. A rendering
  // that failed or was closed before it ended prints nothing: no job of
  // some of the pages, and no empty job.
  PageSpool pages;
  const bool made = MakePagesWithProgress(
      reports,
      [&pages](PageMaker& maker) {
        QPicture page;
        if (!maker.Next(&page)) return false;
        pages.Append(page);
        return true;
      },
      owner);
  if (!made || pages.Count() == 0 || !PrinterDC) return false;
  return PrintPages(*PrinterDC, pages, PrintJobName(reports));
}

void PrintReport(VBReport* report) {
  if (!report) return;
  PrepareReport(*report);
  Drukuj window(ActivePrintOwner());
  window.SetReportsList({report});
  window.Nazwa->setText(report->Title);
  ShowModal(window);
}

void PrintReports(ReportsList* reports) {
  if (!reports) return;
  for (VBReport* report : *reports) PrepareReport(*report);
  Drukuj window(ActivePrintOwner());
  window.SetReportsList(*reports);
  window.Nazwa->setText(PrintoutName(*reports));
  ShowModal(window);
}

// ---- Drukuj ---------------------------------------------------------------------

Drukuj::Drukuj(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Drukowanie"));
  SetUpFixedWindow(this, 4860, 1425);
  PrintBg = new QFrame(this);
  PrintBg->setGeometry(TwipsRect(120, 120, 4575, 735));
  PrintBg->setObjectName(QStringLiteral("PrintBg"));
  PrintBg->setStyleSheet(QStringLiteral("QFrame#PrintBg { background: white; }"));
  SetFlatBorder(PrintBg);
  Nazwa = new QLabel(PrintBg);
  Nazwa->setGeometry(TwipsRect(45, 0, 4485, 705));
  Nazwa->setWordWrap(true);
  Nazwa->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  ButtonPrint = MakeButton(this, QStringLiteral("Drukuj"), TwipsRect(120, 960, 1455, 345));
  ButtonPrev = MakeButton(this, QStringLiteral("Podgląd"), TwipsRect(1680, 960, 1455, 345));
  ButtonClose = MakeButton(this, QStringLiteral("Zamknij"), TwipsRect(3240, 960, 1455, 345));
  connect(ButtonPrint, &BlueCommand::Click, this, &Drukuj::ButtonPrint_Click);
  connect(ButtonPrev, &BlueCommand::Click, this, &Drukuj::ButtonPrev_Click);
  connect(ButtonClose, &BlueCommand::Click, this, &Drukuj::ButtonClose_Click);
}

void Drukuj::ButtonPrint_Click() { RunPrintJob(reportsList_, this); }

void Drukuj::ButtonPrev_Click() {
  ReportPreview preview(this);
  preview.SetReportsList(reportsList_);
  if (preview.Load()) ShowModal(preview);
}

void Drukuj::ButtonClose_Click() { close(); }

// ---- ReportPreview_Loading ----------------------------------------------------------

void LoadingBarWidget::SetFraction(double fraction) {
  fraction_ = fraction;
  repaint();
}

void LoadingBarWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Window));
  DeviceContext dc(&painter);
  TextEdit::FillRectColor(&dc, 0, 0, float(fraction_ * width()), float(height()), GetMainColor());
}

namespace {

// How long the progress window waits for the display to show it before it
// makes pages all the same (a window never shown, such as one minimised).
constexpr qint64 kExposeWaitMs = 2000;

}  // namespace

ReportPreview_Loading::ReportPreview_Loading(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Proszę czekać..."));
  SetUpFixedWindow(this, 4695, 1410);
  Status = new QGroupBox(this);
  Status->setGeometry(TwipsRect(120, 120, 4455, 735));
  LoadingBar = new LoadingBarWidget(Status);
  LoadingBar->setGeometry(TwipsRect(120, 360, 4215, 255));
  SetFlatBorder(LoadingBar);
  BlueCommand1 = MakeButton(this, QStringLiteral("Anuluj"), TwipsRect(3000, 960, 1575, 345));
  connect(BlueCommand1, &BlueCommand::Click, this, &ReportPreview_Loading::BlueCommand1_Click);
  Status->setTitle(QStringLiteral("Trwa ładowanie strony 1 z %1").arg(PageCount));
  // One page a tick, with every event waiting handled between two ticks.
  Timer1 = new QTimer(this);
  Timer1->setInterval(0);
  connect(Timer1, &QTimer::timeout, this, &ReportPreview_Loading::Timer1_Timer);
  Timer1->start();
}

ReportPreview_Loading::~ReportPreview_Loading() = default;

void ReportPreview_Loading::SetReportsList(const ReportsList& reports) {
  reportsList_ = reports;
  PageCount = ExpectedPageCount(reports);
  Status->setTitle(QStringLiteral("Trwa ładowanie strony 1 z %1").arg(PageCount));
}

void ReportPreview_Loading::SetStatus() {
  const int done = hImage ? int(hImage->size()) : made_;
  if (done == PageCount)
    Status->setTitle(QStringLiteral("Zakończono ładowanie stron."));
  else
    Status->setTitle(QStringLiteral("Trwa ładowanie strony %1 z %2.").arg(done + 1).arg(PageCount));
  // With no pages expected the bar stays empty.
  LoadingBar->SetFraction(PageCount > 0 ? qMin(1.0, double(done) / PageCount) : 0.0);
  repaint();
}

void ReportPreview_Loading::AddImagePrint(const QPicture& page) {
  if (hImage) hImage->append(page);
}

// On a real display a window shown is mapped and exposed some time later:
// until then whatever it paints is lost.
bool ReportPreview_Loading::OnScreen() const {
  const QWindow* window = windowHandle();
  return window && window->isExposed();
}

void ReportPreview_Loading::Timer1_Timer() {
  // A tick inside a window opened from a tick (the error's message box)
  // makes nothing; nor does one after the window closed.
  if (working_ || !isVisible()) return;
  if (!maker_) {
    if (!shown_.isValid()) shown_.start();
    if (!OnScreen() && shown_.elapsed() < kExposeWaitMs) return;
    PageCount = ExpectedPageCount(reportsList_);
    maker_ = std::make_unique<PageMaker>(reportsList_);
    SetStatus();
    return;
  }
  working_ = true;
  bool more = false;
  try {
    if (MakeNextPage) {
      more = MakeNextPage(*maker_);
    } else {
      QPicture page;
      more = maker_->Next(&page);
      if (more) AddImagePrint(page);
    }
  } catch (const std::exception& e) {
    Timer1->stop();
    working_ = false;
    ShowUnexpectedError(QString::fromUtf8(e.what()));
    reject();
    return;
  }
  working_ = false;
  if (more) ++made_;
  SetStatus();
  if (!more) {
    Timer1->stop();
    accept();
  }
}

void ReportPreview_Loading::BlueCommand1_Click() { reject(); }

void ReportPreview_Loading::done(int result) {
  // Closed in any way ("Anuluj", Escape, the close box): no page more.
  Timer1->stop();
  QDialog::done(result);
}

bool MakePagesWithProgress(const ReportsList& reports, const std::function<bool(PageMaker&)>& makeNextPage,
                           QWidget* owner) {
  ReportPreview_Loading loading(owner);
  loading.SetReportsList(reports);
  loading.MakeNextPage = makeNextPage;
  return ShowModal(loading) == QDialog::Accepted;
}
