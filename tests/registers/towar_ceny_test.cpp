// The goods price arithmetic: purchase, sale and export prices tied by the
// VAT rate and the markup, computed unrounded and shown rounded.
#include <gtest/gtest.h>

#include <optional>

#include "platform/vb.h"
#include "registers/towar_ceny.h"

namespace {

QString Pokaz(const QString& text, const QString& amountFormat = QStringLiteral("0.00")) {
  return vb::Format(TowarWartosc(text), TowarFormatCeny(amountFormat));
}

TEST(TowarStawkaVat, WholeNumberWithHalvesToEvenAndSafeFallbacks) {
  struct Case {
    const char* vat;
    int expected;
  } cases[] = {
      {"23", 23},       {"zw.", 0},   {"", 0},     {"7,5", 8},
      {"6,5", 6},       {"8", 8},     {"-100", 0},  // gross-to-net would divide by zero
      {"-99,5", 0},                                 // rounds to -100
      {"-101", -101},   {"40000", 0},               // beyond 16 bits
      {"32767", 32767},
  };
  for (const Case& c : cases) EXPECT_EQ(TowarStawkaVat(QString::fromUtf8(c.vat)), c.expected) << c.vat;
}

TEST(TowarCeny, PurchaseNetGivesGrossAndMarkupMovesSalePrices) {
  TowarCeny c;
  c.Vat = "23";
  c.Pole[0] = "100";
  c.Oblicz(0);
  EXPECT_EQ(c.Pole[1], "123");
  EXPECT_EQ(c.MarzaLabel(), "0,00");
  c.LetMarza(10);
  EXPECT_EQ(c.MarzaLabel(), "0,00");  // LetMarza alone touches nothing
  c.ObliczMarza(0, 0);
  EXPECT_EQ(c.Pole[2], "110");
  EXPECT_EQ(c.Pole[3], "135,3");  // 123 + 123 * 10 / 100
  EXPECT_EQ(Pokaz(c.Pole[3]), "135,30");
  EXPECT_EQ(c.MarzaLabel(), "10,00");
}

TEST(TowarCeny, PurchaseGrossKeepsTheUnroundedNet) {
  TowarCeny c;
  c.Vat = "23";
  c.Pole[1] = "100";
  c.Oblicz(1);
  EXPECT_EQ(c.Pole[0], "81,3008130081301");  // 100 - 2300 / 123
  EXPECT_EQ(Pokaz(c.Pole[0]), "81,30");
  EXPECT_EQ(c.Pole[1], "100");
}

TEST(TowarCeny, ExemptRateMakesGrossEqualNetInBothPairs) {
  TowarCeny c;
  c.Vat = "zw.";
  c.Pole[0] = "100";
  c.Oblicz(0);
  EXPECT_EQ(c.Pole[1], "100");
  c.Pole[4] = "50";
  c.Oblicz(4);
  EXPECT_EQ(c.Pole[5], "50");
  c.Pole[5] = "70";
  c.Oblicz(5);
  EXPECT_EQ(c.Pole[4], "70");
}

TEST(TowarCeny, TypedSalePriceSetsTheMarkupAndKeepsTheTypedText) {
  TowarCeny c;
  c.Vat = "23";
  c.Pole[0] = "100";
  c.Oblicz(0);  // gross 123
  c.Pole[2] = "150";
  c.Oblicz(2);
  EXPECT_EQ(c.Pole[2], "150");
  EXPECT_DOUBLE_EQ(c.Marza(), 50);
  EXPECT_EQ(c.MarzaLabel(), "50,00");
  EXPECT_EQ(c.Pole[3], "184,5");  // 123 * 1,5

  // Sale gross typed below the purchase gross: a negative markup.
  c.Pole[3] = "110,7";
  c.Oblicz(3);
  EXPECT_NEAR(c.Marza(), -10, 1e-9);
  EXPECT_EQ(Pokaz(c.Pole[2]), "90,00");
}

// A sale price typed over no purchase price: the markup is 0, the other sale
// price follows by the rate, and the save would be refused; the purchase
// price typed after it, key by key, keeps the sale price and moves the
// markup. A sale price typed again over a purchase price, or a markup set,
// ends it: the purchase price moves the sale prices again.
TEST(TowarCeny, ASalePriceOverNoPurchasePriceIsKept) {
  TowarCeny c;
  c.Vat = "23";
  c.Pole[2] = "50";
  c.Oblicz(2);
  EXPECT_EQ(c.Marza(), 0);
  EXPECT_EQ(c.Pole[3], "61,5");
  EXPECT_TRUE(c.BrakCenyZakupu().has_value());
  for (const char* typed : {"2", "25"}) {
    c.Pole[0] = typed;
    c.Oblicz(0);
  }
  EXPECT_EQ(c.Pole[1], "30,75");
  EXPECT_EQ(c.Pole[2], "50");
  EXPECT_EQ(c.Pole[3], "61,5");
  EXPECT_EQ(c.MarzaLabel(), "100,00");
  EXPECT_FALSE(c.BrakCenyZakupu().has_value());
  // Typed over the purchase price: the markup rules from here on.
  c.Pole[2] = "75";
  c.Oblicz(2);
  EXPECT_EQ(c.MarzaLabel(), "200,00");
  c.Pole[0] = "10";
  c.Oblicz(0);
  EXPECT_EQ(c.Pole[2], "30");

  // The gross typed instead, then the rate changed: the gross stays.
  TowarCeny g;
  g.Vat = "23";
  g.Pole[3] = "123";
  g.Oblicz(3);
  EXPECT_EQ(g.Pole[2], "100");
  g.Vat = "8";
  g.Oblicz(0);
  EXPECT_EQ(g.Pole[3], "123");
  EXPECT_TRUE(g.BrakCenyZakupu().has_value());
  // Nothing typed: nothing to refuse.
  EXPECT_FALSE(TowarCeny().BrakCenyZakupu().has_value());
}

TEST(TowarCeny, VatChangeMovesPurchaseAndSaleButNotExport) {
  TowarCeny c;
  c.Vat = "23";
  c.Pole[0] = "100";
  c.LetMarza(10);
  c.Oblicz(0);
  c.Pole[4] = "40";
  c.Oblicz(4);
  EXPECT_EQ(c.Pole[5], "49,2");
  c.Vat = "8";
  c.Oblicz(0);
  EXPECT_EQ(c.Pole[0], "100");
  EXPECT_EQ(c.Pole[1], "108");
  EXPECT_EQ(c.Pole[3], "118,8");
  EXPECT_EQ(c.Pole[4], "40");
  EXPECT_EQ(c.Pole[5], "49,2");
}

// A box that holds no price works out nothing: what follows from it shows
// nothing, never the figures of a prefix ("1e3" of "1e308") or of a 0.
TEST(TowarCeny, ABoxThatHoldsNoPriceWorksOutNothingAndOtherNumbersOnlyRefreshTheLabel) {
  TowarCeny c;
  c.Vat = "23";
  c.Pole[0] = "12a";
  c.Oblicz(0);
  EXPECT_EQ(c.Pole[1], "");
  EXPECT_EQ(c.Pole[2], "");
  EXPECT_EQ(c.Pole[3], "");
  c.LetMarza(12.345);
  c.Oblicz(7);  // only the label
  EXPECT_EQ(c.MarzaLabel(), "12,35");

  // A sale price beyond the amounts over a purchase price of 15: no markup
  // and no other sale price, the purchase prices kept.
  TowarCeny s;
  s.Vat = "23";
  s.Pole[0] = "15";
  s.Oblicz(0);
  s.Pole[2] = "1e3";
  s.Oblicz(2);
  EXPECT_EQ(s.MarzaLabel(), "6566,67");
  s.Pole[2] = "1e308";
  s.Oblicz(2);
  EXPECT_EQ(s.MarzaLabel(), "");
  EXPECT_EQ(s.Pole[3], "");
  EXPECT_EQ(s.Pole[0], "15");
  // Export prices: the other of the pair.
  s.Pole[4] = "7e20";
  s.Oblicz(4);
  EXPECT_EQ(s.Pole[5], "");
}

TEST(TowarEksportWgKursu, TwoDecimalsWhateverTheFirmUses) {
  EXPECT_EQ(TowarEksportWgKursu(110.0, 4.3).value_or("-"), "25,58");
  EXPECT_EQ(TowarEksportWgKursu(100.0, 4.0123).value_or("-"), "24,92");
  EXPECT_FALSE(TowarEksportWgKursu(110.0, 0));
  EXPECT_FALSE(TowarEksportWgKursu(std::nullopt, 4.3));

  TowarCeny c;
  c.Vat = "23";
  c.Pole[4] = *TowarEksportWgKursu(110.0, 4.3);
  c.Oblicz(4);
  EXPECT_EQ(c.Pole[5], "31,4634");
  EXPECT_EQ(Pokaz(c.Pole[5]), "31,46");
  EXPECT_EQ(Pokaz(c.Pole[5], "0.000"), "31,463");
  EXPECT_EQ(Pokaz("1234,5", "0.000"), QString::fromUtf8("1\u00A0234,500"));
}

}  // namespace
