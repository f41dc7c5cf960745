#pragma once
// "Wybierz dokument": before printing invoices the user chooses the document
// (the invoice, or for a single invoice its correction), whether to print
// the copy captioned "Oryginał", how many copies captioned "Kopia" and the
// print template. OK hands the choice to the invoice or correction printout
// and the window stays open, so the user can print again.
#include <QDialog>
#include <QString>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class BlueCommand;
class NumberBox;

// The copies a choice gives: "Oryginał" ticked gives one original, "Kopie:"
// ticked the count of its box (count: the number the box spells, rounded
// halves away from zero; text that is no number 0). A choice that prints
// nothing is refused.
struct PrintCopies {
  int oryginal = 0;
  int kopie = 0;
  bool Refused() const { return oryginal + kopie <= 0; }
};
PrintCopies ReadPrintCopies(bool oryginal, bool kopie, std::optional<double> count);
// The edit box of an editable list of copy counts made a number box (the
// count is read through it), set into the list; the box.
NumberBox* CopiesBox(QComboBox* combo);

class SelectPrintDocument : public QDialog {
  Q_OBJECT
 public:
  explicit SelectPrintDocument(QWidget* parent = nullptr);

  // The invoice ids to print, joined by ";".
  QString nId;

  QLabel* Label1;
  QListWidget* List;
  QCheckBox* Check1;  // "Oryginał"
  QCheckBox* Check2;  // "Kopie:"
  QComboBox* Combo2;  // the number of copies
  QComboBox* Combo1;  // the template file
  BlueCommand* ButtonOk;
  BlueCommand* ButtonCancel;

  // The printouts the window calls; the real ones unless a test sets others.
  std::function<void(const QString& ids, int oryginaly, int kopie, int duplikaty, bool flag,
                     const QString& templatePath)>
      PrintFaktura;
  std::function<void(const QString& id, int copies, bool withOriginal, const QString& templatePath)>
      PrintKorekta;

  void Form_Load();
  void Check2_Click();
  void ButtonOk_Click();
  void ButtonCancel_Click();
  // The full path of the chosen template file.
  QString TemplatePath() const;

 private:
  NumberBox* kopie_ = nullptr;  // Combo2's edit box
};
