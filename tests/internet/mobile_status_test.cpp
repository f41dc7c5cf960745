// The connection status window against the loopback server: the status
// line while the request runs, the reply as plain text in the grown window,
// "Przerwij" and closing during a request, and a timed-out request.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QTimer>
#include <functional>

#include "controls/bluecommand.h"
#include "internet/mobile_status.h"
#include "internet/sendtonet.h"
#include "shared/modal.h"
#include "support/loopbackserver.h"
#include "support/userinput.h"

namespace {

bool WaitFor(const std::function<bool()>& condition, int ms = 5000) {
  QDeadlineTimer deadline(ms);
  while (!condition() && !deadline.hasExpired()) QApplication::processEvents(QEventLoop::AllEvents, 20);
  return condition();
}

QByteArray Reply(const QByteArray& body) {
  return "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n" + body;
}

class InternetStatusTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server.Start()); }
  QString Url() const { return server.BaseUrl() + QStringLiteral("/dev/update_towar.php"); }
  LoopbackServer server;
};

TEST_F(InternetStatusTest, ShowsTheStatusWhileSendingThenTheReplyInTheGrownWindow) {
  server.SetBehaviour({LoopbackServer::Mode::Slow, Reply("OK: 3 pozycje"), 400});
  InternetStatus w;
  w.SetConnection(Url(), QStringLiteral("id=a&b=c"), QStringLiteral("POST"));
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Status połączenia"));
  const int smallHeight = w.height();
  // The request runs inside the window's wait; look at it from there.
  QString statusWhileSending, captionWhileSending;
  bool resultHidden = false;
  QTimer::singleShot(150, &w, [&] {
    statusWhileSending = w.cStatus->text();
    captionWhileSending = w.ButtonClose->Caption();
    resultHidden = !w.cResult->isVisible() && w.height() <= w.cResult->y();
  });
  w.show();
  ASSERT_TRUE(WaitFor([&] { return w.Done(); }));
  EXPECT_EQ(statusWhileSending, QStringLiteral("Przesyłanie danych..."));
  EXPECT_EQ(captionWhileSending, QStringLiteral("Przerwij"));
  EXPECT_TRUE(resultHidden);
  EXPECT_EQ(w.cResult->text(), QStringLiteral("OK: 3 pozycje"));
  EXPECT_EQ(w.cStatus->text(), QString());
  EXPECT_EQ(w.ButtonClose->Caption(), QStringLiteral("Zamknij"));
  EXPECT_GT(w.height(), smallHeight);
  EXPECT_GE(w.height(), w.cResult->geometry().bottom());
  ASSERT_EQ(server.Requests().size(), 1);
  EXPECT_TRUE(server.Requests()[0].startsWith("POST /dev/update_towar.php HTTP/1.0\r\n"));
  EXPECT_TRUE(server.Requests()[0].endsWith("\r\n\r\nid=a&b=c\r\n"));
  userinput::Click(w.ButtonClose);
  EXPECT_FALSE(w.isVisible());
}

TEST_F(InternetStatusTest, TheReplyIsPlainTextWrappedAndCutAtTheLabel) {
  server.SetReply(Reply("<b>x</b>"));
  {
    InternetStatus w;
    w.SetConnection(Url(), QString(), QStringLiteral("POST"));
    w.show();
    ASSERT_TRUE(WaitFor([&] { return w.Done(); }));
    EXPECT_EQ(w.cResult->text(), QStringLiteral("<b>x</b>"));
    EXPECT_EQ(w.cResult->textFormat(), Qt::PlainText);
  }
  QByteArray lines;
  for (int i = 0; i < 40; ++i)
    lines += "Wiersz odpowiedzi numer " + QByteArray::number(i) + " jest dosyć długi\r\n";
  server.SetReply(Reply(lines));
  InternetStatus w;
  w.SetConnection(Url(), QString(), QStringLiteral("POST"));
  w.show();
  ASSERT_TRUE(WaitFor([&] { return w.Done(); }));
  EXPECT_TRUE(w.cResult->wordWrap());
  EXPECT_EQ(w.cResult->height(), 1215 / 15);
  EXPECT_GT(w.cResult->heightForWidth(w.cResult->width()), w.cResult->height());
  EXPECT_TRUE(w.rect().contains(w.cResult->geometry()));
}

TEST_F(InternetStatusTest, PrzerwijDuringAStalledRequestClosesAtOnce) {
  server.SetBehaviour({LoopbackServer::Mode::Stall, {}, 0});
  ModalCapture modal;
  bool stopped = false;
  modal.Answer(QStringLiteral("InternetStatus"), [&](QDialog& dialog) {
    auto& w = static_cast<InternetStatus&>(dialog);
    // The click comes while the request waits for the stalled service: once
    // the service has the request. The request's wait runs the watcher.
    auto* watcher = new QTimer(&w);
    watcher->setInterval(10);
    QObject::connect(watcher, &QTimer::timeout, &w, [&, watcher] {
      if (server.Requests().isEmpty()) return;
      watcher->stop();
      EXPECT_EQ(server.Requests().size(), 1);
      EXPECT_EQ(w.cStatus->text(), QStringLiteral("Przesyłanie danych..."));
      userinput::Click(w.ButtonClose);
      stopped = !w.isVisible() && !w.SendToNet1->IsOpen();
    });
    watcher->start();
    EXPECT_TRUE(WaitFor([&] { return !w.isVisible(); }));
  });
  InternetStatus w;
  // No time limit that could end the wait instead of the click: a click
  // that did not stop the request leaves the test waiting until it fails.
  w.SendToNet1->SetTimeoutMs(24 * 60 * 60 * 1000);
  w.SetConnection(Url(), QStringLiteral("x=1"), QStringLiteral("POST"));
  ShowModal(w);
  EXPECT_TRUE(stopped);
  QApplication::processEvents();
  EXPECT_FALSE(w.Done());
  EXPECT_FALSE(w.SendToNet1->IsOpen());
  server.CloseAll();
}

TEST_F(InternetStatusTest, ATimedOutRequestShowsAnEmptyReplyUnderTheLastStatus) {
  server.SetBehaviour({LoopbackServer::Mode::Stall, {}, 0});
  InternetStatus w;
  w.SendToNet1->SetTimeoutMs(300);
  w.SetConnection(Url(), QString(), QStringLiteral("POST"));
  w.show();
  ASSERT_TRUE(WaitFor([&] { return w.Done(); }));
  EXPECT_EQ(w.cResult->text(), QString());
  EXPECT_EQ(w.cStatus->text(), QStringLiteral("Przesyłanie danych..."));
  EXPECT_EQ(w.ButtonClose->Caption(), QStringLiteral("Zamknij"));
  // Closing stops the request still open.
  w.close();
  EXPECT_FALSE(w.SendToNet1->IsOpen());
  server.CloseAll();
}

}  // namespace
