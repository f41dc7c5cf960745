#pragma once
// "Termin zapłaty": sets a due date as a number of days after a base date.
// The invoice editor, the new-invoice wizard and the serial-invoice window
// open it from their due-date picker; "Ustaw" writes into the first of them
// that is loaded, in the order "Faktury_edit", "Faktury_new_wizard",
// "Faktury_serial", found by window name.
#include <QDate>
#include <QDialog>
#include <QString>
#include <QStringList>
#include <array>

class BlueCommand;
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

// The window names the dialog looks for, in its order.
const QStringList& TerminWindowNames();
// A window registers its target under its window name for its lifetime (the
// dialog writes into it only while a window of that name is loaded).
void RegisterTerminTarget(const QString& windowName, TerminTarget* target);
void UnregisterTerminTarget(const QString& windowName, const TerminTarget* target);
// The target the dialog writes into: the first loaded window of the order
// with a registered target; null when none.
TerminTarget* LoadedTerminTarget();

class Faktury_termin : public QDialog {
 public:
  // Filled from the opener: the days from its base date to its due date and
  // the base date.
  explicit Faktury_termin(const TerminTarget& opener, QWidget* parent = nullptr);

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
  QDate od_;
};

// The opener's double click: the dialog, modal over parent.
void ShowFakturyTermin(const TerminTarget& opener, QWidget* parent);
