#pragma once
// "Wezwanie do zapłaty" / "Nota odsetkowa": the dialog in which the user
// prepares one payment demand (kind 0) or interest note (kind 1) about one
// invoice: its number, due date, principal and payments, the statutory
// interest added to "Suma należności:", the wording and the letter printed
// from it. The invoice picker writes a chosen invoice into it through its
// target interface. The rules are in dluznicy_wezwanie_data.*.
#include <QDialog>
#include <QString>
#include <array>

#include "invoices/faktury_browse.h"
#include "registers/dluznicy_wezwanie_data.h"

class BlueCommand;
class PriceEdit;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QTabWidget;

namespace fakturypage {
struct WezwaniePrefill;
}

class Dluznicy_wezwanie : public QDialog, public FakturyBrowseTarget {
 public:
  // The kind and the ids are set before any field is touched; the fields
  // then take their start values for that kind.
  Dluznicy_wezwanie(int rodzaj, const QString& inID, const QString& nKontrahent, QWidget* parent = nullptr);

  // Loads the invoice inID (number, due date, principal, payments); an id
  // without a row, or empty stored values, leave the fields as they are.
  void GetInfo();
  // Recomputes the interest and writes the total into "Suma należności:".
  void GetOdsetki() override;

  // The picker's side.
  int Rodzaj() const override { return rodzaj_; }
  void SetNKontrahent(const QString& id) override { nKontrahent = id; }
  void SetInID(const QString& id) override { inID = id; }
  void SetPoletxt0(const QString& text) override;
  void SetPoleData(int index, const QVariant& value) override;
  void SetPoleWaluta(int index, const QString& text) override;

  QString inID;
  QString nKontrahent;

  QTabWidget* SSTab1 = nullptr;
  std::array<QLineEdit*, 1> poletxt{};
  BlueCommand* ButtonSelect = nullptr;
  // 0 due date, 1 principal paid on, 2 date of the demand.
  std::array<QDateEdit*, 3> poleData{};
  // 0 total, 1 principal, 2 payments so far.
  std::array<PriceEdit*, 3> poleWaluta{};
  QCheckBox* Check1 = nullptr;
  QComboBox* poleWersja = nullptr;
  BlueCommand* BlueCommand1 = nullptr;
  BlueCommand* ButtonOk = nullptr;
  BlueCommand* ButtonClose = nullptr;
  std::array<QFrame*, 3> DblLine{};

  void ButtonSelect_Click();
  void BlueCommand1_Click();
  void ButtonOk_Click();
  void ButtonClose_Click();

  // The fields as "Drukuj" reads them.
  wezwanie::WezwaniePola Pola() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildWindow();
  void Form_Load();
  const int rodzaj_;
};

// Opens the dialog for the prefill of the invoice page (or of the debtors):
// without an invoice id a blank letter of the kind; with one, the number,
// the due date (left at today when Null), the principal and the payments of
// the prefill, read from the invoice itself when the prefill brings no
// principal; then the interest, then the dialog, modally.
void DluznicyWezwanieOtworz(const fakturypage::WezwaniePrefill& prefill);
// The debtors' opening call: a blank demand or note (no invoice id), or the
// letter for one invoice loaded with GetInfo and GetOdsetki.
void PokazWezwanie(int rodzaj, const QString& nKontrahent, const QString& inID);
