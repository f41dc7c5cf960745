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

#include "controls/bluecommand.h"
#include "invoice_fixture.h"
#include "invoices/print/selectprintdocument.h"
#include "reports/printing.h"
#include "shared/modal.h"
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

}  // namespace
