// Numbers as VB writes, reads and rounds them. Amounts are rounded on their
// decimal text, never on the binary value: 1.005 is stored as
// 1.00499999999999989..., yet everybody expects it to print as 1,01, and the
// program (like the one it replaces) rounds money by formatting it.
#include <QHash>
#include <QMetaType>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/storedvalue.h"
#include "platform/vb.h"
#include "platform/vb_internal.h"
#include "platform/vbnumbertext.h"

namespace vb {
using internal::NamedIs;
namespace {

const QChar kDecimalComma = u',';
const QChar kGroupSeparator = QChar(0x00A0);

// A finite decimal number 0.d1d2...dn x 10^point: digits without leading or
// trailing zeros (empty for zero), `point` digits before the decimal point.
struct Decimal {
  bool negative = false;
  std::string digits;
  int point = 0;
  bool IsZero() const { return digits.empty(); }
};

void Normalize(Decimal& d) {
  const size_t first = d.digits.find_first_not_of('0');
  if (first == std::string::npos) {
    d.digits.clear();
    d.point = 0;
    d.negative = false;
    return;
  }
  d.digits.erase(0, first);
  d.point -= static_cast<int>(first);
  d.digits.erase(d.digits.find_last_not_of('0') + 1);
}

// The value's decimal text with `significant` significant digits (15 for a
// Double, 7 for a Single), which is the form VB rounds and prints.
Decimal ToDecimal(double value, int significant) {
  Decimal d;
  if (!std::isfinite(value) || value == 0) return d;
  d.negative = value < 0;
  // Read straight from the buffer: this runs for every amount of every list
  // row, and a temporary string of the whole text would cost an allocation.
  // The shortest text that reads back as the value is much cheaper to get;
  // when it has no more digits than asked for, it is already the rounded
  // form (the value lies closer to it than half a step of the last digit;
  // not so for the tiny denormals, whose binary steps are coarser).
  char buf[64];
  const double magnitude = std::fabs(value);
  auto res = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific);
  const auto mantissa =
      std::find(static_cast<const char*>(buf), static_cast<const char*>(res.ptr), 'e') - buf;
  const auto shortestDigits = mantissa == 1 ? 1 : mantissa - 1;  // "d" or "d.ddd"
  if (significant > 15 || shortestDigits > significant || magnitude < std::numeric_limits<double>::min())
    res = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, significant - 1);
  const char* end = res.ptr;
  const char* e = std::find(static_cast<const char*>(buf), end, 'e');
  int exponent = 0;
  const char* expBegin = e + 1;
  if (expBegin < end && *expBegin == '+') ++expBegin;
  std::from_chars(expBegin, end, exponent);
  for (const char* c = buf; c < e; ++c)
    if (*c != '.') d.digits.push_back(*c);
  d.point = exponent + 1;
  Normalize(d);
  return d;
}

enum class Tie { AwayFromZero, ToEven };

// Rounds to `places` digits after the decimal point (negative: to tens,
// hundreds...).
void RoundTo(Decimal& d, int places, Tie tie) {
  if (d.IsZero()) return;
  const long long keep = static_cast<long long>(d.point) + places;
  if (keep >= static_cast<long long>(d.digits.size())) return;
  if (keep < 0) {
    d.digits.clear();
    Normalize(d);
    return;
  }
  const size_t k = static_cast<size_t>(keep);
  const char first = d.digits[k];
  bool up = first > '5';
  if (first == '5') {
    const bool beyond = d.digits.find_first_not_of('0', k + 1) != std::string::npos;
    if (beyond || tie == Tie::AwayFromZero)
      up = true;
    else
      up = k > 0 && (d.digits[k - 1] - '0') % 2 == 1;
  }
  d.digits.resize(k);
  if (up) {
    long long i = static_cast<long long>(k) - 1;
    while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
    if (i >= 0) {
      ++d.digits[i];
    } else {
      d.digits.insert(0, 1, '1');
      ++d.point;
    }
  }
  Normalize(d);
}

// The value's 15-digit form rounded half away from zero to `digits` places,
// as a whole number of the last place's units (1234.5 at one place: 12345),
// taken from the binary value where that gives the same: at up to two
// places and below 10^7, where the value and its 15-digit form differ by at
// most 5e-9, so that both round alike unless the scaled value lies within
// 1e-6 of a half. False (and the text's rounding to be done) otherwise.
// Reports round and write every amount of every line. R2Inline
// (vbnumbertext.h) takes the same path at two places in its callers; the
// tests hold the two to the same bits.
bool RoundedUnits(double value, int digits, double* units) {
  if (digits < 0 || digits > 2 || !(std::fabs(value) < 1e7)) return false;
  static constexpr double kScale[3] = {1, 10, 100};
  const double scaled = std::fabs(value) * kScale[digits];
  const double whole = std::floor(scaled);
  const double rest = scaled - whole;
  if (std::fabs(rest - 0.5) <= 1e-6) return false;
  *units = rest > 0.5 ? whole + 1 : whole;
  return true;
}

// Reads a decimal back; `fallback` when it lies outside the Double range.
double ToDouble(const Decimal& d, double fallback) {
  if (d.IsZero()) return 0.0;
  // Built on the stack: every amount summed is rounded through here.
  char text[64];
  if (d.digits.size() > sizeof text - 16) {
    const std::string longText = "0." + d.digits + "e" + std::to_string(d.point);
    double v = 0;
    const auto res = std::from_chars(longText.data(), longText.data() + longText.size(), v);
    if (res.ec != std::errc()) return fallback;
    return d.negative ? -v : v;
  }
  char* end = text;
  *end++ = '0';
  *end++ = '.';
  end = std::copy(d.digits.begin(), d.digits.end(), end);
  *end++ = 'e';
  end = std::to_chars(end, text + sizeof text, d.point).ptr;
  double v = 0;
  const auto res = std::from_chars(text, end, v);
  if (res.ec != std::errc()) return fallback;
  return d.negative ? -v : v;
}

// Digits of the whole part ("" for a value below one).
std::string IntegerDigits(const Decimal& d) {
  if (d.point <= 0) return {};
  std::string s = d.digits.substr(0, std::min<size_t>(d.digits.size(), d.point));
  s.resize(d.point, '0');
  return s;
}

// The first `places` digits after the decimal point.
std::string FractionDigits(const Decimal& d, int places) {
  std::string s;
  s.reserve(std::max(places, 0));
  for (int i = 0; i < places; ++i) {
    const long long pos = static_cast<long long>(d.point) + i;
    s.push_back(pos >= 0 && pos < static_cast<long long>(d.digits.size()) ? d.digits[pos] : '0');
  }
  return s;
}

// VB's general number text: up to `significant` digits, plain between
// 1E-05 and the precision, else the exponent form "1E+16", "1,5E-05".
QString GeneralNumber(double value, int significant, QChar decimal) {
  if (std::isnan(value)) return QStringLiteral("NaN");
  if (std::isinf(value)) return value < 0 ? QStringLiteral("-Inf") : QStringLiteral("Inf");
  const Decimal d = ToDecimal(value, significant);
  if (d.IsZero()) return QStringLiteral("0");
  QString out;
  out.reserve(static_cast<qsizetype>(d.digits.size()) + std::abs(d.point) + 8);
  if (d.negative) out += u'-';
  const int exponent = d.point - 1;
  if (exponent > -5 && exponent < significant) {
    const std::string whole = IntegerDigits(d);
    out += whole.empty() ? QStringLiteral("0") : QString::fromLatin1(whole.data(), whole.size());
    const int places = static_cast<int>(d.digits.size()) - d.point;
    if (places > 0) {
      out += decimal;
      const std::string frac = FractionDigits(d, places);
      out += QString::fromLatin1(frac.data(), frac.size());
    }
    return out;
  }
  out += QChar::fromLatin1(d.digits[0]);
  if (d.digits.size() > 1) {
    out += decimal;
    out += QString::fromLatin1(d.digits.data() + 1, d.digits.size() - 1);
  }
  out += exponent < 0 ? QStringLiteral("E-") : QStringLiteral("E+");
  out += QString::number(std::abs(exponent)).rightJustified(2, u'0');
  return out;
}

// ---- Number patterns ----------------------------------------------------

enum class Tok { Zero, Hash, Point, Comma, Percent, Literal, Exponent };

struct Token {
  Tok kind;
  QString text;          // literal text, or "E"/"e" of the exponent
  bool expPlus = false;  // "E+" writes the sign of a positive exponent too
};

// Splits a pattern at the ";" that are not quoted or escaped.
QStringList SplitSections(const QString& pattern) {
  QStringList sections;
  QString current;
  bool quoted = false;
  for (qsizetype i = 0; i < pattern.size(); ++i) {
    const QChar c = pattern[i];
    if (c == u'"') {
      quoted = !quoted;
    } else if (c == u'\\' && !quoted && i + 1 < pattern.size()) {
      current += c;
      current += pattern[++i];
      continue;
    } else if (c == u';' && !quoted) {
      sections << current;
      current.clear();
      continue;
    }
    current += c;
  }
  sections << current;
  return sections;
}

std::vector<Token> Tokenize(const QString& section) {
  std::vector<Token> tokens;
  auto literal = [&tokens](const QString& text) {
    if (!tokens.empty() && tokens.back().kind == Tok::Literal)
      tokens.back().text += text;
    else
      tokens.push_back({Tok::Literal, text});
  };
  bool seenPoint = false;
  bool seenExponent = false;
  for (qsizetype i = 0; i < section.size(); ++i) {
    const QChar c = section[i];
    if (c == u'"') {
      const qsizetype end = section.indexOf(u'"', i + 1);
      const qsizetype stop = end < 0 ? section.size() : end;
      literal(section.mid(i + 1, stop - i - 1));
      i = stop;
    } else if (c == u'\\') {
      if (i + 1 < section.size()) literal(section.mid(++i, 1));
    } else if (c == u'0') {
      tokens.push_back({Tok::Zero, {}});
    } else if (c == u'#') {
      tokens.push_back({Tok::Hash, {}});
    } else if (c == u'.' && !seenPoint && !seenExponent) {
      seenPoint = true;
      tokens.push_back({Tok::Point, {}});
    } else if (c == u',') {
      tokens.push_back({Tok::Comma, {}});
    } else if (c == u'%') {
      tokens.push_back({Tok::Percent, {}});
    } else if ((c == u'E' || c == u'e') && !seenExponent && i + 1 < section.size() &&
               (section[i + 1] == u'+' || section[i + 1] == u'-')) {
      seenExponent = true;
      tokens.push_back({Tok::Exponent, QString(c), section[i + 1] == u'+'});
      ++i;
    } else {
      literal(QString(c));
    }
  }
  return tokens;
}

bool IsDigitToken(Tok kind) { return kind == Tok::Zero || kind == Tok::Hash; }

// One section of a number pattern, read once: its tokens and where the whole
// part, the fraction and the exponent lie. Whole part [0, wholeEnd),
// fraction (pointAt, expAt), exponent from expAt on.
struct Section {
  bool empty = true;  // the section's text is empty
  std::vector<Token> tokens;
  size_t expAt = 0;
  size_t pointAt = 0;
  size_t wholeEnd = 0;
  std::vector<size_t> wholeSlots, fracSlots;
  int expZeros = 0;
  bool grouping = false;
  int scale = 0;
  int percents = 0;
};

Section CompileSection(const QString& text) {
  Section s;
  s.empty = text.isEmpty();
  s.tokens = Tokenize(text);
  const std::vector<Token>& tokens = s.tokens;
  const size_t n = tokens.size();
  s.expAt = n;
  for (size_t i = 0; i < n; ++i)
    if (tokens[i].kind == Tok::Exponent) s.expAt = i;
  s.pointAt = n;
  for (size_t i = 0; i < s.expAt; ++i)
    if (tokens[i].kind == Tok::Point) s.pointAt = i;
  s.wholeEnd = std::min(s.pointAt, s.expAt);

  for (size_t i = 0; i < s.wholeEnd; ++i)
    if (IsDigitToken(tokens[i].kind)) s.wholeSlots.push_back(i);
  for (size_t i = s.pointAt + 1; i < s.expAt && s.pointAt < n; ++i)
    if (IsDigitToken(tokens[i].kind)) s.fracSlots.push_back(i);
  for (size_t i = s.expAt + 1; i < n; ++i)
    if (tokens[i].kind == Tok::Zero) ++s.expZeros;

  // A "," between digit placeholders of the whole part groups thousands; one
  // that closes the whole part divides by a thousand.
  for (size_t i = 0; i < n; ++i) {
    if (tokens[i].kind == Tok::Percent) ++s.percents;
    if (tokens[i].kind != Tok::Comma || i >= s.wholeEnd || s.wholeSlots.empty()) continue;
    if (i < s.wholeSlots.front()) continue;
    if (i < s.wholeSlots.back())
      s.grouping = true;
    else
      ++s.scale;
  }
  return s;
}

struct FormattedSection {
  QString text;
  bool zero = false;  // the value as shown rounds to zero
};

// Formats a magnitude with one pattern section.
FormattedSection FormatSection(Decimal value, const Section& s) {
  const std::vector<Token>& tokens = s.tokens;
  const size_t n = tokens.size();
  const size_t expAt = s.expAt, pointAt = s.pointAt, wholeEnd = s.wholeEnd;
  const std::vector<size_t>& wholeSlots = s.wholeSlots;
  const std::vector<size_t>& fracSlots = s.fracSlots;
  const bool grouping = s.grouping;
  if (!value.IsZero()) value.point += 2 * s.percents - 3 * s.scale;

  const int places = static_cast<int>(fracSlots.size());
  const bool scientific = expAt < n;
  int exponent = 0;
  if (scientific) {
    const int wholeCount = static_cast<int>(wholeSlots.size());
    if (!value.IsZero()) {
      exponent = value.point - wholeCount;
      value.point = wholeCount;
      RoundTo(value, places, Tie::AwayFromZero);
      if (!value.IsZero() && value.point > wholeCount) {
        exponent += value.point - wholeCount;
        value.point = wholeCount;
      }
    }
  } else {
    RoundTo(value, places, Tie::AwayFromZero);
  }

  const std::string whole = IntegerDigits(value);
  const std::string frac = FractionDigits(value, places);
  // Trailing "#" places drop their zeros.
  size_t fracShown = fracSlots.size();
  while (fracShown > 0 && tokens[fracSlots[fracShown - 1]].kind == Tok::Hash && frac[fracShown - 1] == '0')
    --fracShown;

  QString out;
  out.reserve(static_cast<qsizetype>(whole.size() + frac.size() + n) + 8);
  auto emitDigit = [&](char digit, long long position) {
    out += QChar::fromLatin1(digit);
    if (grouping && position > 0 && position % 3 == 0) out += kGroupSeparator;
  };
  auto emitWhole = [&](size_t slot) {
    // Digits fill the placeholders from the right; the first placeholder
    // takes every digit left over.
    const long long len = static_cast<long long>(whole.size());
    const long long count = static_cast<long long>(wholeSlots.size());
    const long long right = count - 1 - static_cast<long long>(slot);
    const bool zero = tokens[wholeSlots[slot]].kind == Tok::Zero;
    long long from = right;
    if (slot == 0 && len - 1 > right) from = len - 1;
    for (long long pos = from; pos >= right; --pos) {
      if (pos < len)
        emitDigit(whole[len - 1 - pos], pos);
      else if (zero)
        emitDigit('0', pos);
    }
  };

  size_t wholeIndex = 0, fracIndex = 0;
  bool exponentWritten = false;
  for (size_t i = 0; i < n; ++i) {
    const Token& t = tokens[i];
    if (i < wholeEnd) {
      if (IsDigitToken(t.kind))
        emitWhole(wholeIndex++);
      else if (t.kind == Tok::Literal)
        out += t.text;
      else if (t.kind == Tok::Percent)
        out += u'%';
      continue;
    }
    if (i == pointAt) {
      // A pattern without whole placeholders still shows the whole part.
      if (wholeSlots.empty() && !whole.empty()) out += QLatin1String(whole.data(), whole.size());
      out += kDecimalComma;
      continue;
    }
    if (i < expAt) {
      if (IsDigitToken(t.kind)) {
        if (fracIndex < fracShown) out += QChar::fromLatin1(frac[fracIndex]);
        ++fracIndex;
      } else if (t.kind == Tok::Literal) {
        out += t.text;
      } else if (t.kind == Tok::Percent) {
        out += u'%';
      }
      continue;
    }
    if (i == expAt) {
      out += t.text;
      if (exponent < 0)
        out += u'-';
      else if (t.expPlus)
        out += u'+';
      continue;
    }
    if (IsDigitToken(t.kind)) {
      if (!exponentWritten) {
        exponentWritten = true;
        QString digits = exponent == 0 && s.expZeros == 0 ? QString() : QString::number(std::abs(exponent));
        out += digits.rightJustified(s.expZeros, u'0');
      }
    } else if (t.kind == Tok::Literal) {
      out += t.text;
    } else if (t.kind == Tok::Percent) {
      out += u'%';
    }
  }
  return {out, value.IsZero()};
}

// Formats with a user pattern of up to four sections (positive; negative;
// zero; null). A value that rounds to zero is shown as zero, without a
// minus sign.
QString FormatWithSections(double value, const std::vector<Section>& sections) {
  const Decimal exact = ToDecimal(value, 15);
  Decimal magnitude = exact;
  magnitude.negative = false;

  auto zeroText = [&]() -> QString {
    if (sections.size() >= 3 && !sections[2].empty) return FormatSection(Decimal{}, sections[2]).text;
    if (sections[0].empty) return QStringLiteral("0");
    return FormatSection(Decimal{}, sections[0]).text;
  };

  if (exact.IsZero()) return zeroText();
  if (exact.negative && sections.size() >= 2 && !sections[1].empty) {
    const FormattedSection f = FormatSection(magnitude, sections[1]);
    return f.zero ? zeroText() : f.text;
  }
  if (sections[0].empty) return GeneralNumber(value, 15, kDecimalComma);
  FormattedSection f = FormatSection(magnitude, sections[0]);
  if (f.zero) return zeroText();
  if (exact.negative) f.text.prepend(u'-');
  return f.text;
}

// A pattern as Format reads it: what kind it is and, for a number pattern,
// its sections. Lists format the same few patterns on every row, so each is
// read once and kept.
struct NumberPattern {
  enum class Kind { General, Date, Sections, YesNo, TrueFalse, OnOff };
  Kind kind = Kind::General;
  std::vector<Section> sections;
  // "0" or "0.00…" (up to 30 places): the amounts of every list and report
  // row, written by FormatFixed with the same text as the sections give.
  int fixedPlaces = -1;
};

// The places of a plain "0" or "0.0…0" pattern; -1 for any other.
int FixedPlaces(const QString& pattern) {
  if (pattern == QLatin1String("0")) return 0;
  if (pattern.size() < 3 || pattern.size() > 32 || !pattern.startsWith(QLatin1String("0."))) return -1;
  for (qsizetype i = 2; i < pattern.size(); ++i)
    if (pattern[i] != u'0') return -1;
  return static_cast<int>(pattern.size() - 2);
}

// A "0.00…" pattern's text of a finite value: the whole digits (at least
// "0"), the comma and `places` digits, rounded half away from zero on the
// value's 15-digit decimal form; a minus only when the shown value is not
// zero. One allocation, for the result.
QString FormatFixed(double value, int places) {
  double units = 0;
  if (RoundedUnits(value, places, &units)) {
    // Every amount of a report is written here: the whole number of the
    // last place's units, with the comma put in.
    char buf[32];
    char* end = buf + sizeof buf;
    char* p = end;
    auto n = static_cast<long long>(units);
    for (int i = 0; i < places || n > 0 || i == places; ++i) {
      if (i == places && places > 0) *--p = ',';
      *--p = char('0' + n % 10);
      n /= 10;
    }
    if (value < 0 && units != 0) *--p = '-';
    return QString::fromLatin1(p, static_cast<qsizetype>(end - p));
  }
  Decimal d = ToDecimal(value, 15);
  RoundTo(d, places, Tie::AwayFromZero);
  char buf[400];
  if (d.point > static_cast<int>(sizeof buf) - places - 8) {
    // Beyond any amount: the general path.
    std::vector<Section> sections;
    sections.push_back(
        CompileSection(places == 0 ? QStringLiteral("0") : QStringLiteral("0.") + QString(places, u'0')));
    return FormatWithSections(value, sections);
  }
  size_t n = 0;
  if (d.negative && !d.IsZero()) buf[n++] = '-';
  const long long size = static_cast<long long>(d.digits.size());
  if (d.point <= 0) {
    buf[n++] = '0';
  } else {
    for (long long i = 0; i < d.point; ++i) buf[n++] = i < size ? d.digits[i] : '0';
  }
  if (places > 0) {
    buf[n++] = ',';
    for (int i = 0; i < places; ++i) {
      const long long pos = static_cast<long long>(d.point) + i;
      buf[n++] = pos >= 0 && pos < size ? d.digits[pos] : '0';
    }
  }
  return QString::fromLatin1(buf, static_cast<qsizetype>(n));
}

std::vector<Section> CompileSections(const QString& pattern) {
  std::vector<Section> sections;
  for (const QString& text : SplitSections(pattern)) sections.push_back(CompileSection(text));
  return sections;
}

NumberPattern CompileNumberPattern(const QString& pattern) {
  NumberPattern p;
  using Kind = NumberPattern::Kind;
  if (pattern.isEmpty() || NamedIs(pattern, "General Number")) {
    p.kind = Kind::General;
  } else if (internal::IsDatePattern(pattern)) {
    p.kind = Kind::Date;
  } else if (NamedIs(pattern, "Yes/No")) {
    p.kind = Kind::YesNo;
  } else if (NamedIs(pattern, "True/False")) {
    p.kind = Kind::TrueFalse;
  } else if (NamedIs(pattern, "On/Off")) {
    p.kind = Kind::OnOff;
  } else {
    p.kind = Kind::Sections;
    QString text = pattern;
    if (NamedIs(pattern, "Currency"))
      text = QStringLiteral("#,##0.00 z\u0142;-#,##0.00 z\u0142");
    else if (NamedIs(pattern, "Fixed"))
      text = QStringLiteral("0.00");
    else if (NamedIs(pattern, "Standard"))
      text = QStringLiteral("#,##0.00");
    else if (NamedIs(pattern, "Percent"))
      text = QStringLiteral("0.00%");
    else if (NamedIs(pattern, "Scientific"))
      text = QStringLiteral("0.00E+00");
    p.sections = CompileSections(text);
    p.fixedPlaces = FixedPlaces(text);
  }
  return p;
}

// The read pattern, from a small per-thread cache. The reference holds until
// the next call on the same thread.
const NumberPattern& LookupNumberPattern(const QString& pattern) {
  return internal::CachedPattern<NumberPattern>(pattern, CompileNumberPattern);
}

QString FormatNumber(double value, const QString& pattern, const NumberPattern& p) {
  using Kind = NumberPattern::Kind;
  if (!std::isfinite(value)) return GeneralNumber(value, 15, kDecimalComma);
  switch (p.kind) {
    case Kind::General:
      return GeneralNumber(value, 15, kDecimalComma);
    case Kind::Date:
      return FormatDate(internal::FromSerial(value), pattern);
    case Kind::YesNo:
      return value != 0 ? QStringLiteral("Yes") : QStringLiteral("No");
    case Kind::TrueFalse:
      return value != 0 ? QStringLiteral("True") : QStringLiteral("False");
    case Kind::OnOff:
      return value != 0 ? QStringLiteral("On") : QStringLiteral("Off");
    case Kind::Sections:
      break;
  }
  if (p.fixedPlaces >= 0) return FormatFixed(value, p.fixedPlaces);
  return FormatWithSections(value, p.sections);
}

// ---- Reading numbers ---------------------------------------------------------

bool IsAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

double ParseDecimalText(const std::string& text, bool* ok) {
  double v = 0;
  const auto res = std::from_chars(text.data(), text.data() + text.size(), v);
  *ok = res.ec == std::errc() && res.ptr == text.data() + text.size();
  return v;
}

// "&H1F" and "&O17": 16-bit values read as Integer (so "&HFFFF" is -1),
// wider ones as 32-bit Long. Returns false when the digits are not all valid
// or do not fit 32 bits.
bool ParseRadix(const QString& digits, int base, bool stopAtInvalid, double* value) {
  quint64 v = 0;
  qsizetype used = 0;
  for (const QChar c : digits) {
    int digit = 99;
    if (IsAsciiDigit(c))
      digit = c.unicode() - '0';
    else if (c.toUpper() >= u'A' && c.toUpper() <= u'F')
      digit = c.toUpper().unicode() - 'A' + 10;
    if (digit >= base) {
      if (stopAtInvalid) break;
      return false;
    }
    v = v * base + digit;
    if (v > 0xFFFFFFFFull) throw std::overflow_error("Przepełnienie");
    ++used;
  }
  if (used == 0 && !stopAtInvalid) return false;
  if (v <= 0xFFFF)
    *value = static_cast<qint16>(static_cast<quint16>(v));
  else
    *value = static_cast<qint32>(static_cast<quint32>(v));
  return true;
}

// Reads a number the way a Polish system does: decimal comma, the dot and
// blanks accepted between whole digits as thousands separators, an optional
// sign or enclosing parentheses, an exponent.
bool ParsePolish(QString text, double* value) {
  text = text.trimmed();
  while (text.endsWith(QChar(0x00A0))) text.chop(1);
  while (text.startsWith(QChar(0x00A0))) text.remove(0, 1);
  if (text.isEmpty()) return false;
  bool negative = false;
  if (text.startsWith(u'(') && text.endsWith(u')')) {
    negative = true;
    text = text.mid(1, text.size() - 2).trimmed();
  }
  if (text.startsWith(u'+') || text.startsWith(u'-')) {
    if (negative && text[0] == u'-') return false;
    negative = negative || text[0] == u'-';
    text = text.mid(1).trimmed();
  }
  if (text.size() > 2 && text[0] == u'&' && (text[1].toUpper() == u'H' || text[1].toUpper() == u'O')) {
    double v = 0;
    try {
      if (!ParseRadix(text.mid(2), text[1].toUpper() == u'H' ? 16 : 8, false, &v)) return false;
    } catch (const std::overflow_error&) {
      return false;
    }
    *value = negative ? -v : v;
    return true;
  }
  std::string plain;
  qsizetype i = 0;
  const qsizetype n = text.size();
  int digits = 0;
  while (i < n) {
    const QChar c = text[i];
    if (IsAsciiDigit(c)) {
      plain.push_back(static_cast<char>(c.unicode()));
      ++digits;
      ++i;
    } else if ((c == u' ' || c == QChar(0x00A0)) && digits > 0 && i + 1 < n && IsAsciiDigit(text[i + 1])) {
      ++i;  // a thousands separator between digits
    } else {
      break;
    }
  }
  if (i < n && text[i] == kDecimalComma) {
    plain.push_back('.');
    ++i;
    while (i < n && IsAsciiDigit(text[i])) {
      plain.push_back(static_cast<char>(text[i++].unicode()));
      ++digits;
    }
  }
  if (digits == 0) return false;
  if (i < n && (text[i] == u'e' || text[i] == u'E' || text[i] == u'd' || text[i] == u'D')) {
    std::string exponent = "e";
    ++i;
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
      exponent.push_back(static_cast<char>(text[i++].unicode()));
    int expDigits = 0;
    while (i < n && IsAsciiDigit(text[i])) {
      exponent.push_back(static_cast<char>(text[i++].unicode()));
      ++expDigits;
    }
    if (expDigits == 0) return false;
    plain += exponent;
  }
  if (i != n) return false;
  bool ok = false;
  const double v = ParseDecimalText(plain, &ok);
  if (!ok || !std::isfinite(v)) return false;
  *value = negative ? -v : v;
  return true;
}

bool IsDateType(const QVariant& value) {
  const int id = value.typeId();
  return id == QMetaType::QDate || id == QMetaType::QDateTime || id == QMetaType::QTime;
}

bool IsTextType(const QVariant& value) {
  const int id = value.typeId();
  return id == QMetaType::QString || id == QMetaType::QByteArray || id == QMetaType::QChar;
}

// A number variant as a Double: True is -1, as in VB.
double NumberOf(const QVariant& value) {
  if (value.typeId() == QMetaType::Bool) return value.toBool() ? -1.0 : 0.0;
  if (value.typeId() == QMetaType::Float) return static_cast<double>(value.toFloat());
  return value.toDouble();
}

}  // namespace

bool IsNumberType(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
      return true;
    default:
      return false;
  }
}

// ---- Rounding -------------------------------------------------------------

double Round(double value, int digits) {
  if (!std::isfinite(value)) return value;
  double units = 0;
  if (RoundedUnits(value, digits, &units)) {
    if (units == 0) return 0.0;
    // The nearest double to the rounded text, as reading that text back gives.
    static constexpr double kScale[3] = {1, 10, 100};
    return (value < 0 ? -units : units) / kScale[digits];
  }
  Decimal d = ToDecimal(value, 15);
  RoundTo(d, digits, Tie::AwayFromZero);
  return ToDouble(d, value);
}

double R2(double value) { return Round(value, 2); }

// R2's value is the nearest double to its two-decimal text, so a hundred
// times it lies within a unit in the last place of the whole grosze.
qint64 Grosze(double amount) { return RoundHalfEven(R2(amount) * 100); }

qint64 RoundHalfEven(double value) {
  if (!std::isfinite(value)) throw std::overflow_error("Przepełnienie");
  double whole = std::floor(value);
  const double rest = value - whole;  // exact for every double
  if (rest > 0.5 || (rest == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
  if (whole < -9223372036854775808.0 || whole >= 9223372036854775808.0)
    throw std::overflow_error("Przepełnienie");
  return static_cast<qint64>(whole);
}

int CInt(double value) {
  const qint64 v = RoundHalfEven(value);
  if (v < -32768 || v > 32767) throw std::overflow_error("Przepełnienie");
  return static_cast<int>(v);
}

qint64 CLng(double value) { return RoundHalfEven(value); }

double CCur(double value) {
  if (!std::isfinite(value) || std::fabs(value) > 922337203685477.5807)
    throw std::overflow_error("Przepełnienie");
  Decimal d = ToDecimal(value, 15);
  RoundTo(d, 4, Tie::ToEven);
  return ToDouble(d, value);
}

// ---- Number text ------------------------------------------------------------

QString Format(double value, const QString& pattern) {
  // No amount is infinite: a sum that holds a stored value no number is
  // (stored::Unusable, Not-a-Number) shows the mark, as the value does.
  if (!std::isfinite(value)) return stored::OutOfBoundMark();
  return FormatNumber(value, pattern, LookupNumberPattern(pattern));
}

bool ShiftAmountText(QString& text, double shift) {
  // Below 10^12 every amount and its sum keep their hundredths exact within
  // a Double's error, so the 15-digit rounding Format does gives the same.
  constexpr long long kLimit = 100000000000000LL;  // 10^12 in hundredths
  const double hundredths = shift * 100;
  if (!(std::fabs(hundredths) < double(kLimit))) return false;
  const long long step = std::llround(hundredths);
  if (std::fabs(hundredths - double(step)) > 1e-6) return false;
  const qsizetype n = text.size();
  const char16_t* s = reinterpret_cast<const char16_t*>(text.constData());
  qsizetype i = 0;
  const bool negative = n > 0 && s[0] == u'-';
  if (negative) ++i;
  if (n - i < 4 || n - i > 16 || s[n - 3] != u',') return false;
  long long units = 0;
  for (; i < n; ++i) {
    if (i == n - 3) continue;
    const char16_t c = s[i];
    if (c < u'0' || c > u'9') return false;
    units = units * 10 + (c - u'0');
  }
  if (units >= kLimit) return false;
  long long sum = (negative ? -units : units) + step;
  if (sum >= kLimit || sum <= -kLimit) return false;
  char16_t buf[24];
  char16_t* end = buf + std::size(buf);
  char16_t* p = end;
  const bool below = sum < 0;
  unsigned long long rest = static_cast<unsigned long long>(below ? -sum : sum);
  for (int digit = 0; digit < 3 || rest > 0; ++digit) {
    if (digit == 2) *--p = u',';
    *--p = char16_t(u'0' + rest % 10);
    rest /= 10;
  }
  if (below) *--p = u'-';
  // Written over the text's own storage: a list's cell keeps its buffer.
  const qsizetype size = static_cast<qsizetype>(end - p);
  text.resize(size);
  std::copy(p, end, reinterpret_cast<char16_t*>(text.data()));
  return true;
}

QString Format(const QVariant& value, const QString& pattern) {
  if (!value.isValid() || value.isNull()) return QString();
  const NumberPattern& compiled = LookupNumberPattern(pattern);
  const bool datePattern = compiled.kind == NumberPattern::Kind::Date;
  if (IsDateType(value)) {
    if (pattern.isEmpty() || datePattern) {
      // A date or a date and time is formatted as it is, with no round trip
      // through a local date-time.
      if (value.typeId() == QMetaType::QDate) return FormatDate(value.toDate(), pattern);
      if (value.typeId() == QMetaType::QDateTime) return FormatDate(value.toDateTime(), pattern);
      return FormatDate(CDate(value), pattern);
    }
    const QDateTime date = CDate(value);
    if (!date.isValid()) return QString();  // no date: nothing to count in days
    return FormatNumber(internal::ToSerial(date), pattern, compiled);
  }
  if (IsNumberType(value)) {
    if (value.typeId() == QMetaType::Bool && pattern.isEmpty()) return CStr(value);
    const double number = NumberOf(value);
    if (value.typeId() == QMetaType::Float && pattern.isEmpty()) return CStrSingle(value.toFloat());
    return FormatNumber(number, pattern, compiled);
  }
  const QString text = value.toString();
  if (pattern.isEmpty()) return text;
  double number = 0;
  if (ParsePolish(text, &number)) return FormatNumber(number, pattern, compiled);
  if (datePattern && IsDate(text)) return FormatDate(CDate(text), pattern);
  return text;
}

QString CStr(double value) {
  if (!std::isfinite(value)) return stored::OutOfBoundMark();
  return GeneralNumber(value, 15, kDecimalComma);
}

double CDblOfCStr(double value) {
  if (!std::isfinite(value)) return 0;
  if (value == 0) return 0;
  // An amount in whole cents (what the rounding hands out) is the nearest
  // double to its own short text, which it prints as and reads back as.
  if (std::fabs(value) < 1e12) {
    const double cents = std::round(value * 100);
    const double amount = cents / 100;
    if (amount == value) return value;
    // A sum of such amounts lies a unit or two in the last place off one:
    // its fifteen digits are the amount's, closer than half their last
    // digit (at least 5e-16 of the value), so it reads back as the amount.
    if (std::fabs(value - amount) <= std::fabs(value) * 2e-16) return amount;
  }
  char buf[64];
  const double magnitude = std::fabs(value);
  // The shortest text that reads back as the value: with no more than 15
  // digits it is the value's CStr already (see ToDecimal).
  auto res = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific);
  const auto mantissa =
      std::find(static_cast<const char*>(buf), static_cast<const char*>(res.ptr), 'e') - buf;
  const auto shortestDigits = mantissa == 1 ? 1 : mantissa - 1;
  if (shortestDigits <= 15 && magnitude >= std::numeric_limits<double>::min()) return value;
  res = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, 14);
  double rounded = 0;
  std::from_chars(buf, res.ptr, rounded);
  return value < 0 ? -rounded : rounded;
}

bool CDblOfPlainUtf8(const char* text, int size, double* value) {
  // Powers of ten that a double holds exactly.
  static constexpr double kPowers[16] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  int i = 0;
  const bool negative = size > 0 && text[0] == '-';
  if (negative) ++i;
  quint64 units = 0;
  int digits = 0, decimals = 0;
  const int whole = i;
  for (; i < size && text[i] >= '0' && text[i] <= '9'; ++i, ++digits)
    units = units * 10 + quint64(text[i] - '0');
  if (i == whole) return false;
  if (i < size && text[i] == ',') {
    const int first = ++i;
    for (; i < size && text[i] >= '0' && text[i] <= '9'; ++i, ++digits, ++decimals)
      units = units * 10 + quint64(text[i] - '0');
    if (i == first) return false;
  }
  if (i != size || digits > 15) return false;
  // Both the whole number of units (below 10^15 < 2^53) and the power of
  // ten are exact doubles, so their quotient is the decimal correctly
  // rounded, as the general reading (std::from_chars) rounds it.
  const double v = double(units) / kPowers[decimals];
  *value = negative ? -v : v;
  return true;
}

QString CStrSingle(float value) {
  if (!std::isfinite(value)) return stored::OutOfBoundMark();
  return GeneralNumber(static_cast<double>(value), 7, kDecimalComma);
}

QString CStr(const QVariant& value) {
  if (!value.isValid() || value.isNull()) return QString();
  switch (value.typeId()) {
    case QMetaType::Bool:
      return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
      return CStr(value.toDouble());
    case QMetaType::Float:
      return CStrSingle(value.toFloat());
    case QMetaType::QDate:
    case QMetaType::QDateTime:
    case QMetaType::QTime:
      return FormatDate(CDate(value), QStringLiteral("General Date"));
    default:
      return value.toString();
  }
}

QString Str(double value) {
  QString text = GeneralNumber(value, 15, u'.');
  // Str writes no zero before the point: Str(0.5) is " .5".
  if (text.startsWith(QStringLiteral("0."))) text.remove(0, 1);
  if (text.startsWith(QStringLiteral("-0."))) text.remove(1, 1);
  return text.startsWith(u'-') ? text : u' ' + text;
}

bool IsNumeric(const QVariant& value) {
  bool ok = false;
  CDbl(value, &ok);
  return ok;
}

double CDbl(const QVariant& value, bool* ok) {
  if (ok) *ok = false;
  if (!value.isValid() || value.isNull()) return 0;
  if (stored::IsUnusable(value)) {
    if (ok) *ok = true;
    return std::numeric_limits<double>::quiet_NaN();
  }
  if (IsNumberType(value)) {
    if (ok) *ok = true;
    return NumberOf(value);
  }
  if (!IsTextType(value)) return 0;
  double number = 0;
  if (!ParsePolish(value.toString(), &number)) return 0;
  if (ok) *ok = true;
  return number;
}

double Val(const QString& text) {
  // Blanks, tabs and line feeds are skipped wherever they stand.
  QString s;
  s.reserve(text.size());
  for (const QChar c : text)
    if (c != u' ' && c != u'\t' && c != u'\n') s += c;
  if (s.size() >= 2 && s[0] == u'&' && (s[1].toUpper() == u'H' || s[1].toUpper() == u'O')) {
    double v = 0;
    ParseRadix(s.mid(2), s[1].toUpper() == u'H' ? 16 : 8, true, &v);
    return v;
  }
  std::string plain;
  qsizetype i = 0;
  const qsizetype n = s.size();
  if (i < n && (s[i] == u'+' || s[i] == u'-')) plain.push_back(static_cast<char>(s[i++].unicode()));
  int digits = 0;
  while (i < n && IsAsciiDigit(s[i])) {
    plain.push_back(static_cast<char>(s[i++].unicode()));
    ++digits;
  }
  if (i < n && s[i] == u'.') {
    plain.push_back('.');
    ++i;
    while (i < n && IsAsciiDigit(s[i])) {
      plain.push_back(static_cast<char>(s[i++].unicode()));
      ++digits;
    }
  }
  if (digits == 0) return 0;
  if (i < n && (s[i] == u'e' || s[i] == u'E' || s[i] == u'd' || s[i] == u'D')) {
    std::string exponent = "e";
    qsizetype j = i + 1;
    if (j < n && (s[j] == u'+' || s[j] == u'-')) exponent.push_back(static_cast<char>(s[j++].unicode()));
    bool any = false;
    while (j < n && IsAsciiDigit(s[j])) {
      exponent.push_back(static_cast<char>(s[j++].unicode()));
      any = true;
    }
    if (any) plain += exponent;
  }
  if (plain.front() == '+') plain.erase(0, 1);
  if (plain.back() == '.') plain.pop_back();
  double v = 0;
  const auto res = std::from_chars(plain.data(), plain.data() + plain.size(), v);
  if (res.ec == std::errc::result_out_of_range) {
    // Too small for a Double reads as zero; too large is VB's Overflow.
    if (plain.find("e-") != std::string::npos) return 0;
    throw std::overflow_error("Przepełnienie");
  }
  return v;
}

// ---- Text ------------------------------------------------------------------

int InStr(const QString& text, const QString& what, int start) {
  if (start < 1 || text.isEmpty() || start > text.size()) return 0;
  if (what.isEmpty()) return start;
  const qsizetype at = text.indexOf(what, start - 1, Qt::CaseSensitive);
  return at < 0 ? 0 : static_cast<int>(at) + 1;
}

QString Mid(const QString& text, int start, int length) {
  if (start < 1 || start > text.size()) return QString();
  return length < 0 ? text.mid(start - 1) : text.mid(start - 1, length);
}

}  // namespace vb
