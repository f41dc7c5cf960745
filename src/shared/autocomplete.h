#pragma once
// The toolbar with the two-state button "Auto-uzupełnianie" (key "auto") of
// the dialogs that complete a record from its first typed letters, and the
// button's state, kept per firm in the option Auto_uzupelnianie ("1"
// pressed, "0" released).
class QAction;
class QToolBar;
class QWidget;

// The toolbar "tbMenu" holding the button, which is returned in `button`.
QToolBar* AutoCompleteToolbar(QWidget* parent, QAction*& button);
// Presses or releases the button as the option says; a missing option
// leaves it as it is.
void LoadAutoCompleteState(QAction* button);
// Stores the button's state in the option.
void SaveAutoCompleteState(const QAction* button);
