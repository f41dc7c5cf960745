#pragma once
// Texts cut off by their own widget, at the font the program uses: a check
// shared by the window tests.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QString>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTextDocument>
#include <QWidget>

namespace testsupport {

// The visible captions of the window (labels, check boxes, option buttons,
// closed lists) with a line wider than the caption shows, each named once.
inline void CollectCutTexts(const QWidget* window, QStringList& faults) {
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (!w->isVisible() || w->width() <= 0) continue;
    QString text;
    int room = 0;
    if (auto* label = qobject_cast<QLabel*>(w)) {
      if (label->wordWrap() || label->textFormat() == Qt::RichText || Qt::mightBeRichText(label->text()))
        continue;
      text = label->text();
      const QMargins m = label->contentsMargins();
      room = label->width() - m.left() - m.right() - 2 * label->margin() - qMax(0, label->indent());
    } else if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
      auto* button = static_cast<QAbstractButton*>(w);
      text = button->text();
      // The text is drawn in the style's contents rectangle, after the box.
      QStyleOptionButton option;
      option.initFrom(button);
      option.text = text;
      const bool check = qobject_cast<QCheckBox*>(w) != nullptr;
      room = button->style()
                 ->subElementRect(check ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents,
                                  &option, button)
                 .width();
    } else if (auto* combo = qobject_cast<QComboBox*>(w); combo && !combo->isEditable()) {
      // A closed list shows its chosen entry; each one must fit there.
      QStyleOptionComboBox option;
      option.initFrom(combo);
      room = combo->style()
                 ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo)
                 .width();
      for (int i = 0; i < combo->count(); ++i)
        if (combo->fontMetrics().horizontalAdvance(combo->itemText(i)) >
            combo->fontMetrics().horizontalAdvance(text))
          text = combo->itemText(i);
    } else {
      continue;
    }
    if (text.isEmpty()) continue;
    int width = 0;
    for (const QString& line : QString(text).remove(QLatin1Char('&')).split(QLatin1Char('\n')))
      width = qMax(width, w->fontMetrics().horizontalAdvance(line));
    if (width > room) {
      const QString fault =
          QStringLiteral("%1 %2").arg(QString::fromLatin1(w->metaObject()->className()), w->objectName()) +
          QStringLiteral(" cuts \"%1\" (%2 > %3)").arg(text).arg(width).arg(room);
      if (!faults.contains(fault)) faults << fault;
    }
  }
}

}  // namespace testsupport
