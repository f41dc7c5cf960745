#pragma once
// Printing a report or a list of reports: the preparation, the print window
// "Drukowanie", the progress window that renders the pages, and the print
// run that asks for the printer and plays the pages to it as one job.
#include <QDialog>
#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "reports/vbreport.h"

class BlueCommand;
class QGroupBox;
class QLabel;
class QFrame;
class QPrinter;
class QTemporaryFile;

// The reports of one printout, owned by the builder that made them.
using ReportsList = QList<VBReport*>;

// The busy pointer for the time of one step of printing that holds the
// windows (a job sent, reports laid out anew for another printer).
class BusyPointer {
 public:
  BusyPointer();
  ~BusyPointer();
  BusyPointer(const BusyPointer&) = delete;
  BusyPointer& operator=(const BusyPointer&) = delete;
};

// ---- Steps of printing, callable without the windows ------------------------

// Before the print window: counts the pages, records the column shares,
// empties the first footer label of invoices and corrections ("FAKTURA",
// "KOREKTA") and hides the columns of width 0.
void PrepareReport(VBReport& report);
// The same without counting the pages, as the print window prepares a
// report: the print run counts them as it lays the report out for the
// printer chosen, and the preview as it lays out its pages behind the
// first one. PageCount stays as it was (0 on a report never counted).
void PrepareReportUncounted(VBReport& report);
// The name of the printout in the print window: the only report's title,
// or "Dokumentów: " and the number of reports.
QString PrintoutName(const ReportsList& reports);
// The print job's name: the program's title, " - ", then "dokumenty" for
// several reports, else the only report's title.
QString PrintJobName(const ReportsList& reports);
// Pages expected over all reports (their PageCount).
int ExpectedPageCount(const ReportsList& reports);
// Measures every report for the current printer and draws its pages.
void RenderReports(const ReportsList& reports, ReportPages& pages,
                   const std::function<void()>& setStatus = {});

// Where a page of a reports list begins: its report, its start in that
// report's walk and its number there (from 1).
struct PagePlace {
  VBReport* report = nullptr;
  VBReport::PageStart start;
  int number = 1;
};
// Draws the page at that place, exactly as RenderReports draws it.
QPicture DrawPageAt(const PagePlace& place);

// The pages of a reports list one at a time, those of the first report
// first, so that a window can show its progress and take input between two
// pages: only the page being made is held. When a report's last page is
// walked, its page count becomes the number of its pages walked.
class PageMaker {
 public:
  // Measures every report for the current printer: its page size and the
  // columns from their shares.
  explicit PageMaker(const ReportsList& reports);
  // Walks the next page, drawn into `picture` when one is given; false when
  // every page was made.
  bool Next(QPicture* picture);
  // The next page drawn straight onto `painter` (VBReport::DrawPage); false
  // when every page was made.
  bool Next(QPainter& painter);
  // Every page was made.
  bool Done() const { return report_ >= reports_.size(); }
  // Where the page that Next made last begins.
  const PagePlace& Last() const { return last_; }

 private:
  void Advance(const std::optional<VBReport::PageStart>& start);

  ReportsList reports_;
  qsizetype report_ = 0;
  PagePlace next_;
  PagePlace last_;
};

// The pages of a print run kept in a temporary file rather than in memory,
// each read back when it goes to the printer. A page that cannot be written
// raises std::runtime_error.
class PageSpool {
 public:
  PageSpool();
  ~PageSpool();
  PageSpool(const PageSpool&) = delete;
  PageSpool& operator=(const PageSpool&) = delete;
  void Append(const QPicture& page);
  qsizetype Count() const { return qsizetype(pages_.size()); }
  QPicture Page(qsizetype index);

 private:
  struct Entry {
    qint64 offset = 0;
    qint64 size = 0;
    QRect frame;
  };
  std::unique_ptr<QTemporaryFile> file_;
  std::vector<Entry> pages_;
};
// The message naming the printer when its queue cannot take a job now (it
// refuses jobs, the print service is down, the printer is gone); "" when
// it can, and for the PDF output.
QString QueueRefusal(const QPrinter& printer);
// Plays the pages to the printer as one job: each page's picture with its
// corner on the sheet's corner. False (and the user told, the printer
// named) when the job cannot be started or the print service refuses it.
// While the queue is asked, the pages go out and the job is handed to the
// print service, the pointer is busy and the windows repaint (no input is
// taken); a service that leaves the job waiting kPrintServiceWaitMs ends
// the print as one that is down. A second job meanwhile is refused (false,
// no message).
bool PrintPages(QPrinter& printer, const ReportPages& pages, const QString& jobName);
bool PrintPages(QPrinter& printer, PageSpool& pages, const QString& jobName);
// The pages of the reports drawn straight onto the printer as one job, each
// laid out and its text shaped once, as PrintPages prints the pages that
// RenderReports records (the same marks at the same places), with its
// messages, busy pointer and refusal of a second job.
bool DrawReportsToPrinter(QPrinter& printer, const ReportsList& reports, const QString& jobName);
// Lays every report out for the printer now chosen and counts its pages;
// false when any of them leaves the printable area. A report built for
// another printer is built again for this one (VBReport::BuildForPrinter)
// and prepared as the print window prepares a report, so that it prints as
// a build for this printer does; one built for it stays as it is. Under a
// ReportWork that stops it (ReportStopped) every report is left as it was.
bool LayOutReports(const ReportsList& reports);
// A report made for A4 only is laid out on other paper.
bool AnyOffA4(const ReportsList& reports);
// The notice of the A4-only printouts (the preview shows it).
void ShowA4Notice();
// The print run: the print dialog, the queue's state, the layout for the
// printer chosen, the A4-only rule and the fit check with their questions,
// the rendering under the progress window and the job. True when the job
// was handed to the printer and taken; nothing is printed when the dialog
// is cancelled, nor when a job is being sent already.
bool RunPrintJob(const ReportsList& reports, QWidget* owner);

// Shows the print window for one report, or for a list (null: nothing).
void PrintReport(VBReport* report);
void PrintReports(ReportsList* reports);

// ---- Windows ------------------------------------------------------------------

// "Drukowanie": the printout's name with "Drukuj", "Podgląd" and "Zamknij".
class Drukuj : public QDialog {
  Q_OBJECT
 public:
  explicit Drukuj(QWidget* parent = nullptr);
  void SetReportsList(const ReportsList& reports) { reportsList_ = reports; }
  const ReportsList& ReportsListRef() const { return reportsList_; }

  QFrame* PrintBg;
  QLabel* Nazwa;
  BlueCommand* ButtonPrint;
  BlueCommand* ButtonPrev;
  BlueCommand* ButtonClose;

  void ButtonPrint_Click();
  void ButtonPrev_Click();
  void ButtonClose_Click();

 private:
  ReportsList reportsList_;
};

// The bar of the progress window: filled from the left in the main colour.
class LoadingBarWidget : public QWidget {
 public:
  explicit LoadingBarWidget(QWidget* parent = nullptr) : QWidget(parent) {}
  void SetFraction(double fraction);
  double Fraction() const { return fraction_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  double fraction_ = 0;
};

// "Proszę czekać...": makes the pages of the reports one at a time, one
// page a timer tick, so that its caption and bar are painted after each
// page and "Anuluj" is taken between two pages; closes itself when the
// last page is made. Nothing is made before the window is on the screen.
class ReportPreview_Loading : public QDialog {
  Q_OBJECT
 public:
  explicit ReportPreview_Loading(QWidget* parent = nullptr);
  ~ReportPreview_Loading() override;
  void SetReportsList(const ReportsList& reports);
  ReportPages* hImage = nullptr;  // the page list to fill; owned by the caller
  int PageCount = 0;              // pages expected over all reports
  // Makes one page more with the maker and tells whether there was one;
  // left empty, each page is drawn into hImage.
  std::function<bool(PageMaker&)> MakeNextPage;

  QGroupBox* Status;
  LoadingBarWidget* LoadingBar;
  BlueCommand* BlueCommand1;
  QTimer* Timer1;

  void SetStatus();
  void AddImagePrint(const QPicture& page);
  void Timer1_Timer();
  void BlueCommand1_Click();
  // Pages made so far.
  int PagesMade() const { return made_; }
  void done(int result) override;

 private:
  bool OnScreen() const;

  ReportsList reportsList_;
  std::unique_ptr<PageMaker> maker_;
  QElapsedTimer shown_;
  int made_ = 0;
  bool working_ = false;
};

// Makes the pages of the reports under the progress window (modal), each
// handed to `makeNextPage` (the window's MakeNextPage); false when the
// window was closed before every page was made.
bool MakePagesWithProgress(const ReportsList& reports, const std::function<bool(PageMaker&)>& makeNextPage,
                           QWidget* owner);
