#include "settings/blocktext.h"

#include <QPlainTextEdit>
#include <QTextCursor>

namespace blocktext {

QString ToBox(const QString& text) {
  QString t = text;
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return t;
}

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
  if (caret == 0 || cursor.hasSelection()) return;
  const QString text = box->toPlainText();
  const qsizetype open = text.lastIndexOf(QLatin1Char('['), caret - 1);
  const qsizetype close = text.indexOf(QLatin1Char(']'), caret);
  if (open < 0 || close < 0) return;
  if (text.mid(open + 1, caret - open - 1).contains(QLatin1Char(']'))) return;
  if (text.mid(caret, close - caret).contains(QLatin1Char('['))) return;
  cursor.setPosition(int(open));
  cursor.setPosition(int(close + 1), QTextCursor::KeepAnchor);
  box->setTextCursor(cursor);
}

}  // namespace blocktext
