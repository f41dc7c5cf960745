#pragma once
// One long read of a table, split by the rows' numbers (rowid) into parts
// read side by side on connections of their own, opened read-only on the
// same file, while the caller's connection goes on with the rest of its
// work. A report over all of a firm's invoice lines reads half a million
// rows; one connection steps them on one core.
#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>

namespace db {

class Database;
class Recordset;

class SideReads {
 public:
  // Reads `part` of the rows, on its own thread; `rows` is its own and
  // lives until it returns. The parts share nothing but what the caller
  // gives them: each fills what is its alone, told by `part` (from 0).
  using Part = std::function<void(int part, Recordset& rows)>;

  // Starts reading `sql` over `table`'s rows in up to `most` parts, in the
  // order of their numbers: its place-holders take `params`, then the first
  // and the last row number of a part ("... AND rowid BETWEEN ? AND ?"). Nothing is started
  // (Parts() is 0) where the side connections would read other rows than
  // `db`: while `db` holds a transaction open (they would not see its
  // writes), when it is no file on disk; nor where they would not pay for
  // their connections: each part spans `least` row numbers at least, and
  // the parts are as many as the cores, up to `most`; one part is none.
  SideReads(Database& db, const QString& table, const QString& sql, const QVariantList& params, int least,
            int most, Part part);
  // Waits for the parts still reading.
  ~SideReads();
  SideReads(const SideReads&) = delete;
  SideReads& operator=(const SideReads&) = delete;

  // How many parts were started.
  int Parts() const;
  // Waits for every part: true when each read all its rows. False when one
  // could not: another program's lock (a side read does not wait for it:
  // the caller's connection does, and says so), or an error. Then what the
  // parts filled is to be left, and the rows read on the caller's own
  // connection, which reports the error as any read does.
  bool Wait();

 private:
  struct Impl;
  std::unique_ptr<Impl> d;
};

}  // namespace db
