/*
 * Checks the HTTP client against a loopback server in the same process: the exact bytes it sends,
 * what it returns and which statuses it raises. SendData waits for the reply while events keep
 * running, so the server, the timers and even a second client work inside the call. The server's
 * behaviour therefore has to be set before SendData. A finished or failed request raises the
 * sending status and then an empty one, while a time-out raises only the first and leaves the
 * request open. Failures give an empty string, and a connection closed without a reply gives "0".
 */
#include <gtest/gtest.h>

#include <QTimer>
#include <QWidget>
#include <memory>

#include "internet/sendtonet.h"
#include "platform/msgbox.h"
#include "support/loopbackserver.h"

namespace {

// Asked when SendData is called while an earlier request is still open. The test compares it word
// for word.
const QString kBusy = QStringLiteral("Połączenie w toku! Czy chcesz je przerwać?");

class SendToNetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so no test talks to a server that
    // did not start.
    ASSERT_TRUE(server.Start());
    QObject::connect(&client, &SendToNet::StatusChanged, [this](const QString& s) { statuses.append(s); });
  }
  QString Url(const QString& path = QStringLiteral("/dev/kursy.php")) const {
    return server.BaseUrl() + path;
  }

  LoopbackServer server;
  SendToNet client;
  QStringList statuses;
};

TEST_F(SendToNetTest, GetSendsTheFixedRequestBytesWithoutPortOrQuery) {
  server.SetReply("HTTP/1.0 200 OK\r\n\r\ntabela");
  EXPECT_EQ(client.SendData(Url(QStringLiteral("/dev/kursy.php?x=1")), QString(), QStringLiteral("GET")),
            QStringLiteral("tabela"));
  ASSERT_EQ(server.Requests().size(), 1);
  // The query is dropped from the path and the port from Host. After the blank line that ends the
  // headers comes one more CRLF, which follows even an empty body and is not counted in
  // Content-Length.
  EXPECT_EQ(server.Requests()[0],
            QByteArray("GET /dev/kursy.php HTTP/1.0\r\nHost: 127.0.0.1\r\nContent-Type: "
                       "application/x-www-form-urlencoded\r\nContent-Length: 0\r\n\r\n\r\n"));
  EXPECT_EQ(statuses, QStringList({QStringLiteral("Przesyłanie danych..."), QString()}));
  EXPECT_FALSE(client.IsOpen());
}

TEST_F(SendToNetTest, PostCarriesTheBodyItsLengthAndAFinalCrLf) {
  server.SetReply("HTTP/1.0 200 OK\r\n\r\n1");
  // The default method is POST; a URL without a path sends "/" (its port,
  // which the split leaves in the host, is still the one connected to).
  EXPECT_EQ(client.SendData(server.BaseUrl(), QStringLiteral("a=1&b=%B1")), QStringLiteral("1"));
  ASSERT_EQ(server.Requests().size(), 1);
  // Content-Length is 9 for "a=1&b=%B1": three characters, the "&" and five more, without the
  // final CRLF. The body goes out as given, so "%B1" is not encoded a second time.
  EXPECT_EQ(
      server.Requests()[0],
      QByteArray("POST / HTTP/1.0\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                 "Content-Length: 9\r\n\r\na=1&b=%B1\r\n"));
}

TEST_F(SendToNetTest, ReplyTable) {
  struct Case {
    LoopbackServer::Mode mode;
    QByteArray reply;
    QString result;
  };
  // The status code plays no part: a 404 returns its body like a 200. The body starts after the
  // first blank line and keeps later ones; headers that never reach a blank line give an empty
  // result, unlike a close with no bytes at all, which gives "0".
  const Case cases[] = {
      {LoopbackServer::Mode::CloseEmpty, {}, QStringLiteral("0")},
      {LoopbackServer::Mode::Reply, "HTTP/1.0 200 OK\r\n\r\n", QString()},
      {LoopbackServer::Mode::Reply, "HTTP/1.0 404 Not Found\r\n\r\nbrak", QStringLiteral("brak")},
      {LoopbackServer::Mode::Reply, "HTTP/1.0 200 OK\r\nX: y\r\n", QString()},
      {LoopbackServer::Mode::Reply, "HTTP/1.0 200 OK\r\n\r\na\r\n\r\nb\r\n\r\n",
       QStringLiteral("a\r\n\r\nb\r\n\r\n")},
      // The body is read as Windows-1250, one character per byte.
      {LoopbackServer::Mode::Reply, "HTTP/1.0 200 OK\r\n\r\n\xB9\xEA\xB1", QStringLiteral("ąę±")},
      {LoopbackServer::Mode::Slow, "HTTP/1.0 200 OK\r\n\r\npozno", QStringLiteral("pozno")},
  };
  for (const Case& c : cases) {
    server.SetBehaviour({c.mode, c.reply, 20});
    statuses.clear();
    EXPECT_EQ(client.SendData(Url(), QString(), QStringLiteral("GET")), c.result) << c.reply.toStdString();
    // The "(none)" default tells a missing second status from an empty one. With value(1) alone
    // both would be an empty string and the check would pass without a closing status.
    EXPECT_EQ(statuses.value(1, QStringLiteral("(none)")), QString()) << c.reply.toStdString();
  }
}

TEST_F(SendToNetTest, TimeOutLeavesTheRequestOpenUntilTheUserStopsIt) {
  server.SetBehaviour({LoopbackServer::Mode::Stall, {}, 0});
  client.SetTimeoutMs(100);
  EXPECT_EQ(client.SendData(Url(), QString(), QStringLiteral("GET")), QString());
  // A time-out raises no closing status and keeps the connection.
  EXPECT_EQ(statuses, QStringList({QStringLiteral("Przesyłanie danych...")}));
  EXPECT_TRUE(client.IsOpen());

  // Meant for the last call of this test. The two calls before it send nothing new, because the
  // stalled request is still open.
  server.SetReply("HTTP/1.0 200 OK\r\n\r\nok");
  vb::MsgBoxCapture boxes;
  boxes.Answer(vb::vbNo);
  // "No" keeps the old request and gives up the new one, so the result is empty and the connection
  // stays open.
  EXPECT_EQ(client.SendData(Url(), QString(), QStringLiteral("GET")), QString());
  ASSERT_EQ(boxes.Calls().size(), 1);
  EXPECT_EQ(boxes.Calls()[0].prompt, kBusy);
  EXPECT_EQ(boxes.Calls()[0].buttons, vb::vbYesNo | vb::vbQuestion);
  EXPECT_TRUE(client.IsOpen());

  boxes.Answer(vb::vbYes);
  // "Yes" stops the old request but does not send the new one either. The result is empty again,
  // and the closing status that the time-out held back is raised now.
  EXPECT_EQ(client.SendData(Url(), QString(), QStringLiteral("GET")), QString());
  EXPECT_EQ(boxes.Calls().size(), 2);
  EXPECT_FALSE(client.IsOpen());
  EXPECT_EQ(statuses.last(), QString());

  // With nothing open any more the call goes through without a question, so the number of boxes
  // stays at 2.
  EXPECT_EQ(client.SendData(Url(), QString(), QStringLiteral("GET")), QStringLiteral("ok"));
  EXPECT_EQ(boxes.Calls().size(), 2);
}

TEST_F(SendToNetTest, StopConnectionDuringTheWaitReturnsEmpty) {
  server.SetBehaviour({LoopbackServer::Mode::Stall, {}, 0});
  // Fires inside SendData's wait. Unlike a time-out, a stop closes the connection and raises the
  // closing status.
  QTimer::singleShot(50, &client, [this] { client.StopConnection(); });
  EXPECT_EQ(client.SendData(Url(), QString(), QStringLiteral("GET")), QString());
  EXPECT_FALSE(client.IsOpen());
  EXPECT_EQ(statuses, QStringList({QStringLiteral("Przesyłanie danych..."), QString()}));
}

TEST_F(SendToNetTest, ASecondClientRunsInsideTheWaitAndTheOuterCallResumes) {
  // Each path has its own behaviour, so the quick inner request can finish while the outer one,
  // started first, is still waiting.
  server.SetBehaviourFor(QStringLiteral("/wolno"),
                         {LoopbackServer::Mode::Slow, "HTTP/1.0 200 OK\r\n\r\nzewn", 300});
  server.SetReply("HTTP/1.0 200 OK\r\n\r\nwewn");
  SendToNet inner;
  QStringList order;
  // The inner call starts 30 ms into the outer wait and needs a client of its own, as a busy one
  // would ask whether to break off. Each result is appended when its call returns, so "wewn"
  // before "zewn" shows that the inner call ended first and the outer one still got its own reply.
  QTimer::singleShot(30, &client,
                     [&] { order.append(inner.SendData(Url(QStringLiteral("/szybko")), QString())); });
  order.append(client.SendData(Url(QStringLiteral("/wolno")), QString()));
  EXPECT_EQ(order, QStringList({QStringLiteral("wewn"), QStringLiteral("zewn")}));
}

TEST_F(SendToNetTest, RefusedConnectionFailsAtOnceWithTheClosingStatus) {
  // Taken while the server still listens, so the address is one that was just in use.
  const quint16 port = server.Port();
  server.close();  // nothing listens on the port any more
  // The long period shows that the failure, not the time-out, ends the wait:
  // only a failure raises the closing status.
  EXPECT_EQ(client.SendData(QStringLiteral("http://127.0.0.1:%1/x").arg(port), QString()), QString());
  EXPECT_EQ(statuses, QStringList({QStringLiteral("Przesyłanie danych..."), QString()}));
  EXPECT_FALSE(client.IsOpen());
}

TEST_F(SendToNetTest, ReplyAboveTheLimitFails) {
  // The body alone is exactly kMaxReplyBytes long; the 19 bytes of status line and blank line
  // before it take the whole reply over the limit. The result is empty, not a shortened body.
  server.SetReply("HTTP/1.0 200 OK\r\n\r\n" + QByteArray(SendToNet::kMaxReplyBytes, 'x'));
  EXPECT_EQ(client.SendData(Url(), QString(), QStringLiteral("GET")), QString());
  EXPECT_FALSE(client.IsOpen());
  EXPECT_EQ(statuses.last(), QString());
}

TEST(SendToNetOwner, ClosingTheOwningWindowEndsTheWaitAtOnce) {
  LoopbackServer server;
  ASSERT_TRUE(server.Start());
  server.SetBehaviour({LoopbackServer::Mode::Stall, {}, 0});
  // The window deletes itself on close and takes its child, the client, with it. SendData thus has
  // to return after its own object is gone, and neither pointer may be used after that call.
  auto* window = new QWidget;
  window->setAttribute(Qt::WA_DeleteOnClose);
  auto* client = new SendToNet(window);
  // A period far beyond the test's run time: only the close can end the wait.
  client->SetTimeoutMs(600000);
  QTimer::singleShot(50, window, [window] { window->close(); });
  // The deferred delete of the closed window runs inside the wait.
  EXPECT_EQ(client->SendData(server.BaseUrl() + QStringLiteral("/x"), QString()), QString());
}

class SendToNetTlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without a certificate there is nothing to test, so the tests are skipped and not failed.
    if (!MakeTestCertificate(QStringLiteral("IP:127.0.0.1"), &certificate, &key))
      GTEST_SKIP() << "openssl is not installed";
    // Set before Start, so that the server speaks TLS from its first connection.
    server.SetTls(certificate, key);
    ASSERT_TRUE(server.Start());
    server.SetReply("HTTP/1.0 200 OK\r\n\r\nbezpiecznie");
    QObject::connect(&client, &SendToNet::StatusChanged, [this](const QString& s) { statuses.append(s); });
  }
  QSslCertificate certificate;
  QSslKey key;
  LoopbackServer server;
  SendToNet client;
  QStringList statuses;
};

TEST_F(SendToNetTlsTest, TrustedCertificateGivesTheSameRepliesAsHttp) {
  client.AddCaCertificates({certificate});
  EXPECT_TRUE(server.BaseUrl().startsWith(QStringLiteral("https://")));
  EXPECT_EQ(client.SendData(server.BaseUrl() + QStringLiteral("/dev/kursy.php?x=1"), QString(),
                            QStringLiteral("GET")),
            QStringLiteral("bezpiecznie"));
  ASSERT_EQ(server.Requests().size(), 1);
  EXPECT_TRUE(server.Requests()[0].startsWith("GET /dev/kursy.php HTTP/1.0\r\nHost: 127.0.0.1\r\n"));
  server.SetBehaviour({LoopbackServer::Mode::CloseEmpty, {}, 0});
  EXPECT_EQ(client.SendData(server.BaseUrl() + QStringLiteral("/x"), QString()), QStringLiteral("0"));
}

TEST_F(SendToNetTlsTest, UntrustedCertificateIsAFailedRequest) {
  EXPECT_EQ(client.SendData(server.BaseUrl() + QStringLiteral("/x"), QString()), QString());
  EXPECT_EQ(statuses, QStringList({QStringLiteral("Przesyłanie danych..."), QString()}));
  // The handshake fails before any HTTP is exchanged, so the server records no request. To the
  // caller it looks like a refused connection: empty result, closing status, nothing open.
  EXPECT_TRUE(server.Requests().isEmpty());
  EXPECT_FALSE(client.IsOpen());
}

TEST_F(SendToNetTlsTest, CertificateForAnotherHostIsAFailedRequest) {
  QSslCertificate other;
  QSslKey otherKey;
  ASSERT_TRUE(MakeTestCertificate(QStringLiteral("DNS:other.example"), &other, &otherKey));
  LoopbackServer otherServer;
  otherServer.SetTls(other, otherKey);
  ASSERT_TRUE(otherServer.Start());
  otherServer.SetReply("HTTP/1.0 200 OK\r\n\r\nx");
  // This certificate is trusted, so the only thing left to refuse is its name: it is issued for
  // other.example while the URL names 127.0.0.1.
  client.AddCaCertificates({other});
  EXPECT_EQ(client.SendData(otherServer.BaseUrl() + QStringLiteral("/x"), QString()), QString());
  EXPECT_EQ(statuses.last(), QString());
  EXPECT_TRUE(otherServer.Requests().isEmpty());
}

}  // namespace
