#pragma once
// Pieces the register dialogs share.
#include <QString>

class BlueCommand;
class QKeyEvent;
class QDialog;
class QWidget;

// Lays out an editor dialog: its body over "Zapisz" (shown as the default
// button) and the close button ("Anuluj" unless named) at the right edge;
// the buttons are created here.
void LayOutEditorDialog(QDialog* dialog, QWidget* body, BlueCommand*& save, BlueCommand*& close,
                        const QString& closeCaption = QStringLiteral("Anuluj"));

// Enter presses the default button (unless the focus is in a box where
// Enter breaks the line) and Esc the cancel button; true when the key was
// taken.
bool EditorDialogKey(QKeyEvent* event, BlueCommand* save, BlueCommand* close, bool enterBreaksLine);
