// "Rejestr VAT" as a user drives it: what it opens with, "Utwórz" for the
// year of the list or a typed one, the double click on a month, the window
// staying open after the print window, "Anuluj", and the main window's menu
// entry that opens it; the register the whole way through the print window
// to a PDF, and the user's own template.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QRadioButton>
#include <QStandardPaths>
#include <memory>
#include <optional>
#include <vector>

#include "controls/bluecommand.h"
#include "controls/numberbox.h"
#include "faktury_section_fixture.h"
#include "invoices/faktury_page.h"
#include "invoices/faktury_raporty.h"
#include "invoices/rejestr_vat_data.h"
#include "mainwindow/panel.h"
#include "mainwindow/panel_fixture.h"
#include "platform/clock.h"
#include "rejestr_vat_fixture.h"
#include "reports/printing.h"
#include "reports/vbreport.h"
#include "support/mouseat.h"
#include "support/numberboxes.h"
#include "support/printout_texts.h"
#include "support/storedrows.h"
#include "support/testsupport.h"
#include "support/userinput.h"

namespace {

class FakturyRaportyTest : public rejestrtest::RejestrVatTest {
 protected:
  void SetUp() override {
    RejestrVatTest::SetUp();
    // The print window shows the register; the test notes its heading.
    modal.Answer(
        "Drukuj",
        [this](QDialog& dialog) {
          const ReportsList& reports = static_cast<Drukuj&>(dialog).ReportsListRef();
          ASSERT_EQ(reports.size(), 1);
          VBReport* r = reports.first();
          printed << r->Header()->Labels(0)->Caption.section("\r\n", 1) + " " + r->Title;
          EXPECT_TRUE(window->isVisible());
        },
        true);
    window = std::make_unique<Faktury_raporty>();
    window->show();
    QCoreApplication::processEvents();
  }
  void TearDown() override {
    window.reset();
    RejestrVatTest::TearDown();
  }
  static QString Month(int month, int year) {
    return QStringLiteral("na miesiąc: %1/%2").arg(month, 2, 10, QLatin1Char('0')).arg(year);
  }
  void TypeYear(const QString& text) {
    userinput::Click(window->poleRok->lineEdit());
    userinput::Retype(text);
  }

  ModalCapture modal;
  vb::MsgBoxCapture boxes;
  std::unique_ptr<Faktury_raporty> window;
  QStringList printed;
};

TEST_F(FakturyRaportyTest, OpensOnThisMonthAndYear) {
  const QDate today = platform::Today();
  EXPECT_EQ(window->windowTitle(), "Rejestr VAT");
  EXPECT_EQ(window->SSTab1->tabText(0), "Ogólne");
  ASSERT_EQ(window->poleMonth->count(), 12);
  EXPECT_EQ(window->poleMonth->item(2)->text(), "marzec");
  EXPECT_EQ(window->poleMonth->currentRow(), today.month() - 1);
  ASSERT_EQ(window->poleRok->count(), 7);
  EXPECT_EQ(window->poleRok->itemText(0), QString::number(today.year() - 3));
  EXPECT_EQ(window->poleRok->itemText(6), QString::number(today.year() + 3));
  EXPECT_EQ(window->poleRok->currentText(), QString::number(today.year()));
  EXPECT_EQ(window->poleRok->currentIndex(), 3);
  EXPECT_TRUE(window->RejestrOpt[0]->isChecked());
  EXPECT_FALSE(window->RejestrOpt[1]->isChecked());
}

TEST_F(FakturyRaportyTest, CreateForTheListsYearsAndTypedYears) {
  const QDate today = platform::Today();
  const int month = today.month();
  // The list's last year, chosen from the list.
  window->poleRok->setCurrentIndex(6);
  userinput::Click(window->ButtonOK);
  // Typed years the register does not take become this year, in the box too.
  for (const char* typed : {"abc", "1979", "2100"}) {
    TypeYear(QString::fromLatin1(typed));
    userinput::Click(window->ButtonOK);
    EXPECT_EQ(window->poleRok->currentText(), QString::number(today.year())) << typed;
  }
  TypeYear("1980");
  userinput::Click(window->ButtonOK);
  // The purchase register of the same month and year.
  userinput::Click(window->RejestrOpt[1]);
  userinput::Click(window->ButtonOK);

  const QString sprzedaz = " Rejestr sprzedaży VAT";
  EXPECT_EQ(printed,
            QStringList({Month(month, today.year() + 3) + sprzedaz, Month(month, today.year()) + sprzedaz,
                         Month(month, today.year()) + sprzedaz, Month(month, today.year()) + sprzedaz,
                         Month(month, 1980) + sprzedaz, Month(month, 1980) + " Rejestr zakupu VAT"}));
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
  // Still open, with the choices as left.
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(window->RejestrOpt[1]->isChecked());
  EXPECT_EQ(window->poleRok->currentText(), "1980");
  EXPECT_TRUE(modal.Unanswered().isEmpty());
}

// The year typed into the shown window, then "Utwórz": a year of the
// register (1980 to 2099, rounded as the process rounds) is printed; any
// other text, a number beyond any year or letters after the digits, prints
// this year's register, shown in the box, with no message. The value is the
// year the register printed.
TEST_F(FakturyRaportyTest, ATypedYearPrintsItsRegisterAndAnyOtherTextThisYears) {
  const int year = platform::Today().year();
  numberboxes::Window table;
  table.open = [] {
    auto w = std::make_unique<Faktury_raporty>();
    w->show();
    QCoreApplication::processEvents();
    return std::unique_ptr<QWidget>(std::move(w));
  };
  table.save = [](QWidget& w) { userinput::Click(static_cast<Faktury_raporty&>(w).ButtonOK); };
  table.snapshot = [this](QWidget&) { return printed.join(QLatin1Char('|')); };
  table.stored = [this](QWidget& w, NumberBox&) -> std::optional<double> {
    if (printed.isEmpty()) return std::nullopt;
    const QString printedYear =
        printed.takeLast().section(QLatin1Char(' '), 2, 2).section(QLatin1Char('/'), 1, 1);
    // The box shows the year printed.
    EXPECT_EQ(static_cast<Faktury_raporty&>(w).poleRok->currentText(), printedYear);
    return printedYear.toDouble();
  };
  table.rows = [year](NumberBox&) {
    std::vector<numberboxes::Row> rows;
    for (const char* off : {"1e308", "-1e308", "1e20", "3000000000", "922337203685478", "abc", "12abc",
                            "2024abc", "1,2,3", "-5", "-0", "1,5", "1e-320", "1979", "2100"})
      rows.push_back({QString::fromLatin1(off), numberboxes::Outcome::Stored, double(year)});
    for (int typed : {1980, 2024, 2099})
      rows.push_back({QString::number(typed), numberboxes::Outcome::Stored, double(typed)});
    rows.push_back({QStringLiteral("2024,5"), numberboxes::Outcome::Stored, 2024});
    rows.push_back({QStringLiteral("2025,5"), numberboxes::Outcome::Stored, 2026});
    return rows;
  };
  EXPECT_EQ(numberboxes::RunTable(table), 1);
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
}

TEST_F(FakturyRaportyTest, DoubleClickOnAMonthCreatesAtOnceAndAnulujCloses) {
  TypeYear("2024");
  QListWidget* list = window->poleMonth;
  const QRect row = list->visualItemRect(list->item(2));
  const QPoint at = list->viewport()->mapTo(window.get(), row.center());
  ASSERT_TRUE(testsupport::DoubleClickAt(*window, at));
  EXPECT_EQ(printed, QStringList({Month(3, 2024) + " Rejestr sprzedaży VAT"}));
  EXPECT_EQ(list->currentRow(), 2);
  userinput::Click(window->ButtonClose);
  EXPECT_FALSE(window->isVisible());
}

// A month holding an invoice whose only line an older version stored as
// 1e308 × 12,30 prints the mark in its entry and in the month's totals,
// which would include it (it entered at 0,00 and the month totalled
// without it), and no raw number anywhere.
TEST_F(FakturyRaportyTest, AnEntryOutOfEveryBoundAndTheMonthsTotalsPrintTheMark) {
  StoreWorkedMonth();
  const qint64 big = Faktura(0, "20/03/24", QDate(2024, 3, 20), QDate(2024, 3, 20), 10, 12.3, "0",
                             {L("Ogromny", "1", "10,00", "23", "12,30")});
  testsupport::ExecuteAsStored(Db(), "UPDATE faktury_pola SET ilosc = 1e308 WHERE kat = ?", {big});
  std::unique_ptr<VBReport> report = RaportRejestrVat(0, 3, 2024);
  ASSERT_TRUE(report) << boxes.LastPrompt().toStdString();
  if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
  const QString pdf = testsupport::ArtifactsDir() + "/rejestr_vat_poza_zakresem.pdf";
  QFile::remove(pdf);
  PrinterDC->setOutputFileName(pdf);
  PrepareReport(*report);
  ReportPages pages;
  RenderReports({report.get()}, pages);
  ASSERT_TRUE(PrintPages(*PrinterDC, pages, PrintJobName({report.get()})));
  const QString text = testsupport::PdfRawText(pdf);
  EXPECT_TRUE(text.contains("20/03/24")) << text.toStdString();
  // The entry's three values and its rate row's three, the month's three
  // totals and the 23 % summary's three.
  EXPECT_GE(text.count("poza zakresem"), 12) << text.toStdString();
  EXPECT_FALSE(text.contains("800,29")) << text.toStdString();
  testsupport::ExpectNoRawNumbers(text);
}

TEST_F(FakturyRaportyTest, TheWorkedMonthToAPdf) {
  StoreWorkedMonth();
  std::unique_ptr<VBReport> report = RaportRejestrVat(0, 3, 2024);
  ASSERT_TRUE(report) << boxes.LastPrompt().toStdString();
  const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
  if (pdftotext.isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
  const QString pdf = testsupport::ArtifactsDir() + "/rejestr_vat.pdf";
  QFile::remove(pdf);
  PrinterDC->setOutputFileName(pdf);
  PrepareReport(*report);
  ReportPages pages;
  RenderReports({report.get()}, pages);
  ASSERT_EQ(pages.size(), 1);
  ASSERT_TRUE(PrintPages(*PrinterDC, pages, PrintJobName({report.get()})));

  QProcess run;
  run.start(pdftotext, {pdf, "-"});
  ASSERT_TRUE(run.waitForFinished(30000));
  // A caption wrapped in its cell reads as one text with its lines joined.
  const QString text = QString::fromUtf8(run.readAllStandardOutput()).simplified();
  for (const char* expected : {"Rejestr sprzedaży VAT", "na miesiąc: 03/2024", "Raport utworzono o ",
                               "Data powstania obowiązku podatkowego", "Nabywca towaru lub usługi",
                               "Sprzedaż zwolniona od podatku VAT", "Razem:", "774,94", "25,35", "800,29",
                               "Całkowita sprzedaż zwolniona od podatku:", "632,10", "Wartość Brutto",
                               "92,84", "114,19", "Strona 1/1"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
  EXPECT_FALSE(text.contains("Data otrzymania"));
  EXPECT_FALSE(text.contains("zwolnin"));

  // One landscape page, and the entries from top to bottom in register order.
  QProcess info;
  info.start(QStandardPaths::findExecutable("pdfinfo"), {pdf});
  info.waitForFinished(30000);
  const QString pageSize =
      QString::fromUtf8(info.readAllStandardOutput()).section("Page size:", 1).section('\n', 0, 0);
  const QStringList wh = pageSize.simplified().split(' ');
  ASSERT_GE(wh.size(), 3) << pageSize.toStdString();
  EXPECT_GT(wh[0].toDouble(), wh[2].toDouble());
  QProcess bbox;
  bbox.start(pdftotext, {"-bbox", pdf, "-"});
  ASSERT_TRUE(bbox.waitForFinished(30000));
  const QString boxes = QString::fromUtf8(bbox.readAllStandardOutput());
  auto top = [&](const QString& word, int nth = 0) {
    qsizetype at = -1;
    for (int i = 0; i <= nth; ++i) at = boxes.indexOf(">" + word + "<", at + 1);
    if (at < 0) return -1.0;
    const qsizetype y = boxes.lastIndexOf("yMin=\"", at);
    return boxes.mid(y + 6, boxes.indexOf('"', y + 6) - y - 6).toDouble();
  };
  // "07/03/24" shows twice: its own row and the correction's second line.
  const double a = top("07/03/24"), b = top("08/03/24"), g = top("09/03/24"), k1 = top("01/03/24"),
               k2 = top("02/03/24");
  EXPECT_GT(a, 0);
  EXPECT_LT(a, b);
  EXPECT_LT(b, g);
  EXPECT_LT(g, k1);
  EXPECT_LT(k1, k2);
}

TEST_F(FakturyRaportyTest, TheUsersChangedTemplateIsTheOnePrinted) {
  auto titleSize = [](VBReport& r) { return r.Header()->Labels(0)->Font.Size; };
  std::unique_ptr<VBReport> report = RaportRejestrVat(0, 3, 2024);
  ASSERT_TRUE(report) << boxes.LastPrompt().toStdString();
  EXPECT_EQ(titleSize(*report), 13);
  testsupport::UserCopy own("szablony/rejestr_vat/Domyslny.zvs", "tytul Tahoma;238;13;",
                            "tytul Tahoma;238;20;");
  report = RaportRejestrVat(0, 3, 2024);
  ASSERT_TRUE(report) << boxes.LastPrompt().toStdString();
  EXPECT_EQ(titleSize(*report), 20);

  // A template name that leads out of the folder is refused.
  for (const char* name : {"../magazyn/Domyslny.zvs", "a/b", ""}) {
    Db().Execute("UPDATE szablony_drukow SET rejestr_vat = ?", {QString::fromLatin1(name)});
    boxes.Clear();
    EXPECT_EQ(RaportRejestrVat(0, 3, 2024), nullptr);
    EXPECT_EQ(boxes.LastPrompt(), "Ustawienia szablonów są błędnie skonfigurowane!") << name;
  }
}

// The invoice page's menu entry opens the window.
class FakturyRaportyMenuTest : public panelfixture::PanelTest {};

TEST_F(FakturyRaportyMenuTest, TheReportsMenuEntryOpensTheWindow) {
  InstallFakturyPage();
  Panel& p = Open();
  InstallInvoiceReports();
  ModalCapture modal;
  QString title;
  modal.Answer("Faktury_raporty", [&](QDialog& dialog) {
    title = dialog.windowTitle();
    userinput::Click(static_cast<Faktury_raporty&>(dialog).ButtonClose);
  });
  QAction* entry = nullptr;
  for (QAction* a : fakturysection::Of(p).mnuFakturyRaporty->actions())
    if (a->text() == "Rejestr VAT...") entry = a;
  ASSERT_TRUE(entry);
  entry->trigger();
  EXPECT_EQ(title, "Rejestr VAT");
  EXPECT_TRUE(modal.Unanswered().isEmpty());
}

}  // namespace
