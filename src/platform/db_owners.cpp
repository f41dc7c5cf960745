// The owners' run-time check: a table or column that one module owns
// (CheckOwnedWrites) is written only inside that module's OwnerScope. The
// authorizer notes a statement's owned writes as it is prepared, every
// step checks them, and an INSERT that may give an owned column a value
// has its rows looked at after the step. It stands apart from the
// statements it watches: it is a rule about the firm's modules that the
// data layer enforces, not part of running SQL.
#include <sqlite3.h>
#include <sys/stat.h>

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

namespace {

// A token of SQL text, for finding conflict clauses: a word (a keyword or a
// name, `quoted` when it was written in quotes or brackets, and then never
// a keyword) or one other character. Literals and comments are skipped.
struct SqlToken {
  QStringView text;
  bool word = false;
  bool quoted = false;
};

std::vector<SqlToken> SqlTokens(const QString& sql) {
  std::vector<SqlToken> tokens;
  const QStringView text(sql);
  const qsizetype n = sql.size();
  qsizetype i = SkipBlanks(sql, 0);
  while (i < n) {
    const QChar c = sql.at(i);
    if (c == u'\'' || c == u'"' || c == u'`' || c == u'[') {
      const qsizetype start = i + 1;
      const qsizetype end = ClosingQuote(sql, i);
      if (c != u'\'') tokens.push_back({text.mid(start, end - start), true, true});
      i = end + 1;
    } else if (c.isLetterOrNumber() || c == u'_' || c == u'$' || c.unicode() >= 0x80) {
      const qsizetype start = i;
      while (i < n && (sql.at(i).isLetterOrNumber() || sql.at(i) == u'_' || sql.at(i) == u'$' ||
                       sql.at(i).unicode() >= 0x80))
        ++i;
      tokens.push_back({text.mid(start, i - start), true, false});
    } else {
      tokens.push_back({text.mid(i, 1), false, false});
      ++i;
    }
    i = SkipBlanks(sql, i);
  }
  return tokens;
}

bool IsKeyword(const std::vector<SqlToken>& tokens, size_t at, QStringView keyword) {
  return at < tokens.size() && tokens[at].word && !tokens[at].quoted &&
         tokens[at].text.compare(keyword, Qt::CaseInsensitive) == 0;
}

}  // namespace

// The tables that a statement's REPLACE conflict clauses write: "REPLACE
// INTO t", "INSERT OR REPLACE INTO t", "UPDATE OR REPLACE t", wherever they
// stand (after a WITH, inside a trigger's body); an empty name for a clause
// whose table is not written after it ("ON CONFLICT REPLACE"). The function
// replace() is no conflict clause.
QStringList ReplacedTables(const QString& sql) {
  QStringList tables;
  if (!sql.contains(u"replace", Qt::CaseInsensitive)) return tables;
  const std::vector<SqlToken> tokens = SqlTokens(sql);
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (!IsKeyword(tokens, i, u"replace")) continue;
    if (i + 1 < tokens.size() && tokens[i + 1].text == u"(") continue;
    const bool into = IsKeyword(tokens, i + 1, u"into");
    const bool afterOr = i > 0 && IsKeyword(tokens, i - 1, u"or");
    if (!into && !afterOr && !(i > 0 && IsKeyword(tokens, i - 1, u"conflict"))) continue;
    size_t at = into ? i + 2 : i + 1;
    QString table;
    if (into || afterOr) {
      // [schema.]table
      if (at + 2 < tokens.size() && tokens[at].word && tokens[at + 1].text == u".") at += 2;
      if (at < tokens.size() && tokens[at].word) table = tokens[at].text.toString();
    }
    tables.append(table);
  }
  return tables;
}

// Whether a statement replaces rows on a conflict: the row it replaces goes
// with every column, an owned one too, whatever columns the statement names.
bool ReplacesRows(const QString& sql) { return !ReplacedTables(sql).isEmpty(); }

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

// Whether two paths name one file: the same device and inode, so that a
// hard link or another spelling of the path counts as the file itself.
bool SameFile(const char* a, const char* b) {
  if (!a || !b || !*a || !*b) return false;
  if (std::strcmp(a, b) == 0) return true;
  struct stat first {};
  struct stat second {};
  return ::stat(a, &first) == 0 && ::stat(b, &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

// Whether a statement's schema is the firm's file: "main", or the same file
// attached again, under another name or through another path to it (a
// link). Temporary tables and another file attached are scratch.
bool IsMainFile(sqlite3* handle, const char* schema) {
  if (!schema || std::strcmp(schema, "main") == 0) return true;
  if (sqlite3_stricmp(schema, "temp") == 0) return false;
  return SameFile(sqlite3_db_filename(handle, schema), sqlite3_db_filename(handle, "main"));
}

// The text of a trigger, from whichever schema holds it (a temporary
// trigger may write the firm's tables); empty when there is none. Read on
// the side, with the raw API: the layer's own statements would be checked
// again.
QString TriggerText(sqlite3* handle, const QByteArray& trigger) {
  for (int i = 0; const char* schema = sqlite3_db_name(handle, i); ++i) {
    const QByteArray sql = QByteArray("SELECT sql FROM \"") + QByteArray(schema).replace('"', "\"\"") +
                           "\".sqlite_master WHERE type = 'trigger' AND name = ?1 COLLATE NOCASE";
    sqlite3_stmt* st = nullptr;
    QString text;
    if (sqlite3_prepare_v2(handle, sql.constData(), int(sql.size()), &st, nullptr) == SQLITE_OK) {
      sqlite3_bind_text(st, 1, trigger.constData(), int(trigger.size()), SQLITE_TRANSIENT);
      if (sqlite3_step(st) == SQLITE_ROW)
        text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    }
    sqlite3_finalize(st);
    if (!text.isEmpty()) return text;
  }
  return QString();
}

}  // namespace

namespace internal {

// The authorizer's part: the owned writes of the statement being prepared,
// whatever its spelling (the engine names the table and column as the
// schema does). Writes made by a trigger count as the statement's own.
void NoteOwnedWrite(Database::Impl* impl, int action, const char* table, const char* column,
                    const char* schema, const char* trigger) {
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
  // A row replaced on a conflict goes with every column: a REPLACE clause
  // of the statement's own, wherever it stands in it, makes its inserts
  // and updates writes of whole rows. A trigger's are looked at once the
  // statement is prepared.
  const bool rowWrite = action == SQLITE_INSERT || action == SQLITE_UPDATE;
  const bool wholeRows = action == SQLITE_ALTER_TABLE || action == SQLITE_DROP_TABLE ||
                         (rowWrite && !trigger && impl->replacePrepare);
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
    if (trigger && rowWrite && kind != kOwnedWrite) {
      bool noted = false;
      for (const Database::Impl::TriggerWrite& w : impl->ownedTriggerWrites)
        noted = noted || (w.entry == i && w.trigger == trigger);
      if (!noted) impl->ownedTriggerWrites.push_back({QByteArray(trigger), QByteArray(table), i});
    }
    if (kind < 0) continue;
    const int mark = i * 2 + kind;
    if (!impl->ownedPrepare->contains(mark)) impl->ownedPrepare->append(mark);
  }
}

void NoteTriggerReplaces(Database::Impl* impl, QVector<int>& owned) {
  const std::vector<Database::Impl::TriggerWrite> writes = std::exchange(impl->ownedTriggerWrites, {});
  QByteArray last;
  QStringList replaced;
  for (const Database::Impl::TriggerWrite& write : writes) {
    if (write.trigger != last) {
      last = write.trigger;
      replaced = ReplacedTables(TriggerText(impl->handle, write.trigger));
    }
    const QString table = QString::fromUtf8(write.table);
    // A clause whose table could not be read replaces, for all we know,
    // this one's rows.
    if (!replaced.contains(table, Qt::CaseInsensitive) && !replaced.contains(QString())) continue;
    const int mark = write.entry * 2 + kOwnedWrite;
    if (!owned.contains(mark)) owned.append(mark);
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

void Database::Impl::RefuseOwnedWrites(const Stmt* s) {
  const std::vector<OwnedEntry>& owned = Owned();
  for (int mark : s->owned) {
    const int index = mark / 2;
    if (index >= int(owned.size()) || mark % 2 != kOwnedWrite) continue;
    const OwnedEntry& entry = owned[size_t(index)];
    if (!InOwnerScope(entry.owner)) throw OwnedWriteRefused(entry, QString::fromUtf8(sqlite3_sql(s->st)));
  }
}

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
