// The printer settings window: margins typed in millimetres, kept in
// pixels; the printer's name cleared with Backspace.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStringList>
#include <memory>
#include <optional>

#include "controls/bluecommand.h"
#include "controls/numberbox.h"
#include "platform/msgbox.h"
#include "platform/vb.h"
#include "reports/printer.h"
#include "reports/printerset.h"
#include "reports/report_fixture.h"
#include "shared/settings.h"
#include "support/numberboxes.h"
#include "support/userinput.h"

namespace {

// Checks the printer settings window and its two margin conversions, from typed millimetres to the
// pixel text kept in the ini file and back. The conversions are tried first on a 96-dpi image,
// without a window. The window tests then type into the boxes, save or close, and compare the ini
// keys with what the boxes show. They share one ini file and the global printer state, so the
// fixture puts both in a known state before each test.
const QString kPrinterSetIni = "Kolvane.ini";

TEST(PrinterSettings, MarginsInMillimetresAreStoredAsPixels) {
  QImage screen(10, 10, QImage::Format_RGB32);
  // 96 / 0.0254 rounds to 3780 dots per metre, which the image reports as 96 dpi whatever screen
  // the test runs on.
  screen.setDotsPerMeterX(qRound(96 / 0.0254));
  screen.setDotsPerMeterY(qRound(96 / 0.0254));
  struct Case {
    double typed;
    QString stored;
    QString shownAgain;
  };
  // 10 mm is 10 * 96 / 25.4 = 37.79528 pixels, stored with its fraction. Shown again it matches 38
  // whole pixels, 38 * 25.4 / 96 = 10.05, so a margin can come back slightly different from what
  // was typed. Likewise 5.5 mm is 20.7874 pixels and returns as 21, or 5.56 mm.
  const std::vector<Case> cases = {
      {10, "37,79528", "10,05"},
      {0, "0", "0,00"},
      {5.5, "20,7874", "5,56"},
      // Taken to two decimals first.
      {5.504, "20,7874", "5,56"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const QString stored = MarginPixelsText(c.typed, &screen);
    EXPECT_EQ(stored, c.stored);
    EXPECT_EQ(MarginMmText(stored, &screen), c.shownAgain);
  }
  // A key never written reads as an empty text and has to show as a zero margin.
  EXPECT_EQ(MarginMmText("", &screen), "0,00");
}

class PrinterSetWindow : public ::testing::Test {
 protected:
  // The margin keys are emptied because the ini file outlives a single test. The printer's name is
  // set both in the ini file and in PrinterDeviceName, as the Backspace test checks both.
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
    // The focus check below needs a window that is shown and active.
    window.show();
    window.activateWindow();
    QApplication::processEvents();
    window.grab().save(testsupport::ArtifactsDir() + "/printer_settings.png");
    window.poleTxt[0]->setText("10");
    window.poleTxt[2]->setText("nie liczba");
    {
      // A margin that is no number is refused in its box, nothing written.
      vb::MsgBoxCapture capture;
      userinput::Click(window.ButtonSave);
      ASSERT_EQ(capture.Calls().size(), 1);
      EXPECT_EQ(capture.LastPrompt(), QStringLiteral("Pole „Górny” nie jest liczbą."));
      EXPECT_TRUE(window.isVisible());
      EXPECT_TRUE(window.poleTxt[2]->hasFocus());
      // The left box held a valid 10, yet its key is still empty: one bad box keeps the good ones
      // from being written too.
      EXPECT_EQ(ReadIni("general", "Drukarka_Margines_Lewy", kPrinterSetIni), "");
    }
    // An empty box is a margin of 0.
    window.poleTxt[2]->clear();
    userinput::Click(window.ButtonSave);
    EXPECT_FALSE(window.isVisible());
  }
  EXPECT_EQ(ReadIni("general", "Drukarka_Margines_Lewy", kPrinterSetIni), "37,79528");
  EXPECT_EQ(ReadIni("general", "Drukarka_Margines_Gorny", kPrinterSetIni), "0");
  {
    PrinterSet window;
    EXPECT_EQ(window.poleTxt[0]->text(), "10,05");
    window.poleTxt[1]->setText("25");
    window.ButtonClose_Click();  // nothing written
  }
  // This "0" comes from the first save, which stored the untouched boxes as well. The 25 typed
  // before closing is dropped.
  EXPECT_EQ(ReadIni("general", "Drukarka_Margines_Prawy", kPrinterSetIni), "0");
}

// Every margin box given the table of typed numbers (support/numberboxes.h):
// a margin beyond 1000 mm, below 0 or no number is refused naming the box,
// nothing written; 12,50 mm is stored as its pixels.
TEST_F(PrinterSetWindow, EveryMarginBoxRefusesWhatNoMarginIs) {
  numberboxes::Window window;
  window.open = [] {
    auto w = std::make_unique<PrinterSet>();
    w->show();
    w->activateWindow();
    QApplication::processEvents();
    return std::unique_ptr<QWidget>(std::move(w));
  };
  window.save = [](QWidget& w) { userinput::Click(static_cast<PrinterSet&>(w).ButtonSave); };
  // All four keys go into one string, so a change to any of them shows.
  window.snapshot = [](QWidget&) {
    QStringList stored;
    for (const QString& key : PrinterSet::kMarginKeys) stored << ReadIni("general", key, kPrinterSetIni);
    return stored.join(QLatin1Char('|'));
  };
  // Boxes are matched by address. The index in poleTxt is also the index in kMarginKeys, so the
  // two orders must stay the same.
  window.stored = [](QWidget& w, NumberBox& box) -> std::optional<double> {
    auto& set = static_cast<PrinterSet&>(w);
    for (int i = 0; i < 4; ++i)
      if (set.poleTxt[i] == &box) {
        // The pixels stored, back in the millimetres the window works in.
        const QString pixels = ReadIni("general", PrinterSet::kMarginKeys[i], kPrinterSetIni);
        // The fraction of a pixel matters here: at 96 dpi 12.5 mm is 47.24409 pixels, while 47
        // whole pixels would give 12.44 mm.
        return vb::R2(PixelsToMm(&set, float(vb::CDbl(pixels))));
      }
    return std::nullopt;
  };
  EXPECT_EQ(numberboxes::RunTable(window), 4);

  // The message names the box and its bound.
  auto shown = window.open();
  auto& set = static_cast<PrinterSet&>(*shown);
  // Retype is given no box, so the click first puts the focus in the right margin's box.
  userinput::Click(set.poleTxt[1]);
  userinput::Retype(QStringLiteral("1000,01"));
  vb::MsgBoxCapture capture;
  userinput::Click(set.ButtonSave);
  // The thousands separator in the message is a no-break space, written as a code because it looks
  // like a plain space in the source.
  EXPECT_EQ(capture.LastPrompt(), QStringLiteral("Pole „Prawy” nie jest liczbą od 0 do 1") + QChar(0x00A0) +
                                      QStringLiteral("000."));
  shown->close();
}

TEST_F(PrinterSetWindow, BackspaceInThePrinterBoxAsksAndClearsOnlyTheName) {
  PrinterSet window;
  // "No" goes first: both rounds use the same window, and "Yes" needs the name still there to
  // clear.
  for (int answer : {vb::vbNo, vb::vbYes}) {
    vb::MsgBoxCapture capture;
    capture.Answer(answer);
    QKeyEvent backspace(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QCoreApplication::sendEvent(window.poleTxt[4], &backspace);
    ASSERT_EQ(capture.Calls().size(), 1);
    EXPECT_EQ(capture.LastPrompt(), "Czy na pewno chcesz wymazać to pole?");
    EXPECT_EQ(capture.Calls()[0].buttons, vb::vbQuestion | vb::vbYesNo | vb::vbDefaultButton2);
    const bool cleared = answer == vb::vbYes;
    // The placeholder is only shown in the box; the ini key and PrinterDeviceName become empty.
    EXPECT_EQ(window.poleTxt[4]->text(), cleared ? "(nie wybrano)" : "Plik PDF");
    EXPECT_EQ(ReadIni("general", "Drukarka", kPrinterSetIni), cleared ? "" : "Plik PDF");
    EXPECT_EQ(PrinterDeviceName, cleared ? "" : "Plik PDF");
  }
  EXPECT_EQ(ReadIni("general", "Drukarka_Driver", kPrinterSetIni), "PDF");
  EXPECT_EQ(ReadIni("general", "Drukarka_Port", kPrinterSetIni), "/tmp/x.pdf");

  // In a margin box Backspace just edits.
  vb::MsgBoxCapture capture;
  window.poleTxt[0]->setText("12");
  // With the cursor after the "2", Backspace removes that digit and leaves "1".
  window.poleTxt[0]->setCursorPosition(2);
  QKeyEvent backspace(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
  QCoreApplication::sendEvent(window.poleTxt[0], &backspace);
  EXPECT_TRUE(capture.Calls().isEmpty());
  EXPECT_EQ(window.poleTxt[0]->text(), "1");
}

}  // namespace
