// The debtors page as a section of the main window, installed by its
// subsystem's install: what the window shows while the section is chosen
// (caption, toolbar keys, its one section menu, the side pane), when the
// page reads its debtors again after a change notice, and where its
// toolbar keys and a right click on a card lead.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTableWidget>

#include "../mainwindow/panel_fixture.h"
#include "controls/cardlist.h"
#include "controls/dluznicylist.h"
#include "controls/flexex.h"
#include "controls/kat.h"
#include "controls/menulist2.h"
#include "controls/tbnitems.h"
#include "controls/toolbarn.h"
#include "dluznicy_fixture.h"
#include "mainwindow/panelrules.h"
#include "mainwindow/sectionpage.h"
#include "registers/dluznicy.h"
#include "registers/dluznicy_page.h"
#include "shared/changes.h"
#include "shared/modal.h"
#include "support/mouseat.h"
#include "support/notices.h"

namespace {

class DluznicySectionTest : public panelfixture::PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    InstallDluznicy();
    DluznicyPage::FixedNow = dluznicyfixture::Now();
  }
  void TearDown() override {
    DluznicyPage::FixedNow = QDateTime();
    PanelTest::TearDown();
    ResetInstalledSectionPages();
  }

  // The window on the firm of the debtors' fixture (two customers in debt,
  // one supplier we owe), with the start page shown.
  Panel& OpenFirm() {
    Panel& p = Open();
    dluznicyfixture::Fill(*CurrentDatabase);
    return p;
  }
  static DluznicyPage& Debtors(const Panel& p) { return *DluznicyPage::Of(p); }
  // A card no load made: it goes when the page reads its debtors again.
  static void AddMarkerCard(Panel& p) {
    DluznicyList_Item* marker = Debtors(p).DluznicyList->Add();
    marker->Id = QStringLiteral("0");
    marker->Nazwisko = QStringLiteral("znacznik");
  }
  static bool HasMarkerCard(const Panel& p) {
    ::DluznicyList* list = Debtors(p).DluznicyList;
    for (int i = 1; i <= list->Count(); ++i)
      if (list->Item(i)->Nazwisko == QLatin1String("znacznik")) return true;
    return false;
  }
  static QStringList ShownToolbarKeys(Panel& p) {
    QStringList keys;
    TBNItems* items = p.Toolbar_main->ListItems();
    for (int i = 1; i <= items->Count(); ++i)
      if (items->Item(i)->Visible()) keys << items->Item(i)->Key();
    return keys;
  }
  static QStringList ShownMenus(Panel& p) {
    QStringList titles;
    for (QAction* action : p.menuBar()->actions())
      if (action->isVisible() && action->menu()) titles << action->menu()->title();
    return titles;
  }
};

}  // namespace

TEST_F(DluznicySectionTest, TheSectionShowsItsCaptionKeysMenuAndSidePane) {
  Panel& p = Open();
  ASSERT_TRUE(panelfixture::ShowPageOf(p, Page::Dluznicy));
  EXPECT_EQ(p.MenuList->Item(p.MenuList->SelectedIndex())->Caption(), "Dłużnicy");
  EXPECT_EQ(p.windowTitle(), "Dłużnicy - Kolvane");
  EXPECT_EQ(p.Toolbar_main->Title(), "Dłużnicy");
  EXPECT_EQ(p.CurrentPage, int(Page::Dluznicy));
  for (size_t i = 0; i < p.dane.size(); ++i)
    EXPECT_EQ(p.dane[i]->isHidden(), i != size_t(Page::Dluznicy)) << i;
  EXPECT_EQ(ShownToolbarKeys(p), (QStringList{"new", "edit", "print"}));
  // Of the section menus only the page's own is in the menu bar.
  EXPECT_TRUE(Debtors(p).DluznicyMnu->menuAction()->isVisible());
  EXPECT_EQ(ShownMenus(p), (QStringList{"Plik", "Edycja", "Dłużnicy", "Pomoc"}));
  EXPECT_FALSE(p.FlexView->isHidden());
  EXPECT_TRUE(p.KatMain->isHidden());
  EXPECT_TRUE(p.LinksList->isHidden());
  EXPECT_EQ(p.FlexView->Caption(), "Dane dłużników");
  EXPECT_EQ(p.FlexView->FlexObject()->font().pointSize(), 7);
  EXPECT_EQ(Debtors(p).DluznicyRodzaj->parentWidget(), p.dane[size_t(Page::Dluznicy)]);

  // Another section takes the menu out.
  ASSERT_TRUE(panelfixture::ShowPageOf(p, Page::Start));
  EXPECT_FALSE(Debtors(p).DluznicyMnu->menuAction()->isVisible());
}

TEST_F(DluznicySectionTest, ANoticeReloadsTheShownPageAndLeavesAHiddenOneStale) {
  Panel& p = OpenFirm();
  // Read at its first show, for the first kind, whatever the combo showed.
  Debtors(p).DluznicyRodzaj->setCurrentIndex(1);
  ASSERT_TRUE(panelfixture::ShowPageOf(p, Page::Dluznicy));
  EXPECT_EQ(Debtors(p).DluznicyRodzaj->currentText(), "Zadłużeni klienci");
  EXPECT_EQ(Debtors(p).DluznicyList->Count(), 2);
  EXPECT_EQ(p.StatusText(1), "Ilość: 2");
  EXPECT_FALSE(p.Stale(Page::Dluznicy));

  // Shown again with no notice meanwhile: nothing is read.
  AddMarkerCard(p);
  ASSERT_TRUE(panelfixture::ShowPageOf(p, Page::Start));
  ASSERT_TRUE(panelfixture::ShowPageOf(p, Page::Dluznicy));
  EXPECT_TRUE(HasMarkerCard(p));

  // An invoice saved behind another section: the page is stale and reads
  // its debtors at its next show, not before; its status is written then.
  ASSERT_TRUE(panelfixture::ShowPageOf(p, Page::Start));
  testsupport::TellKinds(Change::Invoices | Change::Debtors);
  EXPECT_TRUE(p.Stale(Page::Dluznicy));
  EXPECT_TRUE(HasMarkerCard(p));
  ASSERT_TRUE(panelfixture::ShowPageOf(p, Page::Dluznicy));
  EXPECT_FALSE(HasMarkerCard(p));
  EXPECT_EQ(Debtors(p).DluznicyList->Count(), 2);
  EXPECT_EQ(p.StatusText(1), "Ilość: 2");
  EXPECT_FALSE(p.Stale(Page::Dluznicy));

  // Shown: a notice reads it again at once, for the kind shown, and the
  // status and the side pane are the page's again.
  Debtors(p).DluznicyRodzaj->setCurrentIndex(1);
  AddMarkerCard(p);
  p.FlexView->SetCaption(QStringLiteral("inny"));
  testsupport::TellKinds(Change::Invoices);
  EXPECT_FALSE(HasMarkerCard(p));
  EXPECT_EQ(Debtors(p).DluznicyRodzaj->currentIndex(), 1);
  ASSERT_EQ(Debtors(p).DluznicyList->Count(), 1);
  EXPECT_EQ(Debtors(p).DluznicyList->Item(1)->Nazwisko, "Gamma");
  EXPECT_EQ(p.StatusText(1), "Ilość: 1");
  EXPECT_EQ(p.FlexView->Caption(), "Dane dłużników");
  EXPECT_FALSE(p.Stale(Page::Dluznicy));

  // A notice of no kind the page follows leaves it as it is.
  AddMarkerCard(p);
  testsupport::TellKinds(Change::Cash);
  EXPECT_TRUE(HasMarkerCard(p));
}

TEST_F(DluznicySectionTest, TheToolbarKeysAndARightClickOpenTheirMenusAndTheDebtor) {
  Panel& p = OpenFirm();
  ASSERT_TRUE(panelfixture::ShowPageOf(p, Page::Dluznicy));
  {
    PopupCapture popups;
    p.RunToolbarCommand(QStringLiteral("new"));
    EXPECT_EQ(popups.Last(), Debtors(p).DluznicyMnuNew);
  }
  // A right click on a card pops up the section menu, its entries enabled
  // for the card the click focused.
  {
    PopupCapture popups;
    ::DluznicyList* list = Debtors(p).DluznicyList;
    const QPoint at = list->mapTo(&p, QPoint(150, CardList::kHeaderHeight + 25));
    QWidget* target = testsupport::WidgetAt(p, at);
    ASSERT_EQ(target, list);
    const QPoint local = target->mapFrom(&p, at);
    testsupport::detail::SendMouse(target, QEvent::MouseButtonPress, local, Qt::RightButton, Qt::RightButton,
                                   Qt::NoModifier);
    testsupport::detail::SendMouse(target, QEvent::MouseButtonRelease, local, Qt::RightButton, Qt::NoButton,
                                   Qt::NoModifier);
    EXPECT_EQ(popups.Last(), Debtors(p).DluznicyMnu);
    EXPECT_EQ(list->FocusedItemIndex(), 1);
    EXPECT_TRUE(p.MenuEntry(QStringLiteral("DluznicyMnuEdit"))->isEnabled());
  }
  Debtors(p).DluznicyList->GoToItem(1);
  ModalCapture modal;
  QString shownId;
  modal.Answer(QStringLiteral("Dluznicy"), [&](QDialog& d) {
    shownId = static_cast<Dluznicy&>(d).Id;
    d.reject();
  });
  p.RunToolbarCommand(QStringLiteral("edit"));
  EXPECT_EQ(modal.Shown(), QStringList{"Dluznicy"});
  EXPECT_EQ(shownId, Debtors(p).DluznicyList->Item(1)->Id);
}

// Leaves a picture of the section, a debtor chosen, for a person to look at.
TEST_F(DluznicySectionTest, TheSectionCanBeLookedAt) {
  Panel& p = Open(1100, 760);
  dluznicyfixture::Fill(*CurrentDatabase);
  ASSERT_TRUE(panelfixture::ShowPageOf(p, Page::Dluznicy));
  const ::DluznicyList* list = Debtors(p).DluznicyList;
  ASSERT_EQ(list->Count(), 2);
  testsupport::ClickAt(p, list->mapTo(&p, QPoint(150, CardList::kHeaderHeight + 25)));
  EXPECT_EQ(list->FocusedItemIndex(), 1);
  EXPECT_GT(p.FlexView->FlexObject()->rowCount(), 4);
  const QString file = testsupport::ArtifactsDir() + QStringLiteral("/panel_section_dluznicy.png");
  EXPECT_TRUE(p.grab().save(file)) << file.toStdString();
}
