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
  // Renders the pages under the progress window and selects "75%". An
  // empty reports list shows "Nieprawidłowe źródło danych!" and gives false:
  // the window is then not shown.
  bool Load();
  void AddImagePrint(const QPicture& page) { pages_.append(page); }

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

  // State the view paints from.
  int CurrentPageNr() const { return currentPage_; }
  int PagesCount() const { return int(pages_.size()); }
  const ReportPages& Pages() const { return pages_; }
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
  void LoadPages();
  void FreePages();
  void DrawPage();
  void Layout();
  void ZoomChange();
  void GoToPage(int page);
  void ShowStatus();

  ReportsList reportsList_;
  ReportPages pages_;
  int currentPage_ = 1;
  float pageWidth_ = 0;
  float pageHeight_ = 0;
};
