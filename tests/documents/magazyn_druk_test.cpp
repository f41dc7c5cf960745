// The warehouse document printout: its texts and totals, the currency
// forms, the template checks, and one PDF read back with pdftotext.
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <limits>

#include "documents/magazyn_druk.h"
#include "documents/magazyn_fixture.h"
#include "platform/msgbox.h"
#include "reports/printing.h"
#include "reports/report_fixture.h"
#include "reports/template.h"
#include "reports/vbreport.h"
#include "shared/startup.h"
#include "support/printout_texts.h"
#include "support/testsupport.h"

namespace {

// Each test stores a document through the warehouse module, builds the printout from the shipped
// template or prints it by id, and compares the finished texts. The expected strings depend on the
// amount format, firm row and options set in SetUp, so a change there shifts expectations in
// several tests at once.
class MagazynDrukTest : public magazyntest::MagazynTest {
 protected:
  // The base SetUp has to run first: Db() dereferences CurrentDatabase, which is opened there. The
  // rest pins what the printed texts depend on, with currency conversion off and gross prices on
  // as the starting point that single tests then change.
  void SetUp() override {
    MagazynTest::SetUp();
    reporttest::UsePdfPrinter(1200);
    AmountFormat = QStringLiteral("0.00");
    Db().Execute(
        "UPDATE opcje_dane_firmy SET nazwa_firmy = 'Hurtownia Bór', kod = '00-001', "
        "miejscowosc = 'Kraków', ul = 'Długa 5', miejscowosc_wystawianie = 'Kraków'");
    SetOption("waluta_calc", "0");
    SetOption("magazyn_ceny", "1");
  }
  void TearDown() override {
    reporttest::ResetPrinterState();
    MagazynTest::TearDown();
  }

  // Deleting first leaves one row per name, so a test can set the same option again, as
  // ForeignCurrency does with waluta_calc.
  void SetOption(const QString& name, const QString& value) {
    Db().Execute("DELETE FROM options WHERE nazwa = ?", {name});
    Db().Execute("INSERT INTO options (nazwa, wartosc) VALUES (?, ?)", {name, value});
  }

  // Hides the base class's static Template(), which holds the path of the company file. Inside
  // this class the name means the text of the print template; the base's own methods still reach
  // theirs.
  static QString Template() {
    return ReadTemplateFile(AppPath() + QStringLiteral("szablony/magazyn/Domyslny.zvs"));
  }

  // Loads the document from the database again on each call, so a test can change rows or options
  // between two calls and compare the two reports.
  std::unique_ptr<VBReport> Build(qint64 id) {
    return BuildMagazynDocReport(LoadMagazynDocPrintData(Db(), id), Template(), PrintMargins{});
  }

  // Texts of the report by section and element.
  static QString Box(VBReport& report, int section, int box) {
    // Sections, boxes and labels count from 0. In these tests section 0 holds place, date and
    // firm, 1 the document number, 2 the invoice and the contractor or purpose, 3 the currency, 4
    // the totals and 5 the remarks.
    return report.Sections(section)->TextBoxs(box)->Text;
  }
  static QString Label(VBReport& report, int section, int label) {
    return report.Sections(section)->Labels(label)->Caption;
  }

  // The false clears ruchStanu, and no test here adds goods, so the ids in the lines are plain
  // numbers. The date comes from NewDoc, 5 March 2010, which is why the printouts show 05.03.2010.
  // The contractor fields set below replace the short ones NewDoc fills in.
  qint64 Store(qint64 rodzaj, const QList<magazyn::Linia>& lines) {
    magazyn::Dokument doc = NewDoc(rodzaj, "007/03/2010", lines, false);
    doc.faktura = "FV/3/2010";
    doc.kontrahent.Nazwa = "Odbiorca";
    doc.kontrahent.Kod = "00-950";
    doc.kontrahent.Miejscowosc = "Warszawa";
    doc.kontrahent.Ulica = "Polna 1";
    doc.kontrahent.NIP = "123-456-78-90";
    doc.cel = "Zużycie własne";
    doc.uwagi = "Uwagi dokumentu";
    return magazyn::ZapiszDokument(Db(), doc).id;
  }
};

TEST_F(MagazynDrukTest, TextsAndTotals) {
  // 0,333 prints as 0,33, and two such lines give 0,66. Adding the unrounded products would give
  // 0,666 and print 0,67, so this price tells the two ways of summing apart.
  const qint64 id = Store(magazyn::kWZ, {Line(1, "1", "0,333"), Line(2, "1", "0,333")});
  auto report = Build(id);
  ASSERT_TRUE(report);
  EXPECT_EQ(report->Title, "Dokument Wydanie na zewnątrz (WZ) NR 007/03/2010");
  EXPECT_EQ(Box(*report, 0, 0), "Kraków 05.03.2010 r.");
  EXPECT_EQ(Label(*report, 0, 0), "Miejsce i data wystawienia");
  EXPECT_EQ(Box(*report, 0, 1), "Hurtownia Bór\r\n00-001 Kraków, Długa 5\r\n");
  EXPECT_EQ(Box(*report, 2, 0), "FV/3/2010\r\n\r\n");
  EXPECT_EQ(Label(*report, 2, 1), "Kontrahent:");
  EXPECT_EQ(Box(*report, 2, 1), "Odbiorca\r\n00-950 Warszawa, Polna 1\r\nNIP: 123-456-78-90\r\n");
  EXPECT_EQ(Box(*report, 3, 0), "");  // no currency in złoty
  VBReportTable* table = report->Tables(0);
  ASSERT_EQ(table->GetRowsCount(), 2);
  EXPECT_EQ(table->Cols(5)->Title, "Cena brutto");
  // CellText takes the row first, then the column, both from 0; column 0 is the running number, so
  // the second row shows 2.
  EXPECT_EQ(table->CellText(1, 0), "2");
  EXPECT_EQ(table->CellText(0, 5), "0,33");
  EXPECT_EQ(table->CellText(0, 6), "0,33");
  EXPECT_EQ(Label(*report, 4, 0), "Razem:");
  EXPECT_EQ(Box(*report, 4, 0), "0,66");  // the printed values add up, not the products
  EXPECT_EQ(Box(*report, 5, 0), "Uwagi dokumentu");

  // Column widths share the printable width by the ratios 5:35:14:6:10:15:15.
  const float available = report->PageWidth() - report->MarginLeft() - report->MarginRight();
  // The ratios add up to 100, so column 1 takes 35 hundredths of the printable width; the
  // tolerance covers float rounding.
  EXPECT_NEAR(table->Cols(1)->Width, available * 35 / 100, 0.01);
}

TEST_F(MagazynDrukTest, NetPricesRwAndOtherKinds) {
  // With this option at 0 the prices print net: 123 gross at 23 % is 123 / 1,23 = 100,00, and 2,5
  // pieces make 250,00.
  SetOption("magazyn_ceny", "0");
  magazyn::Linia line = Line(1, "2,5", "123");
  magazyn::Linia zw = Line(2, "1", "50");
  zw.vat = "zw.";
  magazyn::Linia empty = Line(3, "", "1");
  const qint64 id = Store(magazyn::kRW, {line, zw, empty});
  // The Nulls are written straight into the stored row after the save, because the fixture's Line
  // fills these fields with texts. The row is found by its goods id, which is unique among the
  // three lines.
  Db().Execute(
      "UPDATE magazyn_dokumenty_pola SET nazwa = NULL, indeks = NULL, jm = NULL, ilosc = NULL "
      "WHERE id_towar = '3'");
  auto report = Build(id);
  ASSERT_TRUE(report);
  EXPECT_EQ(Label(*report, 2, 1), "Cel:");
  EXPECT_EQ(Box(*report, 2, 1), "Zużycie własne\r\n");
  VBReportTable* table = report->Tables(0);
  EXPECT_EQ(table->Cols(5)->Title, "Cena netto");
  EXPECT_EQ(table->Cols(6)->Title, "Wartość netto");
  EXPECT_EQ(table->CellText(0, 4), "2,5");
  EXPECT_EQ(table->CellText(0, 5), "100,00");
  EXPECT_EQ(table->CellText(0, 6), "250,00");
  EXPECT_EQ(table->CellText(1, 5), "50,00");  // "zw." counts as 0 %
  // A line with Null texts and quantity prints empty texts and 0.
  EXPECT_EQ(table->CellText(2, 1), "");
  EXPECT_EQ(table->CellText(2, 4), "0");

  // Kind 7 has no name to print. The title keeps the spaces on both sides of the empty name, hence
  // the two spaces before NR.
  Db().Execute("UPDATE magazyn_dokumenty SET rodzaj = 7 WHERE id = ?", {id});
  EXPECT_EQ(Build(id)->Title, "Dokument  NR 007/03/2010");
}

TEST_F(MagazynDrukTest, ForeignCurrency) {
  const qint64 id = Store(magazyn::kWZ, {Line(1, "2", "10")});
  // NewDoc sets no currency, so it is put into the stored row afterwards. The amounts stay as
  // saved: 2 pieces at 10 remain 20,00 and are now read as euro.
  Db().Execute(
      "UPDATE magazyn_dokumenty SET waluta = 'EUR (euro)', waluta_kurs = 4.5, waluta_symbol = 'EUR', "
      "waluta_tabela = 'Tabela 50/A/NBP' WHERE id = ?",
      {id});
  // With waluta_calc at 0 the cells carry the symbol, but the rate, the table name and the total
  // in złoty are left out.
  auto off = Build(id);
  EXPECT_EQ(Box(*off, 3, 0), "Waluta dokumentu: EUR (euro)\r\n");
  EXPECT_EQ(off->Tables(0)->CellText(0, 5), "10,00 EUR");
  EXPECT_EQ(off->Tables(0)->CellText(0, 6), "20,00 EUR");
  EXPECT_EQ(Label(*off, 4, 0), "Razem:");
  EXPECT_EQ(Box(*off, 4, 0), "20,00");

  // With conversion on, the total gets a second line in złoty: 20,00 EUR times 4,5 is 90,00 zł.
  // Label and box both break after the first line, which keeps captions and amounts side by side.
  SetOption("waluta_calc", "1");
  auto on = Build(id);
  EXPECT_EQ(Box(*on, 3, 0), "Waluta dokumentu: EUR (euro), kurs: 4,5 zł/1 EUR\r\nTabela 50/A/NBP\r\n");
  EXPECT_EQ(Label(*on, 4, 0), "Razem (EUR): \r\nRazem (zł): ");
  EXPECT_EQ(Box(*on, 4, 0), "20,00 EUR\r\n90,00 zł");
}

// Lines an older version stored with a quantity or a price no amount holds,
// and a rate of 1e308: each prints the mark where its digits would stand,
// and the totals are marked, never printed short of those lines.
TEST_F(MagazynDrukTest, ValuesOutOfEveryBoundPrintTheMarkAndMarkTheTotals) {
  const double inf = std::numeric_limits<double>::infinity();
  const qint64 id = Store(magazyn::kWZ, {Line(1, "2", "10"), Line(2, "1", "10"), Line(1, "1", "10")});
  // One pair per stored line, in rowid order: an ordinary line, a quantity too large to print, and
  // an infinite price. The ordinary line must still print 20,00 beside the other two.
  const struct { double ilosc, brutto; } stored[] = {{2, 10}, {1e308, 10}, {1, inf}};
  int place = 0;
  for (auto rs = Db().OpenRecordset(
           "SELECT rowid FROM magazyn_dokumenty_pola WHERE id_doc = ? ORDER BY rowid", {id});
       !rs->Eof(); rs->MoveNext(), ++place)
    testsupport::ExecuteAsStored(Db(),
                                 "UPDATE magazyn_dokumenty_pola SET ilosc = ?, brutto = ? WHERE rowid = ?",
                                 {stored[place].ilosc, stored[place].brutto, rs->Field(0)});
  // Confirms that the three pairs each met a row; otherwise the checks below would look at lines
  // left as they were saved.
  ASSERT_EQ(place, 3);
  auto report = Build(id);
  ASSERT_TRUE(report);
  VBReportTable* table = report->Tables(0);
  ASSERT_EQ(table->GetRowsCount(), 3);
  EXPECT_EQ(table->CellText(0, 6), "20,00");
  EXPECT_EQ(table->CellText(1, 4), "poza zakresem");
  // The mark goes by cell: this line's price is sound and prints, while its quantity and the value
  // computed from it are marked.
  EXPECT_EQ(table->CellText(1, 5), "10,00");
  EXPECT_EQ(table->CellText(1, 6), "poza zakresem");
  EXPECT_EQ(table->CellText(2, 4), "1");
  EXPECT_EQ(table->CellText(2, 5), "poza zakresem");
  EXPECT_EQ(table->CellText(2, 6), "poza zakresem");
  // One line out of bound is enough to mark the total, although the first line alone would give
  // 20,00.
  EXPECT_EQ(Box(*report, 4, 0), "poza zakresem");

  // In a currency of rate 1e308 every value in złoty is out of bound; the
  // document's own values are not.
  testsupport::ExecuteAsStored(Db(), "DELETE FROM magazyn_dokumenty_pola WHERE id_doc = ? AND ilosc <> 2",
                               {id});
  testsupport::ExecuteAsStored(Db(),
                               "UPDATE magazyn_dokumenty SET waluta = 'EUR (euro)', waluta_kurs = 1e308, "
                               "waluta_symbol = 'EUR' WHERE id = ?",
                               {id});
  SetOption("waluta_calc", "1");
  auto rate = Build(id);
  // No currency table was stored here, so its line prints empty but keeps its break, which gives
  // the second \r\n.
  EXPECT_EQ(Box(*rate, 3, 0), "Waluta dokumentu: EUR (euro), kurs: poza zakresem zł/1 EUR\r\n\r\n");
  EXPECT_EQ(rate->Tables(0)->CellText(0, 6), "20,00 EUR");
  EXPECT_EQ(Box(*rate, 4, 0), "20,00 EUR\r\npoza zakresem zł");
}

TEST_F(MagazynDrukTest, TemplateMustBeABareNameOfAFile) {
  const qint64 id = Store(magazyn::kWZ, {Line(1, "1")});
  // An empty name, a path leading out of the folder, a file that does not exist and a name with a
  // backslash. The message capture is made anew in each pass, so the count of one box belongs to
  // that name alone.
  for (const char* name : {"", "../faktury/Domyslny.zvs", "Brak.zvs", "a\\b.zvs"}) {
    SCOPED_TRACE(name);
    Db().Execute("UPDATE szablony_drukow SET magazyn = ?", {QString::fromUtf8(name)});
    vb::MsgBoxCapture boxes;
    EXPECT_EQ(DrukujDokumentMagazynowy(id, false), nullptr);
    ASSERT_EQ(boxes.Calls().size(), 1);
    EXPECT_EQ(boxes.LastPrompt(), "Ustawienia szablonów są błędnie skonfigurowane!");
    EXPECT_EQ(boxes.Calls()[0].buttons, vb::vbCritical);
  }
  Db().Execute("UPDATE szablony_drukow SET magazyn = 'Domyslny.zvs'");
  vb::MsgBoxCapture boxes;
  EXPECT_NE(DrukujDokumentMagazynowy(id, false), nullptr);
  EXPECT_TRUE(boxes.Calls().isEmpty());
  // An id without a document: the general failure message, no report.
  EXPECT_EQ(DrukujDokumentMagazynowy(id + 10, false), nullptr);
  EXPECT_TRUE(boxes.LastPrompt().startsWith("Nastąpił nieoczekiwany błąd: "));
}

TEST_F(MagazynDrukTest, TheUsersOwnTemplateIsUsed) {
  const qint64 id = Store(magazyn::kWZ, {Line(1, "1")});
  vb::MsgBoxCapture boxes;
  EXPECT_EQ(DrukujDokumentMagazynowy(id, false)->Sections(1)->TextBoxs(0)->Font.Size, 14);
  {
    // Its file name in another letter case still counts.
    testsupport::UserCopy own("szablony/magazyn/Domyslny.zvs", "numer Tahoma;238;14;", "numer Tahoma;238;20;",
                              "szablony/magazyn/DOMYSLNY.ZVS");
    // The user's copy counts while own lives, that is until the end of this block. Its text
    // differs from the shipped template in the font size of the number, 20 instead of 14, so the
    // size tells which template was used.
    auto report = DrukujDokumentMagazynowy(id, false);
    ASSERT_TRUE(report) << boxes.LastPrompt().toStdString();
    EXPECT_EQ(report->Sections(1)->TextBoxs(0)->Font.Size, 20);
  }
  // With the copy gone the shipped size is back, which also shows that the earlier template text
  // is not kept between printouts.
  EXPECT_EQ(DrukujDokumentMagazynowy(id, false)->Sections(1)->TextBoxs(0)->Font.Size, 14);
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
}

TEST_F(MagazynDrukTest, PdfReadBack) {
  const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
  // The tool is optional on the machine, so its absence skips the test instead of failing it.
  if (pdftotext.isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
  const qint64 id = Store(magazyn::kWZ, {Line(1, "1", "0,333"), Line(2, "1", "0,333")});
  const QString pdf = testsupport::ArtifactsDir() + "/magazyn_wz.pdf";
  // Removes the PDF of an earlier run, so that a print that writes nothing cannot pass on the old
  // file.
  QFile::remove(pdf);
  PrinterDC->setOutputFileName(pdf);
  vb::MsgBoxCapture boxes;
  auto report = DrukujDokumentMagazynowy(id, false);
  ASSERT_TRUE(report);
  // The report is prepared first, then rendered into pages, and those pages go to the printer,
  // whose output file was set above.
  PrepareReport(*report);
  ReportPages pages;
  RenderReports({report.get()}, pages);
  ASSERT_TRUE(PrintPages(*PrinterDC, pages, PrintJobName({report.get()})));
  testsupport::ExpectPrintoutText(pdf, "magazyn_wz");
  QProcess run;
  // The dash sends the text to standard output, and -layout keeps words that share a printed line
  // together, so the phrases below can be found whole.
  run.start(pdftotext, {"-layout", pdf, "-"});
  ASSERT_TRUE(run.waitForFinished(30000));
  const QString text = QString::fromUtf8(run.readAllStandardOutput());
  for (const char* expected :
       {"Dokument Wydanie na zewnątrz (WZ) NR 007/03/2010", "Miejsce i data wystawienia",
        "Kraków 05.03.2010 r.", "Numer faktury VAT:", "Kontrahent:", "NIP: 123-456-78-90", "0,33", "0,66",
        "Wystawił", "Zatwierdził"}) {
    EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
  }
}

}  // namespace

namespace {

// A gross price with more decimals than the price shows: the printed price
// times the quantity is the printed value, and the total adds the values.
TEST_F(MagazynDrukTest, ThePrintedPriceTimesTheQuantityIsThePrintedValue) {
  // 23,985 prints as 23,99, and ten times that is 239,90. The unrounded price would give 239,85,
  // which the reader could not get from the printed figures.
  const qint64 id = Store(magazyn::kWZ, {Line(1, "10", "23,985")});
  auto report = Build(id);
  ASSERT_TRUE(report);
  VBReportTable* table = report->Tables(0);
  EXPECT_EQ(table->CellText(0, 4), "10");
  EXPECT_EQ(table->CellText(0, 5), "23,99");
  EXPECT_EQ(table->CellText(0, 6), "239,90");
  EXPECT_EQ(Box(*report, 4, 0), "239,90");
}

}  // namespace
