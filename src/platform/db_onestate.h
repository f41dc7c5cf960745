#pragma once
// One state of the file for a report that reads it in more than one
// statement: its invoices and then their lines, its rows and then their
// parts. Each statement read on its own sees the file as the last commit
// left it, so another instance saving between two of them (moving an
// invoice to a new id with its lines) leaves the report with an invoice
// whose lines it never saw, or lines of one it did not list.
//
// The firm's file keeps a rollback journal: while any connection holds the
// file's shared lock (a read transaction), no other can commit. So a read
// transaction held on the caller's connection for all its reads gives them
// one state, and the side connections (ReadSideBySide) that read while it
// is held read that same state. A writer meanwhile waits for the lock as it
// waits for any reader (the lock wait, with its window), and writes once the
// report's reads are done: the scope ends with the reads, before the report
// is laid out or shown.
#include <QString>
#include <functional>

namespace db {

class Database;

// While alive, every read on `db` (and every side read beside it) sees one
// state of the file. Inside a transaction already open it adds nothing:
// that transaction's reads are one state already (side reads are refused
// there once it has written). Nests.
class OneState {
 public:
  explicit OneState(Database& db);
  ~OneState();
  OneState(const OneState&) = delete;
  OneState& operator=(const OneState&) = delete;

 private:
  Database& db_;
  bool own_ = false;
  int exceptions_ = 0;
};

// For tests: called on this thread before each statement is prepared or
// taken from the cache on any connection, with its text (a test lets
// another connection write between a report's reads). Returns the hook set
// before. What the hook runs on this thread does not call it again.
using BeforeStatementHook = std::function<void(const QString& sql)>;
BeforeStatementHook SetBeforeStatementHook(BeforeStatementHook hook);

namespace internal {
// The layer calls it before each statement (see SetBeforeStatementHook).
void BeforeStatement(const QString& sql);
}  // namespace internal

}  // namespace db
