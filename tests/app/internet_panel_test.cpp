// The internet services on the loaded main window: the news list in the
// side pane with the shipped tips, and the update wizard from the menu, the
// start check and the login's key.
#include <QAction>
#include <QCoreApplication>
#include <QDate>
#include <QDeadlineTimer>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>

#include "app/modules.h"
#include "database/login.h"
#include "internet/internetlinks.h"
#include "internet/update.h"
#include "mainwindow/pagehooks.h"
#include "mainwindow/panel_fixture.h"
#include "platform/clock.h"
#include "shared/modal.h"
#include "shared/settings.h"

using panelfixture::PanelTest;

namespace {

class InternetPanelTest : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    PageHooks = PanelPageHooks{};
    InstallModules();
    WriteIni(QStringLiteral("general"), QStringLiteral("how"), QStringLiteral("0"),
             QStringLiteral("update.ini"));
  }
  void TearDown() override {
    PanelTest::TearDown();
    OpenMainWindow = nullptr;
  }
  InternetLinks* News() { return panel->LinksList->findChild<InternetLinks*>(); }
};

TEST_F(InternetPanelTest, TheSidePaneListsTheShippedTipsAndRedrawsOnASchemeChange) {
  Panel& p = Open();
  InternetLinks* news = News();
  ASSERT_TRUE(news);
  EXPECT_TRUE(news->isVisible());
  EXPECT_EQ(news->Label->text(), QStringLiteral("   Wskazówki"));
  // The tips are read beside the window.
  QDeadlineTimer deadline(5000);
  while (news->Fetching() && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  ASSERT_FALSE(news->Fetching());
  EXPECT_GE(news->Count(), 10);
  EXPECT_FALSE(news->Item(1)->Caption.isEmpty());
  EXPECT_EQ(news->size(), p.LinksList->contentsRect().size());

  // Hover colours the first item; the scheme change lays the list out anew.
  const int y = static_cast<int>(news->HeaderHeight()) + 1;
  const QColor normal = news->Surface().pixelColor(40, y);
  const QPoint over(40, static_cast<int>(news->HeaderHeight()) + 12);
  QMouseEvent move(QEvent::MouseMove, QPointF(over), QPointF(news->mapToGlobal(over)), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(news, &move);
  ASSERT_NE(news->Surface().pixelColor(40, y), normal);
  p.ChangeMainColors();
  EXPECT_EQ(news->Surface().pixelColor(40, y), normal);
}

TEST_F(InternetPanelTest, TheUpdateWizardFromTheMenuAndTheStartCheck) {
  int opened = 0;
  ModalCapture modal;
  modal.Answer(
      "Update",
      [&](QDialog& dialog) {
        ++opened;
        dialog.reject();
      },
      true);

  // Interval 7, last opened eight days ago: the main window opens it by
  // itself a moment after its load.
  WriteIni(QStringLiteral("general"), QStringLiteral("how"), QStringLiteral("7"),
           QStringLiteral("update.ini"));
  WriteIni(QStringLiteral("general"), QStringLiteral("last"),
           platform::Today().addDays(-8).toString(QStringLiteral("yyyy-MM-dd")),
           QStringLiteral("update.ini"));
  Panel& p = Open();
  const QDeadlineTimer deadline(5000);
  while (opened == 0 && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(ReadIni(QStringLiteral("general"), QStringLiteral("last"), QStringLiteral("update.ini")),
            platform::Today().toString(QStringLiteral("yyyy-MM-dd")));

  auto* entry = p.findChild<QAction*>(QStringLiteral("MnuUpdate"));
  ASSERT_TRUE(entry);
  entry->trigger();
  EXPECT_EQ(opened, 2);
}

}  // namespace
