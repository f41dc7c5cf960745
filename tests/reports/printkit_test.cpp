// The printout toolkit's typed readers: one truth rule for every flag of a
// template (the table borders and the style fields alike), section heights,
// and the column ratios with the error each fault raises.
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "reports/printkit.h"
#include "reports/reporterror.h"
#include "reports/template.h"

namespace {

// The ReportError a call raises: its number and description; 0 and "" when
// it raises none.
std::pair<int, QString> RaisedBy(const std::function<void()>& call) {
  try {
    call();
  } catch (const ReportError& e) {
    return {e.Number(), e.Description()};
  }
  return {0, QString()};
}

TEST(PrintkitFlags, OneRuleForBordersAndStyleFields) {
  struct Case {
    const char* field;
    bool valid;
    bool value;
  };
  const Case cases[] = {
      {"True", true, true},  {"false", true, false}, {" True ", true, true}, {"1", true, true},
      {"-1", true, true},    {"0", true, false},     {"0,5", true, true},    {" 0 ", true, false},
      {"tak", false, false}, {"", false, false},     {"abc1", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    const QString field = QString::fromUtf8(c.field);
    bool parsed = false;
    EXPECT_EQ(ParseTemplateFlag(field, &parsed), c.valid);
    if (c.valid) {
      EXPECT_EQ(parsed, c.value);
      EXPECT_EQ(TemplateFlagValue(field, "obramowanie_naglowek"), c.value);
      // A border entry and a style's bold field read the same text alike.
      const QString t = "obramowanie_naglowek " + field + ";0;0;0\r\nobramowanie_wartosci 0;0;0;0\r\n" +
                        "styl Tahoma;238;8;" + field + ";0;0;1;2;3;0\r\n";
      EXPECT_EQ(ReadTemplateBorders(t)[0], c.value);
      TemplateStyle style;
      ASSERT_TRUE(GetTemplateStyle("styl", t, style));
      EXPECT_EQ(style.Bold, c.value);
    } else {
      const auto [number, text] = RaisedBy([&] { TemplateFlagValue(field, "obramowanie_naglowek"); });
      EXPECT_EQ(number, ReportError::kTypeMismatch);
      EXPECT_EQ(text, "Niepoprawna wartość wpisu \"obramowanie_naglowek\" szablonu");
    }
  }
}

TEST(PrintkitFlags, MissingEntryAndShortEntry) {
  // A field the entry does not have is off; an entry the template lacks is
  // an error that names it.
  const QString t = "obramowanie_naglowek 1;1\r\nobramowanie_wartosci 1;1;1;1\r\n";
  EXPECT_TRUE(TemplateFlag("obramowanie_naglowek", 2, t));
  EXPECT_FALSE(TemplateFlag("obramowanie_naglowek", 3, t));
  const auto [number, text] = RaisedBy([&] { TemplateFlag("druk_kopii", 1, t); });
  EXPECT_EQ(number, ReportError::kTypeMismatch);
  EXPECT_EQ(text, "Brak wpisu \"druk_kopii\" w szablonie");
  EXPECT_EQ(RaisedBy([&] { ReadTemplateBorders("obramowanie_naglowek 1;1;1;1\r\n"); }).second,
            "Brak wpisu \"obramowanie_wartosci\" w szablonie");
}

TEST(PrintkitStyleRecord, OnlyAWholeReadReplacesTheRecord) {
  // The record a build carries from entry to entry: every read that is not
  // whole, the one with a field that does not convert too, leaves it as the
  // last whole read left it.
  const QString t =
      "tytul Tahoma;238;14;1;0;0;-1;20;400;2\r\n"
      "krotki Arial;238;9\r\n"
      "zla_gora Arial;238;9;0;0;0;5;gora;100;0\r\n"
      "zly_rozmiar Arial;238;duzy;0;0;0;5;6;100;0\r\n"
      "dane Arial;0;9;0;1;0;5;6;330;1\r\n";
  TemplateStyle tytul;
  ASSERT_TRUE(ReadStyleRecord("tytul", t, tytul));
  EXPECT_EQ(tytul.Size, 14);
  for (const char* key : {"brak", "krotki", "zla_gora", "zly_rozmiar"}) {
    SCOPED_TRACE(key);
    TemplateStyle record = tytul;
    EXPECT_FALSE(ReadStyleRecord(key, t, record));
    EXPECT_EQ(record, tytul);
    StyleRecord owner;
    owner.Read("tytul", t);
    owner.Read(key, t);
    EXPECT_EQ(owner.Style(), tytul);
  }
  TemplateStyle record = tytul;
  ASSERT_TRUE(ReadStyleRecord("dane", t, record));
  EXPECT_EQ(record.FontName, "Arial");
  EXPECT_TRUE(record.Italic);
  EXPECT_EQ(record.Width, 330);

  // The table fonts read by the same rule: a cell entry that fails keeps
  // the title's fonts, not half of its own.
  const QString tabela =
      "tabela_naglowek Tahoma;238;8;1;0;0;0;0;0;0\r\n"
      "tabela_wartosci Arial;238;7;0;0;0;x;0;0;0\r\n"
      "stosunek_pol 1:1\r\nobramowanie_naglowek 0;0;0;0\r\nobramowanie_wartosci 0;0;0;0\r\n";
  const TemplateStyle before;
  const TemplateTableRules rules = ReadTemplateTableRules(tabela, 2, 100, &before);
  EXPECT_EQ(rules.cells, rules.title);
  EXPECT_EQ(rules.title.FontName, "Tahoma");
}

TEST(PrintkitHeights, AbsentIsZeroAndTextIsAnError) {
  const QString t = "{sekcja_1} 120,5\r\n{sekcja_2}  80 \r\n{sekcja_3} wysoka\r\n";
  EXPECT_FLOAT_EQ(TemplateHeight("{sekcja_1}", t), 120.5f);
  EXPECT_FLOAT_EQ(TemplateHeight("{sekcja_2}", t), 80.0f);
  EXPECT_FLOAT_EQ(TemplateHeight("{sekcja_9}", t), 0.0f);
  EXPECT_EQ(RaisedBy([&] { TemplateHeight("{sekcja_3}", t); }),
            std::make_pair(int(ReportError::kTypeMismatch),
                           QString("Niepoprawna wartość wpisu \"{sekcja_3}\" szablonu")));
}

TEST(PrintkitRatios, EachFaultHasItsNumberAndNamesTheEntry) {
  struct Case {
    const char* ratios;
    int columns;
    int number;
  };
  const Case cases[] = {
      {"1:x:1", 3, ReportError::kTypeMismatch},
      {"30000:3000", 2, ReportError::kOverflow},
      {"1:1", 3, ReportError::kSubscript},
      {"0,5:0,5", 2, ReportError::kDivisionByZero},
      {"1:1:1:5", 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ratios);
    const QString t = QString("stosunek_pol ") + c.ratios + "\r\n";
    const auto [number, text] = RaisedBy([&] { ColumnWidths(ReadColumnRatios(t), c.columns, 800); });
    EXPECT_EQ(number, c.number);
    if (number != 0) {
      EXPECT_TRUE(text.contains("\"stosunek_pol\"")) << text.toStdString();
    }
  }
  // Ratios past the last column widen the sum only: 1+1+1+5 = 8.
  const QList<float> widths = ColumnWidths(ReadColumnRatios("stosunek_pol 1:1:1:5\r\n"), 3, 800);
  EXPECT_EQ(widths, (QList<float>{100, 100, 100}));
  EXPECT_EQ(RaisedBy([] { ReadColumnRatios("tytul X\r\n"); }).second,
            "Brak wpisu \"stosunek_pol\" w szablonie");
}

// A template from elsewhere cannot lay a printout out past the sheet:
// negative widths and heights read as 0, heights and widths beyond the
// longest sheet as its length.
TEST(PrintkitClamps, WidthsAndHeightsStayWithinASheet) {
  const float longest = float(kLongestTemplateLength);
  struct Height {
    const char* value;
    float read;
  };
  const Height heights[] = {{"1E+30", longest}, {"-2147483648", 0}, {"-0,5", 0}, {"1587", 1587}, {"0", 0}};
  for (const Height& h : heights) {
    SCOPED_TRACE(h.value);
    EXPECT_FLOAT_EQ(TemplateHeight("{sekcja_1}", QString("{sekcja_1} ") + h.value + "\r\n"), h.read);
  }

  // -685 px columns no more: a negative ratio gives 0, and no column is
  // wider than the table.
  // "-2:4:2": sum 4, so 800 × -2 ÷ 4 = -400 → 0, 800 × 4 ÷ 4 = 800, 400.
  EXPECT_EQ(ColumnWidths(ParseColumnRatios("-2:4:2"), 3, 800), (QList<float>{0, 800, 400}));
  // "5:-4": sum 1, 5 × 800 = 4000 → 800, -3200 → 0.
  EXPECT_EQ(ColumnWidths(ParseColumnRatios("5:-4"), 2, 800), (QList<float>{800, 0}));

  const QString t =
      "ujemna Arial;238;9;0;0;0;5;6;-685;0\r\n"
      "ogromna Arial;238;9;0;0;0;5;6;1E+30;0\r\n";
  TemplateStyle record;
  ASSERT_TRUE(ReadStyleRecord("ujemna", t, record));
  EXPECT_EQ(record.Width, 0);
  ASSERT_TRUE(ReadStyleRecord("ogromna", t, record));
  EXPECT_FLOAT_EQ(record.Width, longest);
}

}  // namespace
