#pragma once
// "Kasa - opcje": creates a cash desk or edits one (name, opening and
// closing date, cashier). The save stores the desk in one transaction; only
// then does the cash page hear of it and add a new desk's node, and the
// user is asked whether the new desk becomes the current one. A failed save shows the error and
// keeps the window open with what was typed.
#include <QDialog>
#include <array>

class BlueCommand;
class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QFrame;
class QLineEdit;
class QTabWidget;

class Kasa : public QDialog {
  Q_OBJECT
 public:
  explicit Kasa(QWidget* parent = nullptr);

  // A new desk: opening date today at 00:00, no closing date, empty name.
  void PrepareNew();
  // Loads desk id for editing; false (after showing the error) when it
  // cannot be read.
  bool GetInfo(qint64 id);

  QTabWidget* SSTab1 = nullptr;
  std::array<QLineEdit*, 1> poleTxt{};
  std::array<QDateTimeEdit*, 2> poleData{};
  // The tick of poleData(1): cleared means the desk is open.
  QCheckBox* poleDataCheck = nullptr;
  QComboBox* Combo1 = nullptr;
  QFrame* Line1 = nullptr;
  BlueCommand* ButtonPobierz = nullptr;
  BlueCommand* ButtonClose = nullptr;

  void ButtonPobierz_Click();
  void ButtonClose_Click();
  // The desk being edited; -1 for a new one.
  qint64 Id() const { return id_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Form_Load();
  qint64 id_ = -1;
};
