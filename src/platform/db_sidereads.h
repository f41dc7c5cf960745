#pragma once
// One long read of a table, split by the rows' numbers (rowid) into parts
// read side by side on connections of their own, opened read-only on the
// same file. A report over all of a firm's invoice lines reads half a
// million rows; one connection steps them on one core.
#include <QString>
#include <QVariantList>
#include <functional>

namespace db {

class Database;
class Recordset;

// Reads `part` of the rows, on a thread of its own (or the caller's); `rows`
// is its own and lives until it returns. The parts share nothing but what
// the caller gives them: each fills what is its alone, told by `part` (from
// 0).
using SidePart = std::function<void(int part, Recordset& rows)>;

struct SideRead {
  int parts = 0;       // how many parts were read; 0 when none was started
  bool whole = false;  // every part read all its rows
};

// Reads `sql` over `table`'s rows in up to `most` parts, in the order of
// their numbers, and returns when every part is done: its place-holders
// take `params`, then the first and the last row number of a part ("... AND
// rowid BETWEEN ? AND ?").
//
// The parts read the state `db` reads: inside its OneState (db_onestate.h)
// the state of all the caller's reads; outside any, one of their own.
// Nothing is read (parts 0) where the side connections would read other
// rows than `db`: while `db` holds a transaction that has written (they
// would not see its writes), when it is no file on disk; nor where they would not pay for
// their connections: each part spans `least` row numbers at least, and the
// parts are as many as the cores the process may use (UsableCores: its
// affinity and CPU quota), up to `most`; one part is none, and the caller
// reads on its own connection.
//
// A part that could not read all its rows leaves `whole` false: another
// program's lock (a side read does not wait for it: the caller's
// connection does, and says so), or an error. Then what the parts filled is
// to be left, and the rows read on the caller's own connection, which
// reports the error as any read does.
SideRead ReadSideBySide(Database& db, const QString& table, const QString& sql, const QVariantList& params,
                        int least, int most, const SidePart& part);

}  // namespace db
