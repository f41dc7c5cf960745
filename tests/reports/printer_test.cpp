// The printer context: the printer of the settings, the question when there
// is none, the print dialog's choice, and the unit conversions.
#include <gtest/gtest.h>

#include <QImage>
#include <QPrinterInfo>

#include "platform/msgbox.h"
#include "reports/devicecaps.h"
#include "reports/printqueue.h"
#include "reports/report_fixture.h"
#include "reports/vbreport.h"
#include "shared/settings.h"

namespace {

const QString kIni = "Kolvane.ini";
const QString kAskPrinter = "Domyślna drukarka nie została ustawiona. Czy chcesz ją ustawić?";
const QString kPrinterError = "Błąd drukarki! Czy chcesz włączyć ustawienia drukowania?";

void WriteKeys(const QString& device, const QString& driver, const QString& port) {
  WriteIni("general", "Drukarka", device, kIni);
  WriteIni("general", "Drukarka_Driver", driver, kIni);
  WriteIni("general", "Drukarka_Port", port, kIni);
}

QStringList Keys() {
  return {ReadIni("general", "Drukarka", kIni), ReadIni("general", "Drukarka_Driver", kIni),
          ReadIni("general", "Drukarka_Port", kIni)};
}

class PrinterContext : public ::testing::Test {
 protected:
  void SetUp() override {
    reporttest::ResetPrinterState();
    WriteKeys("", "", "");
    pdf_ = testsupport::TempDir() + "/wydruk.pdf";
    // The print dialog: accepts the PDF output into pdf_, counting its calls.
    dialog_ = std::make_unique<reporttest::PrintDialogAnswer>([this](QPrinter& printer) {
      ++dialogs_;
      dialogOrientation_ = printer.pageLayout().orientation();
      dialogFormat_ = printer.outputFormat();
      if (!acceptDialog_) return false;
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(pdf_);
      return true;
    });
  }
  void TearDown() override { reporttest::ResetPrinterState(); }

  QString pdf_;
  std::unique_ptr<reporttest::PrintDialogAnswer> dialog_;
  int dialogs_ = 0;
  bool acceptDialog_ = true;
  QPageLayout::Orientation dialogOrientation_ = QPageLayout::Portrait;
  QPrinter::OutputFormat dialogFormat_ = QPrinter::NativeFormat;
};

TEST_F(PrinterContext, WithoutAPrinterSetUpTheUserIsAskedAndGetsThePdfPrinter) {
  vb::MsgBoxCapture capture;
  capture.Answer(vb::vbYes);
  InitPrinter();
  ASSERT_EQ(capture.Calls().size(), 1);
  EXPECT_EQ(capture.Calls()[0].prompt, kAskPrinter);
  EXPECT_EQ(capture.Calls()[0].buttons, vb::vbExclamation | vb::vbYesNo);
  EXPECT_EQ(dialogs_, 1);
  // With no printer installed the dialog starts on the PDF output.
  if (QPrinterInfo::defaultPrinterName().isEmpty()) {
    EXPECT_EQ(dialogFormat_, QPrinter::PdfFormat);
  }
  ASSERT_TRUE(PrinterDC);
  EXPECT_EQ(PrinterDC->outputFormat(), QPrinter::PdfFormat);
  EXPECT_EQ(PrinterDC->resolution(), 1200);
  {
    // Reports can be laid out on it: an A4 sheet.
    VBReport report;
    EXPECT_NEAR(report.PageWidth(), 793.7, 0.5);
    EXPECT_NEAR(report.PageHeight(), 1122.5, 0.5);
  }
  EXPECT_EQ(PrinterDeviceName, PdfPrinterName());
  EXPECT_EQ(Keys(), QStringList({PdfPrinterName(), PdfPrinterDriver(), pdf_}));

  // The next login finds it without a question or a dialog.
  PrinterDC.reset();
  capture.Clear();
  InitPrinter();
  EXPECT_TRUE(capture.Calls().isEmpty());
  EXPECT_EQ(dialogs_, 1);
  ASSERT_TRUE(PrinterDC);
  EXPECT_EQ(PrinterDC->outputFileName(), pdf_);
  EXPECT_TRUE(PrinterReady());
}

TEST_F(PrinterContext, UnusableSettingsAskAndNoLeavesNoPrinter) {
  struct Case {
    const char* what;
    QStringList keys;
  };
  const std::vector<Case> cases = {
      {"nothing set", {"", "", ""}},
      {"port missing", {PdfPrinterName(), PdfPrinterDriver(), ""}},
      {"printer removed", {"Drukarka, której nie ma", "HP LaserJet", "CUPS"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteKeys(c.keys[0], c.keys[1], c.keys[2]);
    reporttest::UsePdfPrinter();
    vb::MsgBoxCapture capture;
    capture.Answer(vb::vbNo);
    InitPrinter();
    ASSERT_EQ(capture.Calls().size(), 1);
    // A printer of the print service cannot be told removed while the
    // service is down: then the service is named (print_service_test.cpp
    // has both with a service of its own).
    if (c.keys[2] == "CUPS" && !PrintServiceRunning())
      EXPECT_TRUE(capture.LastPrompt().startsWith("Usługa drukowania systemu (CUPS) nie działa"));
    else
      EXPECT_EQ(capture.LastPrompt(), kAskPrinter);
    EXPECT_FALSE(PrinterDC);
    EXPECT_EQ(dialogs_, 0);
    EXPECT_EQ(Keys(), c.keys);
  }
}

TEST_F(PrinterContext, CancelChangesNothingAndOkRewritesTheKeys) {
  WriteKeys(PdfPrinterName(), PdfPrinterDriver(), pdf_);
  InitPrinter();
  ASSERT_TRUE(PrinterDC);
  QPrinter* before = PrinterDC.get();
  const PrinterDeviceMode modeBefore = PrinterDevMode;

  acceptDialog_ = false;
  EXPECT_FALSE(PrinterSetup(nullptr));
  EXPECT_EQ(PrinterDC.get(), before);
  EXPECT_EQ(PrinterDevMode.deviceName, modeBefore.deviceName);

  // OK on the same printer: a new context and the keys written again.
  acceptDialog_ = true;
  WriteKeys("", "", "");
  EXPECT_TRUE(PrinterSetup(nullptr));
  EXPECT_NE(PrinterDC.get(), nullptr);
  EXPECT_EQ(Keys(), QStringList({PdfPrinterName(), PdfPrinterDriver(), pdf_}));
}

TEST_F(PrinterContext, TheDialogOpensOnTheLastChoice) {
  acceptDialog_ = true;
  ASSERT_TRUE(PrinterSetup(nullptr));
  PrinterDC->setPageOrientation(QPageLayout::Landscape);
  PrinterDevMode = DeviceModeOf(*PrinterDC);
  PrintDlgData.devMode = PrinterDevMode;
  ASSERT_TRUE(PrinterSetup(nullptr));
  EXPECT_EQ(dialogOrientation_, QPageLayout::Landscape);
  EXPECT_EQ(PrinterDevMode.orientation, 2);
}

// The printer question's set-up: a printer chosen there is the printer the
// print asked for goes on with; "Nie", or the dialog cancelled, stops it.
TEST_F(PrinterContext, PrinterReadyGoesOnWithThePrinterTheQuestionsSetUpChose) {
  struct Case {
    int answer;
    bool accept;
    bool ready;
  };
  for (const Case& c :
       {Case{vb::vbNo, true, false}, Case{vb::vbYes, false, false}, Case{vb::vbYes, true, true}}) {
    SCOPED_TRACE(testing::Message() << "answer " << c.answer << ", dialog accepted " << c.accept);
    PrinterDC.reset();
    acceptDialog_ = c.accept;
    vb::MsgBoxCapture capture;
    capture.Answer(c.answer);
    EXPECT_EQ(PrinterReady(), c.ready);
    EXPECT_EQ(capture.LastPrompt(), kPrinterError);
    EXPECT_EQ(bool(PrinterDC), c.ready);
  }
}

TEST(PrinterUnits, ConversionsAtTheDeviceResolution) {
  QImage screen(100, 100, QImage::Format_RGB32);
  screen.setDotsPerMeterX(qRound(96 / 0.0254));
  screen.setDotsPerMeterY(qRound(96 / 0.0254));
  EXPECT_NEAR(MmToPixels(&screen, 25.4f), 96, 1e-3);
  EXPECT_NEAR(PixelsToMm(&screen, 96), 25.4, 1e-3);
  EXPECT_NEAR(TwipsPerPixelDC(&screen, LOGPIXELSX), 15, 1e-4);

  reporttest::UsePdfPrinter(600, 50);
  EXPECT_NEAR(TwipsPerPixelDC(PrinterDC.get(), LOGPIXELSY), 2.4, 1e-5);
  for (int side = 0; side < 4; ++side) EXPECT_NEAR(GetPrinterOffset(PrinterDC.get(), side), 50, 1) << side;
  EXPECT_EQ(GetPrinterOffset(PrinterDC.get(), 4), 0);
  reporttest::ResetPrinterState();

  vb::MsgBoxCapture capture;
  EXPECT_EQ(TwipsPerPixelDC(nullptr, LOGPIXELSX), 0);
  EXPECT_EQ(capture.LastPrompt(), "Dzielenie przez zero");
}

}  // namespace
