// The scheduler page in the loaded main window with every module installed:
// its menu, the enabling of its commands from the planner's selection, the
// view entries, the status line and the start page's plans of today and
// tomorrow (recurring plans included).
#include <gtest/gtest.h>

#include <QAction>
#include <QDateTimeEdit>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QMenu>
#include <QTableWidget>

#include "app/modules.h"
#include "controls/bluecommand.h"
#include "controls/menulist2.h"
#include "controls/mouse.h"
#include "mainwindow/panel_fixture.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "platform/vb.h"
#include "registers/kontrahenci_section.h"
#include "registers/terminarz_page.h"
#include "scheduler/graphicalcalendar.h"
#include "scheduler/terminarz_clock.h"
#include "scheduler/terminarz_data.h"
#include "scheduler/terminarz_newplan.h"
#include "scheduler/terminarz_porzadkuj.h"
#include "scheduler/terminarzlist2.h"
#include "scheduler/terminarzpreview.h"
#include "settings/start_section.h"
#include "shared/listview.h"
#include "shared/modal.h"
#include "shared/state.h"

using panelfixture::PanelTest;

namespace {

// The number serves both as the item's place in MenuList and as the argument of ShowSection, so
// both have to follow if the sections are reordered. In the same numbering the start page is 1.
constexpr int kTerminarz = 4;  // the section's place in the list

// Tests call OpenInstalled first, because AddPlan writes through CurrentDatabase. ShowScheduler
// comes before anything that needs the planner or the calendar laid out on the screen.
class TerminarzPanel : public PanelTest {
 protected:
  // The scheduler's time and OpenMainWindow are global, so a value left here would reach the next
  // test. The null date and time takes the place of the fixed hour that the status line test sets.
  void TearDown() override {
    terminarz::SetNow(QDateTime());
    PanelTest::TearDown();
    OpenMainWindow = nullptr;
  }

  // The hooks are emptied before the modules are installed, so that those of an earlier test are
  // not kept beside the new ones. Both steps come before Open, so the window loads with the
  // modules in place.
  Panel& OpenInstalled() {
    PageHooks = PanelPageHooks{};
    InstallModules();
    return Open();
  }

  // Writes the row straight into the table, past the plan window, so a page already shown has to
  // be shown again, clicked or refilled before a test reads the plan from it. A daily plan has -1
  // in cykl, and its date is the first occurrence. The returned id is what list keys and start
  // page links are built from.
  qint64 AddPlan(const QDateTime& at, const QString& subject, bool daily = false) {
    CurrentDatabase->Execute(
        QStringLiteral("INSERT INTO terminarz (data, temat, tresc, cykl, cykl_rodzaj, cykl_okres, ikona, "
                       "kontrahent, zrobiono, stan) VALUES (?, ?, '', ?, 0, 0, 0, '', 0, -1)"),
        {at, subject, daily ? -1 : 0});
    return CurrentDatabase->LastInsertId();
  }

  // Selects the list item and shows the section as two separate steps, then lets pending events
  // run, since the tests go on to read positions of cells and click on them.
  void ShowScheduler(Panel& p) {
    p.MenuList->Item(kTerminarz)->SetSelected(true);
    p.ShowSection(kTerminarz);
    QCoreApplication::processEvents();
  }
};

TEST_F(TerminarzPanel, TheMenuHasItsEntriesInOrder) {
  Panel& p = OpenInstalled();
  QStringList texts;
  // Separators become "-", so that one comparison checks the groups as well as the order of the
  // entries.
  for (QAction* entry : TerminarzPage::Of(p)->TerminarzMnu->actions())
    texts << (entry->isSeparator() ? QStringLiteral("-") : entry->text());
  EXPECT_EQ(texts,
            (QStringList{"Nowy plan", "Edytuj plan", "-", "Widok", "-", "Drukuj...", "-", "Usuń plan"}));
  QStringList views;
  // The star marks the checked entry: the planner starts in the one-day view.
  for (QAction* entry : TerminarzPage::Of(p)->mnuWidok->actions())
    views << entry->text() + (entry->isChecked() ? "*" : "");
  EXPECT_EQ(views, (QStringList{"Jeden dzień*", "6 dni"}));
}

TEST_F(TerminarzPanel, ARightClickOnAnEmptySlotOffersNoEditOrDelete) {
  Panel& p = OpenInstalled();
  // A new firm's welcome entry stands at the next full hour; between 13:00
  // and 14:59 it would fill one of the slots below.
  CurrentDatabase->Execute(QStringLiteral("DELETE FROM terminarz"));
  const qint64 id = AddPlan(QDateTime(platform::Today(), QTime(14, 0)), QStringLiteral("Narada"));
  ShowScheduler(p);
  PopupCapture popups;
  QTableWidget* grid = TerminarzPage::Of(p)->TerminarzList->Grid();
  // The row is scrolled into view first, because visualItemRect gives viewport coordinates and a
  // click on a row scrolled away would miss the viewport.
  auto rightClick = [&](int row) {
    grid->scrollToItem(grid->item(row, 3));
    mouse::Click(grid->viewport(), grid->visualItemRect(grid->item(row, 3)).center(), Qt::RightButton);
  };
  // An hour takes three rows, so a row is the hour times three: 15 * 3 = 45 here, and 14 * 3 = 42
  // for the plan below.
  rightClick(45);  // 15:00, empty
  ASSERT_EQ(popups.Last(), TerminarzPage::Of(p)->TerminarzMnu);
  EXPECT_FALSE(p.MenuEntry(QStringLiteral("TerminarzMnuEdit"))->isEnabled());
  EXPECT_FALSE(p.MenuEntry(QStringLiteral("TerminarzMnuDel"))->isEnabled());
  EXPECT_TRUE(p.MenuEntry(QStringLiteral("TerminarzMnuNew"))->isEnabled());
  rightClick(42);  // 14:00
  // The right click also selects the plan under it. The entry's key is the plan's id followed by a
  // semicolon, and the preview shows the same plan as its first item.
  EXPECT_EQ(TerminarzPage::Of(p)->TerminarzList->SelectedItem().Key, QStringLiteral("%1;").arg(id));
  EXPECT_TRUE(p.MenuEntry(QStringLiteral("TerminarzMnuEdit"))->isEnabled());
  EXPECT_EQ(p.TerminarzPrev->Item(1)->Temat, QStringLiteral("Narada"));
}

TEST_F(TerminarzPanel, SixDaysClickedTwiceSwitchesOnce) {
  Panel& p = OpenInstalled();
  ShowScheduler(p);
  QAction* six = p.MenuEntry(QStringLiteral("mnuWidokTydzien"));
  QAction* one = p.MenuEntry(QStringLiteral("mnuWidokDzien"));
  six->trigger();
  EXPECT_EQ(TerminarzPage::Of(p)->TerminarzList->Version(), 1);
  QTableWidget* grid = TerminarzPage::Of(p)->TerminarzList->Grid();
  // The entry rows of a day and one row more make a block. With 5 entry rows the block would be 6
  // and the click below would land on row 7, inside the second band of days.
  const int block = TerminarzPage::Of(p)->TerminarzList->EntryRowsPerDay() + 1;
  // A day other than today is picked on purpose: if the second trigger laid the view out anew and
  // reset the selection, the date would change and the test would notice.
  mouse::Click(grid->viewport(), grid->visualItemRect(grid->item(block + 1, 1)).center());
  const QDate picked = TerminarzPage::Of(p)->TerminarzList->SelectedDate();
  EXPECT_EQ(picked, platform::Today().addDays(3));
  six->trigger();
  EXPECT_EQ(TerminarzPage::Of(p)->TerminarzList->SelectedDate(), picked);  // not laid out again
  EXPECT_TRUE(six->isChecked());
  EXPECT_FALSE(one->isChecked());
  one->trigger();
  EXPECT_EQ(TerminarzPage::Of(p)->TerminarzList->Version(), 0);
  EXPECT_TRUE(one->isChecked());
}

TEST_F(TerminarzPanel, TheStatusLineAndTheMarksOnShowing) {
  Panel& p = OpenInstalled();
  const QDate today = platform::Today();
  terminarz::SetNow(QDateTime(today, QTime(9, 0)));
  for (int h : {8, 12}) AddPlan(QDateTime(today, QTime(h, 0)), QStringLiteral("Plan"));
  AddPlan(QDateTime(today.addDays(-2), QTime(7, 0)), QStringLiteral("Codziennie"), true);
  ShowScheduler(p);
  // The new firm's welcome plan is today too.
  const int count = int(terminarz::DayIds(*CurrentDatabase, today).size());
  // The three are the plans at 8:00 and 12:00 and today's occurrence of the daily plan begun two
  // days ago. The welcome plan is left out of the bound, and the exact number for the status line
  // comes from DayIds.
  EXPECT_GE(count, 3);
  EXPECT_EQ(p.StatusText(1), QStringLiteral("Liczba planów w tym dniu: %1").arg(count));
  EXPECT_EQ(p.StatusText(2), QStringLiteral("Wybrana data: ") +
                                 vb::FormatDate(today, QStringLiteral("d mmmm yyyy")) +
                                 QStringLiteral(" (dziś)"));
  EXPECT_TRUE(TerminarzPage::Of(p)->TerminarzMiniCalendar->IsMarked(today));
  // Yesterday carries an occurrence of the daily plan, but its mark is required only within the
  // same month. On 1 May yesterday is 30 April, and the second condition lets the check pass.
  EXPECT_TRUE(TerminarzPage::Of(p)->TerminarzMiniCalendar->IsMarked(today.addDays(-1)) ||
              today.addDays(-1).month() != today.month());
}

// A click on another day of the calendar: the status line speaks of that
// day and counts its plans; a plan saved on it is counted at once.
TEST_F(TerminarzPanel, TheStatusLineFollowsTheDayClickedAndItsPlans) {
  Panel& p = OpenInstalled();
  ShowScheduler(p);
  // The other day lies nine days off, towards the middle of the month, and so never leaves it: the
  // 16th gives the 7th, and the 15th gives the 24th, which even February has.
  const QDate today = platform::Today();
  // A day of the month shown, not today.
  const QDate day = today.day() > 15 ? today.addDays(-9) : today.addDays(9);
  for (int h : {9, 13}) AddPlan(QDateTime(day, QTime(h, 0)), QStringLiteral("Plan"));
  GraphicalCalendar* calendar = TerminarzPage::Of(p)->TerminarzMiniCalendar;
  // A negative x means not found yet and keeps both loops going. The calendar is probed every two
  // pixels until HitTest names the day, and the click goes two pixels further in, off the very
  // edge of the cell.
  QPointF at(-1, -1);
  for (int y = 0; y < calendar->height() && at.x() < 0; y += 2)
    for (int x = 0; x < calendar->width() && at.x() < 0; x += 2)
      if (calendar->HitTest(QPointF(x, y)).day == day) at = QPointF(x + 2, y + 2);
  ASSERT_GE(at.x(), 0);
  mouse::Click(calendar, at);
  QCoreApplication::processEvents();
  ASSERT_EQ(calendar->value(), day);
  EXPECT_EQ(p.StatusText(1), QStringLiteral("Liczba planów w tym dniu: 2"));
  EXPECT_EQ(p.StatusText(2),
            QStringLiteral("Wybrana data: ") + vb::FormatDate(day, QStringLiteral("d mmmm yyyy")));

  ModalCapture capture;
  // The answer is registered before the command runs, because the modal window opens and closes
  // inside RunToolbarCommand. The cast relies on the name given here.
  capture.Answer("Terminarz_NewPlan", [&](QDialog& d) {
    auto& editor = static_cast<Terminarz_NewPlan&>(d);
    editor.poleData->setDateTime(QDateTime(day, QTime(15, 0)));
    editor.poletxt[0]->setText(QStringLiteral("Trzeci"));
    editor.ButtonSave->Click();
  });
  p.RunToolbarCommand(QStringLiteral("new"));
  ASSERT_EQ(capture.Shown(), QStringList{"Terminarz_NewPlan"});
  EXPECT_EQ(p.StatusText(1), QStringLiteral("Liczba planów w tym dniu: 3"));
}

TEST_F(TerminarzPanel, TheStartPageListsRecurringPlansTodayAndTomorrow) {
  Panel& p = OpenInstalled();
  // One row begun a week ago has its stored date on neither day, so both lists can hold it only by
  // working out the recurrence. Both link to the same id.
  const qint64 id =
      AddPlan(QDateTime(platform::Today().addDays(-7), QTime(8, 0)), QStringLiteral("Poranna"), true);
  StartPage::Of(p)->MainInfo_Text(QStringLiteral("terminy"));
  const QString link = QStringLiteral("term:%1").arg(id);
  EXPECT_TRUE(StartPage::Of(p)->MainInfoElements.value(QStringLiteral("plany_dzis")).contains(link));
  EXPECT_TRUE(StartPage::Of(p)->MainInfoElements.value(QStringLiteral("plany_jutro")).contains(link));
}

TEST_F(TerminarzPanel, TheStartPagesLinkOpensThePlan) {
  Panel& p = OpenInstalled();
  const qint64 id = AddPlan(QDateTime(platform::Today(), QTime(15, 0)), QStringLiteral("Wizyta"));
  ModalCapture capture;
  qint64 opened = 0;
  bool saveShown = false;
  capture.Answer("Terminarz_NewPlan", [&](QDialog& d) {
    auto& editor = static_cast<Terminarz_NewPlan&>(d);
    opened = editor.MemId;
    // isHidden reports only whether the button itself was hidden, so the result does not depend on
    // the window being on the screen already.
    saveShown = !editor.ButtonSave->isHidden();
    d.reject();
  });
  StartPage::Of(p)->MainInfo_Click(p, QStringLiteral("term:%1").arg(id));
  EXPECT_EQ(opened, id);
  EXPECT_TRUE(saveShown);
  // An id with no row behind it makes OpenPlan return false.
  EXPECT_FALSE(TerminarzPage::Of(p)->OpenPlan(id + 1000, false));
}

TEST_F(TerminarzPanel, TheQuickMenuWritesAPlanTheStartPageShows) {
  Panel& p = OpenInstalled();
  ShowScheduler(p);
  ModalCapture capture;
  capture.Answer("Terminarz_NewPlan", [&](QDialog& d) {
    auto& editor = static_cast<Terminarz_NewPlan&>(d);
    editor.poleData->setDateTime(QDateTime(platform::Today(), QTime(23, 30)));
    editor.poletxt[0]->setText(QStringLiteral("Późna narada"));
    editor.ButtonSave->Click();
  });
  // Should no entry carry this text, nothing is triggered and the check of the shown windows below
  // fails.
  for (QAction* entry : StartPage::Of(p)->QuickMnu->actions())
    if (entry->text() == QStringLiteral("Nowy plan terminarza")) entry->trigger();
  EXPECT_EQ(capture.Shown(), QStringList{"Terminarz_NewPlan"});
  // The start page is filled again when it is shown.
  p.MenuList->Item(1)->SetSelected(true);
  p.ShowSection(1);
  EXPECT_TRUE(StartPage::Of(p)
                  ->MainInfoElements.value(QStringLiteral("plany_dzis"))
                  .contains(QStringLiteral("Późna narada")));
}

TEST_F(TerminarzPanel, TheContractorsEntryListsTheContractorsPlans) {
  Panel& p = OpenInstalled();
  for (const char* subject : {"Pierwszy", "Drugi", "Cudzy"}) {
    AddPlan(QDateTime(platform::Today(), QTime(9, 0)), QString::fromUtf8(subject));
    // AddPlan leaves kontrahent_id unset, so it is filled in here for the row just inserted. Two
    // plans go to contractor 77 and one to 8, which the list must leave out.
    CurrentDatabase->Execute(
        "UPDATE terminarz SET kontrahent_id = ? WHERE id = ?",
        {QString::fromUtf8(subject) == "Cudzy" ? "8" : "77", CurrentDatabase->LastInsertId()});
  }
  // The contractor exists only as a row of the list, not in the database. The id reaches the
  // command through the key "ID=77" of the selected row.
  ListItem* row =
      ContractorsPage::Of(p)->Kontrahenci_Lista->Add(QStringLiteral("ID=77"), QStringLiteral("Kowalski"));
  row->SetSelected(true);
  ModalCapture capture;
  QStringList listed;
  QString caption;
  capture.Answer("TerminarzPorzadkuj", [&](QDialog& d) {
    auto& list = static_cast<TerminarzPorzadkuj&>(d);
    caption = list.windowTitle();
    for (int i = 1; i <= list.TerminarzList->Count(); ++i)
      listed << list.TerminarzList->Item(i)->SubItemText(2);
    d.reject();
  });
  p.MenuEntry(QStringLiteral("KontrahenciMnuTerminy"))->trigger();
  EXPECT_EQ(caption, QStringLiteral("Terminy związane z kontrahentem"));
  EXPECT_EQ(listed, (QStringList{"Pierwszy", "Drugi"}));
}

TEST_F(TerminarzPanel, TheTimersRunTheChecks) {
  Panel& p = OpenInstalled();
  TerminarzPage* page = TerminarzPage::Of(p);
  // The load started both; the reminder check's first tick sets its
  // minute.
  EXPECT_TRUE(page->Terminarz_plany.isActive());
  // The overdue check is held back so that its window cannot open while the loop below waits for
  // the other timer.
  page->CheckZalegla.stop();
  // An interval of 1 ms brings the first tick at once. The tick itself sets 60000, which ends the
  // wait, and the ten-second limit keeps a missing tick from hanging the test.
  page->Terminarz_plany.start(1);
  for (QDeadlineTimer limit(10000); page->Terminarz_plany.interval() != 60000 && !limit.hasExpired();)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_EQ(page->Terminarz_plany.interval(), 60000);
  page->Terminarz_plany.stop();
  // Dated yesterday and stored as not done, the plan gives the overdue check something to show.
  AddPlan(QDateTime(platform::Today().addDays(-1), QTime(9, 0)), QStringLiteral("Wczoraj"));
  ModalCapture capture;
  vb::MsgBoxCapture boxes;
  int opened = 0;
  capture.Answer(
      "TerminarzPorzadkuj",
      [&](QDialog& d) {
        ++opened;
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Zaległe terminy"));
        d.reject();
      },
      true);
  // The overdue check runs once at its tick.
  page->CheckZalegla.start();
  // The handler runs inside processEvents and raises the count, which ends the loop. The timer
  // must then be inactive, so the check does not repeat.
  for (QDeadlineTimer limit(10000); opened == 0 && !limit.hasExpired();)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_EQ(opened, 1);
  EXPECT_FALSE(page->CheckZalegla.isActive());
}

}  // namespace
