// The main window closed by its close box during the first news channel's
// fetch, on a real X server: an X server of the test's own (Xvfb on a free
// display) and this test program started again on it with the X11
// platform, logged in to a firm whose first channel is on a loopback
// server. Once the feed has loaded (the slowest feed read whole, closed
// while it is read; and a feed of one tag of 100,000 attributes in UTF-7,
// which once held its reading for seconds), the close box is used: the
// window goes and the process ends without waiting for a reading, and a
// dropped reading's end shows nothing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QWindow>
#include <functional>

#include "app/modules.h"
#include "database/login_fixture.h"
#include "database/login_window.h"
#include "internet/feed.h"
#include "internet/internetlinks.h"
#include "mainwindow/pagehooks.h"
#include "mainwindow/panel.h"
#include "platform/msgbox.h"
#include "support/hostilexml.h"
#include "support/loopbackserver.h"
#include "support/testsupport.h"

namespace {

// The parent: the child's close box to the child's end, the whole process
// gone (on a quiet machine well under a second; the bound here only says
// that nothing waited for the reading's course).
void FollowTheClose(testsupport::ChildProcess& child) {
  ASSERT_TRUE(child.WaitFor("closing", 120000));
  QElapsedTimer sinceClose;
  sinceClose.start();
  EXPECT_TRUE(child.Finish(60000)) << child.Output().toStdString();
  const qint64 ms = sinceClose.elapsed();
  ::testing::Test::RecordProperty("close_box_to_process_end_ms", int(ms));
  // The child's own figure: the close box to the window gone.
  const QString output = child.Output();
  const qsizetype closed = output.indexOf(QStringLiteral("\nclosed "));
  if (closed >= 0)
    ::testing::Test::RecordProperty("close_box_to_window_gone_ms",
                                    output.mid(closed + 8).section(QLatin1Char('\n'), 0, 0).toStdString());
  EXPECT_LT(ms, 15000) << child.Output().toStdString();
}

TEST(NewsCloseOnX11, StartsAnXServerAndClosesTheMainWindowDuringAReading) {
  testsupport::RunChildOnOwnXServer("NewsCloseOnX11Child.TheCloseBoxDuringAReadingEndsTheProcess",
                                    FollowTheClose);
}

TEST(NewsCloseOnX11, StartsAnXServerAndClosesTheMainWindowAfterAHostileFeedLoaded) {
  testsupport::RunChildOnOwnXServer("NewsCloseOnX11Child.TheCloseBoxAfterAHostileFeedEndsTheProcess",
                                    FollowTheClose);
}

class NewsCloseOnX11Child : public loginfixture::LoginTest {
 protected:
  void SetUp() override {
    if (testsupport::ChildArgument().isEmpty()) GTEST_SKIP() << "runs in the child of NewsCloseOnX11";
    LoginTest::SetUp();
    PageHooks = PanelPageHooks{};
    Panel::FreeStartFlag = false;
    InstallModules();
  }
  void TearDown() override {
    if (testsupport::ChildArgument().isEmpty()) return;
    if (Panel* panel = Panel::Instance()) panel->close();
    if (LoginWindow()) LoginWindow()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    OpenMainWindow = nullptr;
    ShowLoginAfterPanel = nullptr;
    LoginTest::TearDown();
  }
  // Logs in to a firm whose first channel is `feed` on a loopback server,
  // closes the main window by the close box once the feed has loaded (and,
  // when `reading`, while it is still read), and waits for the window to go.
  void CloseDuringTheFetchOf(const QByteArray& feed, bool reading);
  static bool Until(const std::function<bool()>& condition, int ms) {
    QDeadlineTimer deadline(ms);
    while (!condition() && !deadline.hasExpired()) {
      QApplication::processEvents(QEventLoop::AllEvents, 1);
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return condition();
  }
};

void NewsCloseOnX11Child::CloseDuringTheFetchOf(const QByteArray& feed, bool reading) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  LoopbackServer server;
  ASSERT_TRUE(server.Start());
  server.SetReply("HTTP/1.0 200 OK\r\nContent-Type: text/xml\r\n\r\n" + feed);
  const QString firm = FirmWithFirstChannel(QStringLiteral("a.zvd"), QStringLiteral("Alfa"),
                                            server.BaseUrl() + QStringLiteral("/system/tooltips.xml"));
  WriteBasesIni({firm});
  vb::MsgBoxCapture boxes;
  PageHooks.LoadKursy = nullptr;

  ShowLoginWindow();
  Login* login = LoginWindow();
  ASSERT_NE(login, nullptr);
  login->poleList->setCurrentIndex(0);
  login->ButtonOk_Click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QPointer<Panel> panel = Panel::Instance();
  ASSERT_TRUE(panel);
  QPointer<InternetLinks> list = panel->LinksList->findChild<InternetLinks*>();
  ASSERT_TRUE(list);
  ASSERT_TRUE(Until([&] { return panel->windowHandle() && panel->windowHandle()->isExposed(); }, 30000));
  // The feed loaded, its reading running.
  ASSERT_TRUE(Until(
      [&] {
        auto* fetch = list->findChild<news::FeedFetch*>();
        if (!fetch) return false;
        auto* load = fetch->findChild<news::FeedLoad*>();
        return !load || load->Done();
      },
      60000));
  if (reading) {
    ASSERT_TRUE(list->Fetching());
  }

  // The close box: the window system's close of the main window.
  testsupport::SayToParent("closing");
  QElapsedTimer clock;
  clock.start();
  QCoreApplication::postEvent(panel->windowHandle(), new QCloseEvent);
  ASSERT_TRUE(Until([&] { return !panel; }, 60000));
  const qint64 ms = clock.elapsed();
  testsupport::SayToParent("closed " + QByteArray::number(ms));
  EXPECT_FALSE(list);
  // The dropped reading's end goes nowhere. A reading that ended before the
  // close was taken (a busy machine lets a quick refusal win that race) may
  // have said so; nothing may be said once the window is gone.
  const qsizetype told = boxes.Calls().size();
  Until([] { return false; }, 300);
  EXPECT_EQ(boxes.Calls().size(), told) << boxes.LastPrompt().toStdString();
  server.CloseAll();
}

// The slowest feed the reader reads whole, at the size cap; the close comes
// while it is read.
TEST_F(NewsCloseOnX11Child, TheCloseBoxDuringAReadingEndsTheProcess) {
  CloseDuringTheFetchOf(hostilexml::SlowestValidFeed(news::DefaultFeedLoadOptions().maxBytes - 64 * 1024),
                        true);
}

// A feed that once held its reading for seconds (a tag of 100,000
// attributes written in UTF-7): the close comes as soon as it has loaded.
TEST_F(NewsCloseOnX11Child, TheCloseBoxAfterAHostileFeedEndsTheProcess) {
  QByteArray tag = "<item";
  for (int i = 0; i < 100000; ++i) tag += " x" + QByteArray::number(i) + "=\"v\"";
  const QByteArray feed = "<?xml version=\"1.0\" encoding=\"UTF-7\"?>" +
                          hostilexml::Utf7Markup("<rss><channel><item><title>Pierwsza</title></item>" + tag +
                                                 "><title>Druga</title></item></channel></rss>");
  CloseDuringTheFetchOf(feed, false);
}

}  // namespace
