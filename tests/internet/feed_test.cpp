#include <gtest/gtest.h>

#include <QByteArrayList>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QStringEncoder>
#include <QStringList>
#include <functional>
#include <memory>

#include "internet/feed.h"
#include "shared/xmltags.h"
#include "support/compressedbomb.h"
#include "support/loopbackserver.h"
#include "support/testsupport.h"

namespace {

using news::FeedItem;
using news::ParseFeed;

const QString kPolishTitle = QStringLiteral("Zażółć gęślą jaźń");

// Runs the event loop until the condition holds (five seconds at most).
bool FeedWaitUntil(const std::function<bool()>& condition) {
  QDeadlineTimer deadline(5000);
  while (!condition() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return condition();
}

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

// A body that goes bad after its first items is a fault, whatever was read
// before it; a NUL is one anywhere, in UTF-16 as well.
TEST(FeedParser, ABodyBadAfterItsFirstItemsIsAFault) {
  const QByteArray first =
      "<rss><channel><item><title>Dobry 1</title><link>https://a.example/1</link></item>";
  const QByteArray end = "</channel></rss>";
  const QByteArray bodies[] = {
      first + "<item><title>Dob" + QByteArray(1, '\0') + "ry 2</title></item>" + end,
      first + "<item><title>Dob",
      first + "<item><title>Dobry 2</title><link>https://a.exa",
      first + "<item><title>Dobry 2</titel></item>" + end,
      first + "<item><title>Dobry 2</title></item>" + end + QByteArray(1, '\0'),
      "<?xml version=\"1.0\" encoding=\"windows-1250\"?>" + first + "<item><title>D" + QByteArray(1, '\0') +
          "</title></item>" + end,
  };
  for (const QByteArray& body : bodies) {
    const news::FeedReading reading = news::ReadFeed(body);
    EXPECT_TRUE(reading.fault) << body.toStdString();
    EXPECT_FALSE(reading.limitMet) << body.toStdString();
  }
  QStringEncoder wide(QStringConverter::Utf16LE);
  const QByteArray utf16 =
      "\xFF\xFE" +
      QByteArray(wide.encode(QString::fromLatin1(first) + QStringLiteral("<item><title>D") + QChar(0) +
                             QStringLiteral("</title></item>") + QString::fromLatin1(end)));
  EXPECT_TRUE(news::ReadFeed(utf16).fault);
  // The same body whole is a feed of two items.
  const news::FeedReading whole = news::ReadFeed(first + "<item><title>Dobry 2</title></item>" + end);
  EXPECT_FALSE(whole.fault);
  EXPECT_EQ(whole.items.size(), 2);
}

TEST(FeedParser, DeclaredEncodingsKeepThePolishLetters) {
  for (const char* encoding : {"UTF-8", "windows-1250", "ISO-8859-2"}) {
    QStringEncoder encoder(encoding);
    ASSERT_TRUE(encoder.isValid()) << encoding;
    const QString text =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?><rss><item><title>%2</title></item></rss>")
            .arg(QString::fromLatin1(encoding), kPolishTitle);
    const QByteArray bytes = encoder.encode(text);
    const QList<FeedItem> items = ParseFeed(bytes);
    ASSERT_EQ(items.size(), 1) << encoding;
    EXPECT_EQ(items[0].caption, kPolishTitle) << encoding;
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
  // How long the expansion takes is measured in bench/news_feed.cpp.
  const QList<FeedItem> items = ParseFeed(laughs);
  for (const FeedItem& item : items) EXPECT_LT(item.caption.size(), 100000);
}

// Nesting far past the limit ends the reading where the limit is met: the
// items read before stay, and the reader keeps no stack frame per level.
TEST(FeedParser, DeepNestingStopsAtTheLimitWithTheItemsReadBefore) {
  const int deep = 100000;
  // 100,000 nested items: the items above the limit are listed.
  const QList<FeedItem> nested = ParseFeed("<rss>" + QByteArray("<item><title>n</title>").repeated(deep));
  EXPECT_EQ(nested.size(), news::kMaxFeedDepth - 1);
  EXPECT_EQ(nested.value(0).caption, QStringLiteral("n"));

  // One item holding 100,000 nested elements, in its description and
  // beside its fields: the fields read before stay.
  for (const QByteArray& where : {QByteArray("<description>"), QByteArray()}) {
    const QByteArray feed = "<rss><channel><item><title>Nad granicą</title>" + where +
                            QByteArray("<a>").repeated(deep) + "x" + QByteArray("</a>").repeated(deep);
    const QList<FeedItem> items = ParseFeed(feed);
    ASSERT_EQ(items.size(), 1) << where.constData();
    EXPECT_EQ(items[0].caption, QStringLiteral("Nad granicą"));
  }

  // At the limit the whole document is read: the deepest item, its markup
  // inside a field as text, and the item after the nesting.
  const int levels = news::kMaxFeedDepth - 4;  // rss, channel, item, title
  const QByteArray atLimit = "<rss><channel>" + QByteArray("<a>").repeated(levels - 1) +
                             "<item><title><b>Na</b> granicy</title></item>" +
                             QByteArray("</a>").repeated(levels - 1) +
                             "<item><title>Po</title></item></channel></rss>";
  const QList<FeedItem> whole = ParseFeed(atLimit);
  ASSERT_EQ(whole.size(), 2);
  EXPECT_EQ(whole[0].caption, QStringLiteral("Na granicy"));
  EXPECT_EQ(whole[1].caption, QStringLiteral("Po"));
}

// The 100,000 attributes of one item: the reading ends where that tag
// begins, in any encoding, with the items before it, and says that a limit
// ended it; at the bound the feed is read whole.
TEST(FeedParser, AStartTagOutOfBoundsEndsTheReadingWhereItBegins) {
  auto feed = [](int attributes) {
    QString item = QStringLiteral("<item");
    for (int i = 0; i < attributes; ++i) item += QStringLiteral(" x%1=\"v\"").arg(i);
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"%1\"?><rss><channel>"
               "<item><title>%2</title></item>") +
           item + QStringLiteral("><title>Za granicą</title></item></channel></rss>");
  };
  for (const char* encoding : {"UTF-8", "UTF-16LE", "UTF-16BE", "ISO-8859-2"}) {
    QStringEncoder encoder(encoding, QStringEncoder::Flag::WriteBom);
    const QString over = feed(100000).arg(QString::fromLatin1(encoding), kPolishTitle);
    const news::FeedReading refused = news::ReadFeed(encoder.encode(over));
    EXPECT_TRUE(refused.limitMet) << encoding;
    ASSERT_EQ(refused.items.size(), 1) << encoding;
    EXPECT_EQ(refused.items[0].caption, kPolishTitle) << encoding;

    const QString at = feed(int(xmltags::kMaxTagAttributes)).arg(QString::fromLatin1(encoding), kPolishTitle);
    const news::FeedReading whole = news::ReadFeed(encoder.encode(at));
    EXPECT_FALSE(whole.limitMet) << encoding;
    ASSERT_EQ(whole.items.size(), 2) << encoding;
    EXPECT_EQ(whole.items[1].caption, QStringLiteral("Za granicą")) << encoding;
  }
  // The depth limit is a limit met too; a broken document is not.
  EXPECT_TRUE(news::ReadFeed("<rss>" + QByteArray("<a>").repeated(1000)).limitMet);
  EXPECT_FALSE(news::ReadFeed("<rss><item><title>A</title></item><item><title>B</ti").limitMet);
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
  // On a loaded machine the server has seen the client send the same GET
  // a second time; each request must be the feed's plain GET.
  ASSERT_FALSE(server.Requests().isEmpty());
  EXPECT_LE(server.Requests().size(), 2);
  for (const QByteArray& request : server.Requests())
    EXPECT_TRUE(request.startsWith("GET /rss.xml HTTP/1.1\r\n")) << request.toStdString();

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
  {
    // A reply says that the server's answer is too large, a file only
    // that the feed is.
    news::FeedLoad load(server.BaseUrl() + "/duzy.xml", options);
    load.Start();
    ASSERT_TRUE(FeedWaitUntil([&] { return load.Done(); }));
    EXPECT_EQ(news::FeedFailureText(load.Failure(), 0, options.maxBytes),
              QStringLiteral("odpowiedź serwera jest zbyt duża (kanał jest większy niż 8 MB)"));
    const QString path = testsupport::TempDir(QStringLiteral("feed")) + QStringLiteral("/duzy.xml");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(options.maxBytes + 1, ' '));
    file.close();
    news::FeedLoad local(path, options);
    local.Start();
    ASSERT_TRUE(FeedWaitUntil([&] { return local.Done(); }));
    EXPECT_EQ(news::FeedFailureText(local.Failure(), 0, options.maxBytes),
              QStringLiteral("kanał jest większy niż 8 MB"));
  }

  server.SetBehaviour({LoopbackServer::Mode::Stall, QByteArray(), 0});
  options.timeoutMs = 300;
  // Only the limit can end this load: a limit that did not hold leaves the
  // test waiting until it fails.
  EXPECT_FALSE(news::LoadFeedBytes(server.BaseUrl() + "/cisza.xml", options));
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

TEST_F(FeedLoaderTest, AnEncryptedFeedIsNeverRedirectedToAPlainOne) {
  QSslCertificate certificate;
  QSslKey key;
  if (!MakeTestCertificate(QStringLiteral("IP:127.0.0.1"), &certificate, &key)) GTEST_SKIP() << "no openssl";
  LoopbackServer secure;
  secure.SetTls(certificate, key);
  ASSERT_TRUE(secure.Start());
  options.extraCa = {certificate};
  server.SetReply(Http("<rss><item><title>Jawna</title></item></rss>"));
  secure.SetBehaviourFor(
      QStringLiteral("/jawna.xml"),
      {LoopbackServer::Mode::Reply,
       "HTTP/1.0 302 Found\r\nLocation: " + server.BaseUrl().toLatin1() + "/rss.xml\r\n\r\n", 0});
  secure.SetBehaviourFor(
      QStringLiteral("/stary.xml"),
      {LoopbackServer::Mode::Reply,
       "HTTP/1.0 301 Moved\r\nLocation: " + secure.BaseUrl().toLatin1() + "/nowy.xml\r\n\r\n", 0});
  secure.SetBehaviourFor(
      QStringLiteral("/nowy.xml"),
      {LoopbackServer::Mode::Reply, Http("<rss><item><title>Nowy</title></item></rss>"), 0});

  EXPECT_FALSE(news::LoadFeedBytes(secure.BaseUrl() + "/jawna.xml", options));
  EXPECT_TRUE(server.Requests().isEmpty());
  // From https to https it follows.
  const auto moved = news::LoadFeedBytes(secure.BaseUrl() + "/stary.xml", options);
  ASSERT_TRUE(moved);
  EXPECT_EQ(ParseFeed(*moved).value(0).caption, QStringLiteral("Nowy"));
}

// Runs a fetch of the address to its end.
std::unique_ptr<news::FeedFetch> Fetched(const QString& address, const news::FeedLoadOptions& options) {
  auto fetch = std::make_unique<news::FeedFetch>(address, options);
  fetch->Start();
  EXPECT_TRUE(FeedWaitUntil([&] { return fetch->Done(); })) << address.toStdString();
  return fetch;
}

QByteArray Moved(const QString& to) {
  return "HTTP/1.0 302 Found\r\nLocation: " + to.toLatin1() + "\r\n\r\n";
}

// A feed behind a chain of redirects loads up to five of them, relative
// ones included; a sixth, or a loop, fails with the redirect's reason.
TEST_F(FeedLoaderTest, AFeedBehindUpToFiveRedirectsLoadsMoreOrALoopFail) {
  server.SetBehaviourFor(
      QStringLiteral("/r0/tooltips.xml"),
      {LoopbackServer::Mode::Reply, Http("<rss><item><title>Na końcu</title></item></rss>"), 0});
  // /rN/tooltips.xml redirects to /r(N-1)/tooltips.xml, every other one by
  // a relative address.
  for (int n = 1; n <= 6; ++n) {
    const QString to = n % 2 ? server.BaseUrl() + QStringLiteral("/r%1/tooltips.xml").arg(n - 1)
                             : QStringLiteral("../r%1/tooltips.xml").arg(n - 1);
    server.SetBehaviourFor(QStringLiteral("/r%1/tooltips.xml").arg(n),
                           {LoopbackServer::Mode::Reply, Moved(to), 0});
  }
  server.SetBehaviourFor(
      QStringLiteral("/petla-a.xml"),
      {LoopbackServer::Mode::Reply, Moved(server.BaseUrl() + QStringLiteral("/petla-b.xml")), 0});
  server.SetBehaviourFor(QStringLiteral("/petla-b.xml"),
                         {LoopbackServer::Mode::Reply, Moved(QStringLiteral("/petla-a.xml")), 0});
  for (int n : {1, 2, 5}) {
    const auto fetch = Fetched(server.BaseUrl() + QStringLiteral("/r%1/tooltips.xml").arg(n), options);
    EXPECT_EQ(fetch->Failure(), news::FeedFailure::None) << n << fetch->FailureText().toStdString();
    ASSERT_EQ(fetch->Items().size(), 1) << n;
    EXPECT_EQ(fetch->Items()[0].caption, QStringLiteral("Na końcu")) << n;
  }
  const auto requestedSince = [this](qsizetype before, const QString& path) {
    int n = 0;
    for (qsizetype i = before; i < server.Requests().size(); ++i)
      if (server.Requests()[i].startsWith("GET " + path.toLatin1() + " ")) ++n;
    return n;
  };
  // The first request and the five redirects followed, no more: the chain
  // asks for each of its steps but never the sixth redirect's /r0, and the
  // loop ends after six requests. The client may send a request again on a
  // new connection when the server has closed the one it used (on a busy
  // machine for more than one of them), which is no redirect followed: the
  // loop's two addresses take turns, so a request the same as the one before
  // it is such a repeat and is not counted.
  for (const QString& path : {QStringLiteral("/r6/tooltips.xml"), QStringLiteral("/petla-a.xml")}) {
    const qsizetype before = server.Requests().size();
    const auto fetch = Fetched(server.BaseUrl() + path, options);
    EXPECT_EQ(fetch->Failure(), news::FeedFailure::Redirect) << path.toStdString();
    EXPECT_EQ(fetch->FailureText(), QStringLiteral("odrzucono przekierowanie pod inny adres"));
    EXPECT_TRUE(fetch->Items().isEmpty());
    if (path.startsWith(QStringLiteral("/r6"))) {
      for (int n = 1; n <= 6; ++n)
        EXPECT_GE(requestedSince(before, QStringLiteral("/r%1/tooltips.xml").arg(n)), 1) << n;
      EXPECT_EQ(requestedSince(before, QStringLiteral("/r0/tooltips.xml")), 0);
    } else {
      QByteArrayList asked;
      for (qsizetype i = before; i < server.Requests().size(); ++i) {
        const QByteArray line = server.Requests()[i].left(server.Requests()[i].indexOf(' ', 4));
        if ((line == "GET /petla-a.xml" || line == "GET /petla-b.xml") &&
            (asked.isEmpty() || asked.last() != line))
          asked.append(line);
      }
      EXPECT_EQ(asked.size(), 6) << asked.join(", ").toStdString();
      EXPECT_EQ(asked.value(0), "GET /petla-a.xml");
    }
  }
}

// A reply with nothing to read, or a web page, is a failed fetch with its
// reason; a feed with no item is an empty list, not a failure.
TEST_F(FeedLoaderTest, EmptyRepliesAndWebPagesFailWithTheirReasons) {
  const QString empty = QStringLiteral("serwer nie przysłał treści kanału (pusta odpowiedź)");
  const QString page =
      QStringLiteral("odpowiedź nie jest kanałem informacji (strona WWW albo niepoprawny dokument XML)");
  struct Case {
    const char* path;
    QByteArray reply;
    news::FeedFailure failure;
    QString reason;
  };
  const Case cases[] = {
      {"/pusty.xml", Http(""), news::FeedFailure::Empty, empty},
      {"/brak.xml", "HTTP/1.0 204 No Content\r\n\r\n", news::FeedFailure::Empty, empty},
      {"/strona.xml",
       "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n<!DOCTYPE html>\n<html><head><meta "
       "charset=\"utf-8\"><title>Witamy</title></head><body><p>Strona<br>główna</body></html>",
       news::FeedFailure::NotAFeed, page},
      {"/xhtml.xml",
       Http("<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>Witamy</title></head>"
            "<body><p>Strona</p></body></html>"),
       news::FeedFailure::NotAFeed, page},
      {"/tekst.xml", Http("Serwer w konserwacji"), news::FeedFailure::NotAFeed, page},
      {"/bez-wiadomosci.xml", Http("<rss><channel><title>Cisza</title></channel></rss>"),
       news::FeedFailure::None, QString()},
  };
  for (const Case& c : cases) {
    server.SetBehaviourFor(QString::fromLatin1(c.path), {LoopbackServer::Mode::Reply, c.reply, 0});
    const auto fetch = Fetched(server.BaseUrl() + QString::fromLatin1(c.path), options);
    EXPECT_EQ(fetch->Failure(), c.failure) << c.path;
    EXPECT_EQ(fetch->FailureText(), c.reason) << c.path;
    EXPECT_TRUE(fetch->Items().isEmpty()) << c.path;
  }
}

// A load runs beside its caller: Start returns at once, the end comes from
// the event loop, and a load deleted before its end drops its connection.
TEST_F(FeedLoaderTest, ALoadEndsFromTheEventLoopAndDeletingItDropsIt) {
  server.SetBehaviour(
      {LoopbackServer::Mode::Slow, Http("<rss><item><title>Wolny</title></item></rss>"), 200});
  int finished = 0;
  {
    news::FeedLoad load(server.BaseUrl() + "/wolny.xml", options);
    QObject::connect(&load, &news::FeedLoad::Finished, [&] { ++finished; });
    load.Start();
    EXPECT_FALSE(load.Done());
    EXPECT_EQ(finished, 0);
    ASSERT_TRUE(FeedWaitUntil([&] { return load.Done(); }));
    EXPECT_EQ(finished, 1);
    ASSERT_TRUE(load.Bytes());
    EXPECT_EQ(ParseFeed(*load.Bytes()).value(0).caption, QStringLiteral("Wolny"));
  }

  server.SetBehaviour({LoopbackServer::Mode::Stall, QByteArray(), 0});
  options.timeoutMs = 60000;
  auto* dropped = new news::FeedLoad(server.BaseUrl() + "/cisza.xml", options);
  QObject::connect(dropped, &news::FeedLoad::Finished, [&] { ++finished; });
  dropped->Start();
  ASSERT_TRUE(FeedWaitUntil([&] { return server.Requests().size() == 2; }));
  delete dropped;
  QCoreApplication::processEvents();
  EXPECT_EQ(finished, 1);
  server.CloseAll();
}

// The network layer's words while a test runs (the warnings it prints).
QStringList g_networkWords;
QtMessageHandler g_outerHandler = nullptr;
void KeepWords(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  g_networkWords << message;
  if (g_outerHandler) g_outerHandler(type, context, message);
}

// A compressed body that inflates to 2 GiB from 2 MB, however it is framed,
// ends at once with the inflating's reason, while the server keeps the
// connection open: a load that waited for the reply's end would end only at
// its time limit, a minute away.
TEST_F(FeedLoaderTest, CompressedBombsEndAtOnceWithTheInflatingReason) {
  options.timeoutMs = 60000;
  const QString reason = QStringLiteral(
      "odpowiedź serwera jest zbyt duża (po rozpakowaniu ponad 8 MB) albo jej spakowana treść jest "
      "uszkodzona");
  const std::pair<compressedbomb::Framing, const char*> bombs[] = {
      {compressedbomb::Framing::Gzip, "/gzip.xml"},
      {compressedbomb::Framing::Deflate, "/deflate.xml"},
      {compressedbomb::Framing::ChunkedGzip, "/chunked.xml"},
  };
  g_networkWords.clear();
  g_outerHandler = qInstallMessageHandler(KeepWords);
  for (const auto& [framing, path] : bombs) {
    const QByteArray reply = compressedbomb::Reply(framing);
    EXPECT_LT(reply.size(), 3 << 20) << path;
    server.SetBehaviourFor(QString::fromLatin1(path), {LoopbackServer::Mode::ReplyOpen, reply, 0});
    news::FeedLoad load(server.BaseUrl() + QString::fromLatin1(path), options);
    load.Start();
    EXPECT_TRUE(FeedWaitUntil([&] { return load.Done(); })) << path;
    EXPECT_FALSE(load.Bytes()) << path;
    EXPECT_EQ(news::FeedFailureText(load.Failure(), 0, options.maxBytes), reason) << path;
  }
  qInstallMessageHandler(g_outerHandler);
  EXPECT_TRUE(g_networkWords.isEmpty()) << g_networkWords.join(QLatin1Char('\n')).toStdString();
  server.CloseAll();
}

}  // namespace
