#pragma once
// Driving a modal dialog from a test: the dialog is answered through the
// modal seam, shown as a user sees it, while the code that opened it waits.
#include <QDialog>
#include <QString>

#include "shared/modal.h"

namespace dialogs_testing {

// Calls open(), which shows a modal dialog of type Dialog through ShowModal
// and returns when it has closed; act(dialog) runs on the shown dialog and
// should close it (one left open is closed as Escape closes it). Returns
// whether the dialog was shown.
template <class Dialog, class Act, class Open>
bool DriveModal(Act act, Open open) {
  bool seen = false;
  ModalCapture capture;
  capture.Answer(QString::fromLatin1(Dialog::staticMetaObject.className()), [&](QDialog& shown) {
    seen = true;
    act(static_cast<Dialog*>(&shown));
  });
  open();
  return seen;
}

}  // namespace dialogs_testing
