/*
 * Spells amounts in Polish words and prepares numbers and currency names for display. KwotaSlownie
 * checks and splits the text, cuts the whole part into millions, thousands and units, spells each
 * through GroupWords and adds the noun forms PluralForm picks. The display functions rely on the
 * stored and vb helpers, and those with "Shown" in their names put a mark in place of a value out
 * of bounds.
 */
#include "shared/words.h"

#include <QRegularExpression>
#include <iterator>

#include "platform/storedvalue.h"
#include "platform/vb.h"

namespace {

// Every number word carries its trailing blank, so words are simply joined.
const char* const kTeens[10] = {"dziesięć ",    "jedenaście ",    "dwanaście ",  "trzynaście ",
                                "czternaście ", "piętnaście ",    "szesnaście ", "siedemnaście ",
                                "osiemnaście ", "dziewiętnaście "};
// The empty entry at 0 here, in kTens and in kHundreds lets GroupWords join digits without testing
// for zero.
const char* const kUnits[10] = {"",      "jeden ", "dwa ",    "trzy ",  "cztery ",
                                "pięć ", "sześć ", "siedem ", "osiem ", "dziewięć "};
const char* const kTens[10] = {"",
                               "dziesięć ",
                               "dwadzieścia ",
                               "trzydzieści ",
                               "czterdzieści ",
                               "pięćdziesiąt ",
                               "sześćdziesiąt ",
                               "siedemdziesiąt ",
                               "osiemdziesiąt ",
                               "dziewięćdziesiąt "};
const char* const kHundreds[10] = {"",         "sto ",      "dwieście ",  "trzysta ",  "czterysta ",
                                   "pięćset ", "sześćset ", "siedemset ", "osiemset ", "dziewięćset "};

// Polish counts take one of three forms: 1, 2-4 (but not 12-14), the rest.
const char* PluralForm(quint64 count, const char* one, const char* few, const char* many) {
  // Examples: 22 has units 2 and tens 2, so it takes few; 112 has tens 1 and takes many; 21 also
  // takes many, since only 1 itself is singular.
  if (count == 1) return one;
  const quint64 units = count % 10;
  const quint64 tens = (count / 10) % 10;
  if (units >= 2 && units <= 4 && tens != 1) return few;
  return many;
}

// Needs a value from 0 to 999, as the hundreds digit indexes a table of ten. 215 gives "dwieście "
// and, because its tens digit is 1, kTeens[5], "piętnaście "; 0 gives an empty text.
QString GroupWords(int value) {
  const int hundreds = value / 100;
  const int tens = (value / 10) % 10;
  const int units = value % 10;
  QString words = QString::fromUtf8(kHundreds[hundreds]);
  if (tens == 1) {
    words += QString::fromUtf8(kTeens[units]);
  } else {
    words += QString::fromUtf8(kTens[tens]);
    words += QString::fromUtf8(kUnits[units]);
  }
  return words;
}

// Nine digits keep the millions group at 999 or less, the most GroupWords can take.
constexpr qint64 kLargestAmount = 999999999;

}  // namespace

// "1234,5" with "PLN" gives "jeden tysiąc dwieście trzydzieści cztery złote 50/100". A refused
// text returns an empty string with ok false; ok turns true only at the end. A minus sign is
// accepted but not spelled.
QString KwotaSlownie(const QString& amount, const QString& currency, bool* ok) {
  if (ok) *ok = false;
  static const QRegularExpression anyDigit(QStringLiteral("\\d"));
  if (!anyDigit.match(amount).hasMatch()) return QString();
  QString text = amount;
  // Points become commas and the first comma splits the text, so "1.234,56" leaves "234,56" as the
  // fraction and is refused by the digit check.
  text.replace(QLatin1Char('.'), QLatin1Char(','));
  if (!text.contains(QLatin1Char(','))) text += QStringLiteral(",00");
  const qsizetype comma = text.indexOf(QLatin1Char(','));
  QString integerText = text.left(comma);
  QString grosze = text.mid(comma + 1).trimmed();

  // A sign and blanks (grouping ones included) carry no word; anything else
  // that is not a digit means the text is no amount.
  integerText.remove(QRegularExpression(QStringLiteral("\\s")));
  static const QRegularExpression integerPattern(QStringLiteral("^[-+]?(\\d*)$"));
  static const QRegularExpression digitsPattern(QStringLiteral("^\\d*$"));
  const QRegularExpressionMatch match = integerPattern.match(integerText);
  if (!match.hasMatch() || !digitsPattern.match(grosze).hasMatch()) return QString();
  // Leading zeros go before the length check, so "0000000012" still counts as 12; the check in
  // turn keeps toLongLong from overflowing.
  QString digits = match.captured(1);
  while (digits.size() > 1 && digits.startsWith(QLatin1Char('0'))) digits.remove(0, 1);
  if (digits.size() > 9) return QString();
  const qint64 value = digits.isEmpty() ? 0 : digits.toLongLong();
  if (value > kLargestAmount) return QString();

  if (grosze.isEmpty()) grosze = QStringLiteral("00");
  // A single digit means tenths: "5" becomes "50", not "05".
  if (grosze.size() == 1) grosze += QLatin1Char('0');

  QString words;
  if (value == 0) {
    // Also below one unit with a fraction: "zero złotych 50/100" reads as
    // an amount, where the bare "złotych 50/100" did not.
    words = QStringLiteral("zero ");
  } else {
    const int millions = int(value / 1000000);
    const int thousands = int((value / 1000) % 1000);
    const int units = int(value % 1000);
    if (millions > 0)
      words +=
          GroupWords(millions) + QString::fromUtf8(PluralForm(millions, "milion ", "miliony ", "milionów "));
    // A group of zero is skipped together with its noun: 1000005 reads "jeden milion pięć ".
    if (thousands > 0)
      words +=
          GroupWords(thousands) + QString::fromUtf8(PluralForm(thousands, "tysiąc ", "tysiące ", "tysięcy "));
    if (units > 0) words += GroupWords(units);
  }
  // Only the exact code "PLN" is inflected; another currency text is added as given.
  words += currency == QLatin1String("PLN") ? CurrencyWord(value) : currency;
  words += QLatin1Char(' ') + grosze + QStringLiteral("/100");
  if (ok) *ok = true;
  return words;
}

// Applies no bound check, unlike FormatShown.
QString FormatNum(const QVariant& value, const QString& format) {
  return vb::Format(stored::FromText(value, stored::Kind::None).Summed(), format);
}

QString FormatShown(const QVariant& value, const QString& format) {
  const stored::Number number = stored::FromText(value, stored::Kind::Amount);
  if (number.IsNumber() && !number.InBound()) return stored::OutOfBoundMark();
  // Text that names a non-finite value is not a number to the reader, so it is caught here before
  // it could be formatted as an ordinary amount.
  if (!number.IsNumber() && value.typeId() == QMetaType::QString && stored::NamesNotFinite(value.toString()))
    return stored::OutOfBoundMark();
  return vb::Format(number.Summed(), format);
}

QString StrShown(double value) {
  return stored::InAmountBound(value) ? vb::CStr(value) : stored::OutOfBoundMark();
}

QString StrSingleShown(float value) {
  // Widened only for the check; the text is made from the float itself, since 0.1f as a double is
  // about 0.10000000149.
  return stored::InAmountBound(double(value)) ? vb::CStrSingle(value) : stored::OutOfBoundMark();
}

// Counts the 0 and # places right after the point, stopping at any other character: "#,##0.00"
// rounds to 2 decimals, a format without a point to 0.
double AsPrinted(double value, const QString& format) {
  const qsizetype point = format.indexOf(QLatin1Char('.'));
  int decimals = 0;
  if (point >= 0)
    for (qsizetype i = point + 1; i < format.size() && (format[i] == u'0' || format[i] == u'#'); ++i)
      ++decimals;
  return vb::Round(value, decimals);
}

namespace {
struct Currency {
  const char16_t* code;
  const char16_t* symbol;
};
// The position is the index callers pass, so reordering entries changes what their indexes mean;
// one outside the table gives an empty string.
constexpr Currency kCurrencies[] = {{u"PLN", u"zł"}, {u"EUR", u"€"}, {u"USD", u"$"}};
constexpr int kCurrencyCount = int(std::size(kCurrencies));
}  // namespace

QString CurrencyCode(int index) {
  return index >= 0 && index < kCurrencyCount ? QString::fromUtf16(kCurrencies[index].code) : QString();
}

QString CurrencySymbol(int index) {
  return index >= 0 && index < kCurrencyCount ? QString::fromUtf16(kCurrencies[index].symbol) : QString();
}

QString CurrencyDisplay(const QString& code) {
  return code == QLatin1String("EUR") ? QStringLiteral("€") : code;
}

// The sign does not affect the form: -1 gives "złoty", -3 "złote", and 0 "złotych".
QString CurrencyWord(qint64 amount) {
  // The magnitude in unsigned arithmetic: the most negative amount has no
  // positive counterpart.
  const quint64 magnitude = amount < 0 ? 0 - quint64(amount) : quint64(amount);
  return QString::fromUtf8(PluralForm(magnitude, "złoty", "złote", "złotych"));
}
