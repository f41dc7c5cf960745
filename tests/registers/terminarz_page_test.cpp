// The scheduler page in the shown main window: the day marks of the shown
// months, the planner's day from the calendar, the preview of the selected
// slot, the enabling of the page's commands, the planner's double and right
// clicks, the status line and the view choice.
#include <gtest/gtest.h>

#include <QAction>
#include <QDateTimeEdit>
#include <QDialog>
#include <QMenu>
#include <QTableWidget>

#include "controls/mouse.h"
#include "platform/vb.h"
#include "scheduler/terminarz_newplan.h"
#include "shared/modal.h"
#include "terminarz_page_fixture.h"

using terminarzfixture::At;
using terminarzfixture::PlanRow;

namespace {

class TerminarzPageTest : public SchedulerPageTest {
 protected:
  void ClickSlot(int row, Qt::MouseButton button = Qt::LeftButton) {
    QTableWidget* grid = list->Grid();
    grid->scrollToItem(grid->item(row, 3));
    mouse::Click(grid->viewport(), grid->visualItemRect(grid->item(row, 3)).center(), button);
  }
  QAction* Entry(const char* name) const { return panel->MenuEntry(QString::fromLatin1(name)); }
  bool Enabled(const char* name) const { return Entry(name)->isEnabled(); }
};

TEST_F(TerminarzPageTest, MarksFollowTheShownMonths) {
  Open();
  // The main window's calendar shows several months from March.
  ASSERT_EQ(calendar->FirstShownMonth(), QDate(2024, 3, 1));
  const int months = calendar->Rows() * calendar->Cols();
  const QDate hidden = QDate(2024, 3, 17).addMonths(months);  // in the first month after them
  Add(PlanRow{At(2024, 3, 31, 10, 0)});
  Add(PlanRow{QDateTime(hidden, QTime(10, 0))});
  calendar->RaisePositionChange();
  EXPECT_TRUE(calendar->IsMarked(QDate(2024, 3, 31)));
  EXPECT_FALSE(calendar->IsMarked(hidden));
  // Paging forward brings that month into view, and with it its marks.
  calendar->NextMonth();
  EXPECT_TRUE(calendar->IsMarked(hidden));
  // A day picked in a month not shown moves the view and marks it too.
  const QDate picked = QDate(2024, 9, 10).addMonths(months);
  Add(PlanRow{QDateTime(picked.addDays(-8), QTime(10, 0))});
  calendar->setValue(picked);
  EXPECT_TRUE(calendar->IsMarked(picked.addDays(-8)));
  const QDate first = calendar->FirstShownMonth();
  EXPECT_LE(first, QDate(picked.year(), picked.month(), 1));
  EXPECT_GT(first.addMonths(months), picked);
}

TEST_F(TerminarzPageTest, TheCalendarsDaySetsThePlannersDay) {
  Open();
  mouse::Click(calendar, [&] {
    for (int y = 0; y < calendar->height(); ++y)
      for (int x = 0; x < calendar->width(); ++x)
        if (calendar->HitTest(QPointF(x, y)).day == QDate(2024, 3, 14)) return QPointF(x + 2, y + 2);
    return QPointF();
  }());
  EXPECT_EQ(list->SelectedDate(), QDate(2024, 3, 14));
  EXPECT_EQ(list->HeaderText(), QStringLiteral("czwartek, 14 marca 2024"));
  EXPECT_EQ(panel->StatusText(2), QStringLiteral("Wybrana data: 14 marca 2024"));
}

TEST_F(TerminarzPageTest, ThePreviewShowsTheSelectedSlot) {
  PlanRow first{At(2024, 3, 5, 10, 0), QStringLiteral("Spotkanie")};
  first.tresc = QStringLiteral("Omówienie umowy");
  first.kontrahent = QStringLiteral("Firma Testowa");
  const qint64 a = Add(first);
  PlanRow second{At(2024, 3, 4, 10, 15), QStringLiteral("Telefon")};
  second.cykl = true;
  second.rodzaj = 0;
  second.okres = 0;
  second.id = 40000;  // past 32767: listed and previewed like any other
  Add(second);
  Open();  // the clock's slot, 10:00, is selected
  ClickSlot(33);
  EXPECT_EQ(preview->HeaderText(), QStringLiteral("Podgląd planów"));
  ClickSlot(30);
  ASSERT_EQ(preview->Count(), 2);
  EXPECT_EQ(preview->Item(1)->Temat, QStringLiteral("Spotkanie"));
  EXPECT_EQ(preview->Item(1)->Tresc, QStringLiteral("Omówienie umowy\n\nKontrahent:\nFirma Testowa"));
  EXPECT_EQ(preview->Item(2)->Temat, QStringLiteral("Telefon°"));
  // The header names the last plan: a recurring one's own start time.
  EXPECT_EQ(preview->HeaderText(), QStringLiteral("10:15, 4 marca 2024"));
  EXPECT_TRUE(Enabled("TerminarzMnuEdit"));
  EXPECT_TRUE(Enabled("TerminarzMnuDel"));
  EXPECT_EQ(list->SelectedItem().Key, QStringLiteral("%1;40000;").arg(a));

  // The planner's double clicks choose the command: an empty slot a new
  // plan at its time, a slot of two plans the chooser of "Edytuj plan".
  ClickSlot(33);
  EXPECT_FALSE(Enabled("TerminarzMnuEdit"));
  QTableWidget* grid = list->Grid();
  ModalCapture capture;
  QDateTime newAt;
  capture.Answer("Terminarz_NewPlan", [&](QDialog& d) {
    auto& editor = static_cast<Terminarz_NewPlan&>(d);
    if (editor.MemId == 0) newAt = editor.poleData->dateTime();
    d.reject();
  });
  capture.Answer("TerminarzSelectPlan", [](QDialog& d) { d.reject(); });
  mouse::DoubleClick(grid->viewport(), grid->visualItemRect(grid->item(33, 3)).center());
  ClickSlot(30);
  mouse::DoubleClick(grid->viewport(), grid->visualItemRect(grid->item(30, 3)).center());
  EXPECT_EQ(capture.Shown(), (QStringList{"Terminarz_NewPlan", "TerminarzSelectPlan"}));
  EXPECT_EQ(newAt, At(2024, 3, 5, 11, 0));
  // A right click selects the slot, sets the commands and pops the page's menu.
  PopupCapture popups;
  ClickSlot(36, Qt::RightButton);
  EXPECT_EQ(popups.Last(), page->TerminarzMnu);
  EXPECT_FALSE(Enabled("TerminarzMnuEdit"));
  EXPECT_FALSE(Enabled("TerminarzMnuDel"));
  EXPECT_TRUE(Enabled("TerminarzMnuNew"));
  EXPECT_FALSE(page->SlotHasEntry());
}

TEST_F(TerminarzPageTest, TheStatusLineCountsTheDaysPlans) {
  for (int h : {8, 9, 12}) Add(PlanRow{At(2024, 3, 5, h, 0)});
  Add(PlanRow{At(2024, 3, 6, 9, 0)});
  Open();
  page->SetStatus();
  EXPECT_EQ(panel->StatusText(1), QStringLiteral("Liczba planów w tym dniu: 3"));
  EXPECT_EQ(panel->StatusText(2), QStringLiteral("Wybrana data: 5 marca 2024 (dziś)"));
  calendar->setValue(QDate(2024, 3, 6));
  page->SetStatus();
  EXPECT_EQ(panel->StatusText(1), QStringLiteral("Liczba planów w tym dniu: 1"));
  EXPECT_EQ(panel->StatusText(2), QStringLiteral("Wybrana data: 6 marca 2024"));
}

TEST_F(TerminarzPageTest, TheViewChoiceSwitchesOnce) {
  Add(PlanRow{At(2024, 3, 7, 9, 0), QStringLiteral("Czwartek")});
  Open();
  page->SetView(1);
  EXPECT_EQ(list->Version(), 1);
  EXPECT_TRUE(Entry("mnuWidokTydzien")->isChecked());
  EXPECT_FALSE(Entry("mnuWidokDzien")->isChecked());
  // The user picks a plan; "6 dni" again keeps the view and the selection.
  const int block = list->EntryRowsPerDay() + 1;
  QTableWidget* grid = list->Grid();
  mouse::Click(grid->viewport(), grid->visualItemRect(grid->item(block + 1, 0)).center());
  ASSERT_EQ(list->SelectedDate(), QDate(2024, 3, 7));
  page->SetView(1);
  EXPECT_EQ(list->SelectedDate(), QDate(2024, 3, 7));
  EXPECT_EQ(preview->Item(1)->Temat, QStringLiteral("Czwartek"));
  page->SetView(0);
  EXPECT_EQ(list->Version(), 0);
  EXPECT_TRUE(Entry("mnuWidokDzien")->isChecked());
  EXPECT_FALSE(Entry("mnuWidokTydzien")->isChecked());
}

}  // namespace
