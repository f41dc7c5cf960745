#include "shared/numbering.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <QStringView>
#include <QVarLengthArray>
#include <cmath>
#include <stdexcept>

#include "platform/clock.h"
#include "platform/msgbox.h"
#include "platform/outsidenumber.h"
#include "platform/storedvalue.h"
#include "platform/vb.h"

namespace numbering {

QString GenerujNumer(const QString& forma, qint64 counter, const QDate& date) {
  const qsizetype hashes = forma.count(QLatin1Char('#'));
  const int digits = hashes > 0 ? int(hashes) : 1;
  QString nr = QString::number(counter < 0 ? -counter : counter).rightJustified(digits, QLatin1Char('0'));
  if (counter < 0) nr.prepend(QLatin1Char('-'));

  QString number = forma;
  number.replace(QStringLiteral("[dd]"), QString::number(date.day()));
  number.replace(QStringLiteral("[mm]"), QString::number(date.month()).rightJustified(2, QLatin1Char('0')));
  number.replace(QStringLiteral("[mmmm]"), vb::MonthName(date.month()));
  number.replace(QStringLiteral("[rr]"),
                 QString::number(date.year() % 100).rightJustified(2, QLatin1Char('0')));
  number.replace(QStringLiteral("[rrrr]"), QString::number(date.year()).rightJustified(4, QLatin1Char('0')));
  number.replace(QStringLiteral("[nr]"), nr);
  number.remove(QLatin1Char('#'));
  return number;
}

std::optional<qint64> StoredCounter(const QVariant& value) {
  return stored::ReadCounter(value, {stored::Form::Integer, stored::Kind::Counter});
}

std::optional<qint64> TypedCounter(const QString& text, qint64 lowest) {
  const std::optional<double> number = outside::Parse(text, outside::Spelling::Polish);
  if (!number || !std::isfinite(*number) || *number != std::trunc(*number)) return std::nullopt;
  if (*number < double(lowest) || *number > double(kMaxCounter)) return std::nullopt;
  return qint64(*number);
}

QString CounterRefusal(const QString& field, qint64 lowest) {
  return QStringLiteral("Pole „%1” nie jest liczbą całkowitą od %2 do %3.")
      .arg(field, QString::number(lowest), vb::Format(double(kMaxCounter), QStringLiteral("#,##0")));
}

qint64 CounterFromText(const QString& text, qint64 current) { return TypedCounter(text).value_or(current); }

QString UnusableCounterText(const QString& series, qint64 highest) {
  return QStringLiteral(
             "Zapisany licznik numeracji %1 jest nieprawidłowy (nie jest liczbą całkowitą od 0 do %2).\r\n"
             "Numeracja będzie kontynuowana od najwyższego numeru zapisanych dokumentów (%3).")
      .arg(series, vb::Format(double(kMaxCounter), QStringLiteral("#,##0")), QString::number(highest));
}

namespace {

bool PeriodicOkres(bool zerowanie, const QString& okres) {
  return zerowanie && (okres == QLatin1String("0") || okres == QLatin1String("1"));
}

// The period that holds a date, as a number that grows with time: months
// counted from year 0, or the year.
qint64 PeriodKey(const QString& okres, const QDate& date) {
  if (okres == QLatin1String("0")) return qint64(date.year()) * 12 + (date.month() - 1);
  return date.year();
}

// The period the series' counter numbers: the later of its last date's and
// today's.
qint64 CounterPeriod(const Series& s, const QDate& today) {
  const qint64 now = PeriodKey(s.okres, today);
  return s.last.isValid() ? qMax(PeriodKey(s.okres, s.last), now) : now;
}

}  // namespace

QDate Today() { return platform::Today(); }

void SetToday(const QDate& date) { platform::SetToday(date); }

bool PeriodPassed(bool zerowanie, const QString& okres, const QDate& last, const QDate& today) {
  if (!PeriodicOkres(zerowanie, okres)) return false;
  return !last.isValid() || PeriodKey(okres, today) > PeriodKey(okres, last);
}

bool Periodic(const Series& s) { return PeriodicOkres(s.zerowanie, s.okres); }

bool SamePeriod(const Series& s, const QDate& a, const QDate& b) {
  return !Periodic(s) || PeriodKey(s.okres, a) == PeriodKey(s.okres, b);
}

bool Counted(const Series& s, const QDate& date, const QDate& today) {
  if (!Periodic(s) || !date.isValid()) return true;
  return PeriodKey(s.okres, date) == CounterPeriod(s, today.isValid() ? today : Today());
}

namespace {

// The longest counter a number is read with: 18 digits always fit a qint64.
constexpr qsizetype kCounterDigits = 18;

bool AsciiOnly(QStringView text) {
  for (const QChar c : text)
    if (c.unicode() >= 0x80) return false;
  return true;
}

char16_t AsciiLower(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c; }

// Whether `text` begins with `part`, letter case aside (both ASCII).
bool StartsAsciiNoCase(QStringView text, QStringView part) {
  if (text.size() < part.size()) return false;
  for (qsizetype i = 0; i < part.size(); ++i) {
    const char16_t a = text[i].unicode(), b = part[i].unicode();
    if (a != b && AsciiLower(a) != AsciiLower(b)) return false;
  }
  return true;
}

bool AsciiDigit(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }

qint64 DigitsValue(QStringView digits) {
  qint64 value = 0;
  for (const QChar c : digits) value = value * 10 + (c.unicode() - u'0');
  return value;
}

// Reads the counters of `rest` from the fixed part `i` on: the part, then
// (unless it is the last) 1 to 18 digits and the parts after them. The
// digits are tried longest first and the first reading that reaches the end
// wins, as a regular expression of the parts with greedy digit groups
// between them reads it.
bool ReadCounters(const QStringList& parts, qsizetype i, QStringView rest, qint64* counters) {
  const QString& part = parts[i];
  if (!StartsAsciiNoCase(rest, part)) return false;
  rest = rest.sliced(part.size());
  if (i + 1 == parts.size()) return rest.isEmpty();
  qsizetype run = 0;
  while (run < rest.size() && run < kCounterDigits && AsciiDigit(rest[run])) ++run;
  if (i + 2 == parts.size()) {
    // The last counter: its digits are all the last part leaves.
    const qsizetype len = rest.size() - parts[i + 1].size();
    if (len < 1 || len > run) return false;
    counters[i] = DigitsValue(rest.first(len));
    return ReadCounters(parts, i + 1, rest.sliced(len), counters);
  }
  for (qsizetype len = run; len >= 1; --len) {
    counters[i] = DigitsValue(rest.first(len));
    if (ReadCounters(parts, i + 1, rest.sliced(len), counters)) return true;
  }
  return false;
}

// A pattern's counters read back from its numbers. The pattern is built
// once for each date its numbers bear (not once a number), with a mark
// where each counter stands: the texts between the marks are the number's
// fixed parts. A number holds counter c when it reads as those parts, letter
// case aside (numbers compare without letter case in the file), with 1 to 18
// digits between each two, every counter the same. ASCII texts are read
// directly; any other (a month's name with its "ń", a number typed with
// other letters) goes through the regular expression, whose letter case
// rules are Unicode's.
class CounterReader {
 public:
  explicit CounterReader(const QString& forma) : forma_(forma), counted_(forma.contains(Nr())) {}

  qint64 Of(const QString& numer, const QDate& date) {
    if (!counted_) return 0;
    Built& b = On(date);
    if (b.ascii && AsciiOnly(numer)) {
      QVarLengthArray<qint64, 4> counters(b.parts.size() - 1);
      if (!ReadCounters(b.parts, 0, numer, counters.data())) return 0;
      for (const qint64 c : counters)
        if (c != counters[0]) return 0;
      return counters[0];
    }
    return OfExpression(b, numer);
  }

 private:
  struct Built {
    QStringList parts;
    bool ascii = true;
    QRegularExpression re;  // made at the first number read through it
  };

  static const QString& Nr() {
    static const QString nr = QStringLiteral("[nr]");
    return nr;
  }

  Built& On(const QDate& date) {
    if (last_ && lastDate_ == date) return *last_;
    auto it = built_.find(date);
    if (it == built_.end()) {
      const QChar mark(0x1);
      QString marked = forma_;
      marked.replace(Nr(), QString(mark));
      Built b;
      b.parts = GenerujNumer(marked, 0, date).split(mark);
      for (const QString& part : b.parts) b.ascii = b.ascii && AsciiOnly(part);
      it = built_.insert(date, b);
    }
    // The hash only grows here, so the entry stays where it is until the
    // next insert, which sets it again.
    lastDate_ = date;
    last_ = &*it;
    return *last_;
  }

  static qint64 OfExpression(Built& b, const QString& numer) {
    if (b.re.pattern().isEmpty()) {
      QStringList escaped;
      for (const QString& part : b.parts) escaped << QRegularExpression::escape(part);
      const QString pattern =
          QRegularExpression::anchoredPattern(escaped.join(QStringLiteral("(\\d{1,18})")));
      // Numbers read one at a time (CounterOf, one reader each) reuse the
      // expression the last reading compiled for the same parts.
      thread_local QRegularExpression last;
      if (last.pattern() != pattern)
        last = QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption);
      b.re = last;
    }
    const QRegularExpressionMatch m = b.re.match(numer);
    if (!m.hasMatch()) return 0;
    const qint64 counter = m.captured(1).toLongLong();
    for (int i = 2; i <= m.lastCapturedIndex(); ++i)
      if (m.captured(i).toLongLong() != counter) return 0;
    return counter;
  }

  QString forma_;
  bool counted_;
  QHash<QDate, Built> built_;
  QDate lastDate_;
  Built* last_ = nullptr;  // the entry of lastDate_
};

}  // namespace

qint64 CounterOf(const QString& forma, const QString& numer, const QDate& date) {
  return CounterReader(forma).Of(numer, date);
}

qint64 HighestCounter(const QString& forma, const QList<StoredNumber>& numbers) {
  CounterReader reader(forma);
  qint64 highest = 0;
  for (const StoredNumber& n : numbers) {
    const qint64 counter = reader.Of(n.numer, n.date);
    if (counter <= kMaxCounter) highest = qMax(highest, counter);
  }
  return highest;
}

qint64 OfferFor(const Series& s, const QDate& date, const QDate& today, qint64 current, const QString& forma,
                const std::function<QList<StoredNumber>(const QDate& first, const QDate& last)>& stored,
                const std::function<bool(const QString&)>& taken) {
  const auto build = [&](qint64 n) { return GenerujNumer(forma, n, date); };
  if (Counted(s, date, today)) return FreeOffer(current, build, taken);
  qint64 highest = s.last.isValid() && SamePeriod(s, s.last, date) ? s.counter : 0;
  const QDate first =
      s.okres == QLatin1String("0") ? QDate(date.year(), date.month(), 1) : QDate(date.year(), 1, 1);
  const QDate last = (s.okres == QLatin1String("0") ? first.addMonths(1) : first.addYears(1)).addDays(-1);
  highest = qMax(highest, HighestCounter(forma, stored(first, last)));
  return FreeOffer(highest + 1, build, taken);
}

QString RestartQuestion() {
  return QStringLiteral(
      "Upłynął ustalony przez użytkownika okres, po którym numer powinien zostać wyzerowany!\r\n"
      "Czy chcesz to zrobić?");
}

bool AskRestart() { return vb::MsgBox(RestartQuestion(), vb::vbQuestion | vb::vbYesNo) == vb::vbYes; }

qint64 NextCounter(qint64 last, bool periodPassed, const std::function<bool()>& ask) {
  if (!periodPassed) return last + 1;
  if (last == 0) return 1;
  return (ask && ask()) ? 1 : last + 1;
}

qint64 NextFreeCounter(qint64 from, const std::function<bool(qint64)>& taken) {
  qint64 counter = from;
  while (taken(counter)) ++counter;
  return counter;
}

void DateFollower::Start(const Series& series, const QDate& today, qint64 counter) {
  series_ = series;
  today_ = built_ = today;
  // Today lies before the counter's period only in a file an older version
  // moved forward: that period's counter then goes on without a restart.
  current_ = currentOffer_ = Counted(series, today, today) ? counter : series.counter + 1;
}

bool DateFollower::Follow(const QDate& date, const QString& boxText, qint64& counter, qint64& offered,
                          const std::function<qint64(qint64 current, const QDate& today)>& periodOffer) {
  if (!today_.isValid() || !built_.isValid() || !date.isValid() || SamePeriod(series_, built_, date))
    return false;
  if (Counted(series_, built_, today_)) current_ = CounterFromText(boxText, counter);
  if (Counted(series_, date, today_)) {
    counter = current_;
    offered = currentOffer_;
  } else {
    counter = offered = periodOffer(current_, today_);
  }
  built_ = date;
  return true;
}

Assigned AssignFree(const QString& offered, qint64 own, qint64 stored, bool counted,
                    const std::function<QString(qint64)>& build,
                    const std::function<bool(const QString&)>& taken) {
  Assigned a{offered, own, false};
  if (!taken(offered)) return a;
  const qint64 from = (counted ? qMax(own, stored) : own) + 1;
  if (build(from) == build(from + 1)) return a;
  a.counter = NextFreeCounter(from, [&](qint64 n) { return taken(build(n)); });
  a.numer = build(a.counter);
  a.changed = true;
  return a;
}

qint64 FreeOffer(qint64 counter, const std::function<QString(qint64)>& build,
                 const std::function<bool(const QString&)>& taken) {
  if (build(counter) == build(counter + 1)) return counter;
  return NextFreeCounter(counter, [&](qint64 n) { return taken(build(n)); });
}

bool OpensPeriod(bool zerowanie, const QString& okres, const QDate& last, const QDate& date) {
  if (last.isValid() && date <= last) return false;
  return PeriodPassed(zerowanie, okres, last, date);
}

qint64 CounterAfterSave(qint64 stored, qint64 own, bool opensPeriod, bool counted) {
  if (!counted) return stored;
  return opensPeriod ? own : qMax(stored, own);
}

QDate LastDateAfterSave(const QDate& stored, const QDate& date, bool counted) {
  if (!counted) return stored;
  if (!stored.isValid()) return date;
  if (!date.isValid()) return stored;
  return qMax(stored, date);
}

bool OwnOffer(const QString& numer, const QString& forma, qint64 offered, const QDate& date) {
  return offered > 0 && numer == GenerujNumer(forma, offered, date);
}

QString NumberChangedText(const QString& holder, const QString& stored, const QString& taken,
                          const QString& given) {
  return QStringLiteral("Numer %1 ma już %2. %3 zapisano z numerem %4.").arg(taken, holder, stored, given);
}

}  // namespace numbering
