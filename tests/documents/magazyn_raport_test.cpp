// The warehouse report: its texts under both price kinds, the currency
// line, the empty list, the template check and one PDF through pdftotext.
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <limits>

#include "documents/magazyn_fixture.h"
#include "documents/magazyn_raport.h"
#include "platform/msgbox.h"
#include "reports/printing.h"
#include "reports/report_fixture.h"
#include "reports/template.h"
#include "reports/vbreport.h"
#include "shared/startup.h"
#include "support/testsupport.h"

namespace {

// Stores warehouse documents in a test database, builds the report from them and compares its
// captions and table cells with exact Polish texts. Tests that check texts alone go through Store
// and Build, which pins the time and the template; tests of the user's template, the settings or
// the PDF call DrukujRaportMagazynu instead. Options are rows in the same database, so a SetOption
// call has to come before the build it is meant to affect. The fixture starts with net prices and
// without the exchange rate in the currency line, and a test that needs otherwise switches that
// itself.
class MagazynRaportTest : public magazyntest::MagazynTest {
 protected:
  void SetUp() override {
    MagazynTest::SetUp();
    reporttest::UsePdfPrinter(1200);
    // Two decimals are fixed here because the expected cells, such as "100,00", are compared as
    // whole strings.
    AmountFormat = QStringLiteral("0.00");
    Db().Execute(
        "UPDATE opcje_dane_firmy SET nazwa_firmy = 'Hurtownia Bór', kod = '00-001', miejscowosc = 'Kraków', "
        "ul = 'Długa 5', nip = '111-222-33-44'");
    SetOption("waluta_calc", "0");
    SetOption("magazyn_ceny", "0");
  }
  // Tests point the shared printer at their own PDF file, so its state is reset before the base
  // class cleans up.
  void TearDown() override {
    reporttest::ResetPrinterState();
    MagazynTest::TearDown();
  }
  // Deleting first leaves exactly one row for the name, whether or not the option was there
  // before, so a test can set the same option repeatedly.
  void SetOption(const QString& name, const QString& value) {
    Db().Execute("DELETE FROM options WHERE nazwa = ?", {name});
    Db().Execute("INSERT INTO options (nazwa, wartosc) VALUES (?, ?)", {name, value});
  }
  static QString Template() {
    return ReadTemplateFile(AppPath() + QStringLiteral("szablony/towar_historia/Domyslny.zvs"));
  }
  // Loads the data afresh on each call, so a changed option or row shows in the next report. The
  // fixed date and time give the predictable header text "14:05 dnia 03.02.2024".
  std::unique_ptr<VBReport> Build(const magazyn::Filtr& f = {}) {
    return BuildRaportMagazynu(LoadRaportMagazynuData(Db(), f, RaportMagazynuOrder{}), Template(),
                               PrintMargins{}, QDateTime(QDate(2024, 2, 3), QTime(14, 5)));
  }
  // Returns the stored id so that a test can alter the row by UPDATE afterwards. The default name
  // has two lines on purpose: the report's caption shows the first one followed by dots,
  // "Odbiorca...".
  qint64 Store(const QList<magazyn::Linia>& lines, const QString& nazwa = "Odbiorca\r\nul. Polna") {
    magazyn::Dokument doc = NewDoc(magazyn::kWZ, "007/03/2010", lines, false);
    doc.faktura = "FV/3/2010";
    doc.kontrahent.Nazwa = nazwa;
    return magazyn::ZapiszDokument(Db(), doc).id;
  }
  // The price is gross; at the default 23 % a gross 123 gives a net 100, which keeps the expected
  // values round. The rate is text because it may also be "zw.".
  static magazyn::Linia Priced(qint64 towar, const char* ilosc, const char* brutto, const char* vat = "23") {
    magazyn::Linia l = Line(towar, ilosc, brutto);
    l.vat = vat;
    return l;
  }
};

TEST_F(MagazynRaportTest, TextsByPriceKind) {
  Store({Priced(1, "2", "123"), Priced(2, "1", "50", "zw.")});
  Store({});  // no line: not printed
  auto report = Build();
  ASSERT_TRUE(report);
  EXPECT_EQ(report->Title, "Raport magazynu");
  EXPECT_EQ(report->Header()->TextBoxs(0)->Text,
            "Hurtownia Bór\r\n00-001 Kraków, Długa 5\r\nNIP: 111-222-33-44\r\n");
  EXPECT_EQ(report->Header()->Labels(0)->Caption, "Raport magazynu");
  EXPECT_EQ(report->Header()->TextBoxs(1)->Text, "Raport utworzono o 14:05 dnia 03.02.2024");
  EXPECT_EQ(report->Footer()->Labels(0)->Caption, "Strona #/%");
  // Sections follow the printed documents and the summary comes last. With one printed document,
  // section 0 is that document and section 1 the summary.
  EXPECT_EQ(report->Sections(0)->Labels(0)->Caption,
            "\r\n• WZ numer 007/03/2010, 05.03.2010, Odbiorca..., faktura: FV/3/2010\r\n");
  VBReportTable* table = report->Tables(0);
  ASSERT_TRUE(table);
  EXPECT_EQ(table->Cols(4)->Title, "Cena netto");
  EXPECT_EQ(table->Cols(6)->Title, "Wartość netto");
  EXPECT_EQ(table->CellText(0, 0), "1");
  // 123 / 1.23 = 100 net, times the quantity 2 gives 200. With the second line's 50 the sum row
  // below shows 250.
  EXPECT_EQ(table->CellText(0, 4), "100,00");
  EXPECT_EQ(table->CellText(0, 5), "2");
  EXPECT_EQ(table->CellText(0, 6), "200,00");
  EXPECT_EQ(table->CellText(1, 4), "50,00");  // "zw.": net = gross
  EXPECT_EQ(table->CellText(2, 6), "250,00");
  // A second table would mean that the document without lines had been printed after all.
  EXPECT_EQ(report->Tables(1), nullptr);
  EXPECT_EQ(report->Sections(1)->Labels(1)->Caption, "\r\nWartość: 250,00");

  SetOption("magazyn_ceny", "1");
  // The same stored lines are built again under gross prices: 123 stays as stored and 2 × 123 =
  // 246.
  auto gross = Build();
  EXPECT_EQ(gross->Tables(0)->Cols(4)->Title, "Cena brutto");
  EXPECT_EQ(gross->Tables(0)->CellText(0, 4), "123,00");
  EXPECT_EQ(gross->Tables(0)->CellText(0, 6), "246,00");
}

// The first document holds product 1 and the second product 2, so a filter on product 1 must leave
// one table. Amounts in a foreign currency get its symbol but are not multiplied by the rate.
TEST_F(MagazynRaportTest, CurrencyGoodsFilterAndEmptyList) {
  const qint64 id = Store({Priced(1, "2", "10")}, "Kunde GmbH");
  Store({Priced(2, "1", "10")});
  Db().Execute(
      "UPDATE magazyn_dokumenty SET waluta = 'EUR (euro)', waluta_symbol = 'EUR', waluta_kurs = 4.5, "
      "waluta_tabela = 'Tabela 1/A/NBP/2010' WHERE id = ?",
      {id});
  magazyn::Filtr f;
  f.towary = {1};
  auto report = Build(f);
  ASSERT_TRUE(report);
  EXPECT_TRUE(report->Sections(0)->Labels(0)->Caption.endsWith(
      "faktura: FV/3/2010\r\nWaluta dokumentu: EUR (euro)\r\n"));
  // 10 / 1.23 is 8.13 after rounding, and 2 × 8.13 = 16.26. The rate of 4.5 plays no part, and the
  // symbol stands at the value but not at the unit price.
  EXPECT_EQ(report->Tables(0)->CellText(0, 6), "16,26 EUR");
  EXPECT_EQ(report->Tables(0)->CellText(0, 4), "8,13");
  EXPECT_EQ(report->Tables(1), nullptr);
  // With this option on, the same caption goes on with the rate and its table; with it off, as
  // above, it ends after the currency's name.
  SetOption("waluta_calc", "1");
  EXPECT_TRUE(Build(f)->Sections(0)->Labels(0)->Caption.endsWith(
      "Waluta dokumentu: EUR (euro), kurs: 4,5 zł/1 EUR; Tabela 1/A/NBP/2010\r\n"));

  // No line has product 99, so there is no document section and the summary moves up to index 0,
  // with a total of zero.
  f.towary = {99};
  auto empty = Build(f);
  EXPECT_EQ(empty->Sections(0)->Labels(0)->Caption, "\r\nPodsumowanie:");
  EXPECT_EQ(empty->Sections(0)->Labels(1)->Caption, "\r\nWartość: 0,00");
}

TEST_F(MagazynRaportTest, TheUsersOwnTemplateIsUsed) {
  Store({Priced(1, "2", "123")});
  // The size of the title in the page header.
  auto titleSize = [](VBReport& report) {
    // Finds the title by its caption, not by a fixed index. If no label matches, the 0.0 below
    // fails the comparison.
    VBReportHeader* header = report.Header();
    for (int i = 0; i < header->GetLabelsCount(); ++i)
      if (header->Labels(i)->Caption == report.Title) return header->Labels(i)->Font.Size;
    return 0.0;
  };
  vb::MsgBoxCapture boxes;
  // The size before the change is checked first, so that the 24 further down can be put down to
  // the replaced template line.
  EXPECT_EQ(titleSize(*DrukujRaportMagazynu({}, {})), 14);
  testsupport::UserCopy own("szablony/towar_historia/Domyslny.zvs", "tytul Tahoma;238;14;",
                            "tytul Tahoma;238;24;");
  auto report = DrukujRaportMagazynu({}, {});
  ASSERT_TRUE(report) << boxes.LastPrompt().toStdString();
  EXPECT_EQ(titleSize(*report), 24);
}

TEST_F(MagazynRaportTest, TemplateSettingsAndPdf) {
  Store({Priced(1, "2", "123")});
  // With an empty template setting no report may be made: the call returns null and tells the user
  // why.
  Db().Execute("UPDATE szablony_drukow SET lista_faktur = ''");
  {
    vb::MsgBoxCapture boxes;
    EXPECT_EQ(DrukujRaportMagazynu({}, {}), nullptr);
    EXPECT_EQ(boxes.LastPrompt(), "Ustawienia szablonów są błędnie skonfigurowane!");
  }
  Db().Execute("UPDATE szablony_drukow SET lista_faktur = 'Domyslny.zvs'");
  const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
  // The skip comes after the settings check, so a machine without the tool still runs that part.
  if (pdftotext.isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
  const QString pdf = testsupport::ArtifactsDir() + "/raport_magazynu.pdf";
  // A PDF left by an earlier run must not satisfy the text checks below.
  QFile::remove(pdf);
  PrinterDC->setOutputFileName(pdf);
  vb::MsgBoxCapture boxes;
  auto report = DrukujRaportMagazynu({}, {});
  ASSERT_TRUE(report) << boxes.LastPrompt().toStdString();
  PrepareReport(*report);
  ReportPages pages;
  RenderReports({report.get()}, pages);
  ASSERT_TRUE(PrintPages(*PrinterDC, pages, PrintJobName({report.get()})));
  QProcess run;
  // The final "-" sends the text to standard output, where it is read as UTF-8; "-layout" keeps
  // the columns in place.
  run.start(pdftotext, {"-layout", pdf, "-"});
  ASSERT_TRUE(run.waitForFinished(30000));
  const QString text = QString::fromUtf8(run.readAllStandardOutput());
  // "Strona 1/1" is the footer's "#/%" after rendering, with the page number and the page count
  // filled in.
  for (const char* expected :
       {"Raport magazynu", "Raport utworzono o", "Strona 1/1", "Cena netto", "100,00", "Wartość netto",
        "200,00", "Podsumowanie:", "• WZ numer 007/03/2010, 05.03.2010"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
}

}  // namespace

namespace {

// A gross price with more decimals than the price shows (19,50 net at 23 %
// is 23,985 gross): the printed price times the quantity is the printed
// value, by either price kind; the stored gross stays as it is.
TEST_F(MagazynRaportTest, ThePrintedPriceTimesTheQuantityIsThePrintedValue) {
  Store({Priced(1, "10", "23,985")});
  struct Case {
    const char* ceny;
    const char* cena;
    const char* wartosc;
  };
  // Gross: 23.985 prints as 23,99, and 10 × 23.99 = 239.90, where the unrounded price would give
  // 239.85. Net: 23.985 / 1.23 = 19.50, times 10 is 195.00.
  for (const Case& c : {Case{"1", "23,99", "239,90"}, Case{"0", "19,50", "195,00"}}) {
    SCOPED_TRACE(c.ceny);
    SetOption("magazyn_ceny", c.ceny);
    auto report = Build();
    ASSERT_TRUE(report);
    VBReportTable* table = report->Tables(0);
    ASSERT_TRUE(table);
    EXPECT_EQ(table->CellText(0, 4), c.cena);
    EXPECT_EQ(table->CellText(0, 5), "10");
    EXPECT_EQ(table->CellText(0, 6), c.wartosc);
    EXPECT_EQ(table->CellText(1, 6), c.wartosc);  // the document's total
  }
  // Rounding belongs to the printout: building the report twice must leave the stored price
  // unchanged.
  EXPECT_DOUBLE_EQ(Db().Scalar("SELECT brutto FROM magazyn_dokumenty_pola").toDouble(), 23.985);
}

// An older file kept a line's quantity and price as text in their number
// columns, in the Polish form ("2,5"): the report reads them as the numbers
// they are, where a reading of its own took them for 0.
TEST_F(MagazynRaportTest, AQuantityAndPriceStoredAsTextAreReadAsTheNumbersTheyAre) {
  const qint64 id = Store({Priced(1, "1", "1")});
  testsupport::ExecuteAsStored(
      Db(), "UPDATE magazyn_dokumenty_pola SET ilosc = '2,5', brutto = '123,00' WHERE id_doc = ?", {id});
  // Guards the premise: had the database turned the values into numbers, the checks below would
  // pass without testing text at all.
  ASSERT_EQ(
      Db().Scalar("SELECT typeof(ilosc) || typeof(brutto) FROM magazyn_dokumenty_pola WHERE id_doc = ?", {id})
          .toString(),
      "texttext");
  SetOption("magazyn_ceny", "1");
  auto report = Build();
  ASSERT_TRUE(report);
  VBReportTable* table = report->Tables(0);
  ASSERT_TRUE(table);
  // 2.5 × 123 = 307.50; a quantity cut at the comma to 2 would give 246 instead.
  EXPECT_EQ(table->CellText(0, 4), "123,00");
  EXPECT_EQ(table->CellText(0, 5), "2,5");
  EXPECT_EQ(table->CellText(0, 6), "307,50");
  EXPECT_EQ(table->CellText(1, 6), "307,50");  // the document's total
}

}  // namespace

namespace {

// Lines an older version stored with quantities and prices no amount holds:
// each shows the mark where its digits would stand, its document's sum and
// the report's total are marked (never printed short of the line, nor as
// "Inf" or twenty digits), and the sound document beside them prints as
// before; the printout goes through to the PDF.
TEST_F(MagazynRaportTest, LinesOutOfEveryBoundAreMarkedAndTheirSumsToo) {
  Store({Priced(1, "2", "123")});
  // The lines are saved with ordinary values first and overwritten below.
  const qint64 huge = Store({Priced(1, "1", "123"), Priced(2, "1", "123"), Priced(1, "1", "123"),
                             Priced(2, "1", "123"), Priced(1, "1", "123")});
  const double inf = std::numeric_limits<double>::infinity();
  // The rows in the order the report prints them: by rowid.
  const struct {
    double ilosc;
    double brutto;
  } stored[] = {{1e308, 123}, {1e17, 123}, {2, inf}, {1e12, 1.23e6}, {3, 123}};
  qint64 place = 0;
  for (auto rs = Db().OpenRecordset(
           QStringLiteral("SELECT rowid FROM magazyn_dokumenty_pola WHERE id_doc = ? ORDER BY rowid"),
           {huge});
       !rs->Eof(); rs->MoveNext(), ++place)
    testsupport::ExecuteAsStored(Db(),
                                 "UPDATE magazyn_dokumenty_pola SET ilosc = ?, brutto = ? WHERE rowid = ?",
                                 {stored[place].ilosc, stored[place].brutto, rs->Field(0)});
  // Every entry of the table above must have reached a row, or the expectations by row number
  // would not fit.
  ASSERT_EQ(place, 5);
  // The infinite rate tests the caption, apart from the amounts. No rate table is set, so the
  // caption expected below ends with "; " and nothing after it.
  testsupport::ExecuteAsStored(Db(),
                               "UPDATE magazyn_dokumenty SET waluta = 'EUR (euro)', waluta_symbol = 'EUR', "
                               "waluta_kurs = ? WHERE id = ?",
                               {inf, huge});
  SetOption("waluta_calc", "1");

  auto report = Build();
  ASSERT_TRUE(report);
  // Both documents have the same date; the one of six rows (five lines and
  // the sum) is the marked one.
  ASSERT_TRUE(report->Tables(0) && report->Tables(1));
  const int first = report->Tables(0)->GetRowsCount() == 6 ? 0 : 1;
  VBReportTable* marked = report->Tables(first);
  VBReportTable* plain = report->Tables(1 - first);
  ASSERT_EQ(marked->GetRowsCount(), 6);
  const QString caption = report->Sections(first)->Labels(0)->Caption;
  const QString mark = QStringLiteral("poza zakresem");
  const struct {
    const char* cena;
    const char* ilosc;
    // Price, quantity and value are judged separately: in the fourth row price and quantity both
    // print and their product alone is marked. A quantity of 1e12 still prints, while 1e17 does
    // not.
    const char* wartosc;
  } expected[] = {
      {"100,00", "poza zakresem", "poza zakresem"},      // 1e308 × 100
      {"100,00", "poza zakresem", "poza zakresem"},      // 1e17 × 100
      {"poza zakresem", "2", "poza zakresem"},           // an infinite price
      {"1000000,00", "1000000000000", "poza zakresem"},  // 1e12 × 1e6: 1e18
      {"100,00", "3", "300,00 EUR"},
  };
  for (int row = 0; row < 5; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(marked->CellText(row, 4), expected[row].cena);
    EXPECT_EQ(marked->CellText(row, 5), expected[row].ilosc);
    EXPECT_EQ(marked->CellText(row, 6), expected[row].wartosc);
  }
  EXPECT_EQ(marked->CellText(5, 6), mark);
  EXPECT_TRUE(caption.endsWith("Waluta dokumentu: EUR (euro), kurs: poza zakresem zł/1 EUR; \r\n"))
      << caption.toStdString();
  EXPECT_EQ(plain->CellText(0, 6), "200,00");
  EXPECT_EQ(plain->CellText(1, 6), "200,00");
  // Two document sections come first, so the summary is section 2. One marked document is enough
  // to mark the report's total.
  EXPECT_EQ(report->Sections(2)->Labels(1)->Caption, "\r\nWartość: poza zakresem");

  // The same lines without the out-of-bound ones: the sums print again.
  testsupport::ExecuteAsStored(Db(), "DELETE FROM magazyn_dokumenty_pola WHERE id_doc = ? AND ilosc <> 3",
                               {huge});
  // The line with quantity 3 remains: 3 × 100 = 300, and with the other document's 200 the total
  // is 500. The rate is still infinite here, so the total adds amounts as they stand, without
  // conversion.
  auto sound2 = Build();
  EXPECT_EQ(sound2->Tables(first)->CellText(0, 6), "300,00 EUR");
  EXPECT_EQ(sound2->Tables(first)->CellText(1, 6), "300,00");
  EXPECT_EQ(sound2->Sections(2)->Labels(1)->Caption, "\r\nWartość: 500,00");

  const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
  if (pdftotext.isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
  // The out-of-bound lines were deleted above, so one is put back, with both quantity and price
  // out of bounds, for the PDF to show.
  testsupport::ExecuteAsStored(Db(),
                               "INSERT INTO magazyn_dokumenty_pola (id_doc, nazwa, jm, ilosc, brutto, vat) "
                               "VALUES (?, 'Ogromny', 'szt.', 1e308, ?, '23')",
                               {huge, inf});
  const QString pdf = testsupport::ArtifactsDir() + "/raport_magazynu_poza_zakresem.pdf";
  QFile::remove(pdf);
  PrinterDC->setOutputFileName(pdf);
  vb::MsgBoxCapture boxes;
  auto printed = DrukujRaportMagazynu({}, {});
  ASSERT_TRUE(printed) << boxes.LastPrompt().toStdString();
  PrepareReport(*printed);
  ReportPages pages;
  RenderReports({printed.get()}, pages);
  ASSERT_TRUE(PrintPages(*PrinterDC, pages, PrintJobName({printed.get()})));
  // Marked amounts must not raise a message on the way to the printer.
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
  QProcess run;
  run.start(pdftotext, {"-layout", pdf, "-"});
  ASSERT_TRUE(run.waitForFinished(30000));
  const QString text = QString::fromUtf8(run.readAllStandardOutput());
  EXPECT_TRUE(text.contains(QStringLiteral("Wartość: poza zakresem"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("200,00"))) << text.toStdString();
  // Looks for "inf" or "nan" as whole words in either case, and for runs of 16 digits, which a
  // quantity of 1e308 written out in full would contain.
  EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("\\b(inf|nan)\\b|[0-9]{16}"),
                                                QRegularExpression::CaseInsensitiveOption)))
      << text.toStdString();
}

}  // namespace
