#pragma once
// The large text editor: edits the text of another window's text box with
// more room, and writes it back only when the user saves.
#include <QDialog>
#include <QPointer>
#include <QString>

class QPlainTextEdit;
class QToolBar;

class TextMaxEdit : public QDialog {
  Q_OBJECT
 public:
  explicit TextMaxEdit(QWidget* parent = nullptr);

  // The caller's text box that receives the text on save: a QLineEdit, a
  // QPlainTextEdit or a QTextEdit (plain text).
  void SetMyTextBox(QWidget* textBox);
  // True once the caller has filled Text1; until then edits do not count.
  void SetMyStart(bool start);
  // Whether the text was changed since it was filled or last saved.
  bool IsChanged() const { return changed_; }

  QToolBar* Toolbar_main;
  QPlainTextEdit* Text1;

  void Toolbar_main_ButtonClick(const QString& key);
  void Text1_Change();
  // Asks about unsaved changes; false when the window must stay open.
  bool Form_QueryUnload();

  // Every way of closing (the close button, the window's close box, Escape)
  // passes here and may be refused by the question.
  void done(int result) override;

 private:
  void Save();

  QPointer<QWidget> myTextBox_;
  bool myStart_ = false;
  bool changed_ = false;
};
