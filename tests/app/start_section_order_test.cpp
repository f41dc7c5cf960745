// The program's wiring puts its start page first in the section list,
// whatever the order the subsystems install their pages in, and the window
// shows it first at every load, its blocks filled.
#include "app/modules.h"
#include "controls/menulist2.h"
#include "mainwindow/pagehooks.h"
#include "mainwindow/panel_fixture.h"
#include "settings/start_section.h"

using panelfixture::PanelTest;

TEST_F(PanelTest, TheProgramShowsItsStartPageFirstAtEveryLoad) {
  PageHooks = PanelPageHooks{};
  InstallModules();
  ASSERT_FALSE(Sections().isEmpty());
  EXPECT_EQ(Sections().first().key, "start");
  for (int load = 0; load < 2; ++load) {
    SCOPED_TRACE(load);
    Panel& p = Open();
    EXPECT_EQ(p.MenuList->Item(1)->Key(), "start");
    EXPECT_EQ(p.MenuList->SelectedIndex(), 1);
    EXPECT_TRUE(p.PageShown(Page::Start));
    StartPage* start = StartPage::Of(p);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->MainInfoElements.value(QStringLiteral("firma_nazwa_firmy")), "Firma Testowa Sp. z o.o.");
    EXPECT_EQ(start->MainInfoHeights.size(), 24);
    EXPECT_EQ(p.StatusText(1), "Witaj w Kolvane");
    // The user leaves it for another section before the close.
    ASSERT_TRUE(panelfixture::ShowPageOf(p, Page::Faktury));
    p.Form_Unload();
    panel.reset();
  }
  OpenMainWindow = nullptr;
  ShowLoginAfterPanel = nullptr;
}
