// The report document: naming, look-up, body order, sections, tables,
// margins against the printer's edge, orientation and font styles.
#include <gtest/gtest.h>

#include "platform/msgbox.h"
#include "reports/report_fixture.h"
#include "reports/reporterror.h"
#include "reports/vbreport.h"

namespace {

// Drives the report document directly, without templates or rendering: the tests add sections,
// tables and elements to a VBReport and read back names, order, sizes and defaults. Errors that
// the model throws are turned into numbers by ErrorNumberOf, so they can be compared like other
// results. Page size and smallest margins come from the printer state shared by the program, so
// the fixture selects a 600 dpi printer with an edge of 50 printer pixels before a report is made,
// and clears it afterwards. The last test stands outside the fixture because it needs the state
// without a printer.
class ReportModel : public ::testing::Test {
 protected:
  void SetUp() override {
    reporttest::ResetPrinterState();
    reporttest::UsePdfPrinter(600, 50);
  }
  void TearDown() override { reporttest::ResetPrinterState(); }
};

// Returns 0 when the call ends normally. Only ReportError is caught; another exception leaves the
// function and fails the test.
int ErrorNumberOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const ReportError& e) {
    return e.Number();
  }
  return 0;
}

// The index returned counts all sections or all tables, while the number in brackets counts only
// those of the same kind with the same base name. After "razem_stare", the section "razem" has
// index 1 but is called "razem[0]".
TEST_F(ReportModel, NamesCountPerBaseNameAndKind) {
  struct Add {
    bool table;
    QString name;
    int index;
    QString fullName;
  };
  struct Case {
    const char* what;
    std::vector<Add> adds;
  };
  const std::vector<Case> cases = {
      {"empty names", {{false, "", 0, "noname[0]"}, {false, "", 1, "noname[1]"}}},
      {"third table",
       {{true, "tabela", 0, "tabela[0]"},
        {false, "tabela", 0, "tabela[0]"},
        {true, "tabela", 1, "tabela[1]"},
        {true, "tabela", 2, "tabela[2]"}}},
      {"prefix of another name",
       {{false, "razem_stare", 0, "razem_stare[0]"}, {false, "razem", 1, "razem[0]"}}},
      {"copies",
       {{false, "top", 0, "top[0]"}, {false, "bottom", 1, "bottom[0]"}, {false, "top", 2, "top[1]"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new report for each case, so indices and numbers start at 0 again.
    VBReport report;
    for (const Add& add : c.adds) {
      const int index = add.table ? report.AddTable(add.name) : report.AddSection(add.name);
      EXPECT_EQ(index, add.index);
      const QString name = add.table ? report.Tables(index)->Name : report.Sections(index)->Name;
      EXPECT_EQ(name, add.fullName);
    }
  }
}

// The next number is one more than that of the last section with the base name, neither the
// highest nor a count: after top[7] and top[3] comes top[4], although two sections exist and 7 is
// higher.
TEST_F(ReportModel, TheLastMatchingNameDecidesTheNumber) {
  VBReport report;
  report.AddSection("top");
  report.AddSection("top");
  report.Sections(0)->Name = "top[7]";
  report.Sections(1)->Name = "top[3]";
  report.AddSection("top");
  EXPECT_EQ(report.Sections(2)->Name, "top[4]");
  report.Sections(2)->Name = "top[x]";  // not a number: counts as 0
  report.AddSection("top");
  EXPECT_EQ(report.Sections(3)->Name, "top[1]");
}

// A text can be an index ("1") or a full name with its number, matched by case. An index past the
// end or an unknown name gives null, but a negative index throws, also when written as text.
TEST_F(ReportModel, LookUpByIndexTextAndName) {
  VBReport report;
  for (const char* name : {"top", "middle", "t", "x", "bottom"}) report.AddSection(name);
  // The same name as the first section's: sections and tables are looked up apart, so "top[0]"
  // finds a different object in each.
  report.AddTable("top");
  EXPECT_EQ(report.Sections("top[0]"), report.Sections(0));
  EXPECT_EQ(report.Sections("Top[0]"), nullptr);
  EXPECT_EQ(report.Sections(5), nullptr);
  EXPECT_EQ(report.Sections("1"), report.Sections(1));
  EXPECT_EQ(report.Sections("1")->Name, "middle[0]");
  EXPECT_EQ(report.Sections("nothing[0]"), nullptr);
  EXPECT_NE(report.Tables("top[0]"), nullptr);
  EXPECT_NE(static_cast<void*>(report.Tables("top[0]")), static_cast<void*>(report.Sections("top[0]")));
  EXPECT_EQ(report.Tables(1), nullptr);
  EXPECT_EQ(ErrorNumberOf([&] { report.Sections(-1); }), ReportError::kSubscript);
  EXPECT_EQ(ErrorNumberOf([&] { report.Tables("-1"); }), ReportError::kSubscript);
}

TEST_F(ReportModel, BodyOrderAndPageBreakFollowTheCalls) {
  VBReport report;
  // The break is stored on a section, so a report without one has nowhere to put it and the call
  // throws.
  EXPECT_EQ(ErrorNumberOf([&] { report.MakeNewPage(); }), ReportError::kSubscript);
  report.AddSection("top");
  report.AddTable("t");
  report.AddSection("bottom");
  report.AddTable("t");
  EXPECT_EQ(report.BodyOrder(), QStringList({"Section,0", "Table,0", "Section,1", "Table,1"}));
  // The last body element is a table, yet the mark goes to the newest section, which stands before
  // that table.
  report.MakeNewPage();
  EXPECT_FALSE(report.Sections(0)->BreakPage);
  EXPECT_TRUE(report.Sections(1)->BreakPage);
  EXPECT_EQ(report.TablesCount(), 2);
  EXPECT_EQ(report.SectionsCount(), 2);
}

TEST_F(ReportModel, SectionElementsAndTheirLookUps) {
  VBReport report;
  report.AddSection("s");
  VBReportSection* s = report.Sections(0);
  // Each Add call returns the index within its own kind, while ObjectNames keeps the order across
  // kinds. The second label is therefore index 1 but third in the list, as "LBL:1".
  EXPECT_EQ(s->AddLabel(), 0);
  EXPECT_EQ(s->AddLine(), 0);
  EXPECT_EQ(s->AddLabel(), 1);
  EXPECT_EQ(s->AddTextBox(), 0);
  EXPECT_EQ(s->ObjectNames, QStringList({"LBL:0", "LIN:0", "LBL:1", "TXT:0"}));
  EXPECT_EQ(s->GetObjectsCount(), 4);
  // Adding a line must neither disturb the lines already there nor take over their values.
  s->Lines(0)->Width = 300;
  EXPECT_EQ(s->AddLine(), 1);
  EXPECT_EQ(s->Lines(0)->Width, 300);
  EXPECT_EQ(s->Lines(1)->Width, 0);

  // Body sections forgive labels and text boxes out of range; the page
  // header and footer do not; nobody forgives lines, images, object names.
  EXPECT_EQ(s->Labels(2), nullptr);
  EXPECT_EQ(s->TextBoxs(1), nullptr);
  EXPECT_EQ(ErrorNumberOf([&] { s->Lines(2); }), ReportError::kSubscript);
  EXPECT_EQ(ErrorNumberOf([&] { s->Images(0); }), ReportError::kSubscript);
  EXPECT_EQ(ErrorNumberOf([&] { s->ObjectName(5); }), ReportError::kSubscript);
  VBReportHeader* header = report.Header();
  header->AddLabel();
  header->AddLabel();
  EXPECT_EQ(ErrorNumberOf([&] { header->Labels(2); }), ReportError::kSubscript);
  EXPECT_EQ(ErrorNumberOf([&] { report.Footer()->TextBoxs(0); }), ReportError::kSubscript);

  // Images: an empty picture in a body section, none in the header or footer.
  s->AddImage();
  // Having a picture and the picture being empty are two separate things here: code that reads an
  // image has to test the optional before the picture itself.
  ASSERT_TRUE(s->Images(0)->Picture.has_value());
  EXPECT_TRUE(s->Images(0)->Picture->isNull());
  report.Footer()->AddImage();
  EXPECT_EQ(report.Footer()->GetImagessCount(), 1);
  EXPECT_FALSE(report.Footer()->Images(0)->Picture.has_value());

  VBReportSectionTextBox* box = s->TextBoxs(0);
  EXPECT_FALSE(box->WrapText);
  EXPECT_EQ(box->Alignment, 0);
  EXPECT_EQ(box->ForeColor, 0);
}

// The default font is copied at the moment an element is made: for a label in AddLabel, for a
// table's columns in SetColsCount. Set the default before adding; a later change reaches only what
// is added after it, and a change to an element's font does not go back to the default.
TEST_F(ReportModel, ElementsKeepTheirOwnCopyOfTheDefaultFont) {
  VBReport report;
  report.DefaultFont.Name = "Tahoma";
  report.DefaultFont.Size = 8.5;
  report.DefaultFont.Charset = 238;
  report.AddSection("s");
  VBReportSection* s = report.Sections(0);
  s->AddLabel();
  report.AddTable("t");
  report.Tables(0)->SetColsCount(2);
  const StdFont tahoma = report.DefaultFont;
  report.DefaultFont.Size = 12;
  EXPECT_EQ(s->Labels(0)->Font, tahoma);
  EXPECT_EQ(report.Tables(0)->Cols(1)->TitleFont, tahoma);
  EXPECT_EQ(report.Tables(0)->Cols(1)->TextFont, tahoma);
  s->Labels(0)->Font.Bold = true;
  EXPECT_FALSE(report.DefaultFont.Bold);
  s->AddLabel();
  EXPECT_EQ(s->Labels(1)->Font.Size, 12);
}

// The first SetColsCount fixes the number for good, and a row gets its cells when it is added.
// Columns must therefore be set before rows: row 0 here stays without cells, and writing to it
// throws.
TEST_F(ReportModel, TableColumnsAreSettledByTheFirstCount) {
  VBReport report;
  report.AddTable("a");
  VBReportTable* a = report.Tables(0);
  EXPECT_EQ(a->AddRow(), 0);  // before the columns: a row without cells, for good
  a->SetColsCount(12);
  a->SetColsCount(3);
  EXPECT_EQ(a->GetColsCount(), 12);
  EXPECT_EQ(ErrorNumberOf([&] { a->SetCellText(0, 0, "x"); }), ReportError::kSubscript);
  EXPECT_EQ(a->AddRow(), 1);
  // Values are turned into text when stored: a number gets a decimal comma, a bool becomes "True".
  a->SetCellText(1, 11, 12.5);
  EXPECT_EQ(a->CellText(1, 11), "12,5");
  a->Rows(1)->SetCellText(0, true);
  EXPECT_EQ(a->CellText(1, 0), "True");
  const VBReportTableRow* row = a->Rows(1);
  EXPECT_EQ(row->CellText(3), "");
  EXPECT_EQ(row->Colspan(3), 0);
  EXPECT_EQ(row->FontStyle(3), "");
  const VBReportTableCol* col = a->Cols(0);
  EXPECT_TRUE(col->Visible);
  EXPECT_EQ(col->Width, 0);
  EXPECT_EQ(col->TextAlignment, 0);
  EXPECT_EQ(col->TitleForeColor, 0);
  EXPECT_EQ(ErrorNumberOf([&] { a->Cols(12); }), ReportError::kSubscript);
  EXPECT_EQ(ErrorNumberOf([&] { a->Rows(2); }), ReportError::kSubscript);

  // A count of 0 settles the columns as well, so the later 4 is ignored and new rows have no
  // cells.
  report.AddTable("b");
  VBReportTable* b = report.Tables(1);
  b->SetColsCount(0);
  b->SetColsCount(4);
  EXPECT_EQ(b->GetColsCount(), 0);
  b->AddRow();
  EXPECT_EQ(b->Rows(0)->CellsCount(), 0);
}

// Shares are thousandths of the printable width, cut to whole numbers and not rounded: 89.6 / 717
// gives 124.96, written as 124. They need not add up to 1000, as 333:333 shows.
TEST_F(ReportModel, ColumnSharesOfThePrintableWidth) {
  struct Case {
    std::vector<float> widths;
    float printable;
    QString shares;
  };
  const std::vector<Case> cases = {
      {{52, 410, 90, 448}, 1000, "52:410:90:448"},
      {{100, 100}, 300, "333:333"},
      {{89.6f, 0, 717}, 717, "124:0:1000"},
      {{}, 0, ""},
  };
  VBReport report;
  for (const Case& c : cases) {
    const int t = report.AddTable("t");
    VBReportTable* table = report.Tables(t);
    table->SetColsCount(int(c.widths.size()));
    for (size_t i = 0; i < c.widths.size(); ++i) table->Cols(int(i))->Width = c.widths[i];
    table->CountStosunek(c.printable);
    EXPECT_EQ(table->Stosuenk, c.shares);
  }
  // Table 0 has four columns, so a width of 0 is really divided by. The case without columns above
  // passes the same 0 and only yields an empty text.
  EXPECT_EQ(ErrorNumberOf([&] { report.Tables(0)->CountStosunek(0); }), ReportError::kDivisionByZero);
}

TEST_F(ReportModel, CountStosunkiUsesTheWidthBetweenTheMargins) {
  VBReport report;
  report.CountStosunki();  // no tables: nothing happens
  report.SetMarginLeft(100);
  report.SetMarginRight(100);
  report.AddTable("t");
  report.Tables(0)->SetColsCount(1);
  // Half of the width left between the two margins of 100 makes 500 thousandths; measured against
  // the whole page the share would be smaller.
  report.Tables(0)->Cols(0)->Width = (report.PageWidth() - 200) / 2;
  report.CountStosunki();
  EXPECT_EQ(report.Tables(0)->Stosuenk, "500");
}

TEST_F(ReportModel, PageIsTheWholeSheetOfThePrinter) {
  // A4 is about 793.7 x 1122.5 screen pixels at any resolution, whatever
  // the unprintable edge (Qt's A4 is whole points: 595 x 842).
  VBReport report;
  EXPECT_NEAR(report.PageWidth(), 793.7, 0.5);
  EXPECT_NEAR(report.PageHeight(), 1122.5, 0.5);
  EXPECT_EQ(int(report.PageHeight()), 1122);
  // The printer changes under an existing report, and SetPageWidth is called before the size is
  // read again. Neither the doubled resolution nor the missing edge may alter it.
  reporttest::UsePdfPrinter(1200, 0);
  report.SetPageWidth();
  EXPECT_NEAR(report.PageWidth(), 793.7, 0.5);
  EXPECT_NEAR(report.PageHeight(), 1122.5, 0.5);
}

TEST_F(ReportModel, MarginsAreNeverInsideTheUnprintableEdge) {
  // 50 printer pixels at 600 dpi on a 15-twips screen: 50 * 2.4 / 15 = 8.
  struct Case {
    float value;
    float expected;
  };
  // Values below 8, negative ones included, are raised to 8; 8.5 already lies outside the edge and
  // is kept. The 2.4 is 1440 twips per inch divided by 600 dpi.
  const std::vector<Case> cases = {{0, 8}, {100, 100}, {-5, 8}, {7.9f, 8}, {8.5f, 8.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    VBReport report;
    report.SetMarginTop(c.value);
    report.SetMarginBottom(c.value);
    report.SetMarginLeft(c.value);
    report.SetMarginRight(c.value);
    for (float margin :
         {report.MarginTop(), report.MarginBottom(), report.MarginLeft(), report.MarginRight()})
      EXPECT_NEAR(margin, c.expected, 0.02);
  }
}

// Only the first SetOrientation of a report reaches the printer. The second call changes what
// Orientation() returns, so the report says 1 while the printer and the page size stay landscape.
TEST_F(ReportModel, TheFirstOrientationOfAReportTurnsThePrinter) {
  VBReport first;
  EXPECT_EQ(first.Orientation(), 0);
  first.SetOrientation(2);
  first.SetOrientation(1);
  EXPECT_EQ(first.Orientation(), 1);
  EXPECT_EQ(PrinterDC->pageLayout().orientation(), QPageLayout::Landscape);
  // The printer's orientation is held in three places, which have to agree after the turn.
  EXPECT_EQ(PrinterDevMode.orientation, 2);
  EXPECT_EQ(PrintDlgData.devMode.orientation, 2);
  EXPECT_GT(first.PageWidth(), first.PageHeight());

  // The limit belongs to the report and not to the printer: a new report can turn it back.
  VBReport second;
  second.SetOrientation(1);
  EXPECT_EQ(PrinterDC->pageLayout().orientation(), QPageLayout::Portrait);
  EXPECT_LT(second.PageWidth(), second.PageHeight());
}

// Style names ignore case, unlike section names, so "Mini" collides with "mini". The refused call
// leaves the first style as it was, and an unknown name gives null.
TEST_F(ReportModel, FontStylesAreRegisteredOnce) {
  VBReport report;
  report.NewFontStyle("mini", "Tahoma", 238, 7, false, false, false, false);
  EXPECT_EQ(ErrorNumberOf([&] { report.NewFontStyle("Mini", "Arial", 238, 12, true, false, false, false); }),
            ReportError::kDuplicateKey);
  ASSERT_NE(report.FontStyle("MINI"), nullptr);
  EXPECT_EQ(report.FontStyle("mini")->Name, "Tahoma");
  EXPECT_EQ(report.FontStyle("mini")->Size, 7);
  EXPECT_EQ(report.FontStyle("duzy"), nullptr);
}

TEST(ReportModelNoPrinter, WithoutAPrinterThePageIsEmptyAndTheUserIsTold) {
  reporttest::ResetPrinterState();
  // The capture has to exist before the report, because the constructor already reads the page
  // size and shows the message.
  vb::MsgBoxCapture capture;
  VBReport report;
  EXPECT_EQ(report.PageWidth(), 0);
  EXPECT_EQ(report.PageHeight(), 0);
  ASSERT_FALSE(capture.Calls().isEmpty());
  EXPECT_EQ(capture.Calls().first().prompt, "Dzielenie przez zero");
}

}  // namespace
