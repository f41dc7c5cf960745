#pragma once
// Driving a modal dialog from a test: the dialog's Show blocks in exec(), so
// the test acts on it from the event loop once it is up.
#include <QApplication>
#include <QTimer>
#include <QWidget>

namespace dialogs_testing {

// Calls open(), which shows a modal dialog of type Dialog and returns when it
// has closed; act(dialog) runs once the dialog is up and must close it.
// Returns whether the dialog was found. A dialog still open after five
// seconds is cancelled, so a failing test cannot hang.
template <class Dialog, class Act, class Open>
bool DriveModal(Act act, Open open) {
  bool seen = false;
  QTimer::singleShot(0, [&] {
    if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
      seen = true;
      act(dialog);
    }
  });
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [] {
    for (QWidget* window : QApplication::topLevelWidgets())
      if (auto* dialog = qobject_cast<Dialog*>(window)) dialog->reject();
  });
  guard.start(5000);
  open();
  return seen;
}

}  // namespace dialogs_testing
