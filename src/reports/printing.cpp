#include "reports/printing.h"

#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHash>
#include <QLabel>
#include <QLoggingCategory>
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

// A report printed without its build kept could not be laid out for another
// printer: the tests fail on this category's messages.
Q_LOGGING_CATEGORY(lcPrintouts, "kolvane.printouts")

// ---- Steps --------------------------------------------------------------------

namespace {

// The preparation after the pages' count (or instead of it): the column
// shares, the invoice's footer and the columns of no width.
void PrepareCounted(VBReport& report) {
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

}  // namespace

void PrepareReport(VBReport& report) {
  report.CheckReport();
  PrepareCounted(report);
}

void PrepareReportUncounted(VBReport& report) {
  // The number columns widened as CheckReport widens them, before their
  // shares are recorded.
  report.FitNumberColumns();
  PrepareCounted(report);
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
  Advance(next_.report->MakePage(next_.start, next_.number, picture));
  return true;
}

bool PageMaker::Next(QPainter& painter) {
  if (report_ >= reports_.size()) return false;
  last_ = next_;
  Advance(next_.report->DrawPage(next_.start, next_.number, painter));
  return true;
}

void PageMaker::Advance(const std::optional<VBReport::PageStart>& start) {
  if (start) {
    next_.start = *start;
    ++next_.number;
    return;
  }
  next_.report->SetWalkedPageCount(next_.number);
  if (++report_ < reports_.size()) next_ = PagePlace{reports_[report_], {}, 1};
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

BusyPointer::BusyPointer() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
BusyPointer::~BusyPointer() { QGuiApplication::restoreOverrideCursor(); }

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

// The running job's mark for the time of one job, taken back however it
// ends.
class JobRunning {
 public:
  JobRunning() { sendingPages = true; }
  ~JobRunning() { sendingPages = false; }
  JobRunning(const JobRunning&) = delete;
  JobRunning& operator=(const JobRunning&) = delete;
};

// Whether a job option of the dialog holds the value the dialog starts
// every printer on (one page a sheet, no banner, the middle priority): left
// so, it is no choice of the user's, and the printer's own options (an
// instance's number-up=2) or the service's defaults decide, as they do for
// "lp -d queue/instance".
bool DialogStartValue(const QString& name, const QString& value) {
  static const QHash<QString, QString> kStart = {
      {QStringLiteral("number-up"), QStringLiteral("1")},
      {QStringLiteral("number-up-layout"), QStringLiteral("lrtb")},
      {QStringLiteral("job-billing"), QString()},
      {QStringLiteral("job-priority"), QStringLiteral("50")},
      {QStringLiteral("job-sheets"), QStringLiteral("none,none")},
      {QStringLiteral("job-hold-until"), QStringLiteral("no-hold")},
  };
  const auto start = kStart.constFind(name);
  return start != kStart.cend() && *start == value;
}

// What Qt's print engine would give the service with the job: the paper,
// the copies, the sides, the orientation and the options of the dialog and
// of the printer's instance, less the dialog's options it left at their
// start values.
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
  for (qsizetype i = 0; i + 1 < pairs.size(); i += 2)
    if (!DialogStartValue(pairs[i], pairs[i + 1])) add(pairs[i].toLocal8Bit(), pairs[i + 1].toLocal8Bit());
  return options;
}

// What the print service cannot do with the sides asked: both sides, by
// the print settings or by the printer's own options (an instance of the
// user's print options that sets them), of a printer that prints on one
// side only go one-sided, and the user is told so before the job is
// printed; "" when nothing is to be told.
QString SidesNotice(const QPrinter& printer, const QueueSides& sides) {
  if (sides.state != QueueState::Ready && sides.state != QueueState::NotAccepting) return {};
  if (sides.twoSided) return {};
  if (printer.duplex() == QPrinter::DuplexNone && !sides.twoSidedByDefault &&
      !UserPrintOption(printer.printerName(), "sides").startsWith("two-sided"))
    return {};
  return QStringLiteral("Drukarka „%1” nie drukuje dwustronnie; wydruk będzie jednostronny.")
      .arg(printer.printerName());
}

// The sides notice, once, before a job is begun (under the normal pointer).
// The sides are asked of the service beside the windows (Qt's own
// description of the printer would ask it in the window's thread, without
// a bound); a service that did not answer gives the message of a job not
// printed, and no job is begun. "" when the job may go on.
QString TellSides(const QPrinter& printer) {
  if (printer.outputFormat() != QPrinter::NativeFormat) return {};
  const QueueSides sides = SidesOf(printer.printerName());
  if (sides.state == QueueState::ServiceDown) return QueueMessage(sides.state, printer.printerName());
  const QString notice = SidesNotice(printer, sides);
  if (!notice.isEmpty()) vb::MsgBox(notice, vb::vbInformation);
  return {};
}

// One job on the printer: the queue asked, the painter begun, the pages
// drawn one after the other with the painter's origin on the sheet's
// corner, then the job handed to the print service.
//
// For a printer of the service the engine writes the job into a file of
// ours instead of handing it over itself in the window thread, where a
// service that does not answer would hold every window: it is handed over
// beside them. A job that may be abandoned half-way writes a PDF into a
// hidden file beside the one chosen, put in its place when the job ends
// whole: an abandoned one leaves no part of a document, nor takes the
// place of the file that was there.
class PrintJob {
 public:
  PrintJob(QPrinter& printer, const QString& jobName, bool mayBeAbandoned)
      : printer_(printer), jobName_(jobName), mayBeAbandoned_(mayBeAbandoned) {}
  ~PrintJob() {
    if (painter_.isActive()) Abandon();
  }
  PrintJob(const PrintJob&) = delete;
  PrintJob& operator=(const PrintJob&) = delete;

  bool Begin(QString* failure) {
    // A queue that refuses jobs would take nothing while Qt's engine
    // reports success: it is asked first.
    const QString refusal = QueueRefusal(printer_);
    if (!refusal.isEmpty()) {
      *failure = refusal;
      return false;
    }
    printer_.setDocName(jobName_);
    printer_.setFullPage(false);
    toService_ = printer_.outputFormat() == QPrinter::NativeFormat;
    const QString pdf =
        printer_.outputFormat() == QPrinter::PdfFormat ? printer_.outputFileName() : QString();
    if (toService_) {
      file_ = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/kolvane-wydruk-XXXXXX"));
    } else if (mayBeAbandoned_ && !pdf.isEmpty()) {
      const QFileInfo target(pdf);
      file_ = std::make_unique<QTemporaryFile>(target.absolutePath() + QStringLiteral("/.") +
                                               target.fileName() + QStringLiteral(".XXXXXX"));
      pdfTarget_ = pdf;
    }
    if (file_ && !file_->open()) {
      *failure = StartFailure();
      return false;
    }
    if (file_) SetOutput(file_->fileName());
    const bool begun = painter_.begin(&printer_);
    if (!begun) {
      if (file_) SetOutput(pdfTarget_);
      *failure = StartFailure();
      return false;
    }
    sheetCorner_ = -PainterOrigin(printer_);
    sinceRepaint_.start();
    return true;
  }

  // Draws the next page with `draw`, the painter's origin on the sheet's
  // corner; between pages the windows are repainted (input waits for the
  // end of the job, so no click reaches a window meanwhile).
  void DrawPage(const std::function<void(QPainter&)>& draw) {
    if (pages_ > 0) printer_.newPage();
    painter_.save();
    painter_.translate(sheetCorner_);
    draw(painter_);
    painter_.restore();
    ++pages_;
    if (sinceRepaint_.elapsed() >= kSendRepaintEveryMs) {
      QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
      sinceRepaint_.start();
    }
  }
  qsizetype Pages() const { return pages_; }

  // Ends the job: the file written, handed to the service or put in place.
  bool Finish(QString* failure) {
    const bool ended = painter_.end();
    if (file_) SetOutput(pdfTarget_);
    if (!ended) return false;
    if (toService_) {
      const JobAnswer answer =
          HandOverJob(printer_.printerName(), file_->fileName(), jobName_, JobOptionsOf(printer_));
      if (answer.state != QueueState::Ready) {
        *failure = QueueMessage(answer.state, printer_.printerName(), answer.detail);
        return false;
      }
    } else if (!pdfTarget_.isEmpty()) {
      // A new file's rights, as the engine would have made it.
      file_->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                            QFileDevice::ReadOther);
      file_->close();
      QFile::remove(pdfTarget_);
      if (!file_->rename(pdfTarget_)) {
        *failure = QStringLiteral("Nie można zapisać pliku %1.").arg(pdfTarget_);
        return false;
      }
      file_->setAutoRemove(false);
    }
    return true;
  }

  // Ends the painter and gives the job to nobody.
  void Abandon() {
    painter_.end();
    if (file_) SetOutput(pdfTarget_);
  }

 private:
  static QString StartFailure() { return QStringLiteral("Nie udało się rozpocząć drukowania!"); }
  void SetOutput(const QString& path) {
    printer_.printEngine()->setProperty(QPrintEngine::PPK_OutputFileName, path);
  }

  QPrinter& printer_;
  QString jobName_;
  bool mayBeAbandoned_;
  bool toService_ = false;
  std::unique_ptr<QTemporaryFile> file_;
  QString pdfTarget_;  // the PDF chosen, while the job writes beside it
  QPainter painter_;
  QPointF sheetCorner_;
  qsizetype pages_ = 0;
  QElapsedTimer sinceRepaint_;
};

// Plays `count` pages, each fetched as it goes, to the printer as one job,
// under the busy pointer; why it failed goes to `failure`.
bool SendPagesAsJob(QPrinter& printer, qsizetype count, const std::function<QPicture(qsizetype)>& page,
                    const QString& jobName, QString* failure) {
  const JobRunning running;
  const BusyPointer busy;
  PrintJob job(printer, jobName, false);
  if (!job.Begin(failure)) return false;
  // The window that closed just before (the progress window) is wiped off
  // at once, not left on the one beneath for the whole job.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  // The picture scales itself from its screen resolution to the printer's,
  // so the painter stays unscaled.
  for (qsizetype i = 0; i < count; ++i)
    job.DrawPage([&](QPainter& painter) { painter.drawPicture(QPointF(0, 0), page(i)); });
  return job.Finish(failure);
}

// The job, and then why it failed, under the normal pointer: the message
// waits for the user's OK, and the busy pointer over it said the program
// was still at work.
bool PlayPages(QPrinter& printer, qsizetype count, const std::function<QPicture(qsizetype)>& page,
               const QString& jobName) {
  if (sendingPages) return false;
  QString failure = TellSides(printer);
  const bool printed = failure.isEmpty() && SendPagesAsJob(printer, count, page, jobName, &failure);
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

bool DrawReportsToPrinter(QPrinter& printer, const ReportsList& reports, const QString& jobName) {
  if (sendingPages) return false;
  QString failure = TellSides(printer);
  bool printed = false;
  if (failure.isEmpty()) {
    const JobRunning running;
    const BusyPointer busy;
    PrintJob job(printer, jobName, false);
    if (job.Begin(&failure)) {
      PageMaker maker(reports);
      while (!maker.Done()) job.DrawPage([&maker](QPainter& painter) { maker.Next(painter); });
      printed = job.Finish(&failure);
    }
  }
  if (!failure.isEmpty()) vb::MsgBox(failure, vb::vbCritical);
  return printed;
}

bool LayOutReports(const ReportsList& reports) {
  // Another printer: each report built afresh for it and prepared, as the
  // print window would have prepared a build for it, beside the report as
  // it is; only then put in its place. Work stopped meanwhile
  // (ReportStopped) leaves every report as it was.
  std::vector<std::unique_ptr<VBReport>> fresh(size_t(reports.size()));
  for (qsizetype i = 0; i < reports.size(); ++i) {
    VBReport* report = reports[i];
    if (!report->HasBuild())
      qCCritical(lcPrintouts) << "A printout reached the print run without its build kept:" << report->Title;
    if (report->HasBuild() && report->BuiltForOtherPrinter()) {
      fresh[size_t(i)] = report->BuildForPrinter();
      if (fresh[size_t(i)]) PrepareReport(*fresh[size_t(i)]);
    }
  }
  for (qsizetype i = 0; i < reports.size(); ++i)
    if (fresh[size_t(i)]) reports[i]->SwapBuild(*fresh[size_t(i)]);
  bool fits = true;
  try {
    // Every report, also after one that does not fit: "Nie" prints them all
    // as they are laid out now.
    for (qsizetype i = 0; i < reports.size(); ++i) {
      VBReport* report = reports[i];
      if (!fresh[size_t(i)]) report->SetPageWidth();
      // The page count of the columns as the pages are drawn: from their shares.
      report->SizeColumnsFromShares();
      if (!report->CheckReport()) fits = false;
    }
  } catch (const ReportStopped&) {
    // The builds of before back in their places: what a report built for
    // the same printer as before was given is what it had.
    for (qsizetype i = 0; i < reports.size(); ++i)
      if (fresh[size_t(i)]) reports[i]->SwapBuild(*fresh[size_t(i)]);
    throw;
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
    ShowDatabaseError(e);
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
    // The printer chosen is remembered only once its job was made.
    if (!PrinterSetup(owner, false)) return false;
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
  // The pages are drawn straight onto the printer, one a tick of the
  // progress window, and the job goes to the service once they are all
  // drawn. A rendering that failed or was closed before it ended prints
  // nothing: no job of some of the pages, and no empty job.
  if (!PrinterDC) return false;
  QPrinter& printer = *PrinterDC;
  QString failure = TellSides(printer);
  bool printed = false;
  if (failure.isEmpty()) {
    const JobRunning running;
    PrintJob job(printer, PrintJobName(reports), true);
    bool begun = false;
    {
      const BusyPointer busy;
      begun = job.Begin(&failure);
    }
    if (begun) {
      const bool made = MakePagesWithProgress(
          reports,
          [&job](PageMaker& maker) {
            if (maker.Done()) return false;
            job.DrawPage([&maker](QPainter& painter) { maker.Next(painter); });
            return true;
          },
          owner);
      if (made && job.Pages() > 0) {
        // The progress window is wiped off at once, not left on the one
        // beneath while the job is handed over.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        const BusyPointer busy;
        printed = job.Finish(&failure);
      } else {
        job.Abandon();
      }
    }
  }
  if (printed) RememberPrinter();
  if (!failure.isEmpty()) vb::MsgBox(failure, vb::vbCritical);
  return printed;
}

void PrintReport(VBReport* report) {
  if (!report) return;
  PrepareReportUncounted(*report);
  Drukuj window(ActivePrintOwner());
  window.SetReportsList({report});
  window.Nazwa->setText(report->Title);
  ShowModal(window);
}

void PrintReports(ReportsList* reports) {
  if (!reports) return;
  for (VBReport* report : *reports) PrepareReportUncounted(*report);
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
    ShowDatabaseError(e);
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
