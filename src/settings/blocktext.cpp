/*
 * Converts block texts between the box's line ends and the stored ones, and treats bracketed field
 * names as units for insertion and selection. Editor ties this to a window's controls: choosing a
 * kind loads its text into the box, and edits go straight back into the window's array under
 * shown_. Wire must run before Load, since Load uses the controls that Wire keeps.
 */
#include "settings/blocktext.h"

#include <QComboBox>
#include <QEvent>
#include <QListWidget>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QTextCursor>

#include "controls/bluecommand.h"
#include "shared/eventhook.h"
#include "shared/guard.h"

namespace blocktext {

QString ToBox(const QString& text) {
  QString t = text;
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return t;
}

// Existing CR LF pairs are reduced first; otherwise they would turn into CR CR LF.
QString FromBox(const QString& text) {
  QString t = ToBox(text);
  t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  return t;
}

void InsertField(QPlainTextEdit* box, const QString& name) {
  QTextCursor cursor = box->textCursor();
  cursor.insertText(QLatin1Char('[') + name + QLatin1Char(']'));
  box->setTextCursor(cursor);
}

void SelectFieldAroundCaret(QPlainTextEdit* box) {
  QTextCursor cursor = box->textCursor();
  const int caret = cursor.position();
  // At position 0 the backward search below would start at -1, which Qt takes as the last
  // character.
  if (caret == 0 || cursor.hasSelection()) return;
  const QString text = box->toPlainText();
  // In "ab[cd]ef" with the caret at 4, open is 2 and close is 5, so positions 2 to 6 are selected,
  // brackets included.
  const qsizetype open = text.lastIndexOf(QLatin1Char('['), caret - 1);
  const qsizetype close = text.indexOf(QLatin1Char(']'), caret);
  if (open < 0 || close < 0) return;
  // This rejects a caret between two fields: in "[a] x [b]" at 4 the brackets found are 0 and 8,
  // but "a] " holds a closing one.
  if (text.mid(open + 1, caret - open - 1).contains(QLatin1Char(']'))) return;
  if (text.mid(caret, close - caret).contains(QLatin1Char('['))) return;
  cursor.setPosition(int(open));
  cursor.setPosition(int(close + 1), QTextCursor::KeepAnchor);
  box->setTextCursor(cursor);
}

void Editor::Wire(QWidget* window, QComboBox* kinds, QPlainTextEdit* box, QListWidget* names,
                  BlueCommand* insert, const QStringList& fieldNames) {
  kinds_ = kinds;
  box_ = box;
  names_ = names;
  kinds->addItems({QStringLiteral("Pieczątka u góry strony"), QStringLiteral("Dane Twojej firmy"),
                   QStringLiteral("Dane kontrahenta")});
  names->addItems(fieldNames);
  QObject::connect(kinds, &QComboBox::activated, window, Guarded([this] { ShowChosenKind(); }));
  // Show also fires this signal; filling_ keeps mere display from rewriting the stored text.
  QObject::connect(box, &QPlainTextEdit::textChanged, window, [this] {
    if (!filling_) Store();
  });
  OnEvent(box->viewport(), [this, window](QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
      // After the box has moved its caret for the click.
      QMetaObject::invokeMethod(
          window, [this] { SelectFieldAtCaret(); }, Qt::QueuedConnection);
    }
    return false;
  });
  QObject::connect(names, &QListWidget::itemDoubleClicked, window, Guarded([this] { InsertChosenField(); }));
  QObject::connect(insert, &BlueCommand::Click, window, Guarded([this] { InsertChosenField(); }));
}

void Editor::Load() {
  kinds_->setCurrentIndex(0);
  names_->setCurrentRow(0);
  // Setting the index in code does not emit activated, so the text is shown explicitly.
  Show(0);
}

void Editor::ShowChosenKind() {
  const int index = kinds_->currentIndex();
  if (index >= 0) Show(index);
}

void Editor::InsertChosenField() {
  QListWidgetItem* item = names_->currentItem();
  if (!item) return;
  InsertField(box_, item->text());
}

void Editor::SelectFieldAtCaret() { SelectFieldAroundCaret(box_); }

void Editor::Store() { texts_[size_t(shown_)] = FromBox(box_->toPlainText()); }

void Editor::Show(int kind) {
  // The kind is switched before the box is filled, so later edits go to the text on display.
  shown_ = kind;
  filling_ = true;
  box_->setPlainText(ToBox(texts_[size_t(kind)]));
  filling_ = false;
}

}  // namespace blocktext
