// A main window with no start page installed (its subsystem not wired, as
// in the tests of a single subsystem) loads all the same: its first section
// is shown first and loads at that show.
#include "controls/menulist2.h"
#include "panel_fixture.h"

using panelfixture::PanelTest;

namespace {

class PanelWithoutStartTest : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    ResetInstalledSectionPages();
  }
};

}  // namespace

TEST_F(PanelWithoutStartTest, LoadsAndShowsItsFirstSectionLoaded) {
  Panel& p = Open();
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
  EXPECT_EQ(p.SectionPageOf(Page::Start), nullptr);
  ASSERT_EQ(p.MenuList->Count(), Sections().size());
  EXPECT_EQ(p.MenuList->Item(1)->Key(), "faktury");
  EXPECT_EQ(p.MenuList->SelectedIndex(), 1);
  EXPECT_TRUE(p.PageShown(Page::Faktury));
  EXPECT_EQ(p.windowTitle(), "Faktury VAT - Kolvane");
  EXPECT_EQ(Count("Faktury_Get"), 1);
  EXPECT_EQ(Count("Faktury_SetStatus"), 1);
  // Shown again, it reads nothing.
  p.ShowSection(2);
  p.ShowSection(1);
  EXPECT_EQ(Count("Faktury_Get"), 1);
  p.Form_Unload();
  EXPECT_TRUE(p.Unloaded());
}
