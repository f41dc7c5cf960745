// Document numbering: the pattern's placeholders, the counter typed into a
// number box, and the restart of a counter after its period.
#include <gtest/gtest.h>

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

TEST(Numbering, CounterFromTheNumberBox) {
  struct Case {
    const char* text;
    qint64 expected;  // from a current counter of 11
  } cases[] = {
      {"20", 20},       {"2,5", 2},  // halves to even
      {"3,5", 4},       {"2,6", 3}, {" 40 ", 40},
      {"abc", 11},      {"", 11},   {"007/03/2010", 11},  // a whole number leaves the counter
      {"40000", 40000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(numbering::CounterFromText(QString::fromUtf8(c.text), 11), c.expected);
  }
}

TEST(Numbering, RestartPeriods) {
  const QDate today(2024, 3, 15);
  struct Case {
    bool zerowanie;
    const char* okres;
    QDate last;
    bool passed;
  } cases[] = {
      {true, "0", QDate(2024, 3, 1), false},  {true, "0", QDate(2024, 2, 29), true},
      {true, "0", QDate(2023, 3, 15), true},  // same month, another year
      {true, "1", QDate(2024, 1, 2), false},  {true, "1", QDate(2023, 12, 31), true},
      {false, "0", QDate(2020, 1, 1), false}, {false, "1", QDate(2020, 1, 1), false},
      {true, "2", QDate(2020, 1, 1), false},  {true, "0", QDate(), true},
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
TEST(Numbering, CounterAndLastDateAfterASave) {
  const QDate nov18(2026, 11, 18), dec2(2026, 12, 2), jan5(2027, 1, 5);
  struct Case {
    const char* what;
    bool zerowanie;
    const char* okres;
    QDate last, date;
    qint64 stored, own;
    qint64 counter;
    QDate lastAfter;
  } cases[] = {
      {"the month goes on", true, "0", dec2, dec2, 2, 3, 3, dec2},
      {"another instance stored a higher one", true, "0", dec2, dec2, 300, 168, 300, dec2},
      {"back-dated into last month", true, "0", dec2, nov18, 2, 3, 3, dec2},
      {"restarted in a new month", true, "0", dec2, jan5, 40, 1, 1, jan5},
      {"a new month without a restart setting", false, "0", dec2, jan5, 40, 1, 40, jan5},
      {"yearly: a new month is no new period", true, "1", nov18, dec2, 40, 1, 40, dec2},
      {"nothing stored yet", true, "0", QDate(), dec2, 0, 1, 1, dec2},
  };
  for (const Case& c : cases) {
    const bool opens = numbering::OpensPeriod(c.zerowanie, QString::fromLatin1(c.okres), c.last, c.date);
    EXPECT_EQ(numbering::CounterAfterSave(c.stored, c.own, opens), c.counter) << c.what;
    EXPECT_EQ(numbering::LastDateAfterSave(c.last, c.date), c.lastAfter) << c.what;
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
  const numbering::Assigned free = numbering::AssignFree("4/12", 4, 3, build("[nr]/[mm]"), taken);
  EXPECT_FALSE(free.changed);
  EXPECT_EQ(free.numer, "4/12");
  const numbering::Assigned moved = numbering::AssignFree("2/12", 2, 3, build("[nr]/[mm]"), taken);
  EXPECT_TRUE(moved.changed);
  EXPECT_EQ(moved.numer, "4/12");
  EXPECT_EQ(moved.counter, 4);
  const numbering::Assigned fixed = numbering::AssignFree("1/12", 1, 3, build("1/[mm]"), taken);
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
