#pragma once
// A copy of rows a firm's file already holds, within their table: a working
// copy that an editor changes while the stored rows stay as they were (an
// invoice's payments while its editor is open).
#include <QString>
#include <QStringList>

#include "platform/db.h"

namespace db {

// Copies the rows of `table` whose `keyColumn` holds `fromKey` into new rows
// under `toKey`, `columns` as the file holds them, in stored order, and
// returns the number of rows copied. A copy carries what is already stored,
// so the refusal of numbers no column holds (ValueRefusedText), which is for
// the values a user or an import writes, leaves the copied values alone: a
// working copy of rows an older build stored opens as they do, and every
// later write of them is held to the bound again. Throws Error.
int CopyStoredRows(Database& db, const QString& table, const QString& keyColumn, qint64 fromKey, qint64 toKey,
                   const QStringList& columns);

}  // namespace db
