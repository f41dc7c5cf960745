#pragma once
// "Zestawienie na kontrahenta": how many sale and purchase invoices the firm
// has with one contractor and their net and gross totals, over all time or
// one month (the picker's check box).
#include <QDialog>
#include <array>

class BlueCommand;
class QCheckBox;
class QDateEdit;
class QLabel;

class Kontrahenci_zestawienie : public QDialog {
  Q_OBJECT
 public:
  explicit Kontrahenci_zestawienie(qint64 id, QWidget* parent = nullptr);

  qint64 poleId = 0;
  void FillZestawienie();

  QLabel* poleNazwa = nullptr;
  QCheckBox* poleDataCheck = nullptr;  // the picker's check box: ticked limits to its month
  QDateEdit* poleData = nullptr;
  std::array<QLabel*, 6> value{};
  BlueCommand* ButtonOK = nullptr;
};
