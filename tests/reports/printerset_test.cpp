// The printer settings window: margins typed in millimetres, kept in
// pixels; the printer's name cleared with Backspace.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include "platform/msgbox.h"
#include "reports/printer.h"
#include "reports/printerset.h"
#include "reports/report_fixture.h"
#include "shared/settings.h"

namespace {

const QString kPrinterSetIni = "Kolvane.ini";

TEST(PrinterSettings, MarginsInMillimetresAreStoredAsPixels) {
  QImage screen(10, 10, QImage::Format_RGB32);
  screen.setDotsPerMeterX(qRound(96 / 0.0254));
  screen.setDotsPerMeterY(qRound(96 / 0.0254));
  struct Case {
    QString typed;
    QString stored;
    QString shownAgain;
  };
  const std::vector<Case> cases = {
      {"10", "37,79528", "10,05"},
      {"0", "0", "0,00"},
      {"abc", "0", "0,00"},
      {"5,5", "20,7874", "5,56"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    const QString stored = MarginPixelsText(c.typed, &screen);
    EXPECT_EQ(stored, c.stored);
    EXPECT_EQ(MarginMmText(stored, &screen), c.shownAgain);
  }
  EXPECT_EQ(MarginMmText("", &screen), "0,00");
}

class PrinterSetWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    reporttest::ResetPrinterState();
    for (const QString& key : PrinterSet::kMarginKeys) WriteIni("general", key, "", kPrinterSetIni);
    WriteIni("general", "Drukarka", "Plik PDF", kPrinterSetIni);
    WriteIni("general", "Drukarka_Driver", "PDF", kPrinterSetIni);
    WriteIni("general", "Drukarka_Port", "/tmp/x.pdf", kPrinterSetIni);
    PrinterDeviceName = "Plik PDF";
  }
  void TearDown() override { reporttest::ResetPrinterState(); }
};

TEST_F(PrinterSetWindow, SaveWritesTheMarginsAndReopeningShowsThem) {
  {
    PrinterSet window;
    EXPECT_EQ(window.poleTxt[4]->text(), "Plik PDF");
    for (int i = 0; i < 4; ++i) EXPECT_EQ(window.poleTxt[i]->text(), "0,00");
    window.show();
    window.grab().save(testsupport::ArtifactsDir() + "/printer_settings.png");
    window.poleTxt[0]->setText("10");
    window.poleTxt[2]->setText("nie liczba");
    window.ButtonSave_Click();
  }
  EXPECT_EQ(ReadIni("general", "Drukarka_Margines_Lewy", kPrinterSetIni), "37,79528");
  EXPECT_EQ(ReadIni("general", "Drukarka_Margines_Gorny", kPrinterSetIni), "0");
  {
    PrinterSet window;
    EXPECT_EQ(window.poleTxt[0]->text(), "10,05");
    window.poleTxt[1]->setText("25");
    window.ButtonClose_Click();  // nothing written
  }
  EXPECT_EQ(ReadIni("general", "Drukarka_Margines_Prawy", kPrinterSetIni), "0");
}

TEST_F(PrinterSetWindow, BackspaceInThePrinterBoxAsksAndClearsOnlyTheName) {
  PrinterSet window;
  for (int answer : {vb::vbNo, vb::vbYes}) {
    vb::MsgBoxCapture capture;
    capture.Answer(answer);
    QKeyEvent backspace(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QCoreApplication::sendEvent(window.poleTxt[4], &backspace);
    ASSERT_EQ(capture.Calls().size(), 1);
    EXPECT_EQ(capture.LastPrompt(), "Czy na pewno chcesz wymazać to pole?");
    EXPECT_EQ(capture.Calls()[0].buttons, vb::vbQuestion | vb::vbYesNo | vb::vbDefaultButton2);
    const bool cleared = answer == vb::vbYes;
    EXPECT_EQ(window.poleTxt[4]->text(), cleared ? "(nie wybrano)" : "Plik PDF");
    EXPECT_EQ(ReadIni("general", "Drukarka", kPrinterSetIni), cleared ? "" : "Plik PDF");
    EXPECT_EQ(PrinterDeviceName, cleared ? "" : "Plik PDF");
  }
  EXPECT_EQ(ReadIni("general", "Drukarka_Driver", kPrinterSetIni), "PDF");
  EXPECT_EQ(ReadIni("general", "Drukarka_Port", kPrinterSetIni), "/tmp/x.pdf");

  // In a margin box Backspace just edits.
  vb::MsgBoxCapture capture;
  window.poleTxt[0]->setText("12");
  window.poleTxt[0]->setCursorPosition(2);
  QKeyEvent backspace(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
  QCoreApplication::sendEvent(window.poleTxt[0], &backspace);
  EXPECT_TRUE(capture.Calls().isEmpty());
  EXPECT_EQ(window.poleTxt[0]->text(), "1");
}

}  // namespace
