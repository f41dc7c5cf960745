// The cash page as one section of the main window, installed by InstallKasa:
// its row in the section list, the controls and menus it builds, what the
// window's load dresses and sets, how the section shows and runs its toolbar
// keys, and what the close lets go. Without the install the window has no
// cash section at all.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDate>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>

#include "controls/bluecommand.h"
#include "controls/flexex.h"
#include "controls/kat.h"
#include "controls/menulist2.h"
#include "controls/selectperiod.h"
#include "controls/tbnitems.h"
#include "controls/toolbarn.h"
#include "documents/kasa_install.h"
#include "documents/kasa_page.h"
#include "mainwindow/panel_fixture.h"
#include "mainwindow/panelrules.h"
#include "mainwindow/panelwidgets.h"
#include "mainwindow/sectionpage.h"
#include "platform/clock.h"
#include "shared/listview.h"
#include "shared/lvcoldata.h"
#include "shared/modal.h"

namespace kasasection {
namespace {

class KasaSection : public panelfixture::PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    InstallKasa();
  }
  void TearDown() override {
    PanelTest::TearDown();
    ResetInstalledSectionPages();
  }
  KasaPage& Cash() { return *KasaPage::Of(*panel); }
  QStringList ShownKeys() {
    QStringList keys;
    TBNItems* items = panel->Toolbar_main->ListItems();
    for (int i = 1; i <= items->Count(); ++i)
      if (items->Item(i)->Visible()) keys << items->Item(i)->Key();
    return keys;
  }
  QStringList Entries(QMenu* menu) {
    QStringList texts;
    for (QAction* action : menu->actions())
      texts << (action->isSeparator() ? QStringLiteral("-") : action->objectName() + " " + action->text());
    return texts;
  }
  // A desk with its current report, written to the closed file.
  void DeskWithReport() {
    panelfixture::OnFile(path, "INSERT INTO kasa (nazwa, date_start, selected) VALUES ('A', ?, -1)",
                         {QDateTime(QDate(2010, 1, 1), QTime(0, 0))});
    panelfixture::OnFile(path,
                         "INSERT INTO kasa_raport (id_kasa, nazwa, numer, date_start, stan_start, stan_end, "
                         "selected, closed, date_end) VALUES (1, 'R1', '1', 40000, 10, 10, -1, 0, ?)",
                         {QDateTime(QDate(2010, 3, 1), QTime(0, 0))});
  }
};

TEST_F(KasaSection, TheInstallAddsTheSectionWithItsControlsAndMenus) {
  Panel& p = Open();
  const SectionInfo* row = nullptr;
  for (const SectionInfo& section : Sections())
    if (section.key == "kasa") row = &section;
  ASSERT_TRUE(row);
  EXPECT_EQ(row->caption, "Kasa i raporty kasowe");
  EXPECT_EQ(row->page, Page::Kasa);
  EXPECT_EQ(row->picture, 6);
  EXPECT_EQ(row->pane, SidePane::Tree);
  EXPECT_TRUE(row->toolbarKeys.isEmpty());
  EXPECT_EQ(p.SectionPageOf(Page::Kasa), KasaPage::Of(p));
  QStringList captions;
  for (int i = 1; i <= p.MenuList->Count(); ++i) captions << p.MenuList->Item(i)->Caption();
  EXPECT_TRUE(captions.contains("Kasa i raporty kasowe")) << captions.join(",").toStdString();

  // The controls on the cash page's own stacked page, by their names.
  KasaPage& cash = Cash();
  QWidget* page = p.dane[size_t(Page::Kasa)];
  for (QWidget* control : std::initializer_list<QWidget*>{cash.Kasa_Title, cash.KasaList, cash.KasaButtons})
    EXPECT_EQ(control->parentWidget(), page) << control->objectName().toStdString();
  for (QWidget* control : std::initializer_list<QWidget*>{cash.KasaSelectDate, cash.KasaCurrentDate,
                                                          cash.Line4, cash.KasaRaport_Info})
    EXPECT_EQ(control->parentWidget(), cash.Kasa_Title) << control->objectName().toStdString();
  for (QWidget* control : std::initializer_list<QWidget*>{cash.pic[0], cash.pic[2], cash.KasaNicNew[0],
                                                          cash.KasaNicNew[1], cash.Line3, cash.KasaInfo})
    EXPECT_EQ(control->parentWidget(), cash.KasaButtons) << control->objectName().toStdString();
  EXPECT_EQ(cash.pic[1], nullptr);
  EXPECT_EQ(page->findChild<ListView*>("KasaList"), cash.KasaList);
  EXPECT_EQ(cash.KasaNicNew[0]->objectName(), "KasaNicNew0");
  EXPECT_EQ(cash.KasaNicNew[1]->text(), "Dodaj nowy raport kasowy...");
  EXPECT_EQ(cash.pic[2]->objectName(), "pic2");
  // Twips as designed: the title 975 high, the list from 1080 down.
  EXPECT_EQ(cash.Kasa_Title->height(), 65);
  EXPECT_EQ(cash.KasaList->y(), 72);

  // The section menu before "Pomoc", hidden in the bar: the page shows it
  // only as the list's popup.
  ASSERT_TRUE(cash.KasaMnu);
  EXPECT_EQ(cash.KasaMnu->title(), "Kasa");
  const QList<QAction*> bar = p.menuBar()->actions();
  EXPECT_EQ(bar.indexOf(cash.KasaMnu->menuAction()) + 1, bar.indexOf(p.MnuPomoc->menuAction()));
  EXPECT_FALSE(cash.KasaMnu->menuAction()->isVisible());
  EXPECT_EQ(cash.KasaMnu->actions().first(), cash.KasaMnuNewBg->menuAction());
  EXPECT_EQ(cash.KasaMnuNewBg->title(), "Nowy dokument");
  EXPECT_EQ(Entries(cash.KasaMnuNewBg),
            (QStringList{"KasaMnuNewKP KP (kasa przyjęła)", "KasaMnuNewKW KW (kasa wydała)",
                         "KasaMnuNewWplata Wpłata blankietowa", "KasaMnuNewWyplata Wypłata blankietowa"}));
  EXPECT_EQ(Entries(cash.KasaMnu).mid(1), (QStringList{"KasaMnuEdit Edytuj...", "KasaMnuCancel Anuluj", "-",
                                                       "KasaMnuPrint Drukuj", "KasaMnuDel Usuń"}));
  EXPECT_EQ(Entries(cash.KasaRootMnu),
            (QStringList{"KasaRootMnuNew Nowa kasa...", "KasaRootMnuNewRaport Nowy raport kasowy...", "-",
                         "KasaRootMnuEdit Edytuj...", "KasaRootMnuSelect Ustaw jako bieżącą", "-",
                         "KasaRootMnuDel Usuń"}));
  EXPECT_EQ(Entries(cash.KasaRaportMnu),
            (QStringList{"KasaRaportMnuNew Nowy raport kasowy...", "-", "KasaRaportMnuEdit Edytuj...",
                         "KasaRaportMnuSelect Ustaw jako bieżący", "-", "KasaRaportMnuDel Usuń"}));
  // Every entry is one the window runs by name, found by that name.
  for (QMenu* menu : {cash.KasaMnu, cash.KasaMnuNewBg, cash.KasaRootMnu, cash.KasaRaportMnu})
    for (QAction* action : menu->actions()) {
      if (action->isSeparator() || action->menu()) continue;
      EXPECT_EQ(p.MenuEntry(action->objectName()), action);
      EXPECT_TRUE(p.CommandEntries().contains(action->objectName())) << action->objectName().toStdString();
    }
}

// The load binds the list's column set and sets the period: this year and
// every contractor, as the caption of the title bar says.
TEST_F(KasaSection, TheLoadBindsTheListAndSetsTheYearsPeriod) {
  Panel& p = Open();
  KasaPage& cash = Cash();
  const QDate today = platform::Today();
  ASSERT_TRUE(cash.KasaPeriod);
  EXPECT_EQ(cash.KasaPeriod->OptionVal, 0);
  EXPECT_EQ(cash.KasaPeriod->FirstYear, QString::number(today.year()));
  EXPECT_TRUE(cash.KasaPeriod->FirstMonth.isEmpty());
  EXPECT_EQ(cash.KasaCurrentDate->text(), QString::number(today.year()) + ", wszyscy kontrahenci");
  EXPECT_NE(ListColumnSets.Find("Kasa"), nullptr);
  EXPECT_EQ(cash.KasaList->Tag, "Kasa");
  EXPECT_GT(cash.KasaList->ColumnCount(), 0);
  EXPECT_EQ(cash.KasaList->SmallIcons(), &p.ImageList1);
  EXPECT_FALSE(cash.pic[2]->pixmap().isNull());
  EXPECT_FALSE(cash.pic[0]->pixmap().isNull());
  EXPECT_TRUE(p.StartDefaults.isEmpty()) << p.StartDefaults.join(",").toStdString();
}

// Chosen in the section list, the page shows its tree, its caption and no
// toolbar keys while it has no desk; another section takes it away again.
TEST_F(KasaSection, TheSectionShowsItsTreeAndItsKeysFollowTheNode) {
  Panel& p = Open();
  ASSERT_TRUE(panelfixture::ShowPageOf(p, Page::Kasa));
  EXPECT_EQ(p.windowTitle(), "Kasa i raporty kasowe - Kolvane");
  EXPECT_EQ(p.Toolbar_main->Title(), "Kasa i raporty kasowe");
  EXPECT_EQ(p.CurrentPage, int(Page::Kasa));
  EXPECT_FALSE(p.KatMain->isHidden());
  EXPECT_TRUE(p.FlexView->isHidden());
  EXPECT_TRUE(p.LinksList->isHidden());
  EXPECT_EQ(p.KatMain->CaptionName(), "Kasa i raporty kasowe");
  EXPECT_TRUE(p.KatMain->Button[0]->isVisibleTo(p.KatMain));
  EXPECT_EQ(p.KatMain->LabelEdit(), 0);
  EXPECT_TRUE(ShownKeys().isEmpty()) << ShownKeys().join(",").toStdString();
  EXPECT_FALSE(Cash().KasaMnu->menuAction()->isVisible());
  EXPECT_EQ(p.StatusText(1), "Kasy: 0");

  // Another section: the cash page and its menu go, and its status is not
  // left behind.
  p.MenuList->Item(1)->SetSelected(true);
  p.ShowSection(1);
  ASSERT_FALSE(p.PageShown(Page::Kasa));
  EXPECT_TRUE(p.dane[size_t(Page::Kasa)]->isHidden());
  EXPECT_FALSE(Cash().KasaMnu->menuAction()->isVisible());
  EXPECT_NE(p.StatusText(1), "Kasy: 0");
}

TEST_F(KasaSection, EveryToolbarKeyOfAReportReachesItsCommand) {
  DeskWithReport();
  Panel& p = Open();
  ASSERT_TRUE(panelfixture::ShowPageOf(p, Page::Kasa));
  ASSERT_EQ(KatNodes::Key(p.KatMain->SelectedItem()), "RA=1");
  EXPECT_EQ(ShownKeys(), (QStringList{"new", "edit", "del", "print", "raporty"}));
  QStringList calls;
  for (const char* name : {"KasaItem_Edit", "KasaMnuDel", "Kasa_Raporty"})
    PageHooks.Commands[name] = [&calls, name](Panel&) { calls << name; };
  PopupCapture popups;
  struct Case {
    const char* key;
    const char* call;  // null: the popup of new documents instead
  };
  for (const Case& c : {Case{"new", nullptr}, Case{"edit", "KasaItem_Edit"}, Case{"del", "KasaMnuDel"},
                        Case{"raporty", "Kasa_Raporty"}}) {
    SCOPED_TRACE(c.key);
    calls.clear();
    popups.Clear();
    p.RunToolbarCommand(c.key);
    if (c.call) {
      EXPECT_EQ(calls, QStringList{c.call});
      EXPECT_EQ(popups.Last(), nullptr);
    } else {
      EXPECT_TRUE(calls.isEmpty());
      EXPECT_EQ(popups.Last(), Cash().KasaMnuNewBg);
    }
  }
  // A key of no cash command runs nothing.
  calls.clear();
  p.RunToolbarCommand("move");
  EXPECT_TRUE(calls.isEmpty());
}

// The close lets the period go with the firm's file; a window made after
// the install is undone has no cash section and no page to find.
TEST_F(KasaSection, TheCloseLetsThePeriodGoAndOnlyTheInstallBringsThePage) {
  Panel& p = Open();
  ASSERT_TRUE(Cash().KasaPeriod);
  p.Form_Unload();
  EXPECT_FALSE(Cash().KasaPeriod);

  panel.reset();
  ResetInstalledSectionPages();
  Panel other;
  EXPECT_EQ(KasaPage::Of(other), nullptr);
  EXPECT_EQ(other.SectionPageOf(Page::Kasa), nullptr);
  for (const SectionInfo& section : Sections()) EXPECT_NE(section.key, "kasa");
  EXPECT_EQ(other.MenuEntry("KasaMnuEdit"), nullptr);
}

}  // namespace
}  // namespace kasasection
