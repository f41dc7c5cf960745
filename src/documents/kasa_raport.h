#pragma once
// "Raport kasowy - opcje": creates a cash report in a desk or edits one
// (name, number, opening date and balance, closing date). The save stores
// the report, for an existing one the opening-balance walk over all its
// entries, and the closing balance in one transaction; the cash page hears
// of it, and a new report is offered as the current one, only after it
// succeeded. A failed save shows the error and keeps the window open with
// its input.
#include <QDialog>
#include <array>

#include "controls/numberbox.h"

class BlueCommand;
class QCheckBox;
class QDateTimeEdit;
class QLineEdit;
class QTabWidget;

class Kasa_raport : public QDialog {
  Q_OBJECT
 public:
  explicit Kasa_raport(QWidget* parent = nullptr);

  // A new report of the desk: today, open, balance "0", the desk's next
  // number. False (after showing the error) when the desk cannot be read.
  bool PrepareNew(qint64 idKasa);
  // Loads report id for editing; false when it cannot be read.
  bool GetInfo(qint64 id);

  QTabWidget* SSTab1 = nullptr;
  std::array<QLineEdit*, 2> poleTxt{};  // 0 name, 1 number
  std::array<QDateTimeEdit*, 2> poleData{};
  QCheckBox* poleDataCheck = nullptr;  // the tick of poleData(1)
  NumberBox* poleWaluta = nullptr;     // opening balance
  BlueCommand* ButtonPobierz = nullptr;
  BlueCommand* ButtonClose = nullptr;

  void ButtonPobierz_Click();
  void ButtonClose_Click();
  qint64 Id() const { return id_; }
  qint64 IdKasa() const { return idKasa_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  qint64 id_ = -1;
  qint64 idKasa_ = -1;
  NumberBox* numer_ = nullptr;  // poleTxt(1), read as the report's counter
};
