#pragma once
// Texts cut off by their own widget, at the font the program uses: a check
// shared by the window tests.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QString>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QStyleOptionHeader>
#include <QTextDocument>
#include <QWidget>

namespace testsupport {

// The visible captions of the window (labels, check boxes, option buttons,
// closed lists, group titles, the column captions of lists and grids) with a
// line wider than the caption shows, each named once.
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
    } else if (auto* header = qobject_cast<QHeaderView*>(w);
               header && header->orientation() == Qt::Horizontal) {
      // Each shown column's caption must fit its column.
      const QAbstractItemModel* model = header->model();
      for (int i = 0; model && i < header->count(); ++i) {
        if (header->isSectionHidden(i) || header->sectionSize(i) <= 0) continue;
        QStyleOptionHeader option;
        option.initFrom(header);
        option.text = model->headerData(i, Qt::Horizontal).toString();
        if (option.text.isEmpty()) continue;
        const int need =
            header->style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), header).width();
        if (need > header->sectionSize(i)) {
          const QString fault =
              QStringLiteral("%1 %2 column cuts \"%3\" (%4 > %5)")
                  .arg(QString::fromLatin1(header->parentWidget()->metaObject()->className()),
                       header->parentWidget()->objectName(), option.text)
                  .arg(need)
                  .arg(header->sectionSize(i));
          if (!faults.contains(fault)) faults << fault;
        }
      }
      continue;
    } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
      QStyleOptionGroupBox option;
      option.initFrom(group);
      option.text = group->title();
      option.subControls = QStyle::SC_GroupBoxLabel;
      text = group->title();
      room =
          group->width() - group->style()
                               ->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group)
                               .left();
    } else {
      continue;
    }
    if (text.isEmpty()) continue;
    int width = 0;
    for (const QString& line : QString(text).remove(QLatin1Char('&')).split(QLatin1Char('\n')))
      width = qMax(width, w->fontMetrics().horizontalAdvance(line));
    // A shown widget made after it in the same holder lies over it: the text
    // it draws must not lie under one (a caption covered by a frame beside).
    if (QWidget* holder = w->parentWidget(); holder && !qobject_cast<QComboBox*>(w)) {
      // Where the text is drawn: after a box's indicator, or by a caption's
      // alignment; its lines' height, centred unless set to the top.
      const int lines = int(text.count(QLatin1Char('\n'))) + 1;
      const int height = qMin(w->height(), lines * w->fontMetrics().height());
      Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
      if (auto* label = qobject_cast<QLabel*>(w)) align = label->alignment();
      int left = w->width() - room;
      if (auto* label = qobject_cast<QLabel*>(w)) left = label->contentsRect().left();
      if (align & Qt::AlignRight) left += room - qMin(width, room);
      if (align & Qt::AlignHCenter) left += (room - qMin(width, room)) / 2;
      const int top = (align & Qt::AlignTop) ? 0 : (align & Qt::AlignBottom) ? w->height() - height
                                                                              : (w->height() - height) / 2;
      const QRect drawn(w->geometry().topLeft() + QPoint(left, top), QSize(qMin(width, room), height));
      bool after = false;
      for (QObject* object : holder->children()) {
        if (object == w) {
          after = true;
          continue;
        }
        auto* sibling = qobject_cast<QWidget*>(object);
        // A caption over a caption is a drawn shadow, not a covered text.
        if (!after || !sibling || sibling->isWindow() || !sibling->isVisible() || qobject_cast<QLabel*>(sibling))
          continue;
        if (sibling->geometry().intersects(drawn)) {
          const QString fault = QStringLiteral("%1 %2 \"%3\" lies under %4 %5")
                                    .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(), text,
                                         QString::fromLatin1(sibling->metaObject()->className()),
                                         sibling->objectName());
          if (!faults.contains(fault)) faults << fault;
        }
      }
    }
    if (width > room) {
      const QString fault =
          QStringLiteral("%1 %2").arg(QString::fromLatin1(w->metaObject()->className()), w->objectName()) +
          QStringLiteral(" cuts \"%1\" (%2 > %3)").arg(text).arg(width).arg(room);
      if (!faults.contains(fault)) faults << fault;
    }
  }
}

}  // namespace testsupport
