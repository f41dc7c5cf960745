#pragma once
// Printing a report or a list of reports: the preparation, the print window
// "Drukowanie", the progress window that renders the pages, and the print
// run that asks for the printer and plays the pages to it as one job.
#include <QDialog>
#include <QList>
#include <QString>
#include <QTimer>
#include <functional>

#include "reports/vbreport.h"

class BlueCommand;
class QGroupBox;
class QLabel;
class QFrame;
class QPrinter;

// The reports of one printout, owned by the builder that made them.
using ReportsList = QList<VBReport*>;

// ---- Steps of printing, callable without the windows ------------------------

// Before the print window: counts the pages, records the column shares,
// empties the first footer label of invoices and corrections ("FAKTURA",
// "KOREKTA") and hides the columns of width 0.
void PrepareReport(VBReport& report);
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
// The message naming the printer when its queue cannot take a job now (it
// refuses jobs, the print service is down, the printer is gone); "" when
// it can, and for the PDF output.
QString QueueRefusal(const QPrinter& printer);
// Plays the pages to the printer as one job: each page's picture with its
// corner on the sheet's corner. False (and the user told, the printer
// named) when the job cannot be started or the print service refuses it.
bool PrintPages(QPrinter& printer, const ReportPages& pages, const QString& jobName);
// Lays every report out again for the printer now chosen and counts its
// pages; false when any of them leaves the printable area.
bool LayOutReports(const ReportsList& reports);
// A report made for A4 only is laid out on other paper.
bool AnyOffA4(const ReportsList& reports);
// The notice of the A4-only printouts (the preview shows it).
void ShowA4Notice();
// The print run: the print dialog, the queue's state, the layout for the
// printer chosen, the A4-only rule and the fit check with their questions,
// the rendering under the progress window and the job. True when the job
// was handed to the printer and taken; nothing is printed when the dialog
// is cancelled.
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

// "Proszę czekać...": renders every page of the reports in its first timer
// tick, then closes itself.
class ReportPreview_Loading : public QDialog {
  Q_OBJECT
 public:
  explicit ReportPreview_Loading(QWidget* parent = nullptr);
  void SetReportsList(const ReportsList& reports);
  ReportPages* hImage = nullptr;  // the page list to fill; owned by the caller
  int PageCount = 0;              // pages expected over all reports

  QGroupBox* Status;
  LoadingBarWidget* LoadingBar;
  BlueCommand* BlueCommand1;
  QTimer* Timer1;

  void SetStatus();
  void AddImagePrint(const QPicture& page);
  void Timer1_Timer();
  void BlueCommand1_Click();

 private:
  ReportsList reportsList_;
};

// Renders the reports under the progress window (modal); false when the
// window was closed before the pages were made.
bool LoadPagesWithProgress(const ReportsList& reports, ReportPages& pages, QWidget* owner);
