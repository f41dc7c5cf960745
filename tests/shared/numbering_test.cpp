// Document numbering: the pattern's placeholders, the counter typed into a
// number box, the restart of a counter after its period, and numbers that
// keep their period.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QStringList>
#include <QVariant>
#include <optional>

#include <QSet>

#include "platform/msgbox.h"
#include "shared/numbering.h"

namespace {

TEST(Numbering, PatternsExpand) {
  const QDate march5(2010, 3, 5);
  struct Case {
    const char* forma;
    qint64 counter;
    QDate date;
    const char* expected;
  } cases[] = {
      {"[nr]/[mm]/[rrrr]###", 7, march5, "007/03/2010"},
      {"[nr]", 7, march5, "7"},
      {"[nr]-##", 7, march5, "07-"},
      {"[dd].[mm].[rrrr]/[nr]", 3, march5, "5.03.2010/3"},
      {"[nr]/[mm]/[rrrr]###", 1234, march5, "1234/03/2010"},  // wider than "###": written in full
      {"WZ [mmmm] [rr]/[nr]", 1, march5, "WZ marzec 10/1"},
      {"[rr]/[nr]", 2, QDate(2005, 12, 31), "05/2"},
      {"[NR]/[Mm]", 9, march5, "[NR]/[Mm]"},  // placeholders match with case
      {"[nr]", 100000, march5, "100000"},     // past 32767: nothing wraps
      {"", 5, march5, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.forma);
    EXPECT_EQ(numbering::GenerujNumer(QString::fromUtf8(c.forma), c.counter, c.date),
              QString::fromUtf8(c.expected));
  }
}

// A document's number typed into its box: a whole number from 1 to a
// Long's bound as typed; anything else leaves the counter (11) as it was,
// and a typed one is refused naming the field.
TEST(Numbering, CounterFromTheNumberBox) {
  struct Case {
    const char* text;
    qint64 expected;  // from a current counter of 11
  } cases[] = {
      {"20", 20},
      {"007", 7},
      {" 40 ", 40},
      {"40000", 40000},
      {"2147483647", 2147483647},
      {"2,5", 11},
      {"3,5", 11},
      {"1,5", 11},
      {"0,005", 11},
      {"1e-320", 11},  // no fraction
      {"abc", 11},
      {"", 11},
      {"1,2,3", 11},
      {"007/03/2010", 11},
      {"2147483648", 11},
      {"3000000000", 11},
      {"1E+300", 11},
      {"1e308", 11},
      {"-1e308", 11},
      {"9,3E+17", 11},
      {"922337203685478", 11},  // beyond what a counter holds
      {"-3", 11},
      {"-0", 11},
      {"0", 11},  // below the first number
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(numbering::CounterFromText(QString::fromUtf8(c.text), 11), c.expected);
  }
  // A series' counter as the settings hold it starts at 0.
  EXPECT_EQ(numbering::TypedCounter(QStringLiteral("0"), 0), 0);
  EXPECT_EQ(numbering::TypedCounter(QStringLiteral("-0"), 0), 0);
  EXPECT_EQ(numbering::TypedCounter(QStringLiteral("-5"), 0), std::nullopt);
  EXPECT_EQ(numbering::CounterRefusal(QStringLiteral("Numer faktury")),
            QString::fromUtf8(
                "Pole „Numer faktury” nie jest liczbą całkowitą od 1 do 2\u00A0147\u00A0483\u00A0647."));
}

// A series' stored counter (an option's text, an integer column an older
// file or a hand edit filled): 0 to a Long's bound; anything else is none,
// so that the series goes on from its documents and says so.
TEST(Numbering, AStoredCounterIsACountersNumberOrNone) {
  const struct {
    QVariant stored;
    std::optional<qint64> read;
  } cases[] = {
      {QStringLiteral("0"), 0},
      {QStringLiteral("41"), 41},
      {QVariant(qint64(12)), 12},
      {QVariant(qint64(2147483647)), 2147483647},
      {QVariant(qint64(2147483648)), std::nullopt},
      {QStringLiteral("-5"), std::nullopt},
      {QStringLiteral("9e18"), std::nullopt},
      {QStringLiteral("1e308"), std::nullopt},
      {QStringLiteral("-1e308"), std::nullopt},
      {QVariant(1e308), std::nullopt},
      {QStringLiteral("abc"), std::nullopt},
      {QStringLiteral("Inf"), std::nullopt},
      {QStringLiteral(""), std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(numbering::StoredCounter(c.stored), c.read) << c.stored.toString().toStdString();
  // The series goes on from the highest number its documents hold.
  const QDate march5(2024, 3, 5);
  EXPECT_EQ(numbering::HighestCounter(QStringLiteral("[nr]/[mm]/[rr]##"),
                                      {{QStringLiteral("07/03/24"), march5},
                                       {QStringLiteral("12/03/24"), march5},
                                       {QStringLiteral("inny"), march5},
                                       {QStringLiteral("99999999999/03/24"), march5}}),
            12);
  EXPECT_TRUE(
      numbering::UnusableCounterText(QStringLiteral("faktur pro forma"), 12)
          .startsWith(QString::fromUtf8("Zapisany licznik numeracji faktur pro forma jest nieprawidłowy")));
}

TEST(Numbering, RestartPeriods) {
  const QDate today(2024, 3, 15);
  struct Case {
    bool zerowanie;
    const char* okres;
    QDate last;
    bool passed;
  } cases[] = {
      {true, "0", QDate(2024, 3, 1), false},
      {true, "0", QDate(2024, 2, 29), true},
      {true, "0", QDate(2023, 3, 15), true},  // same month, another year
      {true, "1", QDate(2024, 1, 2), false},
      {true, "1", QDate(2023, 12, 31), true},
      {false, "0", QDate(2020, 1, 1), false},
      {false, "1", QDate(2020, 1, 1), false},
      {true, "2", QDate(2020, 1, 1), false},
      {true, "0", QDate(), true},
      // A last date in a later period (a forward-dated document) is no
      // passed period.
      {true, "0", QDate(2024, 4, 5), false},
      {true, "0", QDate(2025, 1, 5), false},
      {true, "1", QDate(2025, 1, 5), false},
      {true, "0", QDate(2025, 2, 1), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.last.toString() + c.okres).toStdString());
    EXPECT_EQ(numbering::PeriodPassed(c.zerowanie, QString::fromUtf8(c.okres), c.last, today), c.passed);
  }
}

TEST(Numbering, NextCounterAsksOnlyWhenACounterWasGiven) {
  int asked = 0;
  auto yes = [&] {
    ++asked;
    return true;
  };
  auto no = [&] {
    ++asked;
    return false;
  };
  EXPECT_EQ(numbering::NextCounter(14, true, yes), 1);
  EXPECT_EQ(numbering::NextCounter(14, true, no), 15);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(numbering::NextCounter(0, true, yes), 1);
  EXPECT_EQ(numbering::NextCounter(14, false, yes), 15);
  EXPECT_EQ(asked, 2);

  // The default question: its text, the question icon, Yes and No.
  vb::MsgBoxCapture boxes;
  boxes.Answer(vb::vbNo);
  EXPECT_EQ(numbering::NextCounter(3, true), 4);
  ASSERT_EQ(boxes.Calls().size(), 1);
  EXPECT_EQ(
      boxes.LastPrompt(),
      QString("Upłynął ustalony przez użytkownika okres, po którym numer powinien zostać wyzerowany!\r\n"
              "Czy chcesz to zrobić?"));
  EXPECT_EQ(boxes.Calls()[0].buttons, vb::vbQuestion | vb::vbYesNo);
}

// What a save stores: the counter falls back only when the document opens a
// later period (the user restarted it), and the last date never goes back.
// A document of another period than the counter's (written late, or dated
// forward) leaves both.
TEST(Numbering, CounterAndLastDateAfterASave) {
  const QDate nov18(2026, 11, 18), dec2(2026, 12, 2), dec10(2026, 12, 10), jan4(2027, 1, 4), jan5(2027, 1, 5);
  struct Case {
    const char* what;
    bool zerowanie;
    const char* okres;
    QDate last, date, today;
    qint64 stored, own;
    qint64 counter;
    QDate lastAfter;
  } cases[] = {
      {"the month goes on", true, "0", dec2, dec2, dec2, 2, 3, 3, dec2},
      {"a back-dated day of the month", true, "0", dec10, dec2, dec10, 5, 6, 6, dec10},
      {"another instance stored a higher one", true, "0", dec2, dec2, dec2, 300, 168, 300, dec2},
      {"late: last month's", true, "0", dec2, nov18, dec10, 2, 5, 2, dec2},
      {"late: December's written in January", true, "0", jan4, dec10, jan4, 1, 5, 1, jan4},
      {"late: the counter's month on a later today", true, "0", nov18, nov18, dec2, 4, 5, 4, nov18},
      {"forward: next month's", true, "0", dec2, jan5, dec10, 2, 1, 2, dec2},
      {"forward: next year's", true, "1", dec2, jan5, dec10, 2, 1, 2, dec2},
      {"restarted in a new month", true, "0", dec2, jan5, jan5, 40, 1, 1, jan5},
      {"a new month without a restart setting", false, "0", dec2, jan5, dec2, 40, 1, 40, jan5},
      {"without a restart setting a late one goes on", false, "0", dec2, nov18, dec2, 40, 41, 41, dec2},
      {"yearly: a new month is no new period", true, "1", nov18, dec2, dec2, 40, 1, 40, dec2},
      {"nothing stored yet", true, "0", QDate(), dec2, dec2, 0, 1, 1, dec2},
  };
  for (const Case& c : cases) {
    const numbering::Series s{c.stored, c.last, c.zerowanie, QString::fromLatin1(c.okres)};
    const bool counted = numbering::Counted(s, c.date, c.today);
    const bool opens = numbering::OpensPeriod(c.zerowanie, s.okres, c.last, c.date);
    EXPECT_EQ(numbering::CounterAfterSave(c.stored, c.own, opens, counted), c.counter) << c.what;
    EXPECT_EQ(numbering::LastDateAfterSave(c.last, c.date, counted), c.lastAfter) << c.what;
  }
}

// The counter a number holds under the pattern built on its own date.
TEST(Numbering, CounterOfAStoredNumber) {
  const QDate nov28(2026, 11, 28);
  struct Case {
    const char* forma;
    const char* numer;
    qint64 counter;
  } cases[] = {
      {"[nr]/[mm]/[rr]##", "04/11/26", 4},
      {"[nr]/[mm]/[rr]##", "123/11/26", 123},
      {"[nr]/[mm]/[rr]##", "04/12/26", 0},  // another month
      {"[nr]/[mm]/[rr]##", "4/11/26x", 0},
      {"FV###/[nr]", "FV/007", 7},
      {"fv [nr]/[rrrr]", "FV 9/2026", 9},  // numbers compare without letter case
      {"[nr]/[dd]", "3/28", 3},
      {"[nr]/[dd]", "3/27", 0},
      {"[nr]-[nr]", "5-5", 5},
      {"[nr]-[nr]", "5-6", 0},
      {"1/[mm]", "1/11", 0},  // a pattern without the counter
      {"[nr].[rr]", "1x11.26", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(numbering::CounterOf(QString::fromLatin1(c.forma), QString::fromLatin1(c.numer), nov28),
              c.counter)
        << c.forma << " " << c.numer;
}

// The counter read as it was read before the pattern's fixed parts were
// kept for a date: the number the pattern gives on the number's date,
// built with a mark where the counter stands, matched as a regular
// expression without letter case, every counter 1 to 18 digits and the same.
qint64 CounterByExpression(const QString& forma, const QString& numer, const QDate& date) {
  static const QString nr = QStringLiteral("[nr]");
  if (!forma.contains(nr)) return 0;
  const QChar mark(0x1);
  QString marked = forma;
  marked.replace(nr, QString(mark));
  QStringList escaped;
  for (const QString& part : numbering::GenerujNumer(marked, 0, date).split(mark))
    escaped << QRegularExpression::escape(part);
  const QString pattern = QRegularExpression::anchoredPattern(escaped.join(QStringLiteral("(\\d{1,18})")));
  // Compiled once for the numbers read one after another against it.
  static QString lastPattern;
  static QRegularExpression re;
  if (pattern != lastPattern) {
    re = QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption);
    lastPattern = pattern;
  }
  const QRegularExpressionMatch m = re.match(numer);
  if (!m.hasMatch()) return 0;
  const qint64 counter = m.captured(1).toLongLong();
  for (int i = 2; i <= m.lastCapturedIndex(); ++i)
    if (m.captured(i).toLongLong() != counter) return 0;
  return counter;
}

// Every stored number reads the same counter as before under every
// pattern and date, the odd ones too: numbers typed by hand, of other
// patterns, months and years, with leading zeros, a suffix or other
// letter cases, digits of other scripts, letters that fold to ASCII ones
// ("ſ", the Kelvin sign), month names with Polish letters and counters
// beside the pattern's own digits. The highest counter of a period's
// numbers of mixed dates is the same as well.
TEST(Numbering, CounterReadAsBefore) {
  const QStringList formy = {
      QStringLiteral("[nr]/[rrrr]"),
      QStringLiteral("[nr]/[mm]/[rr]##"),
      QStringLiteral("FV###/[nr]"),
      QStringLiteral("fv [nr]/[rrrr]"),
      QStringLiteral("[nr]/[dd]"),
      QStringLiteral("Faktura nr [nr] z dnia [dd].[mm].[rrrr]"),
      QStringLiteral("[nr]-[nr]"),
      QStringLiteral("[nr][nr]"),
      QStringLiteral("[nr]1[nr]"),
      QStringLiteral("[nr][rrrr]"),
      QStringLiteral("[rrrr][nr]"),
      QStringLiteral("[nr]"),
      QStringLiteral("K/[nr]"),
      QStringLiteral("FS/[nr]/[mm]"),
      QStringLiteral("FK [nr]"),
      QStringLiteral("[mmmm]/[nr]"),
      QString::fromUtf8("ŁÓDŹ/[nr]"),
      QStringLiteral("#[nr]#/[rr]"),
      QStringLiteral("[nr].[rr]"),
      QStringLiteral("[nr]\x01[rr]"),
      QStringLiteral("1/[mm]"),       // no counter
      QStringLiteral("[NR]/[rrrr]"),  // placeholders keep their letter case
      QString(),
  };
  const QList<QDate> dates = {QDate(2024, 12, 14), QDate(2024, 12, 1), QDate(2024, 6, 9),
                              QDate(2026, 11, 28), QDate(2025, 1, 15), QDate()};
  QStringList numery = {
      QString(),
      QStringLiteral("abc"),
      QStringLiteral("1/2024"),
      QStringLiteral("01/2024"),
      QStringLiteral("0001/2024"),
      QStringLiteral("000000000000000000001/2024"),
      QStringLiteral("12/2024x"),
      QStringLiteral("12/2024/"),
      QStringLiteral("12/2025"),
      QStringLiteral("12/2023"),
      QStringLiteral(" 12/2024"),
      QStringLiteral("12/2024 "),
      QStringLiteral("12 /2024"),
      QStringLiteral("1e3/2024"),
      QStringLiteral("-5/2024"),
      QStringLiteral("+5/2024"),
      QStringLiteral("1,5/2024"),
      QStringLiteral("0/2024"),
      QStringLiteral("123456789012345678/2024"),
      QStringLiteral("1234567890123456789/2024"),
      QStringLiteral("999999999999999999"),
      QString::fromUtf8("١٢/2024"),    // Arabic-Indic digits
      QString::fromUtf8("１２/2024"),  // fullwidth digits
      QStringLiteral("5-5"),
      QStringLiteral("5-6"),
      QStringLiteral("05-5"),
      QStringLiteral("55"),
      QStringLiteral("515"),
      QStringLiteral("11"),
      QStringLiteral("111"),
      QStringLiteral("1112"),
      QStringLiteral("52024"),
      QStringLiteral("520242024"),
      QStringLiteral("20247"),
      QStringLiteral("2024"),
      QStringLiteral("FV/007"),
      QStringLiteral("fv/007"),
      QStringLiteral("FV007"),
      QStringLiteral("FV 9/2026"),
      QStringLiteral("fv 9/2026"),
      QStringLiteral("K/5"),
      QStringLiteral("k/5"),
      QString::fromUtf8("K/5"),  // the Kelvin sign
      QStringLiteral("fs/3/12"),
      QString::fromUtf8("Fſ/3/12"),
      QString::fromUtf8("FK 4"),
      QString::fromUtf8("grudzień/3"),
      QString::fromUtf8("GRUDZIEŃ/3"),
      QStringLiteral("grudzien/3"),
      QStringLiteral("czerwiec/8"),
      QStringLiteral("CZERWIEC/8"),
      QString::fromUtf8("łódź/4"),
      QStringLiteral("LODZ/4"),
      QStringLiteral("/24"),
      QStringLiteral("7/24"),
      QStringLiteral("7.24"),
      QStringLiteral("7\x01"
                     "24"),
      QStringLiteral("3/14"),
      QStringLiteral("3/1"),
      QStringLiteral("Faktura nr 6 z dnia 14.12.2024"),
      QStringLiteral("FAKTURA NR 6 Z DNIA 14.12.2024"),
      QStringLiteral("Faktura nr 6 z dnia 14.12.2024 r."),
      QStringLiteral("1/12"),
      QString(QChar(0xD800)) + QStringLiteral("1/2024"),  // a lone surrogate
  };
  // Each pattern's own numbers on each date, in other letter cases and with
  // a suffix and a leading zero.
  for (const QString& forma : formy)
    for (const QDate& date : dates)
      for (const qint64 counter : {qint64(7), qint64(2147483648)}) {
        const QString numer = numbering::GenerujNumer(forma, counter, date);
        numery << numer << numer.toUpper() << numer.toLower() << numer + QStringLiteral("x")
               << QStringLiteral("0") + numer;
      }

  int read = 0;
  for (const QString& forma : formy) {
    QList<numbering::StoredNumber> stored;
    qint64 highest = 0;
    for (const QDate& date : dates)
      for (const QString& numer : numery) {
        const qint64 before = CounterByExpression(forma, numer, date);
        ASSERT_EQ(numbering::CounterOf(forma, numer, date), before)
            << forma.toStdString() << " | " << numer.toStdString() << " | " << date.toString().toStdString();
        if (before != 0) ++read;
        if (before <= numbering::kMaxCounter) highest = qMax(highest, before);
        stored.append({numer, date});
      }
    EXPECT_EQ(numbering::HighestCounter(forma, stored), highest) << forma.toStdString();
  }
  // The table reads counters, not only refusals.
  EXPECT_GT(read, 500);
}

// Which documents the counter numbers, and what a date is offered: the
// window's counter in the counter's period, else the next free number of
// the date's own period from what is stored there.
TEST(Numbering, OfferForADateKeepsToItsPeriod) {
  const QString forma = QStringLiteral("[nr]/[mm]/[rr]##");
  const QDate dec2(2026, 12, 2), dec10(2026, 12, 10), nov28(2026, 11, 28), jan5(2027, 1, 5);
  const QList<numbering::StoredNumber> stored{
      {"01/11/26", {2026, 11, 2}}, {"02/11/26", {2026, 11, 5}}, {"04/11/26", {2026, 11, 20}},
      {"FV 9", {2026, 11, 21}},    {"01/12/26", {2026, 12, 1}}, {"02/12/26", dec2},
      {"01/01/27", jan5}};
  QSet<QString> taken;
  for (const numbering::StoredNumber& n : stored) taken << n.numer;
  QList<std::pair<QDate, QDate>> asked;
  auto inPeriod = [&](const QDate& first, const QDate& last) {
    asked << std::pair{first, last};
    QList<numbering::StoredNumber> found;
    for (const numbering::StoredNumber& n : stored)
      if (n.date >= first && n.date <= last) found << n;
    return found;
  };
  auto isTaken = [&](const QString& n) { return taken.contains(n); };
  struct Case {
    const char* what;
    numbering::Series series;
    QDate date, today;
    qint64 current;
    bool counted;
    qint64 offered;
  } cases[] = {
      {"the counter's month: the window's counter", {2, dec2, true, "0"}, dec10, dec10, 3, true, 3},
      {"the counter's month: past a taken number", {2, dec2, true, "0"}, dec10, dec10, 1, true, 3},
      {"late: above November's highest", {2, dec2, true, "0"}, nov28, dec10, 3, false, 5},
      {"forward: past January's taken first", {2, dec2, true, "0"}, QDate(2027, 1, 9), dec10, 3, false, 2},
      {"forward: an empty month starts at 1", {2, dec2, true, "0"}, QDate(2027, 2, 9), dec10, 3, false, 1},
      {"the counter's own month on a later today", {7, dec2, true, "0"}, dec10, jan5, 1, false, 8},
      {"a file whose last date went forward: today is late", {1, jan5, true, "0"}, dec10, dec10, 2, false, 3},
      {"yearly: another month of the year is counted", {2, dec2, true, "1"}, nov28, dec10, 3, true, 3},
      {"without restart every date is counted", {2, dec2, false, "0"}, nov28, dec10, 3, true, 3},
  };
  for (const Case& c : cases) {
    asked.clear();
    EXPECT_EQ(numbering::Counted(c.series, c.date, c.today), c.counted) << c.what;
    EXPECT_EQ(numbering::OfferFor(c.series, c.date, c.today, c.current, forma, inPeriod, isTaken), c.offered)
        << c.what;
    // Only another period's offer reads what is stored, and then its whole month.
    if (c.counted) {
      EXPECT_TRUE(asked.isEmpty()) << c.what;
    } else {
      const QDate first(c.date.year(), c.date.month(), 1);
      EXPECT_EQ(asked, (QList<std::pair<QDate, QDate>>{{first, first.addMonths(1).addDays(-1)}})) << c.what;
    }
  }
}

// The number a save stores: the offer when free, else the first free one
// above both counters; a pattern without the counter cannot give another
// number and keeps the offer (rather than looking for ever).
TEST(Numbering, AssignFreeAndFreeOffer) {
  const QDate d(2026, 12, 18);
  const QSet<QString> stored{"1/12", "2/12", "3/12", "5/12"};
  auto taken = [&](const QString& n) { return stored.contains(n); };
  auto build = [&](const QString& forma) {
    return [forma, d](qint64 n) { return numbering::GenerujNumer(forma, n, d); };
  };
  const numbering::Assigned free = numbering::AssignFree("4/12", 4, 3, true, build("[nr]/[mm]"), taken);
  EXPECT_FALSE(free.changed);
  EXPECT_EQ(free.numer, "4/12");
  const numbering::Assigned moved = numbering::AssignFree("2/12", 2, 3, true, build("[nr]/[mm]"), taken);
  EXPECT_TRUE(moved.changed);
  EXPECT_EQ(moved.numer, "4/12");
  EXPECT_EQ(moved.counter, 4);
  // A document of another period than the counter's looks past its own
  // counter only: the stored one belongs to another period.
  const numbering::Assigned late = numbering::AssignFree("1/12", 1, 7, false, build("[nr]/[mm]"), taken);
  EXPECT_TRUE(late.changed);
  EXPECT_EQ(late.numer, "4/12");
  const numbering::Assigned fixed = numbering::AssignFree("1/12", 1, 3, true, build("1/[mm]"), taken);
  EXPECT_FALSE(fixed.changed);
  EXPECT_EQ(fixed.numer, "1/12");

  EXPECT_EQ(numbering::FreeOffer(1, build("[nr]/[mm]"), taken), 4);
  EXPECT_EQ(numbering::FreeOffer(5, build("[nr]/[mm]"), taken), 6);
  EXPECT_EQ(numbering::FreeOffer(1, build("1/[mm]"), taken), 1);

  EXPECT_TRUE(numbering::OwnOffer("04/12/26", "[nr]/[mm]/[rr]##", 4, d));
  EXPECT_FALSE(numbering::OwnOffer("05/12/26", "[nr]/[mm]/[rr]##", 4, d));
  EXPECT_FALSE(numbering::OwnOffer("", "", 0, d));
  EXPECT_EQ(numbering::NumberChangedText("inna faktura", "Fakturę", "1/12", "4/12"),
            QString::fromUtf8("Numer 1/12 ma już inna faktura. Fakturę zapisano z numerem 4/12."));
}

}  // namespace
