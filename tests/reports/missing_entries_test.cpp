// Printouts from a template that lacks entries, or names no face in one: a
// user's edited copy or another firm's file. Their pages are drawn as the
// preview and the printer draw them, in the default face where none is
// named, and never break the program.
#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QStandardPaths>
#include <functional>

#include "reports/lists/katalog_walk.h"
#include "reports/lists/lista_kontrahentow.h"
#include "reports/lists/potwierdzenie_nadania.h"
#include "reports/printing.h"
#include "reports/report_fixture.h"
#include "reports/reportpreview.h"
#include "reports/vbreport.h"
#include "scheduler/terminarz_raport.h"
#include "shared/modal.h"
#include "support/printout_texts.h"
#include "support/testsupport.h"

namespace {

const PrintMargins kMargins{38, 40, 38, 40};
const FirmaDane kFirma{true,
                       QStringLiteral("Biuro Wrzos"),
                       QStringLiteral("30-001"),
                       QStringLiteral("Kraków"),
                       QStringLiteral("Polna 1"),
                       QStringLiteral("111")};

// Only the firm's block is styled; the footer, the title and the table's
// fonts have no entry.
const QString kOnlyDane = QStringLiteral("dane Tahoma;238;8;0;0;0;0;0;330;0\r\n");
// Whole entries that name no face.
const QString kNoFaces = QStringLiteral(
    "dane ;238;8;0;0;0;0;0;330;0\r\n"
    "numer_strony ;238;8;0;0;0;0;0;100;0\r\n"
    "tytul ;238;12;1;0;0;0;20;300;0\r\n"
    "tabela_naglowek ;238;8;1;0;0;0;0;0;0\r\n"
    "tabela_wartosci ;238;8;0;0;0;0;0;0;0\r\n");
// The table rules the folder lists cannot do without, and no style entry.
const QString kRulesOnly = QStringLiteral(
    "stosunek_pol 200:80:200:80:80:60\r\n"
    "obramowanie_naglowek 1;1;1;1\r\n"
    "obramowanie_wartosci 1;1;1;1\r\n");

PotwierdzenieNadaniaPrintData Letters(int count) {
  PotwierdzenieNadaniaPrintData data;
  data.firma = kFirma;
  for (int i = 1; i <= count; ++i)
    data.wiersze << QStringList{
        QString::number(i), QStringLiteral("Adresat %1").arg(i), "20", "", "", "", "", "3,90", ""};
  data.suma = QStringLiteral("117.00");
  return data;
}

std::unique_ptr<VBReport> Potwierdzenie(const QString& t) {
  return BuildPotwierdzenieNadaniaReport(Letters(30), t, kMargins);
}

std::unique_ptr<VBReport> Kontrahenci(const QString& t) {
  KontrahenciPrintData data;
  data.firma = kFirma;
  listy::ListaKatalog katalog;
  katalog.naglowek = QStringLiteral("• Hurtownie\r\n");
  katalog.wiersze << QStringList{"Hurtownia Lipa", "222", "Długa 2", "12 345", "", ""};
  data.katalogi << katalog;
  return BuildKontrahenciReport(data, t, QDateTime(QDate(2009, 5, 12), QTime(9, 30)));
}

std::unique_ptr<VBReport> Terminarz(const QString& t) {
  TerminarzPrintData data;
  data.firma = kFirma;
  data.days << TerminarzPrintData::Day{QDate(2009, 5, 12), {{"09:00", "Spotkanie", "W biurze"}}};
  return BuildTerminarzReport(data, t, kMargins);
}

class MissingEntries : public ::testing::Test {
 protected:
  void SetUp() override { reporttest::UsePdfPrinter(1200, 0); }
  void TearDown() override { reporttest::ResetPrinterState(); }
};

// Thirty letters shown in the preview, page by page.
TEST_F(MissingEntries, TheDispatchConfirmationShowsInThePreview) {
  // The progress window renders the pages and closes itself.
  ModalCapture modal;
  modal.Answer("ReportPreview_Loading", testsupport::WaitUntilClosed, true);
  for (const QString& t : {kOnlyDane, kNoFaces, QString()}) {
    SCOPED_TRACE(t.toStdString());
    std::unique_ptr<VBReport> report = Potwierdzenie(t);
    ASSERT_TRUE(report);
    auto preview = std::make_unique<ReportPreview>();
    preview->SetReportsList({report.get()});
    ASSERT_TRUE(preview->Load());
    preview->show();
    const int count = preview->PagesCount();
    ASSERT_GE(count, 1);
    // Each page is drawn as it comes into view.
    for (int page = 1; page <= count; ++page) {
      EXPECT_EQ(preview->lblStatus->text(), QStringLiteral("%1 / %2").arg(page).arg(count));
      EXPECT_FALSE(preview->grab().isNull());
      preview->NavigateRight_Click();
    }
  }
}

// Every printout built with the page header and footer of the list frame:
// its pages recorded and printed, the texts in the PDF.
TEST_F(MissingEntries, FramePrintoutsPrintTheirTexts) {
  struct Case {
    const char* name;
    std::function<std::unique_ptr<VBReport>(const QString&)> build;
    QString templateText;
    QStringList texts;
  };
  const QList<Case> cases = {
      {"potwierdzenie_dane", Potwierdzenie, kOnlyDane, {"Biuro Wrzos", "Adresat 30", "Podsumowanie"}},
      {"potwierdzenie_bez_kroju", Potwierdzenie, kNoFaces, {"Biuro Wrzos", "Adresat 1", "Strona 1/"}},
      {"kontrahenci_bez_stylow", Kontrahenci, kRulesOnly, {"Hurtownia Lipa", "Hurtownie"}},
      {"kontrahenci_bez_kroju", Kontrahenci, kRulesOnly + kNoFaces, {"Biuro Wrzos", "Hurtownia Lipa"}},
      {"terminarz_bez_stylow", Terminarz, kRulesOnly, {"Spotkanie", "W biurze"}},
      {"terminarz_bez_kroju", Terminarz, kRulesOnly + kNoFaces, {"Biuro Wrzos", "Spotkanie"}},
  };
  const bool readable = !QStandardPaths::findExecutable("pdftotext").isEmpty();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<VBReport> report = c.build(c.templateText);
    ASSERT_TRUE(report);
    const QString pdf = testsupport::ArtifactsDir() + "/brak_wpisow_" + c.name + ".pdf";
    QFile::remove(pdf);
    PrinterDC->setOutputFileName(pdf);
    PrepareReport(*report);
    ReportPages pages;
    RenderReports({report.get()}, pages);
    ASSERT_GE(pages.size(), 1);
    ASSERT_TRUE(PrintPages(*PrinterDC, pages, PrintJobName({report.get()})));
    if (!readable) continue;
    const QString text = testsupport::PdfLayoutText(pdf).simplified();
    for (const QString& expected : c.texts)
      EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
  }
}

}  // namespace
