// "Przełącz użytkownika" through the program's own wiring: the login window
// opens the main window, the main window's menu closes it and shows the
// login window again, ten times over, and the program never ends on the way.
#include <QComboBox>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>

#include "app/modules.h"
#include "database/login_fixture.h"
#include "database/login_window.h"
#include "mainwindow/pagehooks.h"
#include "mainwindow/panel.h"

namespace {

class SwitchUserTest : public loginfixture::LoginTest {
 protected:
  void SetUp() override {
    LoginTest::SetUp();
    PageHooks = PanelPageHooks{};
    Panel::FreeStartFlag = false;
    InstallModules();
  }
  void TearDown() override {
    if (Panel* panel = Panel::Instance()) panel->close();
    if (LoginWindow()) LoginWindow()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    OpenMainWindow = nullptr;
    ShowLoginAfterPanel = nullptr;
    LoginTest::TearDown();
  }
  // Chooses the entry in the open "Plik" menu with the mouse, so that the
  // menu is still handling the click while the window unloads.
  static void ChooseFromMenu(QMenu* menu, QAction* entry) {
    menu->popup(QPoint(0, 0));
    QCoreApplication::processEvents();
    const QPointF at = menu->actionGeometry(entry).center();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
      QMouseEvent event(type, at, menu->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
      QCoreApplication::sendEvent(menu, &event);
    }
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
};

TEST_F(SwitchUserTest, TheLoginWindowComesBackEachTime) {
  const QString firm = FirmInFiles(QStringLiteral("a.zvd"), QStringLiteral("Alfa"));
  WriteBasesIni({firm});
  int lastWindowClosed = 0;
  QObject::connect(qApp, &QGuiApplication::lastWindowClosed, qApp, [&] { ++lastWindowClosed; });
  vb::MsgBoxCapture boxes;
  // The rate check runs a second after the main window opens; a slow round (a
  // sanitizer build) would meet its advice on a firm without rates.
  struct KeepLoadKursy {
    std::function<void()> saved = PageHooks.LoadKursy;
    ~KeepLoadKursy() { PageHooks.LoadKursy = saved; }
  } keep;
  PageHooks.LoadKursy = nullptr;

  ShowLoginWindow();
  for (int round = 1; round <= 10; ++round) {
    SCOPED_TRACE(round);
    Login* login = LoginWindow();
    ASSERT_NE(login, nullptr);
    ASSERT_TRUE(login->isVisible());
    login->poleList->setCurrentIndex(0);
    login->ButtonOk_Click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Panel* panel = Panel::Instance();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    ASSERT_TRUE(CurrentDatabase);

    ChooseFromMenu(panel->MnuPlik, panel->MnuChangeUser);
    EXPECT_EQ(Panel::Instance(), nullptr);
    EXPECT_FALSE(CurrentDatabase);
    ASSERT_NE(LoginWindow(), nullptr);
    EXPECT_TRUE(LoginWindow()->isVisible());
    EXPECT_EQ(lastWindowClosed, 0);
  }
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
}

}  // namespace
