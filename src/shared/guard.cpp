/*
 * Wraps handlers in a try block that turns a std::exception into a message and a false result, and
 * sends both Tab navigation and ordinary event dispatch through that same wrapper.
 */
#include "shared/guard.h"

#include <QEvent>
#include <QKeyEvent>
#include <QString>
#include <QWidget>
#include <exception>

#include "platform/db.h"
#include "shared/state.h"
#include "shared/taborder.h"

bool RunGuarded(const std::function<void()>& handler) {
  try {
    if (handler) handler();
    return true;
  } catch (const db::Error& error) {
    ShowDatabaseError(error);
  } catch (const std::exception& error) {
    ShowUnexpectedError(QString::fromUtf8(error.what()));
  }
  return false;
}

KolvaneApplication::KolvaneApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool KolvaneApplication::notify(QObject* receiver, QEvent* event) {
  bool handled = false;
  // Tab and Shift+Tab walk the window's fields as they read on screen.
  if (event->type() == QEvent::KeyPress && receiver->isWidgetType()) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
    auto* widget = static_cast<QWidget*>(receiver);
    const Qt::WindowType kind = widget->window()->windowType();
    if (tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && kind != Qt::Popup &&
        kind != Qt::ToolTip) {
      // Shift+Tab may arrive as Key_Backtab or as Key_Tab with Shift held; both give false here,
      // so the focus goes backwards.
      const bool forward = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
      RunGuarded([&] { handled = MoveFocusByTab(widget, forward); });
      // When MoveFocusByTab returns false or throws, handled stays false and the key goes on to
      // the ordinary dispatch below.
      if (handled) return true;
    }
  }
  RunGuarded([&] { handled = QApplication::notify(receiver, event); });
  return handled;
}
