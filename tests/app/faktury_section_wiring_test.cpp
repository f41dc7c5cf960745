// The invoice section in the program's wiring: installed by its
// subsystem's install, second in the section list, and used through the
// shown window as a user uses it.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>

#include "app/modules.h"
#include "controls/menulist2.h"
#include "invoices/faktury_section.h"
#include "mainwindow/pagehooks.h"
#include "mainwindow/panel_fixture.h"
#include "shared/listview.h"
#include "support/testsupport.h"
#include "support/userinput.h"

namespace {

class FakturySectionWiring : public panelfixture::PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    PageHooks = PanelPageHooks{};
    InstallModules();
  }
  void TearDown() override {
    OpenMainWindow = nullptr;
    ShowLoginAfterPanel = nullptr;
    PanelTest::TearDown();
  }
};

TEST_F(FakturySectionWiring, SecondInTheListAndShownByAClickOnItsRow) {
  Panel& p = Open(1100, 760);
  ASSERT_GE(p.MenuList->Count(), 2);
  EXPECT_EQ(p.MenuList->Item(2)->Key(), "faktury");
  EXPECT_EQ(p.MenuList->Item(2)->Caption(), "Faktury VAT");
  InvoicesPage* page = InvoicesPage::Of(p);
  ASSERT_NE(page, nullptr);
  EXPECT_FALSE(p.PageShown(Page::Faktury));

  // The second row of the section list, clicked where the window shows it.
  const QPoint row(20, 1 + MenuList2::RowHeight + MenuList2::RowHeight / 2);
  ASSERT_TRUE(userinput::ClickAt(&p, p.MenuList->mapTo(&p, row)));
  ASSERT_TRUE(p.PageShown(Page::Faktury));
  EXPECT_EQ(p.windowTitle(), "Faktury VAT - Kolvane");
  EXPECT_TRUE(page->FakturyMnu->menuAction()->isVisible());
  EXPECT_EQ(p.StatusText(1), "Ilość faktur w wybranym przedziale czasu: 0");

  // The purchase option, clicked: chosen, and the only bold one.
  userinput::Click(page->FakturyRodzajCheck[1]);
  EXPECT_TRUE(page->FakturyRodzajCheck[1]->isChecked());
  EXPECT_TRUE(page->FakturyRodzajCheck[1]->font().bold());
  EXPECT_FALSE(page->FakturyRodzajCheck[0]->font().bold());

  const QString file = testsupport::ArtifactsDir() + QStringLiteral("/faktury_section_program.png");
  EXPECT_TRUE(p.grab().save(file)) << file.toStdString();
}

}  // namespace
