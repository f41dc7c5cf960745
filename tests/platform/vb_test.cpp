#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/vb.h"
#include "platform/vbnumbertext.h"
#include "platform/vbserial.h"

namespace {

const QString nb = QString(QChar(0x00A0));  // the thousands separator

TEST(VbFormat, NumberPatterns) {
  struct Case {
    double value;
    const char* pattern;
    QString expected;
  };
  const Case cases[] = {
      // Halves round away from zero on the decimal text, not the binary value.
      {1.005, "0.00", "1,01"},
      {2.675, "0.00", "2,68"},
      {-0.125, "0.00", "-0,13"},
      {0.1 + 0.2, "0.00", "0,30"},
      {1.0005, "0.000", "1,001"},
      {0.5, "0", "1"},
      {2.5, "0", "3"},
      {-2.5, "0", "-3"},
      {999.995, "0.00", "1000,00"},
      {100, "0.00", "100,00"},
      {0, "0.00", "0,00"},
      {12.3456, "0.0000", "12,3456"},
      // Grouping with a non-breaking space.
      {1234567.891, "#,##0.00", "1" + nb + "234" + nb + "567,89"},
      {-1234.5, "#,##0.00", "-1" + nb + "234,50"},
      {999999.995, "#,##0.00", "1" + nb + "000" + nb + "000,00"},
      {0, "#,##0.00", "0,00"},
      {123, "#,##0.00", "123,00"},
      {1234567, "#,##0,", "1" + nb + "235"},
      // A negative that rounds to zero shows as zero, without a minus.
      {-0.001, "0.00", "0,00"},
      {-0.004, "0.00;(0.00);\"zero\"", "zero"},
      // Sections for negatives and zero.
      {-5, "0.00;(0.00)", "(5,00)"},
      {0, "0.00;(0.00);\"-\"", "-"},
      {5, "0.00;(0.00);\"-\"", "5,00"},
      // Padding, optional places, literals between digits.
      {5, "00", "05"},
      {7, "000000", "000007"},
      {1234567, "00", "1234567"},
      {12345, "00-000", "12-345"},
      {0.5, "#.##", ",5"},
      {1.5, "0.0#", "1,5"},
      {1.256, "0.0#", "1,26"},
      {0, "#", ""},
      {1.5, "0.00 z\u0142", "1,50 z\u0142"},
      {3, "\"nr \"0", "nr 3"},
      {0.125, "0%", "13%"},
      {0.1234, "0.00%", "12,34%"},
      {1234.5, "0.00E+00", "1,23E+03"},
      {0.000123, "0.0E-00", "1,2E-04"},
      {9.996, "0.00E+00", "1,00E+01"},
      {1e20, "0", "100000000000000000000"},
      // Named patterns and the empty one.
      {1234.5, "Standard", "1" + nb + "234,50"},
      {2.5, "Fixed", "2,50"},
      {-1234.5, "Currency", "-1" + nb + "234,50 z\u0142"},
      {1.25, "", "1,25"},
      {1e16, "General Number", "1E+16"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QString("%1 with \"%2\"").arg(c.value, 0, 'g', 17).arg(c.pattern).toStdString());
    EXPECT_EQ(vb::Format(c.value, QString::fromUtf8(c.pattern)), c.expected);
  }
}

TEST(VbFormat, RoundAndR2ReadTheShownValueBack) {
  struct Case {
    double value;
    int digits;
    double expected;
  };
  const Case cases[] = {{1.005, 2, 1.01},         {2.675, 2, 2.68}, {-0.125, 2, -0.13}, {0.1 + 0.2, 2, 0.3},
                        {1234.5678, 3, 1234.568}, {2.5, 0, 3},      {-2.5, 0, -3},      {1250, -2, 1300},
                        {0.0049, 2, 0},           {1e300, 2, 1e300}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(vb::Round(c.value, c.digits), c.expected);
  }
  EXPECT_EQ(vb::R2(1.005), 1.01);
  EXPECT_EQ(vb::R2(-1.005), -1.01);
  // A negative rounded away to nothing is a plain zero, not -0.
  EXPECT_FALSE(std::signbit(vb::R2(-0.001)));
  EXPECT_TRUE(std::isnan(vb::R2(NAN)));
}

TEST(VbFormat, GroszeOfAmountsAndOfSingles) {
  struct Case {
    double amount;
    qint64 grosze;
  };
  // 3,90 kept as a single is 3.9000000953674316; 1,005 rounds away to 1,01;
  // 0,1 + 0,2 is 0.30000000000000004; 99 999,99 as a single is 99999.9921875.
  const Case cases[] = {{double(3.9f), 390},          {1.005, 101}, {-1.005, -101},        {0.1 + 0.2, 30},
                        {double(99999.99f), 9999999}, {0.0049, 0},  {1052894.7, 105289470}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount);
    EXPECT_EQ(vb::Grosze(c.amount), c.grosze);
  }
}

// The rounding worked digit by digit on the value's 15-digit text, half
// away from zero, and read back: what Round must give for every value.
double RoundOnText(double value, int digits) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
  std::string mantissa(1, buf[0]);
  mantissa.append(buf + 2, 14);
  int point = std::atoi(std::strchr(buf, 'e') + 1) + 1;  // value = 0.mantissa x 10^point
  const int keep = point + digits;
  if (keep < 0) return 0.0;
  if (keep >= 15) return std::strtod(buf, nullptr) * (value < 0 ? -1 : 1);
  std::string kept = mantissa.substr(0, size_t(keep));
  if (mantissa[size_t(keep)] >= '5') {
    int i = keep - 1;
    while (i >= 0 && kept[size_t(i)] == '9') kept[size_t(i--)] = '0';
    if (i >= 0) {
      ++kept[size_t(i)];
    } else {
      kept.insert(kept.begin(), '1');
      ++point;
    }
  }
  if (kept.find_first_not_of('0') == std::string::npos) return 0.0;
  const std::string text = (value < 0 ? "-0." : "0.") + kept + "e" + std::to_string(point);
  return std::strtod(text.c_str(), nullptr);
}

// Amounts as the totals make them (prices times quantities, shares of a
// rate), values at and right beside the halves, and any double: Round never
// differs from the text's rounding, whichever way it gets there.
TEST(VbFormat, RoundEqualsTheRoundingOfTheText) {
  std::vector<double> values = {1.005, 2.675,       -0.125,      0.285,       1.115, 1e-7,        5e-3,
                                -5e-3, 9999999.995, 1e7 - 0.005, 1e7 + 0.005, 0.045, 1234567.125, 0.5,
                                -0.5,  1.5,         2.5,         0.05,        0.15,  0.25};
  std::uint64_t x = 88172645463325252ull;
  auto next = [&x] {
    x ^= x << 13, x ^= x >> 7, x ^= x << 17;
    return x;
  };
  for (int i = 0; i < 30000; ++i) {
    const double price = double(next() % 10000000) / 100.0;
    const double quantity = double(next() % 20000) / 1000.0;
    values.push_back(price * quantity);
    values.push_back(price / 1.23 * quantity);
    values.push_back(price * 23 / 123);
    const double half = (double(next() % 100000000) + 0.5) / 100.0;
    values.push_back(half);
    values.push_back(std::nextafter(half, 0.0));
    values.push_back(-std::nextafter(half, 1e9));
    values.push_back((double(next() % 10000000) + 0.5) / 1000.0);
    double any;
    const std::uint64_t bits = next();
    std::memcpy(&any, &bits, sizeof any);
    if (std::isfinite(any)) values.push_back(any);
  }
  for (const double v : values) {
    for (int digits = 0; digits <= 3; ++digits) {
      SCOPED_TRACE(QString("%1 to %2 places").arg(v, 0, 'g', 17).arg(digits).toStdString());
      ASSERT_EQ(vb::Round(v, digits), RoundOnText(v, digits));
    }
    // Amounts are written as that rounding shows them.
    if (std::fabs(v) < 1e9) {
      SCOPED_TRACE(QString("%1 as 0.00").arg(v, 0, 'g', 17).toStdString());
      char text[64];
      std::snprintf(text, sizeof text, "%.2f", RoundOnText(v, 2));
      ASSERT_EQ(vb::Format(v, QStringLiteral("0.00")), QString::fromLatin1(text).replace(u'.', u','));
      std::snprintf(text, sizeof text, "%.0f", RoundOnText(v, 0));
      ASSERT_EQ(vb::Format(v, QStringLiteral("0")), QString::fromLatin1(text));
    }
  }
}

// A shown balance moved by an amount on whole hundredths gives the text that
// formatting the read value plus the amount gives; texts "0.00" never
// writes and shifts between hundredths are left to that formatting.
TEST(VbFormat, ShiftAmountTextIsTheFormatOfTheReadValuePlusTheShift) {
  struct Case {
    const char* text;
    double shift;
    const char* shifted;  // nullptr: left to Format
  };
  const Case cases[] = {
      {"1234,56", -12.5, "1222,06"},
      {"0,07", 0.01, "0,08"},
      {"0,05", -0.05, "0,00"},   // no minus on a zero
      {"0,05", -0.06, "-0,01"},  // across zero
      {"-10,00", 10.01, "0,01"},
      {"-0,10", -0.9, "-1,00"},
      {"999999999999,99", 0.0, "999999999999,99"},
      {"999999999999,99", 0.01, nullptr},  // at 10^12
      {"1234,567", 1, nullptr},            // not a "0.00" text
      {"1\u00a0234,56", 1, nullptr},       // grouped
      {"12.50", 1, nullptr},
      {"poza zakresem", 1, nullptr},
      {"", 1, nullptr},
      {",50", 1, nullptr},
      {"1234,56", 0.005, nullptr},  // between hundredths
      {"1234,56", 1e13, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " + " + std::to_string(c.shift));
    QString text = QString::fromUtf8(c.text);
    const QString before = text;
    ASSERT_EQ(vb::ShiftAmountText(text, c.shift), c.shifted != nullptr);
    if (c.shifted) {
      EXPECT_EQ(text, QString::fromLatin1(c.shifted));
      EXPECT_EQ(text, vb::Format(vb::CDbl(before) + c.shift, QStringLiteral("0.00")));
    } else {
      EXPECT_EQ(text, before);
    }
  }
  // Any balance and any amount of hundredths, large and small, of either sign.
  std::uint64_t x = 0x9e3779b97f4a7c15ull;
  auto next = [&x] {
    x ^= x << 13, x ^= x >> 7, x ^= x << 17;
    return x;
  };
  for (int i = 0; i < 20000; ++i) {
    const long long scale = i % 3 == 0 ? 100000000000000LL : i % 3 == 1 ? 10000000LL : 1000LL;
    const double value = double(static_cast<long long>(next() % (2 * scale)) - scale) / 100.0;
    const double shift = double(static_cast<long long>(next() % (2 * scale)) - scale) / 100.0;
    QString text = vb::Format(value, QStringLiteral("0.00"));
    const QString before = text;
    if (!vb::ShiftAmountText(text, shift)) continue;
    SCOPED_TRACE((before + QStringLiteral(" + ") + QString::number(shift, 'g', 17)).toStdString());
    ASSERT_EQ(text, vb::Format(vb::CDbl(before) + shift, QStringLiteral("0.00")));
  }
}

TEST(VbFormat, Variants) {
  struct Case {
    QVariant value;
    const char* pattern;
    QString expected;
  };
  const Case cases[] = {
      {QVariant(), "0.00", ""},
      {QVariant(5), "0.00", "5,00"},
      {QVariant(QStringLiteral("12,5")), "0.00", "12,50"},
      {QVariant(QStringLiteral("zw.")), "0.00", "zw."},
      {QVariant(QStringLiteral("007")), "", "007"},
      {QVariant(true), "", "True"},
      {QVariant(true), "0", "-1"},
      {QVariant(0.1f), "", "0,1"},
      {QVariant(QDate(2024, 3, 15)), "dd.mm.yyyy", "15.03.2024"},
      {QVariant(QDate(2024, 3, 15)), "", "2024-03-15"},
      {QVariant(QStringLiteral("2024-03-15")), "dd.mm.yyyy", "15.03.2024"},
      {QVariant(45366.5), "yyyy-mm-dd hh:nn", "2024-03-15 12:00"},
      {QVariant(QDate(2024, 3, 15)), "0", "45366"},
      // No date, or none VB can hold: nothing to count in days.
      {QVariant(QDateTime()), "0", ""},
      {QVariant(QDate(10000, 1, 1)), "0", ""},
      {QVariant(QStringLiteral("2024-13-45")), "0", "2024-13-45"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QString("%1 with \"%2\"").arg(c.value.toString(), c.pattern).toStdString());
    EXPECT_EQ(vb::Format(c.value, QString::fromUtf8(c.pattern)), c.expected);
  }
}

TEST(VbConvert, WholeNumbersRoundHalvesToEven) {
  const std::pair<double, int> cases[] = {{6.5, 6},
                                          {7.5, 8},
                                          {-0.5, 0},
                                          {1.5, 2},
                                          {-2.5, -2},
                                          {-6.5, -6},
                                          {2.4999, 2},
                                          {2.5001, 3},
                                          {32767.4, 32767},
                                          {-32768.5, -32768},
                                          {0.49999999999999994, 0}};
  for (const auto& [value, expected] : cases) {
    SCOPED_TRACE(value);
    EXPECT_EQ(vb::CInt(value), expected);
    EXPECT_EQ(vb::CLng(value), expected);
    EXPECT_EQ(vb::RoundHalfEven(value), expected);
  }
  // Integer's range ends where VB raises Overflow; Long holds 64-bit ids.
  for (double value : {32767.5, -32768.6, 1e10, double(NAN), double(INFINITY)}) {
    SCOPED_TRACE(value);
    EXPECT_THROW(vb::CInt(value), std::overflow_error);
  }
  EXPECT_EQ(vb::CLng(2147483648.5), 2147483648LL);
  EXPECT_THROW(vb::CLng(1e19), std::overflow_error);
}

TEST(VbConvert, CurrencyKeepsFourDecimalsHalvesToEven) {
  const std::pair<double, double> cases[] = {
      {1.00005, 1.0}, {1.00015, 1.0002}, {2.34565, 2.3456}, {-1.00005, -1.0}, {1.23456789, 1.2346}};
  for (const auto& [value, expected] : cases) {
    SCOPED_TRACE(value);
    EXPECT_EQ(vb::CCur(value), expected);
  }
  EXPECT_THROW(vb::CCur(1e16), std::overflow_error);
}

TEST(VbText, CStrOfNumbersAndValues) {
  const std::pair<double, const char*> doubles[] = {{12.5, "12,5"},
                                                    {0.1, "0,1"},
                                                    {100, "100"},
                                                    {0, "0"},
                                                    {-0.0, "0"},
                                                    {0.1 + 0.2, "0,3"},
                                                    {1.0 / 3, "0,333333333333333"},
                                                    {123456789012345, "123456789012345"},
                                                    {1e15, "1E+15"},
                                                    {1e16, "1E+16"},
                                                    {0.0001, "0,0001"},
                                                    {1e-5, "1E-05"},
                                                    {-1.5e-7, "-1,5E-07"},
                                                    {2.5e300, "2,5E+300"}};
  for (const auto& [value, expected] : doubles) {
    SCOPED_TRACE(value);
    EXPECT_EQ(vb::CStr(value), QString::fromLatin1(expected));
    EXPECT_EQ(vb::CStr(QVariant(value)), QString::fromLatin1(expected));
  }
  const std::pair<float, const char*> singles[] = {
      {0.1f, "0,1"}, {1234567.0f, "1234567"}, {12345678.0f, "1,234568E+07"}, {3.14159265f, "3,141593"}};
  for (const auto& [value, expected] : singles) {
    SCOPED_TRACE(value);
    EXPECT_EQ(vb::CStrSingle(value), QString::fromLatin1(expected));
    EXPECT_EQ(vb::CStr(QVariant(value)), QString::fromLatin1(expected));
  }
  const std::pair<QVariant, const char*> values[] = {
      {QVariant(true), "True"},
      {QVariant(false), "False"},
      {QVariant(), ""},
      {QVariant(QStringLiteral("abc")), "abc"},
      {QVariant(qint64(9876543210)), "9876543210"},
      {QVariant(QDate(2024, 3, 15)), "2024-03-15"},
      {QVariant(QDateTime(QDate(2024, 3, 15), QTime(14, 5, 9))), "2024-03-15 14:05:09"},
      {QVariant(QDateTime(QDate(2024, 3, 15), QTime(0, 0))), "2024-03-15"}};
  for (const auto& [value, expected] : values) {
    SCOPED_TRACE(value.toString().toStdString());
    EXPECT_EQ(vb::CStr(value), QString::fromLatin1(expected));
  }
  const std::pair<double, const char*> strs[] = {
      {12.5, " 12.5"}, {-1, "-1"}, {0.5, " .5"}, {-0.5, "-.5"}, {0, " 0"}};
  for (const auto& [value, expected] : strs) {
    SCOPED_TRACE(value);
    EXPECT_EQ(vb::Str(value), QString::fromLatin1(expected));
  }
}

// Totals kept as numbers must equal the totals kept as texts and read
// back, for every magnitude, sign and the values between.
TEST(VbText, CDblOfCStrIsTheTextReadBack) {
  std::vector<double> values = {0.1 + 0.2, 1.0 / 3, -2.0 / 3, 123456789.123456789,    1e20,
                                1.5e-7,    -1e-300, 4.9e-324, 1.7976931348623157e308, 0.005,
                                19.99 * 3, 100,     -0.0};
  std::uint64_t x = 88172645463325252ull;
  for (int i = 0; i < 20000; ++i) {
    x ^= x << 13, x ^= x >> 7, x ^= x << 17;
    double v;
    std::memcpy(&v, &x, sizeof v);
    if (std::isfinite(v)) values.push_back(v);
    values.push_back(static_cast<double>(x % 10000000) / 100.0 * ((x >> 40) % 7 + 1) / 3.0);
    // Sums of amounts in grosze, and values a few units in the last place
    // off an amount, of every size up to where grosze stop fitting.
    const double a = static_cast<double>(x % 100000000) / 100.0,
                 b = static_cast<double>((x >> 27) % 1000) / 100.0;
    const double scale = std::pow(10.0, double((x >> 50) % 13));
    values.push_back(a + b);
    values.push_back(-(a * scale + b));
    double near = a * scale;
    for (int step = 0; step < 3; ++step) values.push_back(near = std::nextafter(near, 1e300));
    near = a;
    for (int step = 0; step < 3; ++step) values.push_back(near = std::nextafter(near, -1e300));
  }
  for (const double v : values) {
    SCOPED_TRACE(v);
    bool ok = false;
    const double readBack = vb::CDbl(vb::CStr(v), &ok);
    // The largest values print rounded up beyond the range: no number, 0.
    ASSERT_EQ(vb::CDblOfCStr(v), ok ? readBack : 0.0);
    ASSERT_EQ(std::bit_cast<std::uint64_t>(vb::CDblOfCStrInline(v)),
              std::bit_cast<std::uint64_t>(vb::CDblOfCStr(v)));
  }
  for (const double v : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                         -std::numeric_limits<double>::infinity(), -0.0, 0.0})
    EXPECT_EQ(std::bit_cast<std::uint64_t>(vb::CDblOfCStrInline(v)),
              std::bit_cast<std::uint64_t>(vb::CDblOfCStr(v)));
  EXPECT_EQ(vb::CDblOfCStr(std::numeric_limits<double>::quiet_NaN()), 0.0);
  EXPECT_EQ(vb::CDblOfCStr(-std::numeric_limits<double>::infinity()), 0.0);
  EXPECT_FALSE(vb::IsNumeric(vb::CStr(std::numeric_limits<double>::infinity())));
}

// Two numbers of normal magnitude that CStr writes alike read back as the
// same number, and two it writes apart as two numbers: the texts' equality
// is told by CDblOfCStr, without building them. Numbers a few units in the
// last place apart, and apart by about the fifteenth digit, on both sides
// of a rounding.
TEST(VbText, CStrWritesTwoNumbersAlikeExactlyWhenTheyReadBackAlike) {
  std::uint64_t x = 1442695040888963407ull;
  int alike = 0, apart = 0;
  for (int i = 0; i < 20000; ++i) {
    x ^= x << 13, x ^= x >> 7, x ^= x << 17;
    const double scale = std::pow(10.0, double(int((x >> 50) % 40)) - 20);
    const double a = static_cast<double>(x % 1000000000000ull) / 100.0 * scale;
    const double steps[] = {std::nextafter(a, 1e300),
                            std::nextafter(std::nextafter(a, 1e300), 1e300),
                            std::nextafter(a, -1e300),
                            a * (1 + 3e-15),
                            a * (1 - 4e-16),
                            a + 0.005 * scale,
                            a * (1 + 1e-14)};
    for (const double b : steps) {
      SCOPED_TRACE(std::to_string(a) + " " + std::to_string(b));
      const bool same = vb::CStr(a) == vb::CStr(b);
      ASSERT_EQ(vb::CDblOfCStr(a) == vb::CDblOfCStr(b), same);
      ++(same ? alike : apart);
    }
  }
  // Both cases are met many times.
  EXPECT_GT(alike, 1000);
  EXPECT_GT(apart, 1000);
}

// The rounding worked out in the caller gives R2's bits: halves and the
// values next to them, negatives and -0, many decimals, huge and tiny,
// no number, and the products and quotients of lines (a price less a
// discount, times a quantity and a rate of exchange, its VAT at each rate,
// net from gross).
TEST(VbRound, R2InlineIsR2) {
  std::vector<double> values = {0.005,
                                -0.005,
                                1.005,
                                -1.005,
                                2.675,
                                -2.675,
                                0.125,
                                -0.125,
                                0.0049999999,
                                0.015,
                                1e-300,
                                -1e-300,
                                4.9e-324,
                                -0.0,
                                0.0,
                                9999999.995,
                                9999999.994,
                                1e7,
                                -1e7,
                                1e7 - 0.005,
                                1.7976931348623157e308,
                                123456.785,
                                0.285,
                                1.115,
                                std::numeric_limits<double>::quiet_NaN(),
                                std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity()};
  for (const double half : {0.005, 0.015, 1.125, 2.675, 100.005, 5000.045})
    for (double v = half, step = 0; step < 4; ++step) {
      values.push_back(v = std::nextafter(v, 1e300));
      values.push_back(-v);
    }
  const double rates[] = {23, 8, 5, 0, 22, 7, 3, 5.5};
  std::uint64_t x = 2463534242ull;
  for (int i = 0; i < 200000; ++i) {
    x ^= x << 13, x ^= x >> 7, x ^= x << 17;
    const double gross = double(x % 1000000) / (x >> 20 & 1 ? 100.0 : 10000.0);
    const double discount = double((x >> 24) % 5000) / 100, quantity = double((x >> 40) % 1000) / 4;
    const double rate = rates[(x >> 50) % 8], exchange = (x >> 53) & 1 ? 4.3215 : 1;
    const double net = gross - gross * rate / (rate + 100);
    const double n = (net - net * (discount / 100)) * quantity * exchange;
    const double g = (gross - gross * (discount / 100)) * quantity * exchange;
    for (const double v : {n, g, n * rate / 100, g * rate / (rate + 100), -n, n / 3}) values.push_back(v);
  }
  for (const double v : values) {
    SCOPED_TRACE(v);
    ASSERT_EQ(std::bit_cast<std::uint64_t>(vb::R2Inline(v)), std::bit_cast<std::uint64_t>(vb::R2(v)));
  }
}

// The plain stored number texts read without a QString as CDbl reads them,
// bit for bit (halves, negatives and -0, leading zeros, many decimals, the
// largest and the smallest of fifteen digits); any other text is left to
// CDbl.
TEST(VbText, PlainNumberTextsReadAsCDblReadsThem) {
  QStringList plain = {"0",
                       "-0",
                       "0,00",
                       "-0,00",
                       "123,45",
                       "-123,45",
                       "0,1",
                       "0,3",
                       "2,675",
                       "1,005",
                       "-1,005",
                       "0,5",
                       "-2,5",
                       "007,50",
                       "000000000000001",
                       "1,23456789012345",
                       "999999999999999",
                       "99999999999999,9",
                       "0,000000000000001",
                       "-0,000000000000005",
                       "4503599627370495",
                       "12,3456",
                       "10,0001"};
  std::uint64_t x = 88172645463325252ull;
  for (int i = 0; i < 50000; ++i) {
    x ^= x << 13, x ^= x >> 7, x ^= x << 17;
    const int decimals = int(x % 16), digits = 1 + int((x >> 8) % 15);
    QString text = QString::number((x >> 16) % 1000000000000000ull).right(digits);
    if (decimals > 0 && decimals < text.size()) text.insert(text.size() - decimals, u',');
    if ((x >> 60) % 2) text.prepend(u'-');
    plain << text;
  }
  for (const QString& text : std::as_const(plain)) {
    SCOPED_TRACE(text.toStdString());
    const QByteArray utf8 = text.toUtf8();
    bool ok = false;
    const double expected = vb::CDbl(text, &ok);
    ASSERT_TRUE(ok);
    double got = 12345;
    const bool read = vb::CDblOfPlainUtf8(utf8.constData(), int(utf8.size()), &got);
    // Beyond fifteen digits the general reading reads them.
    if (std::count_if(text.begin(), text.end(), [](QChar c) { return c.isDigit(); }) > 15) {
      EXPECT_FALSE(read);
      continue;
    }
    ASSERT_TRUE(read);
    ASSERT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(expected));
  }
  // Blanks, other signs, separators, a dot, an exponent, a comma without
  // digits on either side, more than fifteen digits, no text.
  for (const char* other : {" 5",
                            "5 ",
                            "+5",
                            "--5",
                            "1 000,00",
                            "1\xc2\xa0"
                            "000",
                            "12.5",
                            "1e3",
                            "1,5e3",
                            "12,",
                            ",5",
                            "-",
                            "",
                            "(5)",
                            "&H1F",
                            "1,2,3",
                            "1234567890123456",
                            "0,1234567890123456",
                            "0000000000000000",
                            "5zł"}) {
    SCOPED_TRACE(other);
    double got = 12345;
    EXPECT_FALSE(vb::CDblOfPlainUtf8(other, int(std::strlen(other)), &got));
    EXPECT_EQ(got, 12345);
  }
}

TEST(VbText, IsNumericAndCDblReadThePolishLocale) {
  struct Case {
    QVariant value;
    bool numeric;
    double number;
  };
  const Case cases[] = {
      {QStringLiteral("12,5"), true, 12.5},
      {QStringLiteral(" 3 "), true, 3},
      {QStringLiteral("-1"), true, -1},
      {QStringLiteral("1e3"), true, 1000},
      // A dot is no part of a Polish number: neither decimal point nor
      // grouping ("12.50" typed as a price must not become 1250).
      {QStringLiteral("12.5"), false, 0},
      {QStringLiteral("12.50"), false, 0},
      {QStringLiteral("1.234,5"), false, 0},
      {QStringLiteral("1 234,50"), true, 1234.5},
      {QStringLiteral("1 234,5"), true, 1234.5},
      {QString("1" + nb + "234,50"), true, 1234.5},
      {QStringLiteral(",5"), true, 0.5},
      {QStringLiteral("(5)"), true, -5},
      {QStringLiteral("&H1F"), true, 31},
      {QStringLiteral(""), false, 0},
      {QStringLiteral("abc"), false, 0},
      {QStringLiteral("zw."), false, 0},
      {QStringLiteral("12,5abc"), false, 0},
      {QStringLiteral("1,2,3"), false, 0},
      {QStringLiteral("-"), false, 0},
      {QStringLiteral("1e"), false, 0},
      {QStringLiteral("1e400"), false, 0},
      {QVariant(), false, 0},
      {QVariant(7), true, 7},
      {QVariant(true), true, -1},
      {QVariant(QDate(2024, 1, 1)), false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value.toString().toStdString());
    EXPECT_EQ(vb::IsNumeric(c.value), c.numeric);
    bool ok = !c.numeric;
    EXPECT_EQ(vb::CDbl(c.value, &ok), c.number);
    EXPECT_EQ(ok, c.numeric);
  }
}

TEST(VbText, ValReadsALeadingNumberWithADot) {
  const std::pair<const char*, double> cases[] = {
      {"12,5", 12},   {"zw.", 0},      {"1.5e2", 150},     {" 12 34", 1234}, {"&H1F", 31},
      {"&HFFFF", -1}, {"&O17", 15},    {"&H10000", 65536}, {"-3.5kg", -3.5}, {"", 0},
      {".5", 0.5},    {"1e", 1},       {"+7", 7},          {"- 4", -4},      {"1d2", 100},
      {"\t1\n2", 12}, {"12abc34", 12}, {"--5", 0},         {"1e-400", 0}};
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(vb::Val(QString::fromLatin1(text)), expected);
  }
  EXPECT_THROW(vb::Val("1e400"), std::overflow_error);
}

TEST(VbDates, FormatDatePatterns) {
  const QDateTime when(QDate(2024, 3, 15), QTime(14, 5, 9));  // a Friday
  const std::pair<const char*, const char*> cases[] = {
      {"dd.mm.yyyy", "15.03.2024"},
      {"yyyy-mm-dd", "2024-03-15"},
      {"mmmm", "marzec"},
      {"d mmmm yyyy", "15 marca 2024"},
      {"dd mmmm", "15 marca"},
      {"mmmm yyyy", "marzec 2024"},
      {"mmmm d", "marzec 15"},
      {"Long Date", "15 marca 2024"},
      {"Short Date", "2024-03-15"},
      {"hh:mm", "14:05"},
      {"hh:nn:ss", "14:05:09"},
      {"h:mm AM/PM", "2:05 PM"},
      {"dddd, d mmm yy", "piątek, 15 mar 24"},
      {"DD.MM.YYYY", "15.03.2024"},
      {"q \"kw.\" yyyy", "1 kw. 2024"},
      {"dd/mm/yyyy", "15-03-2024"},
      {"w ww y", "6 11 75"},
      {"", "2024-03-15 14:05:09"},
  };
  for (const auto& [pattern, expected] : cases) {
    SCOPED_TRACE(pattern);
    EXPECT_EQ(vb::FormatDate(when, QString::fromUtf8(pattern)), QString::fromUtf8(expected));
  }
  EXPECT_EQ(vb::FormatDate(QDate(2024, 1, 5), "d.m.yy"), "5.1.24");
  // A month written after a day takes the genitive, alone the nominative.
  EXPECT_EQ(vb::Format(QVariant(QDate(2026, 12, 16)), "d mmmm yyyy"), QStringLiteral("16 grudnia 2026"));
  EXPECT_EQ(vb::Format(QVariant(QDate(2026, 12, 16)), "mmmm yyyy"), QStringLiteral("grudzień 2026"));
  EXPECT_EQ(vb::FormatDate(QDateTime(), "yyyy"), "");
  const char* const months[] = {"styczeń", "luty",     "marzec",   "kwiecień",    "maj",      "czerwiec",
                                "lipiec",  "sierpień", "wrzesień", "październik", "listopad", "grudzień"};
  for (int m = 1; m <= 12; ++m) EXPECT_EQ(vb::MonthName(m), QString::fromUtf8(months[m - 1]));
  EXPECT_EQ(vb::MonthName(0), "");
  EXPECT_EQ(vb::MonthName(13), "");
}

// Lists format thousands of rows with the same few patterns, which are kept
// once read: every value must still get its own text, a pattern must not
// take over another's, and patterns past the kept number must still read.
TEST(VbFormat, KeptPatternsGiveEveryValueItsOwnText) {
  const QDateTime when(QDate(2024, 3, 15), QTime(14, 5, 9));
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    EXPECT_EQ(vb::Format(1.005, "0.00"), "1,01");
    EXPECT_EQ(vb::Format(-2.5, "0.00"), "-2,50");
    EXPECT_EQ(vb::Format(-0.001, "0.00"), "0,00");
    EXPECT_EQ(vb::Format(-5.0, "0.00;(0.00)"), "(5,00)");
    EXPECT_EQ(vb::Format(1234.5, "#,##0.00"), "1" + nb + "234,50");
    EXPECT_EQ(vb::Format(QVariant(when), "yyyy-mm-dd"), "2024-03-15");
    EXPECT_EQ(vb::Format(QVariant(when.addDays(1)), "yyyy-mm-dd"), "2024-03-16");
    EXPECT_EQ(vb::Format(QVariant(QDate(2024, 3, 1)), "mmmm yyyy"), "marzec 2024");
    EXPECT_EQ(vb::Format(45366.5, "yyyy-mm-dd hh:nn"), "2024-03-15 12:00");
    EXPECT_EQ(vb::Format(45366.0, "0.00"), "45366,00");
    // Many distinct patterns, more than are kept at once.
    for (int i = 0; i < 600; ++i) {
      const QString pattern = QStringLiteral("\"nr %1 \"0.00").arg(i);
      ASSERT_EQ(vb::Format(i + 0.125, pattern), QStringLiteral("nr %1 %2,13").arg(i).arg(i));
      const QString datePattern = QStringLiteral("yyyy-mm-dd \"%1\"").arg(i);
      ASSERT_EQ(vb::FormatDate(when, datePattern), QStringLiteral("2024-03-15 %1").arg(i));
    }
  }
  // A date and a time given apart read as the same value together.
  for (const char* pattern : {"", "General Date", "yyyy-mm-dd hh:nn:ss", "Short Time", "c"}) {
    SCOPED_TRACE(pattern);
    EXPECT_EQ(vb::FormatDate(when.date(), when.time(), pattern), vb::FormatDate(when, pattern));
  }
  EXPECT_EQ(vb::FormatDate(QDate(2024, 3, 15), QTime(), "yyyy-mm-dd hh:nn"), "2024-03-15 00:00");
  EXPECT_EQ(vb::FormatDate(QDate(), QTime(1, 2), "yyyy"), "");
}

// "0", "0.00" and the like are written by a short path of their own; the
// same pattern with a second section for negatives goes the general way and
// must give the same text for every value (halves, negatives that round to
// zero, the tiny, the huge, random bit patterns).
TEST(VbFormat, PlainFixedPatternsMatchTheGeneralPath) {
  std::vector<double> values = {
      0,      -0.0,        0.005,     -0.005,     0.0049999,     1.005,
      -1.005, 2.675,       0.125,     -0.125,     999.995,       999999999999.995,
      1e15,   -1e15 - 0.5, 1e20,      -1e20,      1e300,         -1.7976931348623157e308,
      5e-324, -5e-324,     0.1 + 0.2, 19.99 * 3,  4.321 * 14.95, 0.5,
      2.5,    -2.5,        9.9999999, 123456.785, 0.0001,        -0.0049};
  std::uint64_t x = 0x9E3779B97F4A7C15ull;
  for (int i = 0; i < 20000; ++i) {
    x ^= x << 13, x ^= x >> 7, x ^= x << 17;
    double v;
    std::memcpy(&v, &x, sizeof v);
    if (std::isfinite(v)) values.push_back(v);
    const double cents = static_cast<double>(static_cast<std::int64_t>(x % 200000001) - 100000000);
    values.push_back(cents / 1000.0);
    values.push_back(cents / 100.0 * 1.23);
  }
  for (const char* plain : {"0", "0.0", "0.00", "0.000", "0.0000"}) {
    const QString pattern = QString::fromLatin1(plain);
    const QString general = pattern + QStringLiteral(";-") + pattern;
    for (const double v : values) {
      SCOPED_TRACE(QString("%1 with \"%2\"").arg(v, 0, 'g', 17).arg(pattern).toStdString());
      ASSERT_EQ(vb::Format(v, pattern), vb::Format(v, general));
      ASSERT_EQ(vb::Format(QVariant(v), pattern), vb::Format(QVariant(v), general));
    }
  }
  // Patterns that only look alike keep their own rules.
  EXPECT_EQ(vb::Format(-0.5, "0."), "-1,");
  EXPECT_EQ(vb::Format(1.5, "00.00"), "01,50");
  EXPECT_EQ(vb::Format(1.5, "0.0#"), "1,5");
}

// The decimal form is taken from the shortest text of a value where that is
// already rounded; long values, Singles and the coarse denormals are not.
TEST(VbFormat, DecimalFormOfShortLongAndTinyValues) {
  EXPECT_EQ(vb::CStr(0.1), "0,1");
  EXPECT_EQ(vb::CStr(2.0 / 3), "0,666666666666667");
  EXPECT_EQ(vb::CStr(123456789012345.6), "123456789012346");
  EXPECT_EQ(vb::CStr(1.7976931348623157e308), "1,79769313486232E+308");
  EXPECT_EQ(vb::CStr(5e-324), "4,94065645841247E-324");
  EXPECT_EQ(vb::Format(5e-324, "Scientific"), "4,94E-324");
  EXPECT_EQ(vb::CStrSingle(0.1f), "0,1");
  EXPECT_EQ(vb::CStrSingle(1.0f / 3), "0,3333333");
  EXPECT_EQ(vb::Format(1234.125, "0.00"), "1234,13");
  EXPECT_DOUBLE_EQ(vb::Round(0.285, 2), 0.29);
}

TEST(VbDates, DateDiffCountsBoundariesCrossed) {
  struct Case {
    const char* interval;
    QDateTime from, to;
    qint64 expected;
  };
  auto at = [](int y, int m, int d, int h = 0, int n = 0, int s = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, n, s));
  };
  const Case cases[] = {
      {"d", at(2024, 3, 15, 23, 59), at(2024, 3, 16, 0, 1), 1},
      {"d", at(2024, 3, 16, 0, 1), at(2024, 3, 15, 23, 59), -1},
      {"d", at(2024, 3, 15, 0, 0), at(2024, 3, 15, 23, 59), 0},
      {"y", at(2023, 12, 31), at(2024, 12, 31), 366},
      {"m", at(2024, 1, 31), at(2024, 2, 1), 1},
      {"m", at(2024, 1, 1), at(2024, 1, 31), 0},
      {"m", at(2023, 11, 15), at(2024, 2, 1), 3},
      {"yyyy", at(2023, 12, 31), at(2024, 1, 1), 1},
      {"yyyy", at(2024, 1, 1), at(2024, 12, 31), 0},
      {"q", at(2024, 3, 31), at(2024, 4, 1), 1},
      {"ww", at(2024, 3, 16), at(2024, 3, 17), 1},  // Saturday to Sunday
      {"ww", at(2024, 3, 17), at(2024, 3, 23), 0},  // Sunday to Saturday
      {"ww", at(2024, 3, 17), at(2024, 3, 16), -1},
      {"w", at(2024, 3, 17), at(2024, 3, 23), 0},
      {"w", at(2024, 3, 1), at(2024, 3, 15), 2},
      {"w", at(2024, 3, 15), at(2024, 3, 1), -2},
      {"h", at(2024, 3, 15, 10, 59), at(2024, 3, 15, 11, 1), 1},
      {"h", at(2024, 3, 15, 23, 30), at(2024, 3, 16, 0, 10), 1},
      {"n", at(2024, 3, 15, 10, 59, 59), at(2024, 3, 15, 11, 0, 0), 1},
      {"s", at(2024, 3, 15, 10, 59, 59), at(2024, 3, 15, 11, 0, 1), 2},
      {"D", at(2024, 2, 28), at(2024, 3, 1), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.interval) + " " + c.from.toString(Qt::ISODate).toStdString() + " -> " +
                 c.to.toString(Qt::ISODate).toStdString());
    EXPECT_EQ(vb::DateDiff(c.interval, c.from, c.to), c.expected);
  }
  EXPECT_THROW(vb::DateDiff("x", at(2024, 1, 1), at(2024, 1, 2)), std::invalid_argument);
}

TEST(VbDates, DateAddClampsToTheMonthsLastDay) {
  struct Case {
    const char* interval;
    qint64 number;
    QDateTime from, expected;
  };
  auto at = [](int y, int m, int d, int h = 0, int n = 0) { return QDateTime(QDate(y, m, d), QTime(h, n)); };
  const Case cases[] = {
      {"m", 1, at(2024, 1, 31), at(2024, 2, 29)},
      {"m", -1, at(2024, 3, 31), at(2024, 2, 29)},
      {"q", 1, at(2024, 11, 30), at(2025, 2, 28)},
      {"yyyy", 1, at(2024, 2, 29), at(2025, 2, 28)},
      {"d", -1, at(2024, 3, 1, 8, 0), at(2024, 2, 29, 8, 0)},
      {"ww", 1, at(2024, 3, 15), at(2024, 3, 22)},
      {"h", 2, at(2024, 3, 15, 23, 30), at(2024, 3, 16, 1, 30)},
      {"n", -31, at(2024, 3, 16, 0, 30), at(2024, 3, 15, 23, 59)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.interval) + " " + std::to_string(c.number));
    EXPECT_EQ(vb::DateAdd(c.interval, c.number, c.from), c.expected);
  }
  EXPECT_EQ(vb::DateAdd("m", 1, QDate(2023, 1, 31)), QDate(2023, 2, 28));
  EXPECT_THROW(vb::DateAdd("x", 1, QDate(2024, 1, 1)), std::invalid_argument);
  // Past VB's last date, or a count whose product or sum cannot be held:
  // Overflow, never a wrapped-around date.
  const QDateTime last = at(9999, 12, 31, 23, 0);
  EXPECT_THROW(vb::DateAdd("d", 1, last), std::overflow_error);
  EXPECT_THROW(vb::DateAdd("h", 1, last), std::overflow_error);
  EXPECT_THROW(vb::DateAdd("d", -1, at(100, 1, 1)), std::overflow_error);
  for (const char* interval : {"yyyy", "q", "m", "d", "w", "ww", "h", "n", "s"}) {
    SCOPED_TRACE(interval);
    EXPECT_THROW(vb::DateAdd(interval, std::numeric_limits<qint64>::max(), at(2024, 1, 1)),
                 std::overflow_error);
    EXPECT_THROW(vb::DateAdd(interval, std::numeric_limits<qint64>::min(), at(2024, 1, 1)),
                 std::overflow_error);
  }
  EXPECT_EQ(vb::DateAdd("d", 1, QDateTime()), QDateTime());
}

TEST(VbDates, CDateAndIsDate) {
  const std::pair<QVariant, QDateTime> cases[] = {
      {QStringLiteral("2024-03-15"), QDateTime(QDate(2024, 3, 15), QTime(0, 0))},
      {QStringLiteral("2024-03-15 14:05:09"), QDateTime(QDate(2024, 3, 15), QTime(14, 5, 9))},
      {QStringLiteral("15.03.2024"), QDateTime(QDate(2024, 3, 15), QTime(0, 0))},
      {QStringLiteral(" 5.3.2024 8:30 "), QDateTime(QDate(2024, 3, 5), QTime(8, 30))},
      {QStringLiteral("14:30"), QDateTime(QDate(1899, 12, 30), QTime(14, 30))},
      {QVariant(QTime(9, 30)), QDateTime(QDate(1899, 12, 30), QTime(9, 30))},
      {QVariant(45366.75), QDateTime(QDate(2024, 3, 15), QTime(18, 0))},
      {QVariant(-1.25), QDateTime(QDate(1899, 12, 29), QTime(6, 0))},
      {QVariant(QDate(2024, 3, 15)), QDateTime(QDate(2024, 3, 15), QTime(0, 0))},
      {QStringLiteral("2024-02-30"), QDateTime()},
      {QStringLiteral(" 2024-03-15 "), QDateTime(QDate(2024, 3, 15), QTime(0, 0))},
      {QStringLiteral("2024-3-15"), QDateTime(QDate(2024, 3, 15), QTime(0, 0))},
      {QStringLiteral("2024-0x-15"), QDateTime()},
      // Outside VB's dates: no date.
      {QStringLiteral("0099-12-31"), QDateTime()},
      {QStringLiteral("0100-01-01"), QDateTime(QDate(100, 1, 1), QTime(0, 0))},
      {QVariant(QDate(10000, 1, 1)), QDateTime()},
      {QVariant(1e300), QDateTime()},
      {QVariant(-657435.0), QDateTime()},
      {QStringLiteral("2024-03-15 25:00"), QDateTime()},
      {QStringLiteral("abc"), QDateTime()},
      {QVariant(), QDateTime()},
  };
  for (const auto& [value, expected] : cases) {
    SCOPED_TRACE(value.toString().toStdString());
    EXPECT_EQ(vb::CDate(value), expected);
  }
  EXPECT_TRUE(vb::IsDate(QStringLiteral("2024-03-15")));
  EXPECT_FALSE(vb::IsDate(QStringLiteral("2024-13-01")));
  EXPECT_FALSE(vb::IsDate(45366));                // a number is no date to IsDate
  EXPECT_EQ(vb::Weekday(QDate(2024, 3, 17)), 1);  // Sunday
  EXPECT_EQ(vb::Weekday(QDate(2024, 3, 16)), 7);  // Saturday
}

// Day serials are the whole part of CDate's serial numbers, both ways, and
// keep counting outside VB's dates (a stored day number is read as it is).
TEST(VbDates, DaySerialCountsFromTheSerialBase) {
  const std::pair<QDate, qint64> cases[] = {
      {QDate(1899, 12, 30), 0},    {QDate(1899, 12, 31), 1},      {QDate(1899, 12, 29), -1},
      {QDate(1900, 3, 1), 61},     {QDate(2010, 3, 1), 40238},    {QDate(2024, 3, 15), 45366},
      {QDate(100, 1, 1), -657434}, {QDate(10000, 1, 1), 2958466},
  };
  for (const auto& [date, day] : cases) {
    SCOPED_TRACE(date.toString(Qt::ISODate).toStdString());
    EXPECT_EQ(vb::DaySerial(date), day);
    EXPECT_EQ(vb::DateOfDaySerial(day), date);
    if (vb::IsDate(QVariant(date))) {
      EXPECT_EQ(vb::CDate(QVariant(double(day))).date(), date);
    }
  }
}

TEST(VbText, InStrAndMidAreOneBased) {
  EXPECT_EQ(vb::InStr("abcabc", "c"), 3);
  EXPECT_EQ(vb::InStr("abcabc", "c", 4), 6);
  EXPECT_EQ(vb::InStr("abcabc", "C"), 0);  // binary compare
  EXPECT_EQ(vb::InStr("abc", "", 2), 2);
  EXPECT_EQ(vb::InStr("abc", "a", 0), 0);
  EXPECT_EQ(vb::InStr("abc", "a", 4), 0);
  EXPECT_EQ(vb::InStr("", ""), 0);
  EXPECT_EQ(vb::Mid("Kolvane", 2, 3), "olv");
  EXPECT_EQ(vb::Mid("Kolvane", 5), "ane");
  EXPECT_EQ(vb::Mid("Kolvane", 6, 100), "ne");
  EXPECT_EQ(vb::Mid("Kolvane", 8), "");
  EXPECT_EQ(vb::Mid("Kolvane", 0, 2), "");
}

}  // namespace
