#pragma once
// "Wybór waluty": picks a document's currency from the loaded rate table,
// lets the user adjust the rate and the table text, and writes the choice
// into the form that opened it (CurrencyTarget::ApplyCurrency). Opened
// through ShowWalutaDialog (currency_target.h).
#include <QDialog>
#include <QList>
#include <QString>
#include <array>

#include "controls/numberbox.h"

class BlueCommand;
class CurrencyTarget;
class QComboBox;
class QLabel;
class QLineEdit;

class Faktury_waluta : public QDialog {
  Q_OBJECT

 public:
  // Start values as the opening steps give them: the document's currency
  // name ("" when its rate is 1), its rate (1 when it has none) and its
  // table text ("" when the rate is 1).
  Faktury_waluta(CurrencyTarget& target, const QString& Startup, double StartupWartosc,
                 const QString& StartupTabela, QWidget* parent = nullptr);

  QComboBox* poleCombo = nullptr;
  std::array<QLineEdit*, 2> poletxt{};  // 0 the rate ("Kurs:"), 1 the table ("Tabela:")
  QLabel* lblInfo = nullptr;
  BlueCommand* ButtonOk = nullptr;
  BlueCommand* ButtonClose = nullptr;

  // The rate of each entry of poleCombo, index for index.
  const QList<double>& Kursy() const { return kursy_; }

  void poleCombo_Click();
  // Leaving a box: a rate that is no number warns and becomes "0".
  void poletxt_LostFocus(int index);
  void ButtonOk_Click();
  void ButtonClose_Click();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Form_Load();

  CurrencyTarget& target_;
  QString Startup;
  double StartupWartosc = 1;
  QString StartupTabela;
  QList<double> kursy_;
  NumberBox* kurs_ = nullptr;  // poletxt(0)
};
