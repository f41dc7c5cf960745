// The printed invoice list and invoice history laid out from gathered data:
// titles and headings, the columns with their widths and fonts, the rows,
// the totals, the history's invoice sections and goods summary, and the
// template faults that end a build.
#include <gtest/gtest.h>

#include "platform/msgbox.h"
#include "platform/paths.h"
#include "reports/invoicereports/faktury_historia.h"
#include "reports/invoicereports/lista_faktur.h"
#include "reports/printkit.h"
#include "reports/report_fixture.h"
#include "reports/template.h"
#include "reports/vbreport.h"
#include "reports/vbreportsection.h"
#include "reports/vbreporttable.h"

namespace {

// Builds the invoice list and the invoice history from data made up here and the templates in the
// program folder, then reads titles, columns, rows and totals back from the finished VBReport;
// nothing is rendered or printed. Each test takes a template's text, spoils it where a fault is
// wanted, and hands it to a builder together with the data and kNow. The creation time is a
// parameter, so the stamp in the header can be compared word for word. The printer state is shared
// by the whole program and has to be set before a build.
const QDateTime kNow(QDate(2024, 4, 2), QTime(9, 7));

// The state is cleared on both sides of a test, so neither an earlier test's printer nor this
// one's leaks into another. The printer chosen has 1200 dpi and no unprintable edge.
class InvoiceListLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    reporttest::ResetPrinterState();
    reporttest::UsePdfPrinter(1200, 0);
  }
  void TearDown() override { reporttest::ResetPrinterState(); }

  static QString Template(const char* folder) {
    return ReadTemplateFile(platform::ProgramFolder() + "/szablony/" + folder + "/Domyslny.zvs");
  }
  // Drops the lines whose first word, up to the first space, equals `key` exactly, so "data" does
  // not take a longer key that begins with it. A key that is not there leaves the text unchanged,
  // and a test relying on the gap would then run on a whole template.
  static QString Without(const QString& t, const QString& key) {
    QStringList lines = t.split("\r\n");
    lines.removeIf([&](const QString& line) { return line.section(' ', 0, 0) == key; });
    return lines.join("\r\n");
  }
  // Both kinds get the same rows, so any difference between two printouts comes from `rodzaj`: 0
  // for sales, 1 for purchases. A row has eight cells, one fewer than the printed columns, because
  // the build puts the row number in front.
  static ListaFakturPrintData Lista(int rodzaj) {
    ListaFakturPrintData d;
    d.rodzaj = rodzaj;
    d.od = QDate(2024, 3, 1);
    d.doDnia = QDate(2024, 3, 31);
    d.firma = {true, "Biuro Wrzos", "30-001", "Kraków", "Floriańska 1", "676"};
    d.wiersze = {{"08/03/24", "Kunde GmbH\r\nNIP: 1", "05.03.2024", "-", "140,00 EUR", "9,20 EUR",
                  "149,20 EUR", "100%"},
                 {"Nr korekty: 01/03/24\r\nNr faktury korygowanej: 07/03/24", "Jan\r\nNIP: 2", "20.03.2024",
                  "-", "-90,00", "-20,70", "-110,70", ""}};
    // The totals are ready texts and deliberately not the sums of the two rows above: a build that
    // added the rows up itself would not show 774,94.
    d.razemNetto = "774,94 zł";
    d.razemVat = "25,35 zł";
    d.razemBrutto = "800,29 zł";
    return d;
  }
};

TEST_F(InvoiceListLayout, TheListOfBothKinds) {
  auto r = BuildListaFakturReport(Lista(0), Template("lista_faktur"), kNow);
  EXPECT_EQ(r->Title, "Lista wystawionych faktur VAT sprzedaży");
  EXPECT_EQ(r->Orientation(), 1);
  EXPECT_EQ(r->Header()->Labels(0)->Caption,
            "Lista wystawionych faktur VAT sprzedaży\r\nmiędzy 01.03.2024 a 31.03.2024");
  EXPECT_EQ(r->Header()->TextBoxs(0)->Text, "Biuro Wrzos\r\n30-001 Kraków, Floriańska 1\r\nNIP: 676\r\n");
  EXPECT_EQ(r->Header()->TextBoxs(1)->Text, "Raport utworzono o 09:07 dnia 02.04.2024");
  EXPECT_EQ(r->BodyOrder(), QStringList({"Table,0", "Section,0"}));
  // The count is asserted before the loops, since asking for a column out of range throws.
  VBReportTable* t = r->Tables(0);
  ASSERT_EQ(t->GetColsCount(), 9);
  QStringList titles;
  for (int i = 0; i < 9; ++i) titles << t->Cols(i)->Title;
  EXPECT_EQ(titles,
            QStringList({"Lp.", "Numer", "Nabywca towaru lub usługi", "Data wystawienia", "Termin zapłaty",
                         "Wartość netto", "Wartość VAT", "Wartość brutto", "Wpłaty"}));
  EXPECT_EQ(t->Cols(2)->TextAlignment, 0);
  EXPECT_EQ(t->Cols(7)->TextAlignment, 1);
  EXPECT_EQ(t->Cols(8)->TextAlignment, 2);
  EXPECT_EQ(t->Cols(1)->TextFont.Size, 7);
  EXPECT_EQ(t->Cols(2)->TextFont.Size, 7);
  EXPECT_EQ(t->Cols(3)->TextFont.Size, 8);
  // The nine widths are shares of the usable width and must fill it together; half a unit allows
  // for rounding in the float sum.
  float all = 0;
  for (int i = 0; i < 9; ++i) all += t->Cols(i)->Width;
  EXPECT_NEAR(all, UsableWidth(*r), 0.5);
  ASSERT_EQ(t->GetRowsCount(), 2);
  // "1" and "2" are counted by the build. They shift the data by one column: cell 5 of the first
  // row, "9,20 EUR", is read from column 6.
  EXPECT_EQ(t->CellText(0, 0), "1");
  EXPECT_EQ(t->CellText(0, 6), "9,20 EUR");
  EXPECT_EQ(t->CellText(1, 0), "2");
  EXPECT_EQ(t->CellText(1, 8), "");
  VBReportSection* razem = r->Sections(0);
  EXPECT_EQ(razem->Labels(0)->Caption, "Całkowita wartość netto:");
  EXPECT_EQ(razem->TextBoxs(0)->Text, "774,94 zł");
  EXPECT_EQ(razem->TextBoxs(2)->Text, "800,29 zł");

  // The kind changes the title and the headings of columns 2 and 4.
  auto zakup = BuildListaFakturReport(Lista(1), Template("lista_faktur"), kNow);
  EXPECT_EQ(zakup->Title, "Lista wystawionych faktur VAT zakupu");
  EXPECT_EQ(zakup->Tables(0)->Cols(2)->Title, "Sprzedawca towaru lub usługi");
  EXPECT_EQ(zakup->Tables(0)->Cols(4)->Title, "Data otrzymania");
}

// A builder that cannot use its template fails, and BuildPrintout turns that into a message box
// and a null report.
TEST_F(InvoiceListLayout, TemplateFaultsEndTheBuildWithTheMessage) {
  const QString t = Template("lista_faktur");
  for (const char* key : {"stosunek_pol", "obramowanie_naglowek", "obramowanie_wartosci"}) {
    // A new capture for each key, so LastPrompt cannot return the message of the key before.
    vb::MsgBoxCapture boxes;
    const QString broken = Without(t, key);
    EXPECT_EQ(BuildPrintout([&] { return BuildListaFakturReport(Lista(0), broken, kNow); }), nullptr) << key;
    EXPECT_TRUE(boxes.LastPrompt().startsWith("Nastąpił nieoczekiwany błąd: ")) << key;
  }
  // Fewer than nine ratios.
  QString few = t;
  // Three ratios cannot serve nine columns. The change is made on a copy because `t` is needed
  // whole again below.
  SetTemplateValue(few, "stosunek_pol", 1, "1:2:3");
  vb::MsgBoxCapture boxes;
  EXPECT_EQ(BuildPrintout([&] { return BuildListaFakturReport(Lista(0), few, kNow); }), nullptr);
  // A missing style of the stamp takes the firm's box's values.
  auto r = BuildListaFakturReport(Lista(0), Without(t, "data"), kNow);
  EXPECT_EQ(r->Header()->TextBoxs(1)->Width, r->Header()->TextBoxs(0)->Width);
  EXPECT_EQ(r->Header()->TextBoxs(1)->Font.Size, r->Header()->TextBoxs(0)->Font.Size);
}

TEST_F(InvoiceListLayout, TheHistoryWithItsSummary) {
  FakturyHistoriaPrintData d;
  d.rodzaj = 0;
  d.od = QDate(2024, 3, 1);
  d.doDnia = QDate(2024, 3, 31);
  // One invoice: its heading, its goods rows, then its net and gross sums, which the build turns
  // into a closing table row.
  d.faktury = {{"• Numer: 07/03/24\r\n",
                {{"Kabel zasilający", "", "szt.", "3", "10,00", "30,00", "36,90"}},
                "30,00",
                "36,90"}};
  d.podsumowanie = true;
  d.towary = {{"Kabel zasilający", "3", "30,00", "36,90"}};
  d.razemNetto = "30,00 zł";
  d.razemVat = "6,90 zł";
  d.razemBrutto = "36,90 zł";
  auto r = BuildFakturyHistoriaReport(d, Template("faktury_historia"), kNow);
  EXPECT_EQ(r->Title, "Historia faktur sprzedaży");
  EXPECT_EQ(r->Header()->Labels(0)->Caption, "Historia faktur sprzedaży\r\nmiędzy 01.03.2024 a 31.03.2024");
  // The invoice's heading and table come first; sections 2 and 3 enclose the goods summary as its
  // heading and its totals.
  EXPECT_EQ(r->BodyOrder(),
            QStringList({"Section,0", "Table,0", "Section,1", "Section,2", "Table,1", "Section,3"}));
  EXPECT_EQ(r->Sections(0)->Labels(0)->Caption, "• Numer: 07/03/24\r\n");
  EXPECT_EQ(r->Sections(0)->Labels(0)->Width, 600);
  VBReportTable* t = r->Tables(0);
  ASSERT_EQ(t->GetColsCount(), 7);
  EXPECT_EQ(t->Cols(6)->Title, "Wartość brutto");
  EXPECT_EQ(t->Cols(0)->TextFont.Size, 7);
  // One goods row and the sums row. The first cell of the sums row spans columns 0 to 4, so the
  // sums stand in columns 5 and 6, under the net and gross values.
  ASSERT_EQ(t->GetRowsCount(), 2);
  EXPECT_EQ(t->CellText(0, 3), "3");
  EXPECT_EQ(t->Rows(1)->Colspan(0), 5);
  EXPECT_EQ(t->CellText(1, 5), "30,00");
  // A cell holds only the name of a style; the font itself is looked up in the report, so the name
  // has to be registered there too.
  EXPECT_EQ(t->Rows(1)->FontStyle(6), "bold");
  EXPECT_TRUE(r->FontStyle("bold")->Bold);
  VBReportSectionLabel* podsumowanie = r->Sections(2)->Labels(0);
  EXPECT_EQ(podsumowanie->Caption, "Podsumowanie: \r\n");
  EXPECT_TRUE(podsumowanie->Font.Bold);
  VBReportTable* g = r->Tables(1);
  ASSERT_EQ(g->GetColsCount(), 4);
  // Comparing the quotient, 150 / 40 = 3.75, keeps the check independent of the page's width.
  EXPECT_NEAR(g->Cols(0)->Width / g->Cols(1)->Width, 150.0 / 40.0, 0.01);
  EXPECT_EQ(g->CellText(0, 0), "Kabel zasilający");
  EXPECT_EQ(r->Sections(3)->TextBoxs(1)->Text, "6,90 zł");

  // `towary` stays filled, so the flag alone has to keep the summary's table out.
  d.podsumowanie = false;
  d.rodzaj = 1;
  auto bez = BuildFakturyHistoriaReport(d, Template("faktury_historia"), kNow);
  EXPECT_EQ(bez->Title, "Historia faktur zakupu");
  EXPECT_EQ(bez->TablesCount(), 1);
}

// A history of many invoices lays every invoice's table out as a history of
// one lays out its only table, with the shipped template and with one whose
// font entries are missing (the style record then carries the values read
// before); a column changed on one table afterwards stays on that table.
TEST_F(InvoiceListLayout, EveryHistoryTableLikeTheFirst) {
  // Copies the columns by value, so that contents are compared and not the addresses of two
  // reports' columns.
  auto columns = [](const VBReportTable& t) {
    QList<VBReportTableCol> cols;
    for (int i = 0; i < t.GetColsCount(); ++i) cols.append(*t.Cols(i));
    return cols;
  };
  auto borders = [](const VBReportTable& t) {
    return QList<bool>{
        t.BorderTitleTop, t.BorderTitleBottom, t.BorderTitleVerticalOutside, t.BorderTitleVerticalInside,
        t.BorderRowsTop,  t.BorderRowsBottom,  t.BorderRowsVerticalOutside,  t.BorderRowsVerticalInside};
  };
  const QString shipped = Template("faktury_historia");
  for (const QString& t : {shipped, Without(shipped, "tabela_wartosci"),
                           Without(Without(shipped, "tabela_naglowek"), "tabela_wartosci")}) {
    FakturyHistoriaPrintData one;
    one.faktury = {{"• Numer: 1\r\n", {{"A", "", "szt.", "1", "1,00", "1,00", "1,23"}}, "1,00", "1,23"}};
    // The first invoice is the same in both reports; the four added ones have other texts and
    // amounts, which must not influence columns or borders.
    FakturyHistoriaPrintData many = one;
    for (int i = 2; i <= 5; ++i)
      many.faktury.append({QString("• Numer: %1\r\n").arg(i),
                           {{"B", "", "szt.", "2", "2,00", "4,00", "4,92"}},
                           "4,00",
                           "4,92"});
    const auto first = BuildFakturyHistoriaReport(one, t, kNow);
    const auto all = BuildFakturyHistoriaReport(many, t, kNow);
    ASSERT_EQ(all->TablesCount(), 5);
    for (int i = 0; i < 5; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(columns(*all->Tables(i)), columns(*first->Tables(0)));
      EXPECT_EQ(borders(*all->Tables(i)), borders(*first->Tables(0)));
    }
    // Tables 2 and 4 are the neighbours of the changed one. They would change with it if the
    // tables shared their column records.
    all->Tables(3)->Cols(0)->Width = 1;
    EXPECT_EQ(all->Tables(3)->Cols(0)->Width, 1);
    EXPECT_EQ(columns(*all->Tables(2)), columns(*first->Tables(0)));
    EXPECT_EQ(columns(*all->Tables(4)), columns(*first->Tables(0)));
  }
}

}  // namespace
