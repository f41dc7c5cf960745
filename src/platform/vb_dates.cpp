// Dates as VB formats, converts and counts them. Date arithmetic works on
// the wall-clock date and time alone, as VB's did: no time zone, no
// daylight-saving shift.
#include <QRegularExpression>
#include <array>
#include <cmath>
#include <stdexcept>

#include "platform/vb.h"
#include "platform/vb_internal.h"

namespace vb {
namespace {

const std::array<const char16_t*, 12> kMonthNominative = {
    u"styczeń", u"luty",     u"marzec",   u"kwiecień",    u"maj",      u"czerwiec",
    u"lipiec",  u"sierpień", u"wrzesień", u"październik", u"listopad", u"grudzień"};
// The form that follows a day number ("15 marca 2024").
const std::array<const char16_t*, 12> kMonthGenitive = {
    u"stycznia", u"lutego",   u"marca",    u"kwietnia",     u"maja",      u"czerwca",
    u"lipca",    u"sierpnia", u"września", u"października", u"listopada", u"grudnia"};
const std::array<const char16_t*, 12> kMonthShort = {u"sty", u"lut", u"mar", u"kwi", u"maj", u"cze",
                                                     u"lip", u"sie", u"wrz", u"paź", u"lis", u"gru"};
// Sunday first, as VB counts weekdays.
const std::array<const char16_t*, 7> kWeekday = {u"niedziela", u"poniedziałek", u"wtorek", u"środa",
                                                 u"czwartek",  u"piątek",       u"sobota"};
const std::array<const char16_t*, 7> kWeekdayShort = {u"niedz.", u"pon.", u"wt.", u"śr.",
                                                      u"czw.",   u"pt.",  u"sob."};

const QDate kSerialBase(1899, 12, 30);

QString Text(const char16_t* s) { return QString::fromUtf16(s); }

bool NamedIs(const QString& pattern, const char* name) {
  return pattern.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

qint64 FloorDiv(qint64 a, qint64 b) {
  qint64 q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

QTime TimeOf(const QDateTime& value) { return value.time().isValid() ? value.time() : QTime(0, 0); }

// Seconds on a wall clock that never shifts.
qint64 WallSeconds(const QDateTime& value) {
  return value.date().toJulianDay() * 86400 + TimeOf(value).msecsSinceStartOfDay() / 1000;
}

QDateTime FromWallSeconds(qint64 seconds, const QDateTime& like) {
  QDateTime out = like;
  out.setDate(QDate::fromJulianDay(FloorDiv(seconds, 86400)));
  out.setTime(QTime(0, 0).addSecs(static_cast<int>(seconds - FloorDiv(seconds, 86400) * 86400)));
  return out;
}

QString Pad(int value, int width) { return QString::number(value).rightJustified(width, u'0'); }

// VB's "ww": the week of the year, the week holding 1 January being 1,
// weeks starting on Sunday.
int WeekOfYear(const QDate& date) {
  const int jan1 = Weekday(QDate(date.year(), 1, 1));
  return (date.dayOfYear() - 1 + jan1 - 1) / 7 + 1;
}

QString LongDate(const QDate& date) {
  return QString::number(date.day()) + u' ' + Text(kMonthGenitive[date.month() - 1]) + u' ' +
         Pad(date.year(), 4);
}

QString ShortDate(const QDate& date) {
  return Pad(date.year(), 4) + u'-' + Pad(date.month(), 2) + u'-' + Pad(date.day(), 2);
}

QString LongTime(const QTime& time) {
  return Pad(time.hour(), 2) + u':' + Pad(time.minute(), 2) + u':' + Pad(time.second(), 2);
}

// The date alone at midnight, the time alone on the day of serial zero, or
// both.
QString GeneralDate(const QDateTime& value) {
  const QTime time = TimeOf(value);
  const bool hasTime = time.msecsSinceStartOfDay() / 1000 != 0;
  if (value.date() == kSerialBase && hasTime) return LongTime(time);
  if (!hasTime) return ShortDate(value.date());
  return ShortDate(value.date()) + u' ' + LongTime(time);
}

bool HasAmPm(const QString& pattern) {
  return pattern.contains(QLatin1String("am/pm"), Qt::CaseInsensitive) ||
         pattern.contains(QLatin1String("a/p"), Qt::CaseInsensitive) ||
         pattern.contains(QLatin1String("ampm"), Qt::CaseInsensitive);
}

int RunLength(const QString& pattern, qsizetype at) {
  const QChar c = pattern[at].toLower();
  int n = 0;
  while (at + n < pattern.size() && pattern[at + n].toLower() == c) ++n;
  return n;
}

QDateTime ParseText(const QString& raw) {
  static const QRegularExpression iso(
      QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})(?:[ T](\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?$"));
  static const QRegularExpression dotted(
      QStringLiteral("^(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4})(?: (\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?$"));
  static const QRegularExpression timeOnly(QStringLiteral("^(\\d{1,2}):(\\d{2})(?::(\\d{2}))?$"));
  const QString text = raw.trimmed();
  auto build = [](int y, int m, int d, const QRegularExpressionMatch& match, int firstTime) {
    const QDate date(y, m, d);
    if (!date.isValid()) return QDateTime();
    QTime time(0, 0);
    if (match.hasCaptured(firstTime)) {
      time = QTime(match.captured(firstTime).toInt(), match.captured(firstTime + 1).toInt(),
                   match.hasCaptured(firstTime + 2) ? match.captured(firstTime + 2).toInt() : 0);
      if (!time.isValid()) return QDateTime();
    }
    return QDateTime(date, time);
  };
  QRegularExpressionMatch m = iso.match(text);
  if (m.hasMatch()) return build(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m, 4);
  m = dotted.match(text);
  if (m.hasMatch()) return build(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt(), m, 4);
  m = timeOnly.match(text);
  if (m.hasMatch()) return build(kSerialBase.year(), kSerialBase.month(), kSerialBase.day(), m, 1);
  return QDateTime();
}

int ToInt(qint64 n) {
  if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
    throw std::overflow_error("Overflow");
  return static_cast<int>(n);
}

}  // namespace

namespace internal {

double ToSerial(const QDateTime& value) {
  const qint64 days = value.date().toJulianDay() - kSerialBase.toJulianDay();
  const double fraction = (TimeOf(value).msecsSinceStartOfDay() / 1000) / 86400.0;
  return days < 0 ? days - fraction : days + fraction;
}

QDateTime FromSerial(double serial) {
  // VB's date range: 100-01-01 to 9999-12-31.
  if (!std::isfinite(serial) || serial < -657434.0 || serial >= 2958466.0) return QDateTime();
  double whole = std::trunc(serial);
  qint64 seconds = std::llround(std::fabs(serial - whole) * 86400.0);
  if (seconds >= 86400) {
    whole += serial < 0 ? -1 : 1;
    seconds = 0;
  }
  return QDateTime(kSerialBase.addDays(static_cast<qint64>(whole)),
                   QTime(0, 0).addSecs(static_cast<int>(seconds)));
}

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

int Weekday(const QDate& date) { return date.dayOfWeek() % 7 + 1; }

QString FormatDate(const QDate& value, const QString& pattern) {
  if (!value.isValid()) return QString();
  return FormatDate(QDateTime(value, QTime(0, 0)), pattern);
}

QString FormatDate(const QDateTime& value, const QString& pattern) {
  if (!value.isValid()) return QString();
  const QDate date = value.date();
  const QTime time = TimeOf(value);
  if (pattern.isEmpty() || NamedIs(pattern, "General Date")) return GeneralDate(value);
  if (NamedIs(pattern, "Short Date")) return ShortDate(date);
  if (NamedIs(pattern, "Long Date") || NamedIs(pattern, "Medium Date")) return LongDate(date);
  if (NamedIs(pattern, "Long Time") || NamedIs(pattern, "Medium Time")) return LongTime(time);
  if (NamedIs(pattern, "Short Time")) return Pad(time.hour(), 2) + u':' + Pad(time.minute(), 2);

  const bool twelveHour = HasAmPm(pattern);
  const int hour = twelveHour ? (time.hour() % 12 == 0 ? 12 : time.hour() % 12) : time.hour();
  QString out;
  bool afterHour = false;  // "m" right after an hour means minutes
  for (qsizetype i = 0; i < pattern.size();) {
    const QChar c = pattern[i];
    const QChar lc = c.toLower();
    if (c == u'"') {
      const qsizetype end = pattern.indexOf(u'"', i + 1);
      const qsizetype stop = end < 0 ? pattern.size() : end;
      out += pattern.mid(i + 1, stop - i - 1);
      i = stop + 1;
      continue;
    }
    if (c == u'\\') {
      if (i + 1 < pattern.size()) out += pattern[i + 1];
      i += 2;
      continue;
    }
    if (lc == u'a') {
      const QString ampm = pattern.mid(i, 5);
      if (ampm.compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0) {
        const bool upper = ampm[0].isUpper();
        const QString word = time.hour() < 12 ? QStringLiteral("am") : QStringLiteral("pm");
        out += upper ? word.toUpper() : word;
        i += 5;
        continue;
      }
      if (pattern.mid(i, 3).compare(QLatin1String("a/p"), Qt::CaseInsensitive) == 0) {
        const QString word = time.hour() < 12 ? QStringLiteral("a") : QStringLiteral("p");
        out += c.isUpper() ? word.toUpper() : word;
        i += 3;
        continue;
      }
      if (pattern.mid(i, 4).compare(QLatin1String("ampm"), Qt::CaseInsensitive) == 0) {
        out += time.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
        i += 4;
        continue;
      }
    }
    const int run = RunLength(pattern, i);
    int take = 1;
    bool token = true;
    bool hourToken = false;
    switch (lc.unicode()) {
      case 'd':
        take = std::min(run, 6);
        if (take == 1) out += QString::number(date.day());
        if (take == 2) out += Pad(date.day(), 2);
        if (take == 3) out += Text(kWeekdayShort[Weekday(date) - 1]);
        if (take == 4) out += Text(kWeekday[Weekday(date) - 1]);
        if (take == 5) out += ShortDate(date);
        if (take == 6) out += LongDate(date);
        break;
      case 'w':
        take = std::min(run, 2);
        out += QString::number(take == 1 ? Weekday(date) : WeekOfYear(date));
        break;
      case 'm':
        take = std::min(run, 4);
        if (afterHour && take <= 2) {
          out += take == 1 ? QString::number(time.minute()) : Pad(time.minute(), 2);
        } else {
          if (take == 1) out += QString::number(date.month());
          if (take == 2) out += Pad(date.month(), 2);
          if (take == 3) out += Text(kMonthShort[date.month() - 1]);
          if (take == 4) out += Text(kMonthNominative[date.month() - 1]);
        }
        break;
      case 'q':
        out += QString::number((date.month() - 1) / 3 + 1);
        break;
      case 'y':
        take = run >= 4 ? 4 : run >= 2 ? 2 : 1;
        if (take == 4) out += Pad(date.year(), 4);
        if (take == 2) out += Pad(date.year() % 100, 2);
        if (take == 1) out += QString::number(date.dayOfYear());
        break;
      case 'h':
        take = std::min(run, 2);
        out += take == 1 ? QString::number(hour) : Pad(hour, 2);
        hourToken = true;
        break;
      case 'n':
        take = std::min(run, 2);
        out += take == 1 ? QString::number(time.minute()) : Pad(time.minute(), 2);
        break;
      case 's':
        take = std::min(run, 2);
        out += take == 1 ? QString::number(time.second()) : Pad(time.second(), 2);
        break;
      case 'c':
        out += GeneralDate(value);
        break;
      case 't':
        if (run >= 5) {
          take = 5;
          out += LongTime(time);
        } else {
          take = run;
          out += pattern.mid(i, run);
          token = false;
        }
        break;
      case '/':
        out += u'-';  // the date separator of the system's short date
        token = false;
        break;
      default:
        out += c;
        token = false;
        break;
    }
    if (token) afterHour = hourToken;
    i += take;
  }
  return out;
}

qint64 DateDiff(const QString& interval, const QDateTime& from, const QDateTime& to) {
  const QString unit = interval.toLower();
  if (!from.isValid() || !to.isValid()) {
    static const QStringList known = {"yyyy", "q", "m", "y", "d", "w", "ww", "h", "n", "s"};
    if (!known.contains(unit)) throw std::invalid_argument("Invalid procedure call or argument");
    return 0;
  }
  const QDate a = from.date(), b = to.date();
  if (unit == u"yyyy") return b.year() - a.year();
  if (unit == u"q") return (b.year() * 4 + (b.month() - 1) / 3) - (a.year() * 4 + (a.month() - 1) / 3);
  if (unit == u"m") return (b.year() * 12 + b.month()) - (a.year() * 12 + a.month());
  const qint64 days = b.toJulianDay() - a.toJulianDay();
  if (unit == u"d" || unit == u"y") return days;
  if (unit == u"w") return days / 7;
  // Julian day 0 is a Monday, so day + 1 is a multiple of 7 on Sundays.
  if (unit == u"ww") return FloorDiv(b.toJulianDay() + 1, 7) - FloorDiv(a.toJulianDay() + 1, 7);
  const qint64 sa = WallSeconds(from), sb = WallSeconds(to);
  if (unit == u"h") return FloorDiv(sb, 3600) - FloorDiv(sa, 3600);
  if (unit == u"n") return FloorDiv(sb, 60) - FloorDiv(sa, 60);
  if (unit == u"s") return sb - sa;
  throw std::invalid_argument("Invalid procedure call or argument");
}

QDateTime DateAdd(const QString& interval, qint64 number, const QDateTime& date) {
  const QString unit = interval.toLower();
  QDateTime out = date;
  if (unit == u"yyyy") {
    if (date.isValid()) out.setDate(date.date().addYears(ToInt(number)));
  } else if (unit == u"q") {
    if (date.isValid()) out.setDate(date.date().addMonths(ToInt(number * 3)));
  } else if (unit == u"m") {
    if (date.isValid()) out.setDate(date.date().addMonths(ToInt(number)));
  } else if (unit == u"d" || unit == u"y" || unit == u"w") {
    if (date.isValid()) out.setDate(date.date().addDays(number));
  } else if (unit == u"ww") {
    if (date.isValid()) out.setDate(date.date().addDays(number * 7));
  } else if (unit == u"h" || unit == u"n" || unit == u"s") {
    const qint64 factor = unit == u"h" ? 3600 : unit == u"n" ? 60 : 1;
    if (date.isValid()) out = FromWallSeconds(WallSeconds(date) + number * factor, date);
  } else {
    throw std::invalid_argument("Invalid procedure call or argument");
  }
  return out;
}

QDate DateAdd(const QString& interval, qint64 number, const QDate& date) {
  if (!date.isValid()) {
    DateAdd(interval, number, QDateTime());  // still refuses an unknown interval
    return QDate();
  }
  return DateAdd(interval, number, QDateTime(date, QTime(0, 0))).date();
}

QDateTime CDate(const QVariant& value) {
  if (!value.isValid() || value.isNull()) return QDateTime();
  switch (value.typeId()) {
    case QMetaType::QDateTime:
      return value.toDateTime();
    case QMetaType::QDate:
      return value.toDate().isValid() ? QDateTime(value.toDate(), QTime(0, 0)) : QDateTime();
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
