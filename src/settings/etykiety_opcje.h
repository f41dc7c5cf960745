#pragma once
// The label-sheet settings "Etykiety - ustawienia": the sheet format (or
// one worked out from the size of a label), the positions of the sheet to
// print on, the layout text of one label and its font. It reads and writes
// the label properties of the main window; "Ustaw" stores the contractor
// layout text as the option etykiety_kontrahenci as well.
#include <QDialog>
#include <QFont>
#include <QString>
#include <array>

class BlueCommand;
class NumberBox;
class Panel;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QTableWidget;
class QTabWidget;

// Opens the window modally over the main window.
void ShowEtykietyOpcje(Panel& panel);

class EtykietyOpcje : public QDialog {
  Q_OBJECT

 public:
  explicit EtykietyOpcje(Panel& panel, QWidget* parent = nullptr);

  QTabWidget* SSTab1 = nullptr;
  QGroupBox* Frame1 = nullptr;
  QGroupBox* Frame2 = nullptr;
  QComboBox* EtykietyList = nullptr;
  // 0 rows, 1 columns (number boxes, 0 to 32 767), 2 to 5 left, right,
  // top, bottom margins (number boxes, millimetres within the sheet),
  // 6 width, 7 height, 8 the fixed count.
  std::array<QLineEdit*, 9> EtykietyTxt{};
  QCheckBox* chkOgranicz = nullptr;
  BlueCommand* ButtonCustomCancel = nullptr;
  BlueCommand* ButtonCustomSave = nullptr;
  QTableWidget* EtykietyPola = nullptr;
  QPlainTextEdit* Text1 = nullptr;
  BlueCommand* ButtonWstaw = nullptr;
  QListWidget* List1 = nullptr;
  QLineEdit* Text2 = nullptr;
  BlueCommand* BlueCommand1 = nullptr;
  BlueCommand* ButtonUstaw = nullptr;
  BlueCommand* ButtonOK = nullptr;
  BlueCommand* ButtonClose = nullptr;
  QFont LabelFont;
  bool SuppressToggle = false;

  void EtykietyList_Click();
  void RedrawGrid();
  void ButtonUstaw_Click();
  void ButtonCustomCancel_Click();
  void ButtonCustomSave_Click();
  void ButtonWstaw_Click();
  void BlueCommand1_Click();
  void ButtonOK_Click();
  // Whether the cell (0-based) is marked for printing.
  bool Marked(int row, int col) const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void SetCell(int row, int col, bool marked);
  void ShowFont();
  void SetDefault(BlueCommand* button);
  void ChooseOwn();

  Panel& panel_;
  bool kontrahenci_ = true;
  bool filling_ = false;
  // EtykietyTxt(0) and (1), the rows and columns; (2) to (5), the margins.
  std::array<NumberBox*, 2> counts_{};
  std::array<NumberBox*, 4> margins_{};
  std::array<NumberBox*, 3> block_{};  // EtykietyTxt(6..8): the block's width, height and count
};
