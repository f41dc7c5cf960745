// "Wybierz dokument" as a user meets it: shown through the modal seam, its
// "OK" and "Anuluj" lie inside the window, a click at the middle of "OK"
// prints the invoice (to a PDF printer here) and leaves the window open, and
// a click at the middle of "Anuluj" closes it. Enter presses "OK".
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <memory>
#include <optional>
#include <vector>

#include "controls/bluecommand.h"
#include "invoice_fixture.h"
#include "invoices/print/selectprintdocument.h"
#include "reports/printing.h"
#include "shared/modal.h"
#include "support/numberboxes.h"
#include "support/userinput.h"

using namespace invoicetest;

namespace {

class SelectPrintDocumentTest : public InvoicePrintTest {};

TEST_F(SelectPrintDocumentTest, OkAtItsPlacePrintsAndAnulujCloses) {
  const QString pdf = testsupport::ArtifactsDir() + "/wybierz_dokument.pdf";
  QFile::remove(pdf);
  const auto printDialog = PrintToPdf(pdf);
  const qint64 id = AddExample();

  SelectPrintDocument window;
  window.nId = QString::number(id);
  window.List->addItem(QStringLiteral("FAKTURA VAT NR 07/03/24"));
  window.List->setCurrentRow(0);
  ModalCapture capture;
  // The print window prints and closes; the progress window ends by itself.
  int printed = 0;
  userinput::AnswerDialog<Drukuj> print(capture, [&](Drukuj& w) {
    ++printed;
    userinput::Click(w.ButtonPrint);
    userinput::Click(w.ButtonClose);
  });
  capture.Answer(
      "ReportPreview_Loading", [](QDialog& loading) { userinput::WaitUntilClosed(loading); }, true);
  bool shown = false;
  capture.Answer("SelectPrintDocument", [&](QDialog& dialog) {
    shown = true;
    auto& w = static_cast<SelectPrintDocument&>(dialog);
    EXPECT_EQ(w.size(), QSize(370, 214));
    EXPECT_FALSE(w.Combo1->currentText().isEmpty());
    userinput::Click(w.ButtonOk);
    EXPECT_EQ(printed, 1);
    EXPECT_TRUE(w.isVisible()) << "the window stays open to print again";
    // Enter prints again.
    w.Check2->setChecked(false);
    w.activateWindow();
    QApplication::processEvents();
    w.List->setFocus();
    userinput::Enter();
    EXPECT_EQ(printed, 2);
    userinput::Click(w.ButtonCancel);
    EXPECT_FALSE(w.isVisible());
  });
  {
    vb::MsgBoxCapture boxes;
    ShowModal(window);
    EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
  }
  EXPECT_TRUE(shown);
  EXPECT_TRUE(capture.Unanswered().isEmpty()) << capture.Unanswered().join(", ").toStdString();
  ASSERT_TRUE(QFile::exists(pdf));
  const QString text = PdfText(pdf, 0);
  EXPECT_TRUE(text.contains("07/03/24")) << text.left(400).toStdString();
  EXPECT_TRUE(text.contains(QString::fromUtf8("Oryginał")));
}

// The copies typed into the shown window with only "Kopie" ticked, then
// OK: a count that rounds to one copy or more prints that many (1,5 is 2);
// any other text, no number, letters after the digits, none, fewer than
// none or more than a whole number holds, prints nothing, with the window's
// "Proszę wybrać rodzaj dokumentu do druku!". The value is the copies
// printed.
TEST(SelectPrintDocumentCopies, TypedCopiesPrintThatManyOrNothingWithTheWindowsMessage) {
  auto printed = std::make_shared<QList<int>>();
  numberboxes::Window window;
  window.open = [printed] {
    printed->clear();
    auto w = std::make_unique<SelectPrintDocument>();
    w->nId = QStringLiteral("1");
    w->List->addItem(QStringLiteral("FAKTURA VAT NR 07/03/24"));
    w->List->setCurrentRow(0);
    w->PrintFaktura = [printed](const QString&, int oryginaly, int kopie, int, bool, const QString&) {
      EXPECT_EQ(oryginaly, 0);
      printed->append(kopie);
    };
    w->show();
    QApplication::processEvents();
    return std::unique_ptr<QWidget>(std::move(w));
  };
  window.prepare = [](QWidget& w, NumberBox&) {
    auto& dialog = static_cast<SelectPrintDocument&>(w);
    dialog.Check1->setChecked(false);
    dialog.Check2->setChecked(true);
  };
  window.save = [](QWidget& w) { userinput::Click(static_cast<SelectPrintDocument&>(w).ButtonOk); };
  window.snapshot = [printed](QWidget&) { return QString::number(printed->size()); };
  window.stored = [printed](QWidget&, NumberBox&) -> std::optional<double> {
    if (printed->size() != 1) return std::nullopt;
    return double(printed->first());
  };
  window.rows = [](NumberBox&) {
    std::vector<numberboxes::Row> rows;
    for (const char* off : {"1e308", "-1e308", "1e20", "3000000000", "922337203685478", "abc", "12abc",
                            "1,2,3", "-5", "-0", "0", "0,4", "1e-320"})
      rows.push_back({QString::fromLatin1(off), numberboxes::Outcome::Refused});
    rows.push_back({QStringLiteral("1,5"), numberboxes::Outcome::Stored, 2});
    for (int copies : {1, 3, 12})
      rows.push_back({QString::number(copies), numberboxes::Outcome::Stored, double(copies)});
    return rows;
  };
  vb::MsgBoxCapture boxes;
  EXPECT_EQ(numberboxes::RunTable(window), 1);
  for (const vb::MsgBoxCall& call : boxes.Calls())
    EXPECT_EQ(call.prompt, QStringLiteral("Proszę wybrać rodzaj dokumentu do druku!"));
}

}  // namespace
