// What a commit wrote and what a statement reads: the engine's update and
// rollback hooks note every row written to the file's own tables (for the
// write listener and the change marks), the authorizer notes the tables a
// statement reads (ReadTables) and passes its writes to the owners' check,
// and TellCommitted tells the listener once the outermost commit is done.
// These hooks are the one place the engine reports back to the layer, so
// they stand together, apart from the statements that cause them.
#include <sqlite3.h>

#include <QHash>
#include <QLoggingCategory>
#include <QString>
#include <QStringList>
#include <QVector>
#include <cstring>
#include <exception>
#include <utility>

#include "platform/db.h"
#include "platform/db_internal.h"

namespace db {

using namespace internal;

namespace {

WriteListener& Listener() {
  static WriteListener listener;
  return listener;
}

Q_LOGGING_CATEGORY(lcWrites, "kolvane.db.writes")

}  // namespace

namespace {

// Every row the engine inserts, changes or deletes in the file's own tables.
void NoteWrittenRow(void* data, int operation, const char* schema, const char* table, sqlite3_int64 rowid) {
  if (std::strcmp(schema, "main") != 0) return;        // temporary tables are scratch
  if (std::strncmp(table, "sqlite_", 7) == 0) return;  // the engine's own (the counters)
  auto* impl = static_cast<Database::Impl*>(data);
  if (impl->marking) return;  // the change marks themselves
  if (impl->ownedInsert >= 0 && operation == SQLITE_INSERT) NoteOwnedInsert(impl, table, rowid);
  impl->NoteMark(table, rowid);
  if (!impl->lastWritten || impl->lastWrittenName != table) {
    impl->lastWrittenName = QByteArray(table);
    const QString name = QString::fromUtf8(table);
    WrittenTable& entry = impl->written[name];
    if (entry.table.isEmpty()) entry.table = name;
    impl->lastWritten = &entry;
  }
  WrittenTable& entry = *impl->lastWritten;
  if (entry.many) return;
  if (entry.rows.size() >= kWrittenRowsKept) {
    entry.many = true;
    entry.rows.clear();
    return;
  }
  if (entry.rows.isEmpty() || entry.rows.constLast() != rowid) entry.rows.append(rowid);
}

// The engine undid the transaction (a ROLLBACK, or an error that ends it).
void ForgetOnRollback(void* data) {
  auto* impl = static_cast<Database::Impl*>(data);
  impl->transaction = 0;
  impl->ValueCheckRolledBack(0);
  impl->ForgetWritten();
  impl->ForgetMarks();
}

// The layer's own statements may do anything; stored text is checked apart.
// A DELETE statement is told to skip the engine's truncate shortcut, which
// removes every row of a table without telling the update hook. Only a
// DELETE statement: DROP asks the same question, and an ignored answer
// there skips the DROP.
int WriteAuthorizer(void* data, int action, const char* a, const char* b, const char* c, const char* d) {
  auto* impl = static_cast<Database::Impl*>(data);
  // What the statement reads, for ReadTables: every column read is asked
  // about, and a table read for no column (a count) with an empty column
  // and no database named.
  if (action == SQLITE_READ && a && (!c || std::strcmp(c, "main") == 0) &&
      std::strncmp(a, "sqlite_", 7) != 0) {
    const QString table = QString::fromUtf8(a);
    if (!impl->preparedReads.contains(table, Qt::CaseInsensitive)) impl->preparedReads.append(table);
  }
  if (impl->storedPrepare) return StoredTextAuthorizer(nullptr, action, a, b, c, d);
  // What it writes, for the check of the numbers it stores.
  if ((action == SQLITE_INSERT || action == SQLITE_UPDATE) && a && (!c || std::strcmp(c, "main") == 0) &&
      std::strncmp(a, "sqlite_", 7) != 0) {
    const QString table = QString::fromUtf8(a);
    if (!impl->preparedWrites.contains(table, Qt::CaseInsensitive)) impl->preparedWrites.append(table);
    // An UPDATE is asked about each column it assigns.
    if (action == SQLITE_UPDATE && b) {
      QStringList& columns = impl->preparedUpdates[table.toLower()];
      const QString column = QString::fromUtf8(b);
      if (!columns.contains(column, Qt::CaseInsensitive)) columns.append(column);
    }
  }
  NoteOwnedWrite(impl, action, a, b, c, d);
  if (impl->deletePrepare && action == SQLITE_DELETE && a && std::strncmp(a, "sqlite_", 7) != 0)
    return SQLITE_IGNORE;
  return SQLITE_OK;
}

}  // namespace

namespace {
thread_local ReadTables* g_readTables = nullptr;
}  // namespace

ReadTables::ReadTables() : outer_(g_readTables) { g_readTables = this; }

ReadTables::~ReadTables() { g_readTables = outer_; }

QStringList ReadTables::Tables() const {
  QStringList sorted = tables_;
  sorted.sort(Qt::CaseInsensitive);
  return sorted;
}

void ReadTables::Note(const QStringList& tables) {
  for (ReadTables* scope = g_readTables; scope; scope = scope->outer_)
    for (const QString& table : tables)
      if (!scope->tables_.contains(table, Qt::CaseInsensitive)) scope->tables_.append(table);
}

WriteListener SetWriteListener(WriteListener listener) {
  WriteListener before = std::move(Listener());
  Listener() = std::move(listener);
  return before;
}

void Database::Impl::ForgetWritten() {
  written.clear();
  writtenAtSavepoint.clear();
  lastWritten = nullptr;
}

void Database::Impl::TellCommitted() {
  // Inside a transaction its outermost commit tells (a recordset's Update
  // asks row after row).
  if (depth > 0) return;
  // A write made past the layer's writing entry points, outside a
  // transaction, has its rows marked now.
  if (handle && sqlite3_get_autocommit(handle)) WriteMarks();
  // A listener that writes is told of its own write after it returns; one
  // that writes whenever it is told would not end, so the rounds are few.
  if (telling) return;
  telling = true;
  for (int round = 0; round < 8; ++round) {
    if (written.isEmpty() || depth > 0 || !handle || !sqlite3_get_autocommit(handle)) break;
    QVector<WrittenTable> tables;
    tables.reserve(written.size());
    for (const WrittenTable& entry : std::as_const(written)) tables.append(entry);
    ForgetWritten();
    const WriteListener listener = Listener();
    if (!listener || !owner) break;
    try {
      listener(*owner, tables);
    } catch (const std::exception& e) {
      // The write is stored whatever a window made of hearing about it.
      qCWarning(lcWrites) << "the listener of a commit failed:" << e.what();
    }
  }
  telling = false;
}

namespace internal {

void InstallWriteHooks(Database::Impl* impl) {
  sqlite3_update_hook(impl->handle, NoteWrittenRow, impl);
  sqlite3_rollback_hook(impl->handle, ForgetOnRollback, impl);
  sqlite3_set_authorizer(impl->handle, WriteAuthorizer, impl);
  InstallValueCheck(impl);
}

}  // namespace internal

}  // namespace db
