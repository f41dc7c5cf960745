// A main window with no page installed (no subsystem wired, as in the
// frame's own tests) loads all the same: an empty section list, no page
// shown and no message, and it closes as it should.
#include "controls/menulist2.h"
#include "panel_fixture.h"
#include "shared/changes.h"
#include "support/notices.h"

using panelfixture::PanelTest;

namespace {

class PanelWithoutPagesTest : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    ResetInstalledSectionPages();
  }
};

}  // namespace

TEST_F(PanelWithoutPagesTest, LoadsShowsNoSectionAndCloses) {
  Panel& p = Open();
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
  EXPECT_TRUE(Sections().isEmpty());
  EXPECT_EQ(p.MenuList->Count(), 0);
  for (size_t place = 0; place < p.dane.size(); ++place)
    EXPECT_EQ(p.SectionPageOf(Page(int(place))), nullptr);
  // A toolbar key and a notice reach no page.
  p.RunToolbarCommand(QStringLiteral("new"));
  testsupport::TellKinds(Change::Invoices | Change::Contractors);
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
  p.Form_Unload();
  EXPECT_TRUE(p.Unloaded());
  EXPECT_FALSE(CurrentDatabase);
}
