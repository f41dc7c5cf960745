// The drawn month calendar: which months it shows, where a day sits, how
// value and the arrows move the selection, and the limits of its grid.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>

#include "scheduler/graphicalcalendar.h"

namespace {

TEST(GraphicalCalendar, SendToBackDrawsTheMonthOfValueLast) {
  GraphicalCalendar cal;
  cal.SetCols(3);
  cal.setValue(QDate(2024, 3, 15));
  cal.SetSendToBack(true);
  cal.show();  // the layout is made when the control is first shown
  EXPECT_EQ(cal.FirstShownMonth(), QDate(2024, 1, 1));
  EXPECT_EQ(cal.BlockMonth(0, 2), QDate(2024, 3, 1));

  GraphicalCalendar front;
  front.SetCols(2);
  front.setValue(QDate(2024, 3, 15));
  front.show();
  EXPECT_EQ(front.FirstShownMonth(), QDate(2024, 3, 1));
}

TEST(GraphicalCalendar, DaysSitInTheWeekStartingOnMonday) {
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
  one.PreviousMonth();
  EXPECT_EQ(one.value(), QDate(2024, 2, 29));
  one.NextMonth();
  EXPECT_EQ(one.value(), QDate(2024, 3, 29));
  EXPECT_EQ(changes, 2);

  // January to March shown: the day is limited by December, then by February.
  GraphicalCalendar three;
  three.SetCols(3);
  three.setValue(QDate(2024, 1, 10));
  three.setValue(QDate(2024, 3, 31));
  ASSERT_EQ(three.FirstShownMonth(), QDate(2024, 1, 1));
  three.PreviousMonth();
  EXPECT_EQ(three.FirstShownMonth(), QDate(2023, 12, 1));
  EXPECT_EQ(three.value(), QDate(2024, 2, 29));
}

TEST(GraphicalCalendar, RowsAndColsKeepTheirLimits) {
  GraphicalCalendar cal;
  cal.SetRows(7);
  cal.SetCols(5);
  EXPECT_EQ(cal.Rows() * cal.Cols(), 35);
  cal.SetRows(8);
  cal.SetCols(6);
  cal.SetRows(0);
  EXPECT_EQ(cal.Rows(), 7);
  EXPECT_EQ(cal.Cols(), 5);
}

TEST(GraphicalCalendar, ClickingADayPicksItAndRaisesTheEvents) {
  GraphicalCalendar cal;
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
  for (int y = 0; y < cal.height() && at.isNull(); ++y)
    for (int x = 0; x < cal.width() && at.isNull(); ++x)
      if (cal.HitTest(QPointF(x, y)).day == QDate(2024, 4, 22)) at = QPointF(x + 2, y + 2);
  ASSERT_FALSE(at.isNull());
  QMouseEvent press(QEvent::MouseButtonPress, at, cal.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(&cal, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, cal.mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QCoreApplication::sendEvent(&cal, &release);
  EXPECT_EQ(cal.value(), QDate(2024, 4, 22));
  EXPECT_EQ(events, (QStringList{"DateChange", "MouseDown 1", "Click"}));

  // A right press changes nothing and raises no MouseDown.
  events.clear();
  QMouseEvent right(QEvent::MouseButtonPress, at, cal.mapToGlobal(at), Qt::RightButton, Qt::RightButton,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(&cal, &right);
  EXPECT_TRUE(events.isEmpty());
}

}  // namespace
