// The company database: one SQLite file behind the DAO-shaped layer of
// db.h. This file holds the connection (opening, its guards and pragmas,
// closing), its transactions and savepoints, and the counters AddNew hands
// out, which a transaction stores. The rest of the layer stands in files
// of one concept each: errors (db_errors.cpp), values (db_values.cpp),
// statements and their cache (db_statements.cpp), the schema
// (db_schema.cpp, db_schema_change.cpp), the owners' check
// (db_owners.cpp), the engine's hooks and the commit notice
// (db_notice.cpp), the change marks (db_marks.cpp), the lock wait
// (db_lockwait.cpp), recordsets (db_recordset.cpp), the text rules and
// functions (db_text.cpp, db_functions.cpp) and the foreign-schema check
// (db_foreign.cpp).
#include "platform/db.h"

#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QVariant>
#include <atomic>
#include <memory>
#include <utility>

#include "platform/db_internal.h"

namespace db {

using namespace internal;

// ---- Database::Impl ------------------------------------------------------------------

Database::Impl::~Impl() { Close(); }

void Database::Impl::Close() {
  if (!handle) return;
  LockWaitEnded();  // a wait of the engine's own statements (not the layer's) told but not ended
  if (depth == 0) {
    try {
      FlushCounters();  // a cancelled AddNew's value stays used
    } catch (const Error&) {
      // The file cannot be written: the values were never stored anywhere.
    }
  }
  // Recordsets still open lose their database: they report errors from here on.
  for (Recordset::Impl* rs : QVector<Recordset::Impl*>(recordsets)) DetachRecordset(rs);
  recordsets.clear();
  for (auto& list : idle)
    for (Stmt* s : list) {
      sqlite3_finalize(s->st);
      delete s;
    }
  idle.clear();
  idleCount = 0;
  tables.clear();
  sqlite3_close_v2(handle);
  handle = nullptr;
  depth = 0;
  ForgetWritten();
  ForgetMarks();
}

// ---- Counters --------------------------------------------------------------

qint64 Database::Impl::FirstCounter(const TableInfo& table) {
  Stmt* s = Acquire(table.counterSql);
  qint64 id = 1;
  try {
    Bind(s, {table.name});
    if (Step(s)) id = sqlite3_column_int64(s->st, 0);
  } catch (...) {
    Release(s);
    throw;
  }
  Release(s);
  Reservation entry;
  entry.handed = id;
  entry.transaction = transaction;
  entry.stored = id - 1;
  reserved.insert(table.name, entry);
  ++reservedEpoch;
  return id;
}

void Database::Impl::LookUpReservation(const TableInfo& table, ReservationNote& note) {
  auto it = reserved.find(table.name);
  note.entry = it == reserved.end() ? nullptr : &*it;
  note.epoch = reservedEpoch;
}

void Database::Impl::FlushCounters() {
  if (reserved.isEmpty() || flushing || !handle) return;
  flushing = true;
  try {
    for (auto it = reserved.cbegin(); it != reserved.cend(); ++it) {
      // Only an AUTOINCREMENT table keeps its counter in sqlite_sequence.
      auto info = tables.value(it.key().toLower());
      if (info && !info->autoIncrement) continue;
      Run(QStringLiteral("UPDATE sqlite_sequence SET seq = max(seq, ?2) WHERE name = ?1"),
          {it.key(), it.value().handed});
      if (sqlite3_changes(handle) == 0)
        Run(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) SELECT ?1, ?2 WHERE EXISTS "
                           "(SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1)"),
            {it.key(), it.value().handed});
    }
  } catch (...) {
    flushing = false;
    throw;
  }
  reserved.clear();
  ++reservedEpoch;
  flushing = false;
}

// ---- Database -----------------------------------------------------------------------

Database::Database(std::unique_ptr<Impl> impl) : d(std::move(impl)) {
  d->owner = this;
  if (d->handle) InstallWriteHooks(d.get());
}
Database::~Database() = default;

namespace {

Error ReadOnlyFileError(const QString& path) {
  return Error(
      errNotAllowed,
      QStringLiteral("Nie można zapisywać w pliku bazy danych '%1' (plik lub jego folder jest tylko do "
                     "odczytu). Zmień uprawnienia albo skopiuj plik w miejsce, w którym można zapisywać.")
          .arg(path));
}

// The longest text or blob the connection reads or writes: far above any
// real value, so that an expression a crafted file slips past the schema
// check fails at once instead of building values for minutes.
constexpr int kValueLengthLimit = 16 << 20;

std::unique_ptr<Database::Impl> Connect(const QString& path, int flags) {
  auto impl = std::make_unique<Database::Impl>();
  impl->path = path;
  impl->readOnly = !(flags & SQLITE_OPEN_READWRITE);
  QByteArray file = QFile::encodeName(path);
  // The engine counts every allocation under a global lock, for statistics
  // nothing here reads, and a write over many rows allocates for each row
  // its checks look at. Set once, before the engine starts (later it
  // answers "misuse" and changes nothing).
  static const bool uncounted = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
  Q_UNUSED(uncounted);
  int rc = sqlite3_open_v2(file.constData(), &impl->handle, flags | SQLITE_OPEN_NOMUTEX, ProgramClockVfs());
  if (rc != SQLITE_OK) {
    sqlite3_close_v2(impl->handle);
    impl->handle = nullptr;
    throw MakeError(errCannotOpen, path);
  }
  sqlite3_extended_result_codes(impl->handle, 1);
  sqlite3_db_config(impl->handle, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(impl->handle, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  sqlite3_db_config(impl->handle, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
  sqlite3_limit(impl->handle, SQLITE_LIMIT_LENGTH, kValueLengthLimit);
  InstallLockWait(impl->handle, impl.get());
  RegisterFunctions(impl->handle);
  try {
    // A company file can come from anywhere. Besides the connection's own
    // guards (no writes to the schema tables, no functions run from the
    // schema), the schema is checked before anything is written to the
    // file; reading it also refuses a file that is no database.
    RefuseForeignSchema(impl->handle, path);
    impl->LockWaitEnded();
  } catch (const Error&) {
    impl->LockWaitEnded();
    impl->Close();
    throw;
  }
  if (!impl->readOnly && sqlite3_db_readonly(impl->handle, "main") == 1) {
    impl->Close();
    throw ReadOnlyFileError(path);
  }
  try {
    // One file that can be copied as it is (no WAL), written through to the
    // disk at every commit; Jet had no foreign keys.
    if (!impl->readOnly) impl->Run(QStringLiteral("PRAGMA journal_mode=DELETE"));
    impl->Run(QStringLiteral("PRAGMA synchronous=FULL"));
    impl->Run(QStringLiteral("PRAGMA foreign_keys=OFF"));
  } catch (const Error& e) {
    impl->Close();
    if (e.Number() == errLocked) throw;  // another program holds the file: said as such
    throw MakeError(errCannotOpen, path, e.Description());
  }
  return impl;
}

}  // namespace

std::unique_ptr<Database> Database::Create(const QString& path, const QString& password) {
  Q_UNUSED(password);  // SQLite applies no encryption; the setting is kept for the callers' sake
  if (QFileInfo::exists(path)) throw MakeError(errDatabaseExists, path);
  auto impl = Connect(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  try {
    impl->EnsureMetaTables();  // also writes the file, so it exists from now on
  } catch (const Error& e) {
    impl->Close();
    QFile::remove(path);
    if (e.Number() == errDiskError) throw;  // a full disk is said as such
    throw MakeError(errCannotOpen, path, e.Description());
  }
  return std::unique_ptr<Database>(new Database(std::move(impl)));
}

std::unique_ptr<Database> Database::Open(const QString& path, const QString& password, bool readOnly) {
  Q_UNUSED(password);
  QFileInfo info(path);
  if (!info.isFile() || info.size() == 0) throw MakeError(errCannotOpen, path);
  // The rollback journal is written beside the file: a folder that cannot
  // be written fails the first save as surely as a read-only file.
  if (!readOnly && (!info.isWritable() || !QFileInfo(info.absolutePath()).isWritable()))
    throw ReadOnlyFileError(path);
  auto impl = Connect(path, readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE);
  return std::unique_ptr<Database>(new Database(std::move(impl)));
}

QString Database::Path() const { return d->path; }
void Database::Close() { d->Close(); }
bool Database::IsOpen() const { return d->handle != nullptr; }
sqlite3* Database::Handle() const { return d->handle; }
quint64 Database::Serial() const { return d->serial; }
quint64 Database::Impl::NextSerial() {
  static std::atomic<quint64> serials{0};
  return ++serials;
}
qint64 Database::LastInsertId() const { return d->handle ? sqlite3_last_insert_rowid(d->handle) : 0; }

int Database::Execute(const QString& sql, const QVariantList& params) {
  int changes = 0;
  // A write outside a transaction is committed with its rows' marks; the
  // statement is looked at first (it is then taken from the cache), and an
  // owned write outside its owner is refused before the transaction begins.
  bool writes = false;
  if (d->depth == 0) {
    Stmt* s = d->Acquire(sql);
    writes = s->dml;
    try {
      d->RefuseOwnedWrites(s);
    } catch (...) {
      d->Release(s);
      throw;
    }
    d->Release(s);
  }
  if (writes)
    d->WriteOnItsOwn([&] { changes = d->Run(sql, params); });
  else
    changes = d->Run(sql, params);
  d->TellCommitted();
  return changes;
}

QVariant Database::Scalar(const QString& sql, const QVariantList& params) {
  Stmt* s = d->Acquire(sql);
  QVariant result;
  try {
    d->Bind(s, params);
    if (d->Step(s) && sqlite3_column_count(s->st) > 0)
      result = ThroughDeclaration(s->DeclaredAt(0), FromColumn(s->kinds.value(0), s->st, 0));
  } catch (...) {
    d->Release(s);
    throw;
  }
  d->Release(s);
  return result;
}

// ---- Transactions ----------------------------------------------------------------

void Database::BeginTrans() {
  if (d->depth == 0) {
    d->TellCommitted();  // a write made outside a transaction not told yet
    d->Run(d->readOnly ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE"));
    d->transaction = d->readOnly ? 0 : ++d->lastTransaction;
  } else {
    d->Run(QStringLiteral("SAVEPOINT kv%1").arg(d->depth));
    d->writtenAtSavepoint.append(d->written);
    // The copy shares the rows with `written` until either is changed
    // through the hash; the cached entry would write into both.
    d->lastWritten = nullptr;
  }
  ++d->depth;
}

void Database::CommitTrans() {
  if (d->depth == 0) throw MakeError(errNoTransaction);
  if (d->depth == 1) {
    d->RefuseFaultyCommit();
    d->FlushCounters();
    d->WriteMarks();
    d->Run(QStringLiteral("COMMIT"));
    d->transaction = 0;
  } else {
    d->Run(QStringLiteral("RELEASE kv%1").arg(d->depth - 1));
    d->ValueCheckReleased(d->depth - 1);
    if (!d->writtenAtSavepoint.isEmpty()) d->writtenAtSavepoint.removeLast();
  }
  --d->depth;
  d->TellCommitted();
}

void Database::Rollback() {
  if (d->depth == 0) throw MakeError(errNoTransaction);
  d->transaction = 0;  // an outermost one ends; a savepoint's leaves the engine's counter behind
  if (!d->handle || sqlite3_get_autocommit(d->handle)) {  // already undone by the engine
    d->ValueCheckRolledBack(0);
    d->depth = 0;
    d->ForgetWritten();
    d->ForgetMarks();
    return;
  }
  if (d->depth == 1) {
    d->Run(QStringLiteral("ROLLBACK"));
    d->ValueCheckRolledBack(0);
    d->ForgetWritten();
    d->ForgetMarks();
  } else {
    d->Run(QStringLiteral("ROLLBACK TO kv%1").arg(d->depth - 1));
    d->Run(QStringLiteral("RELEASE kv%1").arg(d->depth - 1));
    d->ValueCheckRolledBack(d->depth - 1);
    d->transaction = ++d->lastTransaction;
    if (!d->writtenAtSavepoint.isEmpty()) d->written = d->writtenAtSavepoint.takeLast();
    d->lastWritten = nullptr;
  }
  --d->depth;
  // A rolled-back schema change must not leave stale table facts behind.
  d->SchemaChanged();
}

int Database::TransactionDepth() const { return d->depth; }

Transaction::Transaction(Database& db) : db_(db) { db_.BeginTrans(); }

Transaction::~Transaction() {
  if (done_) return;
  try {
    db_.Rollback();
  } catch (...) {
    // Nothing to do: a failed rollback leaves the engine to undo the
    // transaction when the connection closes.
  }
}

void Transaction::Commit() {
  db_.CommitTrans();
  done_ = true;
}

}  // namespace db
