// The drawn month calendar: which months it shows, where a day sits, how
// value and the arrows move the selection, and the limits of its grid.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMenu>
#include <QMouseEvent>

#include "controls/mouse.h"
#include "scheduler/graphicalcalendar.h"
#include "scheduler/terminarz_clock.h"
#include "shared/modal.h"

namespace {

TEST(GraphicalCalendar, SendToBackDrawsTheMonthOfValueLast) {
  GraphicalCalendar cal;
  // Three months are shown, so with March in the last block the first one has to be January.
  // BlockMonth takes the row first and then the column, both from 0.
  cal.SetCols(3);
  cal.setValue(QDate(2024, 3, 15));
  cal.SetSendToBack(true);
  cal.show();  // the layout is made when the control is first shown
  EXPECT_EQ(cal.FirstShownMonth(), QDate(2024, 1, 1));
  EXPECT_EQ(cal.BlockMonth(0, 2), QDate(2024, 3, 1));

  // Without SetSendToBack the month of the value comes first.
  GraphicalCalendar front;
  front.SetCols(2);
  front.setValue(QDate(2024, 3, 15));
  front.show();
  EXPECT_EQ(front.FirstShownMonth(), QDate(2024, 3, 1));
}

TEST(GraphicalCalendar, DaysSitInTheWeekStartingOnMonday) {
  // The column runs from 0 for Monday to 6 for Sunday. Cells count on from the first day's column:
  // 1 March 2026 sits in column 6, so the 31st is cell 6 + 30 = 36, which is row 5, column 1. A
  // month can thus need six week rows.
  struct Case {
    QDate day;
    QPoint cell;  // day column, week row
  } cases[] = {
      {QDate(2024, 4, 1), {0, 0}},   // a Monday: first cell
      {QDate(2026, 3, 1), {6, 0}},   // a Sunday: last column of row 0
      {QDate(2026, 3, 31), {1, 5}},  // a 31-day month from a Sunday ends in row 5
      {QDate(2024, 3, 5), {1, 1}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GraphicalCalendar::CellOf(c.day), c.cell) << c.day.toString().toStdString();
}

TEST(GraphicalCalendar, ValueRaisesDateChangeOnlyForAnotherDate) {
  GraphicalCalendar cal;
  int changes = 0;
  QObject::connect(&cal, &GraphicalCalendar::DateChange, [&] { ++changes; });
  // Setting the date the control already has must stay silent, whatever date it starts with.
  cal.setValue(cal.value());
  EXPECT_EQ(changes, 0);
  cal.setValue(QDate(2030, 7, 4));
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(cal.FirstShownMonth(), QDate(2030, 7, 1));  // scrolled to the new month
  cal.setValue(QDate(2030, 7, 4));
  EXPECT_EQ(changes, 1);
}

TEST(GraphicalCalendar, ArrowsMoveValueIntoTheShownMonths) {
  GraphicalCalendar one;
  one.setValue(QDate(2024, 3, 31));
  int changes = 0;
  QObject::connect(&one, &GraphicalCalendar::DateChange, [&] { ++changes; });
  // February 2024 has no 31st, so the day drops to its last one, the 29th.
  one.PreviousMonth();
  EXPECT_EQ(one.value(), QDate(2024, 2, 29));
  // The step starts from the current 29th; the earlier 31st is not remembered. Each arrow raised
  // DateChange once, hence the two changes.
  one.NextMonth();
  EXPECT_EQ(one.value(), QDate(2024, 3, 29));
  EXPECT_EQ(changes, 2);

  // January to March shown: the day is limited by December, then by February.
  GraphicalCalendar three;
  three.SetCols(3);
  // January first, so that the view begins there. March then lies within the three shown months,
  // and selecting the 31st does not scroll.
  three.setValue(QDate(2024, 1, 10));
  three.setValue(QDate(2024, 3, 31));
  ASSERT_EQ(three.FirstShownMonth(), QDate(2024, 1, 1));
  // The view moves to December to February and March drops out of it, so the selection has to
  // follow into the last shown month.
  three.PreviousMonth();
  EXPECT_EQ(three.FirstShownMonth(), QDate(2023, 12, 1));
  EXPECT_EQ(three.value(), QDate(2024, 2, 29));
}

TEST(GraphicalCalendar, RowsAndColsKeepTheirLimits) {
  GraphicalCalendar cal;
  cal.SetRows(7);
  cal.SetCols(5);
  // Seven rows of five are the largest grid, 35 months.
  EXPECT_EQ(cal.Rows() * cal.Cols(), 35);
  cal.SetRows(8);
  cal.SetCols(6);
  // Zero is ignored, not raised to a smallest count: the rows still read 7 afterwards.
  cal.SetRows(0);
  EXPECT_EQ(cal.Rows(), 7);
  EXPECT_EQ(cal.Cols(), 5);
}

TEST(GraphicalCalendar, ClickingADayPicksItAndRaisesTheEvents) {
  GraphicalCalendar cal;
  // April is on screen, so the 22nd can be found by the hit test and clicking it needs no
  // scrolling.
  cal.setValue(QDate(2024, 4, 10));
  cal.show();
  QStringList events;
  QObject::connect(&cal, &GraphicalCalendar::DateChange, [&] { events << QStringLiteral("DateChange"); });
  QObject::connect(&cal, &GraphicalCalendar::MouseDown, [&](int button, int, double, double) {
    events << QStringLiteral("MouseDown %1").arg(button);
  });
  QObject::connect(&cal, &GraphicalCalendar::Click, [&] { events << QStringLiteral("Click"); });
  // Find the point of 22 April by the hit test, then press and release there.
  QPointF at;
  // The null point doubles as the sign that nothing has been found yet. The first hit lies on the
  // edge of the cell, so two pixels are added to get inside it; this also keeps a found point from
  // being null.
  for (int y = 0; y < cal.height() && at.isNull(); ++y)
    for (int x = 0; x < cal.width() && at.isNull(); ++x)
      if (cal.HitTest(QPointF(x, y)).day == QDate(2024, 4, 22)) at = QPointF(x + 2, y + 2);
  ASSERT_FALSE(at.isNull());
  QMouseEvent press(QEvent::MouseButtonPress, at, cal.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(&cal, &press);
  // On release the button is named as the one that changed, but it no longer counts among those
  // held down, hence NoButton.
  QMouseEvent release(QEvent::MouseButtonRelease, at, cal.mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QCoreApplication::sendEvent(&cal, &release);
  EXPECT_EQ(cal.value(), QDate(2024, 4, 22));
  // DateChange comes before MouseDown, so a MouseDown handler already finds the new date in value.
  EXPECT_EQ(events, (QStringList{"DateChange", "MouseDown 1", "Click"}));

  // A right press changes nothing and raises no MouseDown.
  events.clear();
  // Only the press is sent. Releasing the right button is what opens the popup menu, which has a
  // test of its own below.
  QMouseEvent right(QEvent::MouseButtonPress, at, cal.mapToGlobal(at), Qt::RightButton, Qt::RightButton,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(&cal, &right);
  EXPECT_TRUE(events.isEmpty());
}

}  // namespace

// ---- The scheduler's use of the calendar ------------------------------------

namespace {

// Walks the control pixel by pixel until the hit test names the day, so tests need no knowledge of
// the layout. The month must be on screen and the control shown; otherwise the result is a null
// point.
QPointF PointOf(const GraphicalCalendar& cal, const QDate& day) {
  for (int y = 0; y < cal.height(); ++y)
    for (int x = 0; x < cal.width(); ++x)
      if (cal.HitTest(QPointF(x, y)).day == day) return QPointF(x + 2, y + 2);
  return QPointF();
}

// The title band of block (0, 0), away from the arrows.
QPointF TitlePoint(const GraphicalCalendar& cal) { return QPointF(cal.ColWidth() / 2, cal.RowHeight() / 16); }

// The clamp follows the real length of the month: 31 March goes to 28 February in 2025, and the
// way back keeps the 28th.
TEST(GraphicalCalendarHost, ArrowsInAYearWithoutTheLeapDay) {
  GraphicalCalendar cal;
  cal.setValue(QDate(2025, 3, 31));
  cal.PreviousMonth();
  EXPECT_EQ(cal.value(), QDate(2025, 2, 28));
  cal.NextMonth();
  EXPECT_EQ(cal.value(), QDate(2025, 3, 28));
}

TEST(GraphicalCalendarHost, TheSameDayWithAnotherTimeRaisesNothing) {
  GraphicalCalendar cal;
  cal.setValue(QDate(2024, 3, 5));
  int events = 0;
  QObject::connect(&cal, &GraphicalCalendar::DateChange, [&] { ++events; });
  QObject::connect(&cal, &GraphicalCalendar::PositionChange, [&](QDate&, bool&) { ++events; });
  cal.StartListening();
  // Counting starts again here, so anything raised by StartListening itself is left out.
  events = 0;
  cal.setValue(QDateTime(QDate(2024, 3, 5), QTime(15, 30)).date());
  EXPECT_EQ(events, 0);
}

TEST(GraphicalCalendarHost, MarksTitleAndTodayFrame) {
  // Fixes today at 5 March 2024, the date the red frame is looked for on. The clock is shared, so
  // it is released again at the end of the test.
  terminarz::SetNow(QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
  GraphicalCalendar cal;
  cal.SetSelectedDates({QStringLiteral("2024-03-05"), QStringLiteral("05.03.2024")});
  EXPECT_TRUE(cal.IsMarked(QDate(2024, 3, 5)));
  // Marks are matched in the year-first form only; the same day written the Polish way marks
  // nothing.
  cal.SetSelectedDates({QStringLiteral("05.03.2024")});
  EXPECT_FALSE(cal.IsMarked(QDate(2024, 3, 5)));
  cal.SetSelectedDates({QStringLiteral("2024-03-05")});
  // The selection is moved to the 20th so that its own colours do not cover the marked 5th.
  cal.setValue(QDate(2024, 3, 20));
  cal.show();
  EXPECT_EQ(cal.Title(0, 0), QStringLiteral("marzec 2024"));
  // The marked day drawn bold in its colour, today framed in red, the
  // title naming the month.
  const QImage shot = cal.grab().toImage();
  const QPointF marked = PointOf(cal, QDate(2024, 3, 5));
  // Where a digit's pixels fall depends on the font, so a small area around the point is searched
  // for one pixel of exactly the marked colour.
  bool markedColour = false;
  for (int dx = -8; dx <= 8 && !markedColour; ++dx)
    for (int dy = -6; dy <= 6 && !markedColour; ++dy)
      markedColour =
          shot.pixelColor(int(marked.x()) + dx, int(marked.y()) + dy) == GraphicalCalendar::MarkedColor();
  EXPECT_TRUE(markedColour);
  int red = 0;
  for (int x = 0; x < shot.width(); ++x)
    for (int y = 0; y < shot.height(); ++y) red += shot.pixelColor(x, y) == QColor(255, 0, 0);
  // Counts pure red over the whole picture; the threshold asks for a real frame, not a few stray
  // pixels.
  EXPECT_GT(red, 20);                // the frame on 5 March 2024
  // The frame depends on the full date: matching only day and month would still draw it here.
  cal.setValue(QDate(2025, 3, 20));  // the same day a year later: no frame
  const QImage later = cal.grab().toImage();
  red = 0;
  for (int x = 0; x < later.width(); ++x)
    for (int y = 0; y < later.height(); ++y) red += later.pixelColor(x, y) == QColor(255, 0, 0);
  EXPECT_EQ(red, 0);
  terminarz::SetNow(QDateTime());
}

TEST(GraphicalCalendarHost, ColoursRedrawAndRefreshResetsTheSelection) {
  GraphicalCalendar cal;
  cal.SetSelectedBackColor(QColor(0, 128, 0));
  EXPECT_EQ(cal.SelectedBackColor(), QColor(0, 128, 0));
  // Refresh discards the green set above and brings back the blue selection colour.
  cal.Refresh();
  EXPECT_EQ(cal.SelectedBackColor(), QColor(0, 0, 255));
  cal.SetBackColor(QColor(250, 250, 250));
  cal.SetForeColor(QColor(1, 2, 3));
  cal.setValue(QDate(2024, 3, 20));
  cal.show();
  // The sample is taken just inside the bottom right corner. 31 March 2024 falls in week row 4, so
  // the last row a month can reach holds no number there.
  EXPECT_EQ(cal.grab().toImage().pixelColor(cal.width() - 3, cal.height() - 3), QColor(250, 250, 250));
}

TEST(GraphicalCalendarHost, RightButtonDoubleClickAndTheHoverFrame) {
  terminarz::SetNow(QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
  GraphicalCalendar cal;
  cal.setValue(QDate(2024, 3, 20));
  cal.show();
  QStringList events;
  QObject::connect(&cal, &GraphicalCalendar::MouseDown, [&](int, int, double, double) { events << "Down"; });
  QObject::connect(&cal, &GraphicalCalendar::MouseUp,
                   [&](int b, int, double, double) { events << QString("Up %1").arg(b); });
  QObject::connect(&cal, &GraphicalCalendar::DateChange, [&] { events << "Date"; });
  QObject::connect(&cal, &GraphicalCalendar::DblClick, [&] { events << "Dbl"; });
  QObject::connect(&cal, &GraphicalCalendar::MouseOut, [&] { events << "Out"; });
  QStringList menu;
  PopupCapture popups;
  // Stands in for the user choosing from the menu. It must be in place before the right button is
  // released, since that opens the menu. value(0) gives a null action instead of failing if the
  // menu is empty.
  popups.Answer([&](QMenu& m) {
    for (QAction* a : m.actions()) menu << a->text();
    events << "Menu";
    return m.actions().value(0);  // "Dzisiejsza data"
  });
  const QPointF day = PointOf(cal, QDate(2024, 3, 12));
  mouse::Press(&cal, day, Qt::RightButton);
  EXPECT_TRUE(events.isEmpty());
  // The menu runs to its end inside the release, so the new date is set and DateChange raised
  // before MouseUp. MouseDown is absent from the list, as it is not raised for the right button.
  mouse::Release(&cal, day, Qt::RightButton);
  EXPECT_EQ(menu, QStringList{"Dzisiejsza data"});
  EXPECT_EQ(events, (QStringList{"Menu", "Date", "Up 2"}));
  EXPECT_EQ(cal.value(), QDate(2024, 3, 5));  // today on the scheduler's clock

  events.clear();
  // A double click on the title band is not a double click on a day, so DblClick stays silent.
  mouse::DoubleClick(&cal, TitlePoint(cal));
  EXPECT_FALSE(events.contains("Dbl"));
  // A click on the selected day raises DateChange again.
  const QPointF today = PointOf(cal, QDate(2024, 3, 5));
  mouse::Click(&cal, today);
  // The menu has already selected this day, and a click still raises DateChange, unlike setValue
  // with the same date. The single count also covers the double click above, which raised none.
  EXPECT_EQ(events.count("Date"), 1);

  events.clear();
  // The point found earlier is still good, because the selection has moved only within March and
  // the view has not scrolled.
  mouse::Move(&cal, day);
  EXPECT_EQ(cal.HoverDate(), QDate(2024, 3, 12));
  mouse::Move(&cal, today);
  EXPECT_EQ(cal.HoverDate(), QDate(2024, 3, 5));
  mouse::Leave(&cal);
  EXPECT_FALSE(cal.HoverDate().isValid());
  // Moving between days changes HoverDate without raising any of the connected events; leaving
  // clears the date and raises MouseOut once.
  EXPECT_EQ(events, QStringList{"Out"});
  terminarz::SetNow(QDateTime());
}

}  // namespace
