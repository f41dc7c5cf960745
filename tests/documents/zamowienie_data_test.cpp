// The customer order's data side without its window: a save read back
// column by column, in one transaction (rolled back whole on a failure),
// the duplicate lookup, empty dates kept Null, the WZ made from an order,
// and the sale invoice made from an order or a statement as the wizard
// shows it (lines, buyer label, notes and totals).
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <limits>

#include "database/newcompany.h"
#include "documents/faktura_z_zamowienia.h"
#include "documents/zamowienia_data.h"
#include "documents/zamowienie_data.h"
#include "invoices/faktury_new_open.h"
#include "invoices/faktury_new_wizard.h"
#include "invoices/vat.h"
#include "shared/modal.h"
#include "shared/recordmark.h"
#include "shared/settings.h"
#include "shared/state.h"
#include "shared/typednumber.h"
#include "support/readmark.h"
#include "support/storedrows.h"

namespace {

// Fixture in which every test starts from a new company database with two goods. Tests save orders
// through zamowienie::Zapisz or insert statements by plain SQL, then compare the stored rows as
// text or turn the document into a WZ request or an invoice prefill. The database, the options and
// the amount format are globals shared with the code under test, so SetUp assigns all three before
// each test.
class ZamowienieData : public ::testing::Test {
 protected:
  void SetUp() override {
    CurrentDatabase = newcompany::Create("Firma Testowa");
    // The firm's own summation mode (by net prices on a new firm).
    AppOptions = std::make_unique<clsOptions>();
    // InvoiceFromAnOrder changes this global and TearDown does not put it back, so each test
    // depends on it being set here.
    AmountFormat = "0.00";
    // The gross prices are chosen for round net ones: 12,30 / 1,23 = 10,00 and 54 / 1,08 = 50,00,
    // which keeps the expected invoice cells easy to check by hand.
    screw = Goods("Śruba M6", "S-6", "szt.", "23", 12.3);
    glue = Goods("Klej", "K-1", "kg", "8", 54);
  }
  void TearDown() override {
    AppOptions.reset();
    CurrentDatabase.reset();
  }
  static db::Database& Db() { return *CurrentDatabase; }
  // Returns the new row's id, which must be read right after the insert, before another insert
  // replaces it.
  static qint64 Goods(const QString& nazwa, const QString& indeks, const QString& jm, const QString& vat,
                      double brutto) {
    testsupport::ExecuteAsStored(
        Db(),
        "INSERT INTO towar (nazwa, indeks, jm, vat, brutto, marza, stan, kat, rodzaj) "
        "VALUES (?, ?, ?, ?, ?, 0, 10, 1, 1)",
        {nazwa, indeks, jm, vat, brutto});
    return Db().LastInsertId();
  }
  // Writes each cell followed by "|" and each row followed by a line feed. Null becomes "<null>",
  // so it can be told from an empty text: a row of Null and "" reads "<null>||".
  static QString Dump(const char* sql) {
    QString text;
    // The query goes through fromLatin1, so its text has to stay plain ASCII; Polish letters in a
    // literal would be garbled.
    db::RecordsetPtr rs = Db().OpenRecordset(QString::fromLatin1(sql));
    for (; !rs->Eof(); rs->MoveNext()) {
      for (int i = 0; i < rs->FieldCount(); ++i)
        text += (rs->Field(i).isNull() ? "<null>" : rs->Field(i).toString()) + '|';
      text += '\n';
    }
    return text;
  }
  // A snapshot for comparing the state before and after a save. The options table is included
  // because a save also writes the order counter there, and the fixed sort orders make equal
  // contents give equal text.
  static QString Everything() {
    return Dump("SELECT * FROM zamowienia ORDER BY id") +
           Dump("SELECT * FROM zamowienia_pola ORDER BY rowid") +
           Dump("SELECT * FROM options ORDER BY nazwa");
  }
  // The order's id is left at its default, so saving the sample adds a new order. The delivery
  // name, street and postcode differ from the buyer's, so a mix-up of those columns shows.
  static zamowienie::Zamowienie Sample(const QString& numer) {
    zamowienie::Zamowienie z;
    z.numer = numer;
    z.data = QDateTime(QDate(2010, 3, 5), QTime(0, 0));
    z.dataZaplaty = QDateTime(QDate(2010, 3, 19), QTime(0, 0));
    z.dataRealizacji = QDateTime(QDate(2010, 3, 15), QTime(0, 0));
    z.kontrahent.Id = "7";
    z.kontrahent.Nazwa = "Firma A";
    z.kontrahent.Ulica = "Kwiatowa 1";
    z.kontrahent.Kod = "00-950";
    z.kontrahent.Miejscowosc = "Warszawa";
    z.kontrahent.NIP = "123-456-32-18";
    z.tel = "22 111";
    z.email = "a@x.pl";
    z.add1 = "pierwsze";
    z.add2 = "drugie";
    z.uwagi = "Dostawa rano";
    z.wysNazwa = "Magazyn Firmy A";
    z.wysUlica = "Polna 2";
    z.wysKod = "01-234";
    z.wysMiejscowosc = "Warszawa";
    return z;
  }
  // The fields run: goods id, name, index, unit, quantity, VAT rate, gross price. The price is
  // text with a decimal comma and is kept as typed, "12,3" and not "12,30".
  QList<zamowienie::Linia> Lines() const {
    return {{QString::number(screw), "Śruba M6", "S-6", "szt.", 3, "23", "12,3"},
            {QString::number(glue), "Klej", "K-1", "kg", 1, "8", "54"}};
  }
  // A save's options for the stored order `id` as its editor takes them at
  // its read.
  zamowienie::ZapisOpcje Read(qint64 id) {
    const testsupport::DocumentRead read =
        testsupport::ReadDocument(Db(), QStringLiteral("zamowienia_pola"), QStringLiteral("id_parent"), id);
    zamowienie::ZapisOpcje opcje(read.mark);
    opcje.odczytLinie = read.lines;
    return opcje;
  }
  // Each order made here carries the number "12/2010", so a test that needs another number calls
  // Zapisz itself. No counter is passed.
  qint64 Order(const QList<zamowienie::Linia>& linie) {
    return zamowienie::Zapisz(Db(), Sample("12/2010"), linie,
                              zamowienie::ZapisOpcje(recordmark::Mark(recordmark::New{})));
  }
  // A statement of the service order "12/2024": 2 × 12,30 at "23" and
  // 1 × 5,00 at "8", 2,5 hours at "40".
  qint64 Statement(const QString& drugaStawka = "8") {
    Db().Execute("INSERT INTO zlecenia (numer, data, nazwa, wykonano) VALUES ('12/2024', ?, 'Firma A', -1)",
                 {QDateTime(QDate(2024, 3, 5), QTime(0, 0))});
    // Taken before the next insert, because it links the statement to its service order; the
    // statement's own id is likewise read before its lines are added.
    const qint64 zlecenie = Db().LastInsertId();
    Db().Execute(
        "INSERT INTO zestawienia (id_zlecenie, numer, nazwa, kod, miejscowosc, ulica, nip, id_kontrahent, "
        "zamowienie, godziny_is, godziny, godziny_cena, czynnosci_wykonane) VALUES (?, 'ZS/1', 'Firma A', "
        "'00-950', 'Warszawa', 'Kwiatowa 1', '123-456-32-18', '7', 0, -1, 2.5, '40', 'Wymiana łożysk')",
        {zlecenie});
    const qint64 id = Db().LastInsertId();
    StatementLine(id, QString::number(screw), 2, "23", "12,3");
    StatementLine(id, QString::number(glue), 1, drugaStawka, "5");
    return id;
  }
  // Both lines get the same name and index, unlike the goods they point to. The expected "Towar"
  // and "T" on the invoice thus show that the texts come from the statement's line and not from
  // the goods table.
  static void StatementLine(qint64 id, const QString& towar, double ilosc, const QString& vat,
                            const QString& brutto) {
    Db().Execute(
        "INSERT INTO zestawienia_pola (id_zestawienie, id_towar, nazwa, indeks, jm, ilosc, vat, brutto) "
        "VALUES (?, ?, 'Towar', 'T', 'szt.', ?, ?, ?)",
        {id, towar, ilosc, vat, brutto});
  }
  // In the expected rows below, cell 4 is the quantity, 5 the net price, 6 the VAT rate and 7 the
  // gross price, counted from 0.
  static QList<QStringList> Cells(const FakturaNewPrefill& p) {
    QList<QStringList> rows;
    for (const fakturynew::Linia& l : p.Lista) rows << l.cells;
    return rows;
  }
  // The price text carried beside the formatted cells: "12,3" where the cell shows "12,30".
  static QStringList Prices(const FakturaNewPrefill& p) {
    QStringList out;
    for (const fakturynew::Linia& l : p.Lista) out << l.cena;
    return out;
  }
  // The wizard filled from the prefill, without showing it: its totals.
  static QString WizardTotals(const FakturaNewPrefill& p) {
    auto w = PrepareFakturyNewWizard(p, nullptr);
    return w->Label3->text();
  }
  // The fixed day makes the dates and the proposed number predictable. AmountFormat is read at
  // each call, so a test can change it between two invoices.
  FakturaNewPrefill Invoice(fakturazam::Zrodlo zrodlo, qint64 id) {
    return fakturazam::Prefill(Db(), zrodlo, id, QDate(2024, 5, 6), AmountFormat);
  }

  qint64 screw = -1, glue = -1;
};

TEST_F(ZamowienieData, SavedOrderReadsBackWithItsLinesAndCounter) {
  // A firm without the counter rows gets them.
  Db().Execute("DELETE FROM options WHERE nazwa IN ('zamowienia_numer', 'zamowienia_last')");
  zamowienie::ZapisOpcje opcje(recordmark::Mark(recordmark::New{}));
  // With the counter given, the save stores it together with the order's own date, here
  // 2010-03-05, as the last one used.
  opcje.licznik = 1;
  const qint64 id = zamowienie::Zapisz(Db(), Sample("01/03/10"), Lines(), opcje);
  // Taken from the freshly stored order, for the second save further down.
  const zamowienie::ZapisOpcje read = Read(id);
  const std::optional<zamowienie::Zamowienie> z = zamowienie::Wczytaj(Db(), id);
  // Stops the test here, since the lines below dereference the result.
  ASSERT_TRUE(z);
  const zamowienie::Zamowienie s = Sample("01/03/10");
  EXPECT_EQ(z->numer, s.numer);
  EXPECT_EQ(z->data, s.data);
  EXPECT_EQ(z->dataZaplaty, s.dataZaplaty);
  EXPECT_EQ(z->dataRealizacji, s.dataRealizacji);
  EXPECT_EQ((QStringList{z->kontrahent.Id, z->kontrahent.Nazwa, z->kontrahent.Ulica, z->kontrahent.Kod,
                         z->kontrahent.Miejscowosc, z->kontrahent.NIP}),
            (QStringList{"7", "Firma A", "Kwiatowa 1", "00-950", "Warszawa", "123-456-32-18"}));
  EXPECT_EQ((QStringList{z->tel, z->email, z->add1, z->add2, z->uwagi, z->wysNazwa, z->wysUlica, z->wysKod,
                         z->wysMiejscowosc}),
            (QStringList{"22 111", "a@x.pl", "pierwsze", "drugie", "Dostawa rano", "Magazyn Firmy A",
                         "Polna 2", "01-234", "Warszawa"}));
  EXPECT_EQ(Dump("SELECT id_parent, id_towar, nazwa, ilosc, vat, brutto FROM zamowienia_pola ORDER BY rowid"),
            QString("%1|%2|Śruba M6|3|23|12,3|\n%1|%3|Klej|1|8|54|\n").arg(id).arg(screw).arg(glue));
  // zamowienia_visible matches the pattern too but is no part of the counter, so it is left out by
  // name.
  EXPECT_EQ(Dump("SELECT nazwa, wartosc FROM options WHERE nazwa LIKE 'zamowienia_%' AND nazwa <> "
                 "'zamowienia_visible' ORDER BY nazwa"),
            "zamowienia_last|2010-03-05|\nzamowienia_numer|1|\n");

  // Saved again, edited: the same row, the lines written anew, no counter.
  zamowienie::Zamowienie edited = *z;
  edited.tel = "22 222";
  // The id that Wczytaj put into the order makes this an update, and the same id comes back.
  // mid(1) drops the screw, so a line kept from the first save would show up next to the glue.
  EXPECT_EQ(zamowienie::Zapisz(Db(), edited, Lines().mid(1), read), id);
  EXPECT_EQ(Db().Scalar("SELECT COUNT(*) FROM zamowienia").toInt(), 1);
  EXPECT_EQ(NzStr(Db().Scalar("SELECT tel FROM zamowienia")), "22 222");
  EXPECT_EQ(Dump("SELECT nazwa FROM zamowienia_pola"), "Klej|\n");
}

TEST_F(ZamowienieData, EmptyDatesStayNull) {
  // Only the number and the date are given, which leaves the other columns of the order Null.
  Db().Execute("INSERT INTO zamowienia (numer, data) VALUES ('S/1', ?)",
               {QDateTime(QDate(2024, 1, 2), QTime())});
  const qint64 id = Db().LastInsertId();
  const zamowienie::ZapisOpcje read = Read(id);
  std::optional<zamowienie::Zamowienie> z = zamowienie::Wczytaj(Db(), id);
  ASSERT_TRUE(z);
  // A Null date reads as an empty optional, while a Null text such as the phone reads as "".
  // Saving the order back must then write Null again and not some zero date.
  EXPECT_FALSE(z->dataZaplaty);
  EXPECT_FALSE(z->dataRealizacji);
  EXPECT_EQ(z->tel, "");
  zamowienie::Zapisz(Db(), *z, Lines(), read);
  EXPECT_EQ(Dump("SELECT data_zaplaty, data_realizacji FROM zamowienia"), "<null>|<null>|\n");
}

TEST_F(ZamowienieData, Duplicates) {
  const qint64 first = Order({});
  Db().Execute("INSERT INTO zamowienia (numer) VALUES ('')");
  const qint64 empty = Db().LastInsertId();
  // Null and an empty number count as the same number in the cases below, so this row is the
  // duplicate of the one before it.
  Db().Execute("INSERT INTO zamowienia (numer) VALUES (NULL)");
  struct Case {
    const char* numer;
    qint64 self;
    std::optional<qint64> found;
  };
  // The second value is the order being edited, which is never its own duplicate; 0 stands for an
  // order not stored yet. "12/2010" asked for the first order finds nothing, but asked for the
  // empty-numbered one finds the first. The Null row was inserted right after the empty one, hence
  // empty + 1.
  for (const Case& c :
       {Case{"12/2010", 0, first}, Case{"12/2010", first, std::nullopt}, Case{"12/2010", empty, first},
        Case{"", 0, empty}, Case{"", empty, empty + 1}, Case{"13/2010", 0, std::nullopt}})
    EXPECT_EQ(zamowienie::Duplikat(Db(), c.numer, c.self), c.found) << c.numer << " " << c.self;
}

TEST_F(ZamowienieData, AFailingSaveWritesNothing) {
  const qint64 other = Order(Lines());
  zamowienie::ZapisOpcje opcje(recordmark::Mark(recordmark::New{}));
  opcje.licznik = 5;
  const qint64 stored = zamowienie::Zapisz(Db(), Sample("13/2010"), Lines(), opcje);
  // Taken after both orders are stored, so it holds the order to be replaced, the lines of both
  // and the counter.
  const QString before = Everything();
  // A stored order with a postcode of 7 characters, replacing another one.
  zamowienie::ZapisOpcje read = Read(stored);
  zamowienie::Zamowienie z = *zamowienie::Wczytaj(Db(), stored);
  z.kontrahent.Kod = "00-9500";
  // zastap names the order that the save is to replace. A failed save must leave that order in
  // place as well, which the full snapshot checks.
  read.zastap = other;
  opcje.zastap = other;
  // One line fewer than stored is passed, so lines already rewritten before the failure would show
  // in the comparison.
  EXPECT_THROW(zamowienie::Zapisz(Db(), z, Lines().mid(1), read), db::Error);
  EXPECT_EQ(Everything(), before);
  // A new one: no header is left behind either.
  z.id = -1;
  EXPECT_THROW(zamowienie::Zapisz(Db(), z, Lines(), opcje), db::Error);
  EXPECT_EQ(Everything(), before);
  // An order deleted meanwhile.
  read = Read(stored);
  z = *zamowienie::Wczytaj(Db(), stored);
  Db().Execute("DELETE FROM zamowienia WHERE id = ?", {stored});
  // The baseline is taken after the delete: the failing save must neither bring the order back nor
  // add lines.
  const QString gone = Everything();
  EXPECT_THROW(zamowienie::Zapisz(Db(), z, Lines(), read), db::Error);
  EXPECT_EQ(Everything(), gone);
}

TEST_F(ZamowienieData, WzFromAnOrder) {
  QList<zamowienie::Linia> linie = Lines();
  // Lines without a goods id are allowed and reach the WZ with an empty one. The four decimals
  // separate the two price fields: "12,35" is shown, while "12,3456" is carried on.
  linie.append({"", "Bez towaru", "", "szt.", 1.5, "23", "12,3456"});
  linie.append({"", "Zła cena", "", "szt.", 1, "23", "0"});
  const qint64 id = Order(linie);
  // A price an older version let through, which no save takes now.
  testsupport::ExecuteAsStored(Db(), "UPDATE zamowienia_pola SET brutto = 'abc' WHERE nazwa = 'Zła cena'");
  const QDateTime now(QDate(2024, 5, 6), QTime(14, 35, 12));
  std::optional<MagazynNewDocRequest> r = zamowienie::WzZZamowienia(Db(), id, now, AmountFormat);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->Rodzaj, 0);
  EXPECT_EQ(r->poleId, "");
  EXPECT_FALSE(r->nDontChangeQuantity);
  EXPECT_TRUE(r->poleChange);
  EXPECT_EQ(r->poleData, now);
  ASSERT_TRUE(r->Kontrahent);
  EXPECT_EQ((QStringList{r->Kontrahent->Id, r->Kontrahent->Nazwa, r->Kontrahent->Ulica, r->Kontrahent->Kod,
                         r->Kontrahent->Miejscowosc, r->Kontrahent->NIP}),
            (QStringList{"7", "Firma A", "Kwiatowa 1", "00-950", "Warszawa", "123-456-32-18"}));
  QList<QStringList> rows;
  for (const MagazynNewDocLine& l : r->Lista)
    rows << QStringList{l.Nazwa, l.Indeks, l.Jm, l.Ilosc, l.Vat, l.CenaBrutto, l.TowarId, l.Cena};
  // The price that is no number does not stop the WZ: its shown price becomes the out-of-range
  // mark and the carried one "0". An invoice made from such a line is refused instead.
  EXPECT_EQ(rows, (QList<QStringList>{
                      {"Śruba M6", "S-6", "szt.", "3", "23", "12,30", QString::number(screw), "12,3"},
                      {"Klej", "K-1", "kg", "1", "8", "54,00", QString::number(glue), "54"},
                      {"Bez towaru", "", "szt.", "1,5", "23", "12,35", "", "12,3456"},
                      {"Zła cena", "", "szt.", "1", "23", "poza zakresem", "", "0"},
                  }));
  // Without lines: the contractor alone; a gone order: nothing.
  const qint64 empty = Order({});
  r = zamowienie::WzZZamowienia(Db(), empty, now, AmountFormat);
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->Kontrahent);
  EXPECT_TRUE(r->Lista.isEmpty());
  // An id past the last one stored, so no order has it.
  EXPECT_FALSE(zamowienie::WzZZamowienia(Db(), empty + 100, now, AmountFormat));
}

TEST_F(ZamowienieData, InvoiceFromAnOrder) {
  const qint64 id = Order(Lines());
  const FakturaNewPrefill p = Invoice(fakturazam::Zrodlo::Zamowienie, id);
  EXPECT_EQ(p.Rodzaj, 0);
  EXPECT_FALSE(p.IsItProforma);
  EXPECT_FALSE(p.Forma_Numeru);
  // All four dates are the day passed to the prefill, none of them the order's own dates from
  // 2010.
  for (const auto& d : {p.DataSprzedazy, p.TerminZaplaty, p.DataZaplaty, p.DataWystawienia})
    EXPECT_EQ(d, QDate(2024, 5, 6));
  EXPECT_EQ(p.OnlyMonthSprzedaz, false);
  EXPECT_EQ(p.OnlyMonthTermin, false);
  EXPECT_EQ(p.IsTermin, true);
  EXPECT_EQ(p.Check2, true);
  EXPECT_EQ(p.Check3, true);
  // The order's remarks, "Dostawa rano", are not carried over to the invoice.
  EXPECT_FALSE(p.Uwagi);
  ASSERT_TRUE(p.Kontrahent);
  EXPECT_EQ(p.Kontrahent->Id, "7");
  EXPECT_EQ(p.KontrahentEtykieta, "Firma A\r\nKwiatowa 1, 00-950 Warszawa\r\nNIP: 123-456-32-18");
  EXPECT_EQ(Cells(p), (QList<QStringList>{{"Śruba M6", "S-6", "szt.", "", "3", "10,00", "23", "12,30", "0"},
                                          {"Klej", "K-1", "kg", "", "1", "50,00", "8", "54,00", "0"}}));
  EXPECT_EQ(Prices(p), (QStringList{"12,3", "54"}));
  EXPECT_EQ(p.Lista[0].towarId, QString::number(screw));
  ModalCapture capture;
  // By net prices: 3 × 10,00 + 1 × 50,00 = 80,00 net, VAT 6,90 + 4,00 = 10,90, together 90,90.
  EXPECT_EQ(WizardTotals(p), "Wartość netto: [80,00] zł; VAT: [10,90] zł; brutto: [90,90] zł");
  {
    auto w = PrepareFakturyNewWizard(p, nullptr);
    EXPECT_EQ(w->poleKontrahent->text(), "Firma A\r\nKwiatowa 1, 00-950 Warszawa\r\nNIP: 123-456-32-18");
    EXPECT_EQ(w->KontrahentInfo().Nazwa, "Firma A");
    // The first number in a new firm, with the month and year of the issue date 6 May 2024.
    EXPECT_EQ(w->poleNumer->text(), "01/05/24");
  }

  // A two-line name; a line whose price is no number; an order without
  // lines; three decimals.
  Db().Execute("UPDATE zamowienia SET nazwa = ? WHERE id = ?", {"Firma A\r\nOddział 2", id});
  FakturaNewPrefill q = Invoice(fakturazam::Zrodlo::Zamowienie, id);
  // The label shows only the first line of the name, with dots for the rest; the contractor's data
  // keeps the whole name.
  EXPECT_TRUE(q.KontrahentEtykieta->startsWith("Firma A...\r\n"));
  EXPECT_EQ(q.Kontrahent->Nazwa, "Firma A\r\nOddział 2");
  // A price an older version let through that is no number: no invoice
  // takes it, as it takes no price past every amount.
  testsupport::ExecuteAsStored(Db(), "UPDATE zamowienia_pola SET brutto = 'abc' WHERE nazwa = 'Klej'");
  EXPECT_THROW(Invoice(fakturazam::Zrodlo::Zamowienie, id), db::Error);
  // A valid price again, or the calls below would fail for this line instead of showing what they
  // test.
  testsupport::ExecuteAsStored(Db(), "UPDATE zamowienia_pola SET brutto = '54' WHERE nazwa = 'Klej'");
  AmountFormat = "0.000";
  EXPECT_EQ(Invoice(fakturazam::Zrodlo::Zamowienie, id).Lista[0].cells[5], "10,000");
  EXPECT_TRUE(Invoice(fakturazam::Zrodlo::Zamowienie, Order({})).Lista.isEmpty());

  // A gone order and a firm without its company row stop with an error.
  EXPECT_THROW(Invoice(fakturazam::Zrodlo::Zamowienie, id + 100), db::Error);
  // Done last, because no invoice can be made from here on. The order itself is still valid, so
  // the error comes from the missing company row.
  Db().Execute("DELETE FROM opcje_dane_firmy");
  EXPECT_THROW(Invoice(fakturazam::Zrodlo::Zamowienie, id), db::Error);
}

TEST_F(ZamowienieData, InvoiceFromAStatement) {
  ModalCapture capture;
  using Row = QStringList;
  const qint64 id = Statement();
  // Itemised: the goods, then the labour L = 2,5 × 40 = 100 at the firm's
  // standard rate 23: gross 123.
  FakturaNewPrefill p = Invoice(fakturazam::Zrodlo::ZestawienieTowar, id);
  EXPECT_EQ(p.Uwagi, "Zlecenie nr 12/2024");
  // The glue's net price is 5,00 / 1,08 = 4,6296, rounded to 4,63.
  EXPECT_EQ(Cells(p), (QList<Row>{{"Towar", "T", "szt.", "", "2", "10,00", "23", "12,30", "0"},
                                  {"Towar", "T", "szt.", "", "1", "4,63", "8", "5,00", "0"},
                                  {"Robocizna", "", "", "", "1", "100,00", "23", "123,00", "0"}}));
  EXPECT_EQ(Prices(p), (Row{"12,3", "5", "123"}));
  // VAT is counted per rate from the net sums: 120,00 at 23 gives 27,60 and 4,63 at 8 gives 0,37,
  // together 27,97.
  EXPECT_EQ(WizardTotals(p), "Wartość netto: [124,63] zł; VAT: [27,97] zł; brutto: [152,60] zł");

  // Not itemised: one line per rate. 23: N = 20,00 + 100 = 120, G = 24,60 +
  // 123 = 147,60; 8: N = 4,63, G = 5,00.
  p = Invoice(fakturazam::Zrodlo::ZestawienieBezTowaru, id);
  // Each line has the quantity 1, so its prices are the whole sums of the rate. The name is the
  // statement's description of the work done.
  EXPECT_EQ(Cells(p), (QList<Row>{{"Wymiana łożysk", "", "", "", "1", "120,00", "23", "147,60", "0"},
                                  {"Wymiana łożysk", "", "", "", "1", "4,63", "8", "5,00", "0"}}));
  EXPECT_EQ(Prices(p), (Row{"147,6", "5"}));
  // A line that sums a whole rate stands for no single goods item, so it carries no goods id.
  EXPECT_EQ(p.Lista[0].towarId, "");
  EXPECT_EQ(p.Lista[1].towarId, "");
  EXPECT_EQ(WizardTotals(p), "Wartość netto: [124,63] zł; VAT: [27,97] zł; brutto: [152,60] zł");

  // Both goods at "23" (one written "23 " would be another rate): one line
  // of N = 20,00 + 4,07 + 100, G = 24,60 + 5,00 + 123.
  const qint64 same = Statement("23");
  p = Invoice(fakturazam::Zrodlo::ZestawienieBezTowaru, same);
  EXPECT_EQ(Cells(p), (QList<Row>{{"Wymiana łożysk", "", "", "", "1", "124,07", "23", "152,60", "0"}}));
  EXPECT_EQ(Prices(p), Row{"152,6"});
  // The total is a grosz above the line's 152,60, because it is built up from the net sum: 124,07
  // × 0,23 = 28,5361, so 28,54, and 124,07 + 28,54 = 152,61.
  EXPECT_EQ(WizardTotals(p).toStdString(),
            "Wartość netto: [124,07] zł; VAT: [28,54] zł; brutto: [152,61] zł");

  // Goods at 8 % only: the labour's rate comes last.
  Db().Execute("UPDATE zestawienia_pola SET vat = '8' WHERE id_zestawienie = ?", {same});
  p = Invoice(fakturazam::Zrodlo::ZestawienieBezTowaru, same);
  ASSERT_EQ(p.Lista.size(), 2);
  EXPECT_EQ(p.Lista[0].cells[6], "8");
  EXPECT_EQ(p.Lista[1].cells[6], "23");
  EXPECT_EQ(p.Lista[1].cells[5], "100,00");

  // The labour: none, no number, Null hours, the flag off.
  struct Case {
    QVariant godziny, cena;
    int flag;
    const char* netto;
    const char* brutto;
  };
  // The labour line stays on the invoice even when it is worth nothing. The last case shows that
  // the value follows from hours times rate, 2,5 × 40 = 100, and not from the godziny_is flag.
  for (const Case& c : {Case{0, "", 0, "0,00", "0,00"}, Case{QVariant(), "40", -1, "0,00", "0,00"},
                        Case{2.5, "40", 0, "100,00", "123,00"}}) {
    testsupport::ExecuteAsStored(
        Db(), "UPDATE zestawienia SET godziny = ?, godziny_cena = ?, godziny_is = ? WHERE id = ?",
        {c.godziny, c.cena, c.flag, id});
    p = Invoice(fakturazam::Zrodlo::ZestawienieTowar, id);
    // mid(4, 4) picks the quantity, net price, rate and gross price.
    EXPECT_EQ(p.Lista.last().cells.mid(4, 4), (Row{"1", c.netto, "23", c.brutto}))
        << c.godziny.toString().toStdString() << " " << c.cena.toString().toStdString();
  }
  // A rate an older version let through that is no number: no invoice
  // takes the labour's value.
  testsupport::ExecuteAsStored(
      Db(), "UPDATE zestawienia SET godziny = 2.5, godziny_cena = 'abc', godziny_is = -1 WHERE id = ?", {id});
  EXPECT_THROW(Invoice(fakturazam::Zrodlo::ZestawienieTowar, id), db::Error);
  testsupport::ExecuteAsStored(Db(), "UPDATE zestawienia SET godziny_cena = '40' WHERE id = ?", {id});
  // No lines nor hours: the labour alone.
  Db().Execute("DELETE FROM zestawienia_pola WHERE id_zestawienie = ?", {id});
  Db().Execute("UPDATE zestawienia SET godziny = 0 WHERE id = ?", {id});
  p = Invoice(fakturazam::Zrodlo::ZestawienieTowar, id);
  EXPECT_EQ(Cells(p), (QList<Row>{{"Robocizna", "", "", "", "1", "0,00", "23", "0,00", "0"}}));
  // The service order gone: no notes.
  Db().Execute("DELETE FROM zlecenia");
  // The statement outlives its service order: the invoice is still made, only without the order's
  // number in the notes.
  EXPECT_FALSE(Invoice(fakturazam::Zrodlo::ZestawienieTowar, id).Uwagi);
}

// A statement an older version stored with hours, a rate, a quantity or a
// price no amount holds: the invoice is refused before the wizard opens,
// with the number's message, where the wizard offered "Robocizna | 1 | Inf
// | 23 | Inf" and the save stored that line at 0.
TEST_F(ZamowienieData, AnInvoiceFromAStatementOfNumbersNoInvoiceHoldsIsRefused) {
  const qint64 id = Statement();
  const QString labour = typed::TotalMessage(QStringLiteral("Wartość robocizny"));
  const struct {
    const char* what;
    const char* sql;
    QVariantList params;
    QString message;
  } cases[] = {
      {"hours 1e308", "UPDATE zestawienia SET godziny = ? WHERE id = ?", {1e308, id}, labour},
      {"hours Inf",
       "UPDATE zestawienia SET godziny = ? WHERE id = ?",
       {std::numeric_limits<double>::infinity(), id},
       labour},
      {"rate 1e308", "UPDATE zestawienia SET godziny_cena = '1e308' WHERE id = ?", {id}, labour},
      {"quantity 1e308",
       "UPDATE zestawienia_pola SET ilosc = 1e308 WHERE rowid = (SELECT MIN(rowid) FROM zestawienia_pola)",
       {},
       typed::TotalMessage(QStringLiteral("Ilość w pozycji 1"))},
      {"price Inf",
       "UPDATE zestawienia_pola SET brutto = 'Inf' WHERE rowid = (SELECT MAX(rowid) FROM zestawienia_pola)",
       {},
       typed::TotalMessage(QStringLiteral("Cena w pozycji 2"))},
  };
  // The cases share one statement, so each must be undone before the next, or an earlier bad
  // number would be reported in place of the one under test.
  for (const auto& c : cases) {
    testsupport::ExecuteAsStored(Db(), QString::fromLatin1(c.sql), c.params);
    // Summing per rate must not hide a bad number, so both kinds of invoice have to give the same
    // message.
    for (const auto zrodlo :
         {fakturazam::Zrodlo::ZestawienieTowar, fakturazam::Zrodlo::ZestawienieBezTowaru}) {
      // Stays empty if nothing is thrown, so the comparison below also fails when an invoice is
      // made after all.
      QString why;
      try {
        Invoice(zrodlo, id);
      } catch (const db::Error& e) {
        EXPECT_EQ(e.Number(), db::errDataConversion) << c.what;
        why = e.Description();
      }
      EXPECT_EQ(why, QStringLiteral("Zestawienie: ") + c.message) << c.what;
    }
    // Back to the statement's own numbers for the next case.
    testsupport::ExecuteAsStored(Db(),
                                 QStringLiteral("UPDATE zestawienia SET godziny = 2.5, godziny_cena = '40'"));
    // No WHERE is needed, as the database holds just this statement. The next case only needs
    // numbers within the bounds, so both lines get the same ones.
    testsupport::ExecuteAsStored(Db(), QStringLiteral("UPDATE zestawienia_pola SET ilosc = 1, brutto = '5'"));
  }
}

// The same for a customer order an older version stored with a quantity
// of Inf: refused before the wizard opens.
TEST_F(ZamowienieData, AnInvoiceFromAnOrderOfNumbersNoInvoiceHoldsIsRefused) {
  const qint64 id = Order(Lines());
  // The lowest rowid is the order's first line, which is why the message names position 1.
  testsupport::ExecuteAsStored(
      Db(),
      QStringLiteral(
          "UPDATE zamowienia_pola SET ilosc = ? WHERE rowid = (SELECT MIN(rowid) FROM zamowienia_pola "
          "WHERE id_parent = ?)"),
      {std::numeric_limits<double>::infinity(), id});
  QString why;
  try {
    Invoice(fakturazam::Zrodlo::Zamowienie, id);
  } catch (const db::Error& e) {
    EXPECT_EQ(e.Number(), db::errDataConversion);
    why = e.Description();
  }
  EXPECT_EQ(why, QStringLiteral("Zamówienie: ") + typed::TotalMessage(QStringLiteral("Ilość w pozycji 1")));
}

TEST_F(ZamowienieData, TheLabourTakesTheFirmsStandardRate) {
  const qint64 id = Statement();
  // Builds a new invoice at each call, so it sees rates deleted in between. The labour is the last
  // line and cell 6 its rate.
  auto labour = [&] { return Invoice(fakturazam::Zrodlo::ZestawienieTowar, id).Lista.last().cells[6]; };
  EXPECT_EQ(vat::Stawki(Db()), (QStringList{"0", "5", "8", "23", "zw."}));
  EXPECT_EQ(labour(), "23");
  Db().Execute("DELETE FROM opcje_vat WHERE nazwa = '23'");
  // The rate is looked up in the firm's own table and is not fixed at 23: with that row gone the
  // labour takes 8, the largest number left beside 0 and 5.
  EXPECT_EQ(labour(), "8");
}

}  // namespace
