// The register lists built for one printer of a real print service (see
// print_service.h) and printed on another chosen in the dialog: every word
// where a build for that printer puts it, and no question where such a
// build asks none.
#include <gtest/gtest.h>

#include <QFile>
#include <QStandardPaths>

#include "platform/msgbox.h"
#include "platform/paths.h"
#include "reports/lists/lista_kontrahentow.h"
#include "reports/lists/lista_towaru.h"
#include "reports/print_service.h"
#include "reports/printing.h"
#include "reports/report_fixture.h"
#include "reports/template.h"
#include "reports/vbreport.h"
#include "shared/modal.h"
#include "support/testsupport.h"

namespace {

const QDateTime kListMade(QDate(2024, 4, 2), QTime(9, 7));
const FirmaDane kListFirm{true, "Biuro Wrzos", "30-001", "Kraków", "Floriańska 1", "676-000-00-00"};

// One folder of 40 goods: name, index, PKWiU, unit, net, VAT, gross, and
// with stock the stock and its net and gross values.
listy::ListaKatalog Goods(bool stock) {
  listy::ListaKatalog k;
  k.naglowek = "• Towary\r\n";
  for (int i = 1; i <= 40; ++i) {
    QStringList row{QString("Zestaw narzędzi ślusarskich nr %1").arg(i),
                    QString("IDX-%1").arg(i),
                    "",
                    "szt.",
                    "100,00",
                    "23",
                    "123,00"};
    if (stock)
      row << "12"
          << "1 200,00"
          << "1 476,00";
    k.wiersze << row;
  }
  k.razem = {"Razem:", "48 000,00", "59 040,00"};
  return k;
}

// The goods list with stock ("Uwzględnij stany magazynowe"), landscape.
std::unique_ptr<VBReport> GoodsWithStock() {
  MagazynPrintData d;
  d.firma = kListFirm;
  d.katalogi = {Goods(true)};
  d.sprzedazNetto = "48 000,00";
  d.sprzedazBrutto = "59 040,00";
  const QString t = ReadTemplateFile(platform::ProgramFolder() + "/szablony/towar/Domyslny.zvs");
  return BuildMagazynReport(d, t, kListMade);
}

// The portrait goods list of the same folder.
std::unique_ptr<VBReport> GoodsPortrait() {
  TowarPrintData d;
  d.rodzaj = 1;
  d.firma = kListFirm;
  d.katalogi = {Goods(false)};
  const QString t = ReadTemplateFile(platform::ProgramFolder() + "/szablony/towar/Domyslny.zvs");
  return BuildTowarReport(d, t, kListMade);
}

// The contractors' list: one folder of 40 contractors, portrait.
std::unique_ptr<VBReport> Contractors() {
  KontrahenciPrintData d;
  d.firma = kListFirm;
  listy::ListaKatalog k;
  k.naglowek = "• Odbiorcy\r\n";
  for (int i = 1; i <= 40; ++i)
    k.wiersze << QStringList{QString("Przedsiębiorstwo Handlowe „Żółw” %1").arg(i),
                             "676-000-00-00",
                             QString("31-100 Kraków, Polna %1").arg(i),
                             "12 345 67 89",
                             "600 100 200",
                             "stały odbiorca"};
  d.katalogi = {k};
  const QString t = ReadTemplateFile(platform::ProgramFolder() + "/szablony/kontrahenci/Domyslny.zvs");
  return BuildKontrahenciReport(d, t, kListMade);
}

// The words of a sheet but those that begin or end on its very edge: on a
// printer without edges a text at the margin of 0 starts there, and
// pdftotext drops a glyph that a hair's breadth puts outside the sheet.
QList<reporttest::Word> AwayFromTheEdge(const reporttest::Sheet& sheet) {
  const QRectF inside = QRectF(QPointF(0, 0), sheet.size).adjusted(3, 3, -3, -3);
  QList<reporttest::Word> words;
  for (const reporttest::Word& w : sheet.words)
    if (inside.contains(w.box)) words.append(w);
  return words;
}

class ListOnAnotherPrinter : public ::testing::Test {
 protected:
  void SetUp() override {
    reporttest::ResetPrinterState();
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
    QString why;
    if (!service.Start(&why)) GTEST_SKIP() << "no print service of the test's own: " << why.toStdString();
    modal.Answer("ReportPreview_Loading", testsupport::WaitUntilClosed, true);
  }
  void TearDown() override { reporttest::ResetPrinterState(); }

  // What a print of the report built for `builtFor` on `printedOn`, chosen
  // in the dialog, asks and puts on the sheets; each question is answered
  // "Nie" (print as laid out).
  struct Printout {
    QStringList questions;
    QList<reporttest::Sheet> sheets;
    float rule = 0;  // the header rule's width, screen pixels
  };
  Printout Print(std::unique_ptr<VBReport> (*build)(), const QString& builtFor, const QString& printedOn) {
    Printout out;
    reporttest::ResetPrinterState();
    reporttest::UseQueue(builtFor);
    std::unique_ptr<VBReport> report;
    {
      vb::MsgBoxCapture none;
      report = build();
      EXPECT_TRUE(none.Calls().isEmpty()) << none.LastPrompt().toStdString();
    }
    if (!report) return out;
    PrepareReport(*report);
    reporttest::PrintDialogAnswer dialog([printedOn](QPrinter& printer) {
      printer.setOutputFormat(QPrinter::NativeFormat);
      printer.setOutputFileName(QString());  // as the dialog does for a printer
      printer.setPrinterName(printedOn);
      return true;
    });
    QFile::remove(service.Output(printedOn));
    {
      vb::MsgBoxCapture boxes;
      boxes.Answer(vb::vbNo);
      EXPECT_TRUE(RunPrintJob({report.get()}, nullptr)) << boxes.LastPrompt().toStdString();
      for (const auto& call : boxes.Calls()) out.questions << call.prompt;
    }
    out.rule = report->Header()->Lines(0)->Width;
    EXPECT_TRUE(service.WaitForOutput(printedOn)) << service.ErrorLog().toStdString();
    out.sheets = reporttest::SheetsOf(service.Output(printedOn));
    return out;
  }

  reporttest::PrintService service;
  ModalCapture modal;
};

TEST_F(ListOnAnotherPrinter, PrintsAsAFreshBuildForThePrinterChosen) {
  struct Case {
    const char* name;
    std::unique_ptr<VBReport> (*build)();
    const char* builtFor;
    const char* printedOn;
  };
  const Case cases[] = {
      {"goods with stock, onto wide edges", GoodsWithStock, "kv-bez", "kv-krawedzie"},
      {"goods, portrait, onto wide edges", GoodsPortrait, "kv-bez", "kv-krawedzie"},
      {"contractors, onto wide edges", Contractors, "kv-bez", "kv-krawedzie"},
      {"contractors, onto no edges", Contractors, "kv-krawedzie", "kv-bez"},
  };
  constexpr double halfMillimetre = 0.5 * 72 / 25.4;  // points
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Printout fresh = Print(c.build, c.printedOn, c.printedOn);
    ASSERT_FALSE(HasFailure());
    EXPECT_TRUE(fresh.questions.isEmpty()) << fresh.questions.join(" | ").toStdString();
    const Printout other = Print(c.build, c.builtFor, c.printedOn);
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(other.questions, fresh.questions);
    EXPECT_FLOAT_EQ(other.rule, fresh.rule);

    ASSERT_EQ(other.sheets.size(), fresh.sheets.size());
    ASSERT_FALSE(fresh.sheets.isEmpty());
    int words = 0;
    for (qsizetype p = 0; p < fresh.sheets.size(); ++p) {
      const QList<reporttest::Word> want = AwayFromTheEdge(fresh.sheets[p]);
      const QList<reporttest::Word> got = AwayFromTheEdge(other.sheets[p]);
      ASSERT_EQ(got.size(), want.size()) << "sheet " << p + 1;
      words += int(want.size());
      for (qsizetype w = 0; w < want.size(); ++w) {
        SCOPED_TRACE(QString("sheet %1, word %2 „%3”").arg(p + 1).arg(w).arg(want[w].text).toStdString());
        EXPECT_EQ(got[w].text, want[w].text);
        EXPECT_NEAR(got[w].box.left(), want[w].box.left(), halfMillimetre);
        EXPECT_NEAR(got[w].box.top(), want[w].box.top(), halfMillimetre);
        EXPECT_NEAR(got[w].box.right(), want[w].box.right(), halfMillimetre);
        EXPECT_NEAR(got[w].box.bottom(), want[w].box.bottom(), halfMillimetre);
      }
    }
    EXPECT_GT(words, 200);
  }
}

}  // namespace
