// The login to a firm whose first news channel points at a server that
// never answers: the main window shows at once and takes clicks and keys
// while the feed waits, and closing it drops the load.
#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <functional>

#include "app/modules.h"
#include "controls/bluecommand.h"
#include "database/login_fixture.h"
#include "database/login_window.h"
#include "internet/feed.h"
#include "internet/internetlinks.h"
#include "mainwindow/pagehooks.h"
#include "mainwindow/panel.h"
#include "support/loopbackserver.h"
#include "support/userinput.h"

namespace {

// Waits for the condition, however busy the machine; false only when it has
// not come about in half a minute.
bool NewsLoginWaitUntil(const std::function<bool()>& condition) {
  QDeadlineTimer deadline(30000);
  while (!condition() && !deadline.hasExpired()) QApplication::processEvents(QEventLoop::AllEvents, 20);
  return condition();
}

class NewsLoginTest : public loginfixture::LoginTest {
 protected:
  void SetUp() override {
    LoginTest::SetUp();
    PageHooks = PanelPageHooks{};
    Panel::FreeStartFlag = false;
    InstallModules();
    savedLimit_ = news::DefaultFeedLoadOptions().timeoutMs;
  }
  void TearDown() override {
    news::DefaultFeedLoadOptions().timeoutMs = savedLimit_;
    if (Panel* panel = Panel::Instance()) panel->close();
    if (LoginWindow()) LoginWindow()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    OpenMainWindow = nullptr;
    ShowLoginAfterPanel = nullptr;
    LoginTest::TearDown();
  }
  int savedLimit_ = 0;
};

TEST_F(NewsLoginTest, AFirstChannelThatNeverAnswersHoldsNothing) {
  LoopbackServer server;
  ASSERT_TRUE(server.Start());
  server.SetBehaviour({LoopbackServer::Mode::Stall, QByteArray(), 0});
  const QString firm = FirmWithFirstChannel(QStringLiteral("a.zvd"), QStringLiteral("Alfa"),
                                            server.BaseUrl() + QStringLiteral("/system/tooltips.xml"));
  WriteBasesIni({firm});
  // Ten minutes: a load that held the window would hang the test.
  news::DefaultFeedLoadOptions().timeoutMs = 600000;
  vb::MsgBoxCapture boxes;
  struct KeepLoadKursy {
    std::function<void()> saved = PageHooks.LoadKursy;
    ~KeepLoadKursy() { PageHooks.LoadKursy = saved; }
  } keep;
  PageHooks.LoadKursy = nullptr;

  ShowLoginWindow();
  Login* login = LoginWindow();
  ASSERT_NE(login, nullptr);
  login->poleList->setCurrentIndex(0);
  login->ButtonOk_Click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QPointer<Panel> panel = Panel::Instance();
  ASSERT_TRUE(panel);
  EXPECT_TRUE(panel->isVisible());
  QPointer<InternetLinks> list = panel->LinksList->findChild<InternetLinks*>();
  ASSERT_TRUE(list);
  EXPECT_TRUE(list->Fetching());
  ASSERT_TRUE(NewsLoginWaitUntil([&] { return server.Requests().size() == 1; }));
  EXPECT_TRUE(server.Requests()[0].startsWith("GET /system/tooltips.xml "));

  // A click on the channel's name opens its menu; Escape closes it.
  QApplication::setActiveWindow(panel);
  userinput::Click(list->Label);
  ASSERT_TRUE(NewsLoginWaitUntil([&] { return list->mnuList->isVisible(); }));
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(list->mnuList, &escape);
  EXPECT_TRUE(NewsLoginWaitUntil([&] { return !list->mnuList->isVisible(); }));
  EXPECT_TRUE(list->Fetching());

  // Closing the main window drops the load with the panel.
  QPointer<news::FeedLoad> load = list->findChild<news::FeedLoad*>();
  ASSERT_TRUE(load);
  panel->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(load);
  EXPECT_FALSE(list);
  EXPECT_EQ(Panel::Instance(), nullptr);
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
  server.CloseAll();
}

// A first channel of 100,000 attributes on one item (1.09 MB): the main
// window answers throughout, its event loop is never held for seconds, and
// the feed is refused with its message after the login, long before a
// reading of quadratic cost would end. The figures (the event loop's longest
// gap, the time to the refusal) are measured in bench/news_feed.cpp, the
// reading's own in bench/xml_hostile.cpp: on a busy machine they are the
// machine's, not the program's.
TEST_F(NewsLoginTest, AFirstChannelOfOneHugeTagNeverHoldsTheWindow) {
  QByteArray feed =
      "HTTP/1.0 200 OK\r\nContent-Type: text/xml\r\n\r\n<?xml version=\"1.0\"?><rss><channel>"
      "<item><title>Pierwsza</title></item><item";
  for (int i = 0; i < 100000; ++i) feed += " x" + QByteArray::number(i) + "=\"v\"";
  feed += "><title>Druga</title></item></channel></rss>";
  LoopbackServer server;
  ASSERT_TRUE(server.Start());
  server.SetReply(feed);
  const QString firm = FirmWithFirstChannel(QStringLiteral("a.zvd"), QStringLiteral("Alfa"),
                                            server.BaseUrl() + QStringLiteral("/system/tooltips.xml"));
  WriteBasesIni({firm});
  vb::MsgBoxCapture boxes;
  struct KeepLoadKursy {
    std::function<void()> saved = PageHooks.LoadKursy;
    ~KeepLoadKursy() { PageHooks.LoadKursy = saved; }
  } keep;
  PageHooks.LoadKursy = nullptr;

  ShowLoginWindow();
  Login* login = LoginWindow();
  ASSERT_NE(login, nullptr);
  login->poleList->setCurrentIndex(0);
  // The heartbeat: the longest wait of the event loop between two ticks.
  QElapsedTimer sinceTick;
  qint64 longestGap = 0;
  int ticks = 0;
  QTimer heartbeat;
  heartbeat.setInterval(10);
  QObject::connect(&heartbeat, &QTimer::timeout, [&] {
    longestGap = std::max(longestGap, sinceTick.restart());
    ++ticks;
  });
  QElapsedTimer sinceLogin;
  userinput::Click(login->ButtonOk);
  sinceLogin.start();
  sinceTick.start();
  heartbeat.start();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QPointer<Panel> panel = Panel::Instance();
  ASSERT_TRUE(panel);
  QPointer<InternetLinks> list = panel->LinksList->findChild<InternetLinks*>();
  ASSERT_TRUE(list);
  // The window building itself is not the feed's doing: the gaps count
  // from here, while the feed loads and is read.
  longestGap = 0;
  sinceTick.restart();

  // A click on the channel's name and a key, answered while the feed runs.
  QApplication::setActiveWindow(panel);
  userinput::Click(list->Label);
  ASSERT_TRUE(NewsLoginWaitUntil([&] { return list->mnuList->isVisible(); }));
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(list->mnuList, &escape);
  EXPECT_TRUE(NewsLoginWaitUntil([&] { return !list->mnuList->isVisible(); }));

  ASSERT_TRUE(NewsLoginWaitUntil([&] { return !list->Fetching(); }));
  const qint64 took = sinceLogin.elapsed();
  // A few more ticks after the end.
  const int ticksAtEnd = ticks;
  NewsLoginWaitUntil([&] { return ticks >= ticksAtEnd + 3; });
  heartbeat.stop();
  RecordProperty("longest_heartbeat_gap_ms", int(longestGap));
  RecordProperty("refused_after_ms", int(took));
  // Liveness only: a window held by the reading would wait as long as the
  // reading takes, which a busy machine cannot tell from its own pauses
  // below seconds.
  EXPECT_LT(longestGap, 10000);
  // Under a second on a quiet machine; the bound here only says that the
  // reading did not run its quadratic course (half a minute).
  EXPECT_LT(took, 20000);
  ASSERT_EQ(server.Requests().size(), 1);
  ASSERT_EQ(boxes.Calls().size(), 1);
  EXPECT_TRUE(boxes.LastPrompt().startsWith(QStringLiteral(
      "Nie można pobrać kanału informacji \"Wskazówki\": dokument kanału przekracza granice czytnika")))
      << boxes.LastPrompt().toStdString();
  EXPECT_EQ(list->Count(), 0);
  panel->close();
  server.CloseAll();
}

}  // namespace
