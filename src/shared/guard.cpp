#include "shared/guard.h"

#include <QString>
#include <exception>

#include "platform/db.h"
#include "shared/state.h"

bool RunGuarded(const std::function<void()>& handler) {
  try {
    if (handler) handler();
    return true;
  } catch (const db::Error& error) {
    ShowUnexpectedError(error.Description());
  } catch (const std::exception& error) {
    ShowUnexpectedError(QString::fromUtf8(error.what()));
  }
  return false;
}

KolvaneApplication::KolvaneApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool KolvaneApplication::notify(QObject* receiver, QEvent* event) {
  bool handled = false;
  RunGuarded([&] { handled = QApplication::notify(receiver, event); });
  return handled;
}
