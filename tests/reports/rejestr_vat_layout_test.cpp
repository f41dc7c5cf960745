// The printed VAT register laid out from gathered data: the page, title and
// month, the thirteen columns of both registers with their widths, the rows
// of an entry, the borders the template cannot switch off, the totals and
// summary, and the template faults that end the build.
#include <gtest/gtest.h>

#include <initializer_list>

#include "platform/msgbox.h"
#include "platform/paths.h"
#include "reports/invoicereports/rejestr_vat.h"
#include "reports/printkit.h"
#include "reports/report_fixture.h"
#include "reports/template.h"
#include "reports/vbreport.h"

namespace {

// The tests here check the built report object and print nothing: a made-up register and a
// template text go into BuildRejestrVatReport, and the columns, cells, captions and fonts of the
// returned VBReport are read back. Every build needs the printer that SetUp puts into the shared
// PrinterDC. Many expected numbers come from the template file in the program folder, so editing
// that file can change the results. Template faults are tested through BuildPrintout, which turns
// a failed build into a null report and a message box that the test captures.
class RejestrVatLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    // The reset comes first because it also drops PrinterDC; the other way round, the tests would
    // run without a printer.
    reporttest::ResetPrinterState();
    reporttest::UsePdfPrinter(1200, 0);
  }
  // The printer choice is global, so it is cleared again for whichever test runs next.
  void TearDown() override { reporttest::ResetPrinterState(); }

  static QString Template() {
    return ReadTemplateFile(platform::ProgramFolder() + "/szablony/rejestr_vat/Domyslny.zvs");
  }
  // Changes each line whose first word is exactly the key. A null value blanks the line, which
  // takes the entry out, while an empty non-null one would keep the key with nothing after it. If
  // no line has the key, the text comes back unchanged.
  static QString TemplateWith(const QString& key, const QString& value) {
    QStringList lines = Template().split("\r\n");
    for (QString& line : lines)
      if (line.section(' ', 0, 0) == key) line = value.isNull() ? QString() : key + ' ' + value;
    return lines.join("\r\n");
  }
  // Builds one ordinary entry with two VAT rates and one correction without rates; rodzaj 0 is the
  // sales register and 1 the purchase register.
  static RejestrVatPrintData Data(int rodzaj) {
    RejestrVatPrintData d;
    d.rodzaj = rodzaj;
    d.miesiac = 3;
    d.rok = 2024;
    d.firma = {true, "Biuro Wrzos", "30-001", "Kraków", "Floriańska 1", "676-000-00-00"};
    RejestrVatWpis w;
    w.dataObowiazku = "28.02.2024";
    w.dataOtrzymania = "02.03.2024";
    w.kontrahent = "Hurtownia\r\n31-100 Kraków, Polna 1\r\nNIP: 1";
    w.numer = "FZ/123/2024";
    w.brutto = "1338,00";
    w.vat = "238,00";
    w.netto = "1100,00";
    // The rates add up to the entry's own amounts: 100 + 1000 = 1100 net, 8 + 230 = 238 VAT, 108 +
    // 1230 = 1338 gross.
    w.stawki = {{"100,00", "8", "8,00", "108,00"}, {"1000,00", "23", "230,00", "1230,00"}};
    // The list holds a copy, so w can be altered below into the correction without touching the
    // first entry.
    d.wpisy = {w};
    w.korekta = true;
    w.numer = "Nr korekty: K/1\r\nNr faktury korygowanej: FZ/123/2024";
    w.stawki.clear();
    d.wpisy.append(w);
    d.razemNetto = "1100,00";
    d.razemVat = "238,00";
    d.razemBrutto = "1338,00";
    d.razemZw = "0,00";
    d.podsumowanie = {{"100,00", "8", "8,00", "108,00"}};
    return d;
  }
  // The moment of creation is fixed, so the stamp in the header can be compared word for word. The
  // default template is read anew on each call.
  static std::unique_ptr<VBReport> Build(int rodzaj, const QString& t = Template()) {
    return BuildRejestrVatReport(Data(rodzaj), t, QDateTime(QDate(2024, 4, 2), QTime(9, 7)));
  }
};

TEST_F(RejestrVatLayout, PageTitleAndColumnsOfBothRegisters) {
  auto sale = Build(0);
  EXPECT_EQ(sale->Title, "Rejestr sprzedaży VAT");
  EXPECT_EQ(sale->Orientation(), 2);
  // The fixture's printer is portrait, so the landscape page comes from the report itself.
  EXPECT_GT(sale->PageWidth(), sale->PageHeight());
  EXPECT_EQ(sale->MarginLeft(), 60);
  EXPECT_EQ(sale->Header()->Labels(0)->Caption, "Rejestr sprzedaży VAT\r\nna miesiąc: 03/2024");
  EXPECT_EQ(sale->Header()->TextBoxs(1)->Text, "Raport utworzono o 09:07 dnia 02.04.2024");
  EXPECT_EQ(sale->Footer()->Labels(0)->Caption, "Strona #/%");
  // Each item is a kind and its index: the register, the totals, the exempt sales with the heading
  // for the rates, then the summary by rate.
  EXPECT_EQ(sale->BodyOrder(), QStringList({"Table,0", "Section,0", "Section,1", "Table,1"}));

  VBReportTable* t = sale->Tables(0);
  ASSERT_EQ(t->GetColsCount(), 13);
  EXPECT_EQ(t->Left, -2);
  EXPECT_EQ(t->Cols(1)->Title, "Data powstania obowiązku podatkowego");
  EXPECT_EQ(t->Cols(2)->Title, "Data otrzymania");
  // The sales register keeps the receipt date as a hidden column of no width, so column numbers
  // stay the same in both registers.
  EXPECT_FALSE(t->Cols(2)->Visible);
  EXPECT_EQ(t->Cols(2)->Width, 0);
  EXPECT_EQ(t->Cols(3)->Title, "Nabywca towaru lub usługi");
  EXPECT_EQ(t->Cols(5)->Title, "Wartość brutto sprzedaży");
  EXPECT_EQ(t->Cols(8)->Title, "Sprzedaż zwolniona od podatku VAT");
  EXPECT_EQ(t->Cols(9)->Title, "Sprzedaż według\r\nstawek VAT");
  // One title spans columns 9 to 12; their separate headings are therefore cells of the entry's
  // first row, as checked below.
  EXPECT_EQ(t->Cols(9)->TitleColspan, 4);
  float visible = 0;
  for (int i = 0; i < 13; ++i) visible += t->Cols(i)->Width;
  const float w = sale->PageWidth() - sale->MarginLeft() - sale->MarginRight();
  EXPECT_NEAR(visible, w, 0.1);  // the visible columns fill the width
  EXPECT_EQ(t->Cols(3)->TextFont.Size, 7);
  EXPECT_EQ(t->Cols(8)->TitleFont.Size, 7);
  EXPECT_EQ(t->Cols(1)->TitleFont.Size, 7);
  EXPECT_EQ(t->Cols(1)->TextAlignment, 2);
  EXPECT_EQ(t->Cols(5)->TextAlignment, 1);

  // The entry's first row, its rate rows, and the correction's number in "mini".
  EXPECT_EQ(t->CellText(0, 0), "1");
  EXPECT_EQ(t->CellText(0, 1), "28.02.2024");
  EXPECT_EQ(t->CellText(0, 9), "Wartość\r\nnetto");
  EXPECT_EQ(t->Rows(0)->FontStyle(9), "mini");
  EXPECT_EQ(t->Rows(0)->FontStyle(4), "");
  // A rate row merges columns 0 to 8 into one cell and leaves 9 to 12 for the rate's figures.
  EXPECT_EQ(t->Rows(1)->Colspan(0), 9);
  EXPECT_EQ(QStringList({t->CellText(2, 9), t->CellText(2, 10), t->CellText(2, 11), t->CellText(2, 12)}),
            QStringList({"1000,00", "23", "230,00", "1230,00"}));
  // The first entry takes rows 0 to 2, one for itself and one for each of its two rates, so the
  // correction starts at row 3 with number 2.
  EXPECT_EQ(t->CellText(3, 0), "2");
  EXPECT_EQ(t->Rows(3)->FontStyle(4), "mini");
  ASSERT_NE(sale->FontStyle("mini"), nullptr);
  EXPECT_EQ(sale->FontStyle("mini")->Size, 7);

  auto purchase = Build(1);
  VBReportTable* p = purchase->Tables(0);
  EXPECT_EQ(purchase->Title, "Rejestr zakupu VAT");
  // Purchases swap the two dates: receipt comes first, and the date of the tax obligation moves to
  // column 2, in titles and cells alike.
  EXPECT_EQ(p->Cols(1)->Title, "Data otrzymania");
  EXPECT_EQ(p->Cols(1)->TextAlignment, 0);
  EXPECT_EQ(p->Cols(2)->Title, "Data powstania obowiązku podatkowego");
  EXPECT_EQ(p->Cols(2)->TitleFont.Size, 7);
  EXPECT_EQ(p->CellText(0, 1), "02.03.2024");
  EXPECT_EQ(p->CellText(0, 2), "28.02.2024");
  EXPECT_EQ(p->Cols(3)->Title, "Sprzedawca towaru lub usługi");
  EXPECT_EQ(p->Cols(8)->Title, "Zakup zwolniony od podatku VAT");
}

TEST_F(RejestrVatLayout, EqualProportionsAndBordersAlwaysOn) {
  const QString t = TemplateWith("stosunek_pol", "1:1:1:1:1:1:1:1:1:1:1:1:1");
  // The chained replacements match whole entries literally, so their search texts have to follow
  // the template file when its borders or proportions change.
  const QString noBorders = TemplateWith("obramowanie_naglowek", "False;False;False;False")
                                .replace("obramowanie_wartosci 1;1;1;1", "obramowanie_wartosci 0;0;0;0")
                                .replace("stosunek_pol 25:70:70:190:90:80:70:80:80:70:40:60:70",
                                         "stosunek_pol 1:1:1:1:1:1:1:1:1:1:1:1:1");
  for (const QString& text : {t, noBorders}) {
    auto purchase = Build(1, text);
    auto sale = Build(0, text);
    const float w = purchase->PageWidth() - purchase->MarginLeft() - purchase->MarginRight();
    for (int i = 0; i < 13; ++i) {
      EXPECT_NEAR(purchase->Tables(0)->Cols(i)->Width, w / 13, 0.01) << i;
      // With equal proportions a purchase column gets 1/13 of the width, but a sales column gets
      // 1/12, because the hidden column 2 takes no share.
      if (i != 2) {
        EXPECT_NEAR(sale->Tables(0)->Cols(i)->Width, w / 12, 0.01) << i;
      }
    }
    for (VBReport* r : {purchase.get(), sale.get()})
      for (VBReportTable* table : {r->Tables(0), r->Tables(1)})
        for (bool b : {table->BorderTitleTop, table->BorderTitleBottom, table->BorderTitleVerticalOutside,
                       table->BorderTitleVerticalInside, table->BorderRowsTop, table->BorderRowsBottom,
                       table->BorderRowsVerticalOutside, table->BorderRowsVerticalInside})
          EXPECT_TRUE(b);
  }
}

TEST_F(RejestrVatLayout, TotalsExemptAndSummary) {
  auto sale = Build(0);
  VBReportSection* razem = sale->Sections(0);
  EXPECT_EQ(razem->Labels(0)->Caption, "Razem:");
  EXPECT_EQ(razem->Lines(0)->Width, 800);
  EXPECT_EQ(razem->Lines(0)->Top, 46);
  EXPECT_EQ(razem->Labels(1)->Caption, "Całkowita wartość netto:");
  EXPECT_EQ(QStringList({razem->TextBoxs(0)->Text, razem->TextBoxs(1)->Text, razem->TextBoxs(2)->Text}),
            QStringList({"1100,00", "238,00", "1338,00"}));
  VBReportSection* zw = sale->Sections(1);
  EXPECT_EQ(zw->Labels(0)->Caption, "Całkowita sprzedaż zwolniona od podatku:");
  EXPECT_EQ(zw->TextBoxs(0)->Text, "0,00");
  EXPECT_EQ(zw->Labels(1)->Caption, "Całkowita sprzedaż według stawek VAT:\r\n");
  EXPECT_EQ(Build(1)->Sections(1)->Labels(0)->Caption, "Całkowity zakup zwolniony od podatku:");

  VBReportTable* s = sale->Tables(1);
  EXPECT_EQ(s->Left, 0);
  // Small whole numbers are exact in a float, so these widths can be compared without a tolerance.
  const float widths[] = {130, 80, 130, 130};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(s->Cols(i)->Width, widths[i]);
    EXPECT_TRUE(s->Cols(i)->TitleFont.Bold);
    EXPECT_EQ(s->Cols(i)->TextAlignment, 1);
  }
  EXPECT_EQ(s->Cols(3)->Title, "Wartość Brutto");
  EXPECT_EQ(s->CellText(0, 1), "8");

  // Without "wg_vat_cap" its label takes the style of "wartosc_zw".
  auto noCap = Build(0, TemplateWith("wg_vat_cap", QString()));
  TemplateStyle zwStyle;
  // The expected style is read from the unchanged template, and the test stops here if it is
  // missing, since the comparisons below would mean nothing.
  ASSERT_TRUE(GetTemplateStyle("wartosc_zw", Template(), zwStyle));
  const VBReportSectionLabel* cap = noCap->Sections(1)->Labels(1);
  EXPECT_EQ(cap->Left, zwStyle.Left);
  EXPECT_EQ(cap->Top, zwStyle.Top);
  EXPECT_EQ(cap->Width, zwStyle.Width);
  EXPECT_EQ(cap->Font.Bold, zwStyle.Bold);
}

// The three faults are twelve numbers instead of thirteen, proportions that sum to 0, and no entry
// at all, which nullptr stands for.
TEST_F(RejestrVatLayout, ProportionFaultsEndTheBuild) {
  for (const char* value :
       std::initializer_list<const char*>{"1:1:1:1:1:1:1:1:1:1:1:1", "0:0:0:0:0:0:0:0:0:0:0:0:0", nullptr}) {
    const QString t = TemplateWith("stosunek_pol", value ? QString::fromLatin1(value) : QString());
    // A new capture each round ensures that the prompt checked belongs to this fault and not to
    // the one before.
    vb::MsgBoxCapture boxes;
    EXPECT_EQ(BuildPrintout([&] { return Build(1, t); }), nullptr) << value;
    EXPECT_TRUE(boxes.LastPrompt().startsWith("Nastąpił nieoczekiwany błąd: ")) << value;
    EXPECT_TRUE(boxes.LastPrompt().contains("stosunek_pol")) << boxes.LastPrompt().toStdString();
  }
  // The sales register sums without the hidden third number.
  const QString onlyThird = TemplateWith("stosunek_pol", "0:0:5:0:0:0:0:0:0:0:0:0:0");
  vb::MsgBoxCapture boxes;
  EXPECT_EQ(BuildPrintout([&] { return Build(0, onlyThird); }), nullptr);
  EXPECT_TRUE(boxes.LastPrompt().contains("wynosi 0")) << boxes.LastPrompt().toStdString();
  // The purchase register shows the third column, so the same proportions sum to 5 there and the
  // build succeeds.
  EXPECT_NE(BuildPrintout([&] { return Build(1, onlyThird); }), nullptr);
}

}  // namespace
