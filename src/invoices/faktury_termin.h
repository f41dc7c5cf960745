#pragma once
// "Termin zapłaty": sets a due date as a number of days after a base date.
// The invoice editor, the new-invoice wizard and the serial-invoice window
// open it from their due-date picker; "Ustaw" writes into the window that
// opened it (only one of them is open at a time: each is modal).
#include <QDate>
#include <QDialog>
#include <QString>
#include <array>

class BlueCommand;
class NumberBox;
class QLineEdit;

// What a window with a due-date picker gives the dialog. The editor and the
// wizard count from the sale date, the serial-invoice window from the issue
// date.
class TerminTarget {
 public:
  virtual ~TerminTarget() = default;
  virtual QDate TerminOd() const = 0;       // the base date
  virtual QDate TerminZaplaty() const = 0;  // the due date
  virtual void SetTerminZaplaty(const QDate& date) = 0;
};

class Faktury_termin : public QDialog {
 public:
  // Filled from the opener: the days from its base date to its due date and
  // the base date. "Ustaw" sets the opener's due date.
  explicit Faktury_termin(TerminTarget& opener, QWidget* parent = nullptr);

  std::array<QLineEdit*, 2> poletxt{};  // 0 "Ilość dni:", 1 "Od daty:"
  BlueCommand* ButtonSave = nullptr;
  BlueCommand* ButtonClose = nullptr;

  void ButtonSave_Click();
  void ButtonClose_Click();
  // The Up and Down keys of either box.
  void KeyUp();
  void KeyDown();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TerminTarget& opener_;
  // poletxt(0), the number box of the days.
  NumberBox* dni_ = nullptr;
};

// The opener's double click: the dialog, modal over parent.
void ShowFakturyTermin(TerminTarget& opener, QWidget* parent);
