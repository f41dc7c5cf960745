#pragma once
// The date-range dialog "Przedział czasu": asks for a start and an end date
// and prints the caller's kind of printout for that range; it stays open so
// that another range can be printed.
#include <QDate>
#include <QDialog>
#include <QString>
#include <array>
#include <functional>

class QDateEdit;
class QGroupBox;
class QLabel;
class BlueCommand;

// The warehouse history of goods (built by the list reports and handed to
// printing), set by the reports module: the goods ids joined by ",", the
// start date and the end date, both days included. While unset, OK prints
// nothing.
extern std::function<void(const QString& ids, const QDate& from, const QDate& to)> TowarHistoriaPrintHook;

// The start date the dialog opens with: one calendar month before today
// (the last day of that month when it is shorter).
QDate PrzedzialStartDate(const QDate& today);

class SelectPrzedzial : public QDialog {
  Q_OBJECT
 public:
  explicit SelectPrzedzial(QWidget* parent = nullptr);

  int Rodzaj = 0;  // 0: warehouse history of goods; no other kind prints
  QString Other;   // kind 0: the goods ids joined by ","

  QGroupBox* Frame1;
  std::array<QLabel*, 2> opis;
  std::array<QDateEdit*, 2> poleData;
  BlueCommand* ButtonOK;
  BlueCommand* ButtonClose;

  void ButtonOK_Click();
  void ButtonClose_Click();
};
