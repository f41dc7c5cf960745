#pragma once
// The about box "Kolvane - informacje".
#include <QDialog>
#include <QString>

class QLabel;
class QPlainTextEdit;
class BlueCommand;

// The program's version as the about box shows it.
constexpr int kProgramVersionMajor = 5;
constexpr int kProgramVersionMinor = 4;
constexpr int kProgramVersionRevision = 0;

// The version as the maker's services expect it: three digits each for
// major, minor and revision ("005004000").
QString ProgramVersionText();

// "Kolvane " and the version numbers joined by ".", without leading zeros.
QString AboutTitle(int major, int minor, int revision);
// "Ostatnia modyfikacja: " and the date of the program's last change.
QString AboutLastChangeText();
// The information text of the box.
QString AboutInfoText();

class About : public QDialog {
  Q_OBJECT
 public:
  explicit About(QWidget* parent = nullptr);

  QLabel* tb;  // the header with the program's name and version
  QLabel* Label2;
  QPlainTextEdit* Text1;
  QLabel* Label4;
  BlueCommand* ButtonClose;

  void ButtonClose_Click();
};
