/*
 * Pins down how amounts turn into Polish text: spelled out in words, formatted as digits with a
 * decimal comma, and paired with a currency code, symbol or inflected noun. Each test walks a
 * table of inputs and expected texts, and a failed EXPECT does not end the loop, so one run
 * reports every wrong row along with its input. The tests share no state and may run in any order.
 * Expected texts are compared whole, so a changed space or ending fails a row.
 */
#include <gtest/gtest.h>

#include <QVariant>
#include <limits>

#include "shared/words.h"

namespace {

// The texts are plain UTF-8 bytes and go through QString::fromUtf8 before use, since the Polish
// letters take more than one byte.
struct WordsCase {
  const char* amount;
  const char* currency;
  const char* words;
};

TEST(KwotaSlownie, WritesAmountsWithTheRightForms) {
  // The noun follows the last digits, not the size: 22 takes "złote", but 12 and 112 take
  // "złotych" although they also end in 2. Only 1 by itself takes "złoty"; 21 and 101 take
  // "złotych". Thousands and millions inflect the same way, each by its own group, and an empty
  // group is left out: 5000123 goes from millions straight to "sto dwadzieścia trzy". A single
  // decimal digit counts as tenths, so "12,5" gives 50/100.
  const WordsCase cases[] = {
      {"0", "PLN", "zero złotych 00/100"},
      {"0,00", "PLN", "zero złotych 00/100"},
      {"0,50", "PLN", "zero złotych 50/100"},
      {",5", "PLN", "zero złotych 50/100"},
      {"1", "PLN", "jeden złoty 00/100"},
      {"2", "PLN", "dwa złote 00/100"},
      {"5", "PLN", "pięć złotych 00/100"},
      {"12", "PLN", "dwanaście złotych 00/100"},
      {"12,5", "PLN", "dwanaście złotych 50/100"},
      {"13", "PLN", "trzynaście złotych 00/100"},
      {"21", "PLN", "dwadzieścia jeden złotych 00/100"},
      {"22,00", "PLN", "dwadzieścia dwa złote 00/100"},
      {"25", "PLN", "dwadzieścia pięć złotych 00/100"},
      {"101", "PLN", "sto jeden złotych 00/100"},
      {"112", "PLN", "sto dwanaście złotych 00/100"},
      {"1000", "PLN", "jeden tysiąc złotych 00/100"},
      {"1001", "PLN", "jeden tysiąc jeden złotych 00/100"},
      {"1234,56", "PLN", "jeden tysiąc dwieście trzydzieści cztery złote 56/100"},
      {"2000,00", "PLN", "dwa tysiące złotych 00/100"},
      {"5000", "PLN", "pięć tysięcy złotych 00/100"},
      {"12000,00", "PLN", "dwanaście tysięcy złotych 00/100"},
      {"21000", "PLN", "dwadzieścia jeden tysięcy złotych 00/100"},
      {"22000", "PLN", "dwadzieścia dwa tysiące złotych 00/100"},
      {"101000,00", "PLN", "sto jeden tysięcy złotych 00/100"},
      {"1000000,00", "PLN", "jeden milion złotych 00/100"},
      {"1001000", "PLN", "jeden milion jeden tysiąc złotych 00/100"},
      {"2000000", "PLN", "dwa miliony złotych 00/100"},
      {"5000000", "PLN", "pięć milionów złotych 00/100"},
      {"5000123", "PLN", "pięć milionów sto dwadzieścia trzy złote 00/100"},
      {"12000000", "PLN", "dwanaście milionów złotych 00/100"},
      {"20000000,00", "PLN", "dwadzieścia milionów złotych 00/100"},
      {"21000000", "PLN", "dwadzieścia jeden milionów złotych 00/100"},
      {"999999999,99", "PLN",
       "dziewięćset dziewięćdziesiąt dziewięć milionów dziewięćset dziewięćdziesiąt dziewięć tysięcy "
       "dziewięćset dziewięćdziesiąt dziewięć złotych 99/100"},
      // The grosze are written as they stand; "." reads as ",".
      {"1.125", "PLN", "jeden złoty 125/100"},
      {"314.20", "PLN", "trzysta czternaście złotych 20/100"},
      // A negative amount is written as its magnitude.
      {"-22,00", "PLN", "dwadzieścia dwa złote 00/100"},
      // Other currencies are named by their code and take no plural form.
      {"15,10", "EUR", "piętnaście EUR 10/100"},
      {"2", "USD", "dwa USD 00/100"},
      {"0,50", "EUR", "zero EUR 50/100"},
  };
  for (const WordsCase& c : cases) {
    // Starts as the opposite of the expected result, so the row passes only if the call sets the
    // flag itself.
    bool ok = false;
    EXPECT_EQ(KwotaSlownie(QString::fromUtf8(c.amount), QString::fromUtf8(c.currency), &ok),
              QString::fromUtf8(c.words))
        << c.amount << " " << c.currency;
    EXPECT_TRUE(ok) << c.amount;
  }
}

TEST(KwotaSlownie, RefusesTextsThatAreNoAmount) {
  // 1000000000 is one past the largest whole part accepted above, 999999999. The other rows are
  // empty, hold letters, or have a second comma.
  for (const char* amount : {"", "abc", "12zł", "1,2,3", "1000000000", "12,5a"}) {
    // Starts true, so a refusal that leaves the flag untouched is caught.
    bool ok = true;
    EXPECT_EQ(KwotaSlownie(QString::fromUtf8(amount), QStringLiteral("PLN"), &ok), QString()) << amount;
    EXPECT_FALSE(ok) << amount;
  }
}

TEST(FormatNum, FormatsNumbersAndNumericTextsElseZero) {
  // The halves show rounding away from zero: -0.125 gives -0,13 and "2,5" gives 3, where rounding
  // to even would give -0,12 and 2. The double nearest to 2.675 lies slightly below it, so 2,68
  // also demands rounding by the decimal value, not the binary one.
  const struct {
    QVariant value;
    const char* format;
    const char* text;
  } cases[] = {
      {1234.5, "0.00", "1234,50"}, {QStringLiteral("12,5"), "0.00", "12,50"}, {2.675, "0.00", "2,68"},
      {-0.125, "0.00", "-0,13"},   {QStringLiteral("2,5"), "0", "3"},         {7, "0.000", "7,000"},
      {QString(), "0.00", "0,00"}, {QStringLiteral("abc"), "0.00", "0,00"},   {QVariant(), "0.000", "0,000"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatNum(c.value, QString::fromUtf8(c.format)), QString::fromUtf8(c.text))
        << c.value.toString().toStdString();
}

// A value shown in a list or on a printout: the mark in place of a number no
// amount holds, FormatNum's text for every other.
TEST(FormatShown, MarksANumberNoAmountHoldsElseFormatsAsFormatNum) {
  const double inf = std::numeric_limits<double>::infinity();
  // 922337203685477 and 922337203685478 lie on either side of the limit: the first is still
  // written in digits, the next gets the mark. Both are exact as doubles, so the border is sharp.
  // A numeric text such as "1e20" is held to the limit too, while "abc" is no number and falls
  // back to zero.
  const struct {
    QVariant value;
    const char* format;
    const char* text;
  } cases[] = {
      {inf, "0.00", "poza zakresem"},
      {-inf, "0.00", "poza zakresem"},
      {std::numeric_limits<double>::quiet_NaN(), "0.00", "poza zakresem"},
      {1e308, "#,##0.00", "poza zakresem"},
      {1e17, "0.00", "poza zakresem"},
      {QStringLiteral("1e20"), "0.00", "poza zakresem"},
      {922337203685478.0, "0", "poza zakresem"},
      {922337203685477.0, "0", "922337203685477"},
      {1234.5, "0.00", "1234,50"},
      {QStringLiteral("12,5"), "0.00", "12,50"},
      {QStringLiteral("abc"), "0.00", "0,00"},
      {QVariant(), "0.00", "0,00"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatShown(c.value, QString::fromUtf8(c.format)), QString::fromUtf8(c.text))
        << c.value.toString().toStdString();
}

TEST(Currency, CodesSymbolsAndTheFormsOfZloty) {
  EXPECT_EQ(CurrencyCode(0), "PLN");
  EXPECT_EQ(CurrencyCode(1), "EUR");
  EXPECT_EQ(CurrencyCode(2), "USD");
  EXPECT_EQ(CurrencySymbol(0), QStringLiteral("zł"));
  EXPECT_EQ(CurrencySymbol(1), QStringLiteral("€"));
  EXPECT_EQ(CurrencySymbol(2), "$");
  // The indexes just outside 0 to 2 give empty texts.
  for (int outside : {-1, 3}) {
    EXPECT_EQ(CurrencyCode(outside), "");
    EXPECT_EQ(CurrencySymbol(outside), "");
  }
  EXPECT_EQ(CurrencyDisplay("EUR"), QStringLiteral("€"));
  // Only the euro is swapped for its symbol here; the dollar keeps its code, although
  // CurrencySymbol(2) is "$".
  EXPECT_EQ(CurrencyDisplay("USD"), "USD");

  // The same rule as in the written amounts, on bare integers: 102 takes "złote" but 112 does not,
  // 1001 does not count as a single one, and -3 is inflected by its magnitude.
  const struct {
    qint64 amount;
    const char* word;
  } forms[] = {{0, "złotych"},  {1, "złoty"},     {2, "złote"},      {4, "złote"},    {5, "złotych"},
               {11, "złotych"}, {12, "złotych"},  {14, "złotych"},   {21, "złotych"}, {22, "złote"},
               {102, "złote"},  {112, "złotych"}, {1001, "złotych"}, {-3, "złote"}};
  for (const auto& f : forms) EXPECT_EQ(CurrencyWord(f.amount), QString::fromUtf8(f.word)) << f.amount;
}

}  // namespace
