// The day planner on the offscreen screen: where plans sit, the current-time
// marker, the cursor's moves over the separators, single changes to a slot,
// the six-day blocks and the header, driven as a user clicks and types.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QTableWidget>

#include "controls/mouse.h"
#include "scheduler/terminarzlist2.h"
#include "shared/imagelist.h"
#include "terminarz_fixture.h"

using terminarzfixture::At;
using terminarzfixture::PlanRow;
using terminarzfixture::SchedulerTest;

namespace {

// The keys of every SelectionChange (or ItemDblClick) the planner raises.
template <typename Signal>
QStringList* Record(TerminarzList2& list, Signal signal) {
  // Recording starts with this call, so signals raised earlier are not in the list. The strings
  // live on the heap because the connection outlasts this function. They are freed with the
  // planner, which is a fixture member, so a reference taken in a test body stays valid to its
  // end.
  auto* keys = new QStringList;
  QObject::connect(&list, signal, &list, [keys](const QString& key) { *keys << key; });
  QObject::connect(&list, &QObject::destroyed, [keys] { delete keys; });
  return keys;
}

QPixmap Picture(QColor color) {
  QPixmap p(16, 16);
  p.fill(color);
  return p;
}

// Shows a day planner with two picture lists and drives its grid with real mouse and key events.
// In the day view an hour takes three rows: the full hour at 3 x hour, the half hour one below,
// then a separator. So 10:00 is row 30, 10:30 is row 31 and 23:30 is row 70. Tests store plans
// first and then call Refresh to load a day.
class Planner : public SchedulerTest {
 protected:
  void SetUp() override {
    SchedulerTest::SetUp();
    for (int i = 1; i <= 10; ++i) {
      // The same keys go into both lists in different colours, red here and green in the shared
      // one, so comparing images tells both the list and the picture.
      icons.Add(QString::number(i), Picture(QColor(i * 20, 0, 0)));
      shared.Add(QString::number(i), Picture(QColor(0, i * 20, 0)));
    }
    list.SetImageList(&icons);
    list.SetSharedImages(&shared);
    list.resize(600, 400);
    list.show();
  }

  // Returns the stored plan's id, from which the tests build the keys they expect of a slot.
  qint64 Plan(const QDateTime& at, const QString& temat, int ikona = 0) {
    PlanRow row{at, temat};
    row.ikona = ikona;
    return Add(row);
  }

  QTableWidget* Grid() { return list.Grid(); }

  void ClickCell(int row, int column, Qt::MouseButton button = Qt::LeftButton) {
    // The cell's rectangle depends on the scroll position, so the row is brought into view before
    // its centre is taken.
    Grid()->scrollToItem(Grid()->item(row, column));
    const QPoint at = Grid()->visualItemRect(Grid()->item(row, column)).center();
    mouse::Click(Grid()->viewport(), at, button);
  }

  void Key(int key) {
    Grid()->setFocus();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    // The event is delivered before this call returns, so the new row can be read on the next
    // line.
    QApplication::sendEvent(Grid(), &press);
  }

  // Members are destroyed in reverse order, so the picture lists declared here outlive the planner
  // that was given their addresses.
  ImageList icons, shared;
  TerminarzList2 list;
};

TEST_F(Planner, PlansSitInTheSlotOfTheirTime) {
  Plan(At(2024, 3, 5, 10, 5), QStringLiteral("A"));
  Plan(At(2024, 3, 5, 10, 20), QStringLiteral("B"));
  Plan(At(2024, 3, 5, 10, 30), QStringLiteral("C"), 3);
  // The last minute of a slot: 11:29 still belongs to 11:00, while 11:30 below opens the next one.
  Plan(At(2024, 3, 5, 11, 29), QStringLiteral("D"));
  Plan(At(2024, 3, 5, 11, 30), QStringLiteral("E&1F"));
  list.Refresh(QDate(2024, 3, 5));
  const TItem ten = list.Item(10, 0);
  EXPECT_EQ(ten.Text, QStringLiteral("A, B"));
  EXPECT_EQ(ten.Picture.toImage(), shared.Picture(9).toImage());  // several plans
  EXPECT_EQ(list.Item(10, 30).Text, QStringLiteral("C"));
  EXPECT_EQ(list.Item(10, 30).Picture.toImage(), icons.Picture(2).toImage());  // ikona 3: picture 2
  EXPECT_EQ(list.Item(11, 0).Text, QStringLiteral("D"));
  // D was stored with ikona 0, which gives no picture.
  EXPECT_TRUE(list.Item(11, 0).Picture.isNull());
  // The day view shows the stored "&1" as a semicolon.
  EXPECT_EQ(list.Item(11, 30).Text, QStringLiteral("E;F"));
  EXPECT_EQ(list.HeaderText(), QStringLiteral("wtorek, 5 marca 2024"));

  list.SetVersion(1);
  EXPECT_EQ(list.HeaderText(), QStringLiteral("6 dni od dnia 5 marca 2024"));
  EXPECT_EQ(Grid()->item(0, 0)->text(), QStringLiteral("wtorek, 5 marca"));
  EXPECT_TRUE(Grid()->item(0, 0)->font().bold());  // today on the clock
  EXPECT_FALSE(Grid()->item(0, 1)->font().bold());
  // Here a plan has a line of its own with its time in front. Row 0 is the day's header and A to D
  // take rows 1 to 4, so the fifth plan is in row 5.
  EXPECT_EQ(Grid()->item(5, 0)->text(), QStringLiteral("11:30 E&1F"));  // as stored
}

TEST_F(Planner, TheMarkerFollowsTheClockOnTodayOnly) {
  terminarz::SetNow(At(2024, 3, 5, 10, 29));
  list.Refresh(QDate(2024, 3, 5));
  EXPECT_EQ(list.MarkerRow(), 30);
  EXPECT_FALSE(Grid()->item(30, 0)->data(Qt::DecorationRole).isNull());
  terminarz::SetNow(At(2024, 3, 5, 10, 30));
  // The timer's handler is called directly, so the test needn't wait for it to fire.
  list.CheckNow_Timer();
  EXPECT_EQ(list.MarkerRow(), 31);
  EXPECT_TRUE(Grid()->item(30, 0)->data(Qt::DecorationRole).isNull());
  list.Refresh(QDate(2024, 3, 6));
  EXPECT_EQ(list.MarkerRow(), -1);
  EXPECT_TRUE(Grid()->item(31, 0)->data(Qt::DecorationRole).isNull());
  // The timer keeps running on a day without a marker and stops in the six-day view.
  EXPECT_TRUE(list.TimerActive());
  list.SetVersion(1);
  EXPECT_FALSE(list.TimerActive());
}

TEST_F(Planner, TheCursorSkipsTheSeparators) {
  list.Refresh(QDate(2024, 3, 5));
  QStringList& changes = *Record(list, &TerminarzList2::SelectionChange);
  ClickCell(28, 3);  // 9:30
  EXPECT_EQ(list.SelectedRow(), 28);
  Key(Qt::Key_Down);
  EXPECT_EQ(list.SelectedRow(), 30);  // 10:00
  Key(Qt::Key_Up);
  EXPECT_EQ(list.SelectedRow(), 28);
  ClickCell(70, 3);  // 23:30
  // The count is remembered because the clicks and keys above have already raised signals. Down
  // from the last slot must add none.
  const qsizetype before = changes.size();
  Key(Qt::Key_Down);
  EXPECT_EQ(list.SelectedRow(), 70);
  EXPECT_EQ(changes.size(), before);
  // The empty slot's item: no key, the slot's time.
  const TItem item = list.SelectedItem();
  EXPECT_EQ(item.Key, QString());
  EXPECT_EQ(item.Data.time(), QTime(23, 30));
}

TEST_F(Planner, SingleChangesTouchOnlyTheirSlot) {
  const qint64 a = Plan(At(2024, 3, 5, 10, 0), QStringLiteral("A"));
  const qint64 b = Plan(At(2024, 3, 5, 10, 5), QStringLiteral("B"));
  const qint64 c = Plan(At(2024, 3, 5, 10, 10), QStringLiteral("C"));
  const qint64 d = Plan(At(2024, 3, 5, 11, 0), QStringLiteral("D"));
  list.Refresh(QDate(2024, 3, 5));
  // A slot's keys are the plans' ids in order of time, each closed by a semicolon.
  const QString all = QStringLiteral("%1;%2;%3;").arg(a).arg(b).arg(c);
  ASSERT_EQ(list.SlotKeys(10, 0), all);
  QStringList& changes = *Record(list, &TerminarzList2::SelectionChange);
  // The time picks the slot and the id picks the plan: C stands at 10:10 and is found through
  // 10:00, as both fall in the same half hour.
  list.Remove(At(2024, 3, 5, 10, 0), c);
  EXPECT_EQ(list.SlotKeys(10, 0), QStringLiteral("%1;%2;").arg(a).arg(b));
  EXPECT_EQ(list.Item(10, 0).Text, QStringLiteral("A, B"));
  EXPECT_EQ(changes.size(), 1);
  // Neither of these two calls may change a slot or raise a signal, so the count of changes stays
  // at 1.
  list.Remove(At(2024, 3, 5, 11, 0), d + 100);  // not in that slot
  list.AddItem(c, At(2024, 3, 6, 10, 0));       // another day
  EXPECT_EQ(list.SlotKeys(11, 0), QStringLiteral("%1;").arg(d));
  EXPECT_EQ(changes.size(), 1);
  // The call carries no subject, so the text is found by the id. The time given here, not the
  // 10:10 the plan was stored with, puts it in the 11:30 slot.
  list.AddItem(c, At(2024, 3, 5, 11, 40));
  EXPECT_EQ(list.Item(11, 30).Text, QStringLiteral("C"));
  EXPECT_EQ(changes.size(), 2);
  // The old time says which slot to empty and the new one which to fill.
  EXPECT_TRUE(list.UpdateItem(c, At(2024, 3, 5, 11, 40), At(2024, 3, 5, 12, 0)));
  EXPECT_EQ(list.Item(11, 30).Text, QString());
  EXPECT_EQ(list.Item(12, 0).Text, QStringLiteral("C"));
}

TEST_F(Planner, SixDaysInBlocks) {
  Plan(At(2024, 3, 8, 9, 0), QStringLiteral("Piątek"));
  Plan(At(2024, 3, 8, 12, 0), QStringLiteral("Drugi"));
  list.Refresh(QDate(2024, 3, 5));
  list.SetVersion(1);
  EXPECT_EQ(list.SelectedDate(), QDate(2024, 3, 5));
  // A block is one header row and the day's entry rows, so the middle blocks have their header in
  // row "block" and their second entry in row "block + 2".
  const int block = list.EntryRowsPerDay() + 1;
  ASSERT_GE(list.EntryRowsPerDay(), 2);
  QStringList& changes = *Record(list, &TerminarzList2::SelectionChange);
  // The second line of the right-hand block of the middle row: 5 + 3 days.
  ClickCell(block + 2, 1);
  EXPECT_EQ(list.SelectedDate(), QDate(2024, 3, 8));
  EXPECT_EQ(changes.size(), 1);
  const TItem item = list.SelectedItem();
  EXPECT_EQ(item.Text, QStringLiteral("Drugi"));
  EXPECT_EQ(item.Data, At(2024, 3, 8, 12, 0));
  // A day header is never selected.
  ClickCell(block, 0);
  // The click on the header raises no signal and keeps the date, yet the selected item no longer
  // has a key.
  EXPECT_EQ(changes.size(), 1);
  EXPECT_EQ(list.SelectedDate(), QDate(2024, 3, 8));
  EXPECT_EQ(list.SelectedItem().Key, QString());
  QStringList& doubles = *Record(list, &TerminarzList2::ItemDblClick);
  mouse::DoubleClick(Grid()->viewport(), Grid()->visualItemRect(Grid()->item(block, 0)).center());
  ASSERT_EQ(doubles.size(), 1);
  EXPECT_EQ(doubles[0], QString());
}

TEST_F(Planner, ARightClickSelectsTheSlotThenTellsTheHost) {
  const qint64 a = Plan(At(2024, 3, 5, 14, 0), QStringLiteral("A"));
  list.Refresh(QDate(2024, 3, 5));
  // Both signals write to one list, so their order is checked too: a host that opens a menu on
  // MouseUp already finds the clicked plan selected.
  QStringList events;
  QObject::connect(&list, &TerminarzList2::SelectionChange,
                   [&](const QString& key) { events << "Sel " + key; });
  QObject::connect(&list, &TerminarzList2::MouseUp,
                   [&](int button, int, double, double) { events << QStringLiteral("Up %1").arg(button); });
  // Row 42 is 14:00. The button arrives as 2, the value of Qt::RightButton.
  ClickCell(42, 3, Qt::RightButton);
  EXPECT_EQ(events, (QStringList{QStringLiteral("Sel %1;").arg(a), QStringLiteral("Up 2")}));
  EXPECT_EQ(list.SelectedItem().Key, QStringLiteral("%1;").arg(a));
}

}  // namespace
