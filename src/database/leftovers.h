#pragma once
// What a program killed half-way through leaves in a firm's file: the
// working copies its editors filed under a negative key. Each set of copies
// carries a note of its owner (computer and process) in `options`, so that
// the login removes only the copies whose editor no longer runs, and an
// editor can tell that its copies are still its own.
#include <QtGlobal>

#include "platform/db.h"

// The kinds of working copies, each the rows of one table under a negative
// key:
//   Payments      the invoice editor's payments (faktury_wplaty, id_faktura)
//   DispatchBook  the dispatch book editor's items (listy_item, idcat)
enum class WorkingCopies { Payments, DispatchBook };

// A negative key that no copies and no note of the kind hold: two editors,
// in two instances too, never share one (inside the caller's transaction).
qint64 NewCopyKey(db::Database& db, WorkingCopies kind);
// Notes this process as the owner of the copies under key (inside the
// caller's transaction).
void NoteCopies(db::Database& db, WorkingCopies kind, qint64 key);
// Removes the note of the copies under key (inside the caller's
// transaction): they were deleted or became the document's own rows.
void ForgetCopies(db::Database& db, WorkingCopies kind, qint64 key);

// Who the note of the copies under key names.
enum class CopiesOwner { Nobody, ThisProcess, Another };
CopiesOwner OwnerOfCopies(db::Database& db, WorkingCopies kind, qint64 key);

// Removes, in one transaction, the copies of every kind with no note and
// those of a process of this computer that has ended; another computer's
// copies stay. Called at login, when this process has no editor open.
// Returns how many rows were removed.
int RemoveCopyLeftovers(db::Database& db);
