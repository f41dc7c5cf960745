/*
 * Fills the printer settings window from the settings file and the global PrinterDeviceName, and
 * writes changes back. The constructor builds the controls and ends with Form_Load. Margins are
 * pixels in the file and millimetres in the boxes, converted both ways at this window's own
 * resolution. They are written by ButtonSave_Click alone, whereas a printer changed or cleared is
 * stored at once and stays so when the window is closed without saving.
 */
#include "reports/printerset.h"

#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <optional>

#include "controls/bluecommand.h"
#include "controls/numberbox.h"
#include "platform/askdestructive.h"
#include "platform/msgbox.h"
#include "platform/vb.h"
#include "reports/printer.h"
#include "reports/printwindow.h"
#include "shared/guard.h"
#include "shared/settings.h"
#include "shared/words.h"

namespace {
// The widest margin a box takes: beyond the edge of any sheet the program
// prints on.
constexpr double kMaxMarginMm = 1000;
const QString kPrinterIni = QStringLiteral("Kolvane.ini");
const QString kPrinterSection = QStringLiteral("general");
}  // namespace

// One index ties a key here to its caption, its entry in margins_ and its box in poleTxt, so a
// changed order would store a margin under another side's key.
const QString PrinterSet::kMarginKeys[4] = {
    QStringLiteral("Drukarka_Margines_Lewy"), QStringLiteral("Drukarka_Margines_Prawy"),
    QStringLiteral("Drukarka_Margines_Gorny"), QStringLiteral("Drukarka_Margines_Dolny")};

// At 96 pixels per inch a stored "37,79528" becomes 38 pixels, then 38 * 25.4 / 96 = 10,05 mm, so
// a typed 10 reads back as 10,05. Saving that again gives about 37,98 pixels, which shows as 10,05
// once more.
QString MarginMmText(const QString& storedPixels, const QPaintDevice* screen) {
  // Text that yields no number counts as a margin of 0.
  const double pixels = SettingNumber(FormatNum(storedPixels, QStringLiteral("0"))).value_or(0);
  return FormatNum(PixelsToMm(screen, float(pixels)), QStringLiteral("0.00"));
}

// The fraction of a pixel is kept: 10 mm at 96 pixels per inch is 10 * 96 / 25.4 = 37,79528.
// Rounding to whole pixels happens in MarginMmText.
QString MarginPixelsText(double typedMm, const QPaintDevice* screen) {
  return vb::CStrSingle(MmToPixels(screen, float(vb::R2(typedMm))));
}

PrinterSet::PrinterSet(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Ustawienia drukarki"));
  SetUpFixedWindow(this, 4335, 4320);

  auto* printerFrame = new QGroupBox(QStringLiteral("Domyślna drukarka w programie"), this);
  printerFrame->setGeometry(TwipsRect(120, 120, 4095, 1575));
  auto* marginsFrame = new QGroupBox(QStringLiteral("Ustawienia marginesów minimalnych"), this);
  marginsFrame->setGeometry(TwipsRect(120, 1800, 4095, 1935));
  for (QGroupBox* frame : {printerFrame, marginsFrame})
    frame->setStyleSheet(QStringLiteral("QGroupBox { font-weight: bold; }"));

  for (QLabel*& label : opis) label = nullptr;
  opis[7] = new QLabel(QStringLiteral("Nazwa:"), printerFrame);
  opis[7]->setGeometry(TwipsRect(240, 360, 1215, 255));
  poleTxt[4] = new QLineEdit(printerFrame);
  poleTxt[4]->setGeometry(TwipsRect(240, 600, 3615, 315));
  poleTxt[4]->setReadOnly(true);
  BlueCommand1 = MakeButton(printerFrame, QStringLiteral("Zmień"), TwipsRect(2760, 1080, 1095, 345));

  const char* captions[4] = {"Lewy:", "Prawy:", "Górny:", "Dolny:"};
  // Index 7 is skipped because it holds the "Nazwa:" label; with the captions in 0 to 3, all nine
  // entries of opis are filled.
  const int unitLabels[4] = {4, 5, 6, 8};
  for (int i = 0; i < 4; ++i) {
    const int y = 360 + 360 * i;
    opis[i] = new QLabel(QString::fromUtf8(captions[i]), marginsFrame);
    opis[i]->setGeometry(TwipsRect(240, y, 1500, 255));
    auto* margin = new NumberBox(marginsFrame);
    // The field's name is the caption without its colon, "Lewy:" giving "Lewy".
    margin->SetField(QString::fromUtf8(captions[i]).chopped(1), NumberBox::Kind::Amount);
    margin->SetHighest(kMaxMarginMm);
    margins_[i] = margin;
    poleTxt[i] = margin;
    poleTxt[i]->setGeometry(TwipsRect(2160, y, 1335, 315));
    poleTxt[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    opis[unitLabels[i]] = new QLabel(QStringLiteral("mm"), marginsFrame);
    // Wide enough for "mm" in the substitute of Arial.
    opis[unitLabels[i]]->setGeometry(TwipsRect(3600, y, 375, 255));
  }
  // Done after both frames are filled, since poleTxt has no initial values and the loop follows
  // all five pointers.
  for (QLineEdit* box : poleTxt) box->installEventFilter(this);

  ButtonSave = MakeButton(this, QStringLiteral("Zapisz"), TwipsRect(1680, 3840, 1215, 345));
  ButtonSave->SetDisplayAsDefault(true);
  ButtonClose = MakeButton(this, QStringLiteral("Zamknij"), TwipsRect(3000, 3840, 1215, 345));
  connect(BlueCommand1, &BlueCommand::Click, this, Guarded(this, &PrinterSet::BlueCommand1_Click));
  connect(ButtonSave, &BlueCommand::Click, this, Guarded(this, &PrinterSet::ButtonSave_Click));
  connect(ButtonClose, &BlueCommand::Click, this, Guarded(this, &PrinterSet::ButtonClose_Click));
  Form_Load();
}

void PrinterSet::ShowPrinterName() {
  poleTxt[4]->setText(PrinterDeviceName.isEmpty() ? QStringLiteral("(nie wybrano)") : PrinterDeviceName);
}

void PrinterSet::Form_Load() {
  ShowPrinterName();
  for (int i = 0; i < 4; ++i)
    poleTxt[i]->setText(MarginMmText(ReadIni(kPrinterSection, kMarginKeys[i], kPrinterIni), this));
}

void PrinterSet::BlueCommand1_Click() {
  // With the default remember = true an accepted printer is written to the settings here, without
  // "Zapisz". A cancelled dialog leaves PrinterDeviceName alone, so the same name is shown again.
  PrinterSetup(this);
  ShowPrinterName();
}

void PrinterSet::ButtonSave_Click() {
  // Every margin is read before any is written, so that a refused one
  // leaves the settings as they were. An empty box is no margin: 0.
  double mm[4] = {};
  for (int i = 0; i < 4; ++i) {
    if (margins_[i]->IsEmpty()) continue;
    const std::optional<double> typed = margins_[i]->Take();
    // The window stays open with what was typed.
    if (!typed) return;
    mm[i] = *typed;
  }
  for (int i = 0; i < 4; ++i)
    WriteIni(kPrinterSection, kMarginKeys[i], MarginPixelsText(mm[i], this), kPrinterIni);
  close();
}

void PrinterSet::ButtonClose_Click() { close(); }

void PrinterSet::poleTxt_KeyPress(int index, int keyAscii) {
  if (index != 4 || keyAscii != 8) return;
  if (!vb::AskDestructive(QStringLiteral("Czy na pewno chcesz wymazać to pole?"))) return;
  // An empty device is enough for InitPrinter to ask for a printer at its next run, whatever
  // driver and port are still stored.
  WriteIni(kPrinterSection, QStringLiteral("Drukarka"), QString(), kPrinterIni);
  PrinterDeviceName.clear();
  ShowPrinterName();
}

bool PrinterSet::eventFilter(QObject* watched, QEvent* event) {
  for (int i = 0; i < 5; ++i) {
    if (watched != poleTxt[i]) continue;
    if (event->type() == QEvent::FocusIn) {
      QLineEdit* box = poleTxt[i];
      // The filter runs before the box handles its focus event, so the selection waits for the
      // next turn of the event loop. With the box as context, the call is dropped if the box is
      // destroyed first.
      QTimer::singleShot(0, box, [box] { box->selectAll(); });
    } else if (event->type() == QEvent::KeyPress &&
               static_cast<QKeyEvent*>(event)->key() == Qt::Key_Backspace) {
      poleTxt_KeyPress(i, 8);
      // True ends the key press here for the printer's name, whether the question was answered yes
      // or no.
      return i == 4;  // a margin box edits on as usual
    }
  }
  return QDialog::eventFilter(watched, event);
}
