#pragma once
// The printer context: the one printer every printout is measured on and
// printed to (PrinterDC, declared with the login state), the settings the
// print dialog opens with, and the conversions between twips, millimetres
// and device pixels.
//
// A printer is either a CUPS printer, found by its name, or the PDF output
// of Qt, which counts as a printer so that the program prints where none is
// installed. Kolvane.ini keeps the choice in the section general:
// Drukarka (device), Drukarka_Driver (driver) and Drukarka_Port (port); for
// the PDF output the device is PdfPrinterName(), the driver "PDF" and the
// port the output file.
#include <QPageSize>
#include <QPrinter>
#include <QString>
#include <memory>

class QPaintDevice;
class QWidget;

// The device mode kept between print dialogs: what the last choice set up.
struct PrinterDeviceMode {
  bool valid = false;
  QString deviceName;
  QString outputFile;   // PDF output only
  int orientation = 1;  // 1 portrait, 2 landscape
  QPageSize pageSize = QPageSize(QPageSize::A4);
  int copies = 1;
  bool collate = false;
  QPrinter::ColorMode colorMode = QPrinter::Color;
  QPrinter::DuplexMode duplex = QPrinter::DuplexNone;
};

// The record the print dialog is opened with and that carries the last
// choice from one dialog to the next, also across logins.
struct PrintDialogRecord {
  QWidget* hwndOwner = nullptr;
  bool hasDevMode = false;
  PrinterDeviceMode devMode;
  bool hasDevNames = false;
  QString driverName;
  QString deviceName;
  QString portName;
};

extern QString PrinterDeviceName;  // "" = none
extern QString PrinterDriverName;
extern PrinterDeviceMode PrinterDevMode;
extern PrintDialogRecord PrintDlgData;

// Device name and driver of the PDF output.
QString PdfPrinterName();
QString PdfPrinterDriver();

// A printer of the PDF output to `file` (high resolution), made without a
// question to the print service, which may not answer.
std::unique_ptr<QPrinter> MakeFilePrinter(const QString& file);

// Creates PrinterDC from the printer last chosen; asks whether to choose one
// when that printer cannot be used.
void InitPrinter();
// Opens the print dialog; true when a new printer context was taken over
// (and the three keys written). A print run passes remember = false and
// calls RememberPrinter once its job was made: a print that was not made
// (a queue gone meanwhile, a job refused or cancelled) leaves the printer
// the settings keep as it was. With `replaced`, the printer taken over from
// is kept there (to be put back) rather than dropped.
class PrinterChoiceKept;
bool PrinterSetup(QWidget* owner = nullptr, bool remember = true, PrinterChoiceKept* replaced = nullptr);
// Writes the three keys of the printer context last taken over.
void RememberPrinter();
// The printer context as it is when made (the choice the next dialog opens
// with; the printer itself, the same object, once PrinterSetup replaced it
// here), put back by Restore: a change of printer the user takes back
// before it took effect.
class PrinterChoiceKept {
 public:
  PrinterChoiceKept();
  ~PrinterChoiceKept();
  PrinterChoiceKept(const PrinterChoiceKept&) = delete;
  PrinterChoiceKept& operator=(const PrinterChoiceKept&) = delete;
  void Restore();

 private:
  friend bool PrinterSetup(QWidget*, bool, PrinterChoiceKept*);
  std::unique_ptr<QPrinter> printer_;
  bool replaced_ = false;
  QString device_, driver_;
  PrinterDeviceMode mode_;
  PrintDialogRecord dialog_;
};
// True when PrinterDC exists; else asks whether to open the print settings
// and gives whether a printer was chosen there.
bool PrinterReady();
void PrinterErrorPrompt();

// Twips per device pixel for LOGPIXELSX (88) or LOGPIXELSY (90). A device
// without a resolution shows the error and gives 0.
float TwipsPerPixelDC(const QPaintDevice* dc, int index);
// Millimetres and pixels at the device's horizontal resolution.
float MmToPixels(const QPaintDevice* dc, float mm);
float PixelsToMm(const QPaintDevice* dc, float px);

// Applies a kept device mode to a printer (printer or PDF output, paper,
// orientation, copies).
void ApplyDeviceMode(QPrinter& printer, const PrinterDeviceMode& mode);
// The device mode a printer is set up with.
PrinterDeviceMode DeviceModeOf(const QPrinter& printer);
