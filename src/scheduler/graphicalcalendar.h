#pragma once
// The program's drawn month calendar: Rows x Cols consecutive months as a
// grid of month blocks. A click picks a day (value), the arrows in the title
// bars page through the months, the popup menu returns to today; marked days
// (date texts in the short date form "yyyy-MM-dd") are drawn bold in their
// own colour. The scheduler page and the document wizards host it.
#include <QColor>
#include <QDate>
#include <QStringList>
#include <QWidget>
#include <functional>

class QAction;
class QMenu;

class GraphicalCalendar : public QWidget {
  Q_OBJECT
 public:
  explicit GraphicalCalendar(QWidget* parent = nullptr);

  QDate value() const { return value_; }
  // A date other than the current one moves the shown months when it lies
  // outside them, redraws and raises DateChange; the same date does nothing.
  void setValue(const QDate& date);

  // Read by the next layout: the month of value is drawn in the last block
  // instead of the first.
  void SetSendToBack(bool on) { sendToBack_ = on; }
  bool SendToBack() const { return sendToBack_; }

  int Rows() const { return rows_; }
  int Cols() const { return cols_; }
  // Rows 1..7 and Cols 1..5; other values are ignored.
  void SetRows(int rows);
  void SetCols(int cols);

  QDate FirstShownMonth() const { return firstShown_; }
  // The day that carries the hover frame; invalid when none.
  QDate HoverDate() const { return hoverShown_ ? hoverDate_ : QDate(); }
  void SetSelectedDates(const QStringList& dates) { marked_ = dates; }
  QStringList GetSelectedDates() const { return marked_; }
  void StartListening();
  void RaisePositionChange();
  void Refresh();

  // The colours; each assignment redraws. They start with the look every
  // host gives the calendar: the window and button colours of the system,
  // white on the selected day, a red frame on today.
  QColor BackColor() const { return back_; }
  void SetBackColor(const QColor& color) { SetColor(back_, color); }
  QColor ForeColor() const { return fore_; }
  void SetForeColor(const QColor& color) { SetColor(fore_, color); }
  QColor SelectedForeColor() const { return selectedFore_; }
  void SetSelectedForeColor(const QColor& color) { SetColor(selectedFore_, color); }
  QColor SeparateLineColor() const { return separateLine_; }
  void SetSeparateLineColor(const QColor& color) { SetColor(separateLine_, color); }
  QColor TodayBorderColor() const { return todayBorder_; }
  void SetTodayBorderColor(const QColor& color) { SetColor(todayBorder_, color); }
  QColor DayNamesForeColor() const { return dayNamesFore_; }
  void SetDayNamesForeColor(const QColor& color) { SetColor(dayNamesFore_, color); }
  // Blue again after every Refresh.
  QColor SelectedBackColor() const { return selectedBack_; }
  void SetSelectedBackColor(const QColor& color) { SetColor(selectedBack_, color); }
  // The colour a marked day's number is drawn in (bold).
  static QColor MarkedColor() { return QColor(0, 19, 202); }
  // Whether the day is drawn bold in the marked colour.
  bool IsMarked(const QDate& day) const;

  double RowHeight() const { return rowHeight_; }
  double ColWidth() const { return colWidth_; }

  // Where a point of the control falls: block, day (0 when none) and band
  // (-2 title, -1 day names, 0..5 week rows).
  struct Hit {
    int r = 0, c = 0, band = 0, column = 0;
    QDate day;  // invalid when the point is on no day
  };
  Hit HitTest(const QPointF& point) const;
  // The cell of a date in its month block (week row and day column).
  static QPoint CellOf(const QDate& date);
  // The date the control shows in block (r, c).
  QDate BlockMonth(int r, int c) const;
  // The title of block (r, c): "marzec 2024".
  QString Title(int r, int c) const;
  // The arrows' paging, as the title bars' arrows do it.
  void PreviousMonth();
  void NextMonth();

 signals:
  void DateChange();
  void PositionChange(QDate& dateStart, bool& manualChange);
  void Click();
  void DblClick();
  // A left press on the month rows, after the control handled it; the
  // position is taken from the calendar area's corner.
  void MouseDown(int button, int shift, double x, double y);
  // Every release, after the popup menu of a right release has closed.
  void MouseUp(int button, int shift, double x, double y);
  // The pointer left the control.
  void MouseOut();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void CalculateLayout();
  void SetColor(QColor& member, const QColor& color) {
    member = color;
    update();
  }
  void Fit();
  void Position(bool manual);
  QRectF LeftArrow() const;
  QRectF RightArrow() const;

  QDate value_;
  QDate firstShown_;
  bool sendToBack_ = false;
  bool listening_ = false;
  bool shown_ = false;
  bool pointerOverDay_ = false;
  bool hoverShown_ = false;
  QDate hoverDate_;
  int rows_ = 1, cols_ = 1;
  QStringList marked_;
  QStringList dayNames_;
  double cellWidth_ = 20, cellHeight_ = 16, colWidth_ = 154, rowHeight_ = 131;
  double offsetX_ = 0, offsetY_ = 0;
  QColor back_, fore_, selectedFore_ = QColor(255, 255, 255), separateLine_, todayBorder_ = QColor(255, 0, 0),
                       dayNamesFore_, selectedBack_ = QColor(0, 0, 255);
};
