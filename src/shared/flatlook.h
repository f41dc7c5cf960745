#pragma once
// The flat look: thin one-pixel borders in place of the sunken
// three-dimensional frames, flat combo boxes and flat list headers, all as
// style-sheet rules on the decorated widgets (and taken off again when a
// decorator is released).
//
// VB type names the forms pass to SetFlatBorders, and the widgets they stand
// for: "TextBox" (QLineEdit without an input mask, QTextEdit,
// QPlainTextEdit), "MaskEdBox" (QLineEdit with an input mask), "DTPicker"
// (QDateTimeEdit and its date and time editors), "ListBox" (QListWidget,
// QListView), "ComboBox" (QComboBox), "ListView" and "TreeView" (QTreeView,
// QTreeWidget).
#include <QComboBox>
#include <QHeaderView>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

// The thin border on one widget (list views, trees, grids, the drawn
// controls). Calling it again changes nothing.
void SetFlatBorder(QWidget* window);
// SetFlatBorder on every widget of the form of that VB type (exact name).
void SetFlatBorders(QWidget* form, const QString& typeName);
// The VB type name a widget stands for; "" for others.
QString VbTypeName(const QWidget* widget);
// Switches the button look of a list's header (its sections clickable or
// not); a second call gives the header back its former look.
void FlatListHeader(QWidget* form, QWidget* listView);
// Paints the etched separators DblLine(index) (all when index is -1): a dark
// line on the first pixel row and a white one on the second.
void DrawDblLines(const QList<QWidget*>& DblLine, int index = -1);

// A combo box drawn flat: a one-pixel frame that takes the highlight colour
// while the pointer is over the box or it has the focus, and a flat
// drop-down button, tinted while hot and darker while the list is open.
// Releasing the decorator gives the box back its own look.
class cFlatControl {
 public:
  cFlatControl() = default;
  ~cFlatControl();
  cFlatControl(const cFlatControl&) = delete;
  cFlatControl& operator=(const cFlatControl&) = delete;

  int FlatStyle = 2;
  // False when there is no box to decorate.
  bool Attach(QComboBox* comboBox);
  void Detach();
  QComboBox* Attached() const { return box_; }

 private:
  QPointer<QComboBox> box_;
  QString savedStyleSheet_;
};

// The decorators of the latest FlatCombos call; they own the decoration.
extern std::vector<std::unique_ptr<cFlatControl>> FlatComboList;
// Releases the decorators of the previous call, then decorates every combo
// box of the form (plain QComboBox only; image combos and other subclasses
// are left alone).
void FlatCombos(QWidget* form);

// A list view's column header drawn flat. A window keeps the decorator while
// it lives; releasing it gives the header back its own look.
class cFlatHeader {
 public:
  cFlatHeader() = default;
  ~cFlatHeader();
  cFlatHeader(const cFlatHeader&) = delete;
  cFlatHeader& operator=(const cFlatHeader&) = delete;

  // The list view (QTreeView, QTableView) or its header; false when it has
  // no header.
  bool Attach(QWidget* listView);
  void Detach();
  // The thin border of SetFlatBorder on the list view.
  void SetThinBorder(QWidget* listView, bool value);
  QHeaderView* Attached() const { return header_; }

 private:
  QPointer<QHeaderView> header_;
  QString savedStyleSheet_;
};
