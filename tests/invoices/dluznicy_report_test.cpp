// The overdue invoices report: which invoices are overdue at today's date,
// the debt and payments in złoty, the contractors largest debt first, the
// purchase side, one contractor, and the printout through a PDF.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <iterator>

#include "invoices/faktury_raporty_data.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "platform/vb.h"
#include "rejestr_vat_fixture.h"
#include "reports/printing.h"
#include "reports/report_fixture.h"
#include "reports/vbreport.h"
#include "reports/vbreportsection.h"
#include "reports/vbreporttable.h"
#include "support/printout_texts.h"
#include "support/testsupport.h"

using namespace fakturyraporty;

namespace {

// Adds to the VAT register fixture what this report needs: contractors with an address and
// invoices dated relative to today. Because of the relative dates the expected day counts hold
// whenever the tests run.
class DluznicyTest : public rejestrtest::RejestrVatTest {
 protected:
  qint64 Kontrahent(const QString& nazwa) {
    Db().Execute(
        "INSERT INTO kontrahenci (nazwisko, kod, miejscowosc, ulica, nip, tel, kom) VALUES (?, '31-100', "
        "'Kraków', 'Polna 1', '111', '12 345', '600')",
        {nazwa});
    // Ids grow, so the highest one belongs to the row just added.
    return Db().OpenRecordset("SELECT MAX(id) FROM kontrahenci")->Field(0).toLongLong();
  }
  // A sale (or purchase) of one exempt line of `brutto` in a currency at
  // `kurs`, issued `issued` days from today and due `due` days from today
  // (no due date when due is nullopt), with `paid` paid.
  qint64 Invoice(qint64 kontrahent, const QString& numer, double brutto, double kurs, const char* paid,
                 int issued, std::optional<int> due, int rodzaj = 0) {
    const QDate wystawienia = today.addDays(issued);
    const QString b = vb::Format(brutto, "0.00");
    // The line is exempt from tax, so the same amount serves as net and gross.
    const qint64 id = Faktura(rodzaj, numer, wystawienia, wystawienia, brutto, brutto, paid,
                              {L("Usługa", "1", b.toUtf8().constData(), "zw.", b.toUtf8().constData())},
                              QStringLiteral("X"), kurs);
    // is_termin is -1 for true and 0 for false. Without a due date termin_zaplaty still gets a
    // value, today plus 14 days, and only the flag says that there is none.
    Db().Execute("UPDATE faktury SET id_kontrahent = ?, is_termin = ?, termin_zaplaty = ? WHERE id = ?",
                 {kontrahent, due ? -1 : 0, QDateTime(today.addDays(due.value_or(14)), QTime(0, 0)), id});
    return id;
  }
  // Of the sales only two qualify. X/1 is 100 at a rate of 4, so 400,00 less 120,00 paid leaves
  // 280,00, overdue by 10 days; Y/1 is due today and counts with 0 days. Each other sale breaks
  // one rule of the report, and FZ/1 is the single purchase.
  void StoreDebts() {
    x = Kontrahent("Firma X");
    y = Kontrahent("Y; sp. z o.o.");
    Invoice(x, "X/1", 100, 4, "30,00", -20, -10);
    Invoice(y, "Y/1", 50, 1, "0", -1, 0);  // due today
    Invoice(x, "X/2", 70, 1, "0", -1, 1);  // due tomorrow
    Invoice(x, "X/3", 70, 1, "0", -60, std::nullopt);
    Invoice(x, "X/4", 70, 1, "0", -5, -6);           // due before its issue
    Invoice(x, "X/5", 70, 1, "70,00", -30, -20);     // paid in full
    // No contractor has the id 999999. With its debt of 1000 this invoice would head the report if
    // it were not left out.
    Invoice(999999, "D/1", 1000, 1, "0", -30, -20);  // of a deleted contractor
    Invoice(x, "FZ/1", 80, 1, "0", -30, -3, 1);
  }
  // Leaves out the issue and due dates, which change with the day of the run.
  static QStringList Row(const DluznicyFaktura& f) { return {f.numer, f.dni, f.dlug, f.wplaty}; }

  const QDate today = platform::Today();
  qint64 x = 0, y = 0;
};

TEST_F(DluznicyTest, OverdueInvoicesAtTodaysDate) {
  StoreDebts();
  const DluznicyPrintData d = LoadDluznicyPrintData(Db(), 0, 0, platform::Now());
  // Asserted before indexing: a shorter list would make the reads below go out of range.
  ASSERT_EQ(d.dluznicy.size(), 2);
  const Dluznik& dx = d.dluznicy[0];
  EXPECT_TRUE(dx.blok.startsWith("Firma X\r\n31-100 Kraków, Polna 1\r\nNIP: 111\r\ntel.:12 345, kom.: 600"));
  ASSERT_EQ(dx.faktury.size(), 1);
  EXPECT_EQ(Row(dx.faktury[0]), QStringList({"X/1", "10", "280,00", "120,00"}));
  EXPECT_EQ(QStringList({dx.dlug, dx.wplaty}), QStringList({"280,00", "120,00"}));
  const Dluznik& dy = d.dluznicy[1];
  // The semicolon of the stored name "Y; sp. z o.o." comes out as a full stop.
  EXPECT_TRUE(dy.blok.startsWith("Y. sp. z o.o.\r\n"));
  ASSERT_EQ(dy.faktury.size(), 1);
  EXPECT_EQ(Row(dy.faktury[0]), QStringList({"Y/1", "0", "50,00", "0,00"}));

  // The purchase side; one contractor; none qualifying.
  const DluznicyPrintData zakup = LoadDluznicyPrintData(Db(), 1, 0, platform::Now());
  ASSERT_EQ(zakup.dluznicy.size(), 1);
  EXPECT_EQ(Row(zakup.dluznicy[0].faktury[0]), QStringList({"FZ/1", "3", "80,00", "0,00"}));
  const DluznicyPrintData one = LoadDluznicyPrintData(Db(), 0, y, platform::Now());
  ASSERT_EQ(one.dluznicy.size(), 1);
  EXPECT_EQ(one.dluznicy[0].faktury[0].numer, "Y/1");
  // The single purchase belongs to the other contractor, so this combination gives an empty list
  // and no error.
  EXPECT_TRUE(LoadDluznicyPrintData(Db(), 1, y, platform::Now()).dluznicy.isEmpty());
}

// The contractor with the smaller debt and the older invoice are stored first, so neither order
// can come from the order of insertion. Duży owes 20 + 100 = 120,00 against 50,00 for Mały, and
// D/2, issued 20 days ago, precedes D/1, issued 40 days ago.
TEST_F(DluznicyTest, ContractorsByTotalDebtNewestInvoiceFirst) {
  x = Kontrahent("Mały");
  y = Kontrahent("Duży");
  Invoice(x, "M/1", 50, 1, "0", -20, -10);
  Invoice(y, "D/1", 20, 1, "0", -40, -30);
  Invoice(y, "D/2", 100, 1, "0", -20, -10);
  const DluznicyPrintData d = LoadDluznicyPrintData(Db(), 0, 0, platform::Now());
  ASSERT_EQ(d.dluznicy.size(), 2);
  EXPECT_TRUE(d.dluznicy[0].blok.startsWith("Duży"));
  EXPECT_EQ(d.dluznicy[0].dlug, "120,00");
  EXPECT_EQ(d.dluznicy[0].faktury[0].numer, "D/2");
  EXPECT_EQ(d.dluznicy[0].faktury[1].numer, "D/1");
  EXPECT_TRUE(d.dluznicy[1].blok.startsWith("Mały"));
}

TEST_F(DluznicyTest, TheReportAndItsPdf) {
  StoreDebts();
  // Collects message boxes so that a report which could not be made explains itself in the failure
  // text.
  vb::MsgBoxCapture boxes;
  std::unique_ptr<VBReport> report = RaportDluznicy(0, 0);
  ASSERT_TRUE(report) << boxes.LastPrompt().toStdString();
  EXPECT_EQ(report->Title, "Saldo opłat");
  EXPECT_EQ(report->Header()->Labels(0)->Caption, "Saldo opłat");
  // Two debtors with two tables each: the invoices at an even index and the totals right after
  // them.
  ASSERT_EQ(report->TablesCount(), 4);
  VBReportTable* t = report->Tables(0);
  EXPECT_EQ(t->Left, -2);
  EXPECT_EQ(t->Cols(3)->Title, "Przedawnienie\r\n(dni)");
  EXPECT_EQ(t->CellText(0, 4), "280,00");
  VBReportTable* sum = report->Tables(1);
  // The totals table has no rows; its amounts stand in the column titles.
  EXPECT_EQ(sum->GetRowsCount(), 0);
  EXPECT_EQ(sum->Cols(0)->Title, "280,00");
  EXPECT_EQ(sum->Cols(1)->Title, "120,00");
  // The total of the debts is as wide as the debt column of the invoices table above it.
  EXPECT_FLOAT_EQ(sum->Cols(0)->Width, t->Cols(4)->Width);
  EXPECT_FALSE(sum->BorderTitleTop);
  // Six equal parts of the width less 11 pixels.
  const float w = report->PageWidth() - report->MarginLeft() - report->MarginRight() - 11;
  float all = 0;
  // Adding six float widths gathers small rounding errors, hence the tolerance of half a unit
  // below.
  for (int i = 0; i < 6; ++i) all += t->Cols(i)->Width;
  EXPECT_NEAR(all, w, 0.5);
  EXPECT_EQ(report->Sections(0)->Labels(0)->Caption.left(4), "\r\n• ");
  // The second contractor's table and totals are laid out as the first's.
  for (int k : {0, 1}) {
    SCOPED_TRACE(k);
    const VBReportTable& a = *report->Tables(k);
    // Each debtor takes two tables, so the counterpart of table k lies two further on: 0 with 2
    // and 1 with 3.
    const VBReportTable& b = *report->Tables(k + 2);
    EXPECT_EQ(b.BorderTitleTop, a.BorderTitleTop);
    EXPECT_EQ(b.BorderTitleBottom, a.BorderTitleBottom);
    EXPECT_EQ(b.BorderTitleVerticalOutside, a.BorderTitleVerticalOutside);
    EXPECT_EQ(b.BorderTitleVerticalInside, a.BorderTitleVerticalInside);
    EXPECT_EQ(b.BorderRowsTop, a.BorderRowsTop);
    EXPECT_EQ(b.BorderRowsBottom, a.BorderRowsBottom);
    EXPECT_EQ(b.BorderRowsVerticalOutside, a.BorderRowsVerticalOutside);
    EXPECT_EQ(b.BorderRowsVerticalInside, a.BorderRowsVerticalInside);
    ASSERT_EQ(b.GetColsCount(), a.GetColsCount());
    for (int i = 0; i < a.GetColsCount(); ++i) {
      EXPECT_FLOAT_EQ(b.Cols(i)->Width, a.Cols(i)->Width) << i;
      EXPECT_TRUE(b.Cols(i)->TitleFont == a.Cols(i)->TitleFont) << i;
      EXPECT_TRUE(b.Cols(i)->TextFont == a.Cols(i)->TextFont) << i;
    }
  }

  std::unique_ptr<VBReport> koszty = RaportDluznicy(1, 0);
  ASSERT_TRUE(koszty);
  EXPECT_EQ(koszty->Title, "Kontrahenci ubiegający się o koszty");
  // No qualifying invoice: the page header and footer only.
  std::unique_ptr<VBReport> none = RaportDluznicy(1, y);
  ASSERT_TRUE(none);
  EXPECT_EQ(none->TablesCount(), 0);
  EXPECT_EQ(none->SectionsCount(), 0);
  EXPECT_EQ(none->Footer()->Labels(0)->Caption, "Strona #/%");

  const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
  // The checks above have already run by now; only the part that needs the tool is skipped.
  if (pdftotext.isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
  const QString pdf = testsupport::ArtifactsDir() + "/dluznicy.pdf";
  // Removes the file of an earlier run, so an old printout cannot pass for the new one.
  QFile::remove(pdf);
  PrinterDC->setOutputFileName(pdf);
  // The order matters: the report is prepared, then rendered into `pages`, and only those pages
  // are sent to the printer, whose output was directed to the file above.
  PrepareReport(*report);
  ReportPages pages;
  RenderReports({report.get()}, pages);
  ASSERT_TRUE(PrintPages(*PrinterDC, pages, PrintJobName({report.get()})));
  QProcess run;
  run.start(pdftotext, {pdf, "-"});
  ASSERT_TRUE(run.waitForFinished(30000));
  // Folds line breaks and runs of spaces into single spaces, so a heading is found even where the
  // PDF text breaks it over two lines.
  const QString text = QString::fromUtf8(run.readAllStandardOutput()).simplified();
  for (const char* expected : {"Saldo opłat", "Numer faktury", "Zadłużenie", "280,00", "120,00", "Wpłaty"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
  EXPECT_LT(text.indexOf("Firma X"), text.indexOf("Y. sp. z o.o."));
  // Needed beside the comparison above: indexOf gives -1 for a missing text, which would also be
  // less than the position of the second name.
  EXPECT_GE(text.indexOf("Firma X"), 0);
}

// A phone label prints only before its number: a debtor with no phone or
// only one of the two prints no bare "tel.:" or "kom.:", in the report's
// texts and in its PDF alike. "NIP: " stands in every contractor block, as
// on the other printouts, also without a number.
TEST_F(DluznicyTest, ALabelPrintsOnlyBeforeItsValue) {
  struct Case {
    const char* nazwa;
    const char* nip;
    const char* tel;
    const char* kom;
    const char* blok;
  };
  // Covers both numbers, each one alone and none. In the last case the phone is a single space,
  // which counts as empty. The separator ", " belongs between two numbers only.
  const Case cases[] = {
      {"Oba", "111", "12 345", "600", "Oba\r\n31-100 Kraków\r\nNIP: 111\r\ntel.:12 345, kom.: 600"},
      {"Tylko tel", "111", "12 345", "", "Tylko tel\r\n31-100 Kraków\r\nNIP: 111\r\ntel.:12 345"},
      {"Tylko kom", "111", "", "600", "Tylko kom\r\n31-100 Kraków\r\nNIP: 111\r\nkom.: 600"},
      {"Bez telefonu", "111", "", "", "Bez telefonu\r\n31-100 Kraków\r\nNIP: 111"},
      {"Nic", "", " ", "", "Nic\r\n31-100 Kraków\r\nNIP: "},
  };
  // Falls by 50 with each case, from 500 down to 300, so that no two debts are equal and the order
  // is certain.
  int debt = 500;
  for (const Case& c : cases) {
    // The street is not given here, so the address line ends with the town and has no trailing
    // comma.
    Db().Execute(
        "INSERT INTO kontrahenci (nazwisko, kod, miejscowosc, nip, tel, kom) "
        "VALUES (?, '31-100', 'Kraków', ?, ?, ?)",
        {c.nazwa, c.nip, c.tel, c.kom});
    // Largest debt first: the cases print in their order.
    Invoice(Db().OpenRecordset("SELECT MAX(id) FROM kontrahenci")->Field(0).toLongLong(), c.nazwa, debt, 1,
            "0", -20, -10);
    debt -= 50;
  }
  const DluznicyPrintData d = LoadDluznicyPrintData(Db(), 0, 0, platform::Now());
  // With the sizes equal, the loop below can use the index of a case for its debtor.
  ASSERT_EQ(d.dluznicy.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(d.dluznicy[qsizetype(i)].blok, cases[i].blok) << i;

  if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
  vb::MsgBoxCapture boxes;
  std::unique_ptr<VBReport> report = RaportDluznicy(0, 0);
  ASSERT_TRUE(report) << boxes.LastPrompt().toStdString();
  const QString pdf = testsupport::ArtifactsDir() + "/dluznicy_etykiety.pdf";
  ASSERT_TRUE(reporttest::PrintToPdf(*report, pdf));
  const QString text = testsupport::PdfLayoutText(pdf);
  // The case with both numbers and the one with only this number print the label, which makes two.
  // The same count holds for "kom.:" below.
  EXPECT_EQ(text.count("tel.:"), 2) << text.toStdString();
  EXPECT_EQ(text.count("kom.:"), 2) << text.toStdString();
  // Five debtors' blocks and the firm's own in the page heading.
  EXPECT_EQ(text.count("NIP:"), 6) << text.toStdString();
  // A bare label would be followed either by the separator or by the end of its line.
  for (const char* bare : {"tel.:,", "tel.:\n", "kom.:\n"})
    EXPECT_FALSE(text.contains(QString::fromUtf8(bare))) << bare << "\n" << text.toStdString();
  EXPECT_TRUE(text.contains("tel.:12 345, kom.: 600")) << text.toStdString();
}

}  // namespace
