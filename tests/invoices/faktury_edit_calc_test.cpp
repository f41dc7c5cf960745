// What the invoice editor computes without its window: line cells, totals
// text, the correction's differences and totals, the days of a payment term.
#include <gtest/gtest.h>

#include <optional>

#include "invoices/faktury_edit_calc.h"
#include "invoices/sumator.h"
#include "platform/storedvalue.h"
#include "shared/typednumber.h"
#include "support/testsupport.h"

using namespace fakturyedit;

namespace {

const QString kCRLF = QStringLiteral("\r\n");

// A grid row with only what the computations read.
Row CalcRow(const char* ilosc, const char* vat, const char* upust = "0") {
  Row r{Utf8("x"), "", "", "", Utf8(ilosc), "", Utf8(vat), ""};
  r << Utf8(upust);
  return r;
}

}  // namespace

TEST(FakturyEditCells, StoredLineTable) {
  struct Case {
    double brutto;
    const char* vat;
    QVariant upust;
    const char* format;
    const char *netto, *bruttoCell, *upustCell;
  } cases[] = {
      {123, "23", 0.0, "0.00", "100,00", "123,00", "0"},  // 123 - 123*23/123 = 100
      {123, "zw", 0.0, "0.00", "123,00", "123,00", "0"},  // no number: 0 %
      {12.3456, "0", 5.0, "0.00", "12,35", "12,35", "5"},
      {12.3456, "0", 2.5, "0.000", "12,346", "12,346", "2,5"},
      {10, "8", QVariant(QStringLiteral("abc")), "0.00", "9,26", "10,00", "0"},  // 10/1.08 = 9.259
  };
  for (const Case& c : cases) {
    const Row row = StoredLineCells(Utf8("Śruba"), Utf8("I1"), Utf8("szt."), Utf8("25.1"), 2.5, c.brutto,
                                    Utf8(c.vat), c.upust, Utf8(c.format));
    ASSERT_EQ(row.size(), ColumnCount);
    EXPECT_EQ(row[ColIlosc], Utf8("2,5"));
    EXPECT_EQ(row[ColNetto], Utf8(c.netto)) << c.brutto << c.vat;
    EXPECT_EQ(row[ColBrutto], Utf8(c.bruttoCell));
    EXPECT_EQ(row[ColVat], Utf8(c.vat));
    EXPECT_EQ(row[ColUpust], Utf8(c.upustCell));
  }
  // A corrected line has no discount cell.
  EXPECT_EQ(StoredLineCells("a", "", "", "", 1.0, 1, "23", QVariant(), "0.00").size(), KorektaColumnCount);
}

TEST(FakturyEditCells, StawkaAndOgolny) {
  EXPECT_EQ(StawkaCala("23"), 23);
  EXPECT_EQ(StawkaCala("zw."), 0);
  EXPECT_EQ(StawkaCala(""), 0);
  EXPECT_EQ(StawkaCala("7,5"), 8);  // "0" format: halves away from zero
  EXPECT_EQ(Ogolny(12.3456), Utf8("12,3456"));
  EXPECT_EQ(Ogolny(5), Utf8("5"));
  EXPECT_EQ(fakturyedit::Liczba(Utf8("12,30")), 12.3);
  EXPECT_EQ(fakturyedit::Liczba(Utf8("12.30x")), 0.0);
}

TEST(FakturyEditTotals, ZlotyAndCurrency) {
  // 2 x 12,30 at 23 %: gross 24,60, net 24,60/1,23 = 20,00, VAT 4,60.
  for (int mode : {0, 1, 2}) {
    cSumator s;
    s.SetRodzaj(mode);
    PrzeliczListe(s, {CalcRow("2", "23")}, {Utf8("12,3")});
    TotalsText t =
        FormatTotals({s.RazemNetto(), s.RazemVat(), s.RazemBrutto()},
                     {s.RazemWalutaNetto(), s.RazemWalutaVat(), s.RazemWalutaBrutto()}, 1.0, "PLN");
    EXPECT_EQ(t.pointSize, 8);
    EXPECT_EQ(t.text, Utf8("Wartość netto: [20,00] zł; VAT: [4,60] zł; brutto: [24,60] zł")) << mode;
    // The same line at EUR 4: złoty 80,00 / 18,40 / 98,40.
    s.SetWaluta(4);
    PrzeliczListe(s, {CalcRow("2", "23")}, {Utf8("12,3")});
    t = FormatTotals({s.RazemNetto(), s.RazemVat(), s.RazemBrutto()},
                     {s.RazemWalutaNetto(), s.RazemWalutaVat(), s.RazemWalutaBrutto()}, 4.0, "EUR");
    EXPECT_EQ(t.pointSize, 7);
    EXPECT_EQ(t.text, Utf8("Wartość netto: [20,00] EUR; VAT: [4,60] EUR; brutto: [24,60] EUR") + kCRLF +
                          Utf8("Wartość netto: [80,00] zł; VAT: [18,40] zł; brutto: [98,40] zł"))
        << mode;
  }
}

TEST(FakturyEditTotals, PricesComeFromTheCollectionNotTheCell) {
  cSumator s;
  Row row = CalcRow("1", "0");
  row[ColBrutto] = Utf8("12,35");
  PrzeliczListe(s, {row}, {Utf8("12,3456")});
  EXPECT_DOUBLE_EQ(s.RazemBrutto(), 12.35);  // R2(12.3456)
  row[ColIlosc] = Utf8("2");
  PrzeliczListe(s, {row}, {Utf8("12,3456")});
  EXPECT_NEAR(s.RazemBrutto(), 24.69, 1e-9);  // 2 x 12,3456 = 24,6912, not 2 x 12,35
}

TEST(FakturyEditTotals, EmptyRowOfACancelledAddCountsNothing) {
  cSumator s;
  Row empty{"", "", "", "", "", "", "", "", Utf8("0")};
  PrzeliczListe(s, {CalcRow("2", "23"), empty}, {Utf8("12,3"), Utf8("0")});
  EXPECT_NEAR(s.RazemBrutto(), 24.6, 1e-9);
  PrzeliczListe(s, {}, {});
  EXPECT_EQ(FormatTotals({s.RazemNetto(), s.RazemVat(), s.RazemBrutto()}, {}, 1.0, "").text,
            Utf8("Wartość netto: [0,00] zł; VAT: [0,00] zł; brutto: [0,00] zł"));
}

// Totals beyond what an amount holds (999 stored lines of 9e14, two typed
// of 5e14) show the mark in the editor's label, as the lists do; the save
// refuses them on its own.
TEST(FakturyEditTotals, TotalsBeyondAnAmountShowTheMark) {
  const QString mark = stored::OutOfBoundMark();
  EXPECT_EQ(FormatTotals({899100000000000000.0, 1e15, 899100000000001000.0}, {}, 1.0, "").text,
            Utf8("Wartość netto: [") + mark + Utf8("] zł; VAT: [") + mark + Utf8("] zł; brutto: [") + mark +
                Utf8("] zł"));
  EXPECT_EQ(FormatTotals({1000.0, 230.0, 1230.0}, {}, 1.0, "").text,
            Utf8("Wartość netto: [1000,00] zł; VAT: [230,00] zł; brutto: [1230,00] zł"));
}

TEST(FakturyEditKorekta, DifferencesAndCorrectedTotals) {
  struct Case {
    const char* what;
    QVector<Row> lista;
    QStringList ceny;
    QVector<Row> korekta;
    QStringList korektaCeny;
    double kurs;
    const char* symbol;
    QStringList cells;
    const char* caption;
    const char* label;
    double brutto;
  } cases[] = {
      // Invoice: 1 x 12,30 (net 10,00, VAT 2,30). Correction: 2 x 12,30
      // (net 20,00, VAT 4,60). Differences 10,00 / 2,30 / 12,30.
      {"quantity 1 to 2",
       {CalcRow("1", "23")},
       {"12,3"},
       {CalcRow("2", "23")},
       {"12,3"},
       1.0,
       "PLN",
       {"10,00", "2,30", "12,30"},
       "Różnica w kwotach (zł):",
       "Wartość netto: [20,00] zł; VAT: [4,60] zł; brutto: [24,60] zł",
       24.6},
      // 10 % off 12,30: net 10 - 1 = 9,00, VAT 2,07. Corrected 11,07 at 23 %:
      // net 9,00, VAT 2,07. No difference.
      {"discount folded into the corrected price",
       {CalcRow("1", "23", "10")},
       {"12,3"},
       {CalcRow("1", "23")},
       {"11,07"},
       1.0,
       "PLN",
       {"0,00", "0,00", "0,00"},
       "Różnica w kwotach (zł):",
       "Wartość netto: [9,00] zł; VAT: [2,07] zł; brutto: [11,07] zł",
       11.07},
      // Three lines of 0,333 at zw., left as they were: both states sum
      // 3 x R2(0,333) = 0,99, so there is no difference (summing the
      // corrected net unrounded, 0,999, made one of 0,01 out of nothing).
      {"unchanged lines rounded alike on both sides",
       {CalcRow("1", "zw."), CalcRow("1", "zw."), CalcRow("1", "zw.")},
       {"0,333", "0,333", "0,333"},
       {CalcRow("1", "zw."), CalcRow("1", "zw."), CalcRow("1", "zw.")},
       {"0,333", "0,333", "0,333"},
       1.0,
       "PLN",
       {"0,00", "0,00", "0,00"},
       "Różnica w kwotach (zł):",
       "Wartość netto: [0,99] zł; VAT: [0,00] zł; brutto: [0,99] zł",
       0.99},
      // EUR 4,5: differences in euro; złoty line from the unit net x 4,5:
      // 2 x 10 x 4,5 = 90,00, VAT 20,70.
      {"EUR at 4,5",
       {CalcRow("1", "23")},
       {"12,3"},
       {CalcRow("2", "23")},
       {"12,3"},
       4.5,
       "EUR",
       {"10,00", "2,30", "12,30"},
       "Różnica w kwotach (EUR):",
       "Wartość netto: [20,00] EUR; VAT: [4,60] EUR; brutto: [24,60] EUR\r\n"
       "Wartość netto: [90,00] zł; VAT: [20,70] zł; brutto: [110,70] zł",
       24.6},
      // A decrease shows its sign; a price that is no number counts 0.
      {"decrease and bad price",
       {CalcRow("2", "23"), CalcRow("1", "23")},
       {"12,3", "abc"},
       {CalcRow("1", "23"), CalcRow("1", "23")},
       {"12,3", "abc"},
       1.0,
       "PLN",
       {"-10,00", "-2,30", "-12,30"},
       "Różnica w kwotach (zł):",
       "Wartość netto: [10,00] zł; VAT: [2,30] zł; brutto: [12,30] zł",
       12.3},
  };
  for (const Case& c : cases) {
    const Roznica d = CalculateDifference(c.lista, c.ceny, c.korekta, c.korektaCeny, c.kurs, Utf8(c.symbol));
    EXPECT_EQ(d.cells, c.cells) << c.what;
    EXPECT_EQ(d.caption, Utf8(c.caption)) << c.what;
    const KorektaSumy k = Korekta_CalculateValues(c.korekta, c.korektaCeny, c.kurs, Utf8(c.symbol));
    EXPECT_EQ(k.label.text, Utf8(c.label)) << c.what;
    EXPECT_EQ(k.label.pointSize, c.kurs == 1.0 ? 8 : 7) << c.what;
    EXPECT_NEAR(k.waluta.brutto, c.brutto, 1e-9) << c.what;
  }
}

TEST(FakturyEditTermin, DaysBetweenAndParse) {
  const QDate march1(2024, 3, 1);
  EXPECT_EQ(DniMiedzy(march1, QDate(2024, 3, 15)), 14);
  EXPECT_EQ(DniMiedzy(march1, march1), 0);
  EXPECT_EQ(DniMiedzy(march1, QDate(2024, 2, 27)), -3);

  struct Case {
    const char* text;
    bool ok;
    int dni;
  } cases[] = {
      {"14", true, 14},       {"-3", true, -3},         {"2,5", true, 2},  // half to even
      {"3,5", true, 4},       {"abc", false, 0},        {"", false, 0},       {"40000", false, 0},
      {"32767", true, 32767}, {"-32768", true, -32768}, {"-32769", false, 0}, {"1e10", false, 0},
  };
  for (const Case& c : cases) {
    int dni = 999;
    EXPECT_EQ(ParseDni(typed::Parse(Utf8(c.text)), march1, dni), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(dni, c.dni) << c.text;
    }
  }
  int dni = 0;
  // A due date past the pickers' last day is refused like a bad number.
  EXPECT_FALSE(ParseDni(10.0, QDate(9999, 12, 25), dni));
  EXPECT_TRUE(ParseDni(6.0, QDate(9999, 12, 25), dni));
  EXPECT_EQ(DniZTekstu(std::nullopt), 0);
  EXPECT_EQ(DniZTekstu(7.0), 7);
}
