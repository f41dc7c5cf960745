// The login window with the keyboard alone: the password typed into its box
// and Enter, which presses "OK" (shown as the default button).
#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>

#include "controls/bluecommand.h"
#include "database/login_window.h"
#include "database/password.h"
#include "login_fixture.h"
#include "platform/msgbox.h"
#include "support/userinput.h"

namespace {

// Replaces the opening of the main window with a counter, so a test can tell a completed login
// from a refused one without that window being built.
class LoginEnter : public loginfixture::LoginTest {
 protected:
  void SetUp() override {
    LoginTest::SetUp();
    OpenMainWindow = [this] { ++mainWindows; };
  }
  void TearDown() override {
    if (LoginWindow()) LoginWindow()->close();
    // Deletes a window that is waiting on deleteLater now, with no return to the event loop, so it
    // is gone before the base class closes the database.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The hook captures this fixture, so it must not outlive it.
    OpenMainWindow = nullptr;
    LoginTest::TearDown();
  }
  int mainWindows = 0;
};

TEST_F(LoginEnter, EnterInThePasswordBoxLogsIn) {
  WriteBasesIni({FirmInFiles("a.zvd", "Alfa", HashAccessPassword("Hasło1"))});
  ShowLoginWindow();
  Login* w = LoginWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->ButtonOk->DisplayAsDefault());
  // Has to exist before the wrong password is entered, since it takes the refusal's message box.
  vb::MsgBoxCapture boxes;
  userinput::Click(w->poleTxt);
  userinput::Type(QStringLiteral("zle"));
  userinput::Enter();
  EXPECT_EQ(boxes.LastPrompt(), QStringLiteral("Podane hasło jest nieprawidłowe!"));
  EXPECT_EQ(mainWindows, 0);
  userinput::Click(w->poleTxt);
  userinput::Retype(QStringLiteral("Hasło1"));
  userinput::Enter();
  // The count is total: 0 after "zle", then exactly 1, so Enter opened the main window once.
  EXPECT_EQ(mainWindows, 1);
}

}  // namespace
