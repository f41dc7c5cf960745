#pragma once
// "Podgląd raportu": the pages of a reports list one at a time on a dark
// background, zoomed from 25 to 150 %, with scroll bars when the page is
// larger than the view, page buttons, "Opcje" (another printer: the pages
// are made anew) and "Drukuj" (the print run).
#include <QDialog>

#include "reports/printing.h"

class QComboBox;
class QLabel;
class QScrollBar;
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
  // Finds where every page begins under the progress window and selects
  // "75%"; a page is drawn when it is shown. An empty reports list shows
  // "Nieprawidłowe źródło danych!" and gives false, and so does "Anuluj" in
  // the progress window: the window is then not shown.
  bool Load();

  BlueCommand* ButtonPrint;
  BlueCommand* ButtonProperties;
  BlueCommand* NavigateLeftMax;
  BlueCommand* NavigateLeft;
  QLabel* lblStatus;
  BlueCommand* NavigateRight;
  BlueCommand* NavigateRightMax;
  QComboBox* poleZoom;
  BlueCommand* ButtonClose;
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
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  bool LoadPages();
  void FreePages();
  // What the places of the pages depend on: each report's sheet, margins
  // and printable area.
  QList<float> LayoutKey() const;
  void DrawPage();
  void Layout();
  void ZoomChange();
  void GoToPage(int page);
  void ShowStatus();

  ReportsList reportsList_;
  std::vector<PagePlace> places_;
  QList<float> layoutKey_;
  // The pages drawn last, the newest first.
  mutable QList<QPair<int, QPicture>> drawn_;
  int currentPage_ = 1;
  float pageWidth_ = 0;
  float pageHeight_ = 0;
};
