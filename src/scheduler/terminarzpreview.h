#pragma once
// The plan preview: a short list of plans, each with its icon, its subject in
// bold and its wrapped text, under a header that names the plans' time and
// date ("Podgląd planów" when there is none). The host fills it in one batch:
// Edit, ValueOfDate, an Add per plan, Update. The list is drawn once per
// batch into an image, and the scroll bar (4 pixels a step) shows a part.
#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <memory>

class QScrollBar;

class TerminarzPreviewItem {
 public:
  QString Temat;
  QString Tresc;
  QPixmap Icon;  // drawn with the preview's MaskColor as transparent; null: none
};

class TerminarzPreview : public QWidget {
  Q_OBJECT
 public:
  explicit TerminarzPreview(QWidget* parent = nullptr);

  // Starts a batch: the list is emptied (nothing when one is open).
  void Edit();
  // A new item at the end, only within a batch (null otherwise).
  TerminarzPreviewItem* Add();
  // Ends the batch: lays the items out and shows them from the top.
  void Update();
  // Empties the list and the date, at any time.
  void Clear();
  TerminarzPreviewItem* Item(int index) const { return items_.at(index - 1).get(); }
  int Count() const { return int(items_.size()); }
  bool Editing() const { return editing_; }

  // Accepted only within a batch; an invalid date is the zero date.
  void SetValueOfDate(const QDateTime& value);
  QDateTime ValueOfDate() const { return valueOfDate_; }
  void SetPreviewFont(const QFont& font);
  QColor MaskColor = QColor(255, 0, 0);
  QColor LineColor = QColor(127, 216, 243);
  void SetBackColor(const QColor& color);
  QColor BackColor() const { return backColor_; }

  // For tests and the host.
  QString HeaderText() const;
  QScrollBar* VScroll() const { return vscroll_; }
  int ContentHeight() const { return contentHeight_; }
  // The rows of the rendered list that carry a separator line.
  const QList<int>& SeparatorRows() const { return separators_; }
  // The first row of the list shown under the header.
  int ShownOffset() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void RenderItems();
  void Resize();
  int ContentWidth() const;
  int Viewport() const { return height() - kHeaderHeight; }

  static constexpr int kHeaderHeight = 20;
  std::vector<std::unique_ptr<TerminarzPreviewItem>> items_;
  bool editing_ = false;
  bool shown_ = false;
  QDateTime valueOfDate_;
  QFont font_;
  QColor backColor_ = Qt::white;
  QScrollBar* vscroll_;
  QImage content_;
  int contentHeight_ = 0;
  QList<int> separators_;
};
