// The post section's data: the fee from the seeded rate table, items and
// their indexes, the working copy of a book with its save and its cancel,
// the duplicates, the books' deletion and copy, the rate table's load and
// save, and the rows the labels list takes from other registers.
#include <gtest/gtest.h>

#include <QVariant>

#include "kontr_fixture.h"
#include "platform/db.h"
#include "platform/vb.h"
#include "registers/poczta_data.h"
#include "shared/listview.h"
#include "shared/recordmark.h"

namespace {

using namespace poczta;

class PocztaDataTest : public KontrDbTest {
 protected:
  // A stored item of the group at its next index; returns its id.
  static qint64 Item(qint64 grupa, const QString& nazwa, qint64 kid = 0, qint64 waga = 100) {
    Przesylka p;
    p.idcat = grupa;
    p.kind_text = QStringLiteral("List polecony");
    p.waga = waga;
    p.oplata = 3.9f;
    p.jaki_text = QStringLiteral("ekonomiczny");
    p.adresat.Nazwa = nazwa;
    if (kid > 0) p.adresat.Id = QString::number(kid);
    return ZapiszPrzesylke(Db(), p);
  }
  static qint64 Book(const QString& numer) {
    Db().Execute(
        QStringLiteral("INSERT INTO listy (numer, uwagi, wyslano, ilosc) VALUES (?, 'u', '2024-03-05', 0)"),
        {numer});
    return Db().LastInsertId();
  }
  // The group's items as "index:name" in index order.
  static QStringList Rows(qint64 grupa) {
    QStringList rows;
    db::RecordsetPtr rs = Db().OpenRecordset(
        QStringLiteral("SELECT \"index\", k_nazwa FROM listy_item WHERE idcat = ? ORDER BY \"index\""),
        {grupa});
    for (; !rs->Eof(); rs->MoveNext())
      rows << rs->Field("index").toString() + QLatin1Char(':') + rs->Field("k_nazwa").toString();
    return rows;
  }
  // Every row of listy_item, for a comparison before and after.
  static QStringList AllItems() {
    QStringList rows;
    db::RecordsetPtr rs = Db().OpenRecordset(QStringLiteral("SELECT * FROM listy_item ORDER BY id"));
    for (; !rs->Eof(); rs->MoveNext()) {
      QStringList cells;
      for (int i = 0; i < rs->FieldCount(); ++i) cells << rs->Field(i).toString();
      rows << cells.join(QLatin1Char('|'));
    }
    return rows;
  }
  static QString FeeText(const QString& kind, double waga, int jaki, bool potw) {
    const qint64 id =
        Db().Scalar(QStringLiteral("SELECT id FROM post_kat WHERE nazwa = ?"), {kind}).toLongLong();
    const std::optional<double> fee = Oplata(Db(), id, waga, jaki, potw);
    return fee ? vb::Format(*fee, QStringLiteral("#,##0.00")) : QStringLiteral("-");
  }
};

TEST_F(PocztaDataTest, FeesWithTheSeededRates) {
  struct Case {
    const char* kind;
    double waga;
    int jaki;
    bool potw;
    const char* fee;
  } cases[] = {
      {"List polecony", 120, 0, false, "3,90"},   // band 350: 1,70 + 2,20
      {"List polecony", 120, 0, true, "5,80"},    // + 1,90 confirmation
      {"List polecony", 120, 1, false, "4,80"},   // 2,60 + 2,20
      {"List polecony", 350, 0, false, "3,90"},   // a limit belongs to its band
      {"List polecony", 0, 0, false, "3,55"},     // smallest band: 1,35 + 2,20
      {"List polecony", 2500, 0, false, "8,00"},  // above all: largest band 5,80 + 2,20
      {"Paczka", 1000, 2, false, "0,00"},        {"Za pobraniem", 30001, 0, false, "36,00"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FeeText(QString::fromUtf8(c.kind), c.waga, c.jaki, c.potw), QString::fromUtf8(c.fee))
        << c.kind << " " << c.waga;
  // A kind without bands gives no fee.
  Db().Execute(QStringLiteral("INSERT INTO post_kat (nazwa) VALUES ('Pusta')"));
  EXPECT_EQ(FeeText(QStringLiteral("Pusta"), 10, 0, false), QStringLiteral("-"));
}

TEST_F(PocztaDataTest, ItemsTakeTheGroupsNextIndexAndKeepItOnEdit) {
  const qint64 a = Item(-5, QStringLiteral("A"));
  const qint64 b = Item(-5, QStringLiteral("B"));
  EXPECT_EQ(WczytajPrzesylke(Db(), a).index, 1);
  EXPECT_EQ(WczytajPrzesylke(Db(), b).index, 2);
  UsunPrzesylke(Db(), -5, a);
  EXPECT_EQ(Rows(-5), QStringList({"1:B"}));
  const qint64 c = Item(-5, QStringLiteral("C"));
  EXPECT_EQ(WczytajPrzesylke(Db(), c).index, 2);

  // Editing keeps the group and the place; a recipient typed by hand is
  // stored with k_id -1, a register contractor with its id.
  Przesylka p = WczytajPrzesylke(Db(), b);
  p.idcat = 77;
  p.index = 9;
  p.adresat.Id.clear();
  p.adresat.Nazwa = QStringLiteral("Ręcznie");
  ZapiszPrzesylke(Db(), p);
  EXPECT_EQ(Db().Scalar(QStringLiteral(
                            "SELECT idcat || ',' || \"index\" || ',' || k_id FROM listy_item WHERE id = ?"),
                        {b})
                .toString(),
            QStringLiteral("-5,1,-1"));
  const qint64 kid = AddKontrahent(QStringLiteral("Firma"));
  Item(-5, QStringLiteral("Firma"), kid);
  EXPECT_EQ(Db().Scalar(QStringLiteral("SELECT MAX(k_id) FROM listy_item")).toLongLong(), kid);
  // The fee is a Single: 3,9 reads back as 3,9.
  EXPECT_EQ(vb::CStrSingle(WczytajPrzesylke(Db(), c).oplata), QStringLiteral("3,9"));
}

TEST_F(PocztaDataTest, TheWorkingCopyIsSavedWholeOrThrownAway) {
  const qint64 book = Book(QStringLiteral("1/2024"));
  for (const char* n : {"A", "B", "C", "D"}) Item(book, QString::fromLatin1(n));
  // Rows under other negative keys: another instance's open copy, or what a
  // killed run left (the login's to remove). Opening a book touches neither.
  Item(-1, QStringLiteral("obca"));
  Item(-9000, QStringLiteral("obca"));
  const QStringList stored = Rows(book);
  auto obce = [] {
    return Db().Scalar(QStringLiteral("SELECT COUNT(*) FROM listy_item WHERE k_nazwa = 'obca'")).toLongLong();
  };

  qint64 klucz = OtworzKopie(Db(), book);
  EXPECT_LT(klucz, -9000);
  EXPECT_EQ(obce(), 2);
  EXPECT_EQ(Rows(klucz), stored);
  // Deleting the second of four closes the gap; moving the new last item up
  // swaps it with the one before.
  QList<qint64> ids = PrzesylkiGrupy(Db(), klucz);
  UsunPrzesylke(Db(), klucz, ids[1]);
  EXPECT_EQ(Rows(klucz), QStringList({"1:A", "2:C", "3:D"}));
  ids = PrzesylkiGrupy(Db(), klucz);
  ZamienIndeksy(Db(), ids[2], ids[1]);
  EXPECT_EQ(Rows(klucz), QStringList({"1:A", "2:D", "3:C"}));
  DuplikujPrzesylke(Db(), klucz, ids[0]);
  EXPECT_EQ(Rows(klucz).last(), QStringLiteral("4:A"));
  // Cancel: the stored book is as it was and nothing is left under a
  // negative key.
  UsunKopie(Db(), klucz);
  EXPECT_EQ(Rows(book), stored);
  EXPECT_TRUE(Rows(klucz).isEmpty());
  EXPECT_EQ(obce(), 2);

  // A save whose last step fails leaves the book and its items as before.
  klucz = OtworzKopie(Db(), book);
  UsunPrzesylke(Db(), klucz, PrzesylkiGrupy(Db(), klucz).first());
  const QStringList before = AllItems();
  Db().Execute(
      QStringLiteral("CREATE TRIGGER fail_move BEFORE UPDATE OF idcat ON listy_item "
                     "BEGIN SELECT RAISE(ABORT, 'zablokowane'); END"));
  EXPECT_THROW(
      ZapiszKsiazke(Db(), book, Ksiazka(recordmark::Take(Db()), QStringLiteral("X"), QString(), QDate()), 3,
                    klucz),
      db::Error);
  EXPECT_EQ(AllItems(), before);
  EXPECT_EQ(Db().Scalar(QStringLiteral("SELECT numer FROM listy WHERE id = ?"), {book}).toString(),
            QStringLiteral("1/2024"));
  Db().Execute(QStringLiteral("DROP TRIGGER fail_move"));

  // The save: the book's row, its old items gone, the copy moved.
  ZapiszKsiazke(Db(), book,
                Ksiazka(recordmark::Take(Db()), QStringLiteral("2/2024"), QStringLiteral("uw"), QDate()), 3,
                klucz);
  EXPECT_EQ(Rows(book), QStringList({"1:B", "2:C", "3:D"}));
  EXPECT_EQ(
      Db().Scalar(
              QStringLiteral(
                  "SELECT numer || ',' || ilosc || ',' || IFNULL(wyslano, 'brak') FROM listy WHERE id = ?"),
              {book})
          .toString(),
      QStringLiteral("2/2024,3,brak"));

  // A new book starts with no items, also with rows under -1.
  klucz = OtworzKopie(Db(), -1);
  EXPECT_TRUE(Rows(klucz).isEmpty());
  const qint64 nowa = ZapiszKsiazke(
      Db(), -1,
      Ksiazka(recordmark::Mark(recordmark::New{}), QStringLiteral("3/2024"), QString(), QDate(2024, 5, 1)), 0,
      klucz);
  EXPECT_GT(nowa, book);
  EXPECT_EQ(WczytajKsiazke(Db(), nowa).wyslano, QDate(2024, 5, 1));
  // The other copies stand, and no owner note outlives its copy.
  EXPECT_EQ(obce(), 2);
  EXPECT_EQ(Db().Scalar(QStringLiteral("SELECT COUNT(*) FROM options WHERE nazwa LIKE 'listy_item_kopia:%'"))
                .toLongLong(),
            0);
}

// A working copy that is gone, emptied or taken over by another editor is
// never moved under the book: the save refuses and nothing changes.
TEST_F(PocztaDataTest, ASaveWhoseCopyIsGoneRefusesAndChangesNothing) {
  const qint64 book = Book(QStringLiteral("1/2024"));
  for (const char* n : {"A", "B", "C"}) Item(book, QString::fromLatin1(n));
  const struct {
    const char* what;
    const char* sql;
  } cases[] = {
      // An older program opening its editor deletes every negative key.
      {"rows deleted, note kept", "DELETE FROM listy_item WHERE idcat < 0"},
      {"one row deleted",
       "DELETE FROM listy_item WHERE id = (SELECT MAX(id) FROM listy_item WHERE idcat < 0)"},
      {"rows and note removed",
       "DELETE FROM listy_item WHERE idcat < 0; DELETE FROM options WHERE nazwa LIKE 'listy_item_kopia:%'"},
      {"note names another process",
       "UPDATE options SET wartosc = 'inny-komputer 1' "
       "WHERE nazwa LIKE 'listy_item_kopia:%'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const qint64 klucz = OtworzKopie(Db(), book);
    for (const QString& sql : QString::fromLatin1(c.sql).split(QLatin1Char(';'))) Db().Execute(sql.trimmed());
    const QStringList before = AllItems();
    try {
      ZapiszKsiazke(Db(), book, Ksiazka(recordmark::Take(Db()), QStringLiteral("2/2024"), QString(), QDate()),
                    3, klucz);
      ADD_FAILURE() << "saved";
    } catch (const db::Error& e) {
      EXPECT_EQ(e.Description(), kKopiaUsunieta);
    }
    EXPECT_EQ(AllItems(), before);
    EXPECT_EQ(Rows(book), QStringList({"1:A", "2:B", "3:C"}));
    EXPECT_EQ(Db().Scalar(QStringLiteral("SELECT numer || ',' || ilosc FROM listy WHERE id = ?"), {book})
                  .toString(),
              QStringLiteral("1/2024,0"));
    // Closing the editor takes away what is its own, never another's copy.
    UsunKopie(Db(), klucz);
    EXPECT_EQ(Rows(klucz).size(), QString::fromLatin1(c.what).startsWith("note") ? 3 : 0);
    Db().Execute(QStringLiteral("DELETE FROM listy_item WHERE idcat < 0"));
    Db().Execute(QStringLiteral("DELETE FROM options WHERE nazwa LIKE 'listy_item_kopia:%'"));
  }
}

TEST_F(PocztaDataTest, DuplicatesForManyContractorsAreAllOrNothing) {
  const qint64 a =
      AddKontrahent(QStringLiteral("Alfa"), 0, 0, QStringLiteral("111"), QStringLiteral("Polna 1"));
  const qint64 b =
      AddKontrahent(QStringLiteral("Beta"), 0, 0, QStringLiteral("222"), QStringLiteral("Leśna 2"));
  const qint64 c = AddKontrahent(QStringLiteral("Gamma"));
  Db().Execute(
      QStringLiteral("UPDATE kontrahenci SET k_nazwa = 'K-' || nazwisko, k_ulica = 'KU', k_kod = '11-111', "
                     "k_miejscowosc = 'KM'"));
  const qint64 klucz = OtworzKopie(Db(), -1);
  const qint64 source = Item(klucz, QStringLiteral("Źródło"), 0, 120);
  const QList<qint64> nowe = DuplikujDlaKontrahentow(Db(), klucz, source, {b, a, c}, false);
  ASSERT_EQ(nowe.size(), 3);
  EXPECT_EQ(Rows(klucz), QStringList({"1:Źródło", "2:Beta", "3:Alfa", "4:Gamma"}));
  const Przesylka copy = WczytajPrzesylke(Db(), nowe[0]);
  EXPECT_EQ(copy.adresat.Id, QString::number(b));
  EXPECT_EQ(copy.adresat.Ulica, QStringLiteral("Leśna 2"));
  EXPECT_EQ(copy.adresat.Miejscowosc, QStringLiteral("Miasto Beta"));
  EXPECT_EQ(copy.adresat.NIP, QStringLiteral("222"));
  EXPECT_EQ(copy.waga, 120);
  EXPECT_EQ(copy.kind_text, QStringLiteral("List polecony"));
  EXPECT_EQ(vb::CStrSingle(copy.oplata), QStringLiteral("3,9"));

  const Przesylka k = WczytajPrzesylke(Db(), DuplikujDlaKontrahentow(Db(), klucz, source, {a}, true).first());
  EXPECT_EQ(k.adresat.Nazwa, QStringLiteral("K-Alfa"));
  EXPECT_EQ(k.adresat.Ulica, QStringLiteral("KU"));
  EXPECT_EQ(k.adresat.Kod, QStringLiteral("11-111"));
  EXPECT_EQ(k.adresat.Miejscowosc, QStringLiteral("KM"));
  EXPECT_EQ(k.adresat.NIP, QStringLiteral("111"));
  EXPECT_EQ(k.index, 5);

  // A postal code of 13 characters refuses the whole run.
  Db().Execute(QStringLiteral("UPDATE kontrahenci SET kod = '1234567890123' WHERE id = ?"), {c});
  const QStringList before = Rows(klucz);
  EXPECT_THROW(DuplikujDlaKontrahentow(Db(), klucz, source, {a, c, b}, false), db::Error);
  EXPECT_EQ(Rows(klucz), before);
}

TEST_F(PocztaDataTest, BooksAreDeletedWithTheirItemsAndCopiedWithThem) {
  const qint64 b1 = Book(QStringLiteral("1"));
  const qint64 b2 = Book(QStringLiteral("2"));
  const qint64 b3 = Book(QStringLiteral("3"));
  for (qint64 b : {b1, b2, b3}) {
    Item(b, QStringLiteral("X"));
    Item(b, QStringLiteral("Y"));
  }
  const qint64 copy = DuplikujKsiazke(Db(), b2);
  EXPECT_GT(copy, b3);
  EXPECT_EQ(Db().Scalar(QStringLiteral("SELECT numer || wyslano FROM listy WHERE id = ?"), {copy}),
            Db().Scalar(QStringLiteral("SELECT numer || wyslano FROM listy WHERE id = ?"), {b2}));
  EXPECT_EQ(Rows(copy), Rows(b2));
  EXPECT_NE(PrzesylkiGrupy(Db(), copy), PrzesylkiGrupy(Db(), b2));
  EXPECT_THROW(DuplikujKsiazke(Db(), 999999), db::Error);

  UsunKsiazki(Db(), {b1, b2, b3});
  EXPECT_EQ(Db().Scalar(QStringLiteral("SELECT COUNT(*) FROM listy")).toLongLong(), 1);
  EXPECT_EQ(Db().Scalar(QStringLiteral("SELECT COUNT(*) FROM listy_item")).toLongLong(), 2);
}

TEST_F(PocztaDataTest, TheRateTableLoadsByNameAndSavesWholeOrNotAtAll) {
  QList<RodzajPrzesylki> r = WczytajStawki(Db());
  ASSERT_EQ(r.size(), 3);
  EXPECT_EQ(r[0].nazwa, QStringLiteral("List polecony"));
  EXPECT_EQ(r[2].nazwa, QStringLiteral("Za pobraniem"));
  ASSERT_EQ(r[0].pasma.size(), 6);
  EXPECT_EQ(r[0].pasma[2].waga, 350);
  EXPECT_DOUBLE_EQ(r[0].pasma[2].ekono, 1.7);

  // A save without changes rewrites both tables with new ids.
  ZapiszStawki(Db(), r);
  QList<RodzajPrzesylki> again = WczytajStawki(Db());
  ASSERT_EQ(again.size(), 3);
  EXPECT_NE(again[0].id, r[0].id);
  EXPECT_NE(again[0].pasma[0].id, r[0].pasma[0].id);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(again[i].nazwa, r[i].nazwa);
    EXPECT_EQ(again[i].pasma.size(), r[i].pasma.size());
  }
  // A price with a fraction keeps it.
  again[1].pasma[0].ekono = vb::CDbl(QStringLiteral("2,35"));
  ZapiszStawki(Db(), again);
  EXPECT_EQ(vb::CStr(WczytajStawki(Db())[1].pasma[0].ekono), QStringLiteral("2,35"));

  // A refused row (a name over 100 characters) keeps the stored rates.
  auto snapshot = [] {
    return Db().Scalar(QStringLiteral("SELECT group_concat(id || nazwa || plus, ';') FROM post_kat"))
               .toString() +
           Db().Scalar(QStringLiteral("SELECT group_concat(id || waga || ekono, ';') FROM post")).toString();
  };
  const QString before = snapshot();
  QList<RodzajPrzesylki> bad = WczytajStawki(Db());
  RodzajPrzesylki last;
  last.nazwa = QString(101, QLatin1Char('x'));
  bad << last;
  EXPECT_THROW(ZapiszStawki(Db(), bad), db::Error);
  EXPECT_EQ(snapshot(), before);
}

TEST_F(PocztaDataTest, LabelRowsStandOnceAndTakeTheirTextsFromTheRegisters) {
  ListView list;
  EXPECT_EQ(DodajEtykiety(&list, {{1, "A"}, {2, "B"}, {1, "A2"}}, QStringLiteral("person")), 2);
  EXPECT_EQ(DodajEtykiety(&list, {{2, "B2"}, {3, "C"}}, QStringLiteral("person")), 1);
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Item(2)->Text, QStringLiteral("B"));
  EXPECT_EQ(list.Item(3)->Key, QStringLiteral("ID=3"));
  EXPECT_EQ(list.Item(3)->SmallIcon, QStringLiteral("person"));

  // Invoices: one without a contractor, one that is gone.
  Db().Execute(QStringLiteral(
      "INSERT INTO faktury (id, numer, id_kontrahent, nazwisko) VALUES (901, 'F1', '7', 'Siódmy')"));
  Db().Execute(QStringLiteral(
      "INSERT INTO faktury (id, numer, id_kontrahent, nazwisko) VALUES (902, 'F2', NULL, 'Nikt')"));
  Db().Execute(QStringLiteral(
      "INSERT INTO faktury (id, numer, id_kontrahent, nazwisko) VALUES (903, 'F3', '8', 'Ósmy')"));
  EXPECT_EQ(KontrahenciFaktur(Db(), {903, 902, 999, 901}),
            QList<Etykieta>({{8, QStringLiteral("Ósmy")}, {7, QStringLiteral("Siódmy")}}));

  // Books: only stored contractors, book by book, by index.
  const qint64 b1 = Book(QStringLiteral("1"));
  const qint64 b2 = Book(QStringLiteral("2"));
  Item(b1, QStringLiteral("Ręczny"));
  Item(b1, QStringLiteral("Pięć"), 5);
  Item(b2, QStringLiteral("Sześć"), 6);
  Item(b2, QStringLiteral("Pięć bis"), 5);
  Db().Execute(QStringLiteral("UPDATE listy_item SET k_id = 0 WHERE k_nazwa = 'Ręczny'"));
  EXPECT_EQ(AdresaciKsiazek(Db(), {b1, b2}), QList<Etykieta>({{5, QStringLiteral("Pięć")},
                                                              {6, QStringLiteral("Sześć")},
                                                              {5, QStringLiteral("Pięć bis")}}));
}

}  // namespace
