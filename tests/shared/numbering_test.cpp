// Document numbering: the pattern's placeholders, the counter typed into a
// number box, and the restart of a counter after its period.
#include <gtest/gtest.h>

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

}  // namespace
