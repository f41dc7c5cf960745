#pragma once
// "Zlecenie": the editor of one service order (table zlecenia). Made with
// poleId empty it prepares a new order (the proposed number, "Drukuj:"
// ticked, the statement buttons hidden); made with an id it is filled by the
// orders page's double click through Fill. The save stores everything in
// one transaction (zlecenie_data.h); only after the commit are the list row,
// the printout and the close done. A failed save shows the error and keeps
// the window with its input.
#include <QString>
#include <array>

#include "documents/okno_edytora.h"
#include "documents/zlecenie_data.h"

class BlueCommand;
class Panel;
class QCheckBox;
class QDateEdit;
class QFrame;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class Zlecenie : public OknoEdytora {
  Q_OBJECT
 public:
  // `poleId` is the stored order's id as text, "" for a new order; the
  // window loads for it at once.
  Zlecenie(const QString& poleId, Panel* panel);

  // Shows a stored order: every field, and the statement buttons enabled
  // when a statement of the order exists.
  void Fill(const zlecenia::Zlecenie& stored);

  // 0 number, 1 subject, 4 kind of work (single-line).
  std::array<QLineEdit*, 5> poletxt{};
  // 2 additional information, 3 scope of work (multi-line).
  std::array<QPlainTextEdit*, 5> poletxtMemo{};
  QDateEdit* poleData = nullptr;
  QCheckBox* polePrint = nullptr;
  QCheckBox* poleDone = nullptr;
  QPushButton* ButtonSelect = nullptr;
  std::array<QFrame*, 1> DblLine{};
  BlueCommand* Command1 = nullptr;
  BlueCommand* Command2 = nullptr;

  void ButtonOK_Click() override;
  void ButtonSelect_Click();
  void Command1_Click();
  void Command2_Click();

 private:
  void BuildWindow();
  void Form_Load();
  zlecenia::Zlecenie Document() const;
};
