// Amounts in words over the whole range: every text is read back by a
// reader of its own (the word tables written out again here) and must give
// the amount it was made from, with the grammatical form each count asks
// for and exactly one blank between words.
#include <gtest/gtest.h>

#include <QHash>
#include <QStringList>
#include <vector>

#include "shared/words.h"

namespace {

// The three forms a Polish noun takes after a count: 1 tysiąc, 2 tysiące, 5 tysięcy.
enum class Form { Singular, Few, Many };

// The form a count (1 to 999 for a group, the whole amount for złoty) asks for.
Form FormOf(qint64 v) {
  // Singular is for exactly 1; 21 and 101 also end in 1 but take Many.
  if (v == 1) return Form::Singular;
  const qint64 units = v % 10, tens = v / 10 % 10;
  // The last two digits decide: 2, 22 and 104 take Few, but 12 to 14 and 112 take Many because
  // their tens digit is 1. 0 falls through to Many.
  if (units >= 2 && units <= 4 && tens != 1) return Form::Few;
  return Form::Many;
}

// What Read made of a text. When problem is set, value stays -1, which no tested amount equals;
// currency and grosze are filled only if the text got past the first two checks.
struct Reading {
  qint64 value = -1;  // -1: the words do not make an amount
  QString currency;   // the word after the number words
  QString grosze;     // the text before "/100"
  QString problem;    // what is wrong with the words, "" when nothing
};

// Reads "<number words> <currency> <grosze>/100" back.
Reading Read(const QString& text) {
  // Built once on the first call and then kept, as Read runs for every amount and currency.
  static const QHash<QString, int> number = [] {
    QHash<QString, int> h;
    const char* units[] = {"jeden", "dwa", "trzy", "cztery", "pięć", "sześć", "siedem", "osiem", "dziewięć"};
    const char* teens[] = {"dziesięć",   "jedenaście", "dwanaście",    "trzynaście",  "czternaście",
                           "piętnaście", "szesnaście", "siedemnaście", "osiemnaście", "dziewiętnaście"};
    const char* tens[] = {"dwadzieścia",   "trzydzieści",    "czterdzieści",  "pięćdziesiąt",
                          "sześćdziesiąt", "siedemdziesiąt", "osiemdziesiąt", "dziewięćdziesiąt"};
    const char* hundreds[] = {"sto",      "dwieście",  "trzysta",  "czterysta",  "pięćset",
                              "sześćset", "siedemset", "osiemset", "dziewięćset"};
    for (int i = 0; i < 9; ++i) h.insert(QString::fromUtf8(units[i]), i + 1);
    for (int i = 0; i < 10; ++i) h.insert(QString::fromUtf8(teens[i]), 10 + i);
    for (int i = 0; i < 8; ++i) h.insert(QString::fromUtf8(tens[i]), 20 + 10 * i);
    for (int i = 0; i < 9; ++i) h.insert(QString::fromUtf8(hundreds[i]), 100 * (i + 1));
    return h;
  }();
  struct GroupWord {
    qint64 scale;
    Form form;
  };
  // A group word carries its scale and also its form, so the reader can check the grammar against
  // the count before it.
  static const QHash<QString, GroupWord> groups = {
      {QStringLiteral("tysiąc"), {1000, Form::Singular}},
      {QStringLiteral("tysiące"), {1000, Form::Few}},
      {QStringLiteral("tysięcy"), {1000, Form::Many}},
      {QStringLiteral("milion"), {1000000, Form::Singular}},
      {QStringLiteral("miliony"), {1000000, Form::Few}},
      {QStringLiteral("milionów"), {1000000, Form::Many}},
  };

  Reading r;
  const QStringList words = text.split(u' ');
  // Splitting at each blank turns a doubled, leading or trailing blank into an empty word. Three
  // words are the least an amount can have: number, currency, grosze.
  if (words.size() < 3 || words.contains(QString())) {
    r.problem = QStringLiteral("not one blank between words");
    return r;
  }
  const QString last = words.last();
  if (!last.endsWith(QStringLiteral("/100"))) {
    r.problem = QStringLiteral("no /100 at the end");
    return r;
  }
  r.grosze = last.chopped(4);
  r.currency = words.at(words.size() - 2);
  const QStringList numberWords = words.mid(0, words.size() - 2);
  // Zero is accepted only as the sole number word. It is not in the table, so "zero" anywhere else
  // ends as an unknown word.
  if (numberWords == QStringList{QStringLiteral("zero")}) {
    r.value = 0;
    return r;
  }
  // Within a group: [hundreds] then a teen, or [tens] [units].
  enum { Start, AfterHundreds, AfterTens, Closed } state = Start;
  // group gathers the count being read, total the groups already closed by their scale word.
  // lastScale is 0 until the first such word.
  qint64 total = 0, group = 0, lastScale = 0;
  for (const QString& w : numberWords) {
    if (number.contains(w)) {
      const int v = number.value(w);
      const bool hundreds = v >= 100, teen = v >= 10 && v < 20, tens = v >= 20 && v < 100;
      // The comparisons rely on the order of the states. In "sto dwanaście" 100 is taken at Start
      // and 12 after the hundreds; in "dwadzieścia dwanaście" the 12 is refused, as the state is
      // already AfterTens.
      const bool allowed = hundreds         ? state == Start
                           : (teen || tens) ? state <= AfterHundreds
                                            : state < Closed;
      if (!allowed) {
        r.problem = QStringLiteral("number words out of order at ") + w;
        return r;
      }
      group += v;
      // A teen or a unit closes the group: only a group word may follow it, or the end.
      state = hundreds ? AfterHundreds : tens ? AfterTens : Closed;
    } else if (groups.contains(w)) {
      const GroupWord g = groups.value(w);
      // A bare "tysiąc" is refused, since 1000 must read "jeden tysiąc". Scales must also fall, so
      // millions after thousands, or thousands twice, are refused.
      if (group == 0 || (lastScale && g.scale >= lastScale)) {
        r.problem = QStringLiteral("group word without its count: ") + w;
        return r;
      }
      if (FormOf(group) != g.form) {
        r.problem = QStringLiteral("wrong form ") + w + QStringLiteral(" for ") + QString::number(group);
        return r;
      }
      // "dwa miliony" adds 2 * 1000000, and the next group starts again from nothing.
      total += group * g.scale;
      group = 0;
      state = Start;
      lastScale = g.scale;
    } else {
      r.problem = QStringLiteral("unknown word ") + w;
      return r;
    }
  }
  // Whatever is left in group is the part below a thousand, which has no scale word; it is 0 for
  // "jeden tysiąc".
  r.value = total + group;
  return r;
}

// The whole amount is passed in, not its last group: 1 gives złoty, but 1001 gives złotych.
QString ZlotyForm(qint64 v) {
  switch (FormOf(v)) {
    case Form::Singular:
      return QStringLiteral("złoty");
    case Form::Few:
      return QStringLiteral("złote");
    case Form::Many:
      break;
  }
  return QStringLiteral("złotych");
}

// Amounts whose groups take the values where the words change: 0 to 5,
// the teens, the tens around them, hundreds alone and with teens.
std::vector<qint64> Amounts() {
  // The 39 values are used for millions, thousands and units alike, giving 39 * 39 * 39 = 59319
  // combinations besides the run from 0 to 3000.
  const int groupValues[] = {0,   1,   2,   3,   4,   5,   9,   10,  11,  12,  13,  14,  15,
                             19,  20,  21,  22,  24,  25,  30,  99,  100, 101, 102, 104, 105,
                             110, 111, 112, 114, 115, 120, 121, 122, 200, 212, 222, 305, 999};
  std::vector<qint64> out;
  for (qint64 v = 0; v <= 3000; ++v) out.push_back(v);
  for (int m : groupValues)
    for (int t : groupValues)
      for (int u : groupValues) out.push_back(qint64(m) * 1000000 + qint64(t) * 1000 + u);
  out.push_back(999999999);
  return out;
}

TEST(KwotaSlownieRange, EveryAmountReadsBackWithItsFormsInZlotyAndOtherCurrencies) {
  int failures = 0;
  for (qint64 amount : Amounts()) {
    for (const char* code : {"PLN", "EUR"}) {
      // Both endings occur across the amounts; "05" shows that the leading zero is kept.
      const QString cents = amount % 7 == 0 ? QStringLiteral("05") : QStringLiteral("99");
      const QString input = QString::number(amount) + u',' + cents;
      bool ok = false;
      const QString words = KwotaSlownie(input, QString::fromLatin1(code), &ok);
      const Reading r = Read(words);
      // Only PLN is written as an inflected word; another code must appear unchanged.
      const QString currency =
          QString::fromLatin1(code) == u"PLN" ? ZlotyForm(amount) : QString::fromLatin1(code);
      const bool right =
          ok && r.problem.isEmpty() && r.value == amount && r.currency == currency && r.grosze == cents;
      // The count rises only for a wrong result, and the first 20 are printed in full. The check
      // after the loop still reports how many there were.
      if (!right && ++failures <= 20)
        ADD_FAILURE() << input.toStdString() << " " << code << " -> \"" << words.toStdString() << "\" "
                      << r.problem.toStdString() << " read as " << r.value << " " << r.currency.toStdString();
    }
  }
  EXPECT_EQ(failures, 0);
}

// Fixed texts that do not pass through the reader above, so a mistake shared by it and
// KwotaSlownie would show here. Comma and dot both work as the decimal mark, "1,5" is filled up to
// 50/100, and "-1" gives the same words as 1. 2000001 takes złotych although its last group is
// "jeden".
TEST(KwotaSlownieRange, TheWholeAmountChoosesTheFormOfZlotyAndTheGroszeStayAsWritten) {
  const struct {
    const char* amount;
    const char* words;
  } cases[] = {
      {"0", "zero złotych 00/100"},
      {"0,01", "zero złotych 01/100"},
      {"0.99", "zero złotych 99/100"},
      {"1,5", "jeden złoty 50/100"},
      {"1002", "jeden tysiąc dwa złote 00/100"},
      {"1012", "jeden tysiąc dwanaście złotych 00/100"},
      {"2000001", "dwa miliony jeden złotych 00/100"},
      {"4004004", "cztery miliony cztery tysiące cztery złote 00/100"},
      {"-1", "jeden złoty 00/100"},
      {"999999999.99",
       "dziewięćset dziewięćdziesiąt dziewięć milionów dziewięćset dziewięćdziesiąt dziewięć tysięcy "
       "dziewięćset dziewięćdziesiąt dziewięć złotych 99/100"},
  };
  for (const auto& c : cases) {
    bool ok = false;
    EXPECT_EQ(KwotaSlownie(QString::fromUtf8(c.amount), QStringLiteral("PLN"), &ok),
              QString::fromUtf8(c.words))
        << c.amount;
    EXPECT_TRUE(ok) << c.amount;
  }
}

}  // namespace
