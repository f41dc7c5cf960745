// Pagination and drawing: page counts, page breaks, tables running over
// pages, page numbers, and the placement of sections and tables.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QPainter>
#include <QPicture>
#include <functional>
#include <memory>
#include <vector>

#include "controls/dcstyles.h"
#include "platform/msgbox.h"
#include "reports/report_fixture.h"
#include "reports/reporterror.h"
#include "reports/vbreport.h"
#include "reports/vbreporttable.h"

namespace {

using reporttest::FindText;
using reporttest::TextsOf;

class Pagination : public ::testing::Test {
 protected:
  void SetUp() override { reporttest::UsePdfPrinter(1200, 0); }
  void TearDown() override { reporttest::ResetPrinterState(); }

  // A report with the given margins, the default font Tahoma 8.
  static std::unique_ptr<VBReport> NewReport(float left = 38, float right = 38, float top = 40,
                                             float bottom = 40) {
    auto report = std::make_unique<VBReport>();
    report->DefaultFont = StdFont::Make("Tahoma", 8);
    report->SetMarginLeft(left);
    report->SetMarginRight(right);
    report->SetMarginTop(top);
    report->SetMarginBottom(bottom);
    return report;
  }
  static void AddFooterPageNumber(VBReport& report) {
    const int n = report.Footer()->AddLabel();
    VBReportSectionLabel* label = report.Footer()->Labels(n);
    label->Caption = "Strona #/%";
    label->Left = -2;
    label->Width = 200;
    label->Alignment = 1;
  }
  static int AddSectionOfHeight(VBReport& report, float height, bool breakPage = false) {
    const int s = report.AddSection("s");
    report.Sections(s)->Height = height;
    report.Sections(s)->BreakPage = breakPage;
    return s;
  }
  static float BodyHeight(const VBReport& report) {
    return report.PageHeight() - report.MarginTop() - report.MarginBottom();
  }
  // A table of rows numbered from 1, the middle one taller than the body
  // when `tallRow`.
  static void AddTableOfRows(VBReport& report, int rows, bool tallRow) {
    const int t = report.AddTable("t");
    VBReportTable* table = report.Tables(t);
    table->SetColsCount(2);
    table->Cols(0)->Title = "Lp.";
    table->Cols(1)->Title = "Opis";
    table->Cols(0)->Width = 60;
    table->Cols(1)->Width = 300;
    table->BorderRowsBottom = table->BorderTitleBottom = table->BorderRowsVerticalInside = true;
    for (int r = 0; r < rows; ++r) {
      table->AddRow();
      table->SetCellText(r, 0, r + 1);
      // A row of many lines where its height asks for more than one.
      QString text = QString("Wiersz %1").arg(r + 1);
      if (tallRow && r == rows / 2) text += QString("\r\nciąg dalszy").repeated(int(BodyHeight(report) / 10));
      table->SetCellText(r, 1, text);
    }
  }
  // Every text a page draws with its point, and every line or rectangle.
  static QStringList Drawn(const QPicture& page) { return reporttest::Marks(page); }
  static ReportPages Render(VBReport& report) {
    report.CheckReport();
    ReportPages pages;
    report.PreviewReport(pages);
    return pages;
  }
};

TEST_F(Pagination, PageCountsOfTheBody) {
  struct Case {
    const char* what;
    std::function<void(VBReport&)> build;
    int pages;
  };
  const std::vector<Case> cases = {
      {"empty body", [](VBReport&) {}, 1},
      {"break after the last section", [](VBReport& r) { AddSectionOfHeight(r, 10, true); }, 2},
      {"exact fit",
       [](VBReport& r) {
         AddSectionOfHeight(r, 100);
         AddSectionOfHeight(r, BodyHeight(r) - 100);
       },
       1},
      {"a fraction more",
       [](VBReport& r) {
         AddSectionOfHeight(r, 100);
         AddSectionOfHeight(r, BodyHeight(r) - 100 + 0.01f);
       },
       2},
      {"taller than the body, first below the header",
       [](VBReport& r) { AddSectionOfHeight(r, BodyHeight(r) + 50); }, 2},
      {"table without rows",
       [](VBReport& r) {
         const int t = r.AddTable("t");
         r.Tables(t)->SetColsCount(1);
         r.Tables(t)->Cols(0)->Width = 100;
       },
       1},
      {"MakeNewPage between sections",
       [](VBReport& r) {
         AddSectionOfHeight(r, 10);
         r.MakeNewPage();
         AddSectionOfHeight(r, 10);
       },
       2},
      {"a break, then a section taller than the body",
       [](VBReport& r) {
         AddSectionOfHeight(r, 10, true);
         AddSectionOfHeight(r, BodyHeight(r) + 5);
         AddSectionOfHeight(r, 10);
       },
       4},
      {"rows over pages, one taller than the body, then a section and a table",
       [](VBReport& r) {
         AddTableOfRows(r, 90, true);
         AddSectionOfHeight(r, BodyHeight(r) - 60);
         AddTableOfRows(r, 2, false);
       },
       4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto report = NewReport();
    c.build(*report);
    report->CheckReport();
    EXPECT_EQ(report->PageCount(), c.pages);
    ReportPages pages;
    report->PreviewReport(pages);
    EXPECT_EQ(pages.size(), c.pages);
    EXPECT_EQ(report->CurrentPage, 0);
    // One page at a time, drawn or only walked, as the preview and the
    // print run make them: the same pages, beginning at the same places.
    std::optional<VBReport::PageStart> start = VBReport::PageStart{};
    std::vector<VBReport::PageStart> starts;
    ReportPages oneByOne;
    for (int n = 1; start && n <= c.pages + 1; ++n) {
      starts.push_back(*start);
      QPicture page;
      const auto drawn = report->MakePage(*start, n, &page);
      EXPECT_EQ(report->MakePage(*start, n, nullptr), drawn) << "page " << n;
      start = drawn;
      oneByOne << page;
    }
    ASSERT_EQ(oneByOne.size(), pages.size());
    for (qsizetype i = 0; i < pages.size(); ++i) {
      EXPECT_EQ(Drawn(oneByOne[i]), Drawn(pages[i])) << "page " << i + 1;
      EXPECT_EQ(oneByOne[i].boundingRect(), pages[i].boundingRect());
    }
    EXPECT_EQ(report->CurrentPage, 0);
  }
}

TEST_F(Pagination, EmptyBodyGivesHeaderAtTopAndFooterAtBottom) {
  auto report = NewReport();
  report->Header()->AddLabel();
  report->Header()->Labels(0)->Caption = "Nagłówek";
  report->Header()->Labels(0)->Width = 300;
  AddFooterPageNumber(*report);
  const ReportPages pages = Render(*report);
  ASSERT_EQ(pages.size(), 1);
  const auto texts = TextsOf(pages[0]);
  const auto* header = FindText(texts, "Nagłówek");
  const auto* footer = FindText(texts, "Strona 1/1");
  ASSERT_TRUE(header && footer);
  EXPECT_NEAR(header->pos.x(), 38, 1);
  EXPECT_LT(header->pos.y(), 40 + 20);
  EXPECT_GT(footer->pos.y(), report->PageHeight() - 40 - 20);
  EXPECT_LT(footer->pos.y(), report->PageHeight() - 40);
  // The page is the whole sheet.
  EXPECT_EQ(pages[0].boundingRect(),
            QRect(0, 0, qRound(report->PageWidth()), int(report->PageHeight() + 0.5)));
}

TEST_F(Pagination, TableContinuesOnTheNextPageWithoutItsTitle) {
  auto report = NewReport();
  AddFooterPageNumber(*report);
  const int t = report->AddTable("pozycje");
  VBReportTable* table = report->Tables(t);
  table->SetColsCount(2);
  table->Cols(0)->Title = "Lp.";
  table->Cols(0)->Width = 60;
  table->Cols(1)->Title = "Nazwa towaru lub usługi";
  table->Cols(1)->Width = 400;
  table->BorderRowsTop = table->BorderRowsBottom = table->BorderTitleBottom = true;
  for (int r = 0; r < 150; ++r) {
    const int row = table->AddRow();
    table->SetCellText(row, 0, r + 1);
    table->SetCellText(row, 1, QString("Pozycja %1").arg(r + 1));
  }
  report->CountStosunki();
  const ReportPages pages = Render(*report);
  ASSERT_GE(pages.size(), 3);
  EXPECT_EQ(report->PageCount(), pages.size());
  int rowsSeen = 0;
  for (qsizetype p = 0; p < pages.size(); ++p) {
    SCOPED_TRACE(p + 1);
    const auto texts = TextsOf(pages[p]);
    EXPECT_EQ(FindText(texts, "Lp.") != nullptr, p == 0);
    EXPECT_NE(FindText(texts, QString("Strona %1/%2").arg(p + 1).arg(pages.size())), nullptr);
    for (const auto& text : texts) rowsSeen += text.text.startsWith("Pozycja ");
    // The rows of a later page start right below the body top.
    if (p > 0) {
      double top = 1e9;
      for (const auto& text : texts)
        if (text.text.startsWith("Pozycja ")) top = qMin(top, text.pos.y());
      EXPECT_LT(top, 40 + 20);
    }
  }
  EXPECT_EQ(rowsSeen, 150);
}

TEST_F(Pagination, PagesKeepOutOfTheEdgeOfThePrinterTheyAreMadeFor) {
  // Margins of 0 set on a printer without an edge; the pages are then made
  // for one with an edge of 50 pixels at 600 dpi (8 screen pixels): the
  // header and the body start on the edge, not inside it.
  auto report = NewReport(0, 0, 0, 0);
  ASSERT_EQ(report->MarginTop(), 0);
  const int h = report->Header()->AddLabel();
  report->Header()->Labels(h)->Caption = "Nagłówek";
  report->Header()->Labels(h)->Width = 200;
  const int s = report->AddSection("s");
  report->Sections(s)->AddLabel();
  report->Sections(s)->Labels(0)->Caption = "Treść";
  report->Sections(s)->Labels(0)->Width = 200;
  reporttest::UsePdfPrinter(600, 50);
  report->SetPageWidth();
  const auto texts = TextsOf(Render(*report)[0]);
  EXPECT_NEAR(report->WorkMarginLeft, 8, 0.01);
  EXPECT_NEAR(report->WorkMarginTop, 8, 0.01);
  EXPECT_NEAR(report->WorkMarginRight, 8, 0.01);
  EXPECT_NEAR(report->WorkMarginBottom, 8, 0.01);
  const auto* header = FindText(texts, "Nagłówek");
  const auto* body = FindText(texts, "Treść");
  ASSERT_TRUE(header && body);
  EXPECT_NEAR(header->pos.x(), 8, 0.51);
  EXPECT_GE(header->pos.y(), 8);
  EXPECT_GT(body->pos.y(), header->pos.y());
  EXPECT_NEAR(body->pos.x(), 8, 0.51);
}

TEST_F(Pagination, ATitleThatFitsStaysAloneAtTheFootOfItsPage) {
  // 20 pixels are left below the section: room for the one-line title row,
  // not for the title and a row.
  auto report = NewReport();
  AddSectionOfHeight(*report, BodyHeight(*report) - 20);
  const int t = report->AddTable("t");
  VBReportTable* table = report->Tables(t);
  table->SetColsCount(1);
  table->Cols(0)->Title = "Tytuł";
  table->Cols(0)->Width = 200;
  table->SetCellText(table->AddRow(), 0, "Pierwszy wiersz");
  const ReportPages pages = Render(*report);
  ASSERT_EQ(pages.size(), 2);
  const auto first = TextsOf(pages[0]);
  const auto second = TextsOf(pages[1]);
  EXPECT_NE(FindText(first, "Tytuł"), nullptr);
  EXPECT_EQ(FindText(first, "Pierwszy wiersz"), nullptr);
  EXPECT_EQ(FindText(second, "Tytuł"), nullptr);
  const auto* row = FindText(second, "Pierwszy wiersz");
  ASSERT_NE(row, nullptr);
  EXPECT_LT(row->pos.y(), 40 + 20);  // at the top of the next page's body
}

TEST_F(Pagination, PageNumbersInLabelsOnly) {
  auto report = NewReport();
  AddFooterPageNumber(*report);
  const int box = report->Footer()->AddTextBox();
  report->Footer()->TextBoxs(box)->Text = "Strona #/%";
  report->Footer()->TextBoxs(box)->Width = 200;
  AddSectionOfHeight(*report, 10, true);
  AddSectionOfHeight(*report, 10, true);
  AddSectionOfHeight(*report, 10);

  ReportPages before;
  report->PreviewReport(before);  // no CheckReport yet: the count is to come
  EXPECT_NE(FindText(TextsOf(before[0]), "Strona 1/…"), nullptr);

  const ReportPages pages = Render(*report);
  ASSERT_EQ(pages.size(), 3);
  const auto texts = TextsOf(pages[1]);
  EXPECT_NE(FindText(texts, "Strona 2/3"), nullptr);
  EXPECT_NE(FindText(texts, "Strona #/%"), nullptr);
}

TEST_F(Pagination, PlacementCodesOfSectionElements) {
  // Content width 717 between the margins: -1 centres a 200-wide element
  // at 258.5 (drawn at the even 258 + 38 = 296), -2 ends it on the margin.
  auto report = NewReport();
  report->SetMarginRight(report->PageWidth() - 38 - 717);
  ASSERT_NEAR(report->PageWidth() - report->MarginLeft() - report->MarginRight(), 717, 0.01);
  const int s = report->AddSection("s");
  VBReportSection* section = report->Sections(s);
  struct Case {
    bool textBox;
    const char* caption;
    float left;
    float x;
  };
  const std::vector<Case> cases = {{false, "srodek", -1, 38 + 258.5f}, {false, "prawo", -2, 38 + 517},
                                   {false, "tu", 50, 38 + 50},         {true, "pole-srodek", -1, 38 + 258.5f},
                                   {true, "pole-prawo", -2, 38 + 517}, {true, "pole-tu", 0, 38}};
  for (const Case& c : cases) {
    if (c.textBox) {
      VBReportSectionTextBox* box = section->TextBoxs(section->AddTextBox());
      box->Text = c.caption;
      box->Left = c.left;
      box->Width = 200;
      box->Top = 40;
    } else {
      VBReportSectionLabel* label = section->Labels(section->AddLabel());
      label->Caption = c.caption;
      label->Left = c.left;
      label->Width = 200;
    }
  }
  const ReportPages pages = Render(*report);
  const auto texts = TextsOf(pages[0]);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    const auto* drawn = FindText(texts, c.caption);
    ASSERT_NE(drawn, nullptr);
    EXPECT_NEAR(drawn->pos.x(), c.x, 0.51);
  }
}

TEST_F(Pagination, PlacementCodesOfTables) {
  // Two columns of 100: the table is 0.25 + 2 * (100 + 0.25) = 200.75 wide;
  // the first title starts one line width and the padding inside it.
  const float W = 200.75f;
  struct Case {
    float left;
    float tableX;
  };
  const std::vector<Case> cases = {
      {-1, 38 + 717 / 2.0f - W / 2}, {-2, 38 + 717 - W}, {10, 38 + 10}, {0, 38}, {-1.5f, 38}, {-3, 38}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.left);
    auto report = NewReport();
    report->SetMarginRight(report->PageWidth() - 38 - 717);
    const int t = report->AddTable("t");
    VBReportTable* table = report->Tables(t);
    table->SetColsCount(2);
    table->Cols(0)->Title = "A";
    table->Cols(1)->Title = "B";
    table->Cols(0)->Width = table->Cols(1)->Width = 100;
    table->Left = c.left;
    const int r = table->AddRow();
    table->SetCellText(r, 1, "wiersz");
    const auto texts = TextsOf(Render(*report)[0]);
    const auto* a = FindText(texts, "A");
    const auto* b = FindText(texts, "B");
    const auto* row = FindText(texts, "wiersz");
    ASSERT_TRUE(a && b && row);
    EXPECT_NEAR(a->pos.x(), c.tableX + 0.25f + 4, 0.51);
    EXPECT_NEAR(b->pos.x(), c.tableX + 0.25f + 100 + 0.25f + 4, 0.51);
    EXPECT_NEAR(row->pos.x(), b->pos.x(), 0.51);  // the rows line up under the title
  }
}

TEST_F(Pagination, TitleCellsFollowSpansAndVisibility) {
  struct Case {
    const char* what;
    std::vector<int> spans;
    std::vector<bool> visible;
    // Drawn titles and their x relative to the first cell's text.
    std::vector<std::pair<QString, float>> drawn;
  };
  const std::vector<Case> cases = {
      {"3,0,0,1,1",
       {3, 0, 0, 1, 1},
       {true, true, true, true, true},
       {{"T0", 0}, {"T3", 300.25f}, {"T4", 400.5f}}},
      {"2,0,2,0: the cell after a span stands alone",
       {2, 0, 2, 0, 0},
       {true, true, true, true, true},
       {{"T0", 0}, {"T2", 200.25f}, {"T3", 300.5f}, {"T4", 400.75f}}},
      {"hidden column",
       {0, 0, 0, 0, 0},
       {true, false, true, true, true},
       {{"T0", 0}, {"T2", 100.25f}, {"T3", 200.5f}, {"T4", 300.75f}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto report = NewReport();
    const int t = report->AddTable("t");
    VBReportTable* table = report->Tables(t);
    table->SetColsCount(5);
    for (int i = 0; i < 5; ++i) {
      table->Cols(i)->Title = QString("T%1").arg(i);
      table->Cols(i)->Width = 100;
      table->Cols(i)->TitleColspan = c.spans[i];
      table->Cols(i)->Visible = c.visible[i];
    }
    const auto texts = TextsOf(Render(*report)[0]);
    int titles = 0;
    for (const auto& text : texts) titles += text.text.startsWith("T");
    EXPECT_EQ(titles, int(c.drawn.size()));
    const auto* first = FindText(texts, "T0");
    ASSERT_NE(first, nullptr);
    EXPECT_NEAR(first->pos.x(), 38 + 0.25 + 4, 0.51);
    for (const auto& [title, dx] : c.drawn) {
      const auto* drawn = FindText(texts, title);
      ASSERT_NE(drawn, nullptr) << title.toStdString();
      EXPECT_NEAR(drawn->pos.x() - first->pos.x(), dx, 1.01) << title.toStdString();
    }
  }
}

TEST_F(Pagination, EveryReportNumbersItsOwnPages) {
  auto first = NewReport();
  auto second = NewReport();
  for (VBReport* report : {first.get(), second.get()}) {
    AddFooterPageNumber(*report);
    AddSectionOfHeight(*report, 10, true);
    AddSectionOfHeight(*report, 10);
  }
  AddSectionOfHeight(*second, BodyHeight(*second));
  ReportPages pages;
  for (VBReport* report : {first.get(), second.get()}) {
    report->CheckReport();
    report->PreviewReport(pages);
  }
  ASSERT_EQ(pages.size(), 5);
  const QStringList expected = {"Strona 1/2", "Strona 2/2", "Strona 1/3", "Strona 2/3", "Strona 3/3"};
  for (int p = 0; p < 5; ++p) EXPECT_NE(FindText(TextsOf(pages[p]), expected[p]), nullptr) << p;
}

TEST_F(Pagination, OnlyA4TellsOffA4PaperAndDrawingAsksNothing) {
  // The A4 rule is asked by the print run right after the print dialog;
  // the page maker itself shows nothing and keeps the pages.
  struct Case {
    QPageSize paper;
    QPageLayout::Orientation orientation;
    bool offA4;
  };
  const std::vector<Case> cases = {{QPageSize(QPageSize::A4), QPageLayout::Portrait, false},
                                   {QPageSize(QPageSize::A4), QPageLayout::Landscape, true},
                                   {QPageSize(QPageSize::Letter), QPageLayout::Portrait, true}};
  for (const Case& c : cases) {
    PrinterDC->setPageSize(c.paper);
    PrinterDC->setPageOrientation(c.orientation);
    auto report = NewReport();
    EXPECT_FALSE(report->OffA4());  // not an A4-only printout
    report->SetOnlyA4(true);
    EXPECT_EQ(report->OffA4(), c.offA4) << int(report->PageHeight());
    vb::MsgBoxCapture capture;
    const ReportPages pages = Render(*report);
    EXPECT_EQ(pages.size(), 1);
    EXPECT_TRUE(capture.Calls().isEmpty());
  }
}

TEST_F(Pagination, CheckReportIsFalseWhenAMarkLeavesThePrintableArea) {
  // 600 dpi with 100 printer pixels of edge on every side: 16 screen pixels.
  reporttest::UsePdfPrinter(600, 100);
  struct Case {
    const char* what;
    std::function<void(VBReport&)> build;
    bool fits;
  };
  auto label = [](VBReportContainer& c, const QString& text, float left, float top, float width,
                  int alignment = 0) {
    VBReportSectionLabel* l = c.Labels(c.AddLabel());
    l->Caption = text;
    l->Left = left;
    l->Top = top;
    l->Width = width;
    l->Alignment = alignment;
  };
  auto table = [](VBReport& r, float width, int rows) {
    VBReportTable* t = r.Tables(r.AddTable("t"));
    t->SetColsCount(2);
    t->Cols(0)->Width = width / 2;
    t->Cols(1)->Width = width / 2;
    for (int i = 0; i < rows; ++i) t->SetCellText(t->AddRow(), 0, "x");
  };
  // A text's own advance in the labels' font, on the pass's picture: a text
  // ending within a few pixels of the edge is judged by its exact width, not
  // by a guess from its characters.
  const QString nearEdge = QStringLiteral("Zażółć gęślą jaźń WWW");
  QPicture picture;
  const float nearWidth =
      float(QFontMetrics(MakeQFont(StdFont(), picture.logicalDpiY()), &picture).horizontalAdvance(nearEdge));
  auto endingAt = [&](VBReport& r, float beyondEdge) {
    // Left is counted from the left margin (16); the printable area ends 16
    // before the right edge of the sheet.
    label(*r.Sections(r.AddSection("s")), nearEdge, r.PageWidth() - 32 - nearWidth + beyondEdge, 0, 400);
  };
  const std::vector<Case> cases = {
      {"empty body", [](VBReport&) {}, true},
      {"a short text in a box past the right edge",
       [&](VBReport& r) { label(*r.Sections(r.AddSection("s")), "Koniec", r.PageWidth() - 200, 0, 400); },
       true},
      {"a text ending on the edge", [&](VBReport& r) { endingAt(r, 0); }, true},
      {"a text ending a dozen pixels past the edge", [&](VBReport& r) { endingAt(r, 12); }, false},
      {"a centred text in a box past both edges, narrower than the area",
       [&](VBReport& r) { label(*r.Sections(r.AddSection("s")), nearEdge, -40, 0, r.PageWidth() + 40, 2); },
       true},
      {"section inside the margins",
       [&](VBReport& r) { label(*r.Sections(r.AddSection("s")), "Faktura", 0, 0, 300); }, true},
      {"a label reaching past the right edge",
       [&](VBReport& r) { label(*r.Sections(r.AddSection("s")), "Koniec", r.PageWidth() - 60, 0, 200); },
       false},
      {"a wide box, its text centred well inside",
       [&](VBReport& r) { label(*r.Sections(r.AddSection("s")), "Etykieta", 0, 0, r.PageWidth(), 2); }, true},
      {"a right-aligned text in a box past the edge",
       [&](VBReport& r) { label(*r.Sections(r.AddSection("s")), "Suma", 0, 0, r.PageWidth(), 1); }, false},
      {"a line across the whole sheet",
       [](VBReport& r) {
         VBReportSection* s = r.Sections(r.AddSection("s"));
         s->Lines(s->AddLine())->Width = r.PageWidth();
       },
       false},
      {"a table as wide as the printable width",
       [&](VBReport& r) { table(r, r.PageWidth() - r.MarginLeft() - r.MarginRight() - 1, 3); }, true},
      {"a table wider than the sheet", [&](VBReport& r) { table(r, r.PageWidth() + 40, 3); }, false},
      {"a section taller than the sheet",
       [&](VBReport& r) {
         VBReportSection* s = r.Sections(r.AddSection("s"));
         s->Lines(s->AddLine())->Height = r.PageHeight();
       },
       false},
      {"a footer label past the right edge",
       [&](VBReport& r) { label(*r.Footer(), "Strona #/%", r.PageWidth() - 40, 0, 100); }, false},
      {"a right-aligned footer label on the right margin",
       [&](VBReport& r) { label(*r.Footer(), "Strona #/%", -2, 0, 200, 1); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Margins of 0 are raised to the edge: the printable area begins there.
    auto report = NewReport(0, 0, 0, 0);
    EXPECT_NEAR(report->MarginLeft(), 16, 0.01);
    c.build(*report);
    EXPECT_EQ(report->CheckReport(), c.fits);
    EXPECT_GE(report->PageCount(), 1);  // the pass runs to its end either way
  }
}

// A column of line numbers sized for three digits: on the page the widest
// number stands whole inside it (centred, it starts right of the column's
// left padding), the width taken from the widest other column, the table as
// wide as before; a number column wide enough, and a second pass, change
// nothing.
TEST_F(Pagination, ANumberColumnGrowsToItsWidestNumber) {
  struct Case {
    const char* widest;
    bool grows;
  };
  for (const Case& c : {Case{"45874", true}, Case{"1002", true}, Case{"7", false}}) {
    SCOPED_TRACE(c.widest);
    auto report = NewReport();
    VBReportTable* table = report->Tables(report->AddTable("pozycje"));
    table->SetColsCount(3);
    const float widths[3] = {25, 400, 120};
    for (int i = 0; i < 3; ++i) {
      table->Cols(i)->Width = widths[i];
      table->Cols(i)->TextAlignment = i == 0 ? 2 : 0;
    }
    table->Left = 0;
    for (const char* lp : {"1", c.widest}) {
      const int row = table->AddRow();
      table->SetCellText(row, 0, QString(lp));
      table->SetCellText(row, 1, "Usługa");
      table->SetCellText(row, 2, "12,30");
    }
    report->CheckReport();
    const float lp = table->Cols(0)->Width;
    EXPECT_EQ(lp > 25, c.grows) << lp;
    EXPECT_FLOAT_EQ(table->Cols(0)->Width + table->Cols(1)->Width, 425);
    EXPECT_FLOAT_EQ(table->Cols(2)->Width, 120);
    ReportPages pages;
    report->PreviewReport(pages);
    EXPECT_FLOAT_EQ(table->Cols(0)->Width, lp);
    ASSERT_EQ(pages.size(), 1);
    const std::vector<reporttest::DrawnText> texts = TextsOf(pages[0]);
    const reporttest::DrawnText* number = FindText(texts, c.widest);
    ASSERT_TRUE(number);
    EXPECT_GE(number->pos.x(), report->MarginLeft() + report->GlobalLineWidth + 4);
  }
}

// What a fit learnt of a table holds while its cells stay as they were: a
// fit of the same widths again gives the widths it gave; a cell written
// since (a longer number, a name that would break again) is seen by the
// next fit, as by a fit of a table built so from the start.
TEST_F(Pagination, ANumberColumnFitSeesTheCellsWrittenSinceTheLastFit) {
  const QString name = "Usługa serwisowa – naprawa żurawia";
  const QFontMetricsF metrics(MakeQFont(StdFont::Make("Tahoma", 8), 96));
  const float tight = float(metrics.horizontalAdvance(name));
  // A unit column as wide as its longest unit: that unit fills it.
  const QString longUnit = "opakowanie";
  const float unitWidth = float(metrics.horizontalAdvance(longUnit)) + 8 + 2;
  const auto build = [&](VBReport& report, const QStringList& numbers, const QString& unit) {
    VBReportTable* table = report.Tables(report.AddTable("pozycje"));
    table->SetColsCount(3);
    const float widths[3] = {25, tight + 8 + 2, unitWidth};
    for (int i = 0; i < 3; ++i) table->Cols(i)->Width = widths[i];
    for (const QString& lp : numbers) {
      const int row = table->AddRow();
      table->SetCellText(row, 0, lp);
      table->SetCellText(row, 1, name);
      table->SetCellText(row, 2, unit);
    }
    return table;
  };
  const auto widths = [](const VBReportTable& t) {
    return std::vector<float>{t.Cols(0)->Width, t.Cols(1)->Width, t.Cols(2)->Width};
  };
  struct Case {
    const char* what;
    std::function<void(VBReportTable&)> write;
    QStringList numbers;  // the table built so at once
    QString unit;
  };
  const Case cases[] = {
      {"a longer number",
       [](VBReportTable& t) { t.SetCellText(1, 0, QString("2440000")); },
       {"1", "2440000"},
       "szt."},
      {"a unit that fills its column",
       [&](VBReportTable& t) {
         for (int r = 0; r < 2; ++r) t.SetCellText(r, 2, longUnit);
       },
       {"1", "2440"},
       longUnit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto report = NewReport();
    VBReportTable* table = build(*report, {"1", "2440"}, "szt.");
    const std::vector<float> before = widths(*table);
    report->CheckReport();
    const std::vector<float> fitted = widths(*table);
    ASSERT_GT(fitted[0], before[0]);
    // The same widths again: the same fit.
    for (int i = 0; i < 3; ++i) table->Cols(i)->Width = before[size_t(i)];
    report->CheckReport();
    EXPECT_EQ(widths(*table), fitted);
    // A cell written, the widths as built: the fit of a table built so.
    c.write(*table);
    for (int i = 0; i < 3; ++i) table->Cols(i)->Width = before[size_t(i)];
    report->CheckReport();
    auto fresh = NewReport();
    VBReportTable* reference = build(*fresh, c.numbers, c.unit);
    fresh->CheckReport();
    EXPECT_EQ(widths(*table), widths(*reference));
    EXPECT_NE(widths(*table), fitted);
  }
}

// The width a number column needs comes from a column whose texts keep their
// lines: a name that fills its column exactly stays on its one line while a
// column of short values gives; only where every other column would break a
// text again does the widest give, the number being whole coming first.
TEST_F(Pagination, ANumberColumnTakesItsWidthWhereNoTextBreaksAgain) {
  const QString name = "Usługa serwisowa – naprawa żurawia";
  const float tight = float(QFontMetricsF(MakeQFont(StdFont::Make("Tahoma", 8), 96)).horizontalAdvance(name));
  struct Case {
    const char* what;
    float unit, value;  // 0: no such column
    int donor;          // the column expected to give the width
  };
  // Of the columns with room, the widest gives it all, the first of equal
  // widths.
  for (const Case& c :
       {Case{"a value column has room", 60, 90, 3}, Case{"a unit column has room", 60, 0, 2},
        Case{"the wider of two with room, first", 90, 60, 2},
        Case{"the first of two with room of one width", 90, 90, 2}, Case{"no column has room", 0, 0, 1}}) {
    SCOPED_TRACE(c.what);
    auto report = NewReport();
    VBReportTable* table = report->Tables(report->AddTable("pozycje"));
    QList<float> widths = {25, tight + 8 + 2};
    if (c.unit > 0) widths << c.unit;
    if (c.value > 0) widths << c.value;
    table->SetColsCount(int(widths.size()));
    for (int i = 0; i < widths.size(); ++i) table->Cols(i)->Width = widths[i];
    for (const char* lp : {"1", "2440"}) {
      const int row = table->AddRow();
      table->SetCellText(row, 0, QString(lp));
      table->SetCellText(row, 1, name);
      if (c.unit > 0) table->SetCellText(row, 2, "szt.");
      if (c.value > 0) table->SetCellText(row, 3, "1234,56");
    }
    report->CheckReport();
    const float grown = table->Cols(0)->Width - 25;
    EXPECT_GT(grown, 0);
    for (int i = 1; i < widths.size(); ++i)
      EXPECT_FLOAT_EQ(table->Cols(i)->Width, i == c.donor ? widths[i] - grown : widths[i]) << i;
    // Done once: a second pass changes nothing.
    report->CheckReport();
    EXPECT_FLOAT_EQ(table->Cols(0)->Width, 25 + grown);
  }
}

}  // namespace

namespace {

// A row's height from each of its cells measured alone, in its own font.
float TallestCell(VBReport& report, HDC dc, const VBReportTable& table, int r) {
  const float fx =
      report.DCTwipsPerPixelX == 0 ? 1.0f : float(ScreenTwipsPerPixelX) / report.DCTwipsPerPixelX;
  float height = 0;
  for (int i = 0; i < table.GetColsCount(); ++i) {
    const QString style = table.Rows(r)->FontStyle(i);
    report.DrawStyles->ChangeFont(style.isEmpty() ? table.Cols(i)->TextFont : *report.FontStyle(style));
    height = qMax(height, TextEdit::MeasureTextHeight(dc, table.CellText(r, i), true,
                                                      table.Cols(i)->Width * fx - 2 * report.CellPaddingX));
  }
  return 2 * report.CellPaddingY + height;
}

}  // namespace

// The cells of a row are measured a font at a time: whatever the order of
// its fonts, the row is as tall as its tallest cell, and it leaves its last
// column's font selected, as a walk over its columns did. A style no font
// was registered for is refused.
TEST_F(Pagination, ARowOfManyFontsIsAsTallAsItsTallestCell) {
  auto report = NewReport();
  report->NewFontStyle("duzy", "Tahoma", 238, 14, true, false, false, false);
  report->NewFontStyle("maly", "Tahoma", 238, 6, false, true, false, false);
  VBReportTable* table = report->Tables(report->AddTable("t"));
  table->SetColsCount(4);
  for (int i = 0; i < 4; ++i) table->Cols(i)->Width = 80;
  struct Cell {
    const char* style;
    QString text;
  };
  const QString wrapping = QString("słowo ").repeated(12);
  const std::vector<std::vector<Cell>> rows = {
      {{"", "1"}, {"duzy", "Duży\r\ntekst\r\nw trzech"}, {"", "a"}, {"duzy", "b"}},
      {{"duzy", "jeden"}, {"", "x"}, {"maly", "1\r\n2\r\n3\r\n4\r\n5\r\n6"}, {"", "y"}},
      {{"", ""}, {"", "z"}, {"", "z"}, {"", wrapping}},
      {{"maly", wrapping}, {"duzy", "w"}, {"maly", "v"}, {"duzy", wrapping}},
      {{"duzy", "p"}, {"maly", "q"}, {"duzy", "r"}, {"maly", "s"}},
  };
  for (const std::vector<Cell>& cells : rows) {
    const int r = table->AddRow();
    for (int i = 0; i < 4; ++i) {
      table->SetCellText(r, i, cells[size_t(i)].text);
      table->Rows(r)->SetFontStyle(i, cells[size_t(i)].style);
    }
  }
  report->CheckReport();
  const QString key = report->BodyOrder().constLast().section(',', 1);

  QPicture picture;
  QPainter painter(&picture);
  DeviceContext dc(&painter);
  report->DrawStyles = std::make_unique<DCStyles>();
  report->DrawStyles->SethDC(&dc);
  for (int r = 0; r < table->GetRowsCount(); ++r) {
    SCOPED_TRACE(r);
    // Each row measured after each font, so that every font is the one
    // selected already once.
    for (const StdFont& before :
         {table->Cols(0)->TextFont, *report->FontStyle("duzy"), *report->FontStyle("maly")}) {
      report->DrawStyles->ChangeFont(before);
      const float height = report->MeasureTableRow(&dc, key, r);
      const QString last = table->Rows(r)->FontStyle(3);
      EXPECT_TRUE(
          report->DrawStyles->Selects(last.isEmpty() ? table->Cols(3)->TextFont : *report->FontStyle(last)));
      EXPECT_FLOAT_EQ(height, TallestCell(*report, &dc, *table, r));
    }
  }
  // The tall rows are told apart from the short ones.
  EXPECT_GT(report->MeasureTableRow(&dc, key, 1), report->MeasureTableRow(&dc, key, 4));

  table->Rows(4)->SetFontStyle(2, "nieznany");
  EXPECT_THROW(report->MeasureTableRow(&dc, key, 4), ReportError);
  report->DrawStyles.reset();
}
