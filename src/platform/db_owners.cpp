// The owners' run-time check: a table or column that one module owns
// (CheckOwnedWrites) is written only inside that module's OwnerScope. The
// authorizer notes a statement's owned writes as it is prepared, every
// step checks them, and an INSERT that may give an owned column a value
// has its rows looked at after the step. It stands apart from the
// statements it watches: it is a rule about the firm's modules that the
// data layer enforces, not part of running SQL.
#include <sqlite3.h>

#include <QByteArray>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QVector>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/db.h"
#include "platform/db_internal.h"
#include "platform/owned_writes.h"

namespace db {

namespace internal {

// Whether a statement replaces rows on a conflict (REPLACE, INSERT OR
// REPLACE): the row it replaces goes with every column, an owned one too,
// whatever columns the statement names.
bool ReplacesRows(const QString& sql) {
  const QStringView text(sql);
  qsizetype at = SkipBlanks(sql, 0);
  if (text.mid(at, 7).startsWith(u"replace", Qt::CaseInsensitive)) return true;
  if (!text.mid(at, 6).startsWith(u"insert", Qt::CaseInsensitive)) return false;
  at = SkipBlanks(sql, at + 6);
  if (!text.mid(at, 2).startsWith(u"or", Qt::CaseInsensitive)) return false;
  at = SkipBlanks(sql, at + 2);
  return text.mid(at, 7).startsWith(u"replace", Qt::CaseInsensitive);
}

// Whether a statement adds a column to a table ("ALTER TABLE t ADD ..."):
// the one change of a table's definition that leaves what it holds as it
// was.
bool AddsColumn(const QString& sql) {
  const qsizetype at = SkipBlanks(sql, 0);
  if (!QStringView(sql).mid(at, 5).startsWith(u"alter", Qt::CaseInsensitive)) return false;
  static const QRegularExpression add(
      QStringLiteral("^\\s*alter\\s+table\\s+(\"[^\"]*\"|\\[[^\\]]*\\]|\\S+)\\s+add\\b"),
      QRegularExpression::CaseInsensitiveOption);
  return add.match(QStringView(sql).mid(at)).hasMatch();
}

}  // namespace internal

using namespace internal;

namespace {

struct OwnedEntry {
  QByteArray table;
  QByteArray column;  // empty: the whole table
  QByteArray owner;
  QString shown;  // "table.column" or "table", for the messages
};

std::vector<OwnedEntry>& Owned() {
  static std::vector<OwnedEntry> owned;
  return owned;
}

// The owners the thread writes as, innermost last.
thread_local std::vector<const char*> t_ownerScopes;

bool InOwnerScope(const QByteArray& owner) {
  for (const char* scope : t_ownerScopes)
    if (std::strcmp(scope, kEveryOwner) == 0 || owner == scope) return true;
  return false;
}

}  // namespace

bool internal::WritesAsStored() {
  for (const char* scope : t_ownerScopes)
    if (std::strcmp(scope, kEveryOwner) == 0) return true;
  return false;
}

namespace {

Q_LOGGING_CATEGORY(lcOwners, "kolvane.db.owners")

// Kinds of an owned write noted at prepare time (the low bit of a mark).
constexpr int kOwnedWrite = 0;   // refused before the step
constexpr int kOwnedInsert = 1;  // an INSERT into a table with an owned column: its rows are checked

// Whether a statement's schema is the firm's file: "main", or the same file
// attached again under another name. Temporary tables and another file
// attached are scratch.
bool IsMainFile(sqlite3* handle, const char* schema) {
  if (!schema || std::strcmp(schema, "main") == 0) return true;
  if (sqlite3_stricmp(schema, "temp") == 0) return false;
  const char* file = sqlite3_db_filename(handle, schema);
  const char* main = sqlite3_db_filename(handle, "main");
  return file && main && *file && std::strcmp(file, main) == 0;
}

}  // namespace

namespace internal {

// The authorizer's part: the owned writes of the statement being prepared,
// whatever its spelling (the engine names the table and column as the
// schema does). Writes made by a trigger count as the statement's own.
void NoteOwnedWrite(Database::Impl* impl, int action, const char* table, const char* column,
                    const char* schema) {
  if (Owned().empty() || !impl->ownedPrepare) return;
  // Renaming, changing or dropping an owned table is a write of all it holds
  // (a renamed table would be written under a name nobody owns).
  if (action == SQLITE_ALTER_TABLE) {
    if (impl->addColumnPrepare) return;  // a new column leaves the owned ones as they are
    schema = table;                      // the engine names the schema first, then the table
    table = column;
    column = nullptr;
  } else if (action == SQLITE_DROP_TABLE) {
    column = nullptr;
  } else if (action != SQLITE_UPDATE && action != SQLITE_INSERT && action != SQLITE_DELETE) {
    return;
  }
  if (!table || !IsMainFile(impl->handle, schema)) return;
  const bool wholeRows = action == SQLITE_ALTER_TABLE || action == SQLITE_DROP_TABLE ||
                         (action == SQLITE_INSERT && impl->replacePrepare);
  const std::vector<OwnedEntry>& owned = Owned();
  for (int i = 0; i < int(owned.size()); ++i) {
    const OwnedEntry& entry = owned[size_t(i)];
    if (sqlite3_stricmp(table, entry.table.constData()) != 0) continue;
    int kind = -1;
    if (entry.column.isEmpty() || wholeRows)
      kind = kOwnedWrite;
    else if (action == SQLITE_UPDATE && column && sqlite3_stricmp(column, entry.column.constData()) == 0)
      kind = kOwnedWrite;
    else if (action == SQLITE_INSERT)
      kind = kOwnedInsert;
    if (kind < 0) continue;
    const int mark = i * 2 + kind;
    if (!impl->ownedPrepare->contains(mark)) impl->ownedPrepare->append(mark);
  }
}

void NoteOwnedInsert(Database::Impl* impl, const char* table, sqlite3_int64 rowid) {
  if (sqlite3_stricmp(table, Owned()[size_t(impl->ownedInsert)].table.constData()) == 0)
    impl->ownedInsertRows.append(rowid);
}

}  // namespace internal

namespace {

Error OwnedWriteRefused(const OwnedEntry& entry, const QString& sql) {
  qCCritical(lcOwners).noquote() << QStringLiteral("%1 written outside its owner (%2): %3")
                                        .arg(entry.shown, QString::fromLatin1(entry.owner), sql);
  return WithDetail(errNotAllowed,
                    QStringLiteral("Zapis do %1 poza modułem, który go prowadzi (%2).")
                        .arg(entry.shown, QString::fromLatin1(entry.owner)),
                    sql);
}

}  // namespace

void CheckOwnedWrites(const QList<OwnedWrite>& owned) {
  std::vector<OwnedEntry> entries;
  for (const OwnedWrite& write : owned) {
    OwnedEntry entry;
    entry.table = write.table.toUtf8();
    entry.column = write.column.toUtf8();
    entry.owner = write.owner.toUtf8();
    entry.shown = write.column.isEmpty() ? write.table : write.table + QLatin1Char('.') + write.column;
    entries.push_back(std::move(entry));
  }
  Owned() = std::move(entries);
}

OwnerScope::OwnerScope(const char* owner) { t_ownerScopes.push_back(owner); }
OwnerScope::~OwnerScope() { t_ownerScopes.pop_back(); }

void Database::Impl::CheckOwned(const Stmt* s) {
  const std::vector<OwnedEntry>& owned = Owned();
  for (int mark : s->owned) {
    const int index = mark / 2;
    if (index >= int(owned.size())) continue;  // noted under a list since replaced
    const OwnedEntry& entry = owned[size_t(index)];
    if (InOwnerScope(entry.owner)) continue;
    if (mark % 2 == kOwnedWrite) {
      sqlite3_reset(s->st);
      throw OwnedWriteRefused(entry, QString::fromUtf8(sqlite3_sql(s->st)));
    }
    ownedInsert = index;
    ownedInsertRows.clear();
  }
}

void Database::Impl::CheckOwnedInserts(const Stmt* s) {
  const int index = ownedInsert;
  ownedInsert = -1;
  const QVector<qint64> rows = std::exchange(ownedInsertRows, {});
  if (rows.isEmpty() || index >= int(Owned().size())) return;
  const OwnedEntry& entry = Owned()[size_t(index)];
  // A table of that name without the column (another program's, or a
  // test's own) holds no owned value.
  if (sqlite3_table_column_metadata(handle, "main", entry.table.constData(), entry.column.constData(),
                                    nullptr, nullptr, nullptr, nullptr, nullptr) != SQLITE_OK)
    return;
  // Read on the side, with the raw API: the layer's own statements would
  // be checked again.
  QStringList ids;
  for (qint64 row : rows) ids.append(QString::number(row));
  const QByteArray sql =
      QStringLiteral("SELECT count(*) FROM \"%1\" WHERE rowid IN (%2) AND \"%3\" IS NOT NULL")
          .arg(QString::fromUtf8(entry.table), ids.join(QLatin1Char(',')), QString::fromUtf8(entry.column))
          .toUtf8();
  sqlite3_stmt* st = nullptr;
  bool given = false;
  if (sqlite3_prepare_v2(handle, sql.constData(), int(sql.size()), &st, nullptr) == SQLITE_OK &&
      sqlite3_step(st) == SQLITE_ROW)
    given = sqlite3_column_int64(st, 0) > 0;
  sqlite3_finalize(st);
  LockWaitEnded();
  if (given) {
    sqlite3_reset(s->st);
    throw OwnedWriteRefused(entry, QString::fromUtf8(sqlite3_sql(s->st)));
  }
}

}  // namespace db
