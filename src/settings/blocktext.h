#pragma once
// The block-text editor that the invoice page of the settings and the
// wizard's step 4 share: field names in square brackets are inserted whole,
// and a click into one selects it whole. Each window keeps its own look and
// its own list of field names.
#include <QString>
#include <QStringList>
#include <array>

class BlueCommand;
class QComboBox;
class QListWidget;
class QPlainTextEdit;
class QWidget;

namespace blocktext {

// The options that hold the three block texts of an invoice: the stamp, the
// seller's block and the buyer's block.
inline constexpr const char* kFakAddKeys[3] = {"faktury_add_pieczatka", "faktury_add_firma", "faktury_add_kontrahent"};

// The multi-line boxes hold "\n"; the firm's file holds CR LF.
QString ToBox(const QString& text);
QString FromBox(const QString& text);

// Puts "[" + name + "]" in place of the selection (at the caret without one).
void InsertField(QPlainTextEdit* box, const QString& name);
// With nothing selected and the caret not at the start: selects the
// bracketed field name around the caret, when it lies inside one.
void SelectFieldAroundCaret(QPlainTextEdit* box);

// The invoice-text editor over a window's own controls: the kind list
// (stamp, seller's block, buyer's block: the order of kFakAddKeys), the box
// with the chosen kind's text, the list of field names and the insert
// button. The three texts are the window's (CR LF, as stored); every change
// in the box is kept in the shown kind's text at once.
class Editor {
 public:
  explicit Editor(std::array<QString, 3>& texts) : texts_(texts) {}

  // Fills the kind list and the field names (`fieldNames`, in their order)
  // and connects the box, the lists and the button, with `window` as the
  // connections' context; the kind choice and the insert run under the
  // error net.
  void Wire(QWidget* window, QComboBox* kinds, QPlainTextEdit* box, QListWidget* names, BlueCommand* insert,
            const QStringList& fieldNames);
  // Chooses the first kind and the first field name and shows the first
  // kind's text: after the texts were set.
  void Load();

  // Shows the text of the kind chosen in the kind list (its Click).
  void ShowChosenKind();
  // Puts the chosen field name in brackets in place of the box's selection
  // (the insert button and a double click on a name).
  void InsertChosenField();
  // After a click into the box: the field name around the caret, selected.
  void SelectFieldAtCaret();
  // Keeps the box's text as the shown kind's.
  void Store();

 private:
  void Show(int kind);

  std::array<QString, 3>& texts_;
  QComboBox* kinds_ = nullptr;
  QPlainTextEdit* box_ = nullptr;
  QListWidget* names_ = nullptr;
  int shown_ = 0;
  bool filling_ = false;
};

}  // namespace blocktext
