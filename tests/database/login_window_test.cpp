// The login window driven offscreen: the list, the login, a new firm, the
// import, the attachment and the deletion, with the message boxes answered
// through the capture.
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTabWidget>
#include <QTimer>
#include <chrono>
#include <future>
#include <iostream>
#include <thread>

#include "controls/bluecommand.h"
#include "database/login_window.h"
#include "database/newbase.h"
#include "database/password.h"
#include "login_fixture.h"
#include "platform/filelock.h"
#include "platform/msgbox_hooks.h"
#include "shared/lockwaitbox.h"
#include "shared/modal.h"
#include "shared/startup.h"
#include "support/testsupport.h"
#include "support/userinput.h"
#include "support/xclient.h"

using loginfixture::LoginTest;
using loginfixture::ReadBytes;
using loginfixture::WriteBytes;

namespace {

QByteArray Lines(const QStringList& paths) {
  QByteArray text;
  for (const QString& path : paths) text += path.toUtf8() + "\r\n";
  return text;
}

class LoginWindowTest : public LoginTest {
 protected:
  void SetUp() override {
    LoginTest::SetUp();
    OpenMainWindow = [this] { ++mainWindows_; };
    OpenFirstSettings = [this] { wizardName_ = LoginNewFirmName(); };
    OpenSettingsDialog = [this] { ++settingsDialogs_; };
  }
  void TearDown() override {
    if (LoginWindow()) LoginWindow()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    OpenMainWindow = nullptr;
    OpenFirstSettings = nullptr;
    OpenSettingsDialog = nullptr;
    LoginTest::TearDown();
  }
  Login* Show() {
    ShowLoginWindow();
    return LoginWindow();
  }
  // True once the window has unloaded itself.
  static bool Unloaded() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return LoginWindow() == nullptr;
  }

  int mainWindows_ = 0;
  int settingsDialogs_ = 0;
  QString wizardName_;
  // The file questions (the new firm's file, the file to import) answered in
  // turn.
  ModalCapture modal_;
};

}  // namespace

TEST_F(LoginWindowTest, WithoutRegisteredDatabasesItOpensOnTheNewFirmTab) {
  Login* w = Show();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Logowanie - ") + AppTitle());
  EXPECT_EQ(ReadBytes(BasesIniPath()), QByteArray());  // created empty
  EXPECT_FALSE(w->SSTab1->isTabVisible(0));
  EXPECT_EQ(w->SSTab1->currentIndex(), 1);
  EXPECT_EQ(GetMainColor(), DefaultMainColor);

  struct Case {
    int tab;
    QString caption;
    bool del;
    int left;
  };
  const Case cases[] = {{2, "Importuj", false, 272}, {1, "Dodaj...", false, 272}};
  for (const Case& c : cases) {
    w->SSTab1->setCurrentIndex(c.tab);
    EXPECT_EQ(w->ButtonOk->Caption(), c.caption);
    EXPECT_EQ(w->ButtonDel->isVisible(), c.del);
    EXPECT_EQ(w->ButtonOk->x(), c.left);
  }
  EXPECT_EQ(w->Combo1->currentIndex(), 0);
  EXPECT_EQ(w->Combo1->itemText(1), QStringLiteral("Podepnij się pod podaną bazę i pracuj na niej zdalnie"));
}

TEST_F(LoginWindowTest, NewFirmIsCreatedRegisteredAndHandedOver) {
  const QString path = DataFolder() + "BazaDanych.zvd";
  Login* w = Show();
  modal_.AnswerFile(path);
  {
    vb::MsgBoxCapture boxes;
    w->ButtonOk_Click();
    ASSERT_EQ(boxes.Calls().size(), 1);
    EXPECT_EQ(boxes.LastPrompt(), QStringLiteral("Proszę wpisać nazwę firmy!"));
    EXPECT_EQ(boxes.Calls()[0].buttons, vb::vbExclamation);
  }
  EXPECT_FALSE(QFileInfo::exists(path));

  w->poleTxtNew->setText("  ");  // blanks are a name
  vb::MsgBoxCapture boxes;
  boxes.Answer(vb::vbOK);
  boxes.Answer(vb::vbNo);
  w->ButtonOk_Click();
  ASSERT_EQ(boxes.Calls().size(), 2) << boxes.LastPrompt().toStdString();
  EXPECT_EQ(boxes.Calls()[0].prompt,
            QStringLiteral("Proszę teraz wybrać lokalizację i nazwę pliku dla nowej bazy danych."));
  EXPECT_EQ(boxes.Calls()[0].buttons, vb::vbInformation);
  EXPECT_EQ(boxes.Calls()[1].buttons, vb::vbQuestion | vb::vbYesNo);
  EXPECT_TRUE(boxes.Calls()[1].prompt.startsWith(QStringLiteral("Czy chcesz uruchomić kreator ustawień")));
  EXPECT_TRUE(Unloaded());
  EXPECT_EQ(mainWindows_, 1);
  EXPECT_EQ(settingsDialogs_, 1);
  EXPECT_TRUE(wizardName_.isEmpty());
  EXPECT_TRUE(LoginFollowsNewDatabase());
  EXPECT_EQ(ReadBytes(BasesIniPath()), Lines({path}));
  ASSERT_TRUE(CurrentDatabase);
  EXPECT_EQ(CurrentDatabasePath, path);
  ASSERT_NE(PrinterDC, nullptr);

  // A second firm, with the wizard.
  CloseDatabase();
  const QString second = files_ + "/druga.zvd";
  w = Show();
  ASSERT_TRUE(w->SSTab1->isTabVisible(0));
  w->SSTab1->setCurrentIndex(1);
  modal_.AnswerFile(second);
  w->poleTxtNew->setText("Druga firma");
  boxes.Clear();
  boxes.Answer(vb::vbOK);
  boxes.Answer(vb::vbYes);
  w->ButtonOk_Click();
  EXPECT_TRUE(Unloaded());
  EXPECT_EQ(wizardName_, "Druga firma");
  EXPECT_EQ(settingsDialogs_, 1);
  EXPECT_EQ(ReadBytes(BasesIniPath()), Lines({path, second}));
}

TEST_F(LoginWindowTest, ExistingFileAndFailedCreationKeepTheWindowAndTheList) {
  const QString existing = FirmInFiles("jest.zvd", "Jest");
  WriteBasesIni({existing});
  const QByteArray before = ReadBytes(existing);
  Login* w = Show();
  w->SSTab1->setCurrentIndex(1);
  w->poleTxtNew->setText("Nowa");
  modal_.AnswerFile(existing);
  vb::MsgBoxCapture boxes;
  w->ButtonOk_Click();
  EXPECT_EQ(boxes.LastPrompt(),
            QStringLiteral("Nie można utworzyć bazy danych na już istniejącej! Wybierz inną nazwę pliku."));
  EXPECT_EQ(ReadBytes(existing), before);

  const QString path = files_ + "/nowa.zvd";
  modal_.AnswerFile(path);
  TableStepProbe = [](const QString& table) {
    if (table == QLatin1String("kasa"))
      throw db::Error(db::errDiskError, QStringLiteral("Brak miejsca na dysku"));
  };
  boxes.Clear();
  w->ButtonOk_Click();
  TableStepProbe = nullptr;
  EXPECT_TRUE(boxes.LastPrompt().contains("Brak miejsca na dysku")) << boxes.LastPrompt().toStdString();
  EXPECT_FALSE(QFileInfo::exists(path));
  EXPECT_FALSE(Unloaded());
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(ReadBytes(BasesIniPath()), Lines({existing}));
  EXPECT_EQ(w->BasePaths, QStringList{existing});
  EXPECT_EQ(mainWindows_, 0);

  // A cancelled dialog says nothing.
  modal_.AnswerFile(QString());
  boxes.Clear();
  w->ButtonOk_Click();
  EXPECT_EQ(boxes.Calls().size(), 1);  // only the hint before the dialog
}

TEST_F(LoginWindowTest, RightPasswordLogsInAndAWrongOneIsRefused) {
  const QString locked = FirmInFiles("a.zvd", "Alfa\r\nul. Długa 1", HashAccessPassword("Hasło1"));
  const QString open = FirmInFiles("b.zvd", "Beta");
  WriteBasesIni({locked, open});
  Login* w = Show();
  ASSERT_EQ(w->poleList->count(), 2);
  EXPECT_EQ(w->poleList->itemText(0), "Alfa...");
  EXPECT_EQ(w->poleList->currentIndex(), 0);
  EXPECT_FALSE(w->poleTxt->isReadOnly());
  EXPECT_EQ(w->Label1->text(), "źródło: " + locked);
  EXPECT_EQ(w->ButtonOk->Caption(), "Otwórz");
  EXPECT_TRUE(w->ButtonDel->isVisible());

  // A password typed for one firm stays when a firm without one is chosen.
  w->poleTxt->setText("Hasło1");
  w->poleList->setCurrentIndex(1);
  EXPECT_TRUE(w->poleTxt->isReadOnly());
  EXPECT_EQ(w->poleTxt->palette().color(QPalette::Base), w->palette().color(QPalette::Button));
  EXPECT_EQ(w->poleTxt->text(), "Hasło1");
  vb::MsgBoxCapture boxes;
  w->ButtonOk_Click();
  ASSERT_EQ(boxes.Calls().size(), 1);
  EXPECT_EQ(boxes.LastPrompt(), QStringLiteral("Podane hasło jest nieprawidłowe!"));
  EXPECT_EQ(boxes.Calls()[0].buttons, vb::vbExclamation);
  EXPECT_EQ(CurrentDatabase, nullptr);

  w->poleList->setCurrentIndex(0);
  w->poleTxt->setText("hasło1");
  boxes.Clear();
  w->ButtonOk_Click();
  EXPECT_EQ(boxes.LastPrompt(), QStringLiteral("Podane hasło jest nieprawidłowe!"));
  EXPECT_EQ(CurrentDatabase, nullptr);
  EXPECT_FALSE(Unloaded());

  w->poleTxt->setText("Hasło1");
  boxes.Clear();
  w->ButtonOk_Click();
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
  EXPECT_TRUE(Unloaded());
  EXPECT_EQ(mainWindows_, 1);
  EXPECT_FALSE(LoginFollowsNewDatabase());
  EXPECT_EQ(CurrentDatabasePath, locked);
  ASSERT_TRUE(CurrentDatabase);
  EXPECT_NE(PrinterDC, nullptr);
}

// Another program holds the file for its upgrade: the login waits with the
// busy cursor, shows its notice after a few seconds, and logs in once the
// other program lets the file go.
TEST_F(LoginWindowTest, LoginWaitsWithANoticeWhileAnotherProgramUpgradesTheFile) {
  const QString path = FirmInFiles("a.zvd", "Alfa");
  WriteBasesIni({path});
  Login* w = Show();
  platform::FileLock other;
  ASSERT_TRUE(other.TryAcquire(path));
  bool noticeShown = false;
  bool busy = false;
  QString notice;
  QTimer::singleShot(3600, [&] {
    auto* label = w->findChild<QLabel*>(QStringLiteral("waitNotice"));
    noticeShown = label && label->isVisible();
    notice = label ? label->text() : QString();
    busy = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
    other.Release();
  });
  vb::MsgBoxCapture boxes;
  testsupport::ClickAt(w->ButtonOk);
  EXPECT_TRUE(noticeShown);
  EXPECT_EQ(notice, QStringLiteral("Inna kopia programu aktualizuje tę bazę danych. Proszę czekać..."));
  EXPECT_TRUE(busy);
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
  EXPECT_TRUE(Unloaded());
  EXPECT_EQ(mainWindows_, 1);
  EXPECT_EQ(CurrentDatabasePath, path);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The child of the test below: another program that holds the file's lock,
// as one does through its upgrade, until the parent lets it go.
TEST(LoginLockHolderChild, HoldsTheFileUntilToldToGo) {
  const QString path = testsupport::ChildArgument();
  if (path.isEmpty()) GTEST_SKIP() << "started by TheWaitingNoticesAnulujEndsTheWaitAtOnce";
  platform::FileLock lock;
  ASSERT_TRUE(lock.TryAcquire(path));
  testsupport::SayToParent("held");
  testsupport::ReadFromParent();
  lock.Release();
}

// Another program holds the file and does not let it go (it hangs): the
// waiting notice's "Anuluj" ends the wait at once, the file stays as it was
// and the login window is back as it was before its OK, ready for the next
// try.
TEST_F(LoginWindowTest, TheWaitingNoticesAnulujEndsTheWaitAtOnce) {
  const QString path = FirmInFiles("a.zvd", "Alfa", HashAccessPassword("Hasło1"));
  const QString other = FirmInFiles("b.zvd", "Beta");
  WriteBasesIni({other, path});
  Login* w = Show();
  w->poleList->setCurrentIndex(1);
  w->poleTxt->setText("Hasło1");
  w->poleTxt->setFocus();
  const QByteArray before = ReadBytes(path);
  const QString source = w->Label1->text();
  testsupport::ChildProcess holder(QStringLiteral("LoginLockHolderChild.*"), path);
  ASSERT_TRUE(holder.WaitFor("held"));

  QElapsedTimer sinceCancel;
  bool noticeShown = false;
  QString caption;
  // "Anuluj" is clicked as soon as the notice is up.
  QTimer watcher;
  watcher.setInterval(20);
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    auto* label = w->findChild<QLabel*>(QStringLiteral("waitNotice"));
    auto* cancel = w->findChild<BlueCommand*>(QStringLiteral("waitCancel"));
    if (!label || !label->isVisible() || !cancel || !cancel->isVisible()) return;
    watcher.stop();
    noticeShown = true;
    caption = cancel->Caption();
    sinceCancel.start();
    testsupport::ClickAt(cancel);
  });
  watcher.start();
  // Should the click be lost, the other program ends, so that a failing
  // test does not wait for the login's own limit.
  QTimer fallback;
  fallback.setSingleShot(true);
  QObject::connect(&fallback, &QTimer::timeout, [&] { holder.Kill(); });
  fallback.start(60000);
  vb::MsgBoxCapture boxes;
  testsupport::ClickAt(w->ButtonOk);
  watcher.stop();
  ASSERT_TRUE(sinceCancel.isValid());
  // The click ended the wait, not the other program's end; how soon is the
  // machine's as much as the program's (a tenth of a second, the lock's
  // polling, on a quiet one).
  RecordProperty("ended_after_cancel_ms", int(sinceCancel.elapsed()));
  EXPECT_TRUE(fallback.isActive());
  EXPECT_LT(sinceCancel.elapsed(), 10000);
  EXPECT_TRUE(noticeShown);
  EXPECT_EQ(caption, QStringLiteral("Anuluj"));
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
  EXPECT_FALSE(Unloaded());
  EXPECT_EQ(mainWindows_, 0);
  EXPECT_EQ(CurrentDatabase, nullptr);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_FALSE(w->findChild<QLabel*>(QStringLiteral("waitNotice"))->isVisible());
  EXPECT_FALSE(w->findChild<BlueCommand*>(QStringLiteral("waitCancel"))->isVisible());
  EXPECT_EQ(ReadBytes(path), before);
  // The window as it was: the firm chosen, the password typed, in its box.
  EXPECT_EQ(w->SSTab1->currentIndex(), 0);
  EXPECT_EQ(w->poleList->currentIndex(), 1);
  EXPECT_EQ(w->poleTxt->text(), QStringLiteral("Hasło1"));
  EXPECT_EQ(w->Label1->text(), source);
  EXPECT_EQ(w->ButtonOk->Caption(), QStringLiteral("Otwórz"));
  EXPECT_TRUE(w->ButtonClose->isVisible());
  EXPECT_EQ(QApplication::focusWidget(), w->poleTxt);

  // Once the other program is done, the same OK logs in.
  holder.Send("koniec");
  ASSERT_TRUE(holder.Finish());
  testsupport::ClickAt(w->ButtonOk);
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
  EXPECT_TRUE(Unloaded());
  EXPECT_EQ(mainWindows_, 1);
  EXPECT_EQ(CurrentDatabasePath, path);
}

namespace {

constexpr xcb_keysym_t kEscape = 0xff1b;

class LoginOnX11Window : public LoginWindowTest {};

}  // namespace

TEST(LoginOnX11, StartsAnXServerAndEndsTheWaitOnIt) {
  testsupport::RunChildOnOwnXServer(QStringLiteral("LoginOnX11Window.EscapeAndTheCloseBoxEndTheWait"));
}

TEST(LoginOnX11, StartsAnXServerAndLogsInToAFileInUseOnIt) {
  testsupport::RunChildOnOwnXServer(
      QStringLiteral("LoginOnX11Window.AFileHeldByAnotherProgramIsSaidToBeInUse"));
}

// The child: the login window on the X server, waiting for another program
// that holds the firm's file and hangs. Escape ends the wait as "Anuluj"
// does and the window stays; the window's close box, sent as a window
// manager sends it, ends the wait as well and then the window goes, once
// the login call has returned. The file stays as it was.
TEST_F(LoginOnX11Window, EscapeAndTheCloseBoxEndTheWait) {
  if (testsupport::ChildArgument() != QLatin1String("x11"))
    GTEST_SKIP() << "runs in the child of LoginOnX11.StartsAnXServerAndEndsTheWaitOnIt";
  ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
  testsupport::XClient x;
  ASSERT_TRUE(x.Connected());
  const QString path = FirmInFiles("a.zvd", "Alfa", HashAccessPassword("Hasło1"));
  WriteBasesIni({path});
  const QByteArray before = ReadBytes(path);
  testsupport::ChildProcess holder(QStringLiteral("LoginLockHolderChild.*"), path);
  ASSERT_TRUE(holder.WaitFor("held"));
  // Should the wait not end, the other program goes, so that a failing
  // test does not wait for the login's own limit.
  QTimer fallback;
  fallback.setSingleShot(true);
  QObject::connect(&fallback, &QTimer::timeout, [&] { holder.Kill(); });
  fallback.start(60000);

  const struct {
    const char* name;
    bool closeBox;
  } cases[] = {{"Escape", false}, {"close box", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ShowLoginWindow();
    const QPointer<Login> w = LoginWindow();
    ASSERT_TRUE(w);
    testsupport::ShowOnScreen(*w);
    w->poleTxt->setText(QStringLiteral("Hasło1"));
    w->poleTxt->setFocus();
    // Once the notice shows, the user's action, from the X server.
    QElapsedTimer sinceAction;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
      auto* label = w ? w->findChild<QLabel*>(QStringLiteral("waitNotice")) : nullptr;
      if (sinceAction.isValid() || !label || !label->isVisible()) return;
      sinceAction.start();
      if (c.closeBox)
        x.CloseBox(xcb_window_t(w->winId()));
      else
        x.Key(xcb_window_t(w->winId()), kEscape);
    });
    watch.start();
    vb::MsgBoxCapture boxes;
    testsupport::ClickAt(w->ButtonOk);
    const qint64 ms = sinceAction.isValid() ? sinceAction.elapsed() : -1;
    watch.stop();
    ASSERT_GE(ms, 0) << "the waiting notice did not show";
    std::cout << c.name << ": the login returned " << ms << " ms after the action\n";
    // Only that the wait ended: far below the login's own limit.
    EXPECT_LT(ms, 20000);
    EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
    EXPECT_EQ(mainWindows_, 0);
    EXPECT_EQ(CurrentDatabase, nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(ReadBytes(path), before);
    // The window lived until the login had returned.
    ASSERT_TRUE(w);
    if (c.closeBox) {
      EXPECT_TRUE(Unloaded());
    } else {
      EXPECT_FALSE(Unloaded());
      EXPECT_TRUE(w->isVisible());
      EXPECT_FALSE(w->findChild<QLabel*>(QStringLiteral("waitNotice"))->isVisible());
      EXPECT_EQ(w->poleTxt->text(), QStringLiteral("Hasło1"));
    }
  }
  EXPECT_EQ(LoginWindow(), nullptr);
  holder.Send("koniec");
  EXPECT_TRUE(holder.Finish());
}

// The child of the test below: another program that holds the firm's file
// for itself (the database's exclusive lock), from the parent's "start N"
// until the parent says "puść", or by itself after N ms when N is not 0;
// it says which it was.
TEST(LoginExclusiveHolderChild, HoldsTheDatabaseLock) {
  const QString path = testsupport::ChildArgument();
  if (path.isEmpty()) GTEST_SKIP() << "started by AFileHeldByAnotherProgramIsSaidToBeInUse";
  auto database = db::Database::Open(path, DatabasePassword());
  database->Execute(QStringLiteral("BEGIN EXCLUSIVE"));
  testsupport::SayToParent("held");
  const QByteArray start = testsupport::ReadFromParent();
  ASSERT_TRUE(start.startsWith("start "));
  const int ms = start.mid(6).toInt();
  std::promise<void> told;
  std::thread reader([&told] {
    if (testsupport::ReadFromParent() == "puść") told.set_value();
  });
  std::future<void> let = told.get_future();
  const bool asked =
      ms == 0 ? (let.wait(), true) : let.wait_for(std::chrono::milliseconds(ms)) == std::future_status::ready;
  database->Execute(QStringLiteral("COMMIT"));
  testsupport::SayToParent(asked ? "puszczony na prośbę" : "puszczony sam");
  reader.join();
}

// The child: the login window on the X server at a file another program
// holds for itself. The login says that the file is in use while the other
// program still holds it (which it does for three seconds at the most, so
// the notice comes within them) and logs in once it lets go; "Anuluj" on
// the notice ends the wait with nothing said and nothing opened.
TEST_F(LoginOnX11Window, AFileHeldByAnotherProgramIsSaidToBeInUse) {
  if (testsupport::ChildArgument() != QLatin1String("x11"))
    GTEST_SKIP() << "runs in the child of LoginOnX11.StartsAnXServerAndLogsInToAFileInUseOnIt";
  InstallLockWaitBox();
  const QString path = FirmInFiles("a.zvd", "Alfa", HashAccessPassword("Hasło1"));
  WriteBasesIni({path});
  const QString inUse = QStringLiteral("Plik bazy danych jest używany przez inny program. Proszę czekać...");
  for (const bool cancel : {true, false}) {
    SCOPED_TRACE(cancel ? "Anuluj" : "let go");
    const QByteArray before = ReadBytes(path);
    testsupport::ChildProcess holder(QStringLiteral("LoginExclusiveHolderChild.*"), path);
    ASSERT_TRUE(holder.WaitFor("held"));
    ShowLoginWindow();
    const QPointer<Login> w = LoginWindow();
    ASSERT_TRUE(w);
    testsupport::ShowOnScreen(*w);
    w->poleTxt->setText(QStringLiteral("Hasło1"));
    QString notice;
    QElapsedTimer sinceOk;
    qint64 noticeAfter = -1;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
      auto* label = w ? w->findChild<QLabel*>(QStringLiteral("waitNotice")) : nullptr;
      auto* anuluj = w ? w->findChild<BlueCommand*>(QStringLiteral("waitCancel")) : nullptr;
      if (!notice.isEmpty() || !label || !label->isVisible() || !anuluj || !anuluj->isVisible()) return;
      notice = label->text();
      noticeAfter = sinceOk.elapsed();
      if (cancel)
        testsupport::ClickAt(anuluj);
      else
        holder.Send("puść");
    });
    watch.start();
    vb::MsgBoxCapture boxes;
    holder.Send(cancel ? "start 0" : "start 3000");
    sinceOk.start();
    testsupport::ClickAt(w->ButtonOk);
    watch.stop();
    // How soon is the machine's as much as the program's; the order above
    // is what the test holds it to.
    std::cout << "the notice showed " << noticeAfter << " ms after the OK\n";
    EXPECT_EQ(notice, inUse);
    EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    if (cancel) {
      // Ended while the other program still held the file.
      EXPECT_EQ(mainWindows_, 0);
      EXPECT_EQ(CurrentDatabase, nullptr);
      EXPECT_FALSE(Unloaded());
      holder.Send("puść");
      EXPECT_TRUE(holder.WaitFor("puszczony na prośbę"));
      w->close();
      EXPECT_TRUE(Unloaded());
    } else {
      // Said before the other program let go, which it did when asked.
      EXPECT_TRUE(holder.WaitFor("puszczony na prośbę"));
      EXPECT_EQ(mainWindows_, 1);
      EXPECT_EQ(CurrentDatabasePath, path);
      EXPECT_TRUE(Unloaded());
      CloseDatabase();
    }
    EXPECT_TRUE(holder.Finish());
    // Nothing of the file was changed by the login that was ended.
    if (cancel) {
      EXPECT_EQ(ReadBytes(path), before);
    }
  }
  db::SetLockWaitListener({});
}

TEST_F(LoginWindowTest, PasswordKeptInClearIsHashedByTheLogin) {
  const QString path = FirmInFiles("a.zvd", "Alfa", "stare hasło");
  WriteBasesIni({path});
  Login* w = Show();
  w->poleTxt->setText("stare hasło");
  vb::MsgBoxCapture boxes;
  w->ButtonOk_Click();
  ASSERT_TRUE(Unloaded()) << boxes.LastPrompt().toStdString();
  CloseDatabase();
  const QString stored = Company(path, "pass").toString();
  EXPECT_TRUE(IsAccessPasswordHash(stored));
  EXPECT_TRUE(CheckAccessPassword(stored, "stare hasło"));
  EXPECT_FALSE(stored.contains("stare"));
}

TEST_F(LoginWindowTest, PathInTheDocumentsFolderIsShownShort) {
  const QString path = Firm(DataFolder() + "firma.zvd", "Firma");
  WriteBasesIni({path});
  Login* w = Show();
  EXPECT_EQ(w->Label1->text(), QStringLiteral("źródło: /Moje dokumenty/Kolvane/data/firma.zvd"));
  EXPECT_EQ(w->poleList->toolTip(), path);
}

TEST_F(LoginWindowTest, ImportNamesTheCopiesByTheFirstFreeNumber) {
  const QString registered = FirmInFiles("jest.zvd", "Jest");
  const QString source = FirmInFiles("zrodlo.zvd", "Źródło");
  Firm(DataFolder() + "data1.zvd", "Jeden");
  Firm(DataFolder() + "data3.zvd", "Trzy");
  WriteBasesIni({registered});
  const QByteArray original = ReadBytes(source);
  Login* w = Show();
  w->SSTab1->setCurrentIndex(2);
  modal_.AnswerFile(source);
  w->ButtonSelect_Click();
  EXPECT_EQ(w->poleFile->text(), source);
  EXPECT_EQ(w->poleImportName->text(), "Źródło");

  vb::MsgBoxCapture boxes;
  boxes.Answer(vb::vbNo);
  w->ButtonOk_Click();
  ASSERT_EQ(boxes.Calls().size(), 1);
  EXPECT_EQ(boxes.LastPrompt(),
            QStringLiteral("Importowanie bazy danych \"Źródło\" przebiegło pomyślnie! Czy "
                           "chcesz się na nią zalogować?"));
  EXPECT_EQ(boxes.Calls()[0].buttons, vb::vbYesNo);
  EXPECT_EQ(ReadBytes(DataFolder() + "data2.zvd"), ReadBytes(source));
  EXPECT_EQ(ReadBytes(BasesIniPath()), Lines({registered, DataFolder() + "data2.zvd"}));
  EXPECT_EQ(w->SSTab1->currentIndex(), 2);
  EXPECT_TRUE(w->poleFile->text().isEmpty());
  EXPECT_TRUE(w->poleImportName->text().isEmpty());
  EXPECT_EQ(w->poleList->count(), 2);

  modal_.AnswerFile(source);  // the same file chosen again
  w->ButtonSelect_Click();
  boxes.Clear();
  boxes.Answer(vb::vbYes);
  w->ButtonOk_Click();
  const QString fourth = DataFolder() + "data4.zvd";
  EXPECT_TRUE(QFileInfo::exists(fourth));
  EXPECT_EQ(ReadBytes(BasesIniPath()), Lines({registered, DataFolder() + "data2.zvd", fourth}));
  EXPECT_EQ(ReadBytes(source), original);  // the chosen file stays as it was
  // "Tak" logs into the imported copy (the firm has no access password).
  EXPECT_EQ(boxes.Calls().size(), 1) << boxes.LastPrompt().toStdString();
  EXPECT_TRUE(Unloaded());
  EXPECT_EQ(mainWindows_, 1);
  EXPECT_EQ(CurrentDatabasePath, fourth);
  ASSERT_TRUE(CurrentDatabase);
  EXPECT_EQ(CurrentDatabase->Scalar("SELECT nazwa_firmy FROM opcje_dane_firmy").toString(), "Źródło");
}

// An imported firm with an access password: "Tak" chooses it on
// "Logowanie" with the focus in the password box, and the password typed
// there with Enter opens it.
TEST_F(LoginWindowTest, ImportAnsweredYesWaitsForThePasswordOfALockedFirm) {
  const QString registered = FirmInFiles("jest.zvd", "Jest");
  const QString source = FirmInFiles("zamek.zvd", "Zamek", HashAccessPassword("Tajne1"));
  WriteBasesIni({registered});
  Login* w = Show();
  w->SSTab1->setCurrentIndex(2);
  modal_.AnswerFile(source);
  testsupport::ClickAt(w->ButtonSelect);
  vb::MsgBoxCapture boxes;
  boxes.Answer(vb::vbYes);
  testsupport::ClickAt(w->ButtonOk);
  ASSERT_EQ(boxes.Calls().size(), 1);
  EXPECT_FALSE(Unloaded());
  EXPECT_EQ(mainWindows_, 0);
  EXPECT_EQ(w->SSTab1->currentIndex(), 0);
  EXPECT_EQ(w->poleList->currentText(), "Zamek");
  EXPECT_EQ(w->focusWidget(), w->poleTxt);
  userinput::Type(QStringLiteral("Tajne1"));
  userinput::Enter();
  EXPECT_EQ(boxes.Calls().size(), 1) << boxes.LastPrompt().toStdString();
  EXPECT_TRUE(Unloaded());
  EXPECT_EQ(mainWindows_, 1);
  EXPECT_EQ(CurrentDatabasePath, DataFolder() + "data1.zvd");
}

// The first-run window opens on "Nowa baza danych" with the focus in the
// firm's name, so the first letters typed land there; with a registered
// firm the password box has it.
TEST_F(LoginWindowTest, TheBoxToTypeIntoHasTheFocusAtStart) {
  Login* w = Show();
  QCoreApplication::processEvents();
  ASSERT_EQ(w->SSTab1->currentIndex(), 1);
  EXPECT_EQ(w->focusWidget(), w->poleTxtNew);
  // The window system makes the shown window active.
  w->activateWindow();
  QCoreApplication::processEvents();
  userinput::Type(QStringLiteral("Nowa firma"));
  EXPECT_EQ(w->poleTxtNew->text(), "Nowa firma");
  w->close();
  Unloaded();

  WriteBasesIni({FirmInFiles("a.zvd", "Alfa", HashAccessPassword("x"))});
  w = Show();
  ASSERT_EQ(w->SSTab1->currentIndex(), 0);
  EXPECT_EQ(w->focusWidget(), w->poleTxt);
}

TEST_F(LoginWindowTest, AttachRegistersTheFileWhereItLies) {
  const QString source = FirmInFiles("siec.zvd", "Sieć");
  WriteBasesIni({source});  // attaching a registered file lists it twice
  Login* w = Show();
  w->SSTab1->setCurrentIndex(2);
  w->Combo1->setCurrentIndex(1);
  modal_.AnswerFile(source);
  w->ButtonSelect_Click();
  vb::MsgBoxCapture boxes;
  boxes.Answer(vb::vbYes);
  w->ButtonOk_Click();
  EXPECT_EQ(boxes.LastPrompt(), QStringLiteral("Podpięcie do bazy danych \"Sieć\" przebiegło pomyślnie! Czy "
                                               "chcesz się na nią zalogować?"));
  EXPECT_EQ(ReadBytes(BasesIniPath()), Lines({source, source}));
  EXPECT_TRUE(ListDataFolderFiles().isEmpty());
  // "Tak" logs into the attached file where it lies.
  EXPECT_TRUE(Unloaded());
  EXPECT_EQ(mainWindows_, 1);
  EXPECT_EQ(CurrentDatabasePath, source);
}

TEST_F(LoginWindowTest, FileThatIsNoCompanyDatabaseIsNeitherCopiedNorRegistered) {
  const QString text = files_ + "/tekst.zvd";
  WriteBytes(text, "to nie jest baza danych");
  WriteBasesIni({});
  Login* w = Show();
  modal_.AnswerFile(text);
  vb::MsgBoxCapture boxes;
  w->ButtonSelect_Click();
  ASSERT_EQ(boxes.Calls().size(), 1);
  EXPECT_EQ(boxes.Calls()[0].buttons, vb::vbCritical);
  EXPECT_TRUE(w->poleFile->text().isEmpty());

  for (int kind : {0, 1}) {
    w->SSTab1->setCurrentIndex(2);
    w->Combo1->setCurrentIndex(kind);
    w->poleFile->setText(text);
    boxes.Clear();
    w->ButtonOk_Click();
    ASSERT_EQ(boxes.Calls().size(), 1);
    EXPECT_TRUE(boxes.LastPrompt().startsWith(QStringLiteral("Wystąpił nieoczekiwany błąd!\r\n")));
    EXPECT_EQ(boxes.Calls()[0].buttons, vb::vbCritical);
    EXPECT_EQ(ReadBytes(BasesIniPath()), QByteArray());
    EXPECT_TRUE(ListDataFolderFiles().isEmpty());
  }
}

// A file another program holds past the wait is neither imported nor
// attached, and the lock is said in a plain exclamation box, not as an
// unexpected error.
TEST_F(LoginWindowTest, AFileHeldByAnotherProgramIsNeitherImportedNorAttachedAndSaidPlainly) {
  const QString source = FirmInFiles("zajety.zvd", "Zajęty");
  WriteBasesIni({});
  Login* w = Show();
  std::unique_ptr<db::Database> other = db::Database::Open(source, DatabasePassword());
  ASSERT_TRUE(other);
  const int limit = db::SetLockWait(300);
  other->Execute(QStringLiteral("BEGIN EXCLUSIVE"));
  vb::MsgBoxCapture boxes;
  // Chosen in the file dialog: its name cannot be read.
  w->SSTab1->setCurrentIndex(2);
  modal_.AnswerFile(source);
  w->ButtonSelect_Click();
  ASSERT_EQ(boxes.Calls().size(), 1);
  EXPECT_EQ(boxes.Calls()[0].buttons, vb::vbExclamation);
  EXPECT_TRUE(boxes.LastPrompt().contains(QStringLiteral("zablokowana przez inny program")));
  EXPECT_TRUE(w->poleFile->text().isEmpty());
  // Typed in the box, then imported or attached.
  for (int kind : {0, 1}) {
    SCOPED_TRACE(kind == 0 ? "import" : "attach");
    w->SSTab1->setCurrentIndex(2);
    w->Combo1->setCurrentIndex(kind);
    w->poleFile->setText(source);
    boxes.Clear();
    w->ButtonOk_Click();
    ASSERT_EQ(boxes.Calls().size(), 1);
    EXPECT_EQ(boxes.Calls()[0].buttons, vb::vbExclamation);
    EXPECT_TRUE(boxes.LastPrompt().contains(QStringLiteral("zablokowana przez inny program")))
        << boxes.LastPrompt().toStdString();
    EXPECT_EQ(ReadBytes(BasesIniPath()), QByteArray());
    EXPECT_TRUE(ListDataFolderFiles().isEmpty());
  }
  other->Execute(QStringLiteral("COMMIT"));
  db::SetLockWait(limit);
}

TEST_F(LoginWindowTest, DeleteAsksForThePasswordAndTheConfirmation) {
  const QString a = FirmInFiles("a.zvd", "Alfa", HashAccessPassword("a1"));
  const QString b = FirmInFiles("b.zvd", "Beta");
  WriteBasesIni({a, b});
  Login* w = Show();
  vb::MsgBoxCapture boxes;
  w->poleTxt->setText("zle");
  w->ButtonDel_Click();
  EXPECT_EQ(boxes.LastPrompt(), QStringLiteral("Podane hasło jest nieprawidłowe!"));
  w->poleTxt->setText("a1");
  boxes.Clear();
  // Enter alone answers the default button: "Nie", so nothing is deleted.
  w->ButtonDel_Click();
  ASSERT_EQ(boxes.Calls().size(), 1);
  EXPECT_EQ(boxes.Calls()[0].buttons, vb::vbQuestion | vb::vbYesNo | vb::vbDefaultButton2);
  EXPECT_EQ(vb::DefaultMsgBoxAnswer(boxes.Calls()[0].buttons), vb::vbNo);
  EXPECT_TRUE(boxes.LastPrompt().startsWith(QStringLiteral("Czy na pewno chcesz usunąć tę bazę danych?")));
  EXPECT_TRUE(QFileInfo::exists(a));
  EXPECT_EQ(ReadBytes(BasesIniPath()), Lines({a, b}));

  boxes.Clear();
  boxes.Answer(vb::vbYes);
  w->ButtonDel_Click();
  EXPECT_FALSE(QFileInfo::exists(a));
  EXPECT_EQ(ReadBytes(BasesIniPath()), Lines({b}));
  EXPECT_EQ(w->poleList->count(), 1);
  EXPECT_EQ(w->BasePaths, QStringList{b});
  EXPECT_TRUE(w->poleTxt->text().isEmpty());
  EXPECT_TRUE(w->poleTxt->isReadOnly());  // Beta asks for no password

  // The last firm goes with an empty password box; tab 0 goes with it.
  boxes.Clear();
  boxes.Answer(vb::vbYes);
  w->ButtonDel_Click();
  EXPECT_FALSE(QFileInfo::exists(b));
  EXPECT_EQ(ReadBytes(BasesIniPath()), QByteArray());
  EXPECT_FALSE(w->SSTab1->isTabVisible(0));
  EXPECT_EQ(w->SSTab1->currentIndex(), 1);
  EXPECT_EQ(w->ButtonOk->Caption(), "Dodaj...");
}

TEST_F(LoginWindowTest, UnavailableFileStaysRegisteredUntilRemovedFromTheList) {
  const QString missing = files_ + "/siec/brak.zvd";
  const QString a = FirmInFiles("a.zvd", "Alfa");
  const QString b = FirmInFiles("b.zvd", "Beta");
  WriteBasesIni({missing, a, b});
  Login* w = Show();
  ASSERT_EQ(w->poleList->count(), 3);
  EXPECT_EQ(w->poleList->itemText(0), QStringLiteral("Baza niedostępna: brak.zvd"));

  vb::MsgBoxCapture boxes;
  w->ButtonOk_Click();
  ASSERT_EQ(boxes.Calls().size(), 1);
  EXPECT_TRUE(boxes.LastPrompt().startsWith(QStringLiteral("Wystąpił nieoczekiwany błąd!\r\n")));
  EXPECT_EQ(CurrentDatabase, nullptr);

  // Deleting another firm rewrites bases.ini without losing the line.
  w->poleList->setCurrentIndex(2);
  boxes.Clear();
  boxes.Answer(vb::vbYes);
  w->ButtonDel_Click();
  EXPECT_EQ(ReadBytes(BasesIniPath()), Lines({missing, a}));

  // The file is back: it is read again at the login.
  w->poleList->setCurrentIndex(0);
  Firm(missing, "Wróciła");
  boxes.Clear();
  w->ButtonOk_Click();
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
  EXPECT_TRUE(Unloaded());
  EXPECT_EQ(CurrentDatabasePath, missing);
  CloseDatabase();

  // An unavailable file leaves only the list; the file is not touched.
  QFile::remove(a);
  QFile::copy(missing, a + ".kopia");
  WriteBytes(a, "uszkodzona");
  w = Show();
  w->poleList->setCurrentIndex(1);
  boxes.Clear();
  boxes.Answer(vb::vbYes);
  w->ButtonDel_Click();
  ASSERT_EQ(boxes.Calls().size(), 1);
  EXPECT_TRUE(boxes.LastPrompt().contains(QStringLiteral("Plik bazy danych nie zostanie usunięty.")));
  EXPECT_EQ(ReadBytes(a), "uszkodzona");
  EXPECT_EQ(ReadBytes(BasesIniPath()), Lines({missing}));
}

TEST_F(LoginWindowTest, ListCannotBeActedOnWhileItLoads) {
  const QString a = FirmInFiles("a.zvd", "Alfa");
  WriteBasesIni({a, FirmInFiles("b.zvd", "Beta")});
  Login* w = Show();
  vb::MsgBoxCapture boxes;
  boxes.Answer(vb::vbYes);
  bool loading = false;
  bool listEnabled = true;
  QTimer::singleShot(0, w, [&] {
    loading = w->IsLoading();
    listEnabled = w->poleList->isEnabled();
    w->ButtonDel_Click();
    w->ButtonOk_Click();
  });
  w->LoadBaseList();
  EXPECT_TRUE(loading);
  EXPECT_FALSE(listEnabled);
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
  EXPECT_TRUE(QFileInfo::exists(a));
  EXPECT_EQ(CurrentDatabase, nullptr);
  EXPECT_FALSE(w->IsLoading());
  EXPECT_TRUE(w->poleList->isEnabled());
  EXPECT_TRUE(w->ButtonOk->Enabled());
  EXPECT_EQ(w->poleList->count(), 2);
}

TEST_F(LoginWindowTest, Screenshot) {
  WriteBasesIni({FirmInFiles("a.zvd", "Biuro Rachunkowe \"Żuraw\" Sp. z o.o.", HashAccessPassword("x")),
                 FirmInFiles("b.zvd", "Beta")});
  Login* w = Show();
  w->poleTxt->setText("hasło");
  EXPECT_TRUE(w->grab().save(testsupport::ArtifactsDir() + "/login.png"));
  w->SSTab1->setCurrentIndex(2);
  w->poleFile->setText(files_ + "/b.zvd");
  w->poleImportName->setText("Beta");
  EXPECT_TRUE(w->grab().save(testsupport::ArtifactsDir() + "/login-import.png"));
  w->SSTab1->setCurrentIndex(1);
  w->poleTxtNew->setText("Nowa firma");
  EXPECT_TRUE(w->grab().save(testsupport::ArtifactsDir() + "/login-new.png"));
}

// "Aktualizuj" on the login's toolbar opens the update wizard over it.
TEST_F(LoginWindowTest, TheToolbarsUpdateOpensTheUpdateWizard) {
  Login* w = Show();
  ASSERT_TRUE(w);
  ModalCapture modal;
  int opened = 0;
  modal.Answer("Update", [&](QDialog& dialog) {
    ++opened;
    dialog.reject();
  });
  w->Toolbar_main_ButtonClick(QStringLiteral("update"));
  EXPECT_EQ(opened, 1);
  EXPECT_FALSE(Unloaded());
}

TEST_F(LoginWindowTest, TemplateEditingStartGoesToTheEditorWhateverThePrinterAnswer) {
  const QString path = FirmInFiles("a.zvd", "Alfa");
  WriteBasesIni({path});
  // The template editor opens as a window of its own, not modally.
  const auto editors = [] {
    int open = 0;
    for (QWidget* window : QApplication::topLevelWidgets())
      if (window->objectName() == QLatin1String("SzablonEdit") && window->isVisible()) ++open;
    return open;
  };
  ASSERT_EQ(Main({"szablony"}), StartResult::Started);
  CloseInstanceServer();

  // No printer, and the offer to choose one declined: the editor opens all
  // the same, with no printer chosen. It checks its templates, which this
  // test's program folder does not hold, and says so itself.
  WriteIni("general", "Drukarka", "", "Kolvane.ini");
  Login* w = Show();
  vb::MsgBoxCapture boxes;
  boxes.Answer(vb::vbNo);
  w->ButtonOk_Click();
  ASSERT_EQ(boxes.Calls().size(), 2) << boxes.LastPrompt().toStdString();
  EXPECT_EQ(boxes.Calls()[0].prompt,
            QStringLiteral("Domyślna drukarka nie została ustawiona. Czy chcesz ją ustawić?"));
  EXPECT_EQ(boxes.LastPrompt(), QStringLiteral("Ustawienia szablonów są błędnie skonfigurowane!"));
  EXPECT_TRUE(Unloaded());
  EXPECT_EQ(editors(), 1);
  EXPECT_EQ(mainWindows_, 0);
  EXPECT_FALSE(PrinterDC);
  EXPECT_EQ(CurrentDatabasePath, path);
  // Dropped without closing, so that the firm stays open as the login left it.
  // The editor's own dialogs are top-level windows too and go with it, so the
  // list is taken as guarded pointers before anything is deleted.
  QList<QPointer<QWidget>> dropped;
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window->objectName() == QLatin1String("SzablonEdit")) dropped.append(window);
  for (const QPointer<QWidget>& window : dropped) delete window.data();
  ASSERT_EQ(Main({}), StartResult::Started);
  CloseInstanceServer();
}
