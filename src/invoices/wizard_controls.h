#pragma once
// Small builders shared by the invoice wizards: placed labels, check boxes,
// lists and white areas.
#include <QEvent>
#include <QRect>
#include <QString>
#include <functional>

class QCheckBox;
class QColor;
class QComboBox;
class QFrame;
class QLabel;
class QObject;
class QWidget;

namespace wizardctl {

// Calls f for every event of w; f's result says whether the event is eaten.
QLabel* MakeLabel(QWidget* parent, const QString& text, const QRect& place);
// A one-line label as the settings pages place it: 21 pixels high.
QLabel* Caption(QWidget* parent, const QString& text, int x, int y, int width);
QCheckBox* Check(QWidget* parent, const QString& text, bool on, const QRect& place);
// An editable list takes at most 50 characters.
QComboBox* Combo(QWidget* parent, bool editable, const QRect& place);
QFrame* WhiteArea(QWidget* parent, const QRect& place);
// The coloured band across the top of a wizard, white text on its colour,
// with the wizard's bold title at titlePlace.
QFrame* Band(QWidget* parent, const QRect& place, const QColor& colour, const QString& title,
             const QRect& titlePlace);

}  // namespace wizardctl
