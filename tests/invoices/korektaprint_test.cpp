// The printed correction: the worked example's correction filled, its
// amount to return or to pay, its copies, a foreign currency, the failures,
// and the printout on a 1200-dpi PDF printer read back with pdftotext.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include "invoice_fixture.h"
#include "invoices/print/korektaprint.h"
#include "reports/print_service.h"
#include "reports/printing.h"
#include "shared/modal.h"
#include "support/printout_texts.h"
#include "support/testsupport.h"

using namespace invoicetest;

namespace {

// Test data and readers for the tests below: AddCorrection stores an invoice with its correction
// and returns its id, Build fills the printout from that id without printing, and Texts and Row
// turn a section or a table row into a list that one comparison checks whole.
class KorektaPrintTest : public InvoicePrintTest {
 protected:
  // The worked example corrected: line 1 from 2 to 1 at 110,70.
  static qint64 AddCorrection(double firstQuantity = 1, const QVariantMap& overrides = {}) {
    const qint64 id = AddExample(overrides);
    // MIN(rowid) picks the line of this invoice stored first. Just its corrected quantity is
    // written here, so firstQuantity 1 lowers the original 2, 3 raises it and 2 changes nothing.
    CurrentDatabase->Execute(
        "UPDATE faktury_pola SET korekta_ilosc = ? WHERE rowid = (SELECT MIN(rowid) FROM faktury_pola WHERE "
        "kat = ?)",
        {firstQuantity, id});
    return id;
  }
  static std::unique_ptr<VBReport> Build(qint64 id, int copies = 1, bool withOriginal = true) {
    // The capture has to exist before the build, because a failed build reports through a message
    // box and returns null. Any box fails the test and its text goes into the failure message.
    vb::MsgBoxCapture boxes;
    auto report = BuildKorektaPrintout(QString::number(id), copies, withOriginal, DefaultTemplate());
    EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
    return report;
  }
  // Text boxes in index order, without the labels, so comparing the list also checks how many
  // boxes the section has.
  static QStringList Texts(const VBReportSection& s) {
    QStringList texts;
    for (int i = 0; i < s.GetTextBoxsCount(); ++i) texts << s.TextBoxs(i)->Text;
    return texts;
  }
  static QStringList Row(const VBReportTable& t, int row) {
    QStringList cells;
    for (int c = 0; c < t.GetColsCount(); ++c) cells << t.CellText(row, c);
    return cells;
  }
};

// One copy followed from heading to signatures. The title carries the correction's own number,
// 01/03/24, while the korekta_dane section names the invoice being corrected, 07/03/24.
TEST_F(KorektaPrintTest, TheWorkedExamplesCorrection) {
  auto report = Build(AddCorrection());
  ASSERT_TRUE(report);
  EXPECT_EQ(report->Title, "FAKTURA VAT KORYGUJĄCA NR 01/03/24");
  const VBReportSection& top = *report->Sections("top[0]");
  // The printed heading comes from the shipped template and says what the title says.
  EXPECT_EQ(top.TextBoxs(2)->Text, report->Title);
  EXPECT_EQ(top.TextBoxs(0)->Text, "Kraków 20.03.2024 r.");
  EXPECT_EQ(top.Labels(1)->Caption, "ORYGINAŁ");
  const VBReportSection& dane = *report->Sections("korekta_dane[0]");
  EXPECT_EQ(dane.Labels(0)->Caption, "Numer faktury VAT:");
  EXPECT_EQ(Texts(dane), QStringList({"07/03/24", "05.03.2024", "Zwrot towaru"}));
  // Both tables list the same lines in the same order, each from 1.
  const VBReportTable& before = *report->Tables("tabela_big_stare[0]");
  const VBReportTable& after = *report->Tables("tabela_big_nowe[0]");
  ASSERT_EQ(before.GetRowsCount(), 3);
  ASSERT_EQ(after.GetRowsCount(), 3);
  // The net unit price is 90,00 in both states and 90,00 x 1,23 = 110,70, so two pieces come to
  // 221,40 and one to 110,70. The gross price column still differs: 123,00 before, 110,70 after.
  EXPECT_EQ(Row(before, 0), QStringList({"1", "Usługa serwisowa", "", "szt.", "", "2", "90,00", "123,00",
                                         "180,00", "23", "41,40", "221,40"}));
  EXPECT_EQ(Row(after, 0), QStringList({"1", "Usługa serwisowa", "", "szt.", "", "1", "90,00", "110,70",
                                        "90,00", "23", "20,70", "110,70"}));
  // A line the correction leaves alone is listed in the new state too.
  EXPECT_EQ(after.CellText(2, 1), "Kabel zasilający");
  EXPECT_EQ(Texts(*report->Sections("razem_stare[0]")), QStringList({"260,00", "52,30", "312,30"}));
  // The caption of the old totals ends with a line break and that of the new ones does not; the
  // euro printout keeps the same difference.
  EXPECT_EQ(report->Sections("razem_stare[0]")->Labels(0)->Caption, "Razem:\r\n");
  EXPECT_EQ(Texts(*report->Sections("razem_nowe[0]")), QStringList({"170,00", "31,60", "201,60"}));
  EXPECT_EQ(report->Sections("razem_nowe[0]")->Labels(0)->Caption, "Razem:");
  const VBReportSection& diff = *report->Sections("roznice_pod[0]");
  EXPECT_EQ(diff.Labels(0)->Caption, "Różnica:");
  // New minus old: 170,00 - 260,00 = -90,00, 31,60 - 52,30 = -20,70 and 201,60 - 312,30 = -110,70.
  // A lowered invoice therefore prints negative differences.
  EXPECT_EQ(Texts(diff), QStringList({"-90,00", "-20,70", "-110,70"}));
  const VBReportTable& rates = *report->Tables("tabela_small[0]");
  // One row per VAT rate, not per line: the three lines share two rates. The columns are net,
  // rate, VAT and gross.
  ASSERT_EQ(rates.GetRowsCount(), 2);
  EXPECT_EQ(Row(rates, 0), QStringList({"0,00", "8", "0,00", "0,00"}));  // unchanged, still listed
  EXPECT_EQ(Row(rates, 1), QStringList({"-90,00", "23", "-20,70", "-110,70"}));
  const VBReportSection& bottom = *report->Sections("bottom[0]");
  EXPECT_EQ(bottom.Labels(0)->Caption, "Do zwrotu:");
  // The amount loses its minus sign here, in figures and in words; the caption alone says which
  // way the money goes.
  EXPECT_EQ(Texts(bottom), QStringList({"110,70 zł", "sto dziesięć złotych 70/100"}));
  EXPECT_EQ(Texts(*report->Sections("podpisy[0]")), QStringList({"Jan Kowalski", "Anna Nowak"}));
}

// The sign of the gross difference decides first and the paid mark matters only when it is not
// negative. Against the original quantity of 2, a quantity of 3 gives +110,70, 1 gives -110,70 and
// 2 gives 0,00.
TEST_F(KorektaPrintTest, AmountToPayReturnOrPaid) {
  struct Case {
    double quantity;
    // A QVariant rather than a bool, so that a case can store Null in the column.
    QVariant paid;
    QString caption;
    QString amount;
  };
  const std::vector<Case> cases = {
      {3, true, "Zapłacono: ", "110,70 zł"},        // raised and marked paid
      {3, QVariant(), "Do zapłaty:", "110,70 zł"},  // IsPaid Null counts as not paid
      {1, true, "Do zwrotu:", "110,70 zł"},         // lowered: returned whatever the mark
      {2, false, "Do zapłaty:", "0,00 zł"},         // no change counts as not lowering
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.quantity);
    auto report = Build(AddCorrection(c.quantity, {{"IsPaid", c.paid}}));
    ASSERT_TRUE(report);
    const VBReportSection& bottom = *report->Sections("bottom[0]");
    EXPECT_EQ(bottom.Labels(0)->Caption, c.caption);
    EXPECT_EQ(bottom.TextBoxs(0)->Text, c.amount);
  }
  auto zero = Build(AddCorrection(2));
  EXPECT_EQ(zero->Sections("bottom[0]")->TextBoxs(1)->Text, "zero złotych 00/100");
}

// Each copy has its own sections and tables, named with its index from 0. Only copy 0 can be
// captioned as the original, and only when withOriginal is set.
TEST_F(KorektaPrintTest, CopiesAndTheirCaptions) {
  const qint64 id = AddCorrection();
  struct Case {
    int copies;
    bool withOriginal;
    QStringList captions;
  };
  for (const Case& c : std::vector<Case>{
           {1, true, {"ORYGINAŁ"}}, {1, false, {"KOPIA"}}, {3, true, {"ORYGINAŁ", "KOPIA", "KOPIA"}}}) {
    auto report = Build(id, c.copies, c.withOriginal);
    ASSERT_TRUE(report);
    QStringList captions;
    for (int k = 0; k < c.copies; ++k)
      captions << report->Sections(QString("top[%1]").arg(k))->Labels(1)->Caption;
    EXPECT_EQ(captions, c.captions);
    // The last copy is the one read, index 2 of three, to show that later copies are filled with
    // the same figures and not just given a heading.
    const QString last = QString("[%1]").arg(c.copies - 1);
    EXPECT_EQ(Texts(*report->Sections("roznice_pod" + last)), QStringList({"-90,00", "-20,70", "-110,70"}));
    EXPECT_EQ(report->Tables("tabela_small" + last)->GetRowsCount(), 2);
    EXPECT_EQ(report->Tables("tabela_big_nowe" + last)->CellText(0, 5), "1");
    EXPECT_EQ(report->Sections("korekta_dane" + last)->TextBoxs(2)->Text, "Zwrot towaru");
  }
}

// The same euro rate under both values of waluta_calc: with "1" amounts carry a currency sign and
// totals print in euro and złoty, with "0" the tables and the totals caption show no currency.
TEST_F(KorektaPrintTest, ForeignCurrencyAndPurchase) {
  SetOption("waluta_calc", "1");
  auto euro = Build(AddCorrection(1, {{"waluta_kurs", 4.1},
                                      {"waluta", "EUR (euro)"},
                                      {"waluta_symbol", "EUR"},
                                      {"waluta_tabela", "Tabela kursów nr 45/A/NBP/2024"}}));
  ASSERT_TRUE(euro);
  EXPECT_EQ(euro->Sections("waluta[0]")->TextBoxs(0)->Text,
            "\r\nWaluta dokumentu: EUR (euro), kurs: 4,1 zł/1 EUR\r\nTabela kursów nr 45/A/NBP/2024");
  EXPECT_EQ(euro->Tables("tabela_big_nowe[0]")->CellText(0, 7), "110,70 €");
  EXPECT_EQ(euro->Sections("razem_nowe[0]")->Labels(0)->Caption, "Razem (€):\r\nRazem (zł):");
  EXPECT_EQ(euro->Sections("razem_stare[0]")->Labels(0)->Caption, "Razem (€):\r\nRazem (zł):\r\n");
  EXPECT_EQ(euro->Sections("roznice_pod[0]")->Labels(0)->Caption, "Różnica (€):\r\nRóżnica (zł):");
  // Only the euro line is compared; the złoty amount follows it in the same box after the line
  // break.
  EXPECT_TRUE(euro->Sections("roznice_pod[0]")->TextBoxs(2)->Text.startsWith("-110,70 €\r\n"));
  // Per rate: złoty first (-90 x 4,1 = -369), then the document currency.
  EXPECT_EQ(euro->Tables("tabela_small[0]")->CellText(1, 0), "-369,00 zł\r\n-90,00 €");
  EXPECT_EQ(euro->Sections("bottom[0]")->TextBoxs(0)->Text, "110,70 €");

  // The option has to change before the next build, which must print the invoice under the new
  // setting.
  SetOption("waluta_calc", "0");
  auto purchase = Build(AddCorrection(
      1, {{"rodzaj", 1}, {"is_termin", false}, {"waluta_kurs", 4.1}, {"waluta_symbol", "EUR"}}));
  ASSERT_TRUE(purchase);
  const VBReportSection& top = *purchase->Sections("top[0]");
  // On a purchase the parties change places: the contractor's block comes first and the firm's own
  // block second.
  EXPECT_TRUE(top.TextBoxs(3)->Text.startsWith("Odbiorca Sp. z o.o."));
  EXPECT_TRUE(top.TextBoxs(4)->Text.startsWith("Kolvane Test Sp. z o.o."));
  EXPECT_TRUE(top.TextBoxs(4)->Text.endsWith("ID-Nr: 676-000-00-00"));
  EXPECT_EQ(top.TextBoxs(1)->Text, "");
  EXPECT_EQ(top.Labels(6)->Caption, "");
  // The difference per rate is in złoty, -90,00 x 4,1 = -369,00, while the line table checked next
  // keeps the unconverted price of 110,70.
  EXPECT_EQ(purchase->Tables("tabela_small[0]")->CellText(1, 0), "-369,00");
  EXPECT_EQ(purchase->Tables("tabela_big_nowe[0]")->CellText(0, 7), "110,70");
  EXPECT_EQ(purchase->Sections("razem_nowe[0]")->Labels(0)->Caption, "Razem:");
  // The amount to return keeps its euro sign even with waluta_calc at "0".
  EXPECT_EQ(purchase->Sections("bottom[0]")->TextBoxs(0)->Text, "110,70 €");
}

// Net sums at 23 % and 8 %, VAT on each rate's net sum (the firm's mode):
// before 945,50 + 180,00 = 1125,50 net, 217,47 + 14,40 = 231,87 VAT,
// 1357,37 gross; line 1 corrected from 94,55 to 91,04 net a unit: 910,40
// net, 209,39 + 14,40 = 223,79 VAT, 1314,19 gross. The differences are
// those of the totals printed: -35,10, -8,08, -43,18 (VAT worked out on the
// net difference alone, 23 % of -35,10 = -8,073, would say -8,07).
TEST_F(KorektaPrintTest, TheDifferencesAreThoseOfTheTotalsPrinted) {
  // The figures worked out above hold only in this summation mode, so another default stops the
  // test here instead of failing on amounts.
  ASSERT_EQ(AppOptions->GetOption("faktury_wedlug"), "2");
  // Gross prices with enough decimals to give whole grosze net: 116,2965 / 1,23 = 94,55 and 97,2 /
  // 1,08 = 90,00.
  const qint64 id = AddInvoice(
      "12/03/24", {{"Usługa projektowa", 10, "116,2965", "23", 0}, {"Książka", 2, "97,2", "8", 0}});
  // Only the gross price of the first line is corrected, and the net follows from it: 111,9792 /
  // 1,23 = 91,04, times 10 is 910,40.
  CurrentDatabase->Execute(
      "UPDATE faktury_pola SET korekta_brutto = 111.9792 WHERE rowid = (SELECT MIN(rowid) FROM faktury_pola "
      "WHERE kat = ?)",
      {id});
  auto report = Build(id);
  ASSERT_TRUE(report);
  EXPECT_EQ(Texts(*report->Sections("razem_stare[0]")), QStringList({"1125,50", "231,87", "1357,37"}));
  EXPECT_EQ(Texts(*report->Sections("razem_nowe[0]")), QStringList({"1090,40", "223,79", "1314,19"}));
  EXPECT_EQ(Texts(*report->Sections("roznice_pod[0]")), QStringList({"-35,10", "-8,08", "-43,18"}));
  const VBReportTable& rates = *report->Tables("tabela_small[0]");
  ASSERT_EQ(rates.GetRowsCount(), 2);
  // The rate row also subtracts two rounded VAT amounts, 209,39 - 217,47 = -8,08, so it agrees
  // with the total. The 23 % row is first here but second in the worked example, so a row's
  // position does not tell its rate.
  EXPECT_EQ(Row(rates, 0), QStringList({"-35,10", "23", "-8,08", "-43,18"}));
  EXPECT_EQ(Row(rates, 1), QStringList({"0,00", "8", "0,00", "0,00"}));
  EXPECT_EQ(report->Sections("bottom[0]")->Labels(0)->Caption, "Do zwrotu:");
  EXPECT_EQ(Texts(*report->Sections("bottom[0]")),
            QStringList({"43,18 zł", "czterdzieści trzy złote 18/100"}));

  // On paper, through the print window.
  const QString pdf = testsupport::ArtifactsDir() + "/korekta_roznica.pdf";
  // A PDF left by an earlier run could otherwise be read as this run's result.
  QFile::remove(pdf);
  const auto printDialog = PrintToPdf(pdf);
  PrintThroughTheWindow([&] { KorektaPrint(QString::number(id), 1, true, DefaultTemplate()); });
  // simplified() turns every run of spaces and line breaks into one space, so a caption and its
  // three amounts can be looked for as one string whatever the column widths.
  const QString text = testsupport::PdfLayoutText(pdf).simplified();
  for (const char* expected :
       {"Razem: 1125,50 231,87 1357,37", "Razem: 1090,40 223,79 1314,19", "Różnica: -35,10 -8,08 -43,18",
        "Do zwrotu: 43,18 zł", "czterdzieści trzy złote 18/100"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
  EXPECT_FALSE(text.contains("-8,07")) << text.toStdString();
}

// Each failure returns null and tells the user in a message box; none reaches the caller as an
// exception. Every block has its own capture, so the boxes of one case are not counted in the
// next.
TEST_F(KorektaPrintTest, FailuresTellTheUserAndPrintNothing) {
  const qint64 id = AddCorrection();
  {
    vb::MsgBoxCapture boxes;
    EXPECT_FALSE(BuildKorektaPrintout("999", 1, true, DefaultTemplate()));
    EXPECT_EQ(boxes.LastPrompt(),
              "Nie znaleziono faktury o identyfikatorze 999! Nic nie zostało wydrukowane.");
  }
  {
    vb::MsgBoxCapture boxes;
    EXPECT_FALSE(BuildKorektaPrintout(QString::number(id), 1, true, testsupport::TempDir() + "/brak.zvs"));
    ASSERT_EQ(boxes.Calls().size(), 2);  // the layout's own message, then this one
    EXPECT_EQ(boxes.LastPrompt(), "Wystąpił błąd przy generowaniu raportu!");
  }
  {
    // This spoils the stored correction for any later build, so it comes after the case that needs
    // the invoice intact.
    CurrentDatabase->Execute("UPDATE faktury SET korekta_tytul = NULL WHERE id = ?", {id});
    vb::MsgBoxCapture boxes;
    EXPECT_FALSE(BuildKorektaPrintout(QString::number(id), 1, true, DefaultTemplate()));
    EXPECT_EQ(boxes.LastPrompt(), "Nieprawidłowe użycie wartości Null");
  }
}

// Two copies go through the print window to a PDF, whose text is then checked for content and for
// the order of the copies.
TEST_F(KorektaPrintTest, TheCorrectionOnPaper) {
  const QString pdf = testsupport::ArtifactsDir() + "/korekta.pdf";
  QFile::remove(pdf);
  const auto printDialog = PrintToPdf(pdf);
  const qint64 id = AddCorrection();
  PrintThroughTheWindow([&] { KorektaPrint(QString::number(id), 2, true, DefaultTemplate()); });
  ASSERT_TRUE(QFile::exists(pdf));
  // A missing pdftotext fails this test, while the test of 1200 lines below is skipped without it.
  ASSERT_FALSE(QStandardPaths::findExecutable("pdftotext").isEmpty())
      << "pdftotext (poppler-utils) is needed";
  testsupport::ExpectPrintoutText(pdf, "korekta");
  const QString all = Collapsed(PdfText(pdf, 0));
  for (const char* expected : {"STAN POPRZEDNI:", "JEST:", "Różnice ze względu na podatek VAT:", "Do zwrotu:",
                               "110,70 zł", "FAKTURA VAT KORYGUJĄCA NR 01/03/24"})
    EXPECT_TRUE(all.contains(QString::fromUtf8(expected))) << expected << "\n" << all.toStdString();
  EXPECT_FALSE(all.contains("Strona"));
  const QString first = Collapsed(PdfText(pdf, 1));
  EXPECT_TRUE(first.contains("ORYGINAŁ"));
  EXPECT_FALSE(first.contains("KOPIA"));
  // indexOf gives the first occurrence, or -1 when there is none, so a missing copy caption fails
  // the comparisons below as well.
  const int copyAt = all.indexOf("KOPIA");
  EXPECT_GT(copyAt, all.indexOf("ORYGINAŁ"));
  EXPECT_GT(copyAt, all.indexOf("Do zwrotu:"));  // the second copy follows the whole first one
  const QString pdftoppm = QStandardPaths::findExecutable("pdftoppm");
  // The page images are only kept among the artifacts and nothing compares them, so the test
  // passes without pdftoppm.
  if (pdftoppm.isEmpty()) return;
  QProcess render;
  render.start(pdftoppm, {"-png", "-r", "100", pdf, testsupport::ArtifactsDir() + "/korekta"});
  ASSERT_TRUE(render.waitForFinished(60000));
}

// A correction of all 1 200 lines of an invoice, printed to a PDF: the
// line numbers of both its states whole and inside their columns.
TEST_F(KorektaPrintTest, FourDigitLineNumbersOfBothStatesPrintWhole) {
  if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
  const QString pdf = testsupport::ArtifactsDir() + "/korekta_1200.pdf";
  QFile::remove(pdf);
  const auto printDialog = PrintToPdf(pdf);
  QList<Line> lines;
  // Numbers up to 1200 are needed to reach four digits, the widest the line number column has to
  // hold here.
  for (int i = 1; i <= 1200; ++i) lines.append({QString("Usługa %1").arg(i), 2, "12,30", "23", 0});
  const qint64 id = AddInvoice("09/03/24", lines);
  // With no MIN(rowid) here, every line goes from 2 to 1.
  CurrentDatabase->Execute("UPDATE faktury_pola SET korekta_ilosc = 1 WHERE kat = ?", {id});
  PrintThroughTheWindow([&] { KorektaPrint(QString::number(id), 1, true, DefaultTemplate()); });
  ASSERT_TRUE(QFile::exists(pdf));
  // The 2 stands for the two tables, old state and new, each numbered from 1 to 1200.
  reporttest::ExpectRunningNumbersWhole(pdf, "Lp.", 1200, 2);
}

}  // namespace
