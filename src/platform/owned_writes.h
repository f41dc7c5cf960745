#pragma once
// Tables and columns that one module alone writes, checked by the database
// layer where the engine writes (platform/db_owners.cpp).
#include <QList>
#include <QString>

namespace db {

// A table, or one column of a table, that one module alone writes, named by
// the module's OwnerScope. Checked where the engine writes, so every spelling
// of a statement counts alike (a qualified or quoted name, a row value, a
// recordset, a table or column named at run time, a trigger): an UPDATE that
// sets the column, an INSERT that gives it a value (not Null) and, for a whole
// table, every INSERT, UPDATE and DELETE.
struct OwnedWrite {
  QString table;   // as the schema names it
  QString column;  // empty: the whole table
  QString owner;
};
// From here on every connection of the process refuses an owned write made
// outside its owner's scope: the statement fails with errNotAllowed, and the
// refusal is logged as a critical message of the category "kolvane.db.owners"
// (which the test programs turn into a failure, whoever catches the error).
// An empty list checks nothing, the program's default; the test programs
// turn the check on, so that every path the tests drive keeps the rule.
void CheckOwnedWrites(const QList<OwnedWrite>& owned);
// While one lives, the thread writes as `owner` (nested scopes add up); the
// owner kEveryOwner writes everything: the upgrade, which brings an older
// file's rows to this version's form before any rule applies, and a test
// that writes rows as a stored file holds them.
inline constexpr char kEveryOwner[] = "*";
class OwnerScope {
 public:
  explicit OwnerScope(const char* owner);
  ~OwnerScope();
  OwnerScope(const OwnerScope&) = delete;
  OwnerScope& operator=(const OwnerScope&) = delete;
};

}  // namespace db
