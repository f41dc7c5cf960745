/*
 * Builds the two-button frame of an editor dialog and routes Enter and Esc to those buttons; a
 * dialog's key handler passes in the pointers that the layout call filled.
 */
#include "registers/registers_ui.h"

#include <QDialog>
#include <QKeyEvent>

#include "controls/bluecommand.h"
#include "shared/dialogs_common.h"

void LayOutEditorDialog(QDialog* dialog, QWidget* body, BlueCommand*& save, BlueCommand*& close,
                        const QString& closeCaption) {
  save = new BlueCommand(QStringLiteral("Zapisz"), dialog);
  save->setObjectName(QStringLiteral("ButtonSave"));
  save->SetDisplayAsDefault(true);
  close = new BlueCommand(closeCaption, dialog);
  close->setObjectName(QStringLiteral("ButtonClose"));
  dialogs::LayOutDialog(dialog, body, save, close);
}

bool EditorDialogKey(QKeyEvent* event, BlueCommand* save, BlueCommand* close, bool enterBreaksLine) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // With enterBreaksLine set, Enter still counts as taken but presses nothing.
    if (!enterBreaksLine) save->AccessKeyPress();
    return true;
  }
  if (event->key() == Qt::Key_Escape) {
    close->AccessKeyPress();
    return true;
  }
  return false;
}
