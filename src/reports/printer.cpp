#include "reports/printer.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPaintDevice>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QTimer>
#include <array>
#include <memory>
#include <optional>
#include <utility>

#include "platform/msgbox.h"
#include "platform/paths.h"
#include "reports/devicecaps.h"
#include "reports/printqueue.h"
#include "shared/modal.h"
#include "shared/settings.h"
#include "shared/state.h"

QString PrinterDeviceName;
QString PrinterDriverName;
PrinterDeviceMode PrinterDevMode;
PrintDialogRecord PrintDlgData;

namespace {

// Qt's print dialog asks, on its print button and in English, whether to
// mend sides that the printer's driver forbids together with the paper or
// another option the printer is set to (an instance of the user's print
// options may set both). The print service's own tools print such options
// as they are given, and so does the program: for as long as it lives,
// such a question of the dialog's is answered "No" (print as set) before it
// reaches the screen.
class ConflictAnswer final : public QObject {
 public:
  explicit ConflictAnswer(QDialog* dialog) : dialog_(dialog) { qApp->installEventFilter(this); }
  ~ConflictAnswer() override { qApp->removeEventFilter(this); }
  ConflictAnswer(const ConflictAnswer&) = delete;
  ConflictAnswer& operator=(const ConflictAnswer&) = delete;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The show event comes before the window is put on the screen.
    if (event->type() != QEvent::Show) return false;
    auto* box = qobject_cast<QMessageBox*>(watched);
    if (!box || box->parentWidget() != dialog_ || !box->button(QMessageBox::No)) return false;
    box->setAttribute(Qt::WA_DontShowOnScreen);
    QPointer<QMessageBox> asked(box);
    QTimer::singleShot(0, box, [asked] {
      if (asked) asked->button(QMessageBox::No)->click();
    });
    return true;
  }

 private:
  QDialog* dialog_;
};

}  // namespace

// The print dialog whose "Drukuj" first asks the chosen printer's service
// beside the windows, within the bounded wait: Qt's own acceptance asks the
// service for the printer in the window's thread, a minute a question, so a
// service that stopped answering while the dialog was open would hold every
// window, with no busy pointer and no message. The modal seam and the
// tests know it by its name, "PrintDialog".
//
// It opens on the printer it is given, whatever its kind: Qt's dialog
// selects the printer of the service by its name, but for the output to a
// file it selects its print-to-file entry only where the service has no
// printer at all, and otherwise opens on the service's first printer, so
// that "Drukuj" would print there, on a printer nobody chose.
//
// A printer chosen in it starts on its own sides, as the print service's
// tools print to it: an instance of the user's print options that prints
// on both sides is shown and printed so, where Qt's dialog keeps the sides
// of the printer it opened on. Sides the user picked stay.
class PrintDialog final : public QPrintDialog {
 public:
  // `file`: the printer was set up for the output to that file.
  PrintDialog(QPrinter* printer, QWidget* owner, std::optional<QString> file)
      : QPrintDialog(printer, owner), file_(std::move(file)) {
    // Connected after the dialog's own handler, which sets the new printer
    // up first.
    if (auto* printers = findChild<QComboBox*>(QStringLiteral("printers")))
      connect(printers, &QComboBox::currentIndexChanged, this, [this] { TakePrintersSides(); });
    for (QRadioButton* sides : SidesButtons())
      if (sides) connect(sides, &QAbstractButton::clicked, this, [this] { sidesChosen_ = true; });
  }

  void setVisible(bool visible) override {
    QPrintDialog::setVisible(visible);
    if (visible && !shown_) {
      shown_ = true;
      ShowTheFileOutput();
    }
  }

  void accept() override {
    const QString queue = ChosenQueue();
    if (!queue.isEmpty() && QueueStateOf(queue) == QueueState::ServiceDown) {
      vb::MsgBox(QueueMessage(QueueState::ServiceDown, queue), vb::vbExclamation);
      reject();
      return;
    }
    const ConflictAnswer answer(this);
    QPrintDialog::accept();
  }

 private:
  // For a printer set up for the output to a file: the dialog's entry of
  // it (its last, after the service's printers and a separator) with the
  // file.
  void ShowTheFileOutput() {
    if (!file_) return;
    auto* printers = findChild<QComboBox*>(QStringLiteral("printers"));
    auto* file = findChild<QLineEdit*>(QStringLiteral("filename"));
    if (!printers || !file || printers->count() == 0) return;
    printers->setCurrentIndex(printers->count() - 1);
    if (!file_->isEmpty()) file->setText(*file_);
  }

  // The printer of the service chosen in the dialog; empty for the output
  // to a file, whose box the dialog enables only then.
  QString ChosenQueue() const {
    const auto* printers = findChild<QComboBox*>(QStringLiteral("printers"));
    const auto* file = findChild<QLineEdit*>(QStringLiteral("filename"));
    if (!printers || (file && file->isEnabled())) return {};
    return printers->currentText();
  }

  // The dialog's sides: none, long edge, short edge.
  std::array<QRadioButton*, 3> SidesButtons() const {
    return {findChild<QRadioButton*>(QStringLiteral("noDuplex")),
            findChild<QRadioButton*>(QStringLiteral("duplexLong")),
            findChild<QRadioButton*>(QStringLiteral("duplexShort"))};
  }

  // The printer just chosen prints on the sides its own options give,
  // unless the user picked the sides in this dialog.
  void TakePrintersSides() {
    if (sidesChosen_) return;
    const QString queue = ChosenQueue();
    if (queue.isEmpty()) return;
    const QPrinterInfo info = QPrinterInfo::printerInfo(queue);
    if (info.isNull()) return;
    const QPrinter::DuplexMode sides = info.defaultDuplexMode();
    if (!info.supportedDuplexModes().contains(sides)) return;
    printer()->setDuplex(sides);
    const std::array<QRadioButton*, 3> buttons = SidesButtons();
    QRadioButton* shown = sides == QPrinter::DuplexNone        ? buttons[0]
                          : sides == QPrinter::DuplexShortSide ? buttons[2]
                                                               : buttons[1];
    if (shown && shown->isEnabled()) shown->setChecked(true);
  }

  std::optional<QString> file_;
  bool shown_ = false;
  bool sidesChosen_ = false;
};

namespace {

const QString kIni = QStringLiteral("Kolvane.ini");
const QString kSection = QStringLiteral("general");

bool RunPrintDialog(QPrinter& printer, QWidget* owner) {
  // Taken before the dialog is made: making it sets the printer up for
  // the printer it first selects.
  const bool toFile = printer.outputFormat() == QPrinter::PdfFormat;
  PrintDialog dialog(&printer, owner,
                     toFile ? std::optional<QString>(printer.outputFileName()) : std::nullopt);
  dialog.setWindowTitle(QStringLiteral("Drukuj"));
  // All pages only: no selection and no page range. Printing to a file
  // stays, since the PDF output is the printer where none is installed.
  dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintCollateCopies |
                    QAbstractPrintDialog::PrintShowPageSize);
  return ShowModal(dialog) == QDialog::Accepted;
}

QString DefaultPdfFile() { return platform::DocumentsFolder() + QStringLiteral("Wydruk.pdf"); }

bool IsPdf(const QPrinter& printer) { return printer.outputFormat() == QPrinter::PdfFormat; }

// Driver and port of a printer as the settings keep them.
QString DriverOf(const QPrinter& printer) {
  if (IsPdf(printer)) return PdfPrinterDriver();
  // Asked of the service beside the windows: one that stopped answering
  // while the dialog was open would hold them here.
  const QString model = PrinterMakeAndModel(printer.printerName());
  return model.isEmpty() ? QStringLiteral("CUPS") : model;
}

QString PortOf(const QPrinter& printer) {
  if (IsPdf(printer)) return printer.outputFileName();
  return QStringLiteral("CUPS");
}

QString DeviceOf(const QPrinter& printer) {
  return IsPdf(printer) ? PdfPrinterName() : printer.printerName();
}

// A printer context for the kept device, with the device's own defaults;
// null when the device is not installed.
std::unique_ptr<QPrinter> CreatePrinter(const QString& device, const QString& port) {
  if (device == PdfPrinterName()) return MakeFilePrinter(port);
  const QPrinterInfo info = QPrinterInfo::printerInfo(device);
  if (info.isNull()) return nullptr;
  auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
  if (!printer->isValid()) return nullptr;
  // With the printer's own default paper: Qt starts every printer on the
  // paper of the locale, so a Letter printer would be measured as A4.
  const QPageSize paper = info.defaultPageSize();
  if (paper.isValid()) printer->setPageSize(paper);
  return printer;
}

// The printer becomes the choice the next dialog starts on.
void KeepChoice(const QPrinter& printer, const QString& device, const QString& driver, const QString& port) {
  PrinterDevMode = DeviceModeOf(printer);
  PrintDlgData.devMode = PrinterDevMode;
  PrintDlgData.hasDevMode = true;
  PrintDlgData.deviceName = device;
  PrintDlgData.driverName = driver;
  PrintDlgData.portName = port;
  PrintDlgData.hasDevNames = true;
  PrinterDeviceName = device;
  PrinterDriverName = driver;
}

// Why a remembered printer of the print service cannot be used: the
// service does not answer, or has no such printer.
QString UnreachableReason(const QString& device) {
  return PrintServiceRunning()
             ? QStringLiteral("Drukarki „%1” nie ma wśród drukarek systemu.").arg(device)
             : QStringLiteral(
                   "Usługa drukowania systemu (CUPS) nie działa, więc drukarka „%1” jest niedostępna.")
                   .arg(device);
}

// A printer of the print service was set (Drukarka) and the service does
// not answer.
bool RememberedButServiceDown(const QString& device) {
  return !device.isEmpty() && device != PdfPrinterName() && !PrintServiceRunning();
}

}  // namespace

std::unique_ptr<QPrinter> MakeFilePrinter(const QString& file) {
  // Made with the service set aside: Qt starts every printer on the
  // service's default one, asked on this thread without a bound.
  const PrintServiceAside aside;
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer->setOutputFormat(QPrinter::PdfFormat);
  printer->setOutputFileName(file);
  return printer;
}

QString PdfPrinterName() { return QStringLiteral("Plik PDF"); }
QString PdfPrinterDriver() { return QStringLiteral("PDF"); }

PrinterDeviceMode DeviceModeOf(const QPrinter& printer) {
  PrinterDeviceMode mode;
  mode.valid = true;
  mode.deviceName = DeviceOf(printer);
  if (IsPdf(printer)) mode.outputFile = printer.outputFileName();
  mode.orientation = printer.pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
  mode.pageSize = printer.pageLayout().pageSize();
  mode.copies = printer.copyCount();
  mode.collate = printer.collateCopies();
  mode.colorMode = printer.colorMode();
  mode.duplex = printer.duplex();
  return mode;
}

void ApplyDeviceMode(QPrinter& printer, const PrinterDeviceMode& mode) {
  if (!mode.valid) return;
  if (mode.deviceName == PdfPrinterName()) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(mode.outputFile.isEmpty() ? DefaultPdfFile() : mode.outputFile);
  } else {
    printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setPrinterName(mode.deviceName);
  }
  printer.setPageSize(mode.pageSize);
  printer.setPageOrientation(mode.orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
  printer.setCopyCount(mode.copies);
  printer.setCollateCopies(mode.collate);
  printer.setColorMode(mode.colorMode);
  printer.setDuplex(mode.duplex);
}

void InitPrinter() {
  const QString device = ReadIni(kSection, QStringLiteral("Drukarka"), kIni);
  const QString driver = ReadIni(kSection, QStringLiteral("Drukarka_Driver"), kIni);
  const QString port = ReadIni(kSection, QStringLiteral("Drukarka_Port"), kIni);
  std::unique_ptr<QPrinter> printer;
  // A printer of the service is looked up by Qt on this thread without a
  // bound: not before the service is seen to answer. Ended by the user,
  // no printer is set, as when none was chosen.
  if (!device.isEmpty() && device != PdfPrinterName() && WaitForPrintService() != PrintServiceWait::Answers) {
    PrinterDC.reset();
    return;
  }
  if (!device.isEmpty() && !driver.isEmpty() && !port.isEmpty()) {
    printer = CreatePrinter(device, port);
    if (printer) KeepChoice(*printer, device, driver, port);
  }
  if (printer) {
    PrinterDC = std::move(printer);
    return;
  }
  if (!driver.isEmpty() && !port.isEmpty() && RememberedButServiceDown(device)) {
    // A printer was set, but the service that reaches it is down: say so,
    // not that none was set.
    if (vb::MsgBox(UnreachableReason(device) + QStringLiteral("\r\nCzy chcesz wybrać inną drukarkę?"),
                   vb::vbExclamation | vb::vbYesNo) == vb::vbYes) {
      PrinterSetup(nullptr);
    } else {
      PrinterDC.reset();
    }
    return;
  }
  if (vb::MsgBox(QStringLiteral("Domyślna drukarka nie została ustawiona. Czy chcesz ją ustawić?"),
                 vb::vbExclamation | vb::vbYesNo) == vb::vbYes) {
    PrinterSetup(nullptr);
  } else {
    PrinterDC.reset();
  }
}

bool PrinterSetup(QWidget* owner, bool remember, PrinterChoiceKept* replaced) {
  PrintDlgData.hwndOwner = owner;
  // Qt's printer and its dialog ask the service for its printers on this
  // thread, without a bound: not before the service is seen to answer.
  // Meanwhile the user may choose to print to a file: the dialog then comes
  // at once with the service set aside, and offers the output to a file
  // alone, as when the service does not run.
  const PrintServiceWait wait = WaitForPrintService(true);
  if (wait == PrintServiceWait::Cancelled) return false;
  std::optional<PrintServiceAside> aside;
  if (wait == PrintServiceWait::ToFile) aside.emplace();
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  if (aside) {
    // The choice kept (its paper, orientation and copies), on the file last
    // printed to or the default one.
    PrinterDeviceMode mode = PrintDlgData.hasDevMode ? PrintDlgData.devMode : PrinterDeviceMode();
    mode.valid = true;
    if (mode.deviceName != PdfPrinterName()) {
      mode.deviceName = PdfPrinterName();
      mode.outputFile = DefaultPdfFile();
    }
    ApplyDeviceMode(*printer, mode);
  } else if (PrintDlgData.hasDevMode) {
    PrinterDeviceMode mode = PrintDlgData.devMode;
    if (mode.valid && !mode.deviceName.isEmpty() && mode.deviceName != PdfPrinterName() &&
        QPrinterInfo::printerInfo(mode.deviceName).isNull()) {
      // The printer last chosen cannot be reached: the user is told why, and
      // the dialog starts on the PDF output with a file name, not on the
      // home folder.
      vb::MsgBox(UnreachableReason(mode.deviceName), vb::vbExclamation);
      mode.deviceName = PdfPrinterName();
      mode.outputFile = DefaultPdfFile();
    }
    ApplyDeviceMode(*printer, mode);
  } else if (QPrinterInfo::defaultPrinterName().isEmpty()) {
    // No printer installed: the dialog starts on the PDF output.
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(DefaultPdfFile());
  }
  if (!RunPrintDialog(*printer, owner)) return false;
  if (!printer->isValid()) return false;

  if (replaced) {
    replaced->printer_ = std::move(PrinterDC);
    replaced->replaced_ = true;
  }
  PrinterDC = std::move(printer);
  KeepChoice(*PrinterDC, DeviceOf(*PrinterDC), DriverOf(*PrinterDC), PortOf(*PrinterDC));
  if (remember) RememberPrinter();
  return true;
}

void RememberPrinter() {
  WriteIni(kSection, QStringLiteral("Drukarka"), PrintDlgData.deviceName, kIni);
  WriteIni(kSection, QStringLiteral("Drukarka_Driver"), PrintDlgData.driverName, kIni);
  WriteIni(kSection, QStringLiteral("Drukarka_Port"), PrintDlgData.portName, kIni);
}

bool PrinterReady() {
  if (PrinterDC) return true;
  PrinterErrorPrompt();
  // The set-up the question offers may have chosen a printer: the print
  // asked for goes on with it.
  return PrinterDC != nullptr;
}

void PrinterErrorPrompt() {
  // A printer is remembered, but the service that reaches it is down (the
  // login was told so and the user kept no printer): the same is said here,
  // not a bare printer error.
  const QString device = ReadIni(kSection, QStringLiteral("Drukarka"), kIni);
  const QString text =
      RememberedButServiceDown(device)
          ? UnreachableReason(device) + QStringLiteral("\r\nCzy chcesz wybrać inną drukarkę?")
          : QStringLiteral("Błąd drukarki! Czy chcesz włączyć ustawienia drukowania?");
  if (vb::MsgBox(text, vb::vbExclamation | vb::vbYesNo) == vb::vbYes) PrinterSetup(nullptr);
}

float TwipsPerPixelDC(const QPaintDevice* dc, int index) {
  const float dpi = GetDeviceCapsSingle(dc, index);
  if (dpi == 0) {
    vb::MsgBox(QStringLiteral("Dzielenie przez zero"));
    return 0;
  }
  return 1440.0f / dpi;
}

float MmToPixels(const QPaintDevice* dc, float mm) {
  return mm * GetDeviceCapsSingle(dc, LOGPIXELSX) / 25.4f;
}

float PixelsToMm(const QPaintDevice* dc, float px) {
  const float dpi = GetDeviceCapsSingle(dc, LOGPIXELSX);
  return dpi == 0 ? 0 : px * 25.4f / dpi;
}

PrinterChoiceKept::PrinterChoiceKept()
    : device_(PrinterDeviceName), driver_(PrinterDriverName), mode_(PrinterDevMode), dialog_(PrintDlgData) {}

PrinterChoiceKept::~PrinterChoiceKept() = default;

void PrinterChoiceKept::Restore() {
  PrinterDeviceName = device_;
  PrinterDriverName = driver_;
  PrinterDevMode = mode_;
  PrintDlgData = dialog_;
  if (replaced_) PrinterDC = std::move(printer_);
  replaced_ = false;
}
