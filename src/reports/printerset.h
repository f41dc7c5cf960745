#pragma once
// "Ustawienia drukarki": the program's default printer (changed through the
// print dialog or cleared) and the four least page margins, edited in
// millimetres and kept in Kolvane.ini in screen pixels.
#include <QDialog>
#include <QString>

class BlueCommand;
class NumberBox;
class QLabel;
class QLineEdit;
class QPaintDevice;

// The stored margin (screen pixels, any text) as the window shows it: taken
// to whole pixels first, then millimetres with two decimals ("10,05").
QString MarginMmText(const QString& storedPixels, const QPaintDevice* screen);
// The typed millimetres, taken to two decimals, as the pixels stored: a
// Single as text with the decimal comma ("37,79528").
QString MarginPixelsText(double typedMm, const QPaintDevice* screen);

class PrinterSet : public QDialog {
  Q_OBJECT
 public:
  explicit PrinterSet(QWidget* parent = nullptr);

  // 0 left, 1 right, 2 top, 3 bottom margin in mm (number boxes, from 0 to
  // 1000 mm); 4 the printer's name.
  QLineEdit* poleTxt[5];
  QLabel* opis[9];
  BlueCommand* BlueCommand1;  // "Zmień"
  BlueCommand* ButtonSave;
  BlueCommand* ButtonClose;

  void Form_Load();
  void BlueCommand1_Click();
  void ButtonSave_Click();
  void ButtonClose_Click();
  // Backspace in the printer box asks whether to clear the printer.
  void poleTxt_KeyPress(int index, int keyAscii);

  // The margins' settings keys, in box order.
  static const QString kMarginKeys[4];

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowPrinterName();

  NumberBox* margins_[4] = {};
};
