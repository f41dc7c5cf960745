#pragma once
// "Konto": chooses the firm's own bank account that the invoice names for
// payment. Offers the rows of firma_konta; the name is free text. "OK"
// writes into the invoice editor when it is loaded.
#include <QDialog>
#include <QList>
#include <QString>
#include <array>
#include <memory>

#include "invoices/faktury_edit_data.h"

class BlueCommand;
class QComboBox;
class QLineEdit;
class cFlatControl;

class Faktury_konto : public QDialog {
 public:
  // konta: the firm's accounts in table order.
  explicit Faktury_konto(const QList<fakturyedit::Konto>& konta, QWidget* parent = nullptr);
  ~Faktury_konto() override;

  QComboBox* poleCombo = nullptr;       // "Nazwa konta:"
  std::array<QLineEdit*, 2> poleTxt{};  // 0 "Numer:", 1 "BIC:"
  BlueCommand* ButtonOk = nullptr;
  BlueCommand* ButtonClose = nullptr;

  // Choosing an account in the list fills the number and the BIC.
  void poleCombo_Click();
  void ButtonOk_Click();
  void ButtonClose_Click();

 private:
  QList<fakturyedit::Konto> konta_;
  std::unique_ptr<cFlatControl> flatCombo_;
};
