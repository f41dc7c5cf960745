#pragma once
// The first-settings wizard "Kreator ustawień głównych": five steps (the
// company, the bank account and contacts, the numbering and invoice habits,
// the texts on invoices, the warehouse prices and currencies), written
// together by "Zakończ" (kreator_data).
#include <QDialog>
#include <QString>
#include <array>

#include "settings/blocktext.h"
#include "settings/kreator_data.h"

class BlueCommand;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class ToolBarN;

// Opens the wizard modally with the firm name in "Nazwa firmy:".
void ShowKreator(const QString& firmName, QWidget* owner = nullptr);

class Opcje_kreator : public QDialog {
  Q_OBJECT

 public:
  explicit Opcje_kreator(QWidget* parent = nullptr);

  ToolBarN* Toolbar = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  std::array<QWidget*, 5> dane{};
  QPlainTextEdit* poleTxt0 = nullptr;
  // poleTxt(1) to poleTxt(14); index 0 stays empty (the name box above).
  std::array<QLineEdit*, 15> poleTxt{};
  QCheckBox* Check1 = nullptr;
  QComboBox* FakturyNumerList = nullptr;
  QLineEdit* FakturyNumerPrzyklad = nullptr;
  QCheckBox* fAutoChanges = nullptr;
  QComboBox* fWyborTab = nullptr;
  QComboBox* cboFakAdd = nullptr;
  QPlainTextEdit* cboFakAddText = nullptr;
  BlueCommand* ButtonWstaw = nullptr;
  QListWidget* cboFakAddList = nullptr;
  QComboBox* MagazynWgCen = nullptr;
  QCheckBox* chWalutaAuto = nullptr;
  QCheckBox* chWalutaCalc = nullptr;
  BlueCommand* ButtonPrev = nullptr;
  BlueCommand* ButtonNext = nullptr;
  BlueCommand* ButtonClose = nullptr;
  int CurrentStep = 0;
  std::array<QString, 5> StepTexts;
  std::array<QString, 3> FakAddTexts;

  void ButtonNext_Click();
  void ButtonPrev_Click();
  void ButtonClose_Click();
  void cboFakAdd_Click();
  void ButtonWstaw_Click();
  void cboFakAddText_MouseUp();
  void SaveKreator();

  // The entries as the save would store them.
  kreator::KreatorData Entries() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void BuildStep1();
  void BuildStep2();
  void BuildStep3();
  void BuildStep4();
  void BuildStep5();
  void ShowStep(int step);
  void FakturyExample();
  QWidget* BoxOf(int index) const;

  // The firm's accounts as they were when the wizard opened: its account
  // takes their place, by row, at "Zakończ".
  firma::KontaOdczyt kontaOdczyt_;

  // Declared after FakAddTexts, which it edits.
  blocktext::Editor fakAdd_{FakAddTexts};
};
