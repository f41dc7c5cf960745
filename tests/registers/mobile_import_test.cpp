// The import of shop items into the registers and its numbering, against a
// new firm's file: one transaction, new contractors by NIP, the counters.
#include <gtest/gtest.h>

#include <QDate>
#include <QString>
#include <cmath>
#include <limits>

#include "mobile_fixture.h"
#include "registers/mobile_import.h"

namespace {

using namespace mobile;

// Each test seeds a firm's database, builds an ImportRequest from Request() and Item(), passes it
// to ImportShopItems and then reads the tables back with Cell, Rows and Option. The fixture fixes
// the starting state the expected numbers depend on: the order counter, one taken order number, a
// contractor folder and two goods. Failure tests compare row counts and counters with that state
// to show that nothing stayed behind. The day is fixed as well, because the numbers carry its
// month and year: December 2026 gives "/12/26".
const QDate kToday(2026, 12, 16);

class MobileImportTest : public MobileTest {
 protected:
  // The base SetUp has to come first, as everything below writes to the firm's database and
  // options. The ids read here are what the tests put into their items.
  void SetUp() override {
    MobileTest::SetUp();
    SetOptionRow(QStringLiteral("zlecenia_format"), QStringLiteral("[nr]###/[mm]/[rr]"));
    // The counter holds the last number used, so the search starts at 7. The order inserted below
    // already has 007/12/26, which makes 008/12/26 the first number an import can give.
    SetOptionRow(QStringLiteral("zamowienia_numer"), QStringLiteral("6"));
    SetOptionRow(QStringLiteral("zlecenia_numer"), QStringLiteral("0"));
    Db().Execute(QStringLiteral("INSERT INTO zamowienia (numer, nazwa) VALUES ('007/12/26', 'Stare')"));
    ogolny = Db().Scalar(QStringLiteral("SELECT id FROM kategorie_kontrahenci WHERE nazwa = 'Ogólny'"))
                 .toLongLong();
    // A lookup without a row converts to 0, so the folder is added just when the new firm does not
    // have it yet. Either way ogolny ends up with a usable id.
    if (ogolny == 0) {
      Db().Execute(QStringLiteral("INSERT INTO kategorie_kontrahenci (nazwa, id_kat) VALUES ('Ogólny', 0)"));
      ogolny = Db().LastInsertId();
    }
    Db().Execute(
        QStringLiteral("INSERT INTO towar (nazwa, indeks, jm, vat) VALUES ('Śruba', 'S1', 'szt.', '23')"));
    // The id must be read before the next INSERT, which would replace it with that of the second
    // good.
    sruba = Db().LastInsertId();
    Db().Execute(QStringLiteral(
        "INSERT INTO towar (nazwa, indeks, jm, vat) VALUES ('Naprawa roweru', 'N1', 'usł.', '23')"));
    naprawa = Db().LastInsertId();
  }

  ShopItem Item(qint64 id, const QString& nazwa, const QString& nip) const {
    ShopItem item;
    item.id = id;
    // The item's date is two days before kToday on purpose, so that a check can tell the order's
    // own date from the day of the import.
    item.data = QDateTime(QDate(2026, 12, 14), QTime(0, 0));
    item.nazwa = nazwa;
    item.ulica = QStringLiteral("Długa 5");
    item.kod = QStringLiteral("90-001");
    item.miejscowosc = QStringLiteral("Łódź");
    item.nip = nip;
    item.tel = QStringLiteral("600");
    item.email = QStringLiteral("a@b.pl");
    return item;
  }
  ImportRequest Request() const {
    ImportRequest r;
    // The folder that contractors added by the import are put in. A test that wants none added
    // overrides this or the option after calling Request().
    r.katalog = ogolny;
    r.today = kToday;
    return r;
  }
  static QString Cell(const QString& sql, const QVariantList& params = {}) {
    // Qt compares a null and an empty string as equal, so a check against QString() means "nothing
    // there" and does not tell NULL from empty text.
    return NzStr(Db().Scalar(sql, params));
  }
  // A table name cannot be bound as an SQL parameter, so it is joined to the text. Pass fixed
  // names here, as the tests do.
  static qint64 Rows(const QString& table) { return Count(QStringLiteral("SELECT COUNT(*) FROM ") + table); }

  qint64 ogolny = 0;
  qint64 sruba = 0;
  qint64 naprawa = 0;
};

// One import with two orders of the same buyer and two requests of another, followed through the
// registers, the order lines, the contractors and the counters.
TEST_F(MobileImportTest, OrdersAndRequestsAreNumberedAndNewBuyersAdded) {
  ImportRequest r = Request();
  ShopItem o3 = Item(3, QStringLiteral("Łódź Sp. z o.o."), QStringLiteral("1234567890"));
  o3.uwagi = QStringLiteral("Pierwsza\r\nDruga");
  o3.wysNazwa = QStringLiteral("Magazyn");
  // A line is the good's id, the quantity and the gross price. No good has the id 999999, so of
  // these two lines one is stored.
  o3.towary = {{sruba, 2, 12.5}, {999999, 1, 3}};
  ShopItem o7 = Item(7, QStringLiteral("Łódź Sp. z o.o."), QStringLiteral("1234567890"));
  ShopItem z12 = Item(12, QStringLiteral("Jan"), QString());
  z12.przedmiot = QStringLiteral("Rower");
  z12.czynnosci = QStringLiteral("Dętka");
  // The kind of a request arrives as the id of a good written as text. The import stores the
  // good's name, and "Inne" when the id is unknown, as with 77777 below.
  z12.rodzaj = QString::number(naprawa);
  ShopItem z13 = Item(13, QStringLiteral("Jan"), QString());
  z13.rodzaj = QStringLiteral("77777");
  r.zamowienia = {o3, o7};
  r.zlecenia = {z12, z13};
  const ImportResult result = ImportShopItems(Db(), r);
  // Counter 6 leads to 007, which is taken, so the orders get 008 and 009. The second search has
  // to see the number given to the first order in the same import.
  EXPECT_EQ(result.numeryZamowien, QStringList({"008/12/26", "009/12/26"}));
  EXPECT_EQ(result.numeryZlecen, QStringList({"001/12/26", "002/12/26"}));

  const QString k3 = Cell(QStringLiteral("SELECT id_kontrahent FROM zamowienia WHERE numer = '008/12/26'"));
  ASSERT_FALSE(k3.isEmpty());
  // The first order created its buyer: the contractor sits in the folder from the request, its
  // note carries the import's day in words, and its address fields come from the item.
  EXPECT_EQ(Cell(QStringLiteral("SELECT kat FROM kontrahenci WHERE id = ?"), {k3.toLongLong()}),
            QString::number(ogolny));
  EXPECT_EQ(Cell(QStringLiteral("SELECT notatki FROM kontrahenci WHERE id = ?"), {k3.toLongLong()}),
            QStringLiteral("Dodany automatycznie 16 grudnia 2026."));
  EXPECT_EQ(
      Cell(QStringLiteral(
               "SELECT nazwisko || '|' || ulica || '|' || kod || '|' || miejscowosc || '|' || nip || '|' "
               "|| tel || '|' || email FROM kontrahenci WHERE id = ?"),
           {k3.toLongLong()}),
      QStringLiteral("Łódź Sp. z o.o.|Długa 5|90-001|Łódź|1234567890|600|a@b.pl"));
  // The second order has the NIP of the contractor just added. Nobody new is created, and the
  // order's own link stays empty; the link is filled for the order that added the buyer.
  EXPECT_EQ(Cell(QStringLiteral("SELECT id_kontrahent FROM zamowienia WHERE numer = '009/12/26'")),
            QString());
  // The date is the item's 14 December and not the import's 16 December, and the line break in the
  // remarks is kept as CR LF.
  EXPECT_EQ(Cell(QStringLiteral(
                "SELECT nazwa || '|' || uwagi || '|' || wys_nazwa || '|' || substr(data, 1, 10) FROM "
                "zamowienia WHERE numer = '008/12/26'")),
            QStringLiteral("Łódź Sp. z o.o.|Pierwsza\r\nDruga|Magazyn|2026-12-14"));
  // The counter is left at the last number given, 9, not at the next free one. The taken 007 was
  // skipped and needs no trace of its own.
  EXPECT_EQ(Option("zamowienia_numer"), "9");
  EXPECT_EQ(Option("zamowienia_last"), "2026-12-16");
  EXPECT_EQ(Option("zlecenia_numer"), "2");
  // Option() reads the table directly; this reads the same value through AppOptions, so the
  // running program and the file must agree.
  EXPECT_EQ(AppOptions->GetOption(QStringLiteral("zamowienia_numer")), "9");

  // Only the line of a known good, its price in the number form.
  EXPECT_EQ(Cell(QStringLiteral(
                "SELECT COUNT(*) FROM zamowienia_pola p JOIN zamowienia z ON z.id = p.id_parent WHERE "
                "z.numer = '008/12/26'")),
            "1");
  // The quantity comes back as a number turned into text, "2.0", while the price is kept as text
  // with a decimal comma, "12,5". Name, index, unit and VAT are taken from the goods register, as
  // the item sends none of them.
  EXPECT_EQ(Cell(QStringLiteral(
                "SELECT nazwa || '|' || indeks || '|' || jm || '|' || vat || '|' || ilosc || '|' || brutto "
                "|| '|' || id_towar FROM zamowienia_pola")),
            QStringLiteral("Śruba|S1|szt.|23|2.0|12,5|") + QString::number(sruba));

  EXPECT_EQ(Cell(QStringLiteral("SELECT rodzaj FROM zlecenia WHERE numer = '001/12/26'")),
            QStringLiteral("Naprawa roweru"));
  EXPECT_EQ(Cell(QStringLiteral("SELECT rodzaj FROM zlecenia WHERE numer = '002/12/26'")),
            QStringLiteral("Inne"));
  EXPECT_EQ(
      Cell(QStringLiteral("SELECT przedmiot || '|' || czynnosci FROM zlecenia WHERE numer = '001/12/26'")),
      QStringLiteral("Rower|Dętka"));
  // The request's buyer without NIP was added once; the second matched it.
  const QString k12 = Cell(QStringLiteral("SELECT id_kontrahent FROM zlecenia WHERE numer = '001/12/26'"));
  EXPECT_FALSE(k12.isEmpty());
  EXPECT_EQ(Cell(QStringLiteral("SELECT id_kontrahent FROM zlecenia WHERE numer = '002/12/26'")), QString());
  // One contractor for the two orders and one for the two requests.
  EXPECT_EQ(Rows("kontrahenci"), 2);
}

// The rows are compared by count, since an import that finds the contractor and one that adds it
// both succeed.
TEST_F(MobileImportTest, ContractorsByTheNipRule) {
  AddKontrahent(QStringLiteral("Bez NIP"), 0, ogolny, QString());
  AddKontrahent(QStringLiteral("Z NIP"), 0, ogolny, QStringLiteral("123-456-78-90"));
  struct Case {
    QString nip;
    bool added;
  };
  const Case cases[] = {
      {QStringLiteral("1234567890"), false},     // the stored side loses "-"
      {QStringLiteral("123-456-78-90"), false},  // and the item's side too
      {QStringLiteral("123 456 78 90"), false},
      {QString(), false},  // matches the contractor without NIP
      {QStringLiteral("999"), true},
  };
  // The cases share one database, and every import leaves an order behind. Hence the count is
  // taken anew in each round, and the NIP that does add a contractor comes last.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nip.toStdString());
    const qint64 before = Rows("kontrahenci");
    ImportRequest r = Request();
    r.zamowienia = {Item(1, QStringLiteral("X"), c.nip)};
    ImportShopItems(Db(), r);
    EXPECT_EQ(Rows("kontrahenci"), before + (c.added ? 1 : 0));
  }
  // A cancelled folder dialog or the option off adds nobody.
  for (bool cancelled : {true, false}) {
    // The NIP 555 is unknown, so it would be added under the default request. The folder id -1 and
    // the switched-off option must each prevent that on their own.
    const qint64 before = Rows("kontrahenci");
    ImportRequest r = Request();
    if (cancelled)
      r.katalog = -1;
    else
      r.dodajKontrahentow = false;
    r.zamowienia = {Item(2, QStringLiteral("Y"), QStringLiteral("555"))};
    ImportShopItems(Db(), r);
    EXPECT_EQ(Rows("kontrahenci"), before);
  }
}

// In both halves a valid order comes before the item that fails, so the checks afterwards show
// that work already done is undone.
TEST_F(MobileImportTest, AFailureStoresNothingAndNamesTheItem) {
  const qint64 orders = Rows("zamowienia");
  ImportRequest r = Request();
  // Item 7 is refused for its name of 300 characters, after order 3 with its new contractor has
  // had its turn.
  r.zamowienia = {Item(3, QStringLiteral("Dobry"), QStringLiteral("1")),
                  Item(7, QString(300, QLatin1Char('x')), QString())};
  // The line gives the rollback something to undo in zamowienia_pola too.
  r.zamowienia[0].towary = {{sruba, 1, 1}};
  try {
    ImportShopItems(Db(), r);
    ADD_FAILURE();
  } catch (const ImportError& e) {
    EXPECT_FALSE(e.NoFreeNumber());
    EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QStringLiteral("Zamówienie nr 7 ("))) << e.what();
  }
  EXPECT_EQ(Rows("zamowienia"), orders);
  EXPECT_EQ(Rows("zamowienia_pola"), 0);
  EXPECT_EQ(Rows("kontrahenci"), 0);
  // Without the rollback the counter would have moved on to 8 for order 3.
  EXPECT_EQ(Option("zamowienia_numer"), "6");

  // A format without "[nr]" whose only number is taken.
  SetOptionRow(QStringLiteral("zlecenia_format"), QStringLiteral("STAŁY"));
  // The stored number is in lower case, so "STAŁY" is taken just because the comparison ignores
  // case, for the Polish letter as well.
  Db().Execute(QStringLiteral("INSERT INTO zlecenia (numer) VALUES ('stały')"));
  ImportRequest s = Request();
  // The order is fine and the request fails, so the two registers must share one transaction for
  // the order to disappear.
  s.zamowienia = {Item(3, QStringLiteral("Dobry"), QStringLiteral("1"))};
  s.zlecenia = {Item(12, QStringLiteral("Jan"), QString())};
  try {
    ImportShopItems(Db(), s);
    ADD_FAILURE();
  } catch (const ImportError& e) {
    EXPECT_TRUE(e.NoFreeNumber());
    EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("Wystąpił niemożliwy błąd."));
  }
  EXPECT_EQ(Rows("zamowienia"), orders);
  // The one request is the row inserted above by the test itself.
  EXPECT_EQ(Rows("zlecenia"), 1);
  EXPECT_EQ(Rows("kontrahenci"), 0);
  EXPECT_EQ(Option("zamowienia_numer"), "6");
}

TEST_F(MobileImportTest, NumbersByTheFormatAndTheFirstFreeOne) {
  struct Case {
    QString format;
    qint32 nr;
    QDate date;
    QString number;
  };
  // The "#" signs are counted over the whole format, set the least width of the number and vanish
  // from the result. With three of them 7 becomes 007 and 1234 stays whole; in "#[nr]/[rrrr]#"
  // there are two, so 3 becomes 03. The day is written without a leading zero.
  const Case cases[] = {
      {QStringLiteral("[nr]###/[mm]/[rr]"), 7, QDate(2024, 3, 1), QStringLiteral("007/03/24")},
      {QStringLiteral("[nr]###/[mm]/[rr]"), 1234, QDate(2024, 3, 1), QStringLiteral("1234/03/24")},
      {QStringLiteral("[nr]"), 12, QDate(2024, 3, 1), QStringLiteral("12")},
      {QStringLiteral("[dd]"), 1, QDate(2024, 3, 5), QStringLiteral("5")},
      {QStringLiteral("#[nr]/[rrrr]#"), 3, QDate(2024, 3, 5), QStringLiteral("03/2024")},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GenerujNumerWgFormatu(c.format, c.nr, c.date), c.number) << c.format.toStdString();

  // Together with the fixture's 007 the taken numbers are now 7, 8 and 10, which leaves a gap at
  // 9.
  Db().Execute(QStringLiteral("INSERT INTO zamowienia (numer) VALUES ('008/12/26'), ('010/12/26')"));
  const QString f = QStringLiteral("[nr]###/[mm]/[rr]");
  EXPECT_EQ(ZnajdzWolnyNumer(Db(), f, 6, QStringLiteral("zamowienia"), kToday), 9);  // 007 and 008 taken
  // The search starts after the number it is given: from 9 it tries 10, which is taken, and
  // returns 11.
  EXPECT_EQ(ZnajdzWolnyNumer(Db(), f, 9, QStringLiteral("zamowienia"), kToday), 11);
  // The same text in the other register does not count.
  EXPECT_EQ(ZnajdzWolnyNumer(Db(), f, 6, QStringLiteral("zlecenia"), kToday), 7);
  EXPECT_EQ(ZnajdzWolnyNumer(Db(), f, 12000, QStringLiteral("zamowienia"), kToday), 12001);
  // Passing from four digits to five must not end the search.
  EXPECT_EQ(ZnajdzWolnyNumer(Db(), f, 9999, QStringLiteral("zamowienia"), kToday), 10000);
  // This is the largest signed 32-bit number, so there is no next one to try. The answer is an
  // empty optional and not a number that wrapped around to a negative.
  EXPECT_EQ(ZnajdzWolnyNumer(Db(), f, 2147483647, QStringLiteral("zamowienia"), kToday), std::nullopt);
  Db().Execute(QStringLiteral("INSERT INTO zamowienia (numer) VALUES ('x')"));
  // The format has no "[nr]", so every counter gives the same text "X", and the stored 'x' takes
  // it. The search has to give up instead of running on.
  EXPECT_EQ(ZnajdzWolnyNumer(Db(), QStringLiteral("X"), 0, QStringLiteral("zamowienia"), kToday),
            std::nullopt);
}

// A buyer whose NIP comes with dashes, imported twice: one contractor.
TEST_F(MobileImportTest, ADashedNipIsOneBuyerAcrossImports) {
  for (int round = 0; round < 2; ++round) {
    ImportRequest r = Request();
    // The ids 20 and 21 make these two different orders, so the buyer is recognised by the NIP
    // alone.
    r.zamowienia = {Item(20 + round, QStringLiteral("Kreski"), QStringLiteral("526-000-00-01"))};
    ImportShopItems(Db(), r);
  }
  EXPECT_EQ(Rows("kontrahenci"), 1);
  // The dashes are dropped for the comparison only; the contractor keeps the NIP as it was sent.
  EXPECT_EQ(Cell(QStringLiteral("SELECT nip FROM kontrahenci")), QStringLiteral("526-000-00-01"));
}

// Lines of goods the register does not have are left out, and the closing
// message names the orders and how many of their lines.
TEST_F(MobileImportTest, LinesOfUnknownGoodsAreLeftOutAndNamed) {
  ImportRequest r = Request();
  ShopItem o3 = Item(3, QStringLiteral("A"), QStringLiteral("1"));
  o3.towary = {{sruba, 1, 2}, {999999, 1, 1}, {sruba, 2, 3}, {0, 1, 1}, {-5, 1, 1}};
  ShopItem o4 = Item(4, QStringLiteral("B"), QStringLiteral("2"));
  o4.towary = {{sruba, 1, 2}};
  ShopItem o5 = Item(5, QStringLiteral("C"), QStringLiteral("3"));
  o5.towary = {{999999, 1, 1}};
  r.zamowienia = {o3, o4, o5};
  const ImportResult result = ImportShopItems(Db(), r);
  // Two lines from order 3, one from order 4 and none from order 5, which is still stored without
  // lines.
  EXPECT_EQ(Rows("zamowienia_pola"), 3);
  EXPECT_EQ(Rows("zamowienia"), 4);
  ASSERT_EQ(result.pominiete.size(), 2);
  // The positions count from 1, as the user sees them. Order 4 lost nothing and therefore has no
  // entry.
  EXPECT_EQ(result.pominiete[0].pozycje, QList<int>({2, 4, 5}));
  EXPECT_EQ(ImportSummary(result),
            QStringLiteral("Import przebiegł pomyślnie!\r\n\r\n"
                           "Pominięto pozycje z towarem, którego nie ma w kartotece:\r\n"
                           "zamówienie nr 3 (zapisane jako 008/12/26): 3 z 5 poz. (2, 4, 5)\r\n"
                           "zamówienie nr 5 (zapisane jako 010/12/26): 1 z 1 poz. (1)"));
  // An import that stored nothing never says it went well.
  EXPECT_EQ(ImportSummary(ImportResult()), QStringLiteral("Nic nie zostało zaimportowane."));
  ImportResult one;
  // A result with nothing but a request's number also counts as a success.
  one.numeryZlecen = {QStringLiteral("001/12/26")};
  EXPECT_EQ(ImportSummary(one), QStringLiteral("Import przebiegł pomyślnie!"));
}

// A quantity or price that is no number from 0 to the largest amount
// refuses the whole import, naming the order and the line.
TEST_F(MobileImportTest, AQuantityOrPriceOutOfRangeRefusesTheImport) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double ilosc, brutto;
    QString cause;
  };
  const Case cases[] = {
      {1e308, 1, QStringLiteral("niepoprawna ilość (1E+308)")},
      {-7, 1, QStringLiteral("niepoprawna ilość (-7)")},
      {1, -1e300, QStringLiteral("niepoprawna cena (-1E+300)")},
      {1, inf, QStringLiteral("niepoprawna cena (nie jest liczbą)")},
      {std::nan(""), 1, QStringLiteral("niepoprawna ilość (nie jest liczbą)")},
      {1, 1e15, QStringLiteral("niepoprawna cena (1E+15)")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cause.toStdString());
    ImportRequest r = Request();
    ShopItem good = Item(3, QStringLiteral("Dobry"), QStringLiteral("1"));
    good.towary = {{sruba, 1, 1}};
    ShopItem bad = Item(9, QStringLiteral("Zły"), QStringLiteral("2"));
    // The wrong line is the second, so the message must say "pozycja towaru 2". The good line
    // before it and the good order before that must both be undone.
    bad.towary = {{sruba, 1, 1}, {sruba, c.ilosc, c.brutto}};
    r.zamowienia = {good, bad};
    try {
      ImportShopItems(Db(), r);
      ADD_FAILURE();
    } catch (const ImportError& e) {
      EXPECT_FALSE(e.NoFreeNumber());
      EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(
          QStringLiteral("Zamówienie nr 9 (Zły): pozycja towaru 2: ") + c.cause))
          << e.what();
    }
    // The order left is the one from SetUp.
    EXPECT_EQ(Rows("zamowienia"), 1);
    EXPECT_EQ(Rows("zamowienia_pola"), 0);
    EXPECT_EQ(Rows("kontrahenci"), 0);
    EXPECT_EQ(Option("zamowienia_numer"), "6");
  }
  // The texts as the service sent them pass the same reader: only a plain
  // number from 0 to the largest amount.
  const QString digits400(400, QLatin1Char('9'));
  const struct {
    QString ilosc, brutto, cause;
  } texts[] = {
      {"1e308", "1", "niepoprawna ilość (\"1e308\" nie jest liczbą)"},
      {"1", "inf", "niepoprawna cena (\"inf\" nie jest liczbą)"},
      {"1", "1,5", "niepoprawna cena (\"1,5\" nie jest liczbą)"},
      {"922337203685478", "1", "niepoprawna ilość (922337203685478)"},
      {"1", "-1", "niepoprawna cena (-1)"},
      {digits400, "1", "niepoprawna ilość (nie jest liczbą)"},
  };
  for (const auto& t : texts) {
    SCOPED_TRACE(t.cause.toStdString());
    ImportRequest r = Request();
    ShopItem bad = Item(9, QStringLiteral("Zły"), QStringLiteral("2"));
    // The numbers in the line are valid, so a refusal can come only from the texts set below. This
    // shows that the texts are read when present.
    mobile::ShopLine line(sruba, 1, 1);
    line.iloscText = t.ilosc;
    line.bruttoText = t.brutto;
    bad.towary = {line};
    r.zamowienia = {bad};
    try {
      ImportShopItems(Db(), r);
      ADD_FAILURE();
    } catch (const ImportError& e) {
      EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(
          QStringLiteral("Zamówienie nr 9 (Zły): pozycja towaru 1: ") + t.cause))
          << e.what();
    }
    EXPECT_EQ(Rows("zamowienia"), 1);
    EXPECT_EQ(Rows("zamowienia_pola"), 0);
  }
  // The bounds themselves are stored.
  ImportRequest r = Request();
  ShopItem edge = Item(3, QStringLiteral("Brzeg"), QStringLiteral("1"));
  // Both ends belong to the allowed range: a quantity of 0 and a price of exactly the largest
  // amount.
  edge.towary = {{sruba, 0, kNajwiekszaWartoscLinii}};
  r.zamowienia = {edge};
  ImportShopItems(Db(), r);
  EXPECT_EQ(Rows("zamowienia_pola"), 1);
}

}  // namespace
