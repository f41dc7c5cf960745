#pragma once
// VB semantics the program's stored data, printouts and users rely on:
// formatting and rounding of numbers, number text in the Polish locale,
// whole-number conversions, and date arithmetic. One table-tested module;
// nothing else in the program rounds or formats money its own way.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace vb {

// ---- Rounding -------------------------------------------------------------
// Rounds half away from zero on the value's 15-significant-digit decimal form
// (1.005 -> 1.01, 2.675 -> 2.68, -0.125 -> -0.13), as Format does.
double Round(double value, int digits);
// Round(value, 2): an amount rounded by formatting it and reading it back.
double R2(double value);
// An amount in whole grosze: R2, then the hundredths as a whole number.
// Money summed in grosze is exact however many amounts it adds, which a
// sum of doubles, or of singles, is not.
qint64 Grosze(double amount);
// Whole-number conversions round halves to even (6.5 -> 6, 7.5 -> 8), on
// the binary value as VB does. Where VB raises Overflow they throw
// std::overflow_error: CInt outside -32768..32767, CLng and RoundHalfEven
// outside the 64-bit range (record ids are 64-bit) and for NaN or infinity.
qint64 RoundHalfEven(double value);
int CInt(double value);
qint64 CLng(double value);
// Currency: four decimals, halves to even (on the decimal text, as Round);
// std::overflow_error outside the Currency range.
double CCur(double value);

// ---- Number text ------------------------------------------------------------
// Format a number with a VB pattern: "0.00", "0.000", "#,##0.00", "0", "#",
// "0.0000", "00", "000000" and the like. Decimal comma; "," in the pattern
// groups thousands with a non-breaking space (U+00A0). A pattern with a ";"
// section for negatives is honoured. Rounds as Round(). A value that rounds
// to zero is written as zero, without a minus sign ("0,00" for -0.001). The
// named formats "General Number", "Fixed", "Standard", "Percent",
// "Scientific", "Currency" (with " zł") and an empty pattern (as CStr) are
// understood; a date pattern formats the value as a date serial.
QString Format(double value, const QString& pattern);
// Format any value: numbers as above, dates and times with date patterns
// ("yyyy-mm-dd", "dd.mm.yyyy", "hh:mm", "mmmm", "Short Date", "Long Date"),
// text unchanged when the pattern does not apply. Null gives "".
QString Format(const QVariant& value, const QString& pattern);
// What Format(CDbl(text) + shift, "0.00") gives, worked out on whole
// hundredths without reading or writing a Double: for a text that "0.00"
// writes (a minus, the digits, the comma and two digits) below 10^12 and a
// shift of whole hundredths, as the balances of a list move by an amount.
// Another text or shift gives false, and the caller formats it as usual.
bool ShiftAmountText(QString& text, double shift);
// A date with a VB pattern: d, dd, m, mm, mmm, mmmm (the month's name:
// nominative alone, "marzec 2024"; genitive when a day number comes before
// it in the pattern, "5 marca 2024", as Polish requires), yy, yyyy, h, hh, n/nn (minutes), s/ss, and "mm"
// after h/hh meaning minutes. 24-hour clock.
QString FormatDate(const QDateTime& value, const QString& pattern);
QString FormatDate(const QDate& value, const QString& pattern);
// A date and a time of day formatted as one value, without building a
// local date-time first (an invalid time counts as midnight).
QString FormatDate(const QDate& date, const QTime& time, const QString& pattern);

// Text of a value as CStr gives it: a Double with up to 15 significant
// digits, decimal comma, no grouping ("12,5", "0,1", "100"); True/False as
// "True"/"False"; a date as "yyyy-MM-dd" (with " HH:mm:ss" when it has a
// time); Null gives "".
QString CStr(const QVariant& value);
QString CStr(double value);
QString CStrSingle(float value);  // up to 7 significant digits
QString Str(double value);        // Str(): leading blank for non-negatives, decimal dot

// True for values held as numbers (Yes/No included), whatever they show.
bool IsNumberType(const QVariant& value);
// IsNumeric by the Polish locale: "12,5", " 3 ", "-1", "1e3", "1 234,5" are
// numeric; a dot is no part of such a number, so "12.5" and "1.234,5" are
// not; "", "abc", Null are not.
bool IsNumeric(const QVariant& value);
// CDbl by the Polish locale; 0 and ok=false where IsNumeric is false.
double CDbl(const QVariant& value, bool* ok = nullptr);
// Val: reads a leading number with a dot as decimal separator, skipping
// blanks; stops at the first other character ("12,5" -> 12, "zw." -> 0,
// " 1 2" -> 12, "&H1F" -> 31). A number beyond the Double range throws
// std::overflow_error, as VB raises Overflow.
double Val(const QString& text);

// ---- Dates -------------------------------------------------------------------
// Nominative month name, lower case: 1 -> "styczeń" ... 3 -> "marzec".
QString MonthName(int month);
// VB weekday: Sunday = 1 ... Saturday = 7.
int Weekday(const QDate& date);
// DateDiff counts the boundaries crossed: "yyyy", "q", "m", "d", "y", "w"
// (whole weeks), "ww" (Sundays crossed), "h", "n", "s"; the interval
// without regard to case. An unknown interval throws std::invalid_argument
// (VB's "Invalid procedure call"); an invalid date gives 0.
qint64 DateDiff(const QString& interval, const QDateTime& from, const QDateTime& to);
// DateAdd: "yyyy", "q", "m" (clamped to the month's last day), "d", "y",
// "w", "ww", "h", "n", "s"; wall-clock arithmetic, no daylight-saving
// shift. An unknown interval throws std::invalid_argument; a result outside
// VB's dates (100-01-01 to 9999-12-31), or a count too large to add,
// std::overflow_error. An invalid date stays invalid.
QDateTime DateAdd(const QString& interval, qint64 number, const QDateTime& date);
QDate DateAdd(const QString& interval, qint64 number, const QDate& date);
// CDate of a text in the system short date "yyyy-MM-dd", with an optional
// time, or "dd.MM.yyyy"; of a number as a serial date (-1.25 is 1899-12-29
// 06:00); of a date as it is. An invalid QDateTime when the value is no
// date or lies outside VB's dates (100-01-01 to 9999-12-31).
QDateTime CDate(const QVariant& value);
bool IsDate(const QVariant& value);
// The date of a text in the system short date "yyyy-MM-dd" alone, as lists
// show dates: what CDate gives for it, read without the general patterns
// (a list reads one per row). An invalid QDate for any other text, and for
// a date CDate refuses.
QDate ReadShortDate(QStringView text);

// ---- Text ------------------------------------------------------------------
// 1-based InStr and Mid as VB has them; out-of-range arguments give 0 / "".
int InStr(const QString& text, const QString& what, int start = 1);
QString Mid(const QString& text, int start, int length = -1);

}  // namespace vb
