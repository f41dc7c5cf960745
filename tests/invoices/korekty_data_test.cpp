// The correction of a stored invoice without its window: what the wizard is
// filled with, the correction number, the save with its stock moves in one
// transaction, the print request and the warehouse documents.
#include <gtest/gtest.h>

#include <algorithm>

#include "../database/newcompany.h"
#include "database/companydb.h"
#include "faktury_fixture.h"
#include "invoices/korekty_data.h"
#include "shared/recordmark.h"
#include "support/testsupport.h"
#include "support/today.h"

using namespace korekty;
using fakturyfixture::Insert;

namespace {

// The wizard's state as the correction command prepares it on `db`, with
// line i's quantity corrected to the given text.
Korekta Przygotowana(db::Database& db, qint64 id, const QMap<int, QString>& ilosci = {},
                     const QString& tytul = QStringLiteral("Zwrot towaru")) {
  // The callback returns No, in the shape of the restart question NastepnyNumer asks, so preparing
  // a wizard here doesn't restart the numbering. The last argument is the number pattern for
  // amounts.
  const Przygotowanie p = Przygotuj(
      db, id, QDate(2024, 3, 20), [] { return false; }, QStringLiteral("0.00"));
  // The state starts from what Przygotuj read, and the save works on that reading, so a wizard
  // prepared before another user's save carries the older picture of the invoice.
  Korekta k(p.odczyt);
  k.id = id;
  k.rodzaj = p.rodzaj;
  // The number is this fixed text whatever p.numerFaktury says. A test that needs another number
  // has to set numer, and numerFaktury with it, after this call.
  k.numer = QStringLiteral("01/03/24");
  k.tytul = tytul;
  k.sposob = QStringLiteral("gotówka");
  k.data = QDate(2024, 3, 20);
  k.dataOtrzymania = QDate(2024, 3, 21);
  // kNiePodano stands for "no person chosen"; the save stores it as an empty korekta_osoba.
  k.osoba = kNiePodano;
  k.osoba2 = QStringLiteral("Jan Nowak");
  // A purchase gets no number of its own from Przygotuj, so the optional is empty there and
  // becomes 0.
  k.numerFaktury = p.numerFaktury.value_or(0);
  k.linie = p.linie;
  // The key is the zero-based line index and must exist in k.linie, as the index isn't checked.
  // Cell 4 is the quantity, kept as text the way a user types it, so "3,5" with a comma is valid.
  for (auto it = ilosci.begin(); it != ilosci.end(); ++it) k.linie[it.key()].cells[4] = it.value();
  return k;
}

// Each test works on its own new company database filled by the fixture, so stock, counters and
// invoices from one test can't reach another. Only the AfterLineStored hook is shared by the whole
// process and has to be cleared by hand.
class KorektyData : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = newcompany::Create();
    ASSERT_TRUE(db_);
    firm_ = fakturyfixture::Build(*db_);
    // Opcje below changes the options with an UPDATE, which would touch nothing in an empty table,
    // so one row has to exist before any test runs.
    if (db_->Scalar(QStringLiteral("SELECT COUNT(*) FROM faktury_opcje")).toLongLong() == 0)
      Insert(*db_, QStringLiteral("faktury_opcje"), {"numer", "ostatnia", "zerowanie", "zerowanie_okres"},
             {0, QDate(2024, 1, 1), 0, QStringLiteral("0")});
    korekty::AfterLineStored = nullptr;
  }
  // The hook is global. A test that leaves a throwing hook behind would make the saves of later
  // tests fail, so it is cleared both before and after each one.
  void TearDown() override { korekty::AfterLineStored = nullptr; }

  // Sets the correction counter, the date of the last correction and the restart rule. There is no
  // WHERE because the table is treated as one row. The flag is written as -1 for true, and a null
  // QVariant leaves the last date empty.
  void Opcje(qint64 numer, const QVariant& ostatnia, bool zerowanie, const QString& okres) {
    db_->Execute(QStringLiteral("UPDATE faktury_opcje SET korekta_numer = ?, korekta_ostatnia = ?, "
                                "zerowanie = ?, zerowanie_okres = ?"),
                 {numer, ostatnia, zerowanie ? -1 : 0, okres});
  }
  // Adds goods with the given stock and returns their id. An invoice line has to carry this id for
  // its correction to move the stock.
  qint64 Towar(double stan) {
    return Insert(*db_, QStringLiteral("towar"), {"nazwa", "indeks", "jm", "vat", "brutto", "stan"},
                  {QStringLiteral("Kabel zasilający"), QStringLiteral("KAB"), QStringLiteral("szt."),
                   QStringLiteral("23"), 20.0, stan});
  }
  // Reads the stock from the database each time, so it also sees what a second connection has
  // stored.
  double Stan(qint64 towar) {
    return db_->Scalar(QStringLiteral("SELECT stan FROM towar WHERE id = ?"), {towar}).toDouble();
  }
  Korekta Z(qint64 id, const QMap<int, QString>& ilosci = {}) { return Przygotowana(*db_, id, ilosci); }

  std::unique_ptr<db::Database> db_;
  fakturyfixture::Firm firm_;
};

// Cells 5 and 7 are the net and gross price of one unit, after discount: 100 less 10% is 90,00
// gross, and 90 / 1.23 gives 73,17 net. The quantity of 2 doesn't enter into it.
TEST_F(KorektyData, LinesCarryTheDiscountInTheirPrice) {
  const qint64 id = fakturyfixture::Invoice(*db_, QStringLiteral("FV 9"), 0, false, false, firm_.kontrahent);
  fakturyfixture::Line(*db_, id, QStringLiteral("Rabat"), QVariant(), 2, QStringLiteral("100"),
                       QStringLiteral("23"), 10);
  fakturyfixture::Line(*db_, id, QStringLiteral("Zwolniony"), QVariant(), 1, QStringLiteral("50"),
                       QStringLiteral("zw."));
  const Przygotowanie p = Przygotuj(
      *db_, id, QDate(2024, 3, 20), [] { return false; }, QStringLiteral("0.00"));
  ASSERT_EQ(p.linie.size(), 2);
  EXPECT_EQ(p.linie[0].cells, QStringList({"Rabat", "IDX", "szt.", "", "2", "73,17", "23", "90,00"}));
  // cena keeps the plain number "90", while the cell shows the same price formatted as "90,00".
  EXPECT_EQ(p.linie[0].cena, QStringLiteral("90"));
  // The line was stored without goods, which comes through as an empty id.
  EXPECT_EQ(p.linie[0].towarId, QString());
  // An exempt line has no tax to take out, so net and gross are the same 50,00.
  EXPECT_EQ(p.linie[1].cells[5], p.linie[1].cells[7]);
  EXPECT_EQ(p.linie[1].cells[7], QStringLiteral("50,00"));
}

TEST_F(KorektyData, SaleAndPurchaseSwapBlocksAndPersons) {
  Insert(*db_, QStringLiteral("kontrahenci_kontakt"), {"id_kontrahent", "nazwisko"},
         {firm_.kontrahent, QStringLiteral("Zofia Kos")});
  // A buyer name of two lines is set up here so that the check below can show its shortening: the
  // first line stays and the rest becomes "...", giving "Alfa...".
  db_->Execute(QStringLiteral("UPDATE faktury SET nazwisko = ? WHERE id = ?"),
               {QStringLiteral("Alfa\r\nDział zakupów"), firm_.sprzedaz});
  // The UPDATE that follows needs a row to work on; the inserted name is overwritten at once.
  if (db_->Scalar(QStringLiteral("SELECT COUNT(*) FROM opcje_dane_firmy")).toLongLong() == 0)
    Insert(*db_, QStringLiteral("opcje_dane_firmy"), {"nazwa_firmy"}, {QStringLiteral("x")});
  db_->Execute(
      QStringLiteral("UPDATE opcje_dane_firmy SET nazwa_firmy = 'Nasza', ul = 'Krótka 2', "
                     "kod = '11-111', miejscowosc = 'Kraków', nip = '999'"));

  const Przygotowanie s = Przygotuj(
      *db_, firm_.sprzedaz, QDate(2024, 3, 20), [] { return false; }, QStringLiteral("0.00"));
  // The kind 0 is a sale: the own firm stands as seller and the contractor as buyer. For the
  // purchase further down the two blocks change places, and so do the two lists of persons.
  EXPECT_EQ(s.rodzaj, 0);
  EXPECT_EQ(s.sprzedawca, QStringList({"Nasza", "Krótka 2", "11-111 Kraków", "999"}));
  EXPECT_EQ(s.nabywca, QStringList({"Alfa...", "Długa 1", "00-001 Warszawa", "123-456-78-90"}));
  ASSERT_EQ(s.osoby.size(), 3);  // the firm's persons issue a sale
  ASSERT_EQ(s.osoby2.size(), 1);
  EXPECT_EQ(s.osoby2[0].nazwisko, QStringLiteral("Zofia Kos"));
  EXPECT_EQ(s.osoba, QStringLiteral("Cyran"));
  EXPECT_EQ(s.osoba2, QStringLiteral("Jan Nowak"));
  // A sale's correction takes its number from the program's counter. The purchase below has none,
  // since there the number is typed in.
  EXPECT_TRUE(s.numerFaktury.has_value());
  EXPECT_EQ(s.walutaKod, QStringLiteral("PLN"));

  const Przygotowanie z = Przygotuj(
      *db_, firm_.zakup, QDate(2024, 3, 20), [] { return false; }, QStringLiteral("0.00"));
  EXPECT_EQ(z.sprzedawca[0], QStringLiteral("Alfa Sp. z o.o."));
  EXPECT_EQ(z.nabywca[0], QStringLiteral("Nasza"));
  ASSERT_EQ(z.osoby.size(), 1);  // the contractor's contacts issue a purchase
  EXPECT_EQ(z.osoby[0].nazwisko, QStringLiteral("Zofia Kos"));
  EXPECT_EQ(z.osoba, QStringLiteral("Cyran"));  // the stored issuing person
  EXPECT_FALSE(z.numerFaktury.has_value());

  // The currency comes from the invoice itself: this one is stored in EUR, the sale above in PLN.
  EXPECT_EQ(Przygotuj(
                *db_, firm_.korekta, QDate(2024, 3, 20), [] { return false; }, "0.00")
                .walutaKod,
            QStringLiteral("EUR"));

  // Without a contractor id only "(nie podano)" remains for the contacts.
  db_->Execute(QStringLiteral("UPDATE faktury SET id_kontrahent = -1 WHERE id = ?"), {firm_.sprzedaz});
  EXPECT_TRUE(Przygotuj(
                  *db_, firm_.sprzedaz, QDate(2024, 3, 20), [] { return false; }, "0.00")
                  .osoby2.isEmpty());

  // An unknown invoice is handled in two ways: Przygotuj throws, while MaKorekte returns an empty
  // optional. Callers of MaKorekte must check for that before they dereference it.
  EXPECT_THROW(Przygotuj(
                   *db_, 999999, QDate(2024, 3, 20), [] { return false; }, "0.00"),
               db::Error);
  EXPECT_FALSE(MaKorekte(*db_, 999999).has_value());
  // The star matters. Without it the check would ask whether the invoice was found, which is true
  // for a corrected and an uncorrected invoice alike.
  EXPECT_TRUE(*MaKorekte(*db_, firm_.korekta));
  EXPECT_FALSE(*MaKorekte(*db_, firm_.sprzedaz));
}

TEST_F(KorektyData, NextNumberAndRestartQuestion) {
  // answer is what the user would reply to the restart question, and asked tells whether the
  // question may come up at all. In the rows with answer true and asked false, a question put by
  // mistake would be caught by the flag.
  struct Case {
    qint64 numer;
    QVariant ostatnia;
    bool zerowanie;
    const char* okres;
    bool answer;
    qint64 expected;
    bool asked;
  } cases[] = {
      {0, QDate(2023, 1, 1), true, "0", true, 1, false},           // none given yet: 1, no question
      {4, QDate(2024, 2, 10), true, "0", false, 5, true},          // monthly, earlier month, No
      {4, QDate(2024, 2, 10), true, "0", true, 1, true},           // monthly, earlier month, Yes
      {4, QDate(2024, 1, 10), true, "1", true, 5, false},          // yearly, same year
      {4, QVariant(), true, "0", false, 5, true},                  // empty last date counts as another month
      {4, QVariant(), true, "1", true, 5, false},                  // but not as another year
      {4, QDate(2023, 1, 10), false, "1", true, 5, false},         // restart off
      {40000, QDate(2024, 3, 1), false, "0", true, 40001, false},  // beyond 16 bits
  };
  for (const Case& c : cases) {
    // The options are rewritten for each row, so the rows don't depend on their order.
    Opcje(c.numer, c.ostatnia, c.zerowanie, QString::fromLatin1(c.okres));
    bool asked = false;
    // The new correction is dated 20 March 2024 in every row. With counter 4 and a last date of 10
    // February, a monthly restart is due: Yes gives 1, No goes on with 4 + 1 = 5.
    const qint64 n = NastepnyNumer(
        *db_, QDate(2024, 3, 20),
        [&] {
          asked = true;
          return c.answer;
        },
        QStringLiteral("[nr]/[mm]/[rr]##"));
    EXPECT_EQ(n, c.expected) << c.numer << " " << c.okres;
    EXPECT_EQ(asked, c.asked) << c.numer << " " << c.okres;
  }
}

// GenerujNumer takes the counter by reference: a number at the start of the box replaces it, and
// the returned text is built again from the pattern and the date. That is why n is set anew before
// most of the calls.
TEST_F(KorektyData, NumberBoxRebuildsThePattern) {
  const QString forma = QStringLiteral("[nr]/[mm]/[rrrr]");
  qint64 n = 7;
  // A text that already fits the pattern comes back unchanged, with its leading 7 read as the
  // number.
  EXPECT_EQ(GenerujNumer(forma, QStringLiteral("7/03/2024"), n, QDate(2024, 3, 5)),
            QStringLiteral("7/03/2024"));
  EXPECT_EQ(n, 7);
  n = 12;
  // A bare "15" overrides the 12 offered and is filled out to 15/03/2024.
  EXPECT_EQ(GenerujNumer(forma, QStringLiteral("15"), n, QDate(2024, 3, 5)), QStringLiteral("15/03/2024"));
  EXPECT_EQ(n, 15);
  n = 12;
  // With no number in the box the counter's 12 stays, and the month comes from the date given,
  // here April.
  EXPECT_EQ(GenerujNumer(forma, QStringLiteral("abc"), n, QDate(2024, 4, 1)), QStringLiteral("12/04/2024"));
  EXPECT_EQ(n, 12);
  n = 1;
  EXPECT_EQ(GenerujNumer(forma, QStringLiteral("40000"), n, QDate(2024, 4, 1)),
            QStringLiteral("40000/04/2024"));
}

TEST_F(KorektyData, SaveStoresEveryLineAndMovesStockByTheDifference) {
  const qint64 kabel = Towar(10);
  // The invoice has 50 already paid. The checks after the save show that a correction leaves both
  // the payment and the IsPaid flag alone.
  const qint64 id = fakturyfixture::Invoice(*db_, QStringLiteral("07/03/24"), 0, false, false,
                                            firm_.kontrahent, 1.0, "PLN", 50);
  fakturyfixture::Line(*db_, id, QStringLiteral("Kabel zasilający"), kabel, 3, QStringLiteral("20"),
                       QStringLiteral("23"));
  fakturyfixture::Line(*db_, id, QStringLiteral("Usługa serwisowa"), QVariant(), 1, QStringLiteral("110,7"),
                       QStringLiteral("23"));
  // The counter has to be set before Z is called, because preparing the wizard reads it: from 0
  // the next number is 1.
  Opcje(0, QVariant(), false, QStringLiteral("0"));
  const QVariant paidBefore = db_->Scalar(QStringLiteral("SELECT IsPaid FROM faktury WHERE id = ?"), {id});

  // Only the first line is corrected, from 3 to 2. The service line goes through the save
  // unchanged and must still be stored as corrected.
  Korekta k = Z(id, {{0, QStringLiteral("2")}});
  EXPECT_EQ(k.numerFaktury, 1);
  const korekty::Zapisana w = ZapiszKorekte(*db_, k);
  // This is the number of the corrected invoice, not the correction's own 01/03/24.
  EXPECT_EQ(w.numerDokumentu, QStringLiteral("07/03/24"));
  EXPECT_TRUE(w.towarChanged);

  auto rs = db_->OpenRecordset(
      QStringLiteral(
          "SELECT korekta, korekta_numer, korekta_data, korekta_tytul, korekta_osoba, korekta_osoba2, "
          "korekta_sposob, korekta_data_otrzymania, IsPaid, numer, wplaty FROM faktury WHERE id = ?"),
      {id});
  EXPECT_TRUE(rs->Field("korekta").toBool());
  EXPECT_EQ(rs->Field("korekta_numer").toString(), QStringLiteral("01/03/24"));
  EXPECT_EQ(rs->Field("korekta_data").toDate(), QDate(2024, 3, 20));
  EXPECT_EQ(rs->Field("korekta_tytul").toString(), QStringLiteral("Zwrot towaru"));
  // The helper chose kNiePodano for this person, and the marker's text must not reach the table.
  EXPECT_EQ(rs->Field("korekta_osoba").toString(), QString());
  EXPECT_EQ(rs->Field("korekta_osoba2").toString(), QStringLiteral("Jan Nowak"));
  EXPECT_TRUE(rs->Field("korekta_data_otrzymania").isNull());  // a sale has no receipt date
  EXPECT_EQ(rs->Field("IsPaid"), paidBefore);
  EXPECT_EQ(rs->Field("wplaty").toDouble(), 50.0);
  rs.reset();

  // Ordering by rowid returns the lines in the order they were added, which the checks by position
  // rely on.
  auto lines = db_->OpenRecordset(
      QStringLiteral("SELECT ilosc, brutto, korekta_nazwa, korekta_ilosc, korekta_brutto, korekta_vat "
                     "FROM faktury_pola WHERE kat = ? ORDER BY rowid"),
      {id});
  // The original quantity stays at 3 beside the corrected 2. The correction lives in columns of
  // its own and the invoice's figures aren't overwritten.
  EXPECT_EQ(lines->Field("ilosc").toDouble(), 3.0);
  EXPECT_EQ(lines->Field("korekta_nazwa").toString(), QStringLiteral("Kabel zasilający"));
  EXPECT_EQ(lines->Field("korekta_ilosc").toDouble(), 2.0);
  EXPECT_EQ(lines->Field("korekta_brutto").toDouble(), 20.0);
  lines->MoveNext();
  // The line that nobody changed also gets its full set of correction values, equal to the
  // original ones.
  EXPECT_EQ(lines->Field("korekta_nazwa").toString(), QStringLiteral("Usługa serwisowa"));
  EXPECT_EQ(lines->Field("korekta_ilosc").toDouble(), 1.0);
  EXPECT_DOUBLE_EQ(lines->Field("korekta_brutto").toDouble(), 110.7);
  lines.reset();

  // The sale took 3 pieces and the correction leaves 2, so one comes back: 10 + (3 - 2) = 11.
  EXPECT_EQ(Stan(kabel), 11.0);
  auto opcje =
      db_->OpenRecordset(QStringLiteral("SELECT korekta_numer, korekta_ostatnia FROM faktury_opcje"));
  // Saving a sale's correction moves the counter to its number and the last date to the
  // correction's date.
  EXPECT_EQ(opcje->Field(0).toLongLong(), 1);
  EXPECT_EQ(opcje->Field(1).toDate(), QDate(2024, 3, 20));
}

// For a sale the stock changes by old minus new: 5 to 3 gives 100 + 2 = 102. For a purchase it
// changes by new minus old: 5 to 8 gives 103. The kind of document follows from both the direction
// and the invoice type: 0 and 2 for a sale raised and lowered, 1 and 4 for a purchase. Kind 4 is
// the one whose quantity is negative.
TEST_F(KorektyData, StockMovesAndWarehousePasses) {
  struct Case {
    int rodzaj;
    double ilosc;
    const char* korekta;
    double stan;  // after, from 100
    int kind;     // -1: no document
    const char* qty;
  } cases[] = {
      {0, 5, "3", 102, 2, "2"},       {0, 5, "8", 97, 0, "3"},  {1, 5, "8", 103, 1, "3"},
      {1, 5, "3", 98, 4, "-2"},       {0, 5, "5", 100, -1, ""}, {0, 0, "4", 100, 0, "4"},
      {0, 5, "3,5", 101.5, 2, "1,5"},
  };
  for (const Case& c : cases) {
    // Each row uses new goods, so the stock starts from 100 every time and the expected figures
    // don't add up across rows.
    const qint64 towar = Towar(100);
    const qint64 id =
        fakturyfixture::Invoice(*db_, QStringLiteral("FV X"), c.rodzaj, false, false, firm_.kontrahent);
    fakturyfixture::Line(*db_, id, QStringLiteral("Kabel"), towar, c.ilosc, QStringLiteral("20"),
                         QStringLiteral("23"));
    // The save has to come first: DokumentyMagazynowe gets just the invoice's id and heading, not
    // the Korekta, and so works from the stored correction.
    ZapiszKorekte(*db_, Z(id, {{0, QString::fromLatin1(c.korekta)}}));
    EXPECT_DOUBLE_EQ(Stan(towar), c.stan) << c.rodzaj << " " << c.korekta;
    const auto docs = DokumentyMagazynowe(*db_, id, c.rodzaj, QStringLiteral("FV X"), QDate(2024, 3, 20),
                                          QStringLiteral("0.00"));
    // An unchanged quantity (5 to 5) calls for no warehouse document, so there is nothing more to
    // compare in this row.
    if (c.kind < 0) {
      EXPECT_TRUE(docs.isEmpty());
      continue;
    }
    ASSERT_EQ(docs.size(), 1);
    EXPECT_EQ(docs[0].Rodzaj, c.kind);
    ASSERT_EQ(docs[0].Lista.size(), 1);
    EXPECT_EQ(docs[0].Lista[0].Ilosc, QString::fromLatin1(c.qty));
    EXPECT_EQ(docs[0].Lista[0].TowarId, QString::number(towar));
    EXPECT_EQ(docs[0].Lista[0].CenaBrutto, QStringLiteral("20,00"));
    // The save has already moved the stock, as checked above, so the document is marked not to
    // change the quantity a second time.
    EXPECT_TRUE(docs[0].nDontChangeQuantity);
    EXPECT_FALSE(docs[0].poleChangeEnabled);
    EXPECT_EQ(docs[0].NumerFaktury, QStringLiteral("FV X"));
    // The document takes the date passed in, at midnight.
    EXPECT_EQ(docs[0].poleData, QDateTime(QDate(2024, 3, 20), QTime(0, 0)));
    ASSERT_TRUE(docs[0].Kontrahent.has_value());
    EXPECT_EQ(docs[0].Kontrahent->Nazwa, QStringLiteral("Alfa Sp. z o.o."));
  }
}

TEST_F(KorektyData, RaisedAndLoweredGiveTwoDocumentsRaisedFirst) {
  // Both goods start at 10. A goes from 5 to 3, so 2 come back and the stock is 12; B goes from 5
  // to 6, so one more leaves and the stock is 9.
  const qint64 a = Towar(10), b = Towar(10);
  const qint64 id = fakturyfixture::Invoice(*db_, QStringLiteral("FV Y"), 0, false, false, firm_.kontrahent);
  fakturyfixture::Line(*db_, id, QStringLiteral("A"), a, 5, QStringLiteral("20"), QStringLiteral("23"));
  fakturyfixture::Line(*db_, id, QStringLiteral("Usługa"), QVariant(), 1, QStringLiteral("10"),
                       QStringLiteral("23"));
  fakturyfixture::Line(*db_, id, QStringLiteral("B"), b, 5, QStringLiteral("20"), QStringLiteral("23"));
  ZapiszKorekte(*db_, Z(id, {{0, QStringLiteral("3")}, {1, QStringLiteral("7")}, {2, QStringLiteral("6")}}));
  EXPECT_EQ(Stan(a), 12.0);
  EXPECT_EQ(Stan(b), 9.0);
  const auto docs = DokumentyMagazynowe(*db_, id, 0, QStringLiteral("FV Y"), QDate(2024, 3, 20), "0.00");
  ASSERT_EQ(docs.size(), 2);
  EXPECT_EQ(docs[0].Rodzaj, 0);
  // The service is raised as well, from 1 to 7, and stands before B on the invoice. B being first
  // on the list shows that a line without goods is left out.
  EXPECT_EQ(docs[0].Lista[0].Nazwa, QStringLiteral("B"));
  EXPECT_EQ(docs[1].Rodzaj, 2);
  EXPECT_EQ(docs[1].Lista[0].Nazwa, QStringLiteral("A"));

  // With the stock box cleared nothing moves.
  const qint64 c = Towar(10);
  const qint64 id2 = fakturyfixture::Invoice(*db_, QStringLiteral("FV Z"), 0, false, false, firm_.kontrahent);
  fakturyfixture::Line(*db_, id2, QStringLiteral("C"), c, 5, QStringLiteral("20"), QStringLiteral("23"));
  Korekta k = Z(id2, {{0, QStringLiteral("1")}});
  // Stock moves are on by default in a prepared correction, as the saves above rely on, so the
  // cleared box has to be set here.
  k.zmianaStanu = false;
  EXPECT_FALSE(ZapiszKorekte(*db_, k).towarChanged);
  EXPECT_EQ(Stan(c), 10.0);
}

TEST_F(KorektyData, PurchaseKeepsCounterAndStoresReceiptDate) {
  // The counter starts at a recognisable 5, which must still be there after the purchase is
  // corrected.
  Opcje(5, QDate(2024, 1, 1), false, QStringLiteral("0"));
  Korekta k = Z(firm_.zakup);
  // A purchase correction bears the number the other firm gave it, so any text will do and the
  // program's counter isn't used.
  k.numer = QStringLiteral("KZ/1");
  ZapiszKorekte(*db_, k);
  // The receipt date set by the helper is kept for a purchase; for a sale the same field is stored
  // as NULL.
  EXPECT_EQ(
      db_->Scalar(QStringLiteral("SELECT korekta_data_otrzymania FROM faktury WHERE id = ?"), {firm_.zakup})
          .toDate(),
      QDate(2024, 3, 21));
  EXPECT_EQ(db_->Scalar(QStringLiteral("SELECT korekta_numer FROM faktury_opcje")).toLongLong(), 5);
}

TEST_F(KorektyData, FailureAtLastLineLeavesEverythingAsBefore) {
  const qint64 a = Towar(10);
  const qint64 id = fakturyfixture::Invoice(*db_, QStringLiteral("FV F"), 0, false, false, firm_.kontrahent);
  fakturyfixture::Line(*db_, id, QStringLiteral("A"), a, 5, QStringLiteral("20"), QStringLiteral("23"));
  // Both lines point at the same goods, so a stock move left over from either of them would show
  // in one figure.
  fakturyfixture::Line(*db_, id, QStringLiteral("B"), a, 2, QStringLiteral("20"), QStringLiteral("23"));
  Opcje(3, QDate(2024, 3, 1), false, QStringLiteral("0"));
  // Collects all that a save may change: the invoice heading, its lines, the stock and the
  // counter. IFNULL is needed because in SQLite joining text with NULL gives NULL, and
  // group_concat skips such rows, so untouched lines would vanish from the picture.
  auto snapshot = [&] {
    QStringList s;
    for (const char* sql :
         {"SELECT korekta, korekta_numer, korekta_tytul, korekta_data FROM faktury WHERE id = ?",
          "SELECT group_concat(IFNULL(korekta_ilosc, 'n') || '/' || IFNULL(korekta_nazwa, 'n')) FROM "
          "faktury_pola "
          "WHERE kat = ?"}) {
      auto rs = db_->OpenRecordset(QString::fromLatin1(sql), {id});
      for (int i = 0; i < rs->FieldCount(); ++i) s << rs->Field(i).toString();
    }
    s << QString::number(Stan(a));
    // This join has no IFNULL and works because Opcje has just set both a number and a date.
    s << db_->Scalar(QStringLiteral("SELECT korekta_numer || ' ' || korekta_ostatnia FROM faktury_opcje"))
             .toString();
    return s;
  };
  const QStringList before = snapshot();
  // The hook gets the number of the line just stored, counted from 1, so on this invoice 2 is the
  // last line. By then both lines have been written, and the rollback has the most to undo.
  korekty::AfterLineStored = [](int n) {
    if (n == 2) throw db::Error(3035, QStringLiteral("dysk pełny"));
  };
  EXPECT_THROW(ZapiszKorekte(*db_, Z(id, {{0, QStringLiteral("1")}, {1, QStringLiteral("1")}})), db::Error);
  EXPECT_EQ(snapshot(), before);
}

// Corrected quantities no line value can hold: the save says which line and
// stores nothing, the stock as it was.
TEST_F(KorektyData, QuantitiesNoAmountHoldsStoreNothing) {
  const qint64 a = Towar(10);
  const qint64 id = fakturyfixture::Invoice(*db_, QStringLiteral("FV Q"), 0, false, false, firm_.kontrahent);
  fakturyfixture::Line(*db_, id, QStringLiteral("A"), a, 5, QStringLiteral("20"), QStringLiteral("23"));
  fakturyfixture::Line(*db_, id, QStringLiteral("B"), a, 2, QStringLiteral("20"), QStringLiteral("23"));
  // Whole tables are compared, so a change to any other invoice or goods would be noticed too. The
  // same picture serves all three rows, as each must leave it intact.
  const QString before = fakturyfixture::Rows(*db_, {"faktury", "faktury_pola", "towar"});
  struct Case {
    int line;
    const char* ilosc;
    const char* message;
  };
  // The first two quantities are refused as quantities. The third is accepted as one, but at a
  // price of 20 the line comes to about 2e15, which is beyond what a value may be. Messages count
  // lines from 1, so index 1 is reported as "pozycji 2".
  for (const Case& c : {Case{0, "1e308", "Korekta: Ilość w pozycji 1 przekracza"},
                        Case{1, "-1e20", "Korekta: Ilość w pozycji 2 przekracza"},
                        Case{1, "99999999999999", "Korekta: Wartość w pozycji 2 przekracza"}}) {
    SCOPED_TRACE(c.ilosc);
    try {
      ZapiszKorekte(*db_, Z(id, {{c.line, QString::fromUtf8(c.ilosc)}}));
      // Reached when the save returns without throwing, which would otherwise pass unnoticed.
      ADD_FAILURE() << "stored";
    } catch (const db::Error& e) {
      EXPECT_TRUE(e.Description().startsWith(QString::fromUtf8(c.message))) << e.Description().toStdString();
    }
    EXPECT_EQ(fakturyfixture::Rows(*db_, {"faktury", "faktury_pola", "towar"}), before);
  }
  // After three refused saves the invoice can still be corrected. The comma in "12,5" is read as a
  // decimal separator.
  ZapiszKorekte(*db_, Z(id, {{0, QStringLiteral("12,5")}}));
  EXPECT_EQ(db_->Scalar(QStringLiteral(
                            "SELECT korekta_ilosc FROM faktury_pola WHERE kat = ? ORDER BY rowid LIMIT 1"),
                        {id})
                .toDouble(),
            12.5);
}

// Two users open the correction wizard on one invoice (two connections to
// its file) and both press "Zakończ": the first correction is stored with
// its stock move; the second save is refused, stores nothing and leaves
// the stock as the first one moved it. A sale gives back what the
// correction took off the invoice, a purchase the other way.
TEST_F(KorektyData, ASecondCorrectionOfOneInvoiceIsRefusedAndMovesNoStock) {
  struct Case {
    int rodzaj;
    double stan;  // after the first correction, 10 → 8, from 100
  } cases[] = {{0, 102}, {1, 98}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rodzaj);
    const qint64 towar = Towar(100);
    const qint64 id =
        fakturyfixture::Invoice(*db_, QStringLiteral("FV 10"), c.rodzaj, false, false, firm_.kontrahent);
    fakturyfixture::Line(*db_, id, QStringLiteral("Kabel"), towar, 10, QStringLiteral("20"),
                         QStringLiteral("23"));
    // Resets the counter for each kind of invoice, so the second round doesn't carry on from the
    // first.
    Opcje(0, QVariant(), false, QStringLiteral("0"));
    auto other = db::Database::Open(db_->Path());
    ASSERT_TRUE(other);
    // Both wizards open before either saves: the command found no
    // correction for both.
    ASSERT_FALSE(*MaKorekte(*db_, id));
    // The two corrections differ just in their titles, which tell afterwards whose was stored.
    // Both must be prepared before the first save, or the second wizard would already read a
    // corrected invoice.
    const Korekta mine = Przygotowana(*db_, id, {{0, QStringLiteral("8")}}, QStringLiteral("Moja"));
    const Korekta theirs = Przygotowana(*other, id, {{0, QStringLiteral("8")}}, QStringLiteral("Ich"));

    const Zapisana first = ZapiszKorekte(*other, theirs);
    EXPECT_FALSE(first.maJuzKorekte);
    EXPECT_TRUE(first.towarChanged);
    EXPECT_DOUBLE_EQ(Stan(towar), c.stan);
    // For the purchase the last date is still NULL, and without IFNULL the whole text would be
    // NULL and the number would be lost from the comparison.
    const QString counter = db_->Scalar(QStringLiteral("SELECT korekta_numer || ' ' || "
                                                       "IFNULL(korekta_ostatnia, '') FROM faktury_opcje"))
                                .toString();

    // The refusal comes back as a flag in the result, not as an exception, so the caller has to
    // look at maJuzKorekte before treating the correction as stored. A second move would have
    // brought the sale's stock to 104.
    const Zapisana second = ZapiszKorekte(*db_, mine);
    EXPECT_TRUE(second.maJuzKorekte);
    EXPECT_FALSE(second.towarChanged);
    EXPECT_DOUBLE_EQ(Stan(towar), c.stan);
    EXPECT_EQ(db_->Scalar(QStringLiteral("SELECT korekta_tytul FROM faktury WHERE id = ?"), {id}).toString(),
              QStringLiteral("Ich"));
    EXPECT_EQ(
        db_->Scalar(QStringLiteral("SELECT korekta_ilosc FROM faktury_pola WHERE kat = ?"), {id}).toDouble(),
        8.0);
    EXPECT_EQ(db_->Scalar(QStringLiteral("SELECT korekta_numer || ' ' || IFNULL(korekta_ostatnia, '') FROM "
                                         "faktury_opcje"))
                  .toString(),
              counter);
    EXPECT_EQ(kMaJuzKorekte, QStringLiteral("Ta faktura posiada już korektę! Zapisano ją w innym oknie "
                                            "programu, gdy ten kreator był otwarty. Tej korekty nie "
                                            "zapisano."));
  }
}

// Has to stay even: sales and purchases alternate, and the last check in the parent test expects
// exactly half of the invoices to be sales.
constexpr int kKorygowane = 40;

// The second instance in the test below: "file|order" opens a wizard on
// every invoice of the parent's file (each found without a correction),
// and on "start" saves each, 10 → 8, in its order ("wstecz" from the last
// invoice). Says "wynik <saved> <refused>".
TEST(KorektyInstancje, DrugaInstancja) {
  const QStringList args = testsupport::ChildArgument().split(QLatin1Char('|'));
  // In an ordinary run of the suite there is no "file|order" argument, so the test skips itself.
  // It does its work when the parent test starts it by name.
  if (args.size() != 2) GTEST_SKIP() << "runs as an instance of the test below";
  auto database = db::Database::Open(args[0], DatabasePassword());
  ASSERT_TRUE(database);
  db::Database& db = *database;
  QList<Korekta> wizards;
  {
    // The inner braces close this recordset before the saves begin, so no read of the invoices
    // stays open while two processes write to the file.
    db::RecordsetPtr rs =
        db.OpenRecordset(QStringLiteral("SELECT id FROM faktury WHERE numer LIKE 'R/%' ORDER BY id"));
    for (; !rs->Eof(); rs->MoveNext()) {
      const qint64 id = rs->Field(0).toLongLong();
      ASSERT_FALSE(*MaKorekte(db, id));
      // The helper puts 01/03/24 on every wizard in both processes. Distinct numbers on the stored
      // sales therefore come from the save replacing a number that is already taken.
      wizards << Przygotowana(db, id, {{0, QStringLiteral("8")}}, args[1]);
    }
  }
  ASSERT_EQ(wizards.size(), kKorygowane);
  // One process starts from the first invoice and the other from the last, so each gets some
  // invoices first and is refused on others.
  if (args[1] == QLatin1String("wstecz")) std::reverse(wizards.begin(), wizards.end());
  // All wizards are open by now. Waiting for "start" makes sure that neither process saves while
  // the other is still preparing, since its check for an existing correction would then fail.
  testsupport::SayToParent("gotowy");
  ASSERT_EQ(testsupport::ReadFromParent(), QByteArray("start"));
  int saved = 0, refused = 0;
  for (const Korekta& k : wizards) {
    if (ZapiszKorekte(db, k).maJuzKorekte)
      ++refused;
    else
      ++saved;
  }
  // The parent looks for this exact form, the word, a space and two numbers, as in "wynik 25 15".
  testsupport::SayToParent(QByteArrayLiteral("wynik ") + QByteArray::number(saved) + ' ' +
                           QByteArray::number(refused));
}

// Two instances of the program, each a process of its own, correct the
// same invoices, every one of which both opened the wizard on before
// either saved: each invoice carries one correction, its goods moved once,
// and every second save was refused.
TEST(KorektyInstancje, TwoProcessesCorrectingTheSameInvoicesStoreOneCorrectionEach) {
  QString path;
  // Holds the goods in the order of the invoices, so that goods[i] belongs to R/i in the checks at
  // the end.
  QList<qint64> goods;
  {
    auto database = newcompany::Create(QStringLiteral("Firma Testowa"));
    ASSERT_TRUE(database);
    db::Database& db = *database;
    const fakturyfixture::Firm firm = fakturyfixture::Build(db);
    // One transaction covers all the invoices, and it is committed before the block ends and the
    // database is closed. The child processes then find the complete set.
    db::Transaction tx(db);
    for (int i = 0; i < kKorygowane; ++i) {
      goods << Insert(db, QStringLiteral("towar"), {"nazwa", "indeks", "jm", "vat", "brutto", "stan"},
                      {QStringLiteral("Towar %1").arg(i), QStringLiteral("T%1").arg(i),
                       QStringLiteral("szt."), QStringLiteral("23"), 20.0, 999990.0});
      // Even numbers are sales and odd ones purchases. The "R/" prefix is what the child selects
      // by, and it keeps the fixture's own invoices out of the run.
      const qint64 id =
          fakturyfixture::Invoice(db, QStringLiteral("R/%1").arg(i), i % 2, false, false, firm.kontrahent);
      fakturyfixture::Line(db, id, QStringLiteral("Towar %1").arg(i), goods.last(), 10, QStringLiteral("20"),
                           QStringLiteral("23"));
    }
    tx.Commit();
    path = db.Path();
  }
  // The first argument must match the suite and test name above exactly, as it picks the test the
  // child process runs.
  testsupport::ChildProcess first(QStringLiteral("KorektyInstancje.DrugaInstancja"), path + "|naprzod");
  testsupport::ChildProcess second(QStringLiteral("KorektyInstancje.DrugaInstancja"), path + "|wstecz");
  // Both must report ready before either is started; otherwise the first could finish its saves
  // before the second had opened its wizards.
  ASSERT_TRUE(first.WaitFor("gotowy"));
  ASSERT_TRUE(second.WaitFor("gotowy"));
  first.Send("start");
  second.Send("start");
  ASSERT_TRUE(first.Finish(300000));
  ASSERT_TRUE(second.Finish(300000));
  int saved = 0, refused = 0;
  for (const testsupport::ChildProcess* child : {&first, &second}) {
    // The child's output also holds the test framework's own lines, so the result is searched for.
    // The 6 skips "wynik " and the text is cut at the end of that line.
    const qsizetype at = child->Output().indexOf(QStringLiteral("wynik "));
    ASSERT_GE(at, 0) << child->Output().toStdString();
    const QStringList counts = child->Output().mid(at + 6).section(QLatin1Char('\n'), 0, 0).split(' ');
    ASSERT_EQ(counts.size(), 2);
    saved += counts[0].toInt();
    refused += counts[1].toInt();
  }
  // How the saves divide between the processes changes from run to run, so just the sums are
  // checked: 80 attempts on 40 invoices give 40 stored and 40 refused.
  EXPECT_EQ(saved, kKorygowane);
  EXPECT_EQ(refused, kKorygowane);

  auto database = db::Database::Open(path, DatabasePassword());
  ASSERT_TRUE(database);
  db::Database& db = *database;
  EXPECT_EQ(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM faktury WHERE numer LIKE 'R/%' AND korekta <> 0"))
                .toInt(),
            kKorygowane);
  // Quantities went from 10 to 8, so each stock of 999990 moves by 2 once. If both saves had moved
  // it, a sale would end at 999994 and a purchase at 999986.
  for (int i = 0; i < kKorygowane; ++i) {
    SCOPED_TRACE(i);
    // A sale gives back 2 of what it took off; a purchase takes 2 off.
    EXPECT_DOUBLE_EQ(db.Scalar(QStringLiteral("SELECT stan FROM towar WHERE id = ?"), {goods[i]}).toDouble(),
                     i % 2 == 0 ? 999992.0 : 999988.0);
  }
  // The sales' correction numbers, each given once.
  EXPECT_EQ(db.Scalar(QStringLiteral("SELECT COUNT(DISTINCT korekta_numer) FROM faktury WHERE numer LIKE "
                                     "'R/%' AND rodzaj = 0"))
                .toInt(),
            kKorygowane / 2);
}

// The count is one for the original plus the number typed for copies, each if its box is ticked:
// original and "3" copies give 4. With copies unticked the "5" is ignored and 1 is left. A text
// that isn't a number counts as 0, though the request to print still stands.
TEST(KorektyDruk, CountAndOriginalFlag) {
  struct Case {
    bool check1, oryginal, kopia;
    const char* copies;
    bool drukuj;
    int count;
    bool flag;
  } cases[] = {
      {true, true, true, "3", true, 4, true},     {true, false, true, "2", true, 2, false},
      {true, false, true, "abc", true, 0, false}, {false, true, true, "3", false, 0, false},
      {true, false, false, "3", false, 0, false}, {true, true, false, "5", true, 1, true},
  };
  for (const Case& c : cases) {
    const Druk d = DrukKorekty(c.check1, c.oryginal, c.kopia, QString::fromLatin1(c.copies));
    EXPECT_EQ(d.drukuj, c.drukuj) << c.copies;
    // When nothing is to be printed, the count and the flag have no meaning to the caller and
    // aren't checked.
    if (!c.drukuj) continue;
    EXPECT_EQ(d.count, c.count) << c.copies;
    EXPECT_EQ(d.oryginal, c.flag) << c.copies;
  }
}

// Two instances correcting two invoices at once: the number both were
// offered is stored by the other first, so this save gives the correction
// the next free number and says which; the counter follows the highest
// number, a correction dated a month back keeps to its own month and leaves
// the counter and its date, and a restart offers the month's first number
// no correction holds.
TEST_F(KorektyData, ANumberTakenMeanwhileIsReplacedAndTheCounterNeverFallsBack) {
  // Fixes the program's current date for this test, so its result doesn't depend on the day it is
  // run.
  const testsupport::ChosenToday today(QDate(2024, 3, 20));
  Opcje(0, QVariant(), true, QStringLiteral("0"));
  const qint64 a = fakturyfixture::Invoice(*db_, QStringLiteral("FV 1"), 0, false, false, firm_.kontrahent);
  const qint64 b = fakturyfixture::Invoice(*db_, QStringLiteral("FV 2"), 0, false, false, firm_.kontrahent);
  const qint64 c = fakturyfixture::Invoice(*db_, QStringLiteral("FV 3"), 0, false, false, firm_.kontrahent);
  // The date is cut to its first 10 characters, so a time stored with it doesn't matter to the
  // comparison.
  auto counter = [&] {
    return db_
        ->Scalar(QStringLiteral("SELECT korekta_numer || ' ' || substr(korekta_ostatnia, 1, 10) FROM "
                                "faktury_opcje"))
        .toString();
  };
  auto number = [&](qint64 id) {
    return db_->Scalar(QStringLiteral("SELECT korekta_numer FROM faktury WHERE id = ?"), {id}).toString();
  };

  const QString wzor = QStringLiteral("[nr]/[mm]/[rr]##");
  Korekta mine = Z(a);
  // The save needs the number pattern to write a replacement number; the helper doesn't set it.
  mine.wzor = wzor;
  ASSERT_EQ(mine.numerFaktury, 1);
  ASSERT_EQ(mine.numer, QStringLiteral("01/03/24"));
  {
    // The second connection prepares and saves while "mine" is already open with number 1, so both
    // hold the same offer and the other one gets it.
    auto other = db::Database::Open(db_->Path());
    Korekta theirs = Z(b);
    theirs.wzor = wzor;
    const korekty::Zapisana w = ZapiszKorekte(*other, theirs);
    EXPECT_TRUE(w.numerZajety.isEmpty());
  }
  // 01/03/24 is taken by now, so the save moves on to 2 and reports both numbers, the one wanted
  // and the one given. The user is told by the text built from the pair.
  const korekty::Zapisana w = ZapiszKorekte(*db_, mine);
  EXPECT_EQ(w.numerZajety, QStringLiteral("01/03/24"));
  EXPECT_EQ(w.numer, QStringLiteral("02/03/24"));
  EXPECT_EQ(korekty::NumerZmienionyTekst(w.numerZajety, w.numer),
            QStringLiteral("Numer 01/03/24 ma już inna korekta. Korektę zapisano z numerem 02/03/24."));
  EXPECT_EQ(number(a), QStringLiteral("02/03/24"));
  EXPECT_EQ(number(b), QStringLiteral("01/03/24"));
  // The counter follows the number really stored, 2, and not the 1 the wizard was opened with.
  EXPECT_EQ(counter(), QStringLiteral("2 2024-03-20"));

  // Dated a month back: its number keeps to February, and the counter and
  // its date stay March's.
  Korekta back = Z(c);
  back.wzor = wzor;
  back.data = QDate(2024, 2, 20);
  // Number and text are set together, as the save gets both. The 3 is higher than the counter's 2,
  // so the check below shows that the earlier date is what keeps the counter where it is.
  back.numerFaktury = 3;
  back.numer = QStringLiteral("03/02/24");
  EXPECT_TRUE(ZapiszKorekte(*db_, back).numerZajety.isEmpty());
  EXPECT_EQ(counter(), QStringLiteral("2 2024-03-20"));

  // In April the restart is due and "Tak" gives 1. A last date that an
  // older version moved back makes it due in March too: "Tak" then offers
  // March's first number no correction holds.
  EXPECT_EQ(NastepnyNumer(
                *db_, QDate(2024, 4, 2), [] { return true; }, QStringLiteral("[nr]/[mm]/[rr]##")),
            1);
  // The last date is put back to February, so the monthly restart is due for a March correction.
  // The counter is set to 3 so that simply going on would give 4, which tells the two outcomes
  // apart.
  Opcje(3, QDate(2024, 2, 28), true, QStringLiteral("0"));
  // March already has 01/03/24 and 02/03/24, so the first free number is 3. The stored 03/02/24
  // belongs to February and doesn't block it.
  EXPECT_EQ(NastepnyNumer(
                *db_, QDate(2024, 3, 20), [] { return true; }, QStringLiteral("[nr]/[mm]/[rr]##")),
            3);
}

}  // namespace
