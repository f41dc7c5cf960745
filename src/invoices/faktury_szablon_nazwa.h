#pragma once
// "Nowy szablon": asks for a name and stores a copy of an invoice with its
// lines as a new invoice template.
#include <QDialog>
#include <QString>
#include <array>

class BlueCommand;
class QLabel;
class QLineEdit;

class Faktury_szablon_nazwa : public QDialog {
 public:
  explicit Faktury_szablon_nazwa(QWidget* parent = nullptr);

  QString poleId;  // the source invoice's id

  void ButtonOK_Click();
  void ButtonClose_Click();

  std::array<QLineEdit*, 1> poleTXT{};  // "Nazwa szablonu"
  QLabel* opis7 = nullptr;
  BlueCommand* ButtonOK = nullptr;
  BlueCommand* ButtonClose = nullptr;
};
