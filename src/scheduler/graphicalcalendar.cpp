/*
 * Draws a grid of month blocks and lets the user pick a day, turn the months and see the day under
 * the pointer framed. Two dates carry the state: value_, the chosen day, and firstShown_, the
 * first of the month in the top left block, from which the other blocks are counted.
 * CalculateLayout takes the cell sizes from the font, Fit enlarges and centres the grid, and
 * painting and HitTest both work from those sizes, so their offsets must agree. Changes go out as
 * DateChange for the day and PositionChange for the months.
 */
#include "scheduler/graphicalcalendar.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "platform/vb.h"
#include "scheduler/terminarz_clock.h"
#include "shared/modal.h"

namespace {

// Counts calendar months and ignores the days: 31 January to 1 February is 1. Negative when to
// lies in an earlier month.
int MonthsBetween(const QDate& from, const QDate& to) {
  return 12 * (to.year() - from.year()) + (to.month() - from.month());
}

QDate FirstOf(const QDate& d) { return QDate(d.year(), d.month(), 1); }

// The week starts on Monday: Monday of the 1st gives lead -1.
int Lead(const QDate& month) { return FirstOf(month).dayOfWeek() - 2; }

// Shift 1, Ctrl 2, Alt 4, as the events pass them.
int Shift(const QMouseEvent* event) { return int(event->modifiers().toInt() >> 25) & 7; }

QString ShortDate(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

}  // namespace

GraphicalCalendar::GraphicalCalendar(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("GraphicalCalendar"));
  setFont(QFont(QStringLiteral("Arial"), 8));
  // Without tracking, move events would come only while a button is held, and the hover frame
  // would not follow the pointer.
  setMouseTracking(true);
  back_ = palette().color(QPalette::Base);
  fore_ = palette().color(QPalette::ButtonText);
  separateLine_ = dayNamesFore_ = palette().color(QPalette::Dark);
  const QLocale pl(QLocale::Polish, QLocale::Poland);
  // Day 1 is Monday in QLocale, which matches the Monday-first columns.
  for (int d = 1; d <= 7; ++d) dayNames_ << pl.dayName(d, QLocale::ShortFormat).left(2);
  // Must precede CalculateLayout, which derives firstShown_ from value_.
  value_ = terminarz::Today();
  CalculateLayout();
}

void GraphicalCalendar::CalculateLayout() {
  firstShown_ = FirstOf(value_);
  // Puts the chosen month in the last block instead of the first: with 2 rows of 3, the view
  // starts 5 months earlier.
  if (sendToBack_) firstShown_ = firstShown_.addMonths(-(rows_ * cols_ - 1));
  const QFontMetricsF fm(font());
  double w = 0, h = 0;
  QStringList texts = dayNames_;
  for (int d = 1; d <= 31; ++d) texts << QString::number(d);
  for (const QString& t : texts) {
    w = std::max(w, fm.horizontalAdvance(t));
    h = std::max(h, fm.height());
  }
  cellWidth_ = w + 6;
  cellHeight_ = h + 3;
  // Seven day columns with a margin of 7 pixels on either side; the painting and HitTest start the
  // days at that 7.
  colWidth_ = 7 * cellWidth_ + 14;
  // Eight cell heights: the title, the day names and up to six weeks, with 3 pixels between the
  // names and the weeks.
  rowHeight_ = 8 * cellHeight_ + 3;
}

// Does nothing until the first show. The widget is only ever enlarged here: spare width is split
// to centre the grid, spare height stays below it.
void GraphicalCalendar::Fit() {
  if (!shown_) return;
  const int needW = int(cols_ * colWidth_ + 2), needH = int(rows_ * rowHeight_ + 2);
  int w = width(), h = height();
  if (w >= needW) {
    offsetX_ = (w - needW) / 2.0;
  } else {
    w = needW;
    offsetX_ = 0;
  }
  if (h < needH) h = needH;
  offsetY_ = 0;
  if (w != width() || h != height()) resize(w, h);
  update();
}

void GraphicalCalendar::Position(bool manual) {
  bool m = manual;
  emit PositionChange(firstShown_, m);
}

// An invalid or unchanged date is dropped without a signal.
void GraphicalCalendar::setValue(const QDate& date) {
  if (!date.isValid() || date == value_) return;
  value_ = date;
  // The view moves no further than needed. With three blocks from January, a date in May gives m =
  // 4, above 2, so the view starts in March and May comes last; an earlier date's month comes
  // first.
  const int m = MonthsBetween(firstShown_, date);
  if (m < 0)
    firstShown_ = FirstOf(date);
  else if (m > rows_ * cols_ - 1)
    firstShown_ = FirstOf(date).addMonths(-(rows_ * cols_ - 1));
  if (listening_) Position(false);
  update();
  emit DateChange();
}

// A changed count is announced with true at the end even before StartListening, whereas SetCols
// announces only once listening.
void GraphicalCalendar::SetRows(int rows) {
  if (rows < 1 || rows > 7 || rows == rows_) return;
  rows_ = rows;
  Fit();
  if (listening_) Position(false);
  update();
  Position(true);
}

void GraphicalCalendar::SetCols(int cols) {
  if (cols < 1 || cols > 5) return;
  cols_ = cols;
  Fit();
  if (listening_) Position(false);
  update();
}

// Until this call, setValue and the month arrows move the view without a PositionChange.
void GraphicalCalendar::StartListening() {
  listening_ = true;
  Position(true);
}

void GraphicalCalendar::RaisePositionChange() { Position(true); }

void GraphicalCalendar::Refresh() {
  selectedBack_ = QColor(0, 0, 255);
  update();
}

// The marks are looked up as yyyy-MM-dd text, so marked_ has to hold dates in exactly that form.
bool GraphicalCalendar::IsMarked(const QDate& day) const { return marked_.contains(ShortDate(day)); }

// Blocks run along a row first: with 2 columns, row 1, column 1 is 3 months after firstShown_.
QDate GraphicalCalendar::BlockMonth(int r, int c) const { return firstShown_.addMonths(r * cols_ + c); }

QString GraphicalCalendar::Title(int r, int c) const {
  return vb::FormatDate(BlockMonth(r, c), QStringLiteral("mmmm yyyy"));
}

// x is the weekday column, y the week row. In a month that starts on a Wednesday the lead is 1:
// the 1st gives k = 2, column 2 of row 0, and the 6th gives k = 7, column 0 of row 1.
QPoint GraphicalCalendar::CellOf(const QDate& date) {
  const int k = date.day() + Lead(date);
  return QPoint(k % 7, k / 7);
}

QRectF GraphicalCalendar::LeftArrow() const { return QRectF(offsetX_ + 2, 1, cellHeight_, cellHeight_); }

QRectF GraphicalCalendar::RightArrow() const {
  const double right = offsetX_ + cols_ * colWidth_;
  return QRectF(right - cellHeight_, 1, cellHeight_, cellHeight_);
}

// Turns a point into a block, a weekday column and a band: -2 is the title, -1 the day names, 0
// and up the weeks. The top 3 pixels of a block fall in band -3. The block numbers are not limited
// to the grid, so callers that use them compare them with rows_ and cols_.
GraphicalCalendar::Hit GraphicalCalendar::HitTest(const QPointF& p) const {
  Hit h;
  const double rx = p.x() - offsetX_, ry = p.y() - offsetY_;
  h.c = int(std::lround(rx)) / int(std::lround(colWidth_));
  h.r = int(std::lround(ry)) / int(std::lround(rowHeight_));
  h.column = int(std::floor((rx - h.c * colWidth_ - 7) / cellWidth_));
  h.band = int(std::floor((ry - h.r * rowHeight_ - 3 - 2 * cellHeight_) / cellHeight_));
  // The division above truncates towards zero, so a point just left of the grid still gets block
  // 0; the tests of rx and ry keep it from yielding a day.
  if (h.band < 0 || h.column < 0 || h.column > 6 || rx < 0 || ry < 0) return h;
  const QDate month = BlockMonth(h.r, h.c);
  // The inverse of CellOf: with lead 1, band 1 and column 0 give the 6th. The blank cells before
  // the 1st and after the month's end leave day invalid.
  const int d = 7 * h.band + h.column - Lead(month);
  if (d >= 1 && d <= month.daysInMonth()) h.day = QDate(month.year(), month.month(), d);
  return h;
}

void GraphicalCalendar::PreviousMonth() {
  firstShown_ = firstShown_.addMonths(-1);
  const QDate last = BlockMonth(rows_ - 1, cols_ - 1);
  // The chosen day must stay in view. With a single block, going back from 31 March moves it to
  // the end of February, since the day is cut to the month's length. DateChange goes out before
  // PositionChange here, the other way round from setValue.
  if (MonthsBetween(firstShown_, value_) > rows_ * cols_ - 1) {
    int day = std::min(value_.day(), firstShown_.daysInMonth());
    day = std::min(day, last.daysInMonth());
    value_ = QDate(last.year(), last.month(), day);
    emit DateChange();
  }
  if (listening_) Position(false);
  update();
}

void GraphicalCalendar::NextMonth() {
  firstShown_ = firstShown_.addMonths(1);
  // The chosen month has left at the front, so the day moves into the new first month: 31 January
  // becomes the last day of February.
  if (MonthsBetween(firstShown_, value_) < 0) {
    const int day = std::min(value_.day(), firstShown_.daysInMonth());
    value_ = QDate(firstShown_.year(), firstShown_.month(), day);
    emit DateChange();
  }
  if (listening_) Position(false);
  update();
}

void GraphicalCalendar::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const Hit h = HitTest(event->position());
  // A press below the last row emits nothing, while one to the right of the last column still
  // reaches MouseDown.
  if (h.r >= rows_) return;
  if (h.c < cols_) {
    const double rx = event->position().x();
    // The band already settles the height, so only x is compared with the arrows, which lie in the
    // titles of the top row's first and last blocks.
    if (h.band == -2) {
      const QRectF left = LeftArrow(), right = RightArrow();
      if (h.r == 0 && h.c == 0 && rx > left.left() && rx < left.right()) {
        PreviousMonth();
      } else if (h.r == 0 && h.c == cols_ - 1 && rx > right.left() && rx < right.right()) {
        NextMonth();
      }
    } else if (h.day.isValid()) {
      // Set directly and not by setValue: a day that can be clicked is in view already, so the
      // months need not move. DateChange is emitted even when the day was chosen before.
      value_ = h.day;
      update();
      emit DateChange();
    }
  }
  // These coordinates count from the grid's corner, while MouseUp passes the widget's own.
  emit MouseDown(1, Shift(event), event->position().x() - offsetX_, event->position().y() - offsetY_);
}

void GraphicalCalendar::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("CtrlMnu"));
    QAction* today = menu.addAction(QStringLiteral("Dzisiejsza data"));
    today->setObjectName(QStringLiteral("mnuToday"));
    QAction* chosen = ExecPopupMenu(menu, event->globalPosition().toPoint());
    // Closing the menu without a choice matches nothing. Today's date goes through setValue, which
    // brings its month into view; MouseUp and Click follow after the menu.
    if (chosen == today) setValue(terminarz::Today());
  }
  const int button = event->button() == Qt::LeftButton ? 1 : event->button() == Qt::RightButton ? 2 : 4;
  emit MouseUp(button, Shift(event), event->position().x(), event->position().y());
  emit Click();
}

void GraphicalCalendar::mouseDoubleClickEvent(QMouseEvent* event) {
  pointerOverDay_ = HitTest(event->position()).day.isValid();
  if (pointerOverDay_) emit DblClick();
}

void GraphicalCalendar::mouseMoveEvent(QMouseEvent* event) {
  const Hit h = HitTest(event->position());
  if (h.r >= rows_ || h.c >= cols_) return;
  pointerOverDay_ = h.day.isValid();
  if (!pointerOverDay_) {
    if (hoverShown_) update();
    hoverShown_ = false;
    return;
  }
  // Moves within one day end here, so the calendar is repainted when the day changes and not at
  // every pixel.
  if (hoverShown_ && hoverDate_ == h.day) return;
  hoverDate_ = h.day;
  hoverShown_ = true;
  update();
}

void GraphicalCalendar::leaveEvent(QEvent*) {
  if (hoverShown_) update();
  hoverShown_ = false;
  pointerOverDay_ = false;
  emit MouseOut();
}

// Only recentres the grid and does not resize, so the resize in Fit cannot set off another.
void GraphicalCalendar::resizeEvent(QResizeEvent*) {
  if (!shown_) return;
  const int needW = int(cols_ * colWidth_ + 2);
  offsetX_ = width() >= needW ? (width() - needW) / 2.0 : 0;
}

// Measures again on the first show, when the font and the block counts may differ from those at
// construction. This also takes firstShown_ from value_ anew.
void GraphicalCalendar::showEvent(QShowEvent*) {
  if (shown_) return;
  shown_ = true;
  CalculateLayout();
  Fit();
}

void GraphicalCalendar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), back_);
  const QFont normal = font();
  QFont bold = normal;
  bold.setBold(true);
  const QDate today = terminarz::Today();
  for (int r = 0; r < rows_; ++r) {
    for (int c = 0; c < cols_; ++c) {
      const QDate month = BlockMonth(r, c);
      const double x0 = offsetX_ + c * colWidth_, y0 = offsetY_ + r * rowHeight_;
      p.fillRect(QRectF(x0 + 1, y0 + 1, colWidth_, cellHeight_), QColor(255, 230, 172));
      p.setFont(normal);
      p.setPen(fore_);
      p.drawText(QRectF(x0 + 2, y0 + 1, colWidth_ - 2, cellHeight_), Qt::AlignCenter, Title(r, c));
      if (r == 0) {
        if (c == 0) p.drawText(LeftArrow(), Qt::AlignCenter, QStringLiteral("◄"));
        if (c == cols_ - 1) p.drawText(RightArrow(), Qt::AlignCenter, QStringLiteral("►"));
      }
      p.setPen(QColor(255, 255, 255));
      p.drawLine(QPointF(x0, y0), QPointF(x0 + colWidth_ - 1, y0));
      p.drawLine(QPointF(x0, y0), QPointF(x0, y0 + cellHeight_));
      p.setPen(QColor(254, 203, 80));
      p.drawLine(QPointF(x0, y0 + cellHeight_), QPointF(x0 + colWidth_ - 1, y0 + cellHeight_));
      p.drawLine(QPointF(x0 + colWidth_ - 1, y0), QPointF(x0 + colWidth_ - 1, y0 + cellHeight_ + 1));
      p.setPen(dayNamesFore_);
      for (int j = 0; j < 7; ++j)
        p.drawText(QRectF(x0 + 8 + j * cellWidth_, y0 + cellHeight_ + 2, cellWidth_, cellHeight_),
                   Qt::AlignCenter, dayNames_.value(j));
      p.setPen(separateLine_);
      p.drawLine(QPointF(x0 + 7, y0 + 2 * cellHeight_ + 1),
                 QPointF(x0 + colWidth_ - 7, y0 + 2 * cellHeight_ + 1));
      for (int d = 1; d <= month.daysInMonth(); ++d) {
        const QDate day(month.year(), month.month(), d);
        const QPoint cell = CellOf(day);
        // The 7 and the 3 are the offsets HitTest subtracts; change them in both places, or clicks
        // pick the wrong day.
        const QRectF box(x0 + 7 + cell.x() * cellWidth_, y0 + 2 * cellHeight_ + 3 + cell.y() * cellHeight_,
                         cellWidth_, cellHeight_);
        const bool markedDay = IsMarked(day);
        p.setFont(markedDay ? bold : normal);
        // The selection is filled before the number, and the frames for today and hover come after
        // it, so a day can show all of them at once.
        if (day == value_) {
          p.fillRect(box, selectedBack_);
          p.setPen(selectedFore_);
        } else {
          p.setPen(markedDay ? MarkedColor() : fore_);
        }
        p.drawText(box, Qt::AlignCenter, QString::number(d));
        if (day == today) {
          p.setPen(todayBorder_);
          // A one-pixel outline reaches one pixel past its rectangle on the right and below, hence
          // the smaller box.
          p.drawRect(box.adjusted(0, 0, -1, -1));
        }
        if (hoverShown_ && day == hoverDate_) {
          // A raised frame: light on the top and left, shadow below and right.
          p.setPen(palette().color(QPalette::Base));
          p.drawLine(box.topLeft(), QPointF(box.right() - 1, box.top()));
          p.drawLine(box.topLeft(), box.bottomLeft());
          p.setPen(palette().color(QPalette::Dark));
          p.drawLine(QPointF(box.left(), box.bottom() - 1), QPointF(box.right() - 1, box.bottom() - 1));
          p.drawLine(QPointF(box.right() - 1, box.top()), QPointF(box.right() - 1, box.bottom()));
        }
      }
    }
  }
}
