/*
 * Drives the news panel InternetLinks and the channel manager KanalyRSS through clicks, menu
 * entries and typed text, and checks the list, the message boxes and the rows of the links table.
 * Each test opens that table first, then builds a panel that loads its channels from it. Feeds
 * come from a local file or from a loopback server whose replies the test sets. Fetches run beside
 * the event loop, so a test starts one, turns the loop until Fetching() is false and only then
 * looks at the result. The manager's tests compare the stored rows with the tree, and the last one
 * follows a change from the manager back into the panel's menu.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QStringEncoder>
#include <QTreeWidget>
#include <functional>
#include <memory>

#include "controls/bluecommand.h"
#include "internet/feed.h"
#include "internet/internetlinks.h"
#include "internet/kanalyrss.h"
#include "internet/links_data.h"
#include "news_fixture.h"
#include "platform/msgbox.h"
#include "shared/modal.h"
#include "support/loopbackserver.h"
#include "support/mouseat.h"
#include "support/testsupport.h"
#include "support/userinput.h"

namespace {

// Chosen to expose a wrong encoding: ą, ś and ź have different bytes in windows-1250 and
// ISO-8859-2 (ą is B9 in one and B1 in the other), so reading one as the other garbles the title.
const QString kPolish = QStringLiteral("Zażółć gęślą jaźń");

// The caller picks the file name because the panel decides by it whether to fetch at start. The
// feed holds two items, which is the count the tests expect in the list.
QString WriteTips(const QString& name) {
  const QString path = testsupport::TempDir(QStringLiteral("tips")) + QLatin1Char('/') + name;
  QFile file(path);
  if (file.open(QIODevice::WriteOnly))
    file.write(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><rss><channel>"
        "<item><title>Wskazówka 1</title><description>a</description></item>"
        "<item><title>Wskazówka 2</title><description>b</description></item></channel></rss>");
  return path;
}

// A deflate body of 64 MB of zeros: a zlib stream, qCompress's output
// without its length prefix.
QByteArray DeflateBomb() {
  // 64 << 20 is 67,108,864 bytes, yet it compresses to a small body. Being static, it is
  // compressed once and not on each call.
  static const QByteArray bomb = qCompress(QByteArray(64 << 20, '\0'), 9).mid(4);
  return bomb;
}

// The encoding is named only in the XML declaration, and the HTTP header says nothing about it, so
// the reader has to go by the document. There is no Content-Length either: in HTTP/1.0 the body
// then ends when the connection closes.
QByteArray EncodedFeed(const char* encoding) {
  QStringEncoder encoder(encoding);
  return "HTTP/1.0 200 OK\r\n\r\n" +
         QByteArray(
             encoder.encode(QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?><rss><channel><item>"
                                           "<title>%2</title></item></channel></rss>")
                                .arg(QString::fromLatin1(encoding), kPolish)));
}

// Runs the event loop until the condition holds (five seconds at most).
bool ChannelsWaitUntil(const std::function<bool()>& condition) {
  QDeadlineTimer deadline(5000);
  while (!condition() && !deadline.hasExpired()) QApplication::processEvents(QEventLoop::AllEvents, 20);
  // Asked once more after the loop, so a condition met during the last round of events still
  // counts even though the time has run out.
  return condition();
}

class ChannelsTest : public ::testing::Test {
 protected:
  // The panel goes before the database it was loaded from, and a load still running goes with it.
  void TearDown() override {
    panel.reset();
    newsfixture::CloseLinksDatabase();
  }
  // The links database must be open already, because LoadChannels reads it. The panel is given a
  // size and shown first, since the tests click at positions inside its controls. A panel made
  // earlier is replaced.
  void MakePanel() {
    panel = std::make_unique<InternetLinks>();
    panel->resize(260, 300);
    panel->show();
    panel->LoadChannels();
  }
  // The menu's entries exist whether or not a channel uses them, and unused ones are hidden. Only
  // the visible ones therefore tell which channels were loaded.
  QStringList MenuCaptions() const {
    QStringList captions;
    for (QAction* entry : panel->mnuItem)
      if (entry->isVisible()) captions << entry->text();
    return captions;
  }
  std::unique_ptr<InternetLinks> panel;
};

TEST_F(ChannelsTest, TheTipsChannelFirstIsFetchedAtOnceOthersWaitForTheUser) {
  newsfixture::OpenLinksDatabase(
      {{QStringLiteral("Wskazówki"), WriteTips(QStringLiteral("tooltips.xml"))},
       {QStringLiteral("Finanse"), QStringLiteral("https://finanse.kolvane.example/rss.xml")}});
  MakePanel();
  // The file is read beside the window, at once.
  EXPECT_TRUE(panel->Fetching());
  ASSERT_TRUE(ChannelsWaitUntil([&] { return !panel->Fetching(); }));
  EXPECT_EQ(panel->Count(), 2);
  // Item counts from 1, while mnuItem and CurrentChannel count from 0: Item(1) is the first news
  // item and mnuItem[0] the first channel.
  EXPECT_EQ(panel->Item(1)->Caption, QStringLiteral("Wskazówka 1"));
  EXPECT_EQ(panel->Label->text(), QStringLiteral("   Wskazówki"));
  EXPECT_TRUE(panel->mnuItem[0]->isChecked());

  // Choosing the current channel keeps the list, another clears it.
  panel->mnuItem[0]->trigger();
  EXPECT_EQ(panel->Count(), 2);
  // Choosing another channel only empties the list and moves the check mark. Its feed is not
  // requested until the user clicks "pobierz".
  panel->mnuItem[1]->trigger();
  EXPECT_EQ(panel->Count(), 0);
  EXPECT_EQ(panel->CurrentChannel(), 1);
  EXPECT_FALSE(panel->mnuItem[0]->isChecked());
  EXPECT_TRUE(panel->mnuItem[1]->isChecked());
  EXPECT_EQ(panel->Label->text(), QStringLiteral("   Finanse"));
  panel.reset();
  newsfixture::CloseLinksDatabase();

  // Other capitals in the file name: nothing at start.
  newsfixture::OpenLinksDatabase({{QStringLiteral("Wskazówki"), WriteTips(QStringLiteral("Tooltips.XML"))}});
  // "Tooltips.XML" does not match: the name is compared with regard to capitals, so this channel
  // waits for the user like a web feed.
  MakePanel();
  EXPECT_EQ(panel->Count(), 0);
}

// The channels' drop-down pops up through the popup seam from a click on
// the channel's name: the channel chosen is shown, and a menu closed with
// nothing chosen keeps the channel and its list.
TEST_F(ChannelsTest, TheChannelsMenuShowsTheChannelChosen) {
  newsfixture::OpenLinksDatabase(
      {{QStringLiteral("Wskazówki"), WriteTips(QStringLiteral("tooltips.xml"))},
       {QStringLiteral("Finanse"), QStringLiteral("https://finanse.kolvane.example/rss.xml")}});
  MakePanel();
  ASSERT_TRUE(ChannelsWaitUntil([&] { return !panel->Fetching(); }));
  ASSERT_EQ(panel->Count(), 2);
  PopupCapture popups;
  // No answer has been set yet, so the menu opens and closes with nothing chosen. The click is
  // still recorded, which is why the count after the second click is 2.
  userinput::Click(panel->Label);
  EXPECT_EQ(popups.Last(), panel->mnuList);
  EXPECT_EQ(panel->CurrentChannel(), 0);
  EXPECT_EQ(panel->Count(), 2);

  QStringList entries;
  // The visible entries are noted while the menu is open, then "Finanse" is returned as the user's
  // choice. Separators and hidden entries are left out, so two channels and "Organizuj" remain.
  popups.Answer([&](QMenu& menu) {
    for (QAction* action : menu.actions())
      if (action->isVisible() && !action->isSeparator()) entries << action->text();
    return userinput::MenuEntry(menu, QStringLiteral("Finanse"));
  });
  userinput::Click(panel->Label);
  EXPECT_EQ(popups.Shown().size(), 2);
  EXPECT_EQ(entries, (QStringList{QStringLiteral("Wskazówki"), "Finanse", "Organizuj"}));
  EXPECT_EQ(panel->CurrentChannel(), 1);
  EXPECT_EQ(panel->Label->text(), QStringLiteral("   Finanse"));
  EXPECT_EQ(panel->Count(), 0);
  EXPECT_TRUE(panel->mnuItem[1]->isChecked());
}

TEST_F(ChannelsTest, TwelveChannelsListTheFirstTenAndAnUnreadableRowEndsTheList) {
  QList<std::pair<QString, QString>> channels;
  for (int i = 1; i <= 12; ++i) channels.append({QStringLiteral("Kanał %1").arg(i), QStringLiteral("brak")});
  newsfixture::OpenLinksDatabase(channels);
  MakePanel();
  QStringList expected;
  // The menu has room for ten channels; the eleventh and twelfth rows are neither listed nor kept
  // among the addresses.
  for (int i = 1; i <= 10; ++i) expected << QStringLiteral("Kanał %1").arg(i);
  EXPECT_EQ(MenuCaptions(), expected);
  EXPECT_EQ(panel->ChannelAddresses().size(), 10);
  panel.reset();
  newsfixture::CloseLinksDatabase();

  newsfixture::OpenLinksDatabase({{QStringLiteral("A"), QStringLiteral("brak")}});
  // A NULL address makes this row unreadable. Loading stops there, so "C" is not listed even
  // though its own row is in order.
  CurrentDatabase->Execute(QStringLiteral("INSERT INTO links (nazwa, adres) VALUES ('B', NULL)"));
  CurrentDatabase->Execute(QStringLiteral("INSERT INTO links (nazwa, adres) VALUES ('C', 'brak')"));
  MakePanel();
  EXPECT_EQ(MenuCaptions(), QStringList({QStringLiteral("A")}));
  // No channel was chosen.
  EXPECT_EQ(panel->Label->text(), QString());
}

TEST_F(ChannelsTest, FeedsOfTheLoopbackServerInTheirEncodings) {
  LoopbackServer server;
  ASSERT_TRUE(server.Start());
  server.SetBehaviourFor(QStringLiteral("/utf8.xml"), {LoopbackServer::Mode::Reply, EncodedFeed("UTF-8"), 0});
  server.SetBehaviourFor(QStringLiteral("/cp1250.xml"),
                         {LoopbackServer::Mode::Reply, EncodedFeed("windows-1250"), 0});
  server.SetBehaviourFor(QStringLiteral("/latin2.xml"),
                         {LoopbackServer::Mode::Reply, EncodedFeed("ISO-8859-2"), 0});
  server.SetBehaviourFor(QStringLiteral("/pusty.xml"),
                         {LoopbackServer::Mode::Reply, "HTTP/1.0 200 OK\r\n\r\n<rss><channel/></rss>", 0});
  // The order matters, since the loops below go by index: 0 to 2 carry the same title in three
  // encodings, 3 is a feed without items, and 4 and 5 cannot be fetched.
  newsfixture::OpenLinksDatabase(
      {{QStringLiteral("UTF"), server.BaseUrl() + "/utf8.xml"},
       {QStringLiteral("CP"), server.BaseUrl() + "/cp1250.xml"},
       {QStringLiteral("ISO"), server.BaseUrl() + "/latin2.xml"},
       {QStringLiteral("Pusty"), server.BaseUrl() + "/pusty.xml"},
       {QStringLiteral("Nieosiągalny"), QStringLiteral("http://127.0.0.1:1/x.xml")},
       {QStringLiteral("Nowy"), QStringLiteral("brak")}});
  MakePanel();
  // The first channel is a web address and not the tips file, so nothing was fetched at start.
  EXPECT_EQ(panel->Count(), 0);
  for (int k = 0; k < 3; ++k) {
    panel->mnuItem[k]->trigger();
    ASSERT_TRUE(testsupport::ClickMiddleOf(*panel->Button));
    ASSERT_TRUE(ChannelsWaitUntil([&] { return !panel->Fetching(); })) << k;
    ASSERT_EQ(panel->Count(), 1) << k;
    EXPECT_EQ(panel->Item(1)->Caption, kPolish) << k;
    // Blue means that "pobierz" is ready again; during a fetch it is grey.
    EXPECT_EQ(panel->Button->palette().color(QPalette::WindowText), QColor(0, 0, 255));
  }
  // An empty feed empties the list; the two that fail say so.
  vb::MsgBoxCapture boxes;
  for (int k = 3; k < 6; ++k) {
    panel->mnuItem[k]->trigger();
    ASSERT_TRUE(testsupport::ClickMiddleOf(*panel->Button));
    ASSERT_TRUE(ChannelsWaitUntil([&] { return !panel->Fetching(); })) << k;
    EXPECT_EQ(panel->Count(), 0) << k;
    EXPECT_EQ(panel->Button->palette().color(QPalette::WindowText), QColor(0, 0, 255)) << k;
    // The boxes are not cleared between rounds, so the count adds up: 0 after the empty feed (k =
    // 3), 1 after the closed port, 2 after the address "brak". An empty feed is thus a success and
    // not an error.
    EXPECT_EQ(boxes.Calls().size(), k - 3) << k;
  }
}

// A fetch that fails, of every kind, says in the news window which channel
// and why, and leaves the list as it was.
TEST_F(ChannelsTest, AFailedFetchSaysWhichChannelAndWhyAndKeepsTheList) {
  LoopbackServer server;
  ASSERT_TRUE(server.Start());
  QSslCertificate certificate;
  QSslKey key;
  // Making a certificate may fail, and the cases that need one are then skipped. This first
  // certificate is not among the accepted ones until the end of the test, so its server is refused
  // in the loop.
  const bool tls = MakeTestCertificate(QStringLiteral("IP:127.0.0.1"), &certificate, &key);
  LoopbackServer secure;
  if (tls) secure.SetTls(certificate, key);
  ASSERT_TRUE(secure.Start());
  secure.SetReply(EncodedFeed("UTF-8"));
  // One tag with 100,000 attributes makes about 1.09 million bytes. That stays under the 2 MB
  // limit set below, so the reader's attribute limit has to stop it and not the size check.
  QByteArray wide = "HTTP/1.0 200 OK\r\n\r\n<rss><channel><item><title>A</title></item><item";
  for (int i = 0; i < 100000; ++i) wide += " x" + QByteArray::number(i) + "=\"v\"";
  wide += "/></channel></rss>";
  server.SetBehaviourFor(QStringLiteral("/cisza.xml"), {LoopbackServer::Mode::Stall, QByteArray(), 0});
  server.SetBehaviourFor(QStringLiteral("/brak.xml"),
                         {LoopbackServer::Mode::Reply, "HTTP/1.0 404 Not Found\r\n\r\nnie ma", 0});
  // An encrypted feed sent on to a plain address.
  QSslCertificate trustedCertificate;
  QSslKey trustedKey;
  // The redirecting server has a certificate of its own that is accepted from the start. Otherwise
  // the connection would fail on the certificate, and the redirect from https to http would never
  // be judged.
  const bool trusted =
      tls && MakeTestCertificate(QStringLiteral("IP:127.0.0.1"), &trustedCertificate, &trustedKey);
  LoopbackServer redirecting;
  if (trusted) redirecting.SetTls(trustedCertificate, trustedKey);
  ASSERT_TRUE(redirecting.Start());
  redirecting.SetReply("HTTP/1.0 302 Found\r\nLocation: " + server.BaseUrl().toLatin1() + "/rss.xml\r\n\r\n");
  // 3 << 20 is 3,145,728 bytes, over the limit of 2 << 20, or 2,097,152.
  server.SetBehaviourFor(
      QStringLiteral("/duzy.xml"),
      {LoopbackServer::Mode::Reply, "HTTP/1.0 200 OK\r\n\r\n" + QByteArray(3 << 20, ' '), 0});
  server.SetBehaviourFor(QStringLiteral("/atrybuty.xml"), {LoopbackServer::Mode::Reply, wide, 0});
  // A thousand nested tags take only 3,000 bytes, so the depth alone makes this feed fail.
  server.SetBehaviourFor(
      QStringLiteral("/gleboki.xml"),
      {LoopbackServer::Mode::Reply, "HTTP/1.0 200 OK\r\n\r\n<rss>" + QByteArray("<a>").repeated(1000), 0});
  struct Case {
    QString name;
    QString address;
    QString reason;
  };
  // The position of a case is also its menu entry. The ten cases fill the menu's ten places
  // exactly, and "Certyfikat" has to stay at index 4, which the end of the test uses directly.
  const QList<Case> cases = {
      {QStringLiteral("Cisza"), server.BaseUrl() + "/cisza.xml",
       QStringLiteral("serwer nie odpowiedział w wyznaczonym czasie")},
      {QStringLiteral("Nieznany"), QStringLiteral("http://kanal.invalid/rss.xml"),
       QStringLiteral("nie znaleziono serwera o nazwie podanej w adresie")},
      {QStringLiteral("Zamknięty"), QStringLiteral("http://127.0.0.1:1/rss.xml"),
       QStringLiteral("serwer odmówił połączenia")},
      {QStringLiteral("Brak"), server.BaseUrl() + "/brak.xml",
       QStringLiteral("serwer odpowiedział błędem HTTP 404")},
      {QStringLiteral("Certyfikat"), secure.BaseUrl() + "/rss.xml",
       QStringLiteral("certyfikat serwera został odrzucony")},
      {QStringLiteral("Jawny"), redirecting.BaseUrl() + "/jawny.xml",
       QStringLiteral("odrzucono przekierowanie pod inny adres")},
      {QStringLiteral("Duży"), server.BaseUrl() + "/duzy.xml",
       QStringLiteral("odpowiedź serwera jest zbyt duża (kanał jest większy niż 2 MB)")},
      {QStringLiteral("Atrybuty"), server.BaseUrl() + "/atrybuty.xml",
       QStringLiteral(
           "dokument kanału przekracza granice czytnika (zbyt głębokie zagnieżdżenie albo zbyt długi "
           "znacznik lub znacznik o zbyt wielu atrybutach)")},
      {QStringLiteral("Głęboki"), server.BaseUrl() + "/gleboki.xml",
       QStringLiteral(
           "dokument kanału przekracza granice czytnika (zbyt głębokie zagnieżdżenie albo zbyt długi "
           "znacznik lub znacznik o zbyt wielu atrybutach)")},
      {QStringLiteral("Plik"), testsupport::TempDir(QStringLiteral("feed")) + QStringLiteral("/nie-ma.xml"),
       QStringLiteral("nie można odczytać pliku kanału")},
  };
  QList<std::pair<QString, QString>> channels;
  for (const Case& c : cases) channels.append({c.name, c.address});
  newsfixture::OpenLinksDatabase(channels);
  // A reference to the options that each feed load in the process uses by default, so changes made
  // here would reach later tests as well.
  news::FeedLoadOptions& options = news::DefaultFeedLoadOptions();
  const news::FeedLoadOptions saved = options;
  // Puts the options back when the test is left in any way, including the early return of a failed
  // ASSERT.
  struct Restore {
    news::FeedLoadOptions& options;
    news::FeedLoadOptions saved;
    ~Restore() { options = saved; }
  } restore{options, saved};
  // 1.5 seconds, well inside the five that ChannelsWaitUntil allows, so the silent server's case
  // ends by the load's own limit and not by the test's.
  options.timeoutMs = 1500;
  options.maxBytes = 2 << 20;
  if (trusted) options.extraCa = {trustedCertificate};
  MakePanel();
  vb::MsgBoxCapture boxes;
  for (int k = 0; k < cases.size(); ++k) {
    const Case& c = cases[k];
    // A skipped case keeps its place in the menu, so k still matches the entries that follow.
    if ((c.name == QLatin1String("Certyfikat") && !tls) || (c.name == QLatin1String("Jawny") && !trusted))
      continue;
    SCOPED_TRACE(c.name.toStdString());
    panel->mnuItem[k]->trigger();
    // Added after the channel change, because changing the channel empties the list. This one item
    // is what a failed fetch has to leave in place.
    panel->Add(QStringLiteral("Stara"), QStringLiteral("zostaje"), QString(), QString());
    boxes.Clear();
    ASSERT_TRUE(testsupport::ClickMiddleOf(*panel->Button));
    ASSERT_TRUE(ChannelsWaitUntil([&] { return !panel->Fetching(); }));
    ASSERT_EQ(boxes.Calls().size(), 1);
    EXPECT_EQ(boxes.LastPrompt(),
              QStringLiteral("Nie można pobrać kanału informacji \"%1\": %2.").arg(c.name, c.reason));
    EXPECT_EQ(boxes.Calls()[0].buttons, vb::vbExclamation);
    ASSERT_EQ(panel->Count(), 1);
    EXPECT_EQ(panel->Item(1)->Caption, QStringLiteral("Stara"));
    EXPECT_EQ(panel->Button->palette().color(QPalette::WindowText), QColor(0, 0, 255));
  }
  // Trusted, the same server's feed is read.
  if (tls) {
    // With its certificate added, the server refused before is read through the same menu entry.
    // Switching to that entry has cleared "Stara", so the one item left is the feed's.
    options.extraCa << certificate;
    panel->mnuItem[4]->trigger();
    boxes.Clear();
    ASSERT_TRUE(testsupport::ClickMiddleOf(*panel->Button));
    ASSERT_TRUE(ChannelsWaitUntil([&] { return !panel->Fetching(); }));
    EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
    ASSERT_EQ(panel->Count(), 1);
    EXPECT_EQ(panel->Item(1)->Caption, kPolish);
  }
  // The silent connection of the first case may still be held open on the server's side; it is
  // ended here.
  server.CloseAll();
}

// "pobierz" with no channel, or with a channel whose address is empty, says
// that no address is set and leaves the list as it was.
TEST_F(ChannelsTest, FetchWithoutAnAddressSaysSo) {
  // Covers an empty table and an address made only of spaces, which counts as no address.
  for (const QList<std::pair<QString, QString>>& channels :
       {QList<std::pair<QString, QString>>{},
        QList<std::pair<QString, QString>>{{QStringLiteral("Pusty"), QStringLiteral("  ")}}}) {
    newsfixture::OpenLinksDatabase(channels);
    MakePanel();
    panel->Add(QStringLiteral("Stara"), QString(), QString(), QString());
    vb::MsgBoxCapture boxes;
    ASSERT_TRUE(testsupport::ClickMiddleOf(*panel->Button));
    // Checked right after the click, without turning the event loop: the message comes at once and
    // no load is started for it.
    ASSERT_EQ(boxes.Calls().size(), 1) << channels.size();
    EXPECT_EQ(boxes.LastPrompt(), kNoChannelAddress);
    EXPECT_TRUE(boxes.LastPrompt().startsWith(QStringLiteral("Nie ustawiono adresu kanału")));
    EXPECT_EQ(boxes.Calls()[0].buttons, vb::vbExclamation);
    EXPECT_EQ(panel->Count(), 1);
    EXPECT_FALSE(panel->Fetching());
    EXPECT_EQ(panel->Button->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    panel.reset();
    newsfixture::CloseLinksDatabase();
  }
}

TEST_F(ChannelsTest, ASecondClickDuringAFetchStartsNothing) {
  LoopbackServer server;
  ASSERT_TRUE(server.Start());
  server.SetBehaviour({LoopbackServer::Mode::Slow, EncodedFeed("UTF-8"), 300});
  newsfixture::OpenLinksDatabase({{QStringLiteral("Wolny"), server.BaseUrl() + "/wolny.xml"}});
  MakePanel();
  // Started by the method itself, so that the click below is the second request while the first is
  // still running. The server's slow reply keeps it running long enough.
  panel->FetchFeed();
  EXPECT_EQ(panel->Button->palette().color(QPalette::WindowText), QColor(128, 128, 128));
  ASSERT_TRUE(testsupport::ClickMiddleOf(*panel->Button));
  ASSERT_TRUE(ChannelsWaitUntil([&] { return !panel->Fetching(); }));
  // The server's own record shows that the click sent nothing; the panel's list alone could not
  // tell, as a second load would fill it with the same single item.
  EXPECT_EQ(server.Requests().size(), 1);
  EXPECT_EQ(panel->Count(), 1);
  EXPECT_EQ(panel->Button->palette().color(QPalette::WindowText), QColor(0, 0, 255));
}

// A feed that never answers holds nothing: the fetch returns at once, the
// list fills when a load ends, and a load the user no longer waits for (the
// channel changed, the window closed, the panel gone) is dropped.
TEST_F(ChannelsTest, AWebFeedLoadsBesideTheWindowAndIsDroppedWhenNotWaitedFor) {
  LoopbackServer server;
  ASSERT_TRUE(server.Start());
  server.SetBehaviourFor(QStringLiteral("/cisza.xml"), {LoopbackServer::Mode::Stall, QByteArray(), 0});
  server.SetBehaviourFor(QStringLiteral("/wolny.xml"),
                         {LoopbackServer::Mode::Slow, EncodedFeed("UTF-8"), 200});
  newsfixture::OpenLinksDatabase({{QStringLiteral("Cisza"), server.BaseUrl() + "/cisza.xml"},
                                  {QStringLiteral("Wolny"), server.BaseUrl() + "/wolny.xml"}});
  // A limit far beyond the test's own: a load that held the caller would
  // hang the test.
  const int savedLimit = news::DefaultFeedLoadOptions().timeoutMs;
  // 600,000 ms is ten minutes. A load dropped below therefore ends because the panel lets go of
  // it, and not because its time ran out.
  news::DefaultFeedLoadOptions().timeoutMs = 600000;
  // Restores the shared limit even when a failed ASSERT leaves the test early.
  struct Restore {
    int limit;
    ~Restore() { news::DefaultFeedLoadOptions().timeoutMs = limit; }
  } restore{savedLimit};

  MakePanel();
  panel->FetchFeed();
  EXPECT_TRUE(panel->Fetching());
  // Waits until the request has reached the server, so the channel is changed during a load that
  // is truly under way and not before it has begun.
  ASSERT_TRUE(ChannelsWaitUntil([&] { return server.Requests().size() == 1; }));
  // Another channel: the load is dropped, "pobierz" blue again.
  panel->mnuItem[1]->trigger();
  EXPECT_FALSE(panel->Fetching());
  EXPECT_EQ(panel->Button->palette().color(QPalette::WindowText), QColor(0, 0, 255));
  // That channel's feed comes in while the test goes on.
  ASSERT_TRUE(testsupport::ClickMiddleOf(*panel->Button));
  // The click has returned with the load still running and the list empty, so the items can only
  // arrive through the event loop.
  EXPECT_TRUE(panel->Fetching());
  EXPECT_EQ(panel->Count(), 0);
  ASSERT_TRUE(ChannelsWaitUntil([&] { return !panel->Fetching(); }));
  ASSERT_EQ(panel->Count(), 1);
  EXPECT_EQ(panel->Item(1)->Caption, kPolish);

  // Closing the window the panel lives in drops the load.
  QWidget host;
  // Owned by the host window, which deletes it at the end of the test. A new panel starts on the
  // first channel, "Cisza", so its load would not end by itself.
  auto* list = new InternetLinks(&host);
  list->resize(260, 300);
  host.show();
  list->LoadChannels();
  list->FetchFeed();
  EXPECT_TRUE(list->Fetching());
  host.close();
  // False at once, with no events processed in between: closing the window drops the load
  // directly.
  EXPECT_FALSE(list->Fetching());
  EXPECT_EQ(list->Count(), 0);

  // A panel destroyed during a load takes the load with it.
  panel->mnuItem[0]->trigger();
  panel->FetchFeed();
  EXPECT_TRUE(panel->Fetching());
  // A QPointer turns null when its object is deleted. The load is a child of the panel, so it must
  // be gone right after the reset.
  QPointer<news::FeedLoad> load = panel->findChild<news::FeedLoad*>();
  ASSERT_TRUE(load);
  panel.reset();
  EXPECT_FALSE(load);
  server.CloseAll();
}

// The channel's feed read once, then replies that bring no feed: each
// fetch ends with the channel's name and its reason, and the list read
// before stays as it was.
TEST_F(ChannelsTest, AFetchThatBringsNoFeedKeepsTheListAndSaysWhy) {
  LoopbackServer server;
  ASSERT_TRUE(server.Start());
  const QString base = server.BaseUrl();
  // Builds a chain in which each address leads to the one below it, /r6.xml to /r5.xml and so on
  // down to /r0.xml, which holds the feed. Where a reply enters the chain decides how many
  // redirects are followed.
  for (int n = 1; n <= 6; ++n)
    server.SetBehaviourFor(QStringLiteral("/r%1.xml").arg(n),
                           {LoopbackServer::Mode::Reply,
                            "HTTP/1.0 301 Moved\r\nLocation: " + base.toLatin1() + "/r" +
                                QByteArray::number(n - 1) + ".xml\r\n\r\n",
                            0});
  server.SetBehaviourFor(QStringLiteral("/r0.xml"), {LoopbackServer::Mode::Reply, EncodedFeed("UTF-8"), 0});
  // Redirects to itself, so without a limit on redirects it would never end.
  server.SetBehaviourFor(QStringLiteral("/petla.xml"),
                         {LoopbackServer::Mode::Reply,
                          "HTTP/1.0 302 Found\r\nLocation: " + base.toLatin1() + "/petla.xml\r\n\r\n", 0});
  newsfixture::OpenLinksDatabase({{QStringLiteral("Wiadomości"), base + "/kanal.xml"}});
  MakePanel();
  // The channel's address stays the same and only the server's reply to it changes. As the channel
  // is never switched, the panel has no reason to clear the list between fetches.
  auto fetch = [&](const QByteArray& reply) {
    server.SetBehaviourFor(QStringLiteral("/kanal.xml"), {LoopbackServer::Mode::Reply, reply, 0});
    EXPECT_TRUE(testsupport::ClickMiddleOf(*panel->Button));
    EXPECT_TRUE(ChannelsWaitUntil([&] { return !panel->Fetching(); }));
  };
  {
    // Two redirects: the feed at their end is read.
    vb::MsgBoxCapture boxes;
    // From the channel's address to /r1.xml and on to /r0.xml makes two redirects. Starting at
    // /r6.xml, as a case below does, takes seven and is refused.
    fetch("HTTP/1.0 302 Found\r\nLocation: " + base.toLatin1() + "/r1.xml\r\n\r\n");
    EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
    ASSERT_EQ(panel->Count(), 1);
    EXPECT_EQ(panel->Item(1)->Caption, kPolish);
  }
  const QString head = QStringLiteral("Nie można pobrać kanału informacji \"Wiadomości\": ");
  const QString redirect = QStringLiteral("odrzucono przekierowanie pod inny adres.");
  const QString empty = QStringLiteral("serwer nie przysłał treści kanału (pusta odpowiedź).");
  const QString page =
      QStringLiteral("odpowiedź nie jest kanałem informacji (strona WWW albo niepoprawny dokument XML).");
  // The figure in the message is the load's byte limit in whole megabytes, taken from the options
  // so that the test follows a changed default.
  const QString inflate =
      QStringLiteral(
          "odpowiedź serwera jest zbyt duża (po rozpakowaniu ponad %1 MB) albo jej spakowana "
          "treść jest uszkodzona.")
          .arg(news::DefaultFeedLoadOptions().maxBytes / (1024 * 1024));
  // One complete, valid item. If items were shown as they are parsed, "Dobry 1" would replace the
  // list before the error further on is met.
  const QByteArray kGoodFirst =
      "<rss><channel><item><title>Dobry 1</title><link>https://a.example/1</link></item>";
  // The pairs are a server reply and the reason expected for it. The NUL is added as a separate
  // QByteArray, because inside a plain string literal it would end the text at that point.
  const std::pair<QByteArray, QString> failures[] = {
      {"HTTP/1.0 302 Found\r\nLocation: " + base.toLatin1() + "/r6.xml\r\n\r\n", redirect},
      {"HTTP/1.0 302 Found\r\nLocation: " + base.toLatin1() + "/petla.xml\r\n\r\n", redirect},
      {"HTTP/1.0 200 OK\r\nContent-Type: text/xml\r\n\r\n", empty},
      {"HTTP/1.0 204 No Content\r\n\r\n", empty},
      {"HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n<!DOCTYPE html><html><head><meta charset=utf-8>"
       "<title>Strona</title></head><body>Witamy</body></html>",
       page},
      // A body that goes bad after its first item: a NUL in the second
      // item's title, a cut in a title or a link, a mismatched end tag.
      {"HTTP/1.0 200 OK\r\n\r\n" + kGoodFirst + "<item><title>Dob" + QByteArray(1, '\0') +
           "ry 2</title></item></channel></rss>",
       page},
      {"HTTP/1.0 200 OK\r\n\r\n" + kGoodFirst + "<item><title>Dob", page},
      {"HTTP/1.0 200 OK\r\n\r\n" + kGoodFirst + "<item><title>Dobry 2</title><link>https://a.exa", page},
      {"HTTP/1.0 200 OK\r\n\r\n" + kGoodFirst + "<item><title>Dobry 2</titel></item></channel></rss>", page},
      // A body that inflates from a few kilobytes to 64 MB, and a broken
      // compressed one, which the network layer does not tell apart.
      {"HTTP/1.0 200 OK\r\nContent-Type: text/xml\r\nContent-Encoding: deflate\r\n\r\n" + DeflateBomb(),
       inflate},
      {"HTTP/1.0 200 OK\r\nContent-Type: text/xml\r\nContent-Encoding: deflate\r\n\r\nto nie jest deflate",
       inflate},
  };
  for (const auto& [reply, reason] : failures) {
    // A new capture for each reply, so that one recorded call means one box for this fetch.
    vb::MsgBoxCapture boxes;
    fetch(reply);
    ASSERT_EQ(boxes.Calls().size(), 1) << reason.toStdString();
    EXPECT_EQ(boxes.LastPrompt(), head + reason);
    EXPECT_EQ(boxes.Calls()[0].buttons, vb::vbExclamation);
    // The item still shown is the one read before the loop; no failed fetch may replace or clear
    // it.
    ASSERT_EQ(panel->Count(), 1) << reason.toStdString();
    EXPECT_EQ(panel->Item(1)->Caption, kPolish);
  }
  server.CloseAll();
}

// ---------------------------------------------------------------- manager

class ManagerTest : public ::testing::Test {
 protected:
  void TearDown() override { newsfixture::CloseLinksDatabase(); }
  // A channel is a top-level node, and its address is that node's only child used here.
  static QTreeWidgetItem* Node(KanalyRSS& window, int channel, bool address = false) {
    QTreeWidgetItem* node = window.treeKat->topLevelItem(channel);
    return address ? node->child(0) : node;
  }
  // Selects by a real click. The node is scrolled into view and the events are processed first, so
  // that its rectangle is current; the rectangle is in viewport coordinates and has to be mapped
  // to the window.
  static void Select(KanalyRSS& window, QTreeWidgetItem* node) {
    window.treeKat->scrollToItem(node);
    QApplication::processEvents();
    const QRect place = window.treeKat->visualItemRect(node);
    ASSERT_TRUE(testsupport::ClickAt(window, window.treeKat->viewport()->mapTo(&window, place.center())));
    ASSERT_EQ(window.treeKat->currentItem(), node);
  }
  // Types into the tree's open in-place editor and ends the edit with Enter.
  static void TypeAndEnter(KanalyRSS& window, const QString& text) {
    // While an edit is open, its line edit is a child of the tree's viewport. Finding none means
    // that no edit was started.
    auto* editor = window.treeKat->viewport()->findChild<QLineEdit*>();
    ASSERT_TRUE(editor);
    // Selecting everything first makes the insert replace the old text. With an empty text this
    // empties the field, which one test uses.
    editor->selectAll();
    editor->insert(text);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(editor, &enter);
    // The tree's delegate stores the text only after the key press has been handled, through the
    // event queue, so the events must run before the rows are checked.
    QApplication::processEvents();
  }
};

TEST_F(ManagerTest, AddRenameAndAddressAreWrittenAtOnce) {
  newsfixture::OpenLinksDatabase({{QStringLiteral("Wskazówki"), QStringLiteral("/x/tooltips.xml")}});
  KanalyRSS window;
  window.show();
  window.activateWindow();
  ASSERT_EQ(window.treeKat->topLevelItemCount(), 1);
  // A node carries its row's id as a key, "ID=1" for the name; the address node has the same key
  // with a dot at the end, which tells the two apart.
  EXPECT_EQ(Node(window, 0)->data(0, Qt::UserRole).toString(), QStringLiteral("ID=1"));
  EXPECT_EQ(Node(window, 0, true)->data(0, Qt::UserRole).toString(), QStringLiteral("ID=1."));
  EXPECT_TRUE(Node(window, 0)->font(0).bold());

  ASSERT_TRUE(testsupport::ClickMiddleOf(*window.ButtonAdd));
  // The row is written as soon as the button is clicked, with the name "Nowy" and the address
  // "brak", before the user has typed anything. Rows() gives id, name and address separated by
  // spaces.
  EXPECT_EQ(newsfixture::Rows().value(1), QStringLiteral("2 Nowy brak"));
  // The name edit is open on the new channel; typing names it.
  TypeAndEnter(window, QStringLiteral("Moje wiadomości"));
  EXPECT_EQ(newsfixture::Rows().value(1), QStringLiteral("2 Moje wiadomości brak"));

  Select(window, Node(window, 1, true));
  ASSERT_TRUE(testsupport::ClickMiddleOf(*window.ButtonEdit));
  auto* editor = window.treeKat->viewport()->findChild<QLineEdit*>();
  ASSERT_TRUE(editor);
  EXPECT_EQ(editor->maxLength(), 255);
  TypeAndEnter(window, QStringLiteral("http://127.0.0.1:8080/kanal.xml"));
  // The address edit changes only the address: the id is still 2 and the name typed earlier is
  // kept.
  EXPECT_EQ(newsfixture::Rows().value(1),
            QStringLiteral("2 Moje wiadomości http://127.0.0.1:8080/kanal.xml"));

  // An emptied name keeps the old one.
  Select(window, Node(window, 0));
  ASSERT_TRUE(testsupport::ClickMiddleOf(*window.ButtonEdit));
  TypeAndEnter(window, QString());
  EXPECT_EQ(Node(window, 0)->text(0), QStringLiteral("Wskazówki"));
  EXPECT_EQ(newsfixture::Rows().value(0), QStringLiteral("1 Wskazówki /x/tooltips.xml"));
}

TEST_F(ManagerTest, DeleteAndMoveToTheEnd) {
  QList<std::pair<QString, QString>> channels;
  for (int i = 1; i <= 11; ++i)
    channels.append({QStringLiteral("K%1").arg(i), QStringLiteral("adres%1").arg(i)});
  newsfixture::OpenLinksDatabase(channels);
  KanalyRSS window;
  window.show();
  window.activateWindow();

  // Nothing selected: nothing changes.
  const QStringList before = newsfixture::Rows();
  ASSERT_TRUE(testsupport::ClickMiddleOf(*window.ButtonDel));
  ASSERT_TRUE(testsupport::ClickMiddleOf(*window.ButtonKoniec));
  EXPECT_EQ(newsfixture::Rows(), before);

  // The first of eleven to the end: out of the panel's ten.
  Select(window, Node(window, 0));
  ASSERT_TRUE(testsupport::ClickMiddleOf(*window.ButtonKoniec));
  QStringList rows = newsfixture::Rows();
  EXPECT_EQ(rows.size(), 11);
  // A move deletes the row and inserts it again, so the channel gets the next id: with ids 1 to 11
  // in use, K1 goes from 1 to 12. The list is ordered by id, which puts it last.
  EXPECT_EQ(rows.last(), QStringLiteral("12 K1 adres1"));
  EXPECT_EQ(Node(window, 10)->data(0, Qt::UserRole).toString(), QStringLiteral("ID=12"));
  {
    // A new panel reads the moved order from the database. Its ten places now hold K2 to K11, and
    // K1, the eleventh, drops out.
    InternetLinks panel;
    panel.LoadChannels();
    EXPECT_FALSE(panel.mnuItem[9]->text() == QStringLiteral("K1"));
    EXPECT_EQ(panel.mnuItem[0]->text(), QStringLiteral("K2"));
  }

  // The last one again: only its id changes.
  Select(window, Node(window, 10, true));
  // Selecting the address node moves the whole channel too. The id becomes 13, so the 12 that was
  // just freed is not used again.
  ASSERT_TRUE(testsupport::ClickMiddleOf(*window.ButtonKoniec));
  EXPECT_EQ(newsfixture::Rows().last(), QStringLiteral("13 K1 adres1"));

  // "Usuń" on an address node deletes the whole channel.
  Select(window, Node(window, 0, true));
  ASSERT_TRUE(testsupport::ClickMiddleOf(*window.ButtonDel));
  rows = newsfixture::Rows();
  EXPECT_EQ(rows.size(), 10);
  // The first channel was K2 after the move, so deleting through its address node leaves K3 with
  // id 3 as the first row.
  EXPECT_EQ(rows.first(), QStringLiteral("3 K3 adres3"));
  EXPECT_EQ(window.treeKat->topLevelItemCount(), 10);
}

TEST_F(ManagerTest, AMoveThatFailsAfterItsDeleteLeavesTheChannel) {
  newsfixture::OpenLinksDatabase(
      {{QStringLiteral("A"), QStringLiteral("a")}, {QStringLiteral("B"), QStringLiteral("b")}});
  // The trigger lets the delete through and then refuses the insert. ABORT undoes only the failing
  // statement, so the channel survives only if the delete is rolled back together with it.
  CurrentDatabase->Execute(QStringLiteral(
      "CREATE TRIGGER refuse AFTER INSERT ON links BEGIN SELECT RAISE(ABORT, 'dysk pełny'); END"));
  const QStringList before = newsfixture::Rows();
  EXPECT_THROW(news::MoveChannelToEnd(*CurrentDatabase, 1, QStringLiteral("A"), QStringLiteral("a")),
               db::Error);
  EXPECT_EQ(newsfixture::Rows(), before);
}

TEST_F(ManagerTest, DodajThenZamknijInThePanelsMenu) {
  newsfixture::OpenLinksDatabase(
      {{QStringLiteral("A"), QStringLiteral("brak")}, {QStringLiteral("B"), QStringLiteral("brak")}});
  InternetLinks panel;
  panel.resize(260, 300);
  panel.show();
  panel.LoadChannels();
  // The second channel is made current first, so that the return to the first one after
  // "Organizuj" can be seen.
  panel.mnuItem[1]->trigger();
  ASSERT_EQ(panel.CurrentChannel(), 1);
  ModalCapture modal;
  // Runs while the manager is open. Adding also opens the name edit, and closing with that edit
  // untouched has to keep the new channel as "Nowy".
  modal.Answer("KanalyRSS", [](QDialog& dialog) {
    auto& window = static_cast<KanalyRSS&>(dialog);
    ASSERT_TRUE(testsupport::ClickMiddleOf(*window.ButtonAdd));
    ASSERT_TRUE(testsupport::ClickMiddleOf(*window.ButtonClose));
  });
  // Does not return until the manager has closed, so the checks below see the menu as it was
  // loaded again afterwards.
  panel.mnuOpcje->trigger();
  EXPECT_EQ(newsfixture::Rows().last(), QStringLiteral("3 Nowy brak"));
  EXPECT_EQ(panel.mnuItem[2]->text(), QStringLiteral("Nowy"));
  EXPECT_TRUE(panel.mnuItem[2]->isVisible());
  // After "Organizuj" the first channel is current.
  EXPECT_EQ(panel.CurrentChannel(), 0);
  EXPECT_TRUE(panel.mnuItem[0]->isChecked());
}

}  // namespace
