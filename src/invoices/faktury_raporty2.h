#pragma once
// "Lista faktur VAT": sales or purchases, a period, optionally contractors
// and goods, and whether the invoices are listed with their lines. "Utwórz"
// makes the invoice list, or with the lines the invoice history, and hands
// it to the print window; the window stays open with its choices.
#include <QDialog>
#include <QString>
#include <array>

class BlueCommand;
class QCheckBox;
class QDateEdit;
class QLabel;
class QRadioButton;
class QTabWidget;
class QToolBar;
class QTreeWidget;

class Faktury_raporty2 : public QDialog {
 public:
  explicit Faktury_raporty2(QWidget* parent = nullptr);

  QTabWidget* SSTab1 = nullptr;
  std::array<QRadioButton*, 2> ListaOpt{};  // 0 sales, 1 purchases
  std::array<QLabel*, 2> opis{};            // "Od daty:", "Do daty:"
  std::array<QDateEdit*, 2> poleData{};
  QCheckBox* Check1 = nullptr;  // "Pokaż na raporcie listę pozycji danej faktury"
  QLabel* opisKontrahenci = nullptr;
  QTreeWidget* Kontrahenci_Lista = nullptr;
  QToolBar* tbKontrahenci = nullptr;
  QLabel* opisTowar = nullptr;
  QTreeWidget* Towar_lista = nullptr;
  QToolBar* tbTowar = nullptr;
  QCheckBox* Check2 = nullptr;  // "Wypisz na raporcie tylko powyższe pozycje"
  BlueCommand* ButtonOK = nullptr;
  BlueCommand* ButtonClose = nullptr;

  void Form_Load();
  void tbKontrahenci_ButtonClick(const QString& key);
  void tbTowar_ButtonClick(const QString& key);
  void ButtonOK_Click();
  void ButtonClose_Click();

  // The ids of a list's rows in list order, joined by ";".
  static QString ListIds(const QTreeWidget* list);
};

// The dialog, modal over the owner.
void ShowFakturyRaporty2(QWidget* owner);
