#pragma once
// The input box: one value asked of the user through the request/result
// object clsInput and the dialog ShowInput.
#include <QDialog>
#include <QString>

class QLabel;
class NumberBox;
class BlueCommand;
class QTabWidget;

class clsInput {
 public:
  QString Caption;       // the text the user confirmed; "" until then
  bool Changed = false;  // true once the user confirmed with OK

  // 1: the value must be a number; anything else: free text.
  int Style() const;
  void SetStyle(int style);

  // Opens ShowInput modally: window caption, label, initial value, input
  // style and the OK button's caption; returns when it has closed.
  void Show(const QString& label, const QString& caption, const QString& value, int style,
            const QString& submitCaption);
  // Sets up a freshly created dialog as Show does before it opens it.
  void Prepare(class ShowInput& dialog, const QString& label, const QString& caption, const QString& value,
               int style, const QString& submitCaption);

 private:
  QString style_;  // kept as the number's text, read back as a number
};

// What OK does with the typed text; number: whether the box's text spells a
// number (NumberBox::Spelled).
enum class InputVerdict { Ignore, NotNumber, Accept };
InputVerdict CheckInput(const QString& text, bool number, int style);

class ShowInput : public QDialog {
  Q_OBJECT
 public:
  explicit ShowInput(QWidget* parent = nullptr);

  clsInput* MyClass = nullptr;

  QTabWidget* SSTab1;
  QLabel* opis;
  // A number box: with style 1 the text asked for is a number.
  NumberBox* Text1;
  BlueCommand* ButtonOK;
  BlueCommand* ButtonClose;

  void Text1_GotFocus();
  void ButtonOK_Click();
  void ButtonClose_Click();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};
