// The template editor without its windows: the page of two sections, the
// company samples, the scroll ranges, the writer and the item-table columns.
#include <gtest/gtest.h>

#include <QDate>

#include "platform/paths.h"
#include "reports/printkit.h"
#include "reports/template.h"
#include "reports/templateeditor/templatepage.h"
#include "reports/templateeditor/templatetable.h"

using namespace templateeditor;

namespace {

// Read afresh on each call from the program folder, so the keys, heights and widths expected below
// depend on the template installed there.
QString DefaultTemplateText() {
  return ReadTemplateFile(platform::ProgramFolder() + "/szablony/faktury/Domyslny.zvs");
}

// Nearly every field holds its own text, so a field printed in the wrong place shows up in the
// comparison. The flags in dodSprzedawca stay unset here: a test fills them in before it asks for
// the company block.
FirmaDane Firm() {
  FirmaDane row;
  row.nazwa = "Firma";
  row.kod = "30-001";
  row.miejscowosc = "Kraków";
  row.ulica = "Floriańska 1";
  row.bank = "Bank";
  row.nrKonta = "000";
  row.regon = "123456789";
  row.tel = "12 345";
  row.fax = "12 346";
  row.kom = "600";
  row.email = "a@b.pl";
  row.www = "b.pl";
  row.nip = "676-000-00-00";
  return row;
}

}  // namespace

TEST(TemplatePageSamples, CompanyBlockFollowsTheSixFlags) {
  FirmaDane row = Firm();
  row.dodSprzedawca = "1;0;0;1;0;1";
  EXPECT_EQ(CompanyBlock(row),
            "Firma\r\n30-001 Kraków, Floriańska 1\r\nKonto: Bank 000\r\nREGON: 123456789\r\nTel.: 12 345 "
            "Fax: 12 346");
  // With all six flags off the name, address and account still print, and the line break after the
  // account stays at the end.
  row.dodSprzedawca = "0;0;0;0;0;0";
  EXPECT_EQ(CompanyBlock(row), "Firma\r\n30-001 Kraków, Floriańska 1\r\nKonto: Bank 000\r\n");
  row.dodSprzedawca = "1;1;1;1;1;1";
  EXPECT_TRUE(
      CompanyBlock(row).endsWith("Tel.: 12 345 Fax: 12 346\r\nKom.: 600\r\nE-mail: a@b.pl\r\nWWW: b.pl"));
  // Four flags instead of six stop the block with PageError; the absent ones are not taken as 0.
  row.dodSprzedawca = "1;0;0;1";
  EXPECT_THROW(CompanyBlock(row), PageError);

  // The row still carries the short flag list that has just thrown, so this also shows that
  // SellerBlock does not depend on the flags.
  EXPECT_EQ(SellerBlock(row), "Firma\r\n30-001 Kraków, Floriańska 1\r\nNIP: 676-000-00-00");
  // An empty NIP takes its label away too, but the line break before it remains.
  row.nip.clear();
  EXPECT_EQ(SellerBlock(row), "Firma\r\n30-001 Kraków, Floriańska 1\r\n");
}

TEST(TemplatePageSamples, SectionHeightsAndTheirFaults) {
  // The last argument is added to the height read from the text: 150 + 38 = 188.
  EXPECT_EQ(SectionStartHeight("{sekcja_1} 150", "{sekcja_1}", 38), 188);
  EXPECT_EQ(SectionStartHeight("{sekcja_2} 150", "{sekcja_2}", 0), 150);
  // A height of 0 gives 1, not 0 + 38 = 38 and not 1 + 38 = 39: the margin is left out of this
  // fallback. The absent key on the next line ends in the same 1.
  EXPECT_EQ(SectionStartHeight("{sekcja_1} 0", "{sekcja_1}", 38), 1);
  EXPECT_EQ(SectionStartHeight("x 1", "{sekcja_1}", 38), 1);
  // The decimal sign in a template is a comma, and the fraction is kept.
  EXPECT_EQ(SectionStartHeight("{sekcja_1} 12,5", "{sekcja_1}", 0), 12.5f);
  EXPECT_THROW(SectionStartHeight("{sekcja_1} ", "{sekcja_1}", 38), PageError);  // reads "False"
  EXPECT_THROW(SectionStartHeight("{sekcja_1} abc", "{sekcja_1}", 38), PageError);
}

TEST(TemplatePageSamples, ScrollRangeInUnitsOf25PixelsHalvesToEven) {
  struct Case {
    double page, view;
    bool enabled;
    int maximum;
  };
  // Enabled and maximum are separate answers: ten pixels of overflow enable the bar although 10 /
  // 25 rounds to 0. The two halves tell the rounding apart: 12.5 / 25 = 0.5 gives 0 where rounding
  // half up would give 1, while 37.5 / 25 = 1.5 gives 2 either way.
  const Case cases[] = {
      {794, 600, true, 8},    // 194 / 25 = 7,76
      {610, 600, true, 0},    // overflow under 12,5 pixels: enabled, nothing to move
      {612.5, 600, true, 0},  // 0,5 goes to the even 0
      {637.5, 600, true, 2},  // 1,5 goes to 2
      {600, 600, false, 0},  {300, 600, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    // A page exactly as large as the view, or smaller, gives a disabled bar with maximum 0, never
    // a negative range.
    const ScrollRange r = ScrollRangeFor(c.page, c.view);
    EXPECT_EQ(r.enabled, c.enabled);
    EXPECT_EQ(r.maximum, c.maximum);
  }
}

TEST(TemplatePageBuild, DefaultTemplateGivesTheKeysInTheirOrder) {
  FirmaDane row = Firm();
  row.dodSprzedawca = "0;0;0;0;0;0";
  // The 38 is the top margin: it is added to the height of the first section only, so 335 from the
  // template becomes 373 while the second section keeps its plain 190.
  const PageGeometry geometry{794, 38, 20, 30};
  const TemplatePage page = BuildTemplatePage(DefaultTemplateText(), geometry, row, QDate(2024, 3, 5));
  EXPECT_EQ(page.invoiceHeader, "FAKTURA VAT");
  EXPECT_EQ(page.sections[0].height, 335 + 38);
  EXPECT_EQ(page.sections[0].marginTop, 38);
  EXPECT_EQ(page.sections[1].height, 190);
  EXPECT_EQ(page.sections[1].marginTop, 0);
  // The order is part of the contract here, because the checks further down pick elements by
  // position: 2 is data, 4 logo, 5 numer, 7 data_sprzedazy and 12 linia. A key added in the middle
  // shifts them all.
  QStringList upper, lower;
  for (const PageElement& e : page.sections[0].elements) upper << e.key;
  for (const PageElement& e : page.sections[1].elements) lower << e.key;
  EXPECT_EQ(upper.join(','),
            "data_cap,oryginal,data,dane,logo,numer,data_sprzedazy_cap,data_sprzedazy,sposob_zaplaty_cap,"
            "sposob_zaplaty,termin_zaplaty_cap,termin_zaplaty,linia,sprzedawca_cap,nabywca_cap,sprzedawca,"
            "nabywca");
  EXPECT_EQ(lower.join(','),
            "do_zaplaty_cap,do_zaplaty,slownie_cap,slownie,pozostalo_cap,pozostalo,slownie2_cap,slownie2,"
            "tekstadd,uwagi_cap,uwagi");
  // The town comes from the company row and the date is written day first, whereas the sale date
  // in element 7 uses the year-first form of the same day.
  EXPECT_EQ(page.sections[0].elements[2].caption, "Kraków 05.03.2024 r.");
  EXPECT_EQ(page.sections[0].elements[5].caption, "FAKTURA VAT");
  EXPECT_EQ(page.sections[0].elements[4].kind, ElementKind::Image);
  EXPECT_EQ(page.sections[0].elements[12].kind, ElementKind::Line);
  EXPECT_EQ(page.sections[0].elements[7].caption, "2024-03-05");

  // An empty heading reads "False"; no company row stops the page.
  QString text = DefaultTemplateText();
  // SetTemplateValue edits the text it is given, so the template is read again into a local copy
  // first.
  SetTemplateValue(text, "faktura_nazwa", 1, "");
  EXPECT_EQ(BuildTemplatePage(text, geometry, row, QDate(2024, 3, 5)).invoiceHeader, "False");
  EXPECT_THROW(BuildTemplatePage(text, geometry, std::nullopt, QDate(2024, 3, 5)), PageError);
}

TEST(TemplateWriterEdits, EveryEntryReadsBackThroughThePrintoutReaders) {
  QString text = DefaultTemplateText();
  // The checks on the end of the written text and on its number of lines rest on the template
  // ending in one line break.
  ASSERT_TRUE(text.endsWith("\r\n"));
  TemplateEdits edits;
  ElementState numer;
  numer.kind = ElementKind::Text;
  numer.key = "numer";
  // Negative positions must survive the round trip as ordinary numbers; the line below uses -2 for
  // the same reason.
  numer.left = -1;
  numer.top = 60;
  numer.width = 520;
  numer.font = QFont("Tahoma");
  numer.font.setPointSizeF(8.5);  // written as 8
  numer.font.setBold(true);
  numer.font.setUnderline(true);
  numer.charset = 238;
  numer.alignment = 2;
  ElementState logo;
  logo.kind = ElementKind::Image;
  logo.key = "logo";
  logo.left = 12.5f;
  logo.top = 3;
  logo.width = 150;
  logo.height = 70;
  ElementState linia;
  linia.kind = ElementKind::Line;
  linia.key = "linia";
  linia.left = -2;
  linia.top = 240;
  linia.width = 700;
  edits.elements = {numer, logo, linia};
  edits.invoiceHeader = "RACHUNEK VAT";
  edits.correctionHeader = "";
  TableSettings table;
  // The twelve widths add up to 685, the sum read back below. Hidden columns are written as 0 and
  // keep their place, so a column's index stays its position in the list.
  table.widths = {0, 290, 0, 30, 0, 50, 65, 0, 75, 35, 65, 75};
  table.headerFont = QFont("Arial");
  table.headerFont.setPointSizeF(8.5);
  table.headerFont.setItalic(true);
  table.valueFont = QFont("Tahoma");
  table.valueFont.setPointSizeF(9);
  // The first four switches go to the heading entry and the last four to the values entry, as
  // 1;0;1;0 and 0;1;0;1.
  table.borders = {true, false, true, false, false, true, false, true};
  edits.table = table;
  edits.section1Height = 375;
  edits.section2Height = 190;
  QString written = text;
  // Each pass works on the result of the one before. An entry that was appended instead of
  // replaced, or a line break added at the end, would pile up and break the line count below.
  for (int i = 0; i < 3; ++i) written = WriteTemplateEdits(written, edits);
  EXPECT_TRUE(written.endsWith("\r\n"));
  EXPECT_FALSE(written.endsWith("\r\n\r\n"));
  EXPECT_EQ(written.count("\r\n"), text.count("\r\n"));

  // The order after the font name is charset, size, bold, italic, underline, left, top, width and
  // alignment. The line breaks on both sides make the match cover the whole line.
  EXPECT_TRUE(written.contains("\r\nnumer Tahoma;238;8;1;0;1;-1;60;520;2\r\n"));
  TemplateStyle style;
  ASSERT_TRUE(GetTemplateStyle("numer", written, style));
  EXPECT_EQ(style.Left, -1);
  EXPECT_EQ(style.Top, 60);
  EXPECT_EQ(style.Size, 8);
  EXPECT_TRUE(style.Bold && style.Underline && !style.Italic);
  TemplateRect rect;
  ASSERT_TRUE(GetTemplateRect("logo", written, rect));
  EXPECT_EQ(rect.Left, 12.5f);
  EXPECT_EQ(rect.Height, 70);
  TemplateLine line;
  ASSERT_TRUE(GetTemplateLine("linia", written, line));
  EXPECT_EQ(line.Left, -2);
  EXPECT_EQ(GetTemplateValue("faktura_nazwa", 1, written), "RACHUNEK VAT");
  EXPECT_EQ(GetTemplateValue("korekta_nazwa", 1, written), "False");  // cleared: key and one blank
  EXPECT_TRUE(written.contains("\r\nkorekta_nazwa \r\n"));
  // The section height is stored just as it was passed in, with no margin added or taken off.
  EXPECT_EQ(TemplateHeight("{sekcja_1}", written), 375);
  EXPECT_EQ(TemplateHeight("{sekcja_2}", written), 190);
  const ColumnRatios ratios = ReadColumnRatios(written);
  EXPECT_EQ(ratios.sum, 685);
  EXPECT_EQ(ratios.ratios.value(1), 290);
  EXPECT_EQ(ratios.ratios.value(0), 0);
  const TableBorders borders = ReadTemplateBorders(written);
  EXPECT_TRUE(written.contains("\r\nobramowanie_naglowek 1;0;1;0\r\nobramowanie_wartosci 0;1;0;1\r\n"));
  (void)borders;
  // The entries are numbered from 1: the odd ones are on in the heading and the even ones in the
  // values, so swapped entries or a count from 0 would fail.
  for (int n = 1; n <= 4; ++n) {
    EXPECT_EQ(TemplateFlag("obramowanie_naglowek", n, written), n % 2 == 1);
    EXPECT_EQ(TemplateFlag("obramowanie_wartosci", n, written), n % 2 == 0);
  }
  // The table fonts share the ten-field form of a text element, with zeros for position, width and
  // alignment. The size 8.5 loses its half here as well.
  EXPECT_TRUE(written.contains("\r\ntabela_naglowek Arial;238;8;0;1;0;0;0;0;0\r\n"));
  ASSERT_TRUE(GetTemplateStyle("tabela_wartosci", written, style));
  EXPECT_EQ(style.FontName, "Tahoma");
  EXPECT_EQ(style.Size, 9);

  // Without the table dialog its five entries stay as they were.
  edits.table.reset();
  // This starts from the original text, not from the written one, whose table entries have already
  // been changed. Fields 1 and 4 of each entry serve as a sample of the whole.
  const QString untouched = WriteTemplateEdits(text, edits);
  for (const char* key :
       {"stosunek_pol", "tabela_naglowek", "tabela_wartosci", "obramowanie_naglowek", "obramowanie_wartosci"})
    EXPECT_EQ(GetTemplateValue(key, 1, untouched) + GetTemplateValue(key, 4, untouched),
              GetTemplateValue(key, 1, text) + GetTemplateValue(key, 4, text))
        << key;
}

TEST(TemplateNames, PlainFileNamesOnly) {
  // Device names are refused in either letter case and also with an extension, as in com9.txt,
  // because Windows reserves them in that form too.
  for (const char* bad : {"", "..", ".", "a/b", "x:y", "CON", "con", "../x", "a\\b", "LPT1", "com9.txt", "a*",
                          "a?", "a|b", "a<b", "\"a\"", "a\tb"})
    EXPECT_FALSE(IsPlainTemplateName(QString::fromUtf8(bad))) << bad;
  // Near misses must pass: COM without a digit, LPT0 and CONSOLE are not device names. Spaces,
  // Polish letters and an inner dot are allowed.
  for (const char* good : {"Sklep", "NowaNazwa", "a.b", "Faktura zł", "COM", "CONSOLE", "LPT0"})
    EXPECT_TRUE(IsPlainTemplateName(QString::fromUtf8(good))) << good;
}

TEST(TemplateTableColumns, DefaultWidthsAndSwitches) {
  // The 15 is the number of twips in a pixel: columns are kept in twips, and Pixels converts them
  // back.
  TableColumns columns = ColumnsFromTemplate(DefaultTemplateText(), 15);
  const int expected[12] = {25, 265, 0, 30, 0, 50, 65, 0, 75, 35, 65, 75};
  int total = 0;
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(columns.Pixels(i), expected[i]) << i;
    total += columns.Pixels(i);
  }
  EXPECT_EQ(total, 685);

  // Each switch below works on its own copy of the default columns, so the results do not build on
  // one another.
  TableColumns off = columns;
  ASSERT_TRUE(SwitchColumnOff(off, 0));  // "Lp." gives its 25 to the name
  EXPECT_EQ(off.Pixels(0), 0);
  EXPECT_EQ(off.Pixels(1), 290);

  TableColumns on = columns;
  ASSERT_TRUE(SwitchColumnOn(on, 2));  // "Indeks" takes 15 from "Jm." on its right
  EXPECT_EQ(on.Pixels(2), 15);
  EXPECT_EQ(on.Pixels(3), 15);
  EXPECT_EQ(on.Pixels(1), 265);  // the wider one on its left gives nothing

  TableColumns last = columns;
  // Column 11 has no neighbour on its right, so its 75 pixels join the 65 of column 10 and make
  // 140.
  ASSERT_TRUE(SwitchColumnOff(last, 11));  // the last one gives to its left
  EXPECT_EQ(last.Pixels(10), 140);

  // Fewer than twelve ratios, a sum of 0, a ratio that is no number.
  EXPECT_THROW(ColumnsFromTemplate("stosunek_pol 1:2:3", 15), PageError);
  EXPECT_THROW(ColumnsFromTemplate("stosunek_pol 0:0:0:0:0:0:0:0:0:0:0:0", 15), PageError);
  EXPECT_THROW(ColumnsFromTemplate("stosunek_pol a:0:0:0:0:0:0:0:0:0:0:1", 15), PageError);
  // Proportions are kept: 1:10:0:2:0:2:3:0:3:2:3:3 over 685 pixels.
  const TableColumns scaled = ColumnsFromTemplate("stosunek_pol 1:10:0:2:0:2:3:0:3:2:3:3", 15);
  EXPECT_EQ(scaled.Pixels(0), 23);  // 685 / 29 = 23,6: the fraction dropped
  EXPECT_EQ(scaled.Pixels(2), 0);
}

TEST(TemplateTableColumns, DragsKeepTheTotalAndNeverGoNegative) {
  const TableColumns start = ColumnsFromTemplate(DefaultTemplateText(), 15);
  // Adds up twips rather than pixels, since Pixels drops the fraction and could hide or fake a
  // small loss.
  auto total = [](const TableColumns& c) {
    double sum = 0;
    for (double w : c.twips) sum += w;
    return sum;
  };
  for (int column : {0, 1, 5, 10, 11}) {
    // The steps are in twips: 15 is one pixel, while -2000 and 5000 are about 133 and 333 pixels,
    // enough to run past the width of many columns and reach the stop at 0.
    for (double dx : {-2000.0, -300.0, -15.0, 15.0, 300.0, 5000.0}) {
      TableColumns columns = start;
      // The drag has to be started before the move, as it fixes which neighbour will give or take
      // the width.
      const ColumnDrag drag = StartColumnDrag(columns, column);
      MoveColumnDrag(columns, drag, dx);
      EXPECT_DOUBLE_EQ(total(columns), total(start)) << column << " " << dx;
      for (double w : columns.twips) EXPECT_GE(w, 0);
    }
  }
  // The last column widens when its border moves left; the others when it
  // moves right.
  TableColumns columns = start;
  ColumnDrag drag = StartColumnDrag(columns, 11);
  EXPECT_EQ(drag.neighbour, 10);
  // Twenty pixels to the left: column 11 grows from 75 to 95 and column 10 shrinks from 65 to 45.
  MoveColumnDrag(columns, drag, -20 * 15.0);
  EXPECT_EQ(columns.Pixels(11), 95);
  EXPECT_EQ(columns.Pixels(10), 45);
  columns = start;
  drag = StartColumnDrag(columns, 1);
  // Column 2 has width 0, so the drag skips it and trades with column 3.
  EXPECT_EQ(drag.neighbour, 3);                              // the next shown column
  // Column 1 has only 265 pixels to lose out of the 300 asked for. It stops at 0 and the neighbour
  // gets just those 265: 30 + 265 = 295.
  EXPECT_FALSE(MoveColumnDrag(columns, drag, -300 * 15.0));  // below 0: hidden
  EXPECT_EQ(columns.Pixels(1), 0);
  EXPECT_EQ(columns.Pixels(3), 295);
}
