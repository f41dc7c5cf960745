#pragma once
// The mailto links that the program hands to the desktop for the e-mail
// addresses stored with its records.
#include <QList>
#include <QString>

#include "platform/db.h"

// One address percent-encoded for a mailto link ("@" kept), so that a "?"
// or "&" stored in it adds no header or body.
QString EncodedMailAddress(const QString& address);

// The address that stands as the recipient when the addresses go as blind
// copies.
inline constexpr const char* kUkryciOdbiorcy = "odbiorcy-ukryci@localhost";

// The mailto link to the records of `table` (which has `id` and `email`):
// every non-empty address in the order of `ids`, each percent-encoded as one
// address and joined by ";"; with `visible` false the placeholder recipient
// and the addresses after "?bcc=". Ids without a record are skipped.
// `table` is one of the program's own table names, never outside input.
QString SelectedMailLink(db::Database& db, const QString& table, const QList<qint64>& ids, bool visible);
