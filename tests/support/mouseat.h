#pragma once
// Mouse input delivered where a user's lands: to the innermost widget the
// window shows at that place, not to a widget the test names. A button drawn
// outside its window, or a double click that lands on a box's inner text
// field, then behaves in the test as it does for a user.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QMouseEvent>
#include <QPoint>
#include <QString>
#include <QWidget>

namespace testsupport {

// The middle of `widget` in the coordinates of `window`.
inline QPoint MiddleIn(const QWidget& window, const QWidget& widget) {
  return widget.mapTo(&window, widget.rect().center());
}

// The middle of a list's row, in the coordinates of `window`.
inline QPoint RowMiddleIn(const QWidget& window, const QAbstractItemView& view, const QModelIndex& index) {
  return view.viewport()->mapTo(&window, view.visualRect(index).center());
}

// The widget a user reaches at `pos` of `window`: a failure, and nullptr,
// when the place lies outside the window or nothing visible is there.
inline QWidget* WidgetAt(QWidget& window, QPoint pos) {
  if (!window.rect().contains(pos)) {
    ADD_FAILURE() << "(" << pos.x() << ", " << pos.y() << ") lies outside "
                  << window.metaObject()->className() << " (" << window.width() << " x " << window.height()
                  << ")";
    return nullptr;
  }
  QWidget* target = window.childAt(pos);
  return target ? target : &window;
}

namespace detail {
inline void SendMouse(QWidget* target, QEvent::Type type, QPoint local, Qt::MouseButton button,
                      Qt::MouseButtons held, Qt::KeyboardModifiers modifiers) {
  QMouseEvent event(type, QPointF(local), QPointF(target->mapToGlobal(local)), button, held, modifiers);
  QApplication::sendEvent(target, &event);
}
}  // namespace detail

// A left click (press and release) at `pos` of `window`; false when nothing
// was there to click.
inline bool ClickAt(QWidget& window, QPoint pos, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWidget* target = WidgetAt(window, pos);
  if (!target) return false;
  const QPoint local = target->mapFrom(&window, pos);
  detail::SendMouse(target, QEvent::MouseButtonPress, local, Qt::LeftButton, Qt::LeftButton, modifiers);
  detail::SendMouse(target, QEvent::MouseButtonRelease, local, Qt::LeftButton, Qt::NoButton, modifiers);
  return true;
}

// A double click at `pos` of `window`, in the order the window system sends
// it: press, release, double click, release.
inline bool DoubleClickAt(QWidget& window, QPoint pos) {
  QWidget* target = WidgetAt(window, pos);
  if (!target) return false;
  const QPoint local = target->mapFrom(&window, pos);
  detail::SendMouse(target, QEvent::MouseButtonPress, local, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  detail::SendMouse(target, QEvent::MouseButtonRelease, local, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  detail::SendMouse(target, QEvent::MouseButtonDblClick, local, Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  detail::SendMouse(target, QEvent::MouseButtonRelease, local, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  return true;
}

// Clicks the middle of `widget`, as found at that place of its window.
inline bool ClickMiddleOf(const QWidget& widget, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWidget* window = widget.window();
  return ClickAt(*window, MiddleIn(*window, widget), modifiers);
}

}  // namespace testsupport
