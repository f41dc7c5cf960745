#pragma once
// "Dluznicy": the modal window of one debtor of the debtors page. It shows
// the contractor's name and address, the contractor's overdue, not fully
// paid invoices of the page's kind and two totals in złoty. From here an
// invoice is edited or deleted, the contractor's record opened, a payment
// demand started for one invoice, or every listed invoice marked paid. When
// it closes after a change it writes its totals into the page's focused
// card. The invoice and contractor editors refill it when they save.
#include <QDialog>
#include <QList>
#include <QString>
#include <array>

#include "shared/changes.h"

class BlueCommand;
class Panel;
class QFrame;
class QLabel;
class QLineEdit;
class QTableWidget;
class QTabWidget;

class Dluznicy : public QDialog {
  Q_OBJECT
 public:
  explicit Dluznicy(Panel& panel);
  ~Dluznicy() override;

  // The contractor shown (its id as text).
  QString Id;
  // The contractor block; a refill marks the window changed. Read again
  // after a notice of these kinds.
  void GetKontrahent();
  static constexpr unsigned kContractorKinds = Change::Contractors;
  // The grid and the two totals; a refill marks the window changed.
  void GetFaktury();
  static constexpr unsigned kInvoiceKinds = Change::Invoices;

  bool Changed() const { return changed_; }
  // The invoice of a grid row (from 0), 0 for none.
  qint64 InvoiceId(int row) const { return row >= 0 && row < ids_.size() ? ids_[row] : 0; }

  QTabWidget* SSTab1 = nullptr;
  std::array<QLabel*, 4> Label1{};
  QFrame* poleAdres_bg = nullptr;
  std::array<QLabel*, 4> poleKontrahent{};
  BlueCommand* ButtonAdres = nullptr;
  std::array<QLineEdit*, 2> poleTxt{};
  QTableWidget* Lista = nullptr;
  BlueCommand* ButtonEdit = nullptr;
  BlueCommand* ButtonDel = nullptr;
  BlueCommand* BlueCommand1 = nullptr;
  BlueCommand* ButtonWezwanie = nullptr;
  BlueCommand* ButtonClose = nullptr;

  void done(int result) override;

 private:
  void ButtonEdit_Click();
  void ButtonDel_Click();
  void BlueCommand1_Click();
  void ButtonWezwanie_Click();
  void ButtonAdres_Click();
  // The invoice of the current row, 0 when no invoice row is current.
  qint64 CurrentInvoice() const;
  int Rodzaj() const;
  void Unload();

  Panel& P;
  QList<qint64> ids_;
  bool filled_ = false;
  bool changed_ = false;
  bool unloaded_ = false;
};
