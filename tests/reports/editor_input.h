#pragma once
// The mouse on the template editor's page as a user's arrives: a press on
// an element (or the section-end handle), a move with the button held and
// the release, all delivered to the pressed widget, which must be the one
// the window shows at that place.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

#include "support/mouseat.h"

namespace editorinput {

// Presses the middle of `widget` as `window` shows it, moves by (dx, dy)
// when either is not 0, and releases.
inline void DragBy(QWidget& window, QWidget* widget, int dx, int dy,
                   Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  ASSERT_NE(widget, nullptr);
  const QPoint place = testsupport::MiddleIn(window, *widget);
  ASSERT_EQ(testsupport::WidgetAt(window, place), widget) << widget->objectName().toStdString();
  const QPoint local = widget->mapFrom(&window, place);
  auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons held) {
    QMouseEvent e(type, QPointF(at), QPointF(widget->mapToGlobal(at)), Qt::LeftButton, held, modifiers);
    QApplication::sendEvent(widget, &e);
  };
  send(QEvent::MouseButtonPress, local, Qt::LeftButton);
  if (dx || dy) send(QEvent::MouseMove, local + QPoint(dx, dy), Qt::LeftButton);
  send(QEvent::MouseButtonRelease, local + QPoint(dx, dy), Qt::NoButton);
  QApplication::processEvents();
}

}  // namespace editorinput
