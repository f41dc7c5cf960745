#pragma once
// What a program killed half-way through leaves in a firm's file: the
// working copies its editors filed under a negative key. Each set of copies
// carries a note of its owner (computer and process) in `options`, so that
// the login removes only the copies whose editor no longer runs, and an
// editor can tell that its copies are still its own.
#include <QString>
#include <QStringList>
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

// A file of the user's settings folder whose new content a save stages
// beside it (platform::StagedFile) and renames into place after its commit.
// The save's transaction notes which staged file belongs to it, so that a
// rename a kill interrupted is finished at the next login, and a staged
// file that no commit names is known for a leftover. `relative` is the
// file's path under the settings folder, as for platform::UserFile.
void NoteStagedFile(db::Database& db, const QString& relative, const QString& stagedName);
// Removes the note once the file is in place.
void ForgetStagedFile(db::Database& db, const QString& relative);
// The user's files that a save stages until its commit (the relative paths
// the login looks after): the conditions text of service orders.
QStringList StagedUserFiles();
// At login: each noted staged file of one of `places` whose writer has
// ended takes its place (or is found gone), and its note is removed; a note
// of another place is only removed. Then the staged files beside `places`
// that no running program holds are removed. Returns how many staged files
// were put in place. Throws db::Error.
int FinishStagedFiles(db::Database& db, const QStringList& places);
