#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QStringEncoder>

#include "internet/feed.h"
#include "support/loopbackserver.h"
#include "support/testsupport.h"

namespace {

using news::FeedItem;
using news::ParseFeed;

const QString kPolish = QStringLiteral("Zażółć gęślą jaźń");

QByteArray Http(const QByteArray& body) { return "HTTP/1.0 200 OK\r\nContent-Type: text/xml\r\n\r\n" + body; }

TEST(FeedParser, ItemsAtAnyDepthWithTheirFirstChildren) {
  const QByteArray feed =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<rss xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><channel><title>Kanał</title>"
      "<item><title>Pierwsza</title><title>druga nazwa</title><description>Opis "
      "&lt;b&gt;pogrubiony&lt;/b&gt;\n"
      "w dwóch liniach</description><link>https://a.example/1</link></item>"
      "<a><b><c><item><dc:title>Głęboka</dc:title><author>&amp;lt;x&amp;gt;</author></item></c></b></a>"
      "<item><title>&amp;lt;x&amp;gt;</title></item>"
      "</channel></rss>";
  const QList<FeedItem> items = ParseFeed(feed);
  ASSERT_EQ(items.size(), 3);
  EXPECT_EQ(items[0].caption, QStringLiteral("Pierwsza"));
  // The description's markup stays text.
  EXPECT_EQ(items[0].text, QStringLiteral("Opis <b>pogrubiony</b>\nw dwóch liniach"));
  EXPECT_EQ(items[0].url, QStringLiteral("https://a.example/1"));
  EXPECT_EQ(items[0].author, QString());
  // An item three levels deep, its child matched without the namespace; the
  // author's escapes are turned back, a title's are not.
  EXPECT_EQ(items[1].caption, QStringLiteral("Głęboka"));
  EXPECT_EQ(items[1].author, QStringLiteral("<x>"));
  EXPECT_EQ(items[2].caption, QStringLiteral("&lt;x&gt;"));
}

TEST(FeedParser, DocumentsWithoutItemsOrBrokenOnes) {
  EXPECT_TRUE(ParseFeed("<rss><channel><title>x</title></channel></rss>").isEmpty());
  EXPECT_TRUE(ParseFeed("").isEmpty());
  EXPECT_TRUE(ParseFeed("brak").isEmpty());
  // What was read before the fault stays.
  const QList<FeedItem> items = ParseFeed("<rss><item><title>A</title></item><item><title>B</ti");
  ASSERT_GE(items.size(), 1);
  EXPECT_EQ(items[0].caption, QStringLiteral("A"));
}

TEST(FeedParser, DeclaredEncodingsKeepThePolishLetters) {
  for (const char* encoding : {"UTF-8", "windows-1250", "ISO-8859-2"}) {
    QStringEncoder encoder(encoding);
    ASSERT_TRUE(encoder.isValid()) << encoding;
    const QString text =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?><rss><item><title>%2</title></item></rss>")
            .arg(QString::fromLatin1(encoding), kPolish);
    const QByteArray bytes = encoder.encode(text);
    const QList<FeedItem> items = ParseFeed(bytes);
    ASSERT_EQ(items.size(), 1) << encoding;
    EXPECT_EQ(items[0].caption, kPolish) << encoding;
  }
}

TEST(FeedParser, ExternalEntitiesAreNeverReadAndExpansionIsBounded) {
  const QByteArray external =
      "<?xml version=\"1.0\"?><!DOCTYPE rss [<!ENTITY xxe SYSTEM \"file:///etc/passwd\">]>"
      "<rss><item><title>&xxe;</title><description>x</description></item></rss>";
  for (const FeedItem& item : ParseFeed(external)) {
    EXPECT_FALSE(item.caption.contains(QStringLiteral("root")));
    EXPECT_FALSE(item.text.contains(QStringLiteral("root")));
  }

  QByteArray laughs = "<?xml version=\"1.0\"?><!DOCTYPE rss [<!ENTITY l0 \"lol\">";
  for (int i = 1; i < 10; ++i) {
    laughs += "<!ENTITY l" + QByteArray::number(i) + " \"";
    for (int k = 0; k < 10; ++k) laughs += "&l" + QByteArray::number(i - 1) + ";";
    laughs += "\">";
  }
  laughs += "]><rss><item><title>&l9;</title></item></rss>";
  QElapsedTimer clock;
  clock.start();
  const QList<FeedItem> items = ParseFeed(laughs);
  EXPECT_LT(clock.elapsed(), 1000);
  for (const FeedItem& item : items) EXPECT_LT(item.caption.size(), 100000);
}

class FeedLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.Start());
    options.timeoutMs = 2000;
  }
  LoopbackServer server;
  news::FeedLoadOptions options;
};

TEST_F(FeedLoaderTest, WebAndFileAddressesLoadOthersFail) {
  server.SetReply(Http("<rss><item><title>Z sieci</title></item></rss>"));
  const auto web = news::LoadFeedBytes(server.BaseUrl() + "/rss.xml", options);
  ASSERT_TRUE(web);
  EXPECT_EQ(ParseFeed(*web).value(0).caption, QStringLiteral("Z sieci"));
  ASSERT_EQ(server.Requests().size(), 1);
  EXPECT_TRUE(server.Requests()[0].startsWith("GET /rss.xml HTTP/1.1\r\n"));

  const QString path = testsupport::TempDir(QStringLiteral("feed")) + QStringLiteral("/kanal.xml");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("<rss><item><title>Z pliku</title></item></rss>");
  file.close();
  const auto local = news::LoadFeedBytes(path, options);
  ASSERT_TRUE(local);
  EXPECT_EQ(ParseFeed(*local).value(0).caption, QStringLiteral("Z pliku"));

  for (const QString& address : {QStringLiteral("brak"), QString(), QStringLiteral("file:///etc/passwd"),
                                 QStringLiteral("ftp://127.0.0.1/x"), QStringLiteral("kanal.xml"),
                                 QStringLiteral("http://127.0.0.1:1/nic.xml")})
    EXPECT_FALSE(news::LoadFeedBytes(address, options)) << address.toStdString();
}

TEST_F(FeedLoaderTest, TheLimitsEndALoad) {
  // 20 MB against a cap of 8 MiB.
  server.SetReply(Http(QByteArray(20 * 1024 * 1024, 'x')));
  EXPECT_FALSE(news::LoadFeedBytes(server.BaseUrl() + "/duzy.xml", options));

  server.SetBehaviour({LoopbackServer::Mode::Stall, QByteArray(), 0});
  options.timeoutMs = 300;
  QElapsedTimer clock;
  clock.start();
  EXPECT_FALSE(news::LoadFeedBytes(server.BaseUrl() + "/cisza.xml", options));
  EXPECT_LT(clock.elapsed(), 3000);
  server.CloseAll();
}

TEST_F(FeedLoaderTest, HttpsNeedsATrustedCertificate) {
  QSslCertificate certificate;
  QSslKey key;
  if (!MakeTestCertificate(QStringLiteral("IP:127.0.0.1"), &certificate, &key)) GTEST_SKIP() << "no openssl";
  server.SetTls(certificate, key);
  server.SetReply(Http("<rss><item><title>Bezpieczna</title></item></rss>"));
  EXPECT_FALSE(news::LoadFeedBytes(server.BaseUrl() + "/rss.xml", options));
  options.extraCa = {certificate};
  const auto trusted = news::LoadFeedBytes(server.BaseUrl() + "/rss.xml", options);
  ASSERT_TRUE(trusted);
  EXPECT_EQ(ParseFeed(*trusted).value(0).caption, QStringLiteral("Bezpieczna"));
}

TEST_F(FeedLoaderTest, RedirectsFollowOnlyToWebAddresses) {
  server.SetBehaviourFor(
      QStringLiteral("/stary.xml"),
      {LoopbackServer::Mode::Reply,
       "HTTP/1.0 301 Moved\r\nLocation: " + server.BaseUrl().toLatin1() + "/nowy.xml\r\n\r\n", 0});
  server.SetBehaviourFor(
      QStringLiteral("/nowy.xml"),
      {LoopbackServer::Mode::Reply, Http("<rss><item><title>Nowy</title></item></rss>"), 0});
  server.SetBehaviourFor(
      QStringLiteral("/plik.xml"),
      {LoopbackServer::Mode::Reply, "HTTP/1.0 302 Found\r\nLocation: file:///etc/passwd\r\n\r\n", 0});
  const auto moved = news::LoadFeedBytes(server.BaseUrl() + "/stary.xml", options);
  ASSERT_TRUE(moved);
  EXPECT_EQ(ParseFeed(*moved).value(0).caption, QStringLiteral("Nowy"));
  const auto local = news::LoadFeedBytes(server.BaseUrl() + "/plik.xml", options);
  EXPECT_TRUE(!local || !local->contains("root:"));
}

}  // namespace
