#pragma once
// Small pieces the common dialogs share: where a dialog opens and the
// keyed command buttons of their toolbars.
#include <QString>

class QAction;
class QDialog;
class QIcon;
class QToolBar;
class QWidget;

namespace dialogs {

// The window a modal dialog belongs to: the active window of the program, so
// that the dialog stays over it and out of the task bar; null when none.
QWidget* DialogParent();

// Lays out a fixed-size dialog: its body over a row of the two buttons at
// the right edge.
void LayOutDialog(QDialog* dialog, QWidget* body, QWidget* firstButton, QWidget* secondButton);

// A length of a window's design, in twips, as screen pixels at 96 dpi (15
// twips to a pixel, the rest dropped), for windows laid out from their
// design sizes.
constexpr int TwipsToPx(int twips) { return twips / 15; }

// Moves a window to the middle of the screen it is on.
void CenterOnScreen(QWidget* window);

// Keeps a window wholly in the available area of its screen (the screen
// that shows `owner`, when it has one), its frame included: sized down to
// the area and moved inside now, and again whenever the window system gives
// it another frame than the one it was fitted with (a window manager frames
// it only some time after it is shown). A window that does not fit even at
// its least size opens maximised. Before the window is framed, a shown
// owner's frame stands in for its own.
void KeepWhollyOnScreen(QWidget* window, const QWidget* owner);

// The same for a main window: on the screen it opens on.
void FitOnScreen(QWidget* window);

// Adds a button to a toolbar whose clicks the host tells apart by `key` (the
// action's data), as the windows' toolbars did.
QAction* AddToolButton(QToolBar* toolbar, const QString& key, const QString& caption, const QIcon& icon);

// The key of a toolbar button added by AddToolButton; "" for anything else.
QString ToolButtonKey(const QAction* action);

}  // namespace dialogs
