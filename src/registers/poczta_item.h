#pragma once
// "Poczta - szczegóły elementu": one item of a dispatch book, its kind,
// treatment, confirmation, weight, fee (computed with "Wylicz" from the rate
// table), cash-on-delivery amount, dispatch number, document, remarks and
// recipient. "Zapisz" writes the item and fills its row of the book window's
// list.
#include <QDialog>
#include <array>

#include "registers/kondata.h"

class BlueCommand;
class ListView;
class PocztaLiczba;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;

class ListyItem : public QDialog {
  Q_OBJECT
 public:
  explicit ListyItem(QWidget* parent = nullptr);

  // The list whose row the save adds or fills (its tag names its binder);
  // null: no list.
  ListView* wLista = nullptr;

  // A new item of the group (the book window's working key).
  void PrepareNew(qint64 grupa);
  // The stored item `id`.
  void GetInfo(qint64 id);

  void BlueCommand1_Click();  // "Wylicz"
  void BlueCommand2_Click();  // "..."
  void ButtonEditAdres_Click();
  void ButtonSave_Click();

  qint64 Grupa() const { return grupa_; }
  qint64 ItemId() const { return id_; }
  clsKonData Recipient;

  QComboBox* Combo1 = nullptr;  // "Rodzaj przesyłki:"
  BlueCommand* BlueCommand2 = nullptr;
  QComboBox* Combo2 = nullptr;  // "Traktowanie:"
  QCheckBox* Check1 = nullptr;  // "Z potwierdzeniem:"
  PocztaLiczba* poleWaga = nullptr;
  PocztaLiczba* poleCena = nullptr;
  PocztaLiczba* polePob = nullptr;
  BlueCommand* BlueCommand1 = nullptr;
  std::array<QLineEdit*, 3> poletxt{};  // dispatch number, document, remarks
  QFrame* poleAdres_bg = nullptr;
  QLabel* poleKontrahent = nullptr;
  BlueCommand* ButtonEditAdres = nullptr;
  BlueCommand* ButtonSave = nullptr;
  BlueCommand* ButtonClose = nullptr;

 private:
  void LoadKinds();

  qint64 grupa_ = 0;
  qint64 id_ = -1;
};
