#pragma once
// The wait for another program's lock on the firm's file, as the user meets
// it. A statement of the windows' thread that finds the file held waits
// inside the database layer; meanwhile, from kLockWaitNoticedMs, the
// pointer is busy, and from kLockWaitBoxMs a small modal box says that the
// file is held by another program and offers "Anuluj". While it waits the
// windows are painted (an uncovered or restored window is drawn again) and
// of the user's input only the box's takes effect: the window whose action
// waits takes none, so no second save starts from inside the wait; timers
// and sockets wait for the end too. "Anuluj", Escape or the box's close box
// end the wait: the statement fails with db::LockedError, nothing of the
// action stored, and the action's window says so with the plain box
// (ShowDatabaseError). A wait on another thread shows nothing.
#include <QString>
#include <QtGlobal>
#include <functional>

inline constexpr qint64 kLockWaitBoxMs = 500;

// Sets the database layer's wait listener to the above (InstallModules).
void InstallLockWaitBox();

// How a wait beside the windows ended.
enum class WaitEnd {
  Done,       // the work is over
  Cancelled,  // "Anuluj", Escape or the close box
  Other,      // the box's other button
};

// A wait of the windows' thread for work done beside it (a service that
// may not answer), shown as the wait for a lock is: the busy pointer at
// once and, from `boxAfterMs`, the same box with `text` and "Anuluj"
// (named `name` for the tests) and, when `otherButton` is given, a button
// of that caption before it ("ButtonOther") that ends the wait too. Ends
// with Done once `done` says the work is over; when the user ended the
// wait first, the work is left to end on its own. Meanwhile the windows
// are painted and only the box takes input, as above.
WaitEnd WaitBesideTheWindows(const QString& name, const QString& text, qint64 boxAfterMs,
                             const std::function<bool()>& done, const QString& otherButton = QString());
