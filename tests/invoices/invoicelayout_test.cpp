// The invoice and correction layouts: their sections, tables, names and page
// breaks, the item-column widths, the place of the totals, the margins and
// the failures of a template.
#include <gtest/gtest.h>

#include <QImage>

#include "invoice_fixture.h"
#include "invoices/print/fakturalayout.h"
#include "invoices/print/invoiceprint_data.h"
#include "invoices/print/korektalayout.h"
#include "invoices/print/layout_common.h"
#include "reports/printkit.h"
#include "reports/reporterror.h"

using namespace invoicetest;

namespace {

// The twelve item columns' widths from a stosunek_pol value, as both layouts
// share them out.
QVector<float> ItemColumnWidths(const QString& ratios, double width) {
  // Parsing comes first, then the sharing out of width over twelve columns; a bad value throws
  // ReportError from this call, which the ratio test below relies on.
  return ColumnWidths(ParseColumnRatios(ratios), 12, width);
}

using InvoiceLayout = InvoicePrintTest;

// Names in index order. The same indices appear in BodyOrder as "Section,n", so a changed order
// here shifts the expected body order too.
QStringList SectionNames(const VBReport& r) {
  QStringList names;
  for (int i = 0; i < r.SectionsCount(); ++i) names << r.Sections(i)->Name;
  return names;
}

QStringList TableNames(const VBReport& r) {
  QStringList names;
  for (int i = 0; i < r.TablesCount(); ++i) names << r.Tables(i)->Name;
  return names;
}

// The sections with BreakPage set, in report order; this is how the tests see where one copy ends
// and the next begins.
QStringList Breaks(const VBReport& r) {
  QStringList names;
  for (int i = 0; i < r.SectionsCount(); ++i)
    if (r.Sections(i)->BreakPage) names << r.Sections(i)->Name;
  return names;
}

// Builds three copies and checks them by name: the number in brackets is the copy's index, counted
// from 0, and the five sections and two tables repeat for each. The message boxes are captured so
// that a prompt during the build is seen as a failure.
TEST_F(InvoiceLayout, InvoiceCopiesAreGroupsSeparatedByPageBreaks) {
  vb::MsgBoxCapture boxes;
  auto report = BuildFakturaReport(3, DefaultTemplate());
  ASSERT_TRUE(report);
  EXPECT_TRUE(boxes.Calls().isEmpty());
  EXPECT_EQ(SectionNames(*report),
            QStringList({"top[0]", "waluta[0]", "razem[0]", "bottom[0]", "podpisy[0]", "top[1]", "waluta[1]",
                         "razem[1]", "bottom[1]", "podpisy[1]", "top[2]", "waluta[2]", "razem[2]",
                         "bottom[2]", "podpisy[2]"}));
  EXPECT_EQ(TableNames(*report), QStringList({"tabela_big[0]", "tabela_small[0]", "tabela_big[1]",
                                              "tabela_small[1]", "tabela_big[2]", "tabela_small[2]"}));
  // The break sits on the last section of a copy when another copy follows, so three copies have
  // two breaks and podpisy[2] has none.
  EXPECT_EQ(Breaks(*report), QStringList({"podpisy[0]", "podpisy[1]"}));
  // Body order of one copy: top, waluta, tabela_big, razem, tabela_small, bottom, podpisy.
  EXPECT_EQ(report->BodyOrder().mid(0, 7), QStringList({"Section,0", "Section,1", "Table,0", "Section,2",
                                                        "Table,1", "Section,3", "Section,4"}));
  // Report settings and the fixed captions.
  EXPECT_EQ(report->MarginBottom(), 0);
  EXPECT_EQ(report->Orientation(), 1);
  EXPECT_EQ(report->DefaultFont.Name, "Tahoma");
  EXPECT_DOUBLE_EQ(report->DefaultFont.Size, 8.5);
  EXPECT_EQ(report->DefaultFont.Charset, 238);
  EXPECT_EQ(report->Footer()->Labels(0)->Caption, "Strona #/%");
  EXPECT_EQ(report->Footer()->Labels(0)->Left, -2);
  // The second copy is read here, so its captions and counts are proved for a later copy and not
  // just for the first.
  const VBReportSection& top = *report->Sections("top[1]");
  EXPECT_EQ(top.GetLabelsCount(), 8);
  EXPECT_EQ(top.GetTextBoxsCount(), 8);
  EXPECT_EQ(top.GetImagesCount(), 1);
  EXPECT_EQ(top.Labels(1)->Caption, "ORYGINAŁ");
  EXPECT_EQ(top.TextBoxs(2)->Text, "FAKTURA VAT");
  EXPECT_EQ(top.Labels(6)->Caption, "Termin zapłaty:");
  EXPECT_EQ(top.Height, 335);
  EXPECT_EQ(report->Sections("bottom[0]")->Height, 190);
  EXPECT_EQ(report->Sections("razem[0]")->Labels(0)->Caption, "Suma razem:\r\n\r\nW tym:");
  EXPECT_EQ(report->Sections("podpisy[0]")->Labels(0)->Caption, QString(113, '.'));
  const VBReportTable& big = *report->Tables("tabela_big[0]");
  EXPECT_EQ(big.Cols(11)->Title, "Wartość Brutto");
  EXPECT_EQ(big.Cols(5)->TextAlignment, 1);
  EXPECT_TRUE(big.BorderTitleTop);
  EXPECT_TRUE(big.Cols(0)->TitleFont.Bold);
  EXPECT_FALSE(big.Cols(0)->TextFont.Bold);
  EXPECT_EQ(big.Left, -2);
  // The VAT table sits under the last four item columns.
  const VBReportTable& small = *report->Tables("tabela_small[0]");
  for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(small.Cols(c)->Width, big.Cols(8 + c)->Width);
  // No copies: the page-number label alone.
  auto none = BuildFakturaReport(0, DefaultTemplate());
  // Zero copies is not a failed build: the result is a report without sections or tables, not a
  // null pointer.
  ASSERT_TRUE(none);
  EXPECT_EQ(none->SectionsCount(), 0);
  EXPECT_EQ(none->TablesCount(), 0);
  EXPECT_EQ(none->Footer()->GetLabelsCount(), 1);
}

// A copy of the correction is twelve sections and three tables, so three copies give 36 and 9. The
// "noname" sections are numbered through the whole report, four to a copy: copy 1 holds noname[4]
// to noname[7], and copy 2 ends with noname[11].
TEST_F(InvoiceLayout, CorrectionCopiesHaveFifteenEntriesEach) {
  vb::MsgBoxCapture boxes;
  auto report = BuildKorektaReport(3, DefaultTemplate());
  ASSERT_TRUE(report);
  EXPECT_EQ(report->SectionsCount(), 36);
  EXPECT_EQ(report->TablesCount(), 9);
  const QStringList copy1 = {"top[1]",         "korekta_dane[1]", "waluta[1]",     "noname[4]",
                             "razem_stare[1]", "noname[5]",       "razem_nowe[1]", "roznice_pod[1]",
                             "noname[6]",      "noname[7]",       "bottom[1]",     "podpisy[1]"};
  // Copy 1 starts at section 1 x 12 = 12. By the same count section 33 is the tenth of copy 2 (24
  // + 9), and 35 is its last.
  EXPECT_EQ(SectionNames(*report).mid(12, 12), copy1);
  EXPECT_EQ(report->Sections(35)->Name, "podpisy[2]");
  EXPECT_EQ(report->Sections(33)->Name, "noname[11]");
  EXPECT_EQ(TableNames(*report).mid(3, 3),
            QStringList({"tabela_big_stare[1]", "tabela_big_nowe[1]", "tabela_small[1]"}));
  EXPECT_EQ(Breaks(*report), QStringList({"podpisy[0]", "podpisy[1]"}));
  EXPECT_EQ(report->Sections("noname[4]")->Labels(0)->Caption, "STAN POPRZEDNI:");
  EXPECT_EQ(report->Sections("noname[5]")->Labels(0)->Caption, "JEST:");
  EXPECT_EQ(report->Sections("noname[6]")->Labels(0)->Caption, "Różnice ze względu na podatek VAT:");
  EXPECT_EQ(report->Sections("top[0]")->TextBoxs(2)->Text, "FAKTURA VAT KORYGUJĄCA");
  EXPECT_EQ(report->Sections("korekta_dane[0]")->Labels(1)->Caption, "Data wystawienia faktury VAT:");
  EXPECT_EQ(report->Sections("podpisy[0]")->Labels(0)->Top, 50);
  EXPECT_FALSE(report->Sections("razem_stare[0]")->Labels(0)->Font.Bold);
  EXPECT_DOUBLE_EQ(report->DefaultFont.Size, 8);
  EXPECT_EQ(report->Tables("tabela_small[0]")->Left, 0);
  // The item tables are 5 pixels narrower than the space between the margins.
  float sum = 0;
  for (int c = 0; c < 12; ++c) sum += report->Tables(0)->Cols(c)->Width;
  // The margins are taken from the report itself, so the check holds for whatever printer edge or
  // setting they came from; the tolerance covers the adding up of twelve floats.
  EXPECT_NEAR(sum, report->PageWidth() - report->MarginLeft() - report->MarginRight() - 5, 0.01);
  // The difference row stands under the new totals.
  const VBReportSection& diff = *report->Sections("roznice_pod[2]");
  // The two rows come from different copies on purpose or not, the comparison holds because the
  // copies share the same column widths.
  const VBReportSection& nowe = *report->Sections("razem_nowe[0]");
  EXPECT_FLOAT_EQ(diff.TextBoxs(2)->Left, nowe.TextBoxs(2)->Left);
  EXPECT_EQ(diff.Labels(0)->Caption, "Zmiana:");

  // With a single copy there is nothing to separate, so no section carries a break. The box check
  // at the end covers both builds of this test.
  auto one = BuildKorektaReport(1, DefaultTemplate());
  ASSERT_TRUE(one);
  EXPECT_EQ(one->SectionsCount(), 12);
  EXPECT_EQ(one->TablesCount(), 3);
  EXPECT_TRUE(Breaks(*one).isEmpty());
  EXPECT_TRUE(boxes.Calls().isEmpty());
}

// Needs no company file or printer, hence no fixture: a column's width is the total width times
// its ratio, divided by the sum S of the ratios.
TEST(InvoiceColumns, WidthsFollowTheRatiosWithAnEvenRoundedSum) {
  const QVector<float> w = ItemColumnWidths("1:10:3:2:3:3:3:3:3:2:3:3", 690);
  ASSERT_EQ(w.size(), 12);
  EXPECT_NEAR(w[0], 690.0 / 39, 1e-4);   // S = 39: 17,69...
  EXPECT_NEAR(w[1], 6900.0 / 39, 1e-4);  // 176,92...
  float sum = 0;
  for (float x : w) sum += x;
  EXPECT_NEAR(sum, 690, 1e-3);
  // Halves go to the even neighbour at every step: 0,5 -> 0, then 1,5 -> 2,
  // ..., so S = 12 rather than 11.
  const QVector<float> halves = ItemColumnWidths("0,5:1:1:1:1:1:1:1:1:1:1:1,5", 120);
  // 120 x 1 / 12 = 10; with S = 11 the column would come out at about 10,91.
  EXPECT_NEAR(halves[1], 10, 1e-4);
  // A thirteenth ratio only widens S.
  const QVector<float> thirteen = ItemColumnWidths("1:1:1:1:1:1:1:1:1:1:1:1:12", 240);
  // S is 12 + 12 = 24, so a column gets 240 / 24 = 10 and the twelve together fill just half of
  // the width.
  EXPECT_NEAR(thirteen[0], 10, 1e-4);
  // In turn: too few ratios, one that is no number, a sum of zero that could not be divided by, an
  // empty text, and two ratios that each fit a 16-bit integer while their sum, 33000, does not.
  for (const char* bad : {"1:1:1", "1:1:1:1:1:1:1:1:1:1:1:x", "0:0:0:0:0:0:0:0:0:0:0:0", "",
                          "30000:3000:0:0:0:0:0:0:0:0:0:0"}) {
    SCOPED_TRACE(bad);
    // At this level the error is thrown; the report builders turn it into a message box and a null
    // result, as the bad template test shows.
    EXPECT_THROW(ItemColumnWidths(bad, 690), ReportError);
  }
}

// The table is made by hand with round widths, so the geometry can be worked out on paper. Column
// 4 has no width, yet its line still counts in the offsets.
TEST_F(InvoiceLayout, TotalsStandUnderTheirColumns) {
  VBReport report;
  VBReportTable& t = *report.Tables(report.AddTable("tabela_big"));
  t.SetColsCount(12);
  const float widths[12] = {20, 150, 40, 30, 0, 40, 60, 60, 70, 30, 70, 80};
  for (int c = 0; c < 12; ++c) t.Cols(c)->Width = widths[c];
  const invoiceprint::TotalsGeometry g = invoiceprint::TotalsUnder(t, 0.25f);
  EXPECT_EQ(g.labelColumn, 7);
  EXPECT_FLOAT_EQ(g.labelWidth, 60);
  EXPECT_FLOAT_EQ(g.labelLeft, 341.75f);  // 340 + 7 x 0,25
  // The first amount stands in column 8: columns 0 to 7 add up to 400, eight lines add 2, and an
  // inset of 2 pixels gives 404. The inset applies on both sides, so the box is 70 - 4 = 66 wide.
  // The third amount stands in column 11, at 574,75.
  EXPECT_FLOAT_EQ(g.boxLeft[0], 400 + 8 * 0.25f + 2);
  EXPECT_FLOAT_EQ(g.boxWidth[0], 66);
  EXPECT_FLOAT_EQ(g.boxLeft[2], 400 + 70 + 30 + 70 + 11 * 0.25f + 2);
  // With columns 0 to 7 all hidden, no column is left of the amounts to carry the caption, and -1
  // says so.
  for (int c = 0; c < 8; ++c) t.Cols(c)->Width = 0;
  EXPECT_EQ(invoiceprint::TotalsUnder(t, 0.25f).labelColumn, -1);

  // The same geometry in a built invoice: under "Cena brutto".
  auto built = BuildFakturaReport(1, TemplateWith({{"stosunek_pol", "25:265:0:30:0:50:65:60:75:35:65:75"}}));
  ASSERT_TRUE(built);
  const VBReportTable& big = *built->Tables(0);
  const VBReportSectionLabel& label = *built->Sections("razem[0]")->Labels(0);
  EXPECT_FLOAT_EQ(label.Width, big.Cols(7)->Width);
  // The 0,25 must equal the line width the build uses, or the two offsets drift apart by seven
  // times the difference.
  EXPECT_FLOAT_EQ(label.Left, invoiceprint::ColumnOffset(big, 7, 0.25f));
  EXPECT_EQ(label.Alignment, 1);  // razem_cap
}

TEST_F(InvoiceLayout, MarginsComeFromTheSettingsAsWholePixels) {
  struct Case {
    QString text;
    float margin;
  };
  // Empty or unreadable text counts as 0, and a decimal comma is understood: "12,6" becomes 12,6
  // and is rounded to 13.
  for (const Case& c : std::vector<Case>{{"", 0}, {"abc", 0}, {"12,6", 13}, {"40", 40}}) {
    SCOPED_TRACE(c.text.toStdString());
    WriteIni("general", "Drukarka_Margines_Lewy", c.text, "Kolvane.ini");
    WriteIni("general", "Drukarka_Margines_Dolny", c.text, "Kolvane.ini");
    EXPECT_EQ(PrintMargin("Drukarka_Margines_Lewy"), c.margin);
    auto invoice = BuildFakturaReport(1, DefaultTemplate());
    auto correction = BuildKorektaReport(1, DefaultTemplate());
    ASSERT_TRUE(invoice && correction);
    EXPECT_EQ(invoice->MarginLeft(), c.margin);  // the PDF printer has no unprintable edge
    // The two layouts differ here: the invoice keeps a bottom margin of 0 whatever the setting
    // says, while the correction follows it.
    EXPECT_EQ(invoice->MarginBottom(), 0);
    EXPECT_EQ(correction->MarginBottom(), c.margin);
  }
  // The printer's edge still wins: 50 printer pixels at 1200 dpi are 4 screen pixels.
  reporttest::UsePdfPrinter(1200, 50);
  // The setting is emptied to 0, so the margin of 4 can come from the printer's edge alone: 50 x
  // 96 / 1200 = 4.
  WriteIni("general", "Drukarka_Margines_Lewy", "", "Kolvane.ini");
  auto edged = BuildFakturaReport(1, DefaultTemplate());
  ASSERT_TRUE(edged);
  EXPECT_NEAR(edged->MarginLeft(), 4, 0.01);
}

TEST_F(InvoiceLayout, ABadTemplateFailsTheBuildWithItsMessage) {
  struct Case {
    QString path;
    bool invoice;
  };
  const QString missing = testsupport::TempDir() + "/brak.zvs";
  // TemplateWith removes a line for a null value; an empty but non-null string would leave the key
  // in place with nothing after it.
  const QString noBorders = TemplateWith({{"obramowanie_naglowek", QString()}});
  const QString badRatio = TemplateWith({{"stosunek_pol", "1:2:x:1:1:1:1:1:1:1:1:1"}});
  for (const QString& path : {missing, noBorders, badRatio}) {
    // Both builders must fail alike on each template: no report, and one message box rather than
    // several.
    for (bool invoice : {true, false}) {
      SCOPED_TRACE(path.toStdString());
      vb::MsgBoxCapture boxes;
      auto report = invoice ? BuildFakturaReport(1, path) : BuildKorektaReport(1, path);
      EXPECT_FALSE(report);
      ASSERT_EQ(boxes.Calls().size(), 1);
      EXPECT_TRUE(boxes.LastPrompt().startsWith("Nastąpił nieoczekiwany błąd: "))
          << boxes.LastPrompt().toStdString();
      // The two messages differ in their last character, an exclamation mark for the invoice and a
      // full stop for the correction.
      EXPECT_TRUE(boxes.LastPrompt().endsWith(invoice ? "!" : ".")) << boxes.LastPrompt().toStdString();
    }
  }
  // A failed build must not leave a file behind at the path it could not read.
  EXPECT_FALSE(QFile::exists(missing));
  // Without a printer context: the printer prompt alone, nothing read.
  PrinterDC.reset();
  vb::MsgBoxCapture boxes;
  // The answer is set before the build because the prompt comes up inside it; after "No" the
  // builder gives up and returns null.
  boxes.Answer(vb::vbNo);
  EXPECT_FALSE(BuildFakturaReport(1, DefaultTemplate()));
  EXPECT_EQ(boxes.Calls().size(), 1);
}

TEST_F(InvoiceLayout, TheLogoWarnsOncePerInvoiceCopyWhenItsFileIsMissing) {
  // No ReloadOptions follows the update, so the build has to pick up the new path by itself.
  CurrentDatabase->Execute("UPDATE opcje_dane_firmy SET logo = ?",
                           {testsupport::TempDir() + "/brak_logo.png"});
  {
    vb::MsgBoxCapture boxes;
    auto report = BuildFakturaReport(2, DefaultTemplate());
    ASSERT_TRUE(report);
    ASSERT_EQ(boxes.Calls().size(), 2);
    EXPECT_EQ(
        boxes.LastPrompt(),
        "Proszę sprawdzić opcję logo na fakturze! Nie można znaleźć pliku do logo! Logo zostanie pominięte.");
    // The image keeps its place in the section with a null picture, so code that reaches it by
    // index still works.
    EXPECT_TRUE(report->Sections("top[1]")->Images(0)->Picture->isNull());
    // The correction leaves it out without a word.
    boxes.Clear();
    // The two warnings of the invoice are cleared first; otherwise they would still be counted
    // against the correction.
    EXPECT_TRUE(BuildKorektaReport(2, DefaultTemplate()));
    EXPECT_TRUE(boxes.Calls().isEmpty());
  }
  // An empty logo text is no logo; a real picture is loaded.
  CurrentDatabase->Execute("UPDATE opcje_dane_firmy SET logo = ''");
  {
    vb::MsgBoxCapture boxes;
    EXPECT_TRUE(BuildFakturaReport(1, DefaultTemplate()));
    EXPECT_TRUE(boxes.Calls().isEmpty());
  }
  const QString png = testsupport::TempDir() + "/logo.png";
  QImage logo(40, 20, QImage::Format_RGB32);
  logo.fill(Qt::red);
  ASSERT_TRUE(logo.save(png));
  CurrentDatabase->Execute("UPDATE opcje_dane_firmy SET logo = ?", {png});
  auto report = BuildFakturaReport(1, DefaultTemplate());
  ASSERT_TRUE(report);
  // The picture keeps its own 40 x 20 pixels, while the frame it is shown in is 160 x 60 and does
  // not take its size from the file.
  const VBReportSectionImage& image = *report->Sections("top[0]")->Images(0);
  EXPECT_EQ(image.Picture->size(), QSize(40, 20));
  EXPECT_EQ(image.Width, 160);
  EXPECT_EQ(image.Height, 60);
}

TEST_F(InvoiceLayout, MarkerFileAndStyleRecord) {
  // brenvik.is: item names in 12 points, the other cells as "tabela_wartosci".
  const QString program = testsupport::TempDir("program");
  // Moving the program folder does not move the template: SetUp has already fixed the path that
  // DefaultTemplate returns.
  platform::SetProgramFolder(program);
  QFile marker(program + "/brenvik.is");
  ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
  // The file stays empty; its presence is enough to change the font.
  marker.close();
  auto report = BuildFakturaReport(1, DefaultTemplate());
  ASSERT_TRUE(report);
  EXPECT_DOUBLE_EQ(report->Tables(0)->Cols(1)->TextFont.Size, 12);
  EXPECT_DOUBLE_EQ(report->Tables(0)->Cols(2)->TextFont.Size, 8);
  // The folder is put back before the next build, so that the marker has no part in the fallback
  // checked below.
  platform::SetProgramFolder(QString());
  // Without "tabela_naglowek" the item titles take the "do_zaplaty_cap" read before them.
  auto fallback = BuildFakturaReport(1, TemplateWith({{"tabela_naglowek", QString()}}));
  ASSERT_TRUE(fallback);
  EXPECT_EQ(fallback->Tables(0)->Cols(0)->TitleFont.Name, "Times New Roman");
  EXPECT_DOUBLE_EQ(fallback->Tables(0)->Cols(0)->TitleFont.Size, 16);
}

}  // namespace
