// The main window opens wholly on a small screen: a laptop's 1280 x 720, and
// a 1600 x 1000 screen at 150 % (1067 x 667 logical). Before, it opened at
// its first size, taller than such a screen, with its status bar and the
// lower part of its lists below the screen's edge. Run on an X server of the
// test's own (no window manager), as the program shows the window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QStatusBar>

#include "app/modules.h"
#include "mainwindow/pagehooks.h"
#include "mainwindow/panel.h"
#include "mainwindow/panel_fixture.h"
#include "support/testsupport.h"

namespace {

class MainWindowOnScreen : public panelfixture::PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    PageHooks = PanelPageHooks{};
    InstallModules();
  }
  void TearDown() override {
    if (Panel* shown = Panel::Instance()) delete shown;
    OpenMainWindow = nullptr;
    ShowLoginAfterPanel = nullptr;
    PanelTest::TearDown();
  }
};

TEST_F(MainWindowOnScreen, OpensWhollyOnTheScreen) {
  if (testsupport::ChildArgument().isEmpty()) GTEST_SKIP() << "runs in the children of MainWindowOnX11";
  panelfixture::Login(path);
  ShowMainWindow();
  Panel* p = Panel::Instance();
  ASSERT_NE(p, nullptr);
  testsupport::ShowOnScreen(*p);
  QApplication::processEvents();
  const QRect area = p->screen()->availableGeometry();
  const QRect frame = p->frameGeometry();
  EXPECT_TRUE(area.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                    << frame.height() << " on " << area.width() << "x" << area.height();
  // Its pages are laid out in the size it got: the status bar stands at the
  // bottom of the window, on the screen.
  QStatusBar* bar = p->statusBar();
  const QRect barOnScreen(bar->mapToGlobal(QPoint(0, 0)), bar->size());
  EXPECT_TRUE(area.contains(barOnScreen));
  EXPECT_EQ(bar->geometry().bottom(), p->rect().bottom());
}

TEST(MainWindowOnX11, OpensWhollyOnSmallAndScaledScreens) {
  const struct {
    const char* screen;
    QStringList environment;
  } cases[] = {
      {"1280x720x24", {}},
      {"1600x1000x24", {QStringLiteral("QT_SCALE_FACTOR=1.5")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.screen);
    testsupport::RunChildOnOwnXServer("MainWindowOnScreen.OpensWhollyOnTheScreen", {},
                                      QString::fromLatin1(c.screen), c.environment);
  }
}

}  // namespace
