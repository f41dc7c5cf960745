// Print templates: the entry readers, the style placement, the field writer
// and the windows-1250 file.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <optional>

#include "platform/paths.h"
#include "reports/report_fixture.h"
#include "reports/template.h"
#include "reports/vbreport.h"

namespace {

// Each entry is a key, one blank and fields parted by ";". Besides normal records it holds the odd
// cases: a key twice, a key alone, an empty line, records of a wrong length and a size that is no
// number. The last line has no line end.
const QString kTemplateText = QStringLiteral(
    "data_cap Tahoma;238;8;0;0;0;220;40;450;0\r\n"
    "{stopka}\r\n"
    "\r\n"
    "linia 717;0;120\r\n"
    "linia 100;5;5\r\n"
    "logo 100;0;10\r\n"
    "kreska 300;0;5;\r\n"
    "ramka 120;60;-2;0\r\n"
    "obramowanie_naglowek 1;0;1\r\n"
    "faktura_nazwa \r\n"
    "tytul FAKTURA VAT\r\n"
    "polowa Tahoma;238;8,5;1;True;0;-1;5;300;2\r\n"
    "zly_rozmiar Tahoma;238;osiem;1;0;0;10;5;300;2\r\n"
    "jedenascie Tahoma;238;8;0;0;0;220;40;450;0;1\r\n"
    "numer_strony Tahoma;238;8;0;0;0;-2;0;200;1");

TEST(TemplateReaders, ValueLookUps) {
  // A null text means kTemplateText, "lf" means the text with bare line feeds, and anything else
  // is read as it stands.
  struct Case {
    const char* key;
    int n;
    const char* text;
    QString expected;
  };
  // With only CR LF ending a line, all of this is a single entry "pierwszy". Its second field runs
  // on to the next ";", giving "2\nlinia 717", and the other two keys are not found.
  const QString lfOnly = "pierwszy 1;2\nlinia 717;0;120\ndrugi 3";
  // Two kinds of failure are told apart: a missing key gives an empty text, and a field number
  // outside the entry, 0 included, gives "False".
  const std::vector<Case> cases = {
      {"linia", 1, nullptr, "717"},  // the first of two lines with the key
      {"linia", 3, nullptr, "120"},
      {"data", 1, nullptr, ""},      // the key is the whole text before the blank
      {"Data_cap", 1, nullptr, ""},  // case counts
      {"data_cap", 1, nullptr, "Tahoma"},
      {"{stopka}", 1, nullptr, ""},  // a key alone is never found
      {"obramowanie_naglowek", 3, nullptr, "1"},
      {"obramowanie_naglowek", 4, nullptr, "False"},  // fewer fields than asked
      {"obramowanie_wartosci", 4, nullptr, ""},       // missing key
      {"obramowanie_naglowek", 0, nullptr, "False"},
      {"faktura_nazwa", 1, nullptr, "False"},  // a blank and nothing after it: no fields
      {"tytul", 1, nullptr, "FAKTURA VAT"},    // only the first blank separates
      {"kreska", 4, nullptr, ""},              // a trailing ";" adds an empty field
      {"pierwszy", 2, "lf", "2\nlinia 717"},   // LF alone ends no line
      {"linia", 1, "lf", ""},
      {"drugi", 1, "lf", ""},
      {"x", 1, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.n));
    const QString text =
        c.text == nullptr ? kTemplateText : (QString(c.text) == "lf" ? lfOnly : QString(c.text));
    EXPECT_EQ(GetTemplateValue(c.key, c.n, text), c.expected);
  }
}

TEST(TemplateReaders, RecordsNeedTheirExactFieldCount) {
  TemplateLine line;
  EXPECT_TRUE(GetTemplateLine("linia", kTemplateText, line));
  // The entry's order is width, left, top: "717;0;120".
  EXPECT_EQ(line.Width, 717);
  EXPECT_EQ(line.Left, 0);
  EXPECT_EQ(line.Top, 120);

  TemplateRect rect;
  // A value set beforehand shows whether a failed lookup writes to the record.
  rect.Width = 1;
  EXPECT_FALSE(GetTemplateRect("logo", kTemplateText, rect));  // three numbers are no rectangle
  EXPECT_EQ(rect.Width, 1);
  EXPECT_TRUE(GetTemplateRect("ramka", kTemplateText, rect));
  EXPECT_EQ(rect.Width, 120);
  EXPECT_EQ(rect.Height, 60);
  // A left of -2 is a mark, not a position, and the reader passes it on as it is.
  EXPECT_EQ(rect.Left, -2);

  TemplateLine untouched;
  // Both failures below, a field too many and a missing key, must leave this 9 alone.
  untouched.Top = 9;
  EXPECT_FALSE(GetTemplateLine("kreska", kTemplateText, untouched));  // four fields, the last empty
  EXPECT_FALSE(GetTemplateLine("brak", kTemplateText, untouched));
  EXPECT_EQ(untouched.Top, 9);

  TemplateStyle style;
  // A style has ten fields; this entry has the same ten and one more, and is refused before
  // anything is filled in.
  EXPECT_FALSE(GetTemplateStyle("jedenascie", kTemplateText, style));
  EXPECT_TRUE(style.FontName.isEmpty());
}

// A template's number field: the Polish form the editor writes, whole;
// none for a field that is no number, which each entry's reader refuses.
TEST(TemplateReaders, ANumberFieldIsReadInThePolishFormOnly) {
  // The decimal sign is a comma, and an exponent is allowed: "1,5E+3" is 1500. A point, an empty
  // field or "True" gives no number at all, not 0.
  const struct {
    const char* field;
    std::optional<double> number;
  } cases[] = {{"8,25", 8.25},         {"-120", -120.0},   {"1,5E+3", 1500.0},
               {"8.25", std::nullopt}, {"", std::nullopt}, {"True", std::nullopt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    EXPECT_EQ(ParseTemplateNumber(QString::fromUtf8(c.field)), c.number);
  }
}

TEST(TemplateReaders, StyleFieldsConvertByThePolishNumberFormat) {
  TemplateStyle style;
  ASSERT_TRUE(GetTemplateStyle("polowa", kTemplateText, style));
  EXPECT_EQ(style.FontName, "Tahoma");
  EXPECT_EQ(style.Charset, 238);
  EXPECT_FLOAT_EQ(style.Size, 8.5f);
  // The entry writes bold as "1" and italic as "True"; both count as set.
  EXPECT_TRUE(style.Bold);
  EXPECT_TRUE(style.Italic);
  EXPECT_FALSE(style.Underline);
  EXPECT_EQ(style.Left, -1);
  EXPECT_EQ(style.Top, 5);
  EXPECT_EQ(style.Width, 300);
  EXPECT_EQ(style.Alignment, 2);

  // A field that does not convert fails the lookup; the fields before it stay.
  TemplateStyle partial;
  // The fields are converted in order, and "osiem" in the size field ends the work. The name and
  // charset are already filled in; the size stays 0 and the "1" for bold is never read.
  EXPECT_FALSE(GetTemplateStyle("zly_rozmiar", kTemplateText, partial));
  EXPECT_EQ(partial.FontName, "Tahoma");
  EXPECT_EQ(partial.Charset, 238);
  EXPECT_EQ(partial.Size, 0);
  EXPECT_FALSE(partial.Bold);
}

// The printer setting outlasts a single test, so it is put back after each one.
class TemplatePlacement : public ::testing::Test {
 protected:
  void SetUp() override { reporttest::UsePdfPrinter(); }
  void TearDown() override { reporttest::ResetPrinterState(); }
};

TEST_F(TemplatePlacement, ApplyTemplateStylePlacesLabelsAndTextBoxes) {
  VBReport report;
  // A default font unlike the template's, so that Tahoma 8 on the label can only have come from
  // the entry.
  report.DefaultFont.Name = "Arial";
  report.DefaultFont.Size = 10;
  report.AddSection("s");
  VBReportSection* s = report.Sections(0);
  s->AddLabel();
  s->AddTextBox();
  ApplyTemplateStyle(*s->Labels(0), "numer_strony", kTemplateText);
  const VBReportSectionLabel* label = s->Labels(0);
  // The mark for the right edge is copied to the label as it is, not turned into a position here.
  EXPECT_EQ(label->Left, -2);
  EXPECT_EQ(label->Width, 200);
  EXPECT_EQ(label->Alignment, 1);
  EXPECT_EQ(label->Font.Name, "Tahoma");
  EXPECT_EQ(label->Font.Size, 8);

  // A missing entry gives zeros and an empty font name.
  s->TextBoxs(0)->Top = 30;
  // The missing entry is not skipped: it overwrites the Top of 30 set just before and the font
  // taken from the report's default. A caller that wants to keep the old placement has to check
  // for the key first.
  ApplyTemplateStyle(*s->TextBoxs(0), "brak", kTemplateText);
  const VBReportSectionTextBox* box = s->TextBoxs(0);
  EXPECT_EQ(box->Top, 0);
  EXPECT_EQ(box->Width, 0);
  EXPECT_EQ(box->Font.Name, "");
  EXPECT_EQ(box->Font.Size, 0);
  EXPECT_EQ(box->Font.Charset, 0);
}

TEST(TemplateWriter, ChangesOneFieldOfTheFirstEntry) {
  // Here before and after are whole template texts, so a change to any other entry, separator or
  // line end shows as well.
  struct Case {
    const char* what;
    QString before;
    QString key;
    int n;
    QString value;
    QString after;
  };
  // The entry under test stands between two others, which must come through unchanged.
  const QString uwagi = "a 1\r\nuwagi Tahoma;238;8;0;0;0;220;140;450;0\r\nb 2\r\n";
  // A short entry is filled up with empty fields: writing field 7 of "1;2;3" adds fields 4 to 6 as
  // empty and gives "1;2;3;;;;9". A missing key or field 0 leaves the text alone, so no entry is
  // ever added.
  const std::vector<Case> cases = {
      {"ninth field", uwagi, "uwagi", 9, "220", "a 1\r\nuwagi Tahoma;238;8;0;0;0;220;140;220;0\r\nb 2\r\n"},
      {"missing key", uwagi, "korekta_nazwa", 1, "KOREKTA", uwagi},
      {"short entry", "x 1;2;3", "x", 7, "9", "x 1;2;3;;;;9"},
      {"key alone", "a 1\r\n{sekcja_1}\r\nb 2", "{sekcja_1}", 1, "150", "a 1\r\n{sekcja_1} 150\r\nb 2"},
      {"first of two", "linia 1;2;3\r\nlinia 4;5;6", "linia", 2, "0", "linia 1;0;3\r\nlinia 4;5;6"},
      {"cleared text", "faktura_nazwa FAKTURA", "faktura_nazwa", 1, "", "faktura_nazwa "},
      {"LF is no line end", "a 1\nb 2", "b", 1, "3", "a 1\nb 2"},
      {"field 0", uwagi, "uwagi", 0, "x", uwagi},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QString text = c.before;
    // The text is changed in place and nothing is returned; a key that was not found shows only in
    // the unchanged text.
    SetTemplateValue(text, c.key, c.n, c.value);
    EXPECT_EQ(text, c.after);
  }
  QString text = "faktura_nazwa FAKTURA";
  SetTemplateValue(text, "faktura_nazwa", 1, "");
  // A cleared field does not read back as empty: the blank stays after the key, nothing follows
  // it, and the reader answers "False" for an entry without fields.
  EXPECT_EQ(GetTemplateValue("faktura_nazwa", 1, text), "False");
}

TEST(TemplateWriter, NumbersAndFlagsAsTemplatesHoldThem) {
  EXPECT_EQ(TemplateNumber(220), "220");
  EXPECT_EQ(TemplateNumber(-2), "-2");
  // Written with a comma, the one decimal sign ParseTemplateNumber accepts; whole numbers get no
  // decimal part.
  EXPECT_EQ(TemplateNumber(8.5), "8,5");
  EXPECT_EQ(TemplateNumber(37.79528), "37,79528");
  EXPECT_EQ(TemplateFlag(true), "1");
  EXPECT_EQ(TemplateFlag(false), "0");
}

TEST(TemplateFile, WindowsCodePageRoundTrip) {
  const QString path = testsupport::TempDir() + "/Domyslny.zvs";
  const QString text = QStringLiteral("oryginal ORYGINAŁ;Żółć\r\nslownie_cap Słownie:\r\n");
  ASSERT_TRUE(WriteTemplateFile(path, text));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  // Each Polish letter here is one QString character and one windows-1250 byte. In UTF-8 these
  // letters take two bytes, so a wrong encoding or a byte order mark would make the sizes differ.
  EXPECT_EQ(bytes.size(), text.size());  // one byte per character, nothing before or after
  // 0xA3 is "Ł" in windows-1250.
  EXPECT_TRUE(bytes.contains("ORYGINA\xa3"));
  bool ok = false;
  EXPECT_EQ(ReadTemplateFile(path, &ok), text);
  EXPECT_TRUE(ok);

  // ok is still true from the read before, so this also shows that a failure clears it.
  ReadTemplateFile(path + ".brak", &ok);
  EXPECT_FALSE(ok);
  // The writer creates no folders; a path whose folder is missing fails.
  EXPECT_FALSE(WriteTemplateFile(testsupport::TempDir() + "/brak/folder/x.zvs", text));
}

}  // namespace

namespace {

// The invoice template the program ships: every key its printouts read,
// each of the kind they read it as, and every box inside the width between
// the margins of an A4 sheet (717 pixels).
TEST(DefaultInvoiceTemplate, HoldsEveryKeyOfItsKind) {
  const QString path = platform::ProgramFolder() + "/szablony/faktury/Domyslny.zvs";
  bool ok = false;
  const QString text = ReadTemplateFile(path, &ok);
  ASSERT_TRUE(ok) << path.toStdString();
  // Looks for a line feed with another character than a carriage return before it. The readers end
  // a line only at CR LF, so a bare LF would join two entries into one.
  EXPECT_FALSE(text.contains(QRegularExpression("[^\r]\n")));  // CR LF lines only

  const QStringList styles = {"data_cap",
                              "oryginal",
                              "data",
                              "dane",
                              "numer",
                              "data_sprzedazy_cap",
                              "data_sprzedazy",
                              "sposob_zaplaty_cap",
                              "sposob_zaplaty",
                              "termin_zaplaty_cap",
                              "termin_zaplaty",
                              "sprzedawca_cap",
                              "nabywca_cap",
                              "sprzedawca",
                              "nabywca",
                              "korekta_numer_faktury_cap",
                              "korekta_numer_faktury",
                              "korekta_data_faktury_cap",
                              "korekta_data_faktury",
                              "korekta_podstawa_cap",
                              "korekta_podstawa",
                              "tabela_naglowek",
                              "tabela_wartosci",
                              "razem_cap",
                              "razem_wartosci",
                              "do_zaplaty_cap",
                              "do_zaplaty",
                              "slownie_cap",
                              "slownie",
                              "pozostalo_cap",
                              "pozostalo",
                              "slownie2_cap",
                              "slownie2",
                              "tekstadd",
                              "uwagi_cap",
                              "uwagi",
                              "numer_strony"};
  for (const QString& key : styles) {
    SCOPED_TRACE(key.toStdString());
    // A new record for each key, so that no value of the entry before can satisfy the checks.
    TemplateStyle style;
    ASSERT_TRUE(GetTemplateStyle(key, text, style));
    EXPECT_FALSE(style.FontName.isEmpty());
    EXPECT_EQ(style.Charset, 238);
    EXPECT_GE(style.Size, 7);
    // Besides a position from the left, -1 stands for centred and -2 for the right edge; other
    // negative numbers have no meaning.
    EXPECT_TRUE(style.Left >= 0 || style.Left == -1 || style.Left == -2);
    // The two marks give no position to add the width to, so for them only the width itself is
    // checked, below.
    if (style.Left >= 0) {
      EXPECT_LE(style.Left + style.Width, 717);
    }
    EXPECT_LE(style.Width, 717);
    EXPECT_TRUE(style.Alignment >= 0 && style.Alignment <= 2);
  }

  TemplateLine line;
  ASSERT_TRUE(GetTemplateLine("linia", text, line));
  EXPECT_LE(line.Left + line.Width, 717);
  TemplateRect logo;
  ASSERT_TRUE(GetTemplateRect("logo", text, logo));
  // The product is zero as soon as either side is, so a logo without width or height fails.
  EXPECT_GT(logo.Width * logo.Height, 0);

  // The twelve column widths are one field with ":" between them, not twelve fields, hence field 1
  // and the split. The editor's table dialog has the same twelve columns.
  const QStringList ratios = GetTemplateValue("stosunek_pol", 1, text).split(':');
  ASSERT_EQ(ratios.size(), 12);
  int sum = 0;
  for (const QString& ratio : ratios) {
    bool whole = false;
    sum += ratio.toInt(&whole);
    EXPECT_TRUE(whole) << ratio.toStdString();
  }
  // Single columns may be 0, which hides them, but not all of them at once.
  EXPECT_GT(sum, 0);

  for (const QString& key : {QString("obramowanie_naglowek"), QString("obramowanie_wartosci")})
    for (int n = 1; n <= 4; ++n)
      EXPECT_TRUE(QStringList({"0", "1"}).contains(GetTemplateValue(key, n, text)));
  for (const QString& key : {QString("{sekcja_1}"), QString("{sekcja_2}")}) {
    bool number = false;
    // A height without a value reads as "False", which converts to 0 and fails both checks; the
    // editor refuses to open such a template.
    EXPECT_GT(GetTemplateValue(key, 1, text).toDouble(&number), 0);
    EXPECT_TRUE(number) << key.toStdString();
  }
  EXPECT_EQ(GetTemplateValue("faktura_nazwa", 1, text), "FAKTURA VAT");
  EXPECT_EQ(GetTemplateValue("korekta_nazwa", 1, text), "FAKTURA VAT KORYGUJĄCA");
  // This key stands alone on its line, and GetTemplateValue gives the same empty text for that as
  // for a missing key, so the line itself is looked for.
  EXPECT_TRUE(text.split("\r\n").contains("{stopka}"));
}

}  // namespace
