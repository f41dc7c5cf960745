/*
 * Edits a copy of another widget's text in a dialog and writes it back on saving. The caller names
 * the target widget, fills Text1 and then sets the start flag, from which point edits mark the
 * text as changed. Both toolbar buttons end in done, which asks about a marked change and then
 * drops the target and the flags, so the same object can be filled again.
 */
#include "shared/textmaxedit.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

#include "platform/msgbox.h"
#include "shared/dialogs_common.h"

TextMaxEdit::TextMaxEdit(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Edycja pola tekstowego"));
  setSizeGripEnabled(true);

  Toolbar_main = new QToolBar(this);
  Toolbar_main->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  dialogs::AddToolButton(Toolbar_main, QStringLiteral("save"), QStringLiteral("  Zapisz  "),
                         style()->standardIcon(QStyle::SP_DialogSaveButton));
  dialogs::AddToolButton(Toolbar_main, QStringLiteral("close"), QStringLiteral("Zamknij"),
                         style()->standardIcon(QStyle::SP_DialogCloseButton));

  Text1 = new QPlainTextEdit(this);
  Text1->setLineWrapMode(QPlainTextEdit::NoWrap);
  Text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QFont font(QStringLiteral("Courier New"));
  font.setPointSizeF(9.75);
  Text1->setFont(font);

  // The text box fills the window below the toolbar, whatever its size.
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(Toolbar_main);
  layout->addWidget(Text1, 1);

  // The keys given to AddToolButton above must match the ones Toolbar_main_ButtonClick compares;
  // an unknown key does nothing.
  connect(Toolbar_main, &QToolBar::actionTriggered, this,
          [this](QAction* action) { Toolbar_main_ButtonClick(dialogs::ToolButtonKey(action)); });
  connect(Text1, &QPlainTextEdit::textChanged, this, &TextMaxEdit::Text1_Change);

  resize(717, 437);  // 10755 x 6555 twips
}

void TextMaxEdit::SetMyTextBox(QWidget* textBox) { myTextBox_ = textBox; }

void TextMaxEdit::SetMyStart(bool start) { myStart_ = start; }

// Filling Text1 fires textChanged too, so an edit counts only with the window shown and the start
// flag set.
void TextMaxEdit::Text1_Change() {
  if (isVisible() && myStart_) changed_ = true;
}

void TextMaxEdit::Save() {
  // Cleared before accept runs, so that done finds nothing unsaved and asks no question.
  changed_ = false;
  const QString text = Text1->toPlainText();
  // The guarded pointer turns null when the target widget is destroyed; the casts then fail and
  // nothing is written.
  if (auto* line = qobject_cast<QLineEdit*>(myTextBox_.data()))
    line->setText(text);
  else if (auto* plain = qobject_cast<QPlainTextEdit*>(myTextBox_.data()))
    plain->setPlainText(text);
  else if (auto* rich = qobject_cast<QTextEdit*>(myTextBox_.data()))
    rich->setPlainText(text);
}

void TextMaxEdit::Toolbar_main_ButtonClick(const QString& key) {
  if (key == QLatin1String("save")) {
    Save();
    accept();
  } else if (key == QLatin1String("close")) {
    reject();
  }
}

bool TextMaxEdit::Form_QueryUnload() {
  if (!changed_) return true;
  switch (vb::MsgBox(QStringLiteral("Czy chcesz zapisać zmiany?"), vb::vbYesNoCancel | vb::vbQuestion)) {
    case vb::vbYes:
      Save();
      return true;
    case vb::vbNo:
      return true;
    default:
      return false;
  }
}

void TextMaxEdit::done(int result) {
  // A refusal returns before the base class hides the dialog, leaving target, flags and text as
  // they were.
  if (!Form_QueryUnload()) return;
  // Closing unloads the editor: the next filling starts afresh.
  myTextBox_ = nullptr;
  myStart_ = false;
  changed_ = false;
  // The answer does not alter the result: closing with "yes" writes the text and still ends as
  // rejected.
  QDialog::done(result);
}
