// The scheduler page's wiring of planner, calendar and preview, with the
// main window's part played by a recording host: the day marks of the shown
// months, the preview of the selected slot, the status line, the view choice
// and the planner's double and right clicks.
#include <gtest/gtest.h>

#include <QAction>
#include <QTableWidget>

#include "controls/mouse.h"
#include "scheduler/graphicalcalendar.h"
#include "scheduler/terminarz_page.h"
#include "scheduler/terminarzlist2.h"
#include "scheduler/terminarzpreview.h"
#include "shared/imagelist.h"
#include "terminarz_fixture.h"

using terminarzfixture::At;
using terminarzfixture::PlanRow;
using terminarzfixture::SchedulerTest;

namespace {

class Page : public SchedulerTest {
 protected:
  void SetUp() override {
    SchedulerTest::SetUp();
    window.resize(900, 600);
    list = new TerminarzList2(&window);
    list->setGeometry(0, 0, 500, 600);
    calendar = new GraphicalCalendar(&window);
    calendar->setGeometry(520, 0, 200, 600);
    calendar->setValue(QDate(2024, 3, 5));
    preview = new TerminarzPreview(&window);
    preview->setGeometry(730, 0, 170, 600);
    oneDay.setCheckable(true);
    oneDay.setChecked(true);
    sixDays.setCheckable(true);
  }

  // The page, as the main window makes it when the section is first shown.
  void Open() {
    TerminarzPageHost host;
    host.SetButtonsEnabled = [this] { calls << QStringLiteral("SetButtonsEnabled"); };
    host.PopupMenu = [this] { calls << QStringLiteral("PopupMenu"); };
    host.RunCommand = [this](const QString& name) { calls << name; };
    host.NewPlan = [this] { calls << QStringLiteral("Terminarz_New"); };
    host.SetStatusText = [this](int n, const QString& text) { status[n] = text; };
    host.Icons = &icons;
    host.OneDay = &oneDay;
    host.SixDays = &sixDays;
    page = std::make_unique<TerminarzPage>(list, calendar, preview, host);
    window.show();
    page->Refresh(calendar->value());
  }

  void ClickSlot(int row, Qt::MouseButton button = Qt::LeftButton) {
    QTableWidget* grid = list->Grid();
    grid->scrollToItem(grid->item(row, 3));
    mouse::Click(grid->viewport(), grid->visualItemRect(grid->item(row, 3)).center(), button);
  }

  QWidget window;
  TerminarzList2* list = nullptr;
  GraphicalCalendar* calendar = nullptr;
  TerminarzPreview* preview = nullptr;
  ImageList icons;
  QAction oneDay, sixDays;
  std::unique_ptr<TerminarzPage> page;
  QStringList calls;
  QHash<int, QString> status;
};

TEST_F(Page, MarksFollowTheShownMonths) {
  Add(PlanRow{At(2024, 3, 31, 10, 0)});
  Add(PlanRow{At(2024, 4, 17, 10, 0)});
  Open();
  EXPECT_TRUE(calendar->IsMarked(QDate(2024, 3, 31)));
  EXPECT_FALSE(calendar->IsMarked(QDate(2024, 4, 17)));
  // Paging forward brings April into view, and with it its marks.
  calendar->NextMonth();
  EXPECT_TRUE(calendar->IsMarked(QDate(2024, 4, 17)));
  // A day picked in a month not shown moves the view and marks it too.
  Add(PlanRow{At(2024, 9, 2, 10, 0)});
  calendar->setValue(QDate(2024, 9, 10));
  EXPECT_TRUE(calendar->IsMarked(QDate(2024, 9, 2)));
  EXPECT_EQ(calendar->FirstShownMonth(), QDate(2024, 9, 1));
}

TEST_F(Page, TheCalendarsDaySetsThePlannersDay) {
  Open();
  mouse::Click(calendar, [&] {
    for (int y = 0; y < calendar->height(); ++y)
      for (int x = 0; x < calendar->width(); ++x)
        if (calendar->HitTest(QPointF(x, y)).day == QDate(2024, 3, 14)) return QPointF(x + 2, y + 2);
    return QPointF();
  }());
  EXPECT_EQ(list->SelectedDate(), QDate(2024, 3, 14));
  EXPECT_EQ(list->HeaderText(), QStringLiteral("czwartek, 14 marca 2024"));
}

TEST_F(Page, ThePreviewShowsTheSelectedSlot) {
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
  calls.clear();
  ClickSlot(30);
  ASSERT_EQ(preview->Count(), 2);
  EXPECT_EQ(preview->Item(1)->Temat, QStringLiteral("Spotkanie"));
  EXPECT_EQ(preview->Item(1)->Tresc, QStringLiteral("Omówienie umowy\n\nKontrahent:\nFirma Testowa"));
  EXPECT_EQ(preview->Item(2)->Temat, QStringLiteral("Telefon°"));
  // The header names the last plan: a recurring one's own start time.
  EXPECT_EQ(preview->HeaderText(), QStringLiteral("10:15, 4 marca 2024"));
  EXPECT_EQ(calls, QStringList{"SetButtonsEnabled"});
  EXPECT_EQ(list->SelectedItem().Key, QStringLiteral("%1;40000;").arg(a));

  // The planner's double clicks choose the command.
  ClickSlot(33);
  QTableWidget* grid = list->Grid();
  calls.clear();
  mouse::DoubleClick(grid->viewport(), grid->visualItemRect(grid->item(33, 3)).center());
  ClickSlot(30);
  mouse::DoubleClick(grid->viewport(), grid->visualItemRect(grid->item(30, 3)).center());
  EXPECT_EQ(calls, (QStringList{"Terminarz_New", "SetButtonsEnabled", "TerminarzMnuEdit"}));
  calls.clear();
  ClickSlot(36, Qt::RightButton);
  EXPECT_EQ(calls, (QStringList{"SetButtonsEnabled", "SetButtonsEnabled", "PopupMenu"}));
  EXPECT_FALSE(page->SlotHasEntry());
}

TEST_F(Page, TheStatusLineCountsTheDaysPlans) {
  for (int h : {8, 9, 12}) Add(PlanRow{At(2024, 3, 5, h, 0)});
  Add(PlanRow{At(2024, 3, 6, 9, 0)});
  Open();
  page->SetStatus();
  EXPECT_EQ(status[1], QStringLiteral("Liczba planów w tym dniu: 3"));
  EXPECT_EQ(status[2], QStringLiteral("Wybrana data: 5 marca 2024 (dziś)"));
  calendar->setValue(QDate(2024, 3, 6));
  page->SetStatus();
  EXPECT_EQ(status[1], QStringLiteral("Liczba planów w tym dniu: 1"));
  EXPECT_EQ(status[2], QStringLiteral("Wybrana data: 6 marca 2024"));
}

TEST_F(Page, TheViewChoiceSwitchesOnce) {
  Add(PlanRow{At(2024, 3, 7, 9, 0), QStringLiteral("Czwartek")});
  Open();
  page->SetView(1);
  EXPECT_EQ(list->Version(), 1);
  EXPECT_TRUE(sixDays.isChecked());
  EXPECT_FALSE(oneDay.isChecked());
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
  EXPECT_TRUE(oneDay.isChecked());
}

}  // namespace
