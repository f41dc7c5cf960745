// The shop service's contract without windows: request bodies, the readers
// of its replies, the site addresses and the password at rest.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <memory>

#include "internet/mobile_pass.h"
#include "internet/mobile_service.h"
#include "shared/settings.h"
#include "shared/xmlexport.h"
#include "support/fakeshop.h"

namespace {

using namespace mobile;

// The expected strings pin the order of the fields as well as their values: DeleteBody puts haslo
// before id, while the other bodies here put id first. Two of them, login and the layout list,
// also send ver.
TEST(MobileContract, RequestBodiesCarryTheAccountEncodedAndInTheContractsOrder) {
  EXPECT_EQ(LoginBody("firma", "tajne"), "id=firma&haslo=tajne&ver=005004000");
  // Letters go out as single ISO-8859-2 bytes, so ą becomes %B1 and ś %B6. A UTF-8 encoding would
  // give two bytes for each. The space is %20, not a plus, and & and = are escaped so that a value
  // cannot end its own field.
  EXPECT_TRUE(LoginBody(QStringLiteral("ąś &="), "x").startsWith("id=%B1%B6%20%26%3D&haslo=x&"));
  EXPECT_EQ(FetchBody("firma", "tajne"), "id=firma&haslo=tajne");
  // The commas between the ids stay unescaped, and the ids keep the order they are given in.
  EXPECT_EQ(DeleteBody("firma", "tajne", {3, 7, 12}), "haslo=tajne&id=firma&items=3,7,12");
  EXPECT_EQ(LayoutListBody("a", "b"), "id=a&haslo=b&ver=005004000");
  EXPECT_EQ(LayoutBody("a", "b", 2), "id=a&haslo=b&id_szablon=2");
  EXPECT_EQ(DeactivateBody("a", "b"), "id=a&haslo=b&del=1");
}

TEST(MobileContract, SaveSendsTheFieldsInOrderAndOneFieldPerShippingRow) {
  SaveRequest r;
  r.haslo = "stare";
  r.id = "firma";
  r.hasloNew = "nowe";
  r.settings.hasloIs = true;
  r.settings.nazwa = QStringLiteral("Sklep Ąś");
  r.settings.id = "sklep1";
  // Each plan gets its own index as text, so all seven siteplan fields are filled with different
  // values.
  for (int i = 0; i < kSitePlanCount; ++i) r.settings.sitePlan[size_t(i)] = QString::number(i);
  // The | in "2|000" is there to be dropped: the field below joins weight and price with |, so one
  // left inside the weight would move the boundary. The row is expected as 2000|9, while 6,50
  // keeps its comma.
  r.settings.wysylka = {{"1000", "6,50"}, {"2|000", "9"}};
  const QString body = SaveBody(r);
  QStringList names;
  // Splitting on & and cutting at the first = is enough to get the names, because both characters
  // are escaped inside values. The brackets of wysylka[0] are part of the name and are sent as
  // they are.
  for (const QString& field : body.split('&')) names << field.section('=', 0, 0);
  EXPECT_EQ(names.join(','),
            "haslo,haslo_is,haslo_new,nazwa,id,id_new,dane,brak_img_small,brak_img_big,siteplan_main,"
            "siteplan_start,siteplan_towar,siteplan_towar_desc,siteplan_zlecenie,siteplan_koszyk,"
            "siteplan_realizacja,wysylka_is,endinfo,wysylka[0],wysylka[1]");
  // The two ids differ in source: id is the account from the request, and id_new is the one in the
  // settings, which may rename it.
  EXPECT_TRUE(
      body.startsWith("haslo=stare&haslo_is=1&haslo_new=nowe&nazwa=Sklep%20%A1%B6&id=firma&id_new=sklep1&"));
  EXPECT_TRUE(body.endsWith("&wysylka[0]=1000%7C6%2C50&wysylka[1]=2000%7C9")) << body.toStdString();
  // The texts themselves keep their letters.
  EXPECT_EQ(r.settings.nazwa, QStringLiteral("Sklep Ąś"));
  // With no rows there must be no indexed field at all. The search includes the bracket because
  // wysylka_is is sent in either case.
  r.settings.wysylka.clear();
  EXPECT_FALSE(SaveBody(r).contains("wysylka["));
}

// Builds a login reply for ReadSettings. The shop's texts and the site plan are written in hex,
// while the transport argument is pasted in as plain XML, so a test can pass a malformed row or
// leave the element out with an empty string.
QString LoginDoc(const QString& transport, bool withSitePlan = true) {
  QString xml = "<Doc><Status>1</Status><Sklep>";
  const QList<std::pair<QString, QString>> sklep = {{"haslo_is", "1"},
                                                    {"wysylka", "0"},
                                                    {"id", "sklep"},
                                                    {"dane", QStringLiteral("<b>Łódź</b>")},
                                                    {"nazwa", QStringLiteral("Zażółć")},
                                                    {"brak_img_big", "b.png"},
                                                    {"brak_img_small", "s.png"},
                                                    {"endinfo", "Dzięki"}};
  for (const auto& [k, v] : sklep) xml += QStringLiteral("<%1>%2</%1>").arg(k, FakeShop::Hex(v));
  xml += "</Sklep>";
  if (withSitePlan) {
    xml += "<SitePlan>";
    // Each plan's text holds its own node name, so a reader that mixed up the order would be
    // caught: index 3 must give <i>towar_desc</i>.
    for (const char* node : kSitePlanNodes)
      xml += QStringLiteral("<%1>%2</%1>").arg(node, FakeShop::Hex(QStringLiteral("<i>%1</i>").arg(node)));
    xml += "</SitePlan>";
  }
  return xml + transport + "</Doc>";
}

TEST(MobileContract, SettingsAreReadFromHexTextsWithShippingInTheUsersNumberForm) {
  XmlDocument doc;
  ASSERT_TRUE(doc.LoadXml(
      LoginDoc(R"(<Transport><item do="1000" cena="6.50"/><item do="2500" cena="12"/></Transport>)")));
  ShopSettings s;
  ReadSettings(doc.documentElement.get(), &s);
  EXPECT_TRUE(s.hasloIs);
  EXPECT_FALSE(s.wysylkaIs);
  EXPECT_EQ(s.nazwa, QStringLiteral("Zażółć"));
  EXPECT_EQ(s.dane, QStringLiteral("<b>Łódź</b>"));
  EXPECT_EQ(s.sitePlan[3], "<i>towar_desc</i>");
  ASSERT_EQ(s.wysylka.size(), 2);
  EXPECT_EQ(s.wysylka[0].waga, "1000");
  // The price is read as a number and written again with a decimal comma, so 6.50 comes back as
  // 6,5 without its last zero, and 12 stays 12.
  EXPECT_EQ(s.wysylka[0].cena, "6,5");
  EXPECT_EQ(s.wysylka[1].cena, "12");

  // The same settings object is read into again while it still holds two rows. A reply without
  // Transport must leave the list empty, so old rows may not survive a second read.
  ASSERT_TRUE(doc.LoadXml(LoginDoc(QString())));
  ReadSettings(doc.documentElement.get(), &s);
  EXPECT_TRUE(s.wysylka.isEmpty());

  struct Case {
    QString xml;
    QString description;
  };
  // These replies are well-formed XML with one wrong or absent value each. The messages are
  // compared whole: rows are numbered from 1, the offending text is quoted, and the upper bound is
  // grouped with no-break spaces. The 400 nines exceed the largest double, about 1.8e308, and must
  // still be refused as out of range with the text quoted in full.
  const Case broken[] = {
      {LoginDoc(QString(), false), "Układ strony: brak elementu \"/Doc/SitePlan\"."},
      {LoginDoc(R"(<Transport><item do="abc" cena="1"/></Transport>)"),
       "Koszt wysyłki nr 1: \"abc\" nie jest liczbą."},
      {LoginDoc(R"(<Transport><item do="5"/></Transport>)"), "Koszt wysyłki nr 1: brak atrybutu \"cena\"."},
      // An amount from 0 to the largest one, as every number from outside.
      {LoginDoc(R"(<Transport><item do="5" cena="-1"/></Transport>)"),
       "Koszt wysyłki nr 1: \"-1\" nie jest liczbą od 0 do 922\u00A0337\u00A0203\u00A0685\u00A0477."},
      {LoginDoc(
           QStringLiteral("<Transport><item do=\"%1\" cena=\"1\"/></Transport>").arg(QString(400, u'9'))),
       QStringLiteral(
           "Koszt wysyłki nr 1: \"%1\" nie jest liczbą od 0 do 922\u00A0337\u00A0203\u00A0685\u00A0477.")
           .arg(QString(400, u'9'))},
  };
  for (const Case& c : broken) {
    ASSERT_TRUE(doc.LoadXml(c.xml));
    try {
      ReadSettings(doc.documentElement.get(), &s);
      // Reached only if nothing was thrown; the message then names the case that was accepted.
      ADD_FAILURE() << c.description.toStdString();
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(QString::fromUtf8(e.what()), c.description);
    }
  }
}

TEST(MobileContract, LayoutListAndOneLayout) {
  QList<Szablon> list;
  // [kolvane_br] parts a name from its id and [kolvane_row] parts one entry from the next, so this
  // text holds A with id 1 and B with id 2.
  ReadLayoutList("A[kolvane_br]1[kolvane_row]B[kolvane_br]2", &list);
  ASSERT_EQ(list.size(), 2);
  EXPECT_EQ(list[0].nazwa, "A");
  EXPECT_EQ(list[1].id, 2);
  // An empty reply, a last entry without its id and an id that is not a number each throw; none is
  // taken as a shorter list.
  for (const QString& bad :
       {QString(), QStringLiteral("A[kolvane_br]1[kolvane_row]B"), QStringLiteral("A[kolvane_br]x")}) {
    QList<Szablon> partial;
    EXPECT_THROW(ReadLayoutList(bad, &partial), std::runtime_error) << bad.toStdString();
  }
  // Nine fields: the first two are not among the returned texts, so index 0 is the third field, a,
  // and index 6 the ninth, g. Three fields, as below, are too few and throw.
  const auto texts = ReadLayout(
      "0[kolvane_br]1[kolvane_br]a[kolvane_br]b[kolvane_br]c[kolvane_br]d[kolvane_br]e[kolvane_br]"
      "f[kolvane_br]g");
  EXPECT_EQ(texts[0], "a");
  EXPECT_EQ(texts[6], "g");
  EXPECT_THROW(ReadLayout("0[kolvane_br]1[kolvane_br]a"), std::runtime_error);
  EXPECT_THROW(ReadLayout(""), std::runtime_error);
}

TEST(MobileContract, AReplyThatIsNoDocumentGivesItsReason) {
  XmlDocument doc;
  QString reason;
  EXPECT_FALSE(LoadReply("", doc, &reason));
  EXPECT_EQ(reason, QStringLiteral("Brak odpowiedzi serwera usługi."));
  // A bare 0 is treated like an empty reply and gets the same message, not an XML error.
  EXPECT_FALSE(LoadReply("0", doc, &reason));
  EXPECT_EQ(reason, QStringLiteral("Brak odpowiedzi serwera usługi."));
  EXPECT_FALSE(LoadReply("<Doc>\n<a></Doc>", doc, &reason));
  EXPECT_TRUE(reason.startsWith(QStringLiteral("Niepoprawny dokument XML (wiersz 2, kolumna ")))
      << reason.toStdString();
  EXPECT_TRUE(LoadReply("<Doc>1</Doc>", doc, &reason));
  // The outcome of a deletion is the text of the root element: 1 means success and 0 does not.
  EXPECT_TRUE(DeleteSucceeded(doc.documentElement.get()));
  EXPECT_TRUE(LoadReply("<Doc>0</Doc>", doc, &reason));
  EXPECT_FALSE(DeleteSucceeded(doc.documentElement.get()));
}

// Replies a real service never sends are refused with the reply's usual
// message: nested past the limit, or more elements than a reply holds.
TEST(MobileContract, DeepOrHugeRepliesAreRefusedWhereTheLimitIsMet) {
  struct Case {
    const char* what;
    QString reply;
    QString reason;
  };
  // The expected column shows that reading stops at the limit and not at the end of the text. In
  // the first case <Doc> takes 5 characters and 256 tags of 3 take 768, so the error stands at
  // column 774, right after the 256th <a>. In the last case a tag is 16 characters long, and
  // 333334 tags of three nodes plus the root make 1,000,003.
  const Case cases[] = {
      {"1,000,000 nested", QStringLiteral("<Doc>") + QStringLiteral("<a>").repeated(1000000),
       QStringLiteral("Niepoprawny dokument XML (wiersz 1, kolumna %1).").arg(5 + 3 * 256 + 1)},
      {"4,000,000 empty",
       QStringLiteral("<Doc>") + QStringLiteral("<a/>").repeated(4000000) + QStringLiteral("</Doc>"),
       QStringLiteral("Niepoprawny dokument XML (wiersz 1, kolumna %1).")
           .arg(5 + 4 * XmlDocument::kMaxXmlElements + 1)},
      // Three nodes a tag, so the node limit comes before the element limit;
      // the comment after the root only makes the text long enough that the
      // tree's size allows them.
      {"1,000,003 nodes",
       QStringLiteral("<Doc>") + QStringLiteral("<a x='1' y='2'/>").repeated(333334) +
           QStringLiteral("</Doc><!--") + QString(8 * 1024 * 1024, u' ') + QStringLiteral("-->"),
       QStringLiteral("Niepoprawny dokument XML (wiersz 1, kolumna %1).").arg(5 + 16 * 333334 + 1)},
  };
  for (const Case& c : cases) {
    XmlDocument doc;
    QString reason;
    EXPECT_FALSE(LoadReply(c.reply, doc, &reason)) << c.what;
    EXPECT_EQ(reason, c.reason) << c.what;
    // A refused reply leaves no partial tree behind, so the absence of a root is a reliable sign
    // of failure.
    EXPECT_FALSE(doc.documentElement) << c.what;
  }
  // At the depth limit the reply is read whole.
  XmlDocument doc;
  QString reason;
  // Here the outermost <a> is itself the root, so the nesting is exactly kMaxXmlDepth.
  ASSERT_TRUE(LoadReply(QStringLiteral("<a>").repeated(XmlDocument::kMaxXmlDepth) + QStringLiteral("1") +
                            QStringLiteral("</a>").repeated(XmlDocument::kMaxXmlDepth),
                        doc, &reason))
      << reason.toStdString();
  EXPECT_EQ(doc.documentElement->Text(), QStringLiteral("1"));
}

// Ten times what the program is measured with (1,000 orders of ten lines
// and 1,000 requests) still reads.
TEST(MobileContract, TenTimesTheMeasuredReplyIsRead) {
  FakeShop shop;
  for (int i = 1; i <= 10000; ++i) {
    QList<FakeShop::Line> lines;
    // The product ids run from 1 to 50 and wrap round, so the ten lines of one order differ: order
    // 48 starts 49, 50, 1, 2.
    for (int l = 0; l < 10; ++l) lines.append({QString::number(1 + (i + l) % 50), "2", "12.50"});
    shop.items << FakeShop::Order(i, "2026-12-14",
                                  {{"nazwa", QStringLiteral("Kupiec %1").arg(i % 300)},
                                   {"nip", QString::number(2000000000LL + i % 300)}},
                                  lines);
    // Request ids start at 50001, clear of the order ids 1 to 10000.
    shop.items << FakeShop::Request(50000 + i, "2026-12-14",
                                    {{"nazwa", QStringLiteral("Klient %1").arg(i)}, {"rodzaj", "3"}});
  }
  XmlDocument doc;
  QString reason;
  ASSERT_TRUE(LoadReply(QString::fromLatin1(shop.OrdersDocument()), doc, &reason)) << reason.toStdString();
  ShopOrders orders;
  ReadOrders(doc.documentElement.get(), &orders);
  EXPECT_EQ(orders.zamowienia.size(), 10000);
  EXPECT_EQ(orders.zlecenia.size(), 10000);
  EXPECT_EQ(orders.zamowienia.last().towary.size(), 10);
}

// A tree far deeper than any reply, built by hand: read, written and freed
// without a stack frame per level.
TEST(XmlTree, ADeepTreeIsReadWrittenAndFreedWithoutRecursion) {
  const int deep = 1000000;
  auto doc = std::make_unique<XmlDocument>();
  ASSERT_TRUE(doc->LoadXml(QStringLiteral("<Doc/>")));
  XmlNode* at = doc->documentElement.get();
  // The tree is grown with AppendXmlElement because the parser refuses such depth. Each step moves
  // down to the child just added, which makes a single chain.
  for (int i = 0; i < deep; ++i) at = AppendXmlElement(at, QStringLiteral("a"));
  // A text node is an XmlNode with isText set, and its content is kept in name.
  auto text = std::make_unique<XmlNode>();
  text->isText = true;
  text->name = QStringLiteral("x");
  at->children.push_back(std::move(text));
  // Each appended element is followed by a line break that counts as text, so the root's text is x
  // and then a million breaks. The parsed tree in the depth test above has none.
  EXPECT_EQ(doc->documentElement->Text(), QStringLiteral("x") + QStringLiteral("\r\n").repeated(deep));
  const QString written = doc->ToText();
  EXPECT_TRUE(written.contains(QStringLiteral("<a><a>x</a>\r\n</a>"))) << written.size();
  EXPECT_TRUE(written.endsWith(QStringLiteral("</a>\r\n</Doc>\r\n")));
  // Freed here on purpose, as part of the test. Children are owned by their parents, so plain
  // nested destructors would need a stack frame for each of the million levels.
  doc.reset();
}

TEST(MobileContract, OrdersDocumentIsReadWithItsLinesAndFailuresNameTheItem) {
  FakeShop shop;
  shop.items << FakeShop::Order(
      3, "2026-12-14", {{"nazwa", QStringLiteral("Łódź")}, {"uwagi", "a\r\nb"}, {"nip", "1234567890"}},
      {{"1", "2", "12.50"}, {"999", "1", "3"}});
  // The request's date is written day first, the order's year first; both forms must be read.
  shop.items << FakeShop::Request(12, "16.12.2026", {{"przedmiot", "Rower"}, {"rodzaj", "2"}});
  XmlDocument doc;
  QString reason;
  ASSERT_TRUE(LoadReply(QString::fromLatin1(shop.OrdersDocument()), doc, &reason)) << reason.toStdString();
  ShopOrders orders;
  ReadOrders(doc.documentElement.get(), &orders);
  ASSERT_EQ(orders.zamowienia.size(), 1);
  ASSERT_EQ(orders.zlecenia.size(), 1);
  const ShopItem& o = orders.zamowienia[0];
  EXPECT_EQ(o.id, 3);
  EXPECT_EQ(o.data.date(), QDate(2026, 12, 14));
  EXPECT_EQ(o.nazwa, QStringLiteral("Łódź"));
  ASSERT_EQ(o.towary.size(), 2);
  EXPECT_EQ(o.towary[0].idTowar, 1);
  EXPECT_DOUBLE_EQ(o.towary[0].brutto, 12.5);
  EXPECT_EQ(orders.zlecenia[0].data.date(), QDate(2026, 12, 16));
  // Absent parts of the buyer's address keep their commas, so the line has the same shape whatever
  // is filled in.
  EXPECT_EQ(BuyerLine(o), QStringLiteral("Łódź,  , , NIP: 1234567890\r\n"));
  // All three headings are printed even when their text is empty, as for the description and the
  // other remarks here.
  EXPECT_EQ(RequestDetails(orders.zlecenia[0]),
            QStringLiteral("Przedmiot: \r\nRower\r\n\r\nOpis/zakres czynności: \r\n\r\n\r\nInne: \r\n"));

  struct Case {
    QString doc;
    QString description;
  };
  // A message names the item by its number once that is known. 03 is refused as a number because
  // of its leading zero, so that message falls back on the position, counted from 1.
  const Case broken[] = {
      {"<Doc><Zamowienia><Item id=\"3\" data=\"2026-12-14\"/></Zamowienia></Doc>",
       QStringLiteral("Zamówienie nr 3: brak elementu \"nazwa\".")},
      {"<Doc><Zlecenia><Item id=\"5\" data=\"wczoraj\"/></Zlecenia></Doc>",
       QStringLiteral("Zlecenie nr 5: niepoprawna data \"wczoraj\".")},
      {"<Doc><Zamowienia><Item id=\"03\" data=\"2026-12-14\"/></Zamowienia></Doc>",
       QStringLiteral("Zamówienie (pozycja 1): niepoprawny numer \"03\".")},
  };
  for (const Case& c : broken) {
    ASSERT_TRUE(doc.LoadXml(c.doc));
    ShopOrders partial;
    try {
      ReadOrders(doc.documentElement.get(), &partial);
      ADD_FAILURE() << c.description.toStdString();
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(QString::fromUtf8(e.what()), c.description);
    }
  }
  // The shop now holds order 3 twice, with request 12 between them.
  shop.items << FakeShop::Order(3, "2026-12-15", {});
  ASSERT_TRUE(LoadReply(QString::fromLatin1(shop.OrdersDocument()), doc, &reason));
  ShopOrders twice;
  try {
    ReadOrders(doc.documentElement.get(), &twice);
    ADD_FAILURE();
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(QString::fromUtf8(e.what()),
              QStringLiteral("Zamówienie nr 3: ten numer powtarza się w odpowiedzi."));
  }
  // The reader fills the result as it goes: the first order 3 is already in the list when the
  // second one throws. A caller must therefore discard the result after an exception.
  EXPECT_EQ(twice.zamowienia.size(), 1);
}

TEST(MobileContract, AddressesComeFromTheSettingWithTheIdentifierAsOneSegment) {
  EXPECT_EQ(ShopServiceUrl(), "https://sklep.kolvane.example");
  EXPECT_EQ(SiteAddress("sklep1"), "https://sklep.kolvane.example/sklep1/");
  EXPECT_EQ(SiteAddress("a b"), "https://sklep.kolvane.example/a%20b/");
  // The slashes, ? and # are escaped, so an identifier cannot climb to another path or start a
  // query; the dots between escaped slashes have no special meaning.
  EXPECT_EQ(SiteAddress("x/../y?z#"), "https://sklep.kolvane.example/x%2F..%2Fy%3Fz%23/");
  // An empty identifier gives a fixed page name without the closing slash.
  EXPECT_EQ(SiteAddress(""), "https://sklep.kolvane.example/Brak_Identyfikatora");
  // This comes after the checks of the default address because it replaces that address. The
  // setting ends in a slash and the path begins with one, yet only one may appear in the result.
  WriteIni("internet", "sklep", "http://127.0.0.1:9/", "Kolvane.ini");
  EXPECT_EQ(ShopAddress("/dev/login2.php"), "http://127.0.0.1:9/dev/login2.php");
}

TEST(MobilePass, IsKeptProtectedUnderAKeyOfTheUsersOwn) {
  // An empty password stays empty and gets no enc1: prefix.
  EXPECT_EQ(ProtectMobilePass(""), "");
  const QString stored = ProtectMobilePass("tajne");
  EXPECT_TRUE(stored.startsWith("enc1:"));
  EXPECT_FALSE(stored.contains("tajne"));
  EXPECT_NE(ProtectMobilePass("tajne"), stored);  // a fresh nonce each time
  EXPECT_EQ(UnprotectMobilePass(stored), "tajne");
  // The masked bits must all be clear: group and others may neither read nor write the key file,
  // and its owner may not execute it.
  EXPECT_EQ(
      QFileInfo(MobileKeyPath()).permissions() &
          (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther | QFile::ExeOwner),
      QFileDevice::Permissions());
  EXPECT_EQ(QFileInfo(MobileKeyPath()).size(), 32);
  // A value an older file keeps in clear.
  EXPECT_EQ(UnprotectMobilePass("tajne"), "tajne");
  // Damaged texts.
  EXPECT_EQ(UnprotectMobilePass("enc1:"), "");
  // With four characters cut off the end, the result is empty, not a shortened or garbled
  // password.
  EXPECT_EQ(UnprotectMobilePass(stored.left(stored.size() - 4)), "");
  // Another user's key.
  QFile key(MobileKeyPath());
  ASSERT_TRUE(key.open(QIODevice::WriteOnly | QIODevice::Truncate));
  // The new key has the right length of 32 bytes, so only its content differs, and the stored text
  // must still be rejected.
  key.write(QByteArray(32, 'k'));
  // Closing writes out the buffered bytes before the key is read again.
  key.close();
  EXPECT_EQ(UnprotectMobilePass(stored), "");
  // With no key file at all, the stored text also gives an empty password and no exception.
  QFile::remove(MobileKeyPath());
  EXPECT_EQ(UnprotectMobilePass(stored), "");
}

}  // namespace
