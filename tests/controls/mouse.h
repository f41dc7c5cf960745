#pragma once
// Mouse and pointer events sent straight to a widget, as the window system
// would deliver them, for the drawn controls' tests.
#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include "support/testsupport.h"  // PrintTo: texts in test messages as text

namespace mouse {

inline void Send(QWidget* w, QEvent::Type type, QPointF pos, Qt::MouseButton button, Qt::MouseButtons buttons,
                 Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QMouseEvent event(type, pos, w->mapToGlobal(pos), button, buttons, mods);
  QApplication::sendEvent(w, &event);
}

inline void Move(QWidget* w, QPointF pos, Qt::MouseButtons held = Qt::NoButton) {
  Send(w, QEvent::MouseMove, pos, Qt::NoButton, held);
}
inline void Press(QWidget* w, QPointF pos, Qt::MouseButton button = Qt::LeftButton) {
  Send(w, QEvent::MouseButtonPress, pos, button, button);
}
inline void Release(QWidget* w, QPointF pos, Qt::MouseButton button = Qt::LeftButton) {
  Send(w, QEvent::MouseButtonRelease, pos, button, Qt::NoButton);
}
inline void DoubleClick(QWidget* w, QPointF pos) {
  Send(w, QEvent::MouseButtonDblClick, pos, Qt::LeftButton, Qt::LeftButton);
}
inline void Click(QWidget* w, QPointF pos, Qt::MouseButton button = Qt::LeftButton) {
  Press(w, pos, button);
  Release(w, pos, button);
}
inline void Leave(QWidget* w) {
  QEvent event(QEvent::Leave);
  QApplication::sendEvent(w, &event);
}

}  // namespace mouse
