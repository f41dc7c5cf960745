#pragma once
// What a program killed half-way through leaves in a firm's file: the
// invoice editor's working copies of an invoice's payments (rows of
// faktury_wplaty under a negative invoice id). Each set of copies carries a
// note of its owner (computer and process) in `options`, so that the login
// removes only the copies whose editor no longer runs.
#include <QtGlobal>

#include "platform/db.h"

// A negative id that no copies and no note hold: two editors, in two
// instances too, never share one (inside the caller's transaction).
qint64 NewPaymentCopyId(db::Database& db);
// Notes this process as the owner of the copies under wplatyId (inside the
// caller's transaction).
void NotePaymentCopies(db::Database& db, qint64 wplatyId);
// Removes the note of the copies under wplatyId (inside the caller's
// transaction): they were deleted or became the invoice's own payments.
void ForgetPaymentCopies(db::Database& db, qint64 wplatyId);
// Removes, in one transaction, the copies with no note and those of a
// process of this computer that has ended; another computer's copies stay.
// Called at login, when this process has no editor open. Returns how many
// copies were removed.
int RemovePaymentLeftovers(db::Database& db);
