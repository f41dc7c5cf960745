#pragma once
// "Rodzaj faktury": asks whether a new document is a sale invoice, a
// purchase invoice or a pro-forma, then opens the new-invoice wizard for it,
// with the goods selected on the goods page when that page is showing.
#include <QDialog>
#include <QList>
#include <array>

#include "invoices/faktury_new_open.h"

class QRadioButton;
class QPushButton;

class Faktury_rodzaj : public QDialog {
 public:
  explicit Faktury_rodzaj(QWidget* parent = nullptr);

  std::array<QRadioButton*, 3> Option1{};
  QPushButton* ButtonOK = nullptr;
  QPushButton* ButtonClose = nullptr;

  void ButtonOK_Click();
  void ButtonClose_Click();

  // The prefill OK hands the wizard for the chosen kind and the selected
  // goods ids (empty when the goods page is not showing).
  static FakturaNewPrefill Prefill(int option, const QList<qint64>& towary);

 private:
  void Form_Load();
};

// The ids of the rows selected on the goods page, in list order, when that
// page is showing; else none.
QList<qint64> ZaznaczoneTowary();

// Shows the kind dialog modally (the invoice page's new command).
void ShowFakturyRodzaj();

// Registers "FakturyMnuNew" and "TowarMnuWystaw" and sets
// PageHooks.Faktury_NewFromId.
void InstallFakturyNew();
