#pragma once
// The order Tab and Shift+Tab walk a window's fields: the order they read on
// screen. Every window walks it (KolvaneApplication::notify moves the focus
// on Tab and Shift+Tab), so no window lists its fields by hand and a field
// added to a form falls in its place.
//
// The order, container by container: the widgets of a container (the
// window, a frame, a group, a tab page) top to bottom, and those beside one
// another in a row left to right, each container's own fields in their turn
// before the next widget of its parent; the push buttons of a container come
// after its fields (a container holding only buttons counts as a button).
// A row is formed by the widgets whose tops lie within half the height of
// the lower one from the top of the row's first widget.
//
// A multi-line text box, a grid and a date box leave Tab to the window, as
// every other field does, instead of taking it as a character or a move
// between cells or parts of the date.
#include <QList>

class QWidget;

// The widgets Tab stops at in `window`, in the reading order above (hidden
// and disabled ones too, at their places: Qt passes over them).
QList<QWidget*> ReadingTabOrder(QWidget* window);

// Tab (forward) or Shift+Tab in `from` (a field of ReadingTabOrder or a part
// of one): the focus goes to the next (previous) shown and enabled field,
// round the window. False, with the focus left as it is, when `from` is no
// field of the order or the window has no other.
bool MoveFocusByTab(QWidget* from, bool forward);
