// The register lists built for one printer of a real print service (see
// print_service.h) and printed on another chosen in the dialog: every word
// where a build for that printer puts it, and no question where such a
// build asks none.
#include <gtest/gtest.h>

#include <QFile>
#include <QStandardPaths>
#include <algorithm>

#include "platform/msgbox.h"
#include "platform/paths.h"
#include "reports/lists/lista_kontrahentow.h"
#include "reports/lists/lista_towaru.h"
#include "reports/print_service.h"
#include "reports/printing.h"
#include "reports/report_fixture.h"
#include "reports/template.h"
#include "reports/vbreport.h"
#include "scheduler/terminarz_raport.h"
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

// "Lista terminów" of three days of 20 plans each, portrait.
std::unique_ptr<VBReport> Plans() {
  TerminarzPrintData d;
  d.firma = kListFirm;
  for (int day = 0; day < 3; ++day) {
    TerminarzPrintData::Day printed{QDate(2024, 4, 8 + day), {}};
    for (int i = 0; i < 20; ++i)
      printed.rows << TerminarzPrintData::Row{QString("%1:30").arg(8 + i / 2, 2, 10, QChar('0')),
                                              QString("Spotkanie z dostawcą nr %1").arg(i + 1),
                                              "Omówić zamówienie narzędzi ślusarskich na drugi kwartał"};
    d.days << printed;
  }
  const QString t = ReadTemplateFile(platform::ProgramFolder() + "/szablony/terminarz/Domyslny.zvs");
  return BuildTerminarzReport(d, t, ReadPrintMargins(true));
}

// The words of a sheet that lie away from its very edge in both printouts
// compared. On a printer without edges a text at the margin of 0 starts
// on the edge, and pdftotext drops a glyph whose origin a hair's breadth
// puts outside the sheet: the device's offset written as 10.0199999 in one
// printout and 18 in the other, the same drawing lands 0.0000001 pt
// outside in one and on the edge in the other, so one shows "Wartości"
// against the edge where the other shows "artości" clear of it. A word
// within 3 pt of the edge in either printout is left out of both, with
// whatever the other printout has in its place.
QList<reporttest::Word> AwayFromTheEdge(const reporttest::Sheet& sheet, const reporttest::Sheet& beside) {
  auto onTheEdge = [](const reporttest::Sheet& s) {
    const QRectF inside = QRectF(QPointF(0, 0), s.size).adjusted(3, 3, -3, -3);
    QList<QRectF> boxes;
    for (const reporttest::Word& w : s.words)
      if (!inside.contains(w.box)) boxes.append(w.box);
    return boxes;
  };
  const QList<QRectF> edge = onTheEdge(sheet) + onTheEdge(beside);
  QList<reporttest::Word> words;
  for (const reporttest::Word& w : sheet.words)
    if (std::none_of(edge.begin(), edge.end(), [&w](const QRectF& box) { return box.intersects(w.box); }))
      words.append(w);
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
      {"goods with stock, onto no edges", GoodsWithStock, "kv-krawedzie", "kv-bez"},
      {"goods, portrait, onto wide edges", GoodsPortrait, "kv-bez", "kv-krawedzie"},
      {"contractors, onto wide edges", Contractors, "kv-bez", "kv-krawedzie"},
      {"contractors, onto no edges", Contractors, "kv-krawedzie", "kv-bez"},
      {"plans, onto wide edges", Plans, "kv-bez", "kv-krawedzie"},
      {"plans, onto no edges", Plans, "kv-krawedzie", "kv-bez"},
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
      const QList<reporttest::Word> want = AwayFromTheEdge(fresh.sheets[p], other.sheets[p]);
      const QList<reporttest::Word> got = AwayFromTheEdge(other.sheets[p], fresh.sheets[p]);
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
