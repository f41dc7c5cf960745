#pragma once
// "Podgląd raportu": the pages of a reports list one at a time on a dark
// background, zoomed from 25 to 150 %, with scroll bars when the page is
// larger than the view, page buttons, "Opcje" (another printer: the pages
// are made anew) and "Drukuj" (the print run). A long printout is shown
// from its first page while the rest is laid out behind it, a slice of
// pages at a time from the event loop, the page counter growing; "Anuluj"
// beside the zoom list stops that and keeps the pages found so far, the
// counter then saying they are a part ("1 / 3656 z 9999", "z …" while the
// whole count is not known). A printout built again for the printer chosen
// in "Opcje" (seconds, for a long one) can be stopped with "Anuluj" or
// Escape: the preview then shows what it showed, for the printer before.
#include <QDialog>
#include <memory>

#include "reports/printing.h"

class QComboBox;
class QLabel;
class QScrollBar;
class QTimer;
class ReportPreview;

// The page view (`Prev`): paints the current page as the preview places it.
class PreviewView : public QWidget {
 public:
  explicit PreviewView(ReportPreview* owner);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  ReportPreview* owner_;
};

class ReportPreview : public QDialog {
  Q_OBJECT
 public:
  explicit ReportPreview(QWidget* parent = nullptr);
  ~ReportPreview() override;

  void SetReportsList(const ReportsList& reports) { reportsList_ = reports; }
  // Finds where the first pages begin (every page of a short printout) and
  // selects "75%"; the rest is found behind the shown window (LayingOut).
  // A page is drawn when it is shown. An empty reports list shows
  // "Nieprawidłowe źródło danych!" and gives false: the window is then not
  // shown.
  bool Load();
  // Pages are still being found behind the shown ones.
  bool LayingOut() const { return bool(maker_); }
  // How long Load finds pages before the window is shown (a short printout
  // is found whole in it), and how long each later slice takes, between
  // which the window takes clicks and paints; each finds one page at least.
  qint64 FirstFindMs = 100;
  qint64 FindSliceMs = 25;

  BlueCommand* ButtonPrint;
  BlueCommand* ButtonProperties;
  BlueCommand* NavigateLeftMax;
  BlueCommand* NavigateLeft;
  QLabel* lblStatus;
  BlueCommand* NavigateRight;
  BlueCommand* NavigateRightMax;
  QComboBox* poleZoom;
  BlueCommand* ButtonClose;
  // "Anuluj": shown while pages are being found, and while the printout
  // is built again for another printer.
  BlueCommand* ButtonCancel;
  PreviewView* Prev;
  QScrollBar* ScrollY;
  QScrollBar* ScrollX;

  void ButtonPrint_Click();
  void ButtonProperties_Click();
  void NavigateLeftMax_Click();
  void NavigateLeft_Click();
  void NavigateRight_Click();
  void NavigateRightMax_Click();
  void poleZoom_Click();
  void ButtonClose_Click();
  void ButtonCancel_Click();

  // Shows the page counter between the arrows. A counter longer than the
  // room between them ("9999 / 9999") moves the arrows after it, and the
  // zoom list after them when they would reach it, as far aside as it
  // needs; a short one leaves them in their places.
  void ShowCounter(const QString& text);

  // State the view paints from.
  int CurrentPageNr() const { return currentPage_; }
  int PagesCount() const { return int(places_.size()); }
  // The page of that index (from 0), drawn when first asked for; the last
  // few pages drawn are kept.
  const QPicture& PageAt(int index) const;
  int Zoom() const;  // the selected percentage
  // Size of the zoomed page and its offset in the view (screen pixels).
  QSizeF ZoomedPageSize() const;
  QPointF PageOffset() const;
  // Paints the view: background, decoration, shadow and the page.
  void PaintPage(QPainter& painter, const QSize& view) const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  // While the printout is built again: "Anuluj" pressed or Escape asks the
  // build to stop, and no other input reaches any window.
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 public:
  // Closed in any way (the close box, Escape, "Zamknij"): no page more is
  // found.
  void done(int result) override;

 private:
  void LoadPages();
  // Finds the places of further pages until every page is found or `budget`
  // milliseconds passed (at least one page); at the end the pages shown
  // are drawn again with their reports' page counts.
  void FindPages(qint64 budget);
  // Stops finding pages; those found stay.
  void StopFinding();
  void FreePages();
  // What the places of the pages depend on: each report's sheet, margins
  // and printable area.
  QList<float> LayoutKey() const;
  void DrawPage();
  void Layout();
  void ZoomChange();
  void GoToPage(int page);
  void ShowStatus();
  // The pages of the whole printout as the footers print them: the reports'
  // page counts, "…" while one is not counted.
  QString PageCountShown() const;

  ReportsList reportsList_;
  // The walk that finds the pages not yet found, and its ticks.
  std::unique_ptr<PageMaker> maker_;
  QTimer* finder_;
  std::vector<PagePlace> places_;
  QList<float> layoutKey_;
  // The pages drawn last, the newest first.
  mutable QList<QPair<int, QPicture>> drawn_;
  // The pages found are a part: the layout was stopped before the last.
  bool partial_ = false;
  // The printout is being built again for another printer; the user asked
  // that build to stop.
  bool rebuilding_ = false;
  bool stopAsked_ = false;
  int currentPage_ = 1;
  float pageWidth_ = 0;
  float pageHeight_ = 0;
};
