// The scheduler's section of the main window, with its page installed by
// InstallTerminarz(): its row of the section list, toolbar keys, menu and
// side pane; the first show on today and the later ones on the day chosen;
// its keys; its layout; its timers from the load to the close; and the
// purge of old reminder records in the close's transaction.
#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QMenu>
#include <QPixmap>
#include <QRadioButton>

#include "controls/flexex.h"
#include "controls/kat.h"
#include "controls/menulist2.h"
#include "controls/tbnitems.h"
#include "controls/toolbarn.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "shared/modal.h"
#include "shared/state.h"
#include "terminarz_page_fixture.h"

namespace {

class TerminarzSectionTest : public SchedulerPageTest {
 protected:
  QStringList VisibleButtons() const {
    QStringList keys;
    TBNItems* items = panel->Toolbar_main->ListItems();
    for (int i = 1; i <= items->Count(); ++i)
      if (items->Item(i)->Visible()) keys << items->Item(i)->Key();
    return keys;
  }
  // The section shown as the user picks it from the list.
  void Pick(int section) {
    panelfixture::ShowSectionAt(*panel, section);
    QCoreApplication::processEvents();
  }
};

TEST_F(TerminarzSectionTest, TheSectionShowsItsCaptionButtonsMenuAndPreview) {
  Panel& p = *panel;
  ASSERT_GT(panelfixture::SectionIndex(p, kScheduler), 0);
  EXPECT_EQ(p.MenuList->Item(panelfixture::SectionIndex(p, kScheduler))->Caption(), "Terminarz");
  // Its menu is in the menu bar only while the section is shown.
  EXPECT_FALSE(page->TerminarzMnu->menuAction()->isVisible());
  Pick(kScheduler);
  EXPECT_EQ(p.windowTitle(), "Terminarz - Kolvane");
  EXPECT_EQ(p.Toolbar_main->Title(), "Terminarz");
  EXPECT_EQ(p.CurrentPage, 2);
  EXPECT_FALSE(p.dane[2]->isHidden());
  EXPECT_EQ(page->TerminarzList->parentWidget(), p.dane[2]);
  EXPECT_EQ(page->TerminarzMiniCalendar->parentWidget(), p.dane[2]);
  EXPECT_EQ(VisibleButtons(), (QStringList{"new", "edit", "del", "view", "print", "porzadkuj"}));
  EXPECT_TRUE(page->TerminarzMnu->menuAction()->isVisible());
  EXPECT_EQ(page->TerminarzMnu->title(), "Terminarz");
  // The side pane is the plan preview, alone.
  EXPECT_FALSE(p.TerminarzPrev->isHidden());
  EXPECT_TRUE(p.KatMain->isHidden());
  EXPECT_TRUE(p.FlexView->isHidden());
  EXPECT_TRUE(p.LinksList->isHidden());
  EXPECT_EQ(p.StatusText(2).left(14), "Wybrana data: ");

  // Another section takes the menu out again.
  Pick(1);
  EXPECT_FALSE(page->TerminarzMnu->menuAction()->isVisible());
  EXPECT_TRUE(p.TerminarzPrev->isHidden());
}

// The first show opens the planner on today; a later show keeps the day the
// user chose and writes the status of that day.
TEST_F(TerminarzSectionTest, OnlyTheFirstShowGoesToToday) {
  Panel& p = *panel;
  ASSERT_FALSE(page->TerminarzShown);
  Pick(kScheduler);
  EXPECT_TRUE(page->TerminarzShown);
  EXPECT_EQ(list->SelectedDate(), platform::Today());
  calendar->setValue(QDate(2024, 3, 12));
  EXPECT_EQ(list->SelectedDate(), QDate(2024, 3, 12));
  Pick(1);
  EXPECT_FALSE(p.StatusText(1).startsWith("Liczba planów")) << p.StatusText(1).toStdString();
  Pick(kScheduler);
  EXPECT_EQ(list->SelectedDate(), QDate(2024, 3, 12));
  EXPECT_EQ(p.StatusText(1), "Liczba planów w tym dniu: 0");
  EXPECT_TRUE(p.StatusText(2).startsWith("Wybrana data: 12 marca 2024")) << p.StatusText(2).toStdString();
}

TEST_F(TerminarzSectionTest, EveryKeyReachesItsCommand) {
  Panel& p = *panel;
  Pick(kScheduler);
  // The commands the keys run by name, recorded in place of their windows.
  QStringList ran;
  for (const char* name : {"TerminarzMnuEdit", "TerminarzMnuDel", "TerminarzPorzadkuj"}) {
    const QString text = QString::fromLatin1(name);
    PageHooks.Commands[text] = [&ran, text](Panel&) { ran << text; };
  }
  struct Case {
    const char* key;
    const char* command;  // "" when a window or popup opens instead
  };
  const Case cases[] = {
      {"edit", "TerminarzMnuEdit"},
      {"del", "TerminarzMnuDel"},
      {"porzadkuj", "TerminarzPorzadkuj"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    ran.clear();
    p.RunToolbarCommand(QString::fromLatin1(c.key));
    EXPECT_EQ(ran, QStringList{QString::fromLatin1(c.command)});
  }
  // "new" opens the plan editor itself; "view" pops up the view choice.
  ModalCapture modal;
  modal.Answer("Terminarz_NewPlan", [](QDialog& d) { d.reject(); });
  PopupCapture popups;
  ran.clear();
  p.RunToolbarCommand(QStringLiteral("new"));
  EXPECT_EQ(modal.Shown(), QStringList{"Terminarz_NewPlan"});
  p.RunToolbarCommand(QStringLiteral("view"));
  EXPECT_EQ(popups.Last(), page->mnuWidok);
  EXPECT_TRUE(ran.isEmpty()) << ran.join(",").toStdString();
}

TEST_F(TerminarzSectionTest, TheCalendarStandsOnThePagesRightEdge) {
  Panel& p = *panel;
  p.resize(900, 650);
  QCoreApplication::processEvents();
  Pick(kScheduler);
  QWidget* shown = p.dane[2];
  EXPECT_EQ(calendar->geometry().right(), shown->width() - 1);
  EXPECT_LT(list->width(), shown->width() - calendar->width());
  EXPECT_FALSE(list->isHidden());
}

// The overdue check and the reminder check run from the load; the close
// stops them.
TEST_F(TerminarzSectionTest, TheTimersRunFromTheLoadToTheClose) {
  panel.reset();
  CloseDatabase();
  panelfixture::Login(path);
  panel = std::make_unique<Panel>();
  panel->Form_Load();
  TerminarzPage* loaded = TerminarzPage::Of(*panel);
  ASSERT_NE(loaded, nullptr);
  EXPECT_TRUE(loaded->CheckZalegla.isActive());
  EXPECT_TRUE(loaded->Terminarz_plany.isActive());
  EXPECT_EQ(loaded->CheckZalegla.interval(), 1);
  EXPECT_EQ(loaded->Terminarz_plany.interval(), 1000);
  EXPECT_TRUE(loaded->ShownReminders.isEmpty());
  loaded->ShownReminders << QStringLiteral("1;2024-03-05 10:00:00");
  panel->Form_Unload();
  EXPECT_FALSE(loaded->CheckZalegla.isActive());
  EXPECT_FALSE(loaded->Terminarz_plany.isActive());
  EXPECT_TRUE(loaded->ShownReminders.isEmpty());
}

// The close deletes the reminder records older than a day inside its one
// transaction; a purge that fails (the table gone, last) leaves the rest of
// the close whole.
TEST_F(TerminarzSectionTest, TheCloseForgetsOldRemindersAndKeepsTheSettings) {
  struct Case {
    const char* name;
    bool tableGone;
  };
  for (const Case c : {Case{"purge", false}, Case{"no table", true}}) {
    SCOPED_TRACE(c.name);
    panel.reset();
    CloseDatabase();
    const QDateTime now = platform::Now();
    panelfixture::OnFile(path,
                         "INSERT INTO terminarz_zalegle (id_terminarz, data) VALUES (1, ?), (2, ?), (3, ?)",
                         {now.addSecs(-25 * 3600), now.addSecs(-23 * 3600), now.addDays(-30)});
    if (c.tableGone) panelfixture::OnFile(path, "DROP TABLE terminarz_zalegle");
    Panel& p = PanelTest::Open();
    ASSERT_TRUE(p.close());
    EXPECT_FALSE(CurrentDatabase);

    auto database = db::Database::Open(path, DatabasePassword());
    const QString text = database->Scalar("SELECT inne_opcje FROM opcje_dane_firmy").toString();
    // The settings text is written all the same.
    EXPECT_TRUE(text.contains("kontakty_sort 0;0\r\n")) << text.toStdString();
    if (!c.tableGone) {
      EXPECT_EQ(database->Scalar("SELECT group_concat(id_terminarz) FROM terminarz_zalegle").toString(), "2");
    }
    database->Close();
  }
}

// Leaves a picture of the section with a plan in it for a person to look at.
TEST_F(TerminarzSectionTest, TheSectionCanBeLookedAt) {
  Panel& p = *panel;
  p.resize(1100, 760);
  Add(terminarzfixture::PlanRow{terminarzfixture::At(2024, 3, 5, 10, 0)});
  Open();
  const QString file = testsupport::ArtifactsDir() + QStringLiteral("/terminarz_section.png");
  EXPECT_TRUE(p.grab().save(file)) << file.toStdString();
  EXPECT_FALSE(list->SlotKeys(10, 0).isEmpty());
}

}  // namespace
