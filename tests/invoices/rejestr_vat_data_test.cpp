// The VAT register gathered from stored invoices and corrections: what
// enters a month, in which order, each entry's values in złoty with its rate
// rows, the totals and the rate summary, the paid-only option, the purchase
// register's dates, and the order of the entry keys.
#include <gtest/gtest.h>

#include "invoices/rejestr_vat_data.h"
#include "rejestr_vat_fixture.h"
#include "support/storedrows.h"

using rejestrtest::RejestrVatTest;
using namespace rejestrvat;

namespace {

using S = RejestrVatStawka;

TEST(RejestrVatKlucz, TextAndOrderByValue) {
  EXPECT_EQ(KluczTekst({QDate(2010, 3, 5), false, NumerWartosc("15/03/10"), QDate(2010, 3, 4), 123}),
            "2010-03-05;000015;2010-03-04;000123;0");
  EXPECT_EQ(KluczTekst({QDate(2010, 3, 5), true, 7, QDate(), 9}), "2010-03-05;100007;;000009;1");

  struct Case {
    const char* numer;
    quint64 value;
  } cases[] = {{"15/03/24", 15}, {"007", 7}, {"FV/1", 0}, {"", 0}, {"123456/24", 123456}};
  for (const Case& c : cases) EXPECT_EQ(NumerWartosc(c.numer), c.value) << c.numer;

  // Beyond five digits of a number and six of an id the values still order
  // (the text form would put 123456 before 99999).
  const QDate d(2024, 3, 5);
  EXPECT_LT((Klucz{d, false, 99999, d, 1}), (Klucz{d, false, 123456, d, 1}));
  EXPECT_LT((Klucz{d, false, 1, d, 999999}), (Klucz{d, false, 1, d, 1234567}));
  // Invoices before corrections of a date, whatever their numbers.
  EXPECT_LT((Klucz{d, false, 9, d, 5}), (Klucz{d, true, 1, d, 1}));
  EXPECT_LT((Klucz{d, true, 9, d, 5}), (Klucz{d.addDays(1), false, 1, d, 1}));
}

TEST_F(RejestrVatTest, TheWorkedSalesMonth) {
  StoreWorkedMonth();
  const RejestrVatPrintData r = LoadRejestrVatPrintData(Db(), 0, 3, 2024, "0");
  ASSERT_EQ(r.wpisy.size(), 5);
  const QString crlf = "\r\n";

  const RejestrVatWpis& a = r.wpisy[0];
  EXPECT_EQ(a.numer, "07/03/24");
  EXPECT_FALSE(a.korekta);
  EXPECT_EQ(a.dataObowiazku, "05.03.2024");
  EXPECT_EQ(a.kontrahent, "Jan Kowalski" + crlf + "31-100 Kraków, Polna 1" + crlf + "NIP: 111-11-11-111");
  EXPECT_EQ(QStringList({a.brutto, a.vat, a.netto, a.zw}), QStringList({"312,30", "52,30", "260,00", ""}));
  EXPECT_EQ(a.stawki, QList<S>({{"50,00", "8", "4,00", "54,00"}, {"210,00", "23", "48,30", "258,30"}}));

  const RejestrVatWpis& b = r.wpisy[1];
  EXPECT_EQ(b.numer, "08/03/24");
  EXPECT_EQ(b.dataOtrzymania, "04.03.2024");
  EXPECT_EQ(QStringList({b.brutto, b.vat, b.netto, b.zw}),
            QStringList({"644,69", "39,75", "604,94", "432,10"}));
  EXPECT_EQ(b.stawki, QList<S>({{"172,84", "23", "39,75", "212,59"}}));

  const RejestrVatWpis& g = r.wpisy[2];
  EXPECT_EQ(g.numer, "09/03/24");
  EXPECT_EQ(QStringList({g.brutto, g.vat, g.netto, g.zw}),
            QStringList({"200,00", "0,00", "200,00", "200,00"}));
  EXPECT_TRUE(g.stawki.isEmpty());

  const RejestrVatWpis& ka = r.wpisy[3];
  EXPECT_TRUE(ka.korekta);
  EXPECT_EQ(ka.numer, "Nr korekty: 01/03/24" + crlf + "Nr faktury korygowanej: 07/03/24");
  EXPECT_EQ(ka.dataObowiazku, "20.03.2024");
  EXPECT_EQ(ka.dataOtrzymania, "");  // a sale correction has no date of receipt
  EXPECT_EQ(QStringList({ka.brutto, ka.vat, ka.netto, ka.zw}),
            QStringList({"-110,70", "-20,70", "-90,00", ""}));
  EXPECT_EQ(ka.stawki, QList<S>({{"0,00", "8", "0,00", "0,00"}, {"-90,00", "23", "-20,70", "-110,70"}}));

  const RejestrVatWpis& ke = r.wpisy[4];
  EXPECT_EQ(ke.numer, "Nr korekty: 02/03/24" + crlf + "Nr faktury korygowanej: 03/02/24");
  EXPECT_EQ(ke.dataObowiazku, "25.03.2024");
  EXPECT_EQ(QStringList({ke.brutto, ke.vat, ke.netto, ke.zw}),
            QStringList({"-246,00", "-46,00", "-200,00", ""}));
  EXPECT_EQ(ke.stawki, QList<S>({{"-200,00", "23", "-46,00", "-246,00"}}));

  EXPECT_EQ(QStringList({r.razemNetto, r.razemVat, r.razemBrutto, r.razemZw}),
            QStringList({"774,94", "25,35", "800,29", "632,10"}));
  EXPECT_EQ(r.podsumowanie, QList<S>({{"50,00", "8", "4,00", "54,00"}, {"92,84", "23", "21,35", "114,19"}}));
  EXPECT_EQ(r.firma.nazwa, "Biuro Rachunkowe Wrzos");
}

// A correction whose VAT on the net difference alone (23 % of -35,10 =
// -8,073, so -8,07) is not the difference of the two states' VAT sums
// (223,79 - 231,87 = -8,08): the entry takes the latter, so the month's VAT
// is the corrected invoice's VAT.
TEST_F(RejestrVatTest, ACorrectionEntersAsTheDifferenceOfItsTotals) {
  const qint64 id = Faktura(
      0, "12/03/24", QDate(2024, 3, 5), QDate(2024, 3, 5), 1125.5, 1357.37, "0",
      {L("Usługa projektowa", "10", "94,55", "23", "116,2965"), L("Książka", "2", "90,00", "8", "97,20")});
  Korekta(id, "01/03/24", QDate(2024, 3, 20), {}, {{0, "111,9792"}});
  const RejestrVatPrintData r = LoadRejestrVatPrintData(Db(), 0, 3, 2024, "0");
  ASSERT_EQ(r.wpisy.size(), 2);
  const RejestrVatWpis& a = r.wpisy[0];
  EXPECT_EQ(QStringList({a.brutto, a.vat, a.netto}), QStringList({"1357,37", "231,87", "1125,50"}));
  const RejestrVatWpis& k = r.wpisy[1];
  ASSERT_TRUE(k.korekta);
  EXPECT_EQ(QStringList({k.brutto, k.vat, k.netto}), QStringList({"-43,18", "-8,08", "-35,10"}));
  EXPECT_EQ(k.stawki, QList<S>({{"-35,10", "23", "-8,08", "-43,18"}, {"0,00", "8", "0,00", "0,00"}}));
  EXPECT_EQ(QStringList({r.razemBrutto, r.razemVat, r.razemNetto}),
            QStringList({"1314,19", "223,79", "1090,40"}));
  EXPECT_EQ(r.podsumowanie,
            QList<S>({{"910,40", "23", "209,39", "1119,79"}, {"180,00", "8", "14,40", "194,40"}}));
}

TEST_F(RejestrVatTest, OnlyPaidInvoicesWhenTheOptionIsExactlyOne) {
  StoreWorkedMonth();
  // A paid 100,00 of 312,30: it and its correction leave.
  const RejestrVatPrintData paid = LoadRejestrVatPrintData(Db(), 0, 3, 2024, "1");
  QStringList numbers;
  for (const RejestrVatWpis& w : paid.wpisy) numbers << w.numer.section("\r\n", 0, 0);
  EXPECT_EQ(numbers, QStringList({"08/03/24", "09/03/24", "Nr korekty: 02/03/24"}));
  EXPECT_EQ(QStringList({paid.razemNetto, paid.razemVat, paid.razemBrutto, paid.razemZw}),
            QStringList({"604,94", "-6,25", "598,69", "632,10"}));
  EXPECT_EQ(paid.podsumowanie, QList<S>({{"-27,16", "23", "-6,25", "-33,41"}}));

  for (const char* other : {"", "0", "True", " 1", "1,0"})
    EXPECT_EQ(LoadRejestrVatPrintData(Db(), 0, 3, 2024, other).wpisy.size(), 5) << other;
}

TEST_F(RejestrVatTest, PurchaseRegisterGoesByTheDateOfReceipt) {
  StoreWorkedMonth();  // sales only: none of it enters the purchase register
  Faktura(1, "FZ/123/2024", QDate(2024, 2, 28), QDate(2024, 3, 2), 1100, 1338, "0",
          {L("Papier", "10", "10,00", "8", "10,80"), L("Drukarka", "1", "1000,00", "23", "1230,00")},
          "Hurtownia Papieru");
  Faktura(1, "FZ/124/2024", QDate(2024, 3, 30), QDate(2024, 4, 1), 10, 12.3, "0",
          {L("Toner", "1", "10,00", "23", "12,30")}, "Hurtownia Papieru");
  const RejestrVatPrintData r = LoadRejestrVatPrintData(Db(), 1, 3, 2024, "0");
  ASSERT_EQ(r.wpisy.size(), 1);
  const RejestrVatWpis& w = r.wpisy[0];
  EXPECT_EQ(w.numer, "FZ/123/2024");
  EXPECT_EQ(w.dataOtrzymania, "02.03.2024");
  EXPECT_EQ(w.dataObowiazku, "28.02.2024");
  EXPECT_EQ(QStringList({w.brutto, w.vat, w.netto, w.zw}), QStringList({"1338,00", "238,00", "1100,00", ""}));
  EXPECT_EQ(w.stawki, QList<S>({{"100,00", "8", "8,00", "108,00"}, {"1000,00", "23", "230,00", "1230,00"}}));
  EXPECT_EQ(LoadRejestrVatPrintData(Db(), 1, 4, 2024, "0").wpisy.size(), 1);  // FZ/124 in April
}

TEST_F(RejestrVatTest, AMonthWithoutInvoices) {
  StoreWorkedMonth();
  const RejestrVatPrintData r = LoadRejestrVatPrintData(Db(), 0, 5, 2024, "0");
  EXPECT_TRUE(r.wpisy.isEmpty());
  EXPECT_TRUE(r.podsumowanie.isEmpty());
  EXPECT_EQ(QStringList({r.razemNetto, r.razemVat, r.razemBrutto, r.razemZw}),
            QStringList({"0,00", "0,00", "0,00", "0,00"}));
}

// A month holding invoices an older version stored out of every bound (a
// line of 1e308 × 12,30, a line of gross "Inf"): each such entry shows the
// mark where its values stand, and so do the month's totals and the summary
// of its rate, which would include them; an entry within the bound keeps its
// values.
TEST_F(RejestrVatTest, EntriesOutOfEveryBoundAndTheTotalsThatWouldHoldThemShowTheMark) {
  const qint64 big = Faktura(0, "1/03/24", QDate(2024, 3, 5), QDate(2024, 3, 5), 10, 12.3, "0",
                             {L("Ogromny", "1", "10,00", "23", "12,30")});
  const qint64 inf = Faktura(0, "2/03/24", QDate(2024, 3, 6), QDate(2024, 3, 6), 10, 12.3, "0",
                             {L("Nieskończony", "1", "10,00", "23", "12,30")});
  Faktura(0, "3/03/24", QDate(2024, 3, 7), QDate(2024, 3, 7), 1000, 1230, "0",
          {L("Zwykły", "100", "10,00", "23", "12,30")});
  testsupport::ExecuteAsStored(Db(), "UPDATE faktury_pola SET ilosc = 1e308 WHERE kat = ?", {big});
  testsupport::ExecuteAsStored(Db(), "UPDATE faktury_pola SET brutto = 'Inf' WHERE kat = ?", {inf});
  const RejestrVatPrintData r = LoadRejestrVatPrintData(Db(), 0, 3, 2024, "0");
  ASSERT_EQ(r.wpisy.size(), 3);
  const QString mark = QStringLiteral("poza zakresem");
  for (int i : {0, 1}) {
    const RejestrVatWpis& w = r.wpisy[i];
    EXPECT_EQ(QStringList({w.brutto, w.vat, w.netto}), QStringList({mark, mark, mark})) << i;
    ASSERT_EQ(w.stawki.size(), 1) << i;
    EXPECT_EQ(w.stawki[0], S({mark, "23", mark, mark})) << i;
  }
  EXPECT_EQ(QStringList({r.wpisy[2].brutto, r.wpisy[2].vat, r.wpisy[2].netto}),
            QStringList({"1230,00", "230,00", "1000,00"}));
  EXPECT_EQ(QStringList({r.razemNetto, r.razemVat, r.razemBrutto}), QStringList({mark, mark, mark}));
  ASSERT_EQ(r.podsumowanie.size(), 1);
  EXPECT_EQ(r.podsumowanie[0], S({mark, "23", mark, mark}));
}

}  // namespace
