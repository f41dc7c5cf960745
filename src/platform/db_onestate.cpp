#include "platform/db_onestate.h"

#include <sqlite3.h>

#include <exception>
#include <utility>

#include "platform/db.h"
#include "platform/db_internal.h"

namespace db {

namespace {

thread_local BeforeStatementHook t_hook;
thread_local bool t_inHook = false;

}  // namespace

void Database::BeginReadTrans() {
  if (d->depth > 0) {
    BeginTrans();
    return;
  }
  d->TellCommitted();  // a write made outside a transaction not told yet
  // Deferred: a read transaction takes the shared lock alone, so writers
  // may go on preparing their changes meanwhile (an immediate one would
  // keep them from beginning at all).
  d->Run(QStringLiteral("BEGIN"));
  d->transaction = d->readOnly ? 0 : ++d->lastTransaction;
  ++d->depth;
  try {
    // The engine takes the lock at the first read, not at BEGIN: taken
    // here, before any side connection reads, so that they read the state
    // this connection reads. Waits for a writer's commit under way.
    d->Run(QStringLiteral("SELECT 1 FROM sqlite_schema LIMIT 1"));
  } catch (...) {
    Rollback();
    throw;
  }
}

OneState::OneState(Database& db) : db_(db), exceptions_(std::uncaught_exceptions()) {
  if (db_.TransactionDepth() > 0) return;
  db_.BeginReadTrans();
  own_ = true;
}

OneState::~OneState() {
  if (!own_) return;
  try {
    // Nothing was written (a report reads); a commit ends a read as a
    // rollback does, and stores what a caller wrote in it after all.
    if (std::uncaught_exceptions() > exceptions_ || db_.TransactionDepth() != 1)
      db_.Rollback();
    else
      db_.CommitTrans();
  } catch (...) {
    try {
      if (db_.TransactionDepth() > 0) db_.Rollback();
    } catch (...) {
      // The engine ends the transaction when the connection closes.
    }
  }
}

BeforeStatementHook SetBeforeStatementHook(BeforeStatementHook hook) {
  return std::exchange(t_hook, std::move(hook));
}

namespace internal {

void BeforeStatement(const QString& sql) {
  if (!t_hook || t_inHook) return;
  t_inHook = true;
  try {
    t_hook(sql);
  } catch (...) {
    t_inHook = false;
    throw;
  }
  t_inHook = false;
}

}  // namespace internal

}  // namespace db
