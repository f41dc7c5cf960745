#pragma once
// A user's mouse and keyboard on a shown window: a click lands at a place of
// the window, on whatever widget is there, and keys go to the widget that
// has the focus, from where they travel up as the window system's keys do.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QString>
#include <QWidget>
#include <functional>

#include "shared/modal.h"

namespace userinput {

// The place of `target`'s middle in its window's coordinates.
inline QPoint MiddleInWindow(const QWidget* target) {
  return target->mapTo(target->window(), target->rect().center());
}

// A left click at `place` of `window`, delivered to the widget a user
// would hit there. Returns that widget (null when the place lies outside
// the window or nothing is there).
inline QWidget* ClickAt(QWidget* window, QPoint place, Qt::MouseButton button = Qt::LeftButton) {
  if (!window->rect().contains(place)) return nullptr;
  // A click brings its window to the front, as the window system does.
  if (!window->isActiveWindow()) {
    window->activateWindow();
    QApplication::processEvents();
  }
  QWidget* hit = window->childAt(place);
  if (!hit) hit = window;
  // The press gives the focus to the first widget under the pointer that
  // takes it on a click, as the window system's press does.
  for (QWidget* w = hit; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
    if (w->isEnabled() && (w->focusPolicy() & Qt::ClickFocus) == Qt::ClickFocus) {
      w->setFocus(Qt::MouseFocusReason);
      break;
    }
  }
  const QPointF local = hit->mapFrom(window, place);
  const QPointF global = hit->mapToGlobal(local);
  QMouseEvent press(QEvent::MouseButtonPress, local, global, button, button, Qt::NoModifier);
  QApplication::sendEvent(hit, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, local, global, button, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(hit, &release);
  QApplication::processEvents();
  return hit;
}

// A click at the middle of `target` as its window shows it; fails the test
// when the window does not show it there (cut off, covered or outside).
inline void Click(QWidget* target) {
  QWidget* window = target->window();
  const QPoint place = MiddleInWindow(target);
  QWidget* hit = window->childAt(place);
  ASSERT_TRUE(window->rect().contains(place) && hit && (hit == target || target->isAncestorOf(hit)))
      << target->objectName().toStdString() << " is not shown at its place in "
      << window->metaObject()->className();
  ClickAt(window, place);
}

// One key pressed and released on the widget with the focus (or the active
// window when none has it).
inline void Key(int key, const QString& text = QString(), Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWidget* target = QApplication::focusWidget();
  // A window that the platform did not make active keeps its own focus.
  for (QWidget* window : {QApplication::activeModalWidget(), QApplication::activeWindow()}) {
    if (!target && window) target = window->focusWidget() ? window->focusWidget() : window;
  }
  ASSERT_NE(target, nullptr) << "no widget takes the keys";
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
  if (QWidget* now = QApplication::focusWidget()) QApplication::sendEvent(now, &release);
  QApplication::processEvents();
}

// Types the text, character by character, into the widget with the focus.
inline void Type(const QString& text) {
  for (const QChar c : text) {
    const char16_t u = c.toUpper().unicode();
    Key(u < 128 ? int(u) : int(Qt::Key_unknown), QString(c));
  }
}

inline void Enter() { Key(Qt::Key_Return, QStringLiteral("\r")); }
inline void Tab() { Key(Qt::Key_Tab, QStringLiteral("\t")); }

// Selects everything in the focused box and types over it, as a user does
// with Ctrl+A and the new text.
inline void Retype(const QString& text) {
  Key(Qt::Key_A, QString(), Qt::ControlModifier);
  Type(text);
}

// The entry of a popup menu (or of one of its submenus) that a user's click
// on the text `text` chooses: shown and enabled. Fails the test and gives
// null when the menu shows no such entry to click.
inline QAction* MenuEntry(QMenu& menu, const QString& text) {
  for (QAction* action : menu.actions()) {
    if (!action->isVisible()) continue;
    if (action->text() == text) {
      if (action->isEnabled()) return action;
      ADD_FAILURE() << "the entry " << text.toStdString() << " is disabled";
      return nullptr;
    }
    if (QMenu* sub = action->menu(); sub && action->isEnabled()) {
      for (QAction* inner : sub->actions())
        if (inner->isVisible() && inner->isEnabled() && inner->text() == text) return inner;
    }
  }
  ADD_FAILURE() << "no entry " << text.toStdString() << " in the menu";
  return nullptr;
}

// Answers every dialog of the class that the modal seam shows while it
// lives, counting the answers; `act` must close it.
template <class Dialog>
class AnswerDialog {
 public:
  AnswerDialog(ModalCapture& capture, std::function<void(Dialog&)> act) : act_(std::move(act)) {
    capture.Answer(
        QString::fromLatin1(Dialog::staticMetaObject.className()),
        [this](QDialog& dialog) {
          ++count_;
          act_(static_cast<Dialog&>(dialog));
        },
        true);
  }
  AnswerDialog(const AnswerDialog&) = delete;
  AnswerDialog& operator=(const AnswerDialog&) = delete;
  int Count() const { return count_; }

 private:
  std::function<void(Dialog&)> act_;
  int count_ = 0;
};

// Lets a dialog that closes by itself (a progress window) run until it has.
inline void WaitUntilClosed(QDialog& dialog, int milliseconds = 5000) {
  QDeadlineTimer deadline(milliseconds);
  while (dialog.isVisible() && !deadline.hasExpired()) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

}  // namespace userinput
