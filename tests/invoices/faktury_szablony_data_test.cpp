// Invoice templates on a new company file: a new, renamed and deleted
// template, the copy of an invoice into a template, the wizard's start from
// a template and the serial run of one sale invoice per contractor.
#include <gtest/gtest.h>

#include <limits>

#include "../database/newcompany.h"
#include "faktury_fixture.h"
#include "invoices/faktury_szablony_data.h"
#include "platform/clock.h"
#include "platform/vb.h"
#include "shared/state.h"
#include "shared/typednumber.h"
#include "support/storedrows.h"

using namespace szablony;
using fakturyfixture::Insert;

namespace {

// Each test works on its own new company file, held by the fixture and passed explicitly to the
// functions under test. Templates and invoices share the table faktury and are told apart by the
// szablon flag; their lines stand in faktury_pola and point back through kat. The helpers write
// such rows directly, so a test can set up a state and then check what the template functions
// read, copy or remove.
class SzablonyData : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = newcompany::Create(QStringLiteral("Firma Testowa"));
    ASSERT_TRUE(db_);
  }
  qint64 Count(const QString& table, const QString& where = QString()) {
    return newcompany::Count(*db_, table, where);
  }
  QVariant Get(const QString& sql, const QVariantList& params = {}) { return db_->Scalar(sql, params); }
  // Every address field is built from the name, as in "Ulica A" and "NIP A" for "A", so a test can
  // tell whose data ended up on an invoice.
  qint64 Kontrahent(const QString& nazwa) {
    return Insert(*db_, QStringLiteral("kontrahenci"), {"nazwisko", "ulica", "kod", "miejscowosc", "nip"},
                  {nazwa, QStringLiteral("Ulica ") + nazwa, QStringLiteral("00-00") + nazwa.left(1),
                   QStringLiteral("Miasto ") + nazwa, QStringLiteral("NIP ") + nazwa});
  }
  // A template is an invoice row with an empty number and no contractor (-1). Its name and paid
  // flag are set by a second statement, the flag as -1 or 0.
  qint64 Szablon(const QString& nazwa, int rodzaj, bool zaplacono = false) {
    const qint64 id = fakturyfixture::Invoice(*db_, QString(), rodzaj, false, true, -1);
    db_->Execute(QStringLiteral("UPDATE faktury SET szablon_nazwa = ?, is_zaplacono = ? WHERE id = ?"),
                 {nazwa, zaplacono ? -1 : 0, id});
    return id;
  }
  // Adds a line to an invoice or a template alike, since kat holds the id of either. The price is
  // text with a decimal comma.
  void Line(qint64 kat, const QString& nazwa, double ilosc, const QString& brutto, const QString& vat,
            double upust = 0) {
    fakturyfixture::Line(*db_, kat, nazwa, QVariant(), ilosc, brutto, vat, upust);
  }
  std::unique_ptr<db::Database> db_;
};

// The account expected here is the one a new company file already holds, as the test adds none.
TEST_F(SzablonyData, NewTemplateIsAnEmptySaleInCashWithTheFirstAccount) {
  const qint64 id = NowySzablon(*db_);
  auto rs = db_->OpenRecordset(QStringLiteral("SELECT * FROM faktury WHERE id = ?"), {id});
  ASSERT_FALSE(rs->Eof());
  EXPECT_TRUE(rs->Field("szablon").toBool());
  EXPECT_EQ(rs->Field("szablon_nazwa").toString(), QStringLiteral("Nowy szablon"));
  EXPECT_EQ(rs->Field("rodzaj").toInt(), 0);
  EXPECT_EQ(rs->Field("waluta_symbol").toString(), QStringLiteral("PLN"));
  EXPECT_EQ(rs->Field("waluta_kurs").toDouble(), 1.0);
  EXPECT_EQ(rs->Field("waluta").toString(), QString());
  EXPECT_EQ(rs->Field("sposob").toString(), QStringLiteral("Gotówka"));
  EXPECT_TRUE(rs->Field("is_termin").toBool());
  EXPECT_EQ(rs->Field("konto_nazwa").toString(), QStringLiteral("Bank"));
  EXPECT_EQ(rs->Field("konto_numer").toString(), QStringLiteral("000"));
  EXPECT_EQ(rs->Field("konto_bic").toString(), QString());
  // A list of exactly one also shows that a new file starts without templates.
  ASSERT_EQ(LoadSzablony(*db_).size(), 1);
  EXPECT_EQ(LoadSzablony(*db_).front().id, id);
}

// Both refusals come back as false. After the empty name the old one is read again, to show that
// the refusal wrote nothing.
TEST_F(SzablonyData, RenameRefusesAnEmptyNameAndAMissingTemplate) {
  const qint64 id = NowySzablon(*db_);
  EXPECT_FALSE(ZmienNazwe(*db_, id, QString()));
  EXPECT_EQ(Get(QStringLiteral("SELECT szablon_nazwa FROM faktury WHERE id = ?"), {id}).toString(),
            QStringLiteral("Nowy szablon"));
  EXPECT_TRUE(ZmienNazwe(*db_, id, QStringLiteral("Abonament")));
  EXPECT_EQ(Get(QStringLiteral("SELECT szablon_nazwa FROM faktury WHERE id = ?"), {id}).toString(),
            QStringLiteral("Abonament"));
  EXPECT_FALSE(ZmienNazwe(*db_, id + 100, QStringLiteral("X")));
}

// The ids returned are those really deleted, in the order asked for: c before a, with the unknown
// 99999 left out. Template c is of the purchase kind, so the kind does not matter.
TEST_F(SzablonyData, DeleteTakesTheLinesAlongAndLeavesOtherTemplates) {
  const qint64 a = Szablon(QStringLiteral("A"), 0), b = Szablon(QStringLiteral("B"), 0),
               c = Szablon(QStringLiteral("C"), 1);
  for (qint64 id : {a, b, c}) Line(id, QStringLiteral("x"), 1, QStringLiteral("1"), QStringLiteral("23"));
  const QVector<qint64> gone = UsunSzablony(*db_, {c, a, 99999});
  EXPECT_EQ(gone, (QVector<qint64>{c, a}));
  EXPECT_EQ(Count(QStringLiteral("faktury")), 1);
  EXPECT_EQ(Count(QStringLiteral("faktury_pola")), 1);
  // The totals above could also fit if the wrong line had survived; this ties the remaining line
  // to b.
  EXPECT_EQ(Count(QStringLiteral("faktury_pola"), QStringLiteral("kat = %1").arg(b)), 1);
}

// Each half falls back by itself: "100" with an empty second half gives 100 and the default 1065,
// while "abc" with "200" gives the default 7305 and 200. The text "False" counts as no number.
TEST_F(SzablonyData, SettingsPairsFallBackToTheirDefaults) {
  struct Case {
    QString a, b;
    int wa, wb;
  } cases[] = {{"7305", "1065", 7305, 1065},
               {"100", "", 100, 1065},
               {"False", "False", 7305, 1065},
               {"abc", "200", 7305, 200}};
  for (const Case& c : cases) {
    const Para p = ParsePara(c.a, c.b, kHeadersDefault);
    EXPECT_EQ(p.a, c.wa) << c.a.toStdString();
    EXPECT_EQ(p.b, c.wb) << c.b.toStdString();
  }
}

// The source is given a value in every field the copy must drop, so an empty or zero field in the
// template shows that it was left out and not that it was empty before.
TEST_F(SzablonyData, TemplateFromInvoiceCopiesHeaderAndLinesButNoNumberDatesOrTotals) {
  const qint64 k = Kontrahent(QStringLiteral("Alfa"));
  const qint64 f = fakturyfixture::Invoice(*db_, QStringLiteral("07/03/24"), 0, false, false, k, 4.5,
                                           QStringLiteral("EUR"), 150);
  // Totals that differ from zero, for the checks on netto and brutto below.
  db_->Execute(QStringLiteral("UPDATE faktury SET netto = 100, brutto = 150 WHERE id = ?"), {f});
  Line(f, QStringLiteral("Pierwsza"), 2, QStringLiteral("12,30"), QStringLiteral("23"), 10);
  Line(f, QStringLiteral("Druga"), 1, QStringLiteral("100"), QStringLiteral("8"));
  Line(f, QStringLiteral("Trzecia"), 3, QStringLiteral("5"), QStringLiteral("zw."));
  // Correction data on all three lines; a template's lines must come out without it.
  db_->Execute(QStringLiteral("UPDATE faktury_pola SET korekta_nazwa = 'K', korekta_ilosc = 7 WHERE kat = ?"),
               {f});

  const qint64 id = SzablonZFaktury(*db_, f, QStringLiteral("Z faktury"));
  ASSERT_GT(id, 0);
  auto rs = db_->OpenRecordset(QStringLiteral("SELECT * FROM faktury WHERE id = ?"), {id});
  EXPECT_TRUE(rs->Field("szablon").toBool());
  EXPECT_EQ(rs->Field("szablon_nazwa").toString(), QStringLiteral("Z faktury"));
  EXPECT_EQ(rs->Field("id_kontrahent").toLongLong(), k);
  // Compared with the source row instead of fixed texts, so the check holds whatever defaults the
  // fixture gives these columns.
  for (const char* col : {"nazwisko", "konto_numer", "waluta", "waluta_symbol", "waluta_tabela", "osoba",
                          "osoba2", "uwagi", "sposob"})
    EXPECT_EQ(rs->Field(col), Get(QStringLiteral("SELECT %1 FROM faktury WHERE id = ?").arg(col), {f}))
        << col;
  EXPECT_EQ(rs->Field("waluta_kurs").toDouble(), 4.5);
  EXPECT_EQ(rs->Field("netto").toDouble(), 0.0);
  EXPECT_EQ(rs->Field("brutto").toDouble(), 0.0);
  EXPECT_EQ(rs->Field("wplaty").toDouble(), 0.0);
  // NzStr lets NULL and an empty text pass alike.
  EXPECT_TRUE(NzStr(rs->Field("numer")).isEmpty());
  EXPECT_TRUE(rs->Field("data_wystawienia").isNull());

  // Ordering by rowid gives the order of insertion, so the names also prove that the lines were
  // copied in sequence.
  auto lines = db_->OpenRecordset(
      QStringLiteral(
          "SELECT nazwa, upust, korekta_nazwa, korekta_ilosc, ilosc, brutto, vat FROM faktury_pola "
          "WHERE kat = ? ORDER BY rowid"),
      {id});
  QStringList names;
  for (; !lines->Eof(); lines->MoveNext()) names << lines->Field(0).toString();
  EXPECT_EQ(names, (QStringList{"Pierwsza", "Druga", "Trzecia"}));
  // The loop above left the recordset at its end; the checks on the first line need it back at the
  // start.
  lines->MoveFirst();
  EXPECT_EQ(lines->Field(1).toDouble(), 10.0);
  EXPECT_TRUE(NzStr(lines->Field(2)).isEmpty());
  EXPECT_EQ(lines->Field(3).toDouble(), 0.0);
  // The price is carried over as text, with its comma and both decimals.
  EXPECT_EQ(lines->Field(5).toString(), QStringLiteral("12,30"));
}

// A pro-forma has kind 0 just as a sale does, so only its flag has to be dropped.
TEST_F(SzablonyData, TemplateFromProformaIsASaleAndAMissingInvoiceWritesNothing) {
  const qint64 pro = fakturyfixture::Invoice(*db_, QStringLiteral("PRO 1"), 0, true, false, -1);
  const qint64 id = SzablonZFaktury(*db_, pro, QStringLiteral("P"));
  EXPECT_EQ(Get(QStringLiteral("SELECT proforma FROM faktury WHERE id = ?"), {id}).toInt(), 0);
  EXPECT_EQ(Get(QStringLiteral("SELECT rodzaj FROM faktury WHERE id = ?"), {id}).toInt(), 0);
  // Counted after the first template was made, so only the failed call can change it. That call
  // reports the missing invoice by returning 0.
  const qint64 before = Count(QStringLiteral("faktury"));
  EXPECT_EQ(SzablonZFaktury(*db_, pro + 1000, QStringLiteral("P")), 0);
  EXPECT_EQ(Count(QStringLiteral("faktury")), before);
}

// The currency is looked up by its full name in entries of the form "name;rate". The template
// stores the rate 4, the table gives 4,3210, and the table wins.
TEST_F(SzablonyData, PrefillTakesTheLoadedRateOrFallsBackToZloty) {
  const qint64 s = Szablon(QStringLiteral("Serwis"), 0);
  db_->Execute(
      QStringLiteral("UPDATE faktury SET waluta = 'EUR (euro)', waluta_symbol = 'EUR', waluta_kurs = 4, "
                     "addfield = 'stopka' WHERE id = ?"),
      {s});
  Line(s, QStringLiteral("Opieka serwisowa"), 1, QStringLiteral("123"), QStringLiteral("23"), 5);
  Line(s, QStringLiteral("Licencja"), 1, QStringLiteral("100"), QStringLiteral("zw."));
  const QStringList kursy{QStringLiteral("USD (dolar);3,9"), QStringLiteral("EUR (euro);4,3210")};

  auto p = PrefillZSzablonu(*db_, s, kursy, QStringLiteral("Tabela 7"), QStringLiteral("0.00"));
  ASSERT_TRUE(p);
  EXPECT_DOUBLE_EQ(p->Waluta->kurs, 4.321);
  EXPECT_EQ(p->Waluta->nazwa, QStringLiteral("EUR (euro)"));
  EXPECT_EQ(p->Waluta->symbol, QStringLiteral("EUR"));
  EXPECT_EQ(p->Waluta->tabela, QStringLiteral("Tabela 7"));
  // The template's own addfield, "stopka", is not handed on to the wizard.
  EXPECT_FALSE(p->AddField.has_value());
  EXPECT_FALSE(p->IsItProforma);
  EXPECT_EQ(p->DataWystawienia.value_or(QDate()), platform::Today());
  ASSERT_EQ(p->Lista.size(), 2);
  // Cell 5 is the net price before discount: 123 at 23% gives 100,00 although the line has 5% off,
  // and the exempt 100 stays 100,00. The discount stands apart in cell 8.
  EXPECT_EQ(p->Lista[0].cells[5], QStringLiteral("100,00"));
  EXPECT_EQ(p->Lista[1].cells[5], QStringLiteral("100,00"));
  EXPECT_EQ(p->Lista[0].cells[8], QStringLiteral("5"));
  EXPECT_EQ(p->Lista[1].cells[8], QStringLiteral("0"));
  EXPECT_EQ(p->Osoby.value_or(QString()), QStringLiteral("Cyran"));

  // An empty table and one without the currency must behave alike.
  for (const QStringList& table : {QStringList{}, QStringList{QStringLiteral("USD (dolar);3,9")}}) {
    auto z = PrefillZSzablonu(*db_, s, table, QStringLiteral("Tabela 7"), QStringLiteral("0.00"));
    // The table does not give EUR: the template's own rate, told.
    EXPECT_DOUBLE_EQ(z->Waluta->kurs, 4);
    EXPECT_EQ(z->Waluta->symbol, QStringLiteral("EUR"));
    EXPECT_FALSE(z->UwagaKursu.isEmpty());
  }
  // A stored rate of 1 means zloty and comes before the lookup's result: the symbol becomes PLN
  // although the row still says EUR and the table lists it.
  db_->Execute(QStringLiteral("UPDATE faktury SET waluta_kurs = 1 WHERE id = ?"), {s});
  EXPECT_EQ(PrefillZSzablonu(*db_, s, kursy, QString(), QStringLiteral("0.00"))->Waluta->symbol,
            QStringLiteral("PLN"));

  // For a purchase the people change sides: the name that Osoby held for the sale template moves
  // to the contractor's Osoba.
  const qint64 zakup = Szablon(QStringLiteral("Zakup"), 1);
  auto z = PrefillZSzablonu(*db_, zakup, kursy, QString(), QStringLiteral("0.00"));
  EXPECT_EQ(z->Rodzaj, 1);
  EXPECT_EQ(z->Osoby.value_or(QString()), QStringLiteral("Jan Nowak"));
  EXPECT_EQ(z->Kontrahent->Osoba, QStringLiteral("Cyran"));
  EXPECT_FALSE(z->OnlyMonthSprzedaz.has_value());
  // An unknown template gives an empty result, not a prefill with defaults.
  EXPECT_FALSE(PrefillZSzablonu(*db_, zakup + 500, kursy, QString(), QStringLiteral("0.00")));
}

// Prepares a template, three contractors and a counter standing at 9. The template is of the
// purchase kind on purpose, so that the sales the run issues cannot have taken their kind from it.
// Its lines come to 2 × 12,30 = 24.60 gross, or 20.00 net at 23%; the second line costs nothing
// but must still be copied. Dane reads the pattern and the counter when it is called, so a test
// changes the database first and the returned values afterwards.
class SerialRunTest : public SzablonyData {
 protected:
  void SetUp() override {
    SzablonyData::SetUp();
    // The run is dated in the counter's own period: it numbers from the
    // counter and stores it.
    today_ = QDate(2024, 3, 5);
    db_->Execute(QStringLiteral("UPDATE faktury_opcje SET numer = 9, ostatnia = ?, zerowanie = True, "
                                "zerowanie_okres = '0'"),
                 {today_});
    // The number of # signs sets the least width of the running number, here two digits.
    db_->Execute(QStringLiteral("UPDATE opcje_dane_firmy SET faktury_numer_wzor = '[nr]/[mm]/[rr]##'"));
    a_ = Kontrahent(QStringLiteral("A"));
    b_ = Kontrahent(QStringLiteral("B"));
    c_ = Kontrahent(QStringLiteral("C"));
    s_ = Szablon(QStringLiteral("Abonament"), 1);
    Line(s_, QStringLiteral("Abonament"), 2, QStringLiteral("12,30"), QStringLiteral("23"));
    Line(s_, QStringLiteral("Instalacja"), 1, QStringLiteral("0"), QStringLiteral("23"));
  }
  // The contractors are listed as C, A, B, which is not the order of their ids, so sorting by id
  // would show. The three dates differ from one another, so a mix-up between them would show too.
  SerialDane Dane() {
    const SerialStart start = LoadSerialStart(*db_, today_, [] { return true; });
    SerialDane d;
    d.szablon = s_;
    d.kontrahenci = {QString::number(c_), QString::number(a_), QString::number(b_)};
    d.wzor = start.wzor;
    d.counter = start.counter;
    d.dataWystawienia = QDate(2024, 3, 5);
    d.dataSprzedazy = QDate(2024, 3, 4);
    d.terminZaplaty = QDate(2024, 3, 19);
    d.today = today_;
    return d;
  }
  QDate today_;
  qint64 a_ = 0, b_ = 0, c_ = 0, s_ = 0;
};

// The stored counter is the last number used: 9 makes the run start at 10, the three invoices take
// 10, 11 and 12, and 12 is written back.
TEST_F(SerialRunTest, IssuesOneSaleInvoicePerContractorInListOrder) {
  const SerialDane d = Dane();
  EXPECT_EQ(d.counter, 10);
  const QVector<qint64> ids = SerialRun(*db_, d);
  ASSERT_EQ(ids.size(), 3);
  const QString names[] = {"C", "A", "B"};
  const qint64 kids[] = {c_, a_, b_};
  for (int i = 0; i < 3; ++i) {
    auto rs = db_->OpenRecordset(QStringLiteral("SELECT * FROM faktury WHERE id = ?"), {ids[i]});
    EXPECT_EQ(rs->Field("numer").toString(), QStringLiteral("%1/03/24").arg(10 + i));
    // The kind is 0 although the template has 1.
    EXPECT_EQ(rs->Field("rodzaj").toInt(), 0);
    EXPECT_FALSE(rs->Field("szablon").toBool());
    EXPECT_EQ(rs->Field("id_kontrahent").toLongLong(), kids[i]);
    EXPECT_EQ(rs->Field("nazwisko").toString(), names[i]);
    EXPECT_EQ(rs->Field("ulica").toString(), QStringLiteral("Ulica ") + names[i]);
    EXPECT_EQ(rs->Field("osoba").toString(), QStringLiteral("Cyran"));
    EXPECT_EQ(NzStr(rs->Field("osoba2")), QString());
    EXPECT_EQ(vb::CDate(rs->Field("data_wystawienia")).date(), QDate(2024, 3, 5));
    EXPECT_DOUBLE_EQ(rs->Field("netto").toDouble(), 20.0);
    EXPECT_DOUBLE_EQ(rs->Field("brutto").toDouble(), 24.6);
    EXPECT_EQ(rs->Field("wplaty").toDouble(), 0.0);
    // Two lines each, so the one with a price of 0 is not skipped.
    EXPECT_EQ(Count(QStringLiteral("faktury_pola"), QStringLiteral("kat = %1").arg(ids[i])), 2);
  }
  EXPECT_EQ(Get(QStringLiteral("SELECT nazwa FROM faktury_pola WHERE kat = ? ORDER BY rowid"), {ids[0]}),
            QStringLiteral("Abonament"));
  // The template is not marked as paid, so no payment may be written.
  EXPECT_EQ(Count(QStringLiteral("faktury_wplaty")), 0);
  EXPECT_EQ(Get(QStringLiteral("SELECT numer FROM faktury_opcje")).toLongLong(), 12);
  EXPECT_EQ(vb::CDate(Get(QStringLiteral("SELECT ostatnia FROM faktury_opcje"))).date(), today_);
  EXPECT_EQ(Count(QStringLiteral("magazyn_dokumenty")), 0);
}

// The paid flag must be set before the run, which takes it from the template. The payment equals
// the gross of all lines, 24.60, and appears both in wplaty and as a single cash row.
TEST_F(SerialRunTest, PaidTemplateGetsOneCashPaymentOfTheSummedGross) {
  db_->Execute(QStringLiteral("UPDATE faktury SET is_zaplacono = True WHERE id = ?"), {s_});
  SerialDane d = Dane();
  d.kontrahenci = {QString::number(a_)};
  const QVector<qint64> ids = SerialRun(*db_, d);
  ASSERT_EQ(ids.size(), 1);
  EXPECT_DOUBLE_EQ(Get(QStringLiteral("SELECT wplaty FROM faktury WHERE id = ?"), {ids[0]}).toDouble(), 24.6);
  auto w = db_->OpenRecordset(QStringLiteral("SELECT * FROM faktury_wplaty WHERE id_faktura = ?"), {ids[0]});
  ASSERT_FALSE(w->Eof());
  // The title is made from the new invoice's number and its date of issue.
  EXPECT_EQ(w->Field("tytul").toString(), QStringLiteral("Faktura 10/03/24 z dnia 05.03.2024"));
  EXPECT_DOUBLE_EQ(w->Field("kwota").toDouble(), 24.6);
  EXPECT_TRUE(w->Field("gotowka").toBool());
  w->MoveNext();
  EXPECT_TRUE(w->Eof());
}

// With three # signs 10 becomes "010". The width only pads: 40000 keeps all five digits.
TEST_F(SerialRunTest, NumbersFollowThePatternWidthAndTheStartCounter) {
  db_->Execute(QStringLiteral("UPDATE opcje_dane_firmy SET faktury_numer_wzor = '[nr]###'"));
  SerialDane d = Dane();
  QStringList numbers;
  for (qint64 id : SerialRun(*db_, d))
    numbers << Get(QStringLiteral("SELECT numer FROM faktury WHERE id = ?"), {id}).toString();
  EXPECT_EQ(numbers, (QStringList{"010", "011", "012"}));

  // The same data is run again with another start. The numbers follow the value passed in, not the
  // 12 that the first run stored.
  d.counter = 40000;  // beyond a 16-bit counter
  numbers.clear();
  for (qint64 id : SerialRun(*db_, d))
    numbers << Get(QStringLiteral("SELECT numer FROM faktury WHERE id = ?"), {id}).toString();
  EXPECT_EQ(numbers, (QStringList{"40000", "40001", "40002"}));
  EXPECT_EQ(Get(QStringLiteral("SELECT numer FROM faktury_opcje")).toLongLong(), 40002);
}

// The whole run succeeds or leaves no trace: the invoice, line and counter values must match those
// from before it. In the first case the deleted contractor is second in the list, so nothing may
// remain of an invoice for the one ahead of it either.
TEST_F(SerialRunTest, AFailureStoresNothingAndKeepsTheCounter) {
  const qint64 before = Count(QStringLiteral("faktury"));
  const qint64 lines = Count(QStringLiteral("faktury_pola"));
  struct Case {
    const char* what;
    std::function<void(SerialDane&)> spoil;
  } cases[] = {
      {"contractor deleted",
       [&](SerialDane&) { db_->Execute(QStringLiteral("DELETE FROM kontrahenci WHERE id = ?"), {a_}); }},
      {"template deleted", [&](SerialDane& d) { d.szablon = s_ + 1000; }},
      {"no number", [&](SerialDane& d) { d.kontrahenci[1] = QStringLiteral("abc"); }},
  };
  for (const Case& c : cases) {
    // The data is loaded before it is spoiled, so the contractor or template disappears between
    // the preparation and the run.
    SerialDane d = Dane();
    c.spoil(d);
    EXPECT_THROW(SerialRun(*db_, d), db::Error) << c.what;
    EXPECT_EQ(Count(QStringLiteral("faktury")), before) << c.what;
    EXPECT_EQ(Count(QStringLiteral("faktury_pola")), lines) << c.what;
    EXPECT_EQ(Get(QStringLiteral("SELECT numer FROM faktury_opcje")).toLongLong(), 9) << c.what;
  }
}

// A template written by an older version holds numbers no invoice holds: a
// quantity of Inf, 1e308 × 12,30, a price written as "Inf", payments of Inf
// or two lines of 5e14 whose sum is past the bound. The run refuses it with
// the message of the number, before it stores anything, where it stored a
// line of quantity inf, a total of 0 beside a 1e308 line, a payment of inf
// or a total of 1e15.
TEST_F(SerialRunTest, ATemplateHoldingNumbersNoInvoiceHoldsIsRefusedWithItsMessage) {
  const double inf = std::numeric_limits<double>::infinity();
  // Inside this test the name hides the fixture's Line method; the rows are inserted by the loop
  // below instead.
  struct Line {
    double ilosc;
    const char* brutto;
  };
  const struct {
    const char* what;
    std::vector<Line> lines;
    double wplaty;
    QString message;
  } cases[] = {
      {"quantity Inf", {{inf, "12,30"}}, 0, typed::TotalMessage(QStringLiteral("Ilość w pozycji 1"))},
      {"1e308 x 12,3",
       {{2, "1"}, {1e308, "12,3"}},
       0,
       typed::TotalMessage(QStringLiteral("Ilość w pozycji 2"))},
      {"price Inf", {{1, "Inf"}}, 0, typed::TotalMessage(QStringLiteral("Cena w pozycji 1"))},
      {"value past the bound",
       {{1e10, "1e10"}},
       0,
       typed::TotalMessage(QStringLiteral("Wartość w pozycji 1"))},
      {"payments Inf", {{1, "100"}}, inf, typed::TotalMessage(QStringLiteral("Suma wpłat"))},
      {"two lines of 5e14",
       {{1, "500000000000000"}, {1, "500000000000000"}},
       0,
       typed::TotalMessage(QStringLiteral("Suma wartości pozycji"))},
  };
  const qint64 invoices = Count(QStringLiteral("faktury"));
  for (const auto& c : cases) {
    // The cases share one template, so its lines are replaced each time.
    testsupport::ExecuteAsStored(*db_, QStringLiteral("DELETE FROM faktury_pola WHERE kat = ?"), {s_});
    for (const Line& l : c.lines)
      testsupport::ExecuteAsStored(
          *db_,
          QStringLiteral("INSERT INTO faktury_pola (kat, nazwa, jm, ilosc, brutto, vat, upust) "
                         "VALUES (?, 'Pozycja', 'szt.', ?, ?, '23', 0)"),
          {s_, l.ilosc, QString::fromLatin1(l.brutto)});
    // Written for every case, also as 0, so that the infinite payments of one case do not reach
    // the next.
    testsupport::ExecuteAsStored(*db_, QStringLiteral("UPDATE faktury SET wplaty = ? WHERE id = ?"),
                                 {c.wplaty, s_});
    // Counted after the inserts, because the cases have different numbers of lines.
    const qint64 lines = Count(QStringLiteral("faktury_pola"));
    // Stays empty if the run does not throw, and the comparison below then fails.
    QString why;
    try {
      SerialRun(*db_, Dane());
    } catch (const db::Error& e) {
      EXPECT_EQ(e.Number(), db::errDataConversion) << c.what;
      why = e.Description();
    }
    EXPECT_EQ(why, QStringLiteral("Szablon: ") + c.message) << c.what;
    EXPECT_EQ(Count(QStringLiteral("faktury")), invoices) << c.what;
    EXPECT_EQ(Count(QStringLiteral("faktury_pola")), lines) << c.what;
    EXPECT_EQ(Count(QStringLiteral("faktury_wplaty")), 0) << c.what;
    EXPECT_EQ(Get(QStringLiteral("SELECT numer FROM faktury_opcje")).toLongLong(), 9) << c.what;
  }
}

}  // namespace
