#pragma once
// "Eksport danych": writes the invoices of a kind and period (with their
// lines), or all contractors, services, goods or contacts, to an XML file.
// The dialog stays open for further exports.
#include <QDate>
#include <QDialog>
#include <QString>
#include <array>
#include <functional>

#include "platform/clock.h"
#include "registers/eksport_data.h"

class BlueCommand;
class clsSelectPeriod;
class QComboBox;
class QLabel;
class QTabWidget;
class QWidget;

class Eksport : public QDialog {
  Q_OBJECT
 public:
  explicit Eksport(QWidget* parent = nullptr, const QDate& today = platform::Today());

  QTabWidget* Tab = nullptr;
  QComboBox* Combo1 = nullptr;
  std::array<QWidget*, 1> dane{};
  QComboBox* Combo2 = nullptr;
  BlueCommand* ZamowieniaDateChange = nullptr;
  QLabel* DateCaption = nullptr;
  std::array<QLabel*, 3> Opis{};
  BlueCommand* ButtonSave = nullptr;
  BlueCommand* ButtonClose = nullptr;

  // The period state, kept while the dialog is open.
  eksport::Okres Okres;

  void Combo1_Click();
  void ZamowieniaDateChange_Click();
  void ButtonSave_Click();
  void ButtonClose_Click();
};

// The dialog modal over the owner (the main window's "Eksport osobnych
// danych...").
void ShowEksport(QWidget* owner);
