// The shop's offer in a new firm's file, without windows: the category tree
// and its operations in one transaction each, publishing and unpublishing,
// the item's shop settings, and the upload body.
#include <gtest/gtest.h>

#include <QMap>
#include <QStringList>
#include <optional>

#include "internet/mobile_data.h"
#include "internet/mobile_service.h"
#include "kontr_fixture.h"
#include "support/fakeshop.h"
#include "support/storedrows.h"

namespace {

using namespace mobile;

// Helpers plant rows with plain SQL and read them back with plain SQL, so a test of one operation
// does not lean on another. Tree() is the exception: it goes through WczytajKategorie, while
// Kategorie() shows the raw table, including rows the tree leaves out.
class MobileDataTest : public KontrDbTest {
 protected:
  // A good (rodzaj 1) or service (0); returns its id.
  static qint64 AddTowar(const QString& nazwa, const QVariant& brutto,
                         const QString& vat = QStringLiteral("23"), int rodzaj = 1, qint64 id = 0) {
    // An id of 0 is bound as NULL, so the database assigns the key. The weight starts as NULL on
    // purpose: the publishing test relies on it to see NULL turned into a stored 0.
    testsupport::ExecuteAsStored(
        Db(),
        QStringLiteral("INSERT INTO towar (id, nazwa, indeks, jm, vat, brutto, rodzaj, stan, waga) "
                       "VALUES (?, ?, 'I', 'szt.', ?, ?, ?, 2, NULL)"),
        {id == 0 ? QVariant() : QVariant(id), nazwa, vat, brutto, rodzaj});
    return Db().LastInsertId();
  }
  static qint64 AddKat(const QString& nazwa, qint64 idcat, qint64 id = 0) {
    // The parent is not checked here, which lets a test plant an orphan under a category that does
    // not exist.
    Db().Execute(QStringLiteral("INSERT INTO kategorie_towar_mobile (id, idcat, nazwa) VALUES (?, ?, ?)"),
                 {id == 0 ? QVariant() : QVariant(id), idcat, nazwa});
    return Db().LastInsertId();
  }
  // A published good filed in the category.
  static qint64 Published(const QString& nazwa, qint64 kat, int rodzaj = 1) {
    const qint64 id = AddTowar(nazwa, 10, QStringLiteral("23"), rodzaj);
    // Flags are stored as -1 for true. Both shop prices are 10, so the item starts without a lower
    // promotional price.
    Db().Execute(QStringLiteral("UPDATE towar SET internet = -1, mobile_pokazuj = -1, mobile_kat = ?, "
                                "mobile_brutto = 10, mobile_brutto_promocja = 10 WHERE id = ?"),
                 {kat, id});
    return id;
  }
  static QVariant Col(qint64 id, const QString& column) {
    // A column name cannot be a bound parameter, so it is spliced into the text and only the id is
    // bound. Pass column names as literals.
    return Db().Scalar(QStringLiteral("SELECT %1 FROM towar WHERE id = ?").arg(column), {id});
  }
  static QStringList Tree() {
    QStringList lines;
    for (const Kategoria& k : WczytajKategorie(Db()))
      lines << QStringLiteral("%1<%2 %3").arg(k.id).arg(k.idcat).arg(k.nazwa);
    return lines;
  }
  // Rows come in id order as "id<idcat nazwa". A new file's category 1 therefore comes first, and
  // tests drop it with mid(1) when they look only at what they added.
  static QStringList Kategorie() {
    QStringList rows;
    for (db::RecordsetPtr rs = Db().OpenRecordset(
             QStringLiteral("SELECT id, idcat, nazwa FROM kategorie_towar_mobile ORDER BY id"));
         !rs->Eof(); rs->MoveNext())
      rows << QStringLiteral("%1<%2 %3")
                  .arg(rs->Field(0).toString(), rs->Field(1).toString(), rs->Field(2).toString());
    return rows;
  }
};

TEST_F(MobileDataTest, TreeIsDepthFirstSortedByNameAndLeavesOutOrphans) {
  // A new file already holds category 1 at the root. Other tests hang their categories and goods
  // on it without creating it.
  EXPECT_EQ(Tree(), QStringList{"1<0 Ogólny"});
  const qint64 b = AddKat("B", 1);
  const qint64 a = AddKat("A", 1);
  const qint64 under = AddKat(QStringLiteral("Ż pod B"), b);
  const qint64 top = AddKat(QStringLiteral("Ąb"), 0);
  // The orphan's parent 999 is missing. Its child has an existing parent and must still be left
  // out, because what counts is being reachable from root 0.
  const qint64 orphan = AddKat("Sierota", 999);
  AddKat("Pod sierotą", orphan);
  // Siblings sort by name, not by id: A was added after B but precedes it. "Ąb" before "Ogólny"
  // also rules out sorting by code point, where Ą would come after O. "Ż pod B" directly follows
  // its parent.
  EXPECT_EQ(Tree(), (QStringList{QStringLiteral("%1<0 Ąb").arg(top), "1<0 Ogólny",
                                 QStringLiteral("%1<1 A").arg(a), QStringLiteral("%1<1 B").arg(b),
                                 QStringLiteral("%1<%2 Ż pod B").arg(under).arg(b)}));
  Db().Execute(QStringLiteral("DELETE FROM kategorie_towar_mobile"));
  EXPECT_TRUE(Tree().isEmpty());
}

TEST_F(MobileDataTest, NewCategoryAndRenameStoreAsTyped) {
  const qint64 top = NowaKategoria(Db(), 0);
  const qint64 sub = NowaKategoria(Db(), 1);
  EXPECT_EQ(Kategorie().mid(1), (QStringList{QStringLiteral("%1<0 Nowy katalog").arg(top),
                                             QStringLiteral("%1<1 Nowy katalog").arg(sub)}));
  // The apostrophes must reach the table unchanged, so the name cannot be pasted raw into a quoted
  // SQL literal.
  EXPECT_TRUE(ZmienNazweKategorii(Db(), sub, "Kable 'A'"));
  // An empty name is refused with false, and the old name stays, as the table check below
  // confirms.
  EXPECT_FALSE(ZmienNazweKategorii(Db(), top, ""));
  EXPECT_EQ(Kategorie().mid(1), (QStringList{QStringLiteral("%1<0 Nowy katalog").arg(top),
                                             QStringLiteral("%1<1 Kable 'A'").arg(sub)}));
}

TEST_F(MobileDataTest, DeletingASubtreeUnpublishesEveryLevelInOneTransaction) {
  const qint64 k1 = AddKat("K1", 1);
  const qint64 k2 = AddKat("K2", k1);
  const qint64 k3 = AddKat("K3", k2);
  const qint64 k4 = AddKat("K4", k3);
  const qint64 sibling = AddKat("Obok", 1);
  QList<qint64> goods;
  // One good per level, in the same order as the categories, so goods[i] can later be matched with
  // cats[i].
  for (qint64 k : {k1, k2, k3, k4}) goods << Published(QStringLiteral("T%1").arg(k), k);
  const qint64 kept = Published("Obok", sibling);
  const qint64 inOgolny = Published("Ogólny", 1);

  // A failure at the last level leaves every category and flag as it was.
  Db().Execute(
      QStringLiteral("CREATE TRIGGER blokada BEFORE DELETE ON kategorie_towar_mobile WHEN OLD.id = %1 "
                     "BEGIN SELECT RAISE(ABORT, 'zablokowane'); END")
          .arg(k1));
  const QStringList before = Kategorie();
  EXPECT_THROW(UsunKategorie(Db(), k1), db::Error);
  EXPECT_EQ(Kategorie(), before);
  for (qint64 id : goods) EXPECT_TRUE(Col(id, "internet").toBool());
  // The trigger has to go before the second call, which would otherwise fail on k1 again.
  Db().Execute(QStringLiteral("DROP TRIGGER blokada"));

  UsunKategorie(Db(), k1);
  EXPECT_EQ(Kategorie(), (QStringList{"1<0 Ogólny", QStringLiteral("%1<1 Obok").arg(sibling)}));
  const QList<qint64> cats{k1, k2, k3, k4};
  for (int i = 0; i < goods.size(); ++i) {
    EXPECT_FALSE(Col(goods[i], "internet").toBool());
    // Only the internet flag is cleared. The good keeps its price, its display flag and even the
    // id of the category that has just been deleted.
    EXPECT_EQ(Col(goods[i], "mobile_kat").toLongLong(), cats[i]);
    EXPECT_TRUE(Col(goods[i], "mobile_pokazuj").toBool());
    EXPECT_EQ(Col(goods[i], "mobile_brutto").toDouble(), 10);
  }
  EXPECT_TRUE(Col(kept, "internet").toBool());
  EXPECT_TRUE(Col(inOgolny, "internet").toBool());
}

TEST_F(MobileDataTest, EmptyingUnpublishesOnlyTheCategorysOwnGoods) {
  const qint64 sub = AddKat("Pod", 1);
  const qint64 own = Published("Własny", 1);
  const qint64 below = Published("Niżej", sub);
  // Emptying does not descend: the good in the subcategory stays published, and both category rows
  // survive.
  OproznijKategorie(Db(), 1);
  EXPECT_FALSE(Col(own, "internet").toBool());
  EXPECT_TRUE(Col(below, "internet").toBool());
  EXPECT_EQ(Kategorie().size(), 2);
}

TEST_F(MobileDataTest, PublishingGoodsAndServices) {
  const qint64 good = AddTowar("Kabel", 123);
  const qint64 service = AddTowar(QStringLiteral("Montaż"), 50, "23", 0);
  const qint64 already = Published("Stary", 1);
  const qint64 sub = AddKat("Pod", 1);
  Db().Execute(QStringLiteral("UPDATE towar SET waga = 7 WHERE id = ?"), {already});

  // The result lists only newly published ids, once each: the unknown 99999, the already published
  // item and the repeated good are all skipped.
  EXPECT_EQ(Opublikuj(Db(), {good, 99999, already, good}, true, 1), QList<qint64>{good});
  EXPECT_TRUE(Col(good, "internet").toBool());
  EXPECT_TRUE(Col(good, "mobile_pokazuj").toBool());
  EXPECT_EQ(Col(good, "mobile_kat").toLongLong(), 1);
  EXPECT_EQ(Col(good, "mobile_brutto").toDouble(), 123);
  EXPECT_EQ(Col(good, "mobile_brutto_promocja").toDouble(), 123);
  EXPECT_EQ(Col(good, "waga").toDouble(), 0);
  EXPECT_FALSE(Col(good, "waga").isNull());
  EXPECT_FALSE(Col(good, "mobile_promocja").toBool());
  EXPECT_EQ(Col(already, "mobile_kat").toLongLong(), 1);
  // The weight of 7 shows that an item already in the shop is not given the starting values again.
  EXPECT_EQ(Col(already, "waga").toDouble(), 7);

  EXPECT_EQ(Opublikuj(Db(), {service}, false, sub), QList<qint64>{service});
  EXPECT_TRUE(Col(service, "internet").toBool());
  EXPECT_TRUE(Col(service, "mobile_pokazuj").toBool());
  // For services the category passed in is ignored, and the shop price becomes 0 although the
  // item's own gross price is 50.
  EXPECT_EQ(Col(service, "mobile_kat").toLongLong(), 0);
  EXPECT_EQ(Col(service, "mobile_brutto").toDouble(), 0);

  Wycofaj(Db(), {good, service});
  EXPECT_FALSE(Col(good, "internet").toBool());
  EXPECT_FALSE(Col(service, "internet").toBool());
  EXPECT_EQ(Col(good, "mobile_kat").toLongLong(), 1);

  // A failing item leaves the whole selection unpublished.
  Db().Execute(QStringLiteral("CREATE TRIGGER blokada BEFORE UPDATE ON towar WHEN NEW.id = %1 "
                              "BEGIN SELECT RAISE(ABORT, 'zablokowane'); END")
                   .arg(service));
  // The good precedes the blocked service in the selection, so an update already made to it must
  // be rolled back when the service fails.
  EXPECT_THROW(Opublikuj(Db(), {good, service}, false, 0), db::Error);
  EXPECT_FALSE(Col(good, "internet").toBool());
}

TEST_F(MobileDataTest, ListConditionsByNode) {
  QVariantList params;
  EXPECT_EQ(WarunekListy({Zakres::Towary, 0}, &params), "towar.internet <> 0 AND towar.rodzaj = ?");
  EXPECT_EQ(params, QVariantList{1});
  params.clear();
  WarunekListy({Zakres::Uslugi, 0}, &params);
  EXPECT_EQ(params, QVariantList{0});
  params.clear();
  // The id 5000000000 does not fit in 32 bits, so it would be damaged if narrowed on the way.
  // Parameters follow the order of the placeholders: the kind first, then the category.
  EXPECT_TRUE(WarunekListy({Zakres::Katalog, 5000000000LL}, &params).endsWith("AND towar.mobile_kat = ?"));
  EXPECT_EQ(params, (QVariantList{1, 5000000000LL}));
}

TEST_F(MobileDataTest, ItemReadsNetPricesAndSavesGrossOnes) {
  const qint64 id = AddTowar("Kabel", 100);
  testsupport::ExecuteAsStored(
      Db(),
      QStringLiteral("UPDATE towar SET mobile_brutto = 100, mobile_brutto_promocja = 90, "
                     "mobile_opis = 'x', stan = 5.5, waga = 250 WHERE id = ?"),
      {id});
  TowarSklepu t;
  ASSERT_TRUE(WczytajTowar(Db(), id, &t));
  EXPECT_NEAR(t.netto, 81.300813008, 1e-8);  // 100 - 100·23/123
  // The same formula applied to the promotional gross: 90 - 90·23/123 = 73.1707.
  EXPECT_NEAR(t.nettoPromocja, 73.170731707, 1e-8);
  EXPECT_EQ(t.stan, "5,5");
  EXPECT_EQ(t.waga, "250");
  EXPECT_FALSE(WczytajTowar(Db(), 987654, &t));
  const qint64 zw = AddTowar("Zwolniony", 40, "zw.");
  Db().Execute(QStringLiteral("UPDATE towar SET mobile_brutto = 40 WHERE id = ?"), {zw});
  ASSERT_TRUE(WczytajTowar(Db(), zw, &t));
  // The rate "zw." counts as zero, so net equals gross.
  EXPECT_EQ(t.netto, 40);

  EXPECT_EQ(BruttoPokazane(50.0, "23"), "61,50");
  EXPECT_EQ(BruttoPokazane(50.0, "zw."), "50,00");
  EXPECT_EQ(BruttoPokazane(std::nullopt, "23"), "0,00");
  // The shown gross takes the rate halves to even: 22,5 % counts 22 %.
  EXPECT_EQ(BruttoPokazane(100.0, "22,5"), "122,00");

  ZapisTowaru z;
  z.vat = "23";
  z.netto = 81.3;
  z.nettoPromocja = 50;
  z.waga = "250,5";
  z.opis = "a\r\nb";
  EXPECT_EQ(ZapiszTowar(Db(), id, z), WynikZapisu::Zapisano);
  // 81.3 · 1.23 = 99.999 is stored as it is, not rounded to 100.00.
  EXPECT_NEAR(Col(id, "mobile_brutto").toDouble(), 99.999, 1e-9);
  // With the promotion off, the entered promotional net of 50 is ignored and the regular gross is
  // stored in its place; otherwise this would be 61.5.
  EXPECT_EQ(Col(id, "mobile_brutto_promocja").toDouble(), Col(id, "mobile_brutto").toDouble());
  EXPECT_EQ(Col(id, "waga").toDouble(), 250.5);
  EXPECT_FALSE(Col(id, "mobile_promocja").toBool());

  z.promocja = true;
  z.nettoPromocja = 81.31;
  z.waga = "1";
  EXPECT_EQ(ZapiszTowar(Db(), id, z), WynikZapisu::PromocjaWieksza);
  // The weight is still 250.5 and not 1, so a rejected save writes none of the fields.
  EXPECT_EQ(Col(id, "waga").toDouble(), 250.5);
  // A promotional price equal to the regular one is accepted; only a higher one is refused.
  z.nettoPromocja = 81.3;
  EXPECT_EQ(ZapiszTowar(Db(), id, z), WynikZapisu::Zapisano);
  EXPECT_TRUE(Col(id, "mobile_promocja").toBool());
  // The weight must be a number with a decimal comma: "250,5" passed above, while "1.5" and an
  // empty text are errors. Zero is allowed, as the next save shows.
  for (const char* waga : {"", "1.5", "abc"}) {
    z.waga = QString::fromLatin1(waga);
    EXPECT_EQ(ZapiszTowar(Db(), id, z), WynikZapisu::BlednaWaga) << waga;
  }
  z.waga = "0";
  EXPECT_EQ(ZapiszTowar(Db(), id, z), WynikZapisu::Zapisano);
  EXPECT_EQ(ZapiszTowar(Db(), 987654, z), WynikZapisu::BrakTowaru);
}

// ---- The upload body ----

class MobileUploadBodyTest : public MobileDataTest {
 protected:
  void SetUp() override {
    MobileDataTest::SetUp();
    // Removing the starting category frees id 1 for the tests' own trees and keeps it out of the
    // expected category lists. The base SetUp has to run first because this line already uses
    // Db().
    Db().Execute(QStringLiteral("DELETE FROM kategorie_towar_mobile"));
  }
  static QString Body() { return TowarBody(Db(), "firma", "tajne"); }
  // The body's fields decoded as the service decodes them.
  static QList<std::pair<QString, QString>> Fields(const QString& body) {
    // The request header only gives the decoder something to strip. toLatin1() would turn a raw Ł
    // into "?", so the Polish text case passes only if the body escapes such letters.
    return FakeShop::FormFields(QByteArray("POST / HTTP/1.0\r\n\r\n") + body.toLatin1());
  }
  static QStringList Entry(const QString& body, int index = 0) {
    // An absent item gives an empty list, so check the size before indexing the fields.
    for (const auto& [name, value] : Fields(body))
      if (name == QStringLiteral("towar[%1]").arg(index)) return value.split('|');
    return {};
  }
  static QStringList Kats(const QString& body) {
    QStringList ids;
    int j = 0;
    for (const auto& [name, value] : Fields(body)) {
      if (!name.startsWith("kat[")) continue;
      // Indexes must run from 0 without gaps, in the order sent. Only the id, the part before the
      // first bar, is returned.
      EXPECT_EQ(name, QStringLiteral("kat[%1]").arg(j++));
      ids << value.section('|', 0, 0);
    }
    return ids;
  }
  // The good of the contract's example: id 12 in category 3.
  static void Kabel() {
    AddKat("Top", 0, 1);
    AddKat("Mid", 1, 2);
    AddKat("Kable", 2, 3);
    testsupport::ExecuteAsStored(
        Db(),
        QStringLiteral("INSERT INTO towar (id, nazwa, indeks, jm, sww, vat, brutto, rodzaj, stan, "
                       "waga, internet, mobile_pokazuj, "
                       "mobile_kat, mobile_brutto, mobile_brutto_promocja, mobile_opis, "
                       "mobile_promocja, mobile_polecam) "
                       "VALUES (12, 'Kabel', 'K-1', 'szt.', NULL, '23', 100, 1, 5.5, 250, -1, -1, "
                       "3, 100, 100, ?, 0, 0)"),
        {QStringLiteral("a\r\nb")});
  }
};

TEST_F(MobileUploadBodyTest, TheContractsExampleGood) {
  Kabel();
  // Gross 100 at 23 % gives net 81.3008, sent as " 81.3" with a leading space and a dot, while the
  // stock keeps a comma. The line break in the description vanishes. Categories run from the
  // good's own one up to the root: 3, 2, 1.
  EXPECT_EQ(Body(),
            "id=firma&haslo=tajne&ver=005004000&towar[0]=12%7C3%7CKabel%7CK%2D1%7Cszt%2E%7C%7C%2081%2E3%7C23%"
            "7C%20100%7C"
            "5%2C5%7Cab%7C0%7C%7C%7C%200%7C%200%7C%20250%7C0&kat[0]=3%7C2%7CKable&kat[1]=2%7C1%7CMid&kat[2]="
            "1%7C0%7CTop");
  // Nothing changed: the same body again.
  EXPECT_EQ(Body(), Body());
}

TEST_F(MobileUploadBodyTest, NumberFormsPromotionsServicesAndTexts) {
  Kabel();
  struct Case {
    const char* update;
    QVariantList params;
    QMap<int, QString> fields;  // 1-based field -> text
  };
  // The prices decide the promotion, not the flag: 90 against 100 is sent with the flag off, while
  // equal prices give " 0" even with it on. Net .4065 becomes " .41", without the leading zero. A
  // bar in a name turns into a space because it separates fields. A line break becomes <br> in a
  // name but is dropped from mobile_img.
  const QList<Case> cases = {
      {"mobile_brutto_promocja = 90", {}, {{15, " 73.17"}, {16, " 90"}}},
      {"mobile_brutto_promocja = 100, mobile_promocja = -1", {}, {{15, " 0"}, {16, " 0"}}},
      {"mobile_brutto_promocja = NULL", {}, {{15, " 0"}, {16, " 0"}}},
      {"mobile_brutto = 0.5, mobile_brutto_promocja = 0.5", {}, {{7, " .41"}, {9, " .5"}}},
      {"vat = 'zw.', mobile_brutto_promocja = 90", {}, {{7, " 100"}, {8, "zw."}, {15, " 90"}, {16, " 90"}}},
      {"rodzaj = 0", {}, {{10, "0"}, {12, "1"}}},
      {"mobile_polecam = -1, waga = 0.1", {}, {{17, " .1"}, {18, "1"}}},
      {"nazwa = ?", {"A|B"}, {{3, "A B"}}},
      {"nazwa = ?", {"A&B=C+D%E"}, {{3, "A&B=C+D%E"}}},
      {"nazwa = ?, mobile_img = ?", {"A\r\nB", "x\r\ny"}, {{3, "A<br>B"}, {13, "xy"}}},
      {"nazwa = ?", {QStringLiteral("Łódź ąś")}, {{3, QStringLiteral("Łódź ąś")}}},
  };
  for (const Case& c : cases) {
    QStringList entry;
    {
      // Rolled back at the end of the case.
      db::Transaction change(Db());
      Db().Execute(QStringLiteral("UPDATE towar SET %1 WHERE id = 12").arg(QString::fromLatin1(c.update)),
                   c.params);
      // The body is built while the change is still open, so it sees the updated row, and the next
      // case starts again from the original good.
      entry = Entry(Body());
    }
    // Stops the test before the loop can index past the end of a short or empty entry.
    ASSERT_EQ(entry.size(), 18) << c.update;
    for (auto it = c.fields.cbegin(); it != c.fields.cend(); ++it)
      EXPECT_EQ(entry[it.key() - 1], it.value()) << c.update << " field " << it.key();
  }
}

TEST_F(MobileUploadBodyTest, CategoriesComeWithTheirAncestorsOnce) {
  AddKat("Jeden", 0, 1);
  AddKat("Dwa", 1, 2);
  AddKat("Trzy", 2, 3);
  AddKat("Cztery", 0, 4);
  AddKat("Usługowa", 0, 5);
  // Categories without goods are not sent, so neither item nor category fields appear.
  EXPECT_EQ(Body(), "id=firma&haslo=tajne&ver=005004000");
  const qint64 w3 = Published("W trzy", 3);
  Published("W cztery", 4);
  Published(QStringLiteral("Usługa"), 5, 0);
  // The walk from 3 adds 2 and 1, then 4 follows. Category 5 holds only a service and is left out.
  EXPECT_EQ(Kats(Body()), (QStringList{"3", "2", "1", "4"}));
  // Unpublished goods still make their category count.
  Db().Execute(QStringLiteral("UPDATE towar SET internet = 0 WHERE id = ?"), {w3});
  EXPECT_EQ(Kats(Body()), (QStringList{"3", "2", "1", "4"}));
  Published("W jeden", 1);
  // Category 1 now has its own good and comes first, so the later walk 3, 2 does not add it again.
  EXPECT_EQ(Kats(Body()), (QStringList{"1", "3", "2", "4"}));
  // A service's category is sent only as an ancestor.
  Db().Execute(QStringLiteral("UPDATE kategorie_towar_mobile SET idcat = 5 WHERE id = 4"));
  EXPECT_EQ(Kats(Body()), (QStringList{"1", "3", "2", "4", "5"}));
  // A missing parent ends the walk.
  Db().Execute(QStringLiteral("UPDATE kategorie_towar_mobile SET idcat = 77 WHERE id = 1"));
  // Category 1 is still sent, but the missing 77 adds no entry.
  EXPECT_EQ(Kats(Body()), (QStringList{"1", "3", "2", "4", "5"}));
}

TEST_F(MobileUploadBodyTest, AnUnreadableStoredNumberStopsTheBody) {
  Kabel();
  testsupport::ExecuteAsStored(Db(), QStringLiteral("UPDATE towar SET mobile_brutto = 'abc' WHERE id = 12"));
  // The text 'abc' in a price column must raise an error rather than go out as a price of 0.
  EXPECT_THROW(Body(), std::runtime_error);
}

}  // namespace
