// Dates as VB formats, converts and counts them. Date arithmetic works on
// the wall-clock date and time alone, as VB's did: no time zone, no
// daylight-saving shift.
#include <QHash>
#include <QRegularExpression>
#include <array>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "platform/vb.h"
#include "platform/vb_internal.h"
#include "platform/vbserial.h"

namespace vb {
using internal::NamedIs;
namespace {

// Indexed by month minus 1, so a caller must hold a month from 1 to 12. MonthName tests that
// itself; FormatDateParts relies on a valid date.
const std::array<const char16_t*, 12> kMonthNominative = {
    u"styczeń", u"luty",     u"marzec",   u"kwiecień",    u"maj",      u"czerwiec",
    u"lipiec",  u"sierpień", u"wrzesień", u"październik", u"listopad", u"grudzień"};
// The form that follows a day number ("15 marca 2024").
const std::array<const char16_t*, 12> kMonthGenitive = {
    u"stycznia", u"lutego",   u"marca",    u"kwietnia",     u"maja",      u"czerwca",
    u"lipca",    u"sierpnia", u"września", u"października", u"listopada", u"grudnia"};
// "mmm" takes these with or without a day number before it; only the full names have a genitive
// table.
const std::array<const char16_t*, 12> kMonthShort = {u"sty", u"lut", u"mar", u"kwi", u"maj", u"cze",
                                                     u"lip", u"sie", u"wrz", u"paź", u"lis", u"gru"};
// Sunday first, as VB counts weekdays.
const std::array<const char16_t*, 7> kWeekday = {u"niedziela", u"poniedziałek", u"wtorek", u"środa",
                                                 u"czwartek",  u"piątek",       u"sobota"};
// Indexed by Weekday() - 1, so Sunday has to stay first here as in the long names.
const std::array<const char16_t*, 7> kWeekdayShort = {u"niedz.", u"pon.", u"wt.", u"śr.",
                                                      u"czw.",   u"pt.",  u"sob."};

// Serial 0. A time without a date is kept on this day, and GeneralDate shows such a value as the
// time alone, so parsing, serial conversion and formatting must share this one constant.
const QDate kSerialBase(1899, 12, 30);

QString Text(const char16_t* s) { return QString::fromUtf16(s); }


// Division rounded towards minus infinity, where C++ rounds towards zero: FloorDiv(-1, 60) starts
// with q = 0, finds a remainder and differing signs, and gives -1. Boundary counts and the split
// into day and time need this below zero too. The divisor must not be 0.
qint64 FloorDiv(qint64 a, qint64 b) {
  qint64 q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// An invalid time counts as midnight, so the serial and wall-clock arithmetic can use the result
// unchecked.
QTime TimeOf(const QDateTime& value) { return value.time().isValid() ? value.time() : QTime(0, 0); }

// Seconds on a wall clock that never shifts.
qint64 WallSeconds(const QDateTime& value) {
  // Each day counts as 86400 seconds counted from Julian day 0. The division drops milliseconds,
  // so units of hours, minutes and seconds work on whole seconds.
  return value.date().toJulianDay() * 86400 + TimeOf(value).msecsSinceStartOfDay() / 1000;
}

// The inverse of WallSeconds. It starts from a copy of `like` so that the result keeps that
// value's time zone or UTC setting; only date and time are replaced.
QDateTime FromWallSeconds(qint64 seconds, const QDateTime& like) {
  QDateTime out = like;
  out.setDate(QDate::fromJulianDay(FloorDiv(seconds, 86400)));
  // Because the day was found with FloorDiv, the remainder is 0 to 86399 even for negative
  // seconds: -1 becomes day -1 and second 86399. The cast to int fits and addSecs cannot wrap past
  // midnight.
  out.setTime(QTime(0, 0).addSecs(static_cast<int>(seconds - FloorDiv(seconds, 86400) * 86400)));
  return out;
}

// The value's digits, zero-padded on the left to `width`, written straight
// into `out` (dates are formatted for every row of a list).
void AppendPadded(QString& out, int value, int width) {
  // The digit loop below needs a non-negative value, since % gives negative remainders for a
  // negative one.
  if (value < 0) {
    out += QString::number(value).rightJustified(width, u'0');
    return;
  }
  // Digits come out lowest first and are appended in reverse. Twelve places are enough for the ten
  // digits an int can have, and the do-while writes one "0" for zero.
  char16_t digits[12];
  int n = 0;
  do {
    digits[n++] = static_cast<char16_t>(u'0' + value % 10);
    value /= 10;
  } while (value != 0);
  // `width` is a minimum: 7 with width 2 gives "07", while 123 with width 2 stays "123".
  for (int k = n; k < width; ++k) out += u'0';
  while (n > 0) out += QChar(digits[--n]);
}

QString Pad(int value, int width) {
  QString out;
  AppendPadded(out, value, width);
  return out;
}

// VB's "ww": the week of the year, the week holding 1 January being 1,
// weeks starting on Sunday.
int WeekOfYear(const QDate& date) {
  // Shifting the day of the year by the weekday of 1 January lines the weeks up on Sundays. In
  // 2024 that day is a Monday, so jan1 is 2: Saturday 6 January gives (5 + 1) / 7 + 1 = 1, and
  // Sunday 7 January gives (6 + 1) / 7 + 1 = 2.
  const int jan1 = Weekday(QDate(date.year(), 1, 1));
  return (date.dayOfYear() - 1 + jan1 - 1) / 7 + 1;
}

// The month is in the genitive because a day number stands before it. The day is not padded, the
// year is: "5 marca 2024".
QString LongDate(const QDate& date) {
  return QString::number(date.day()) + u' ' + Text(kMonthGenitive[date.month() - 1]) + u' ' +
         Pad(date.year(), 4);
}

QString ShortDate(const QDate& date) {
  QString out;
  out.reserve(10);
  AppendPadded(out, date.year(), 4);
  out += u'-';
  AppendPadded(out, date.month(), 2);
  out += u'-';
  AppendPadded(out, date.day(), 2);
  return out;
}

QString LongTime(const QTime& time) {
  QString out;
  out.reserve(8);
  AppendPadded(out, time.hour(), 2);
  out += u':';
  AppendPadded(out, time.minute(), 2);
  out += u':';
  AppendPadded(out, time.second(), 2);
  return out;
}

// The date alone at midnight, the time alone on the day of serial zero, or
// both.
QString GeneralDate(const QDate& date, const QTime& time) {
  // Whole seconds decide, so a time of 00:00:00.500 still counts as midnight and is not written.
  const bool hasTime = time.msecsSinceStartOfDay() / 1000 != 0;
  // This test must come first, or a time on its own would be shown with 1899-12-30 before it.
  // Midnight on that day falls through and is written as the date.
  if (date == kSerialBase && hasTime) return LongTime(time);
  if (!hasTime) return ShortDate(date);
  return ShortDate(date) + u' ' + LongTime(time);
}

bool HasAmPm(const QString& pattern) {
  return pattern.contains(QLatin1String("am/pm"), Qt::CaseInsensitive) ||
         pattern.contains(QLatin1String("a/p"), Qt::CaseInsensitive) ||
         pattern.contains(QLatin1String("ampm"), Qt::CaseInsensitive);
}

// Counts equal letters from `at` without regard to case, so "Yyyy" is one run of four. `at` must
// lie inside the pattern; the result is then at least 1.
int RunLength(const QString& pattern, qsizetype at) {
  const QChar c = pattern[at].toLower();
  int n = 0;
  while (at + n < pattern.size() && pattern[at + n].toLower() == c) ++n;
  return n;
}

// One step of a read date pattern: a field of the date or time, or literal
// text.
enum class Field : quint8 {
  Literal,
  AmPm,  // "am"/"pm", or "AM"/"PM" with `upper`
  AP,    // "a"/"p", or "A"/"P" with `upper`
  AMPM,  // "AM"/"PM"
  Day,   // d
  Day2,  // dd
  WeekdayShort,
  WeekdayLong,
  ShortDate,  // ddddd
  LongDate,   // dddddd
  WeekdayNumber,
  WeekOfYear,
  // Both "n" and an "m" after an hour end up here. The choice between minutes and month is made
  // while the pattern is read, so the formatting loop needs no context.
  Minute,
  Minute2,
  Month,
  Month2,
  MonthShort,
  MonthLong,
  MonthLongGenitive,  // mmmm after a day number ("16 grudnia 2026")
  Quarter,
  Year4,
  Year2,
  DayOfYear,
  Hour,
  Hour2,
  Second,
  Second2,
  General,   // c
  LongTime,  // ttttt
};

struct DateStep {
  Field field;
  bool upper = false;
  QString text;  // Literal only
};

// Either `named` is set and `steps` stays empty, or `named` is None and `steps` holds the pattern
// in order. The value to format plays no part, which is what lets one read pattern serve many
// dates.
struct DatePattern {
  enum class Named { None, General, Short, Long, LongTime, ShortTime };
  Named named = Named::None;
  bool twelveHour = false;
  std::vector<DateStep> steps;
};

// Turns a pattern into steps and refuses none: a character without a meaning becomes literal text.
// Named formats are tested first, because their letters would otherwise be read as fields, such as
// the "D" of "Long Date".
DatePattern CompileDatePattern(const QString& pattern) {
  DatePattern p;
  using Named = DatePattern::Named;
  if (pattern.isEmpty() || NamedIs(pattern, "General Date")) {
    p.named = Named::General;
    return p;
  }
  if (NamedIs(pattern, "Short Date")) {
    p.named = Named::Short;
    return p;
  }
  if (NamedIs(pattern, "Long Date") || NamedIs(pattern, "Medium Date")) {
    p.named = Named::Long;
    return p;
  }
  if (NamedIs(pattern, "Long Time") || NamedIs(pattern, "Medium Time")) {
    p.named = Named::LongTime;
    return p;
  }
  if (NamedIs(pattern, "Short Time")) {
    p.named = Named::ShortTime;
    return p;
  }
  // Found before the steps are read because the marker usually follows the hour it affects, as in
  // "hh:mm am/pm".
  p.twelveHour = HasAmPm(pattern);
  std::vector<DateStep>& steps = p.steps;
  // Neighbouring pieces of text are joined into one step, so formatting appends them at once. An
  // empty piece, as from a pair of quotes with nothing between, adds no step.
  auto literal = [&steps](const QString& text) {
    if (text.isEmpty()) return;
    if (!steps.empty() && steps.back().field == Field::Literal)
      steps.back().text += text;
    else
      steps.push_back({Field::Literal, false, text});
  };
  auto field = [&steps](Field f, bool upper = false) { steps.push_back({f, upper, QString()}); };
  bool afterHour = false;  // "m" right after an hour means minutes
  bool afterDay = false;   // a day number came before: a month name takes the genitive
  // No increment here: each branch moves `i` past what it has read, and a new branch must do the
  // same or the loop will not end.
  for (qsizetype i = 0; i < pattern.size();) {
    const QChar c = pattern[i];
    const QChar lc = c.toLower();
    // Quoted text is copied without its quotes and its letters are not fields. A missing closing
    // quote takes the rest of the pattern as text.
    if (c == u'"') {
      const qsizetype end = pattern.indexOf(u'"', i + 1);
      const qsizetype stop = end < 0 ? pattern.size() : end;
      literal(pattern.mid(i + 1, stop - i - 1));
      i = stop + 1;
      continue;
    }
    // The character after a backslash is literal, so "\d" writes "d". A backslash at the very end
    // writes nothing.
    if (c == u'\\') {
      if (i + 1 < pattern.size()) literal(QString(pattern[i + 1]));
      i += 2;
      continue;
    }
    // The markers are read whole before the field letters, or the "m" in "am/pm" would be taken
    // for a month. The case of the first letter decides the case of the output for "am/pm" and
    // "a/p". An "a" that begins no marker goes on to the default case as text.
    if (lc == u'a') {
      const QString ampm = pattern.mid(i, 5);
      if (ampm.compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0) {
        field(Field::AmPm, ampm[0].isUpper());
        i += 5;
        continue;
      }
      if (pattern.mid(i, 3).compare(QLatin1String("a/p"), Qt::CaseInsensitive) == 0) {
        field(Field::AP, c.isUpper());
        i += 3;
        continue;
      }
      if (pattern.mid(i, 4).compare(QLatin1String("ampm"), Qt::CaseInsensitive) == 0) {
        field(Field::AMPM);
        i += 4;
        continue;
      }
    }
    const int run = RunLength(pattern, i);
    int take = 1;
    bool token = true;
    bool hourToken = false;
    switch (lc.unicode()) {
      case 'd': {
        // A run longer than six is split: six letters make the long date and the rest is read as a
        // new run.
        take = std::min(run, 6);
        static const Field kDay[] = {Field::Day,         Field::Day2,      Field::WeekdayShort,
                                     Field::WeekdayLong, Field::ShortDate, Field::LongDate};
        field(kDay[take - 1]);
        // Only "d" and "dd" write a day number. A weekday name does not count, so "dddd, mmmm"
        // keeps the nominative while "d mmmm" takes the genitive.
        if (take <= 2) afterDay = true;
        break;
      }
      case 'w':
        take = std::min(run, 2);
        field(take == 1 ? Field::WeekdayNumber : Field::WeekOfYear);
        break;
      case 'm': {
        take = std::min(run, 4);
        static const Field kMonth[] = {Field::Month, Field::Month2, Field::MonthShort, Field::MonthLong};
        // In "hh:mm" the hour sets afterHour, the colon leaves it set and "mm" becomes minutes. In
        // "yyyy-mm" it is a month. "mmm" and "mmmm" name a month even after an hour.
        if (afterHour && take <= 2)
          field(take == 1 ? Field::Minute : Field::Minute2);
        else if (take == 4 && afterDay)
          field(Field::MonthLongGenitive);
        else
          field(kMonth[take - 1]);
        break;
      }
      case 'q':
        field(Field::Quarter);
        break;
      case 'y':
        // Only runs of 4, 2 and 1 have a meaning, so "yyy" is read as "yy" and then "y", the day
        // of the year.
        take = run >= 4 ? 4 : run >= 2 ? 2 : 1;
        field(take == 4 ? Field::Year4 : take == 2 ? Field::Year2 : Field::DayOfYear);
        break;
      case 'h':
        take = std::min(run, 2);
        field(take == 1 ? Field::Hour : Field::Hour2);
        hourToken = true;
        break;
      case 'n':
        take = std::min(run, 2);
        field(take == 1 ? Field::Minute : Field::Minute2);
        break;
      case 's':
        take = std::min(run, 2);
        field(take == 1 ? Field::Second : Field::Second2);
        break;
      case 'c':
        field(Field::General);
        break;
      case 't':
        if (run >= 5) {
          take = 5;
          field(Field::LongTime);
        } else {
          // Fewer than five "t" are plain text and are taken as a whole run.
          take = run;
          literal(pattern.mid(i, run));
          token = false;
        }
        break;
      case '/':
        literal(QStringLiteral("-"));  // the date separator of the system's short date
        token = false;
        break;
      default:
        literal(QString(c));
        token = false;
        break;
    }
    // Literal text keeps the state, so a separator between hour and minutes does no harm. A field
    // other than an hour clears it, so in "hh:mm mm" the second "mm" is the month.
    if (token) afterHour = hourToken;
    i += take;
  }
  return p;
}

// The read pattern, from a small per-thread cache. The reference holds until
// the next call on the same thread.
const DatePattern& LookupDatePattern(const QString& pattern) {
  return internal::CachedPattern<DatePattern>(pattern, CompileDatePattern);
}

// The date and time must be valid, which the FormatDate overloads see to: an invalid date has
// month 0 and would index the name tables at -1.
QString FormatDateParts(const QDate& date, const QTime& time, const QString& pattern) {
  // The reference stays good to the end because none of the helpers used below looks up a pattern.
  // A call to FormatDate from inside this function would break that.
  const DatePattern& p = LookupDatePattern(pattern);
  using Named = DatePattern::Named;
  switch (p.named) {
    case Named::General:
      return GeneralDate(date, time);
    case Named::Short:
      return ShortDate(date);
    case Named::Long:
      return LongDate(date);
    case Named::LongTime:
      return LongTime(time);
    case Named::ShortTime:
      return Pad(time.hour(), 2) + u':' + Pad(time.minute(), 2);
    case Named::None:
      break;
  }
  // On the 12-hour clock 0 and 12 both show as 12, and 13 shows as 1. The am/pm steps use
  // time.hour() instead, as this value no longer tells morning from afternoon.
  const int hour = p.twelveHour ? (time.hour() % 12 == 0 ? 12 : time.hour() % 12) : time.hour();
  QString out;
  out.reserve(pattern.size() + 16);
  for (const DateStep& step : p.steps) {
    switch (step.field) {
      case Field::Literal:
        out += step.text;
        break;
      case Field::AmPm:
        if (step.upper)
          out += time.hour() < 12 ? u"AM" : u"PM";
        else
          out += time.hour() < 12 ? u"am" : u"pm";
        break;
      case Field::AP:
        if (step.upper)
          out += time.hour() < 12 ? u'A' : u'P';
        else
          out += time.hour() < 12 ? u'a' : u'p';
        break;
      case Field::AMPM:
        out += time.hour() < 12 ? u"AM" : u"PM";
        break;
      case Field::Day:
        AppendPadded(out, date.day(), 1);
        break;
      case Field::Day2:
        AppendPadded(out, date.day(), 2);
        break;
      case Field::WeekdayShort:
        out += Text(kWeekdayShort[Weekday(date) - 1]);
        break;
      case Field::WeekdayLong:
        out += Text(kWeekday[Weekday(date) - 1]);
        break;
      case Field::ShortDate:
        out += ShortDate(date);
        break;
      case Field::LongDate:
        out += LongDate(date);
        break;
      case Field::WeekdayNumber:
        AppendPadded(out, Weekday(date), 1);
        break;
      case Field::WeekOfYear:
        AppendPadded(out, WeekOfYear(date), 1);
        break;
      case Field::Minute:
        AppendPadded(out, time.minute(), 1);
        break;
      case Field::Minute2:
        AppendPadded(out, time.minute(), 2);
        break;
      case Field::Month:
        AppendPadded(out, date.month(), 1);
        break;
      case Field::Month2:
        AppendPadded(out, date.month(), 2);
        break;
      case Field::MonthShort:
        out += Text(kMonthShort[date.month() - 1]);
        break;
      case Field::MonthLong:
        out += Text(kMonthNominative[date.month() - 1]);
        break;
      case Field::MonthLongGenitive:
        out += Text(kMonthGenitive[date.month() - 1]);
        break;
      case Field::Quarter:
        // Integer division groups the months by three: March gives 2 / 3 + 1 = 1, April gives 3 /
        // 3 + 1 = 2.
        AppendPadded(out, (date.month() - 1) / 3 + 1, 1);
        break;
      case Field::Year4:
        AppendPadded(out, date.year(), 4);
        break;
      case Field::Year2:
        // Padded to two digits, so 2005 gives "05".
        AppendPadded(out, date.year() % 100, 2);
        break;
      case Field::DayOfYear:
        AppendPadded(out, date.dayOfYear(), 1);
        break;
      case Field::Hour:
        AppendPadded(out, hour, 1);
        break;
      case Field::Hour2:
        AppendPadded(out, hour, 2);
        break;
      case Field::Second:
        AppendPadded(out, time.second(), 1);
        break;
      case Field::Second2:
        AppendPadded(out, time.second(), 2);
        break;
      case Field::General:
        out += GeneralDate(date, time);
        break;
      case Field::LongTime:
        out += LongTime(time);
        break;
    }
  }
  return out;
}

// Reads a text after trimming blanks. The first form that matches decides: if its numbers make no
// valid date or time, the result is invalid and no other form is tried.
QDateTime ParseText(const QString& raw) {
  static const QRegularExpression iso(
      QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})(?:[ T](\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?$"));
  static const QRegularExpression dotted(
      QStringLiteral("^(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4})(?: (\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?$"));
  static const QRegularExpression timeOnly(QStringLiteral("^(\\d{1,2}):(\\d{2})(?::(\\d{2}))?$"));
  const QString text = raw.trimmed();
  // The plain ten-character date is tried first because it needs no regular expression. A failure
  // here is not final; the wider patterns below also take one-digit months and days, and a time.
  const QDate shortDate = ReadShortDate(text);
  if (shortDate.isValid()) return QDateTime(shortDate, QTime(0, 0));
  // `firstTime` is the number of the group holding the hour, with minutes and seconds in the next
  // two: 4 after a date, 1 for a time alone. Without an hour the time is midnight, and missing
  // seconds count as 0.
  auto build = [](int y, int m, int d, const QRegularExpressionMatch& match, int firstTime) {
    const QDate date(y, m, d);
    if (!internal::InDateRange(date)) return QDateTime();
    QTime time(0, 0);
    if (match.hasCaptured(firstTime)) {
      time = QTime(match.captured(firstTime).toInt(), match.captured(firstTime + 1).toInt(),
                   match.hasCaptured(firstTime + 2) ? match.captured(firstTime + 2).toInt() : 0);
      // A time such as 25:00 makes the whole text no date, instead of leaving the date at
      // midnight.
      if (!time.isValid()) return QDateTime();
    }
    return QDateTime(date, time);
  };
  QRegularExpressionMatch m = iso.match(text);
  if (m.hasMatch()) return build(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m, 4);
  m = dotted.match(text);
  if (m.hasMatch()) return build(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt(), m, 4);
  m = timeOnly.match(text);
  // A time alone is placed on the day of serial zero.
  if (m.hasMatch()) return build(kSerialBase.year(), kSerialBase.month(), kSerialBase.day(), m, 1);
  return QDateTime();
}

// addYears and addMonths take an int, so a larger count must raise Overflow here; a plain cast
// would change it to another number.
int ToInt(qint64 n) {
  if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
    throw std::overflow_error("Przepełnienie");
  return static_cast<int>(n);
}

}  // namespace

namespace internal {

// Both end dates are inside the range. An invalid date is refused as well, so callers need no
// separate isValid test.
bool InDateRange(const QDate& date) {
  static const QDate first(100, 1, 1);
  static const QDate last(9999, 12, 31);
  return date.isValid() && date >= first && date <= last;
}

double ToSerial(const QDateTime& value) {
  if (!value.isValid()) return 0;
  const qint64 days = value.date().toJulianDay() - kSerialBase.toJulianDay();
  const double fraction = (TimeOf(value).msecsSinceStartOfDay() / 1000) / 86400.0;
  return days < 0 ? days - fraction : days + fraction;
}

QDateTime FromSerial(double serial) {
  // VB's date range: 100-01-01 to 9999-12-31.
  if (!std::isfinite(serial) || serial < -657434.0 || serial >= 2958466.0) return QDateTime();
  // trunc, not floor, because the fraction is a time of day whatever the sign: -1.25 splits into
  // day -1 and 0.25 * 86400 = 21600 seconds, 06:00.
  double whole = std::trunc(serial);
  qint64 seconds = std::llround(std::fabs(serial - whole) * 86400.0);
  // Rounding to whole seconds can reach a full day: 1.999999 leaves 86399.91 seconds, rounded to
  // 86400. addSecs would wrap that to 00:00 of the same day, so the day is moved on to 2.
  if (seconds >= 86400) {
    whole += serial < 0 ? -1 : 1;
    seconds = 0;
  }
  return QDateTime(kSerialBase.addDays(static_cast<qint64>(whole)),
                   QTime(0, 0).addSecs(static_cast<int>(seconds)));
}

// Tells whether a pattern is for dates or for numbers. The names of both kinds are tested before
// single letters, since number names such as "Currency" and "Standard" contain date letters too.
bool IsDatePattern(const QString& pattern) {
  static const char* const kDateNames[] = {"General Date", "Long Date",   "Medium Date", "Short Date",
                                           "Long Time",    "Medium Time", "Short Time"};
  static const char* const kNumberNames[] = {"General Number", "Currency",   "Fixed",
                                             "Standard",       "Percent",    "Scientific",
                                             "Yes/No",         "True/False", "On/Off"};
  for (const char* name : kDateNames)
    if (NamedIs(pattern, name)) return true;
  for (const char* name : kNumberNames)
    if (NamedIs(pattern, name)) return false;
  // Quoted and escaped characters say nothing about the kind of pattern and are passed over.
  bool quoted = false;
  bool dateLetter = false;
  for (qsizetype i = 0; i < pattern.size(); ++i) {
    const QChar c = pattern[i];
    if (c == u'"') {
      quoted = !quoted;
    } else if (quoted) {
      continue;
    } else if (c == u'\\') {
      ++i;
    } else if (c == u'0' || c == u'#') {
      // A digit placeholder settles it for a number even when date letters were seen before it.
      return false;
    } else if (QStringLiteral("dmyhnswqct").contains(c.toLower())) {
      dateLetter = true;
    }
  }
  return dateLetter;
}

}  // namespace internal

QString MonthName(int month) {
  if (month < 1 || month > 12) return QString();
  return Text(kMonthNominative[month - 1]);
}

// Qt counts Monday as 1 to Sunday as 7; the remainder turns Sunday into 0 and the rest keep their
// number, so adding 1 gives VB's count. An invalid date is 0 in Qt and gives 1 here.
int Weekday(const QDate& date) { return date.dayOfWeek() % 7 + 1; }

// The time counts as midnight, so hour fields write zero and the general format writes the date
// alone.
QString FormatDate(const QDate& value, const QString& pattern) {
  if (!value.isValid()) return QString();
  return FormatDateParts(value, QTime(0, 0), pattern);
}

QString FormatDate(const QDate& date, const QTime& time, const QString& pattern) {
  if (!date.isValid()) return QString();
  return FormatDateParts(date, time.isValid() ? time : QTime(0, 0), pattern);
}

QString FormatDate(const QDateTime& value, const QString& pattern) {
  if (!value.isValid()) return QString();
  return FormatDateParts(value.date(), TimeOf(value), pattern);
}

// Numbers the years, months, hours and so on of both ends and subtracts, so the result is negative
// when `to` is earlier. What matters is the boundary, not the time passed: 2023-12-31 to
// 2024-01-01 is 1 in "yyyy", "q", "m" and "d".
qint64 DateDiff(const QString& interval, const QDateTime& from, const QDateTime& to) {
  const QString unit = interval.toLower();
  if (!from.isValid() || !to.isValid()) {
    // The interval is checked here too, so an unknown one throws even when a date is invalid.
    static const QStringList known = {"yyyy", "q", "m", "y", "d", "w", "ww", "h", "n", "s"};
    if (!known.contains(unit)) throw std::invalid_argument("Nieprawidłowe wywołanie procedury lub argument");
    return 0;
  }
  const QDate a = from.date(), b = to.date();
  if (unit == u"yyyy") return b.year() - a.year();
  if (unit == u"q") return (b.year() * 4 + (b.month() - 1) / 3) - (a.year() * 4 + (a.month() - 1) / 3);
  if (unit == u"m") return (b.year() * 12 + b.month()) - (a.year() * 12 + a.month());
  const qint64 days = b.toJulianDay() - a.toJulianDay();
  if (unit == u"d" || unit == u"y") return days;
  // Whole weeks between the dates, rounded towards zero: 13 days give 1 and -13 give -1. "ww"
  // below counts Sundays instead, so Saturday to the next day is 0 here and 1 there.
  if (unit == u"w") return days / 7;
  // Julian day 0 is a Monday, so day + 1 is a multiple of 7 on Sundays.
  if (unit == u"ww") return FloorDiv(b.toJulianDay() + 1, 7) - FloorDiv(a.toJulianDay() + 1, 7);
  const qint64 sa = WallSeconds(from), sb = WallSeconds(to);
  // Flooring each end first counts the full hours crossed: 10:59:59 to 11:00:00 gives 1, and
  // 10:00:00 to 10:59:59 gives 0.
  if (unit == u"h") return FloorDiv(sb, 3600) - FloorDiv(sa, 3600);
  if (unit == u"n") return FloorDiv(sb, 60) - FloorDiv(sa, 60);
  if (unit == u"s") return sb - sa;
  throw std::invalid_argument("Nieprawidłowe wywołanie procedury lub argument");
}

namespace {

// Signed overflow is undefined in C++, so the builtin has to detect it; testing the product
// afterwards would be too late.
qint64 CheckedMul(qint64 a, qint64 b) {
  qint64 out = 0;
  if (__builtin_mul_overflow(a, b, &out)) throw std::overflow_error("Przepełnienie");
  return out;
}

qint64 CheckedAdd(qint64 a, qint64 b) {
  qint64 out = 0;
  if (__builtin_add_overflow(a, b, &out)) throw std::overflow_error("Przepełnienie");
  return out;
}

// The date `days` days after `date`, in VB's range or Overflow.
QDate AddDaysChecked(const QDate& date, qint64 days) {
  // A sum that fits 64 bits may still lie outside what QDate can hold. fromJulianDay then gives an
  // invalid date, which the range test turns into Overflow.
  const QDate out = QDate::fromJulianDay(CheckedAdd(date.toJulianDay(), days));
  if (!internal::InDateRange(out)) throw std::overflow_error("Przepełnienie");
  return out;
}

// Passes on the result of addYears or addMonths, or raises Overflow when it is invalid or outside
// VB's dates.
QDate InRange(const QDate& date) {
  if (!internal::InDateRange(date)) throw std::overflow_error("Przepełnienie");
  return date;
}

}  // namespace

QDateTime DateAdd(const QString& interval, qint64 number, const QDateTime& date) {
  const QString unit = interval.toLower();
  static const QStringList known = {"yyyy", "q", "m", "y", "d", "w", "ww", "h", "n", "s"};
  // Checked before the date, so an unknown interval throws even for an invalid date. It also lets
  // the last branch below assume "h", "n" or "s".
  if (!known.contains(unit)) throw std::invalid_argument("Nieprawidłowe wywołanie procedury lub argument");
  if (!date.isValid()) return date;
  // The copy carries the time of day and time zone; the units of a day or longer replace only the
  // date in it.
  QDateTime out = date;
  if (unit == u"yyyy") {
    // addYears and addMonths shorten the day to fit the month: 2024-02-29 plus a year is
    // 2025-02-28, and 2024-01-31 plus a month is 2024-02-29.
    out.setDate(InRange(date.date().addYears(ToInt(number))));
  } else if (unit == u"q") {
    out.setDate(InRange(date.date().addMonths(ToInt(CheckedMul(number, 3)))));
  } else if (unit == u"m") {
    out.setDate(InRange(date.date().addMonths(ToInt(number))));
  } else if (unit == u"d" || unit == u"y" || unit == u"w") {
    // "w" adds single days just as "d" does; weeks are added with "ww".
    out.setDate(AddDaysChecked(date.date(), number));
  } else if (unit == u"ww") {
    out.setDate(AddDaysChecked(date.date(), CheckedMul(number, 7)));
  } else {
    const qint64 factor = unit == u"h" ? 3600 : unit == u"n" ? 60 : 1;
    // The seconds carry over into the date: 23:30 plus one hour is 00:30 on the next day. Both
    // steps are checked, as the product or the sum may overflow.
    out = FromWallSeconds(CheckedAdd(WallSeconds(date), CheckedMul(number, factor)), date);
    if (!internal::InDateRange(out.date())) throw std::overflow_error("Przepełnienie");
  }
  return out;
}

QDate DateAdd(const QString& interval, qint64 number, const QDate& date) {
  if (!date.isValid()) {
    DateAdd(interval, number, QDateTime());  // still refuses an unknown interval
    return QDate();
  }
  // Counts from midnight and drops the time of the result: 23 hours leave the date as it is, 25
  // hours move it one day on, and -1 second moves it one day back.
  return DateAdd(interval, number, QDateTime(date, QTime(0, 0))).date();
}

QDate ReadShortDate(QStringView text) {
  if (text.size() != 10 || text[4] != u'-' || text[7] != u'-') return QDate();
  // Year, month and day in the order read; each hyphen moves on to the next part. With four digits
  // at most, no part can overflow.
  int part[3] = {0, 0, 0};
  for (int k = 0, p = 0; k < 10; ++k) {
    if (k == 4 || k == 7) {
      ++p;
      continue;
    }
    const char16_t c = text[k].unicode();
    if (c < u'0' || c > u'9') return QDate();
    part[p] = part[p] * 10 + (c - u'0');
  }
  // Digits in the right places may still be no date: 2023-02-30 is invalid in QDate and a year
  // below 100 is out of range, so both give an invalid date.
  const QDate date(part[0], part[1], part[2]);
  return internal::InDateRange(date) ? date : QDate();
}

// The type held decides how the value is read, so a number in a string is not taken as a serial:
// "45000" goes to ParseText, matches no form and is no date, while the number 45000 is one. A
// Boolean falls to the default and is no date.
QDateTime CDate(const QVariant& value) {
  if (!value.isValid() || value.isNull()) return QDateTime();
  switch (value.typeId()) {
    case QMetaType::QDateTime: {
      const QDateTime dt = value.toDateTime();
      return dt.isValid() && internal::InDateRange(dt.date()) ? dt : QDateTime();
    }
    case QMetaType::QDate:
      return internal::InDateRange(value.toDate()) ? QDateTime(value.toDate(), QTime(0, 0)) : QDateTime();
    case QMetaType::QTime:
      return value.toTime().isValid() ? QDateTime(kSerialBase, value.toTime()) : QDateTime();
    case QMetaType::QString:
    case QMetaType::QByteArray:
      return ParseText(value.toString());
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
      return internal::FromSerial(value.toDouble());
    default:
      return QDateTime();
  }
}

// The whole-day serial without a time: 1899-12-31 is 1 and 1899-12-29 is -1. An invalid date gives
// 0, the same as the base day.
qint64 DaySerial(const QDate& date) { return kSerialBase.daysTo(date); }

// The inverse of DaySerial for valid dates. It does not apply VB's date range.
QDate DateOfDaySerial(qint64 day) { return kSerialBase.addDays(day); }

// For dates, times and texts the answer is whether CDate can read the value, so the two agree on
// ranges and text forms.
bool IsDate(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::QDateTime:
    case QMetaType::QDate:
    case QMetaType::QTime:
    case QMetaType::QString:
    case QMetaType::QByteArray:
      return CDate(value).isValid();
    default:
      return false;  // numbers are no dates to IsDate, though CDate reads them
  }
}

}  // namespace vb
