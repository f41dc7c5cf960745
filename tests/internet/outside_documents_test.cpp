// Documents from outside through both readers, the news feeds' and the shop
// replies': the shapes that would cost a reader far more than their size
// are refused with the readers' own messages, and the feeds and replies
// written as such services write them are still read.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <memory>

#include "internet/feed.h"
#include "internet/mobile_service.h"
#include "shared/xmlexport.h"
#include "shared/xmltags.h"
#include "support/hostilexml.h"
#include "support/testsupport.h"

namespace {

// A fetch of the document from a file, run to its end.
std::unique_ptr<news::FeedFetch> FetchedFile(const QByteArray& document) {
  static int counter = 0;
  const QString path =
      testsupport::TempDir(QStringLiteral("outside")) + QStringLiteral("/kanal%1.xml").arg(++counter);
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(document);
  file.close();
  auto fetch = std::make_unique<news::FeedFetch>(path, news::DefaultFeedLoadOptions());
  fetch->Start();
  QDeadlineTimer deadline(60000);
  while (!fetch->Done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_TRUE(fetch->Done());
  return fetch;
}

const QString kLimit = QStringLiteral(
    "dokument kanału przekracza granice czytnika (zbyt głębokie zagnieżdżenie albo zbyt długi znacznik lub "
    "znacznik o zbyt wielu atrybutach)");

// Each hostile shape (an internal subset's attribute defaults, an entity
// of markup, namespace declarations piled up the levels, a tag of many
// attributes in UTF-7 or EBCDIC): the feed is refused with the limit's
// reason, the reply with the reply reader's message at the place refused,
// or read as the text it is (the foreign encodings: a reply is text
// already, and its markup is what the text says).
TEST(OutsideDocuments, HostileShapesAreRefusedByBothReadersWithTheirMessages) {
  for (const hostilexml::Shape shape : hostilexml::kShapes) {
    const char* what = hostilexml::Name(shape);
    const auto fetch = FetchedFile(hostilexml::Document(shape, 256 * 1024, true));
    EXPECT_EQ(fetch->Failure(), news::FeedFailure::Limit) << what;
    EXPECT_EQ(fetch->FailureText(), kLimit) << what;
    EXPECT_TRUE(fetch->Items().isEmpty()) << what;

    const QString reply = QString::fromLatin1(hostilexml::Document(shape, 256 * 1024, false));
    XmlDocument doc;
    QString reason;
    const bool read = mobile::LoadReply(reply, doc, &reason);
    const bool foreign =
        shape == hostilexml::Shape::Utf7Attributes || shape == hostilexml::Shape::Ibm037Attributes;
    if (foreign) {
      EXPECT_TRUE(!read || !doc.documentElement->SelectSingleNode(QStringLiteral("/Doc/Item"))) << what;
      continue;
    }
    EXPECT_FALSE(read) << what;
    EXPECT_TRUE(reason.startsWith(QStringLiteral("Niepoprawny dokument XML (wiersz 1, kolumna ")))
        << what << ": " << reason.toStdString();
    EXPECT_FALSE(doc.documentElement) << what;
  }
}

// Feeds as the services write them: RSS 2.0 with its namespaces and CDATA,
// RSS 1.0 (RDF, a default namespace, the items beside the channel), a
// document type without an internal subset, and UTF-7 written honestly.
TEST(OutsideDocuments, FeedsWithNamespacesDocumentTypesAndDeclaredEncodingsAreRead) {
  struct Case {
    const char* what;
    QByteArray document;
    QStringList captions;
  };
  const Case cases[] = {
      {"RSS 2.0 with namespaces",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rss version=\"2.0\" "
       "xmlns:content=\"http://purl.org/rss/1.0/modules/content/\" "
       "xmlns:wfw=\"http://wellformedweb.org/CommentAPI/\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
       "xmlns:atom=\"http://www.w3.org/2005/Atom\" xmlns:sy=\"http://purl.org/rss/1.0/modules/syndication/\" "
       "xmlns:slash=\"http://purl.org/rss/1.0/modules/slash/\" "
       "xmlns:media=\"http://search.yahoo.com/mrss/\">\n"
       "<channel><title>Blog</title><atom:link href=\"https://blog.example/feed/\" rel=\"self\" "
       "type=\"application/rss+xml\"/><sy:updatePeriod>hourly</sy:updatePeriod>\n"
       "<item><title>Pierwsza</title><link>https://blog.example/1</link><dc:creator><![CDATA[Jan]]>"
       "</dc:creator><description><![CDATA[<p>Opis</p>]]></description><content:encoded><![CDATA[<p>Treść"
       "</p>]]></content:encoded><media:content url=\"https://blog.example/1.jpg\" medium=\"image\"/>"
       "<slash:comments>0</slash:comments></item>\n"
       "<item><title>Druga</title><link>https://blog.example/2</link></item></channel></rss>",
       {"Pierwsza", "Druga"}},
      {"RSS 1.0",
       "<?xml version=\"1.0\"?>\n<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\" "
       "xmlns=\"http://purl.org/rss/1.0/\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n"
       "<channel rdf:about=\"http://rdf.example/\"><title>Kanał</title><items><rdf:Seq>"
       "<rdf:li resource=\"http://rdf.example/1\"/></rdf:Seq></items></channel>\n"
       "<item rdf:about=\"http://rdf.example/1\"><title>Jedyna</title><link>http://rdf.example/1</link>"
       "<dc:date>2026-12-18</dc:date></item>\n</rdf:RDF>",
       {"Jedyna"}},
      {"a document type without an internal subset",
       "<?xml version=\"1.0\"?><!DOCTYPE rss PUBLIC \"-//Netscape Communications//DTD RSS 0.91//EN\" "
       "\"http://my.netscape.com/publish/formats/rss-0.91.dtd\"><rss version=\"0.91\"><channel>"
       "<item><title>Stara</title></item></channel></rss>",
       {"Stara"}},
      {"UTF-7",
       "<?xml version=\"1.0\" encoding=\"UTF-7\"?><rss><item><title>+AXs-aba</title></item></rss>",
       {QStringLiteral("Żaba")}},
  };
  for (const Case& c : cases) {
    const auto fetch = FetchedFile(c.document);
    EXPECT_EQ(fetch->Failure(), news::FeedFailure::None)
        << c.what << ": " << fetch->FailureText().toStdString();
    QStringList captions;
    for (const news::FeedItem& item : fetch->Items()) captions << item.caption;
    EXPECT_EQ(captions, c.captions) << c.what;
  }
}

// Replies at the bounds are read: 64 attributes on every line, the root's
// namespace declarations at the bound in scope.
TEST(OutsideDocuments, RepliesAtTheBoundsAreRead) {
  QString attributes;
  for (int i = 1; i < xmltags::kMaxTagAttributes; ++i) attributes += QStringLiteral(" a%1=\"%1\"").arg(i);
  QString namespaces;
  for (int i = 0; i < xmltags::kMaxNamespacesInScope; ++i)
    namespaces += QStringLiteral(" xmlns:n%1=\"urn:n%1\"").arg(i);
  const QString reply = QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1250\"?><Doc") + namespaces +
                        QStringLiteral("><Zamowienia>") +
                        QStringLiteral("<Item id=\"7\"%1><towary><item id=\"1\"%1/></towary></Item>")
                            .arg(attributes)
                            .repeated(200) +
                        QStringLiteral("</Zamowienia></Doc>");
  XmlDocument doc;
  QString reason;
  ASSERT_TRUE(mobile::LoadReply(reply, doc, &reason)) << reason.toStdString();
  XmlNode* item = doc.documentElement->SelectSingleNode(QStringLiteral("/Doc/Zamowienia/Item"));
  ASSERT_TRUE(item);
  EXPECT_EQ(item->attributes.size(), size_t(xmltags::kMaxTagAttributes));
  EXPECT_EQ(item->Attribute(QStringLiteral("a63")), QStringLiteral("63"));
}

}  // namespace
