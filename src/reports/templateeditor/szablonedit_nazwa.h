#pragma once
// SzablonEditNazwa, "Edycja szablonu - nazwa": the name of a new invoice
// template made from the file of the open one as it stands on disk. The copy
// is written to the user's templates folder; a name either folder holds
// (letter case ignored) or one that is no plain file name is refused.
#include <QDialog>
#include <QString>

class BlueCommand;
class QLineEdit;
class SzablonEdit;

class SzablonEditNazwa : public QDialog {
 public:
  explicit SzablonEditNazwa(SzablonEdit* editor);

  QString OldName;  // the file to copy

  void ButtonSave_Click();
  void ButtonClose_Click() { reject(); }

  QLineEdit* poleTxt = nullptr;
  BlueCommand* ButtonSave = nullptr;
  BlueCommand* ButtonClose = nullptr;

 private:
  SzablonEdit* editor_ = nullptr;
};
