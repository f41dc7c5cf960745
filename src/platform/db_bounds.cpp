// The numbers a write may store. Every number column of a firm's file (a
// Double or a Single) holds an amount, a price, a quantity, a rate, a
// percentage or hours, and no such number of this program lies outside
// ±922 337 203 685 477 (stored::InAmountBound); no column at all holds an
// infinity, and Not-a-Number, which the engine would store as Null, is
// refused where it is bound. The check stands where the engine writes a
// row (its pre-update hook), so a statement with bound parameters, a
// recordset's AddNew or Edit and an import are held alike, whatever code
// writes. A refused value fails its step and leaves the transaction unable
// to commit until it is rolled back (to a savepoint opened before the
// value, or whole), so nothing of it is stored. A recordset's own new or
// changed row is held to the same rules before its step, from the values it
// binds (HeldBeforeStep), and the hook then leaves that row alone: a bulk
// insert costs the engine no copy of each row for the hook. Every row a
// trigger writes, and a row whose stored values only the engine can tell,
// is still the hook's.
//
// Rows written as a stored file holds them (the upgrade, a test's fixture:
// db::kEveryOwner), the rows the layer copies when it rebuilds a table and
// the rows CopyStoredRows copies (a working copy) keep what they hold.
#include <sqlite3.h>

#include <QString>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <utility>

#include "platform/db.h"
#include "platform/db_columnkinds.h"
#include "platform/db_copy.h"
#include "platform/db_internal.h"
#include "platform/outsidenumber.h"
#include "platform/storedvalue.h"
#include "platform/vb.h"

namespace db {

using namespace internal;

namespace {

// The copies of stored rows (CopyStoredRows) the thread is making.
thread_local int t_storedCopies = 0;

constexpr outside::Bound kStoredBound{-outside::kMaxAmount, outside::kMaxAmount, true};

bool InCounterBound(double d) { return d >= 0 && d <= outside::kMaxCounter && d == std::floor(d); }

bool NumberColumn(Kind kind) { return kind == Kind::Real || kind == Kind::Single || kind == Kind::Currency; }

bool SameValue(sqlite3_value* a, sqlite3_value* b) {
  const int type = sqlite3_value_type(a);
  if (type != sqlite3_value_type(b)) return false;
  if (type == SQLITE_INTEGER) return sqlite3_value_int64(a) == sqlite3_value_int64(b);
  if (type == SQLITE_TEXT)
    return sqlite3_value_bytes(a) == sqlite3_value_bytes(b) &&
           std::memcmp(sqlite3_value_text(a), sqlite3_value_text(b), size_t(sqlite3_value_bytes(a))) == 0;
  return sqlite3_value_double(a) == sqlite3_value_double(b);
}

// The affinity the engine gives a column of the declared type, by its own
// rules (the first that holds: "INT"; "CHAR", "CLOB" or "TEXT"; "BLOB" or
// none; "REAL", "FLOA" or "DOUB"; else NUMERIC), as the kKeeps* flags.
unsigned char AffinityFlags(const QString& decl) {
  const auto has = [&](const char* part) { return decl.contains(QLatin1String(part), Qt::CaseInsensitive); };
  if (has("INT")) return BoundColumn::kKeepsNumber;
  if (has("CHAR") || has("CLOB") || has("TEXT")) return BoundColumn::kKeepsText;
  if (decl.isEmpty() || has("BLOB")) return 0;
  return BoundColumn::kKeepsNumber;
}

// Whether a number stored in a checked column is one it may hold.
bool NumberHolds(const BoundColumn& column, double d, bool* counterFault) {
  if (!std::isfinite(d)) return false;
  if ((column.flags & BoundColumn::kNumber) && !stored::InAmountBound(d)) return false;
  if ((column.flags & BoundColumn::kCounter) && !InCounterBound(d)) {
    *counterFault = true;
    return false;
  }
  return true;
}

bool NumberColumnOrCounter(const BoundColumn& column) {
  return column.flags & (BoundColumn::kNumber | BoundColumn::kCounter);
}

// A text that is no number its readers read (an "Inf", a "NaN", an "abc")
// in a number column: what a number there may not be either.
bool TextHolds(const BoundColumn& column, const QString& text) {
  if (!(column.flags & (BoundColumn::kNumber | BoundColumn::kDeclared))) return true;
  return stored::TextHoldsNumber(text, column.kind);
}

// Whether a value written to a checked column is one it may hold.
bool Holds(const BoundColumn& column, sqlite3_value* value, bool* counterFault) {
  const int type = sqlite3_value_type(value);
  if (type == SQLITE_FLOAT) return NumberHolds(column, sqlite3_value_double(value), counterFault);
  if (type == SQLITE_INTEGER)
    return !NumberColumnOrCounter(column) ||
           NumberHolds(column, double(sqlite3_value_int64(value)), counterFault);
  if (type == SQLITE_TEXT)
    return TextHolds(column, QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(value)),
                                               sqlite3_value_bytes(value)));
  return true;
}

// The facts of the table's column i as the check looks at it, none for a
// column it leaves alone: the table's counter holds whole numbers alone,
// and a text or date column's affinity turns a number into its text, so
// only a declared number column kept as text is looked at among them.
std::optional<BoundColumn> CheckedColumn(const TableInfo& info, int i) {
  const ColumnInfo& c = info.columns.at(i);
  const std::optional<stored::Column> declared =
      DeclaredNumberHook ? DeclaredNumberHook(info.name, c.name) : std::nullopt;
  if (c.rowidAlias || ((c.kind == Kind::Text || c.kind == Kind::Date) && !declared)) return std::nullopt;
  BoundColumn column;
  column.column = i;
  column.flags = AffinityFlags(c.decl);
  if (NumberColumn(c.kind)) column.flags |= BoundColumn::kNumber;
  if (CounterColumnHook && CounterColumnHook(info.name, c.name)) column.flags |= BoundColumn::kCounter;
  if (declared) {
    column.flags |= BoundColumn::kDeclared;
    column.kind = declared->kind;
  }
  return column;
}

// LICZBA_DO_ZAPISU(value, flags, column, rowid): the value an UPDATE of the
// layer's own assigns to the checked column of that place and facts, as it
// is (JudgingAssignments wraps the assignment in it). It notes, for the
// row of that rowid, whether the value is one the hook would let pass as
// stored; anything it cannot tell so (a text, a blob, a value refused) is
// left to the hook, which then asks the engine for the stored value. The
// engine works out a row's assignments just before it writes the row, so a
// note is of the row the hook sees next; a note of another row is not used.
void JudgeAssigned(sqlite3_context* ctx, int, sqlite3_value** argv) {
  auto* impl = static_cast<Database::Impl*>(sqlite3_user_data(ctx));
  const sqlite3_int64 row = sqlite3_value_int64(argv[3]);
  if (row != impl->judgedRow) {
    impl->judgedRow = row;
    impl->judgedColumns = 0;
  }
  BoundColumn column;
  column.flags = static_cast<unsigned char>(sqlite3_value_int(argv[1]));
  bool held = false;
  switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL:
      held = true;
      break;
    case SQLITE_INTEGER:
      held = HeldBeforeStep(column, qint64(sqlite3_value_int64(argv[0])));
      break;
    case SQLITE_FLOAT:
      held = HeldBeforeStep(column, sqlite3_value_double(argv[0]));
      break;
    default:
      break;
  }
  const int i = sqlite3_value_int(argv[2]);
  if (i >= 0 && i < kJudgedColumns) {
    const quint64 bit = quint64(1) << i;
    impl->judgedColumns = held ? impl->judgedColumns | bit : impl->judgedColumns & ~bit;
  }
  sqlite3_result_value(ctx, argv[0]);
}

// Every row the engine is about to insert or change in the file's own
// tables: the first number it refuses is kept for the step to report.
void CheckWrittenRow(void* data, sqlite3* handle, int operation, const char* schema, const char* table,
                     sqlite3_int64 rowid, sqlite3_int64) {
  auto* impl = static_cast<Database::Impl*>(data);
  if (!impl->boundsActive || !impl->boundFault.isEmpty() || operation == SQLITE_DELETE) return;
  // The statement's own row, its values held by the layer before the step;
  // a trigger's row is looked at still.
  if (impl->ownRowHeld && sqlite3_preupdate_depth(handle) == 0) return;
  // A statement over many rows names the same table row after row.
  const BoundTable* bound = nullptr;
  if (table == impl->boundLastTable) {
    bound = impl->boundLast;
  } else {
    if (std::strcmp(schema, "main") != 0 || std::strncmp(table, "sqlite_", 7) == 0) return;
    for (const BoundTable& written : *impl->boundTables)
      if (sqlite3_stricmp(written.name.constData(), table) == 0) bound = &written;
    impl->boundLastTable = table;
    impl->boundLast = bound;
  }
  // A table the statement was not known to write (a trigger's): each of
  // its values, held to no bound but finiteness.
  static const BoundColumn kAnyColumn{};
  const int n = sqlite3_preupdate_count(handle);
  // A changed row holds anew only what its UPDATE assigns; each value is
  // asked for alone, since the engine copies every one asked for.
  const bool assigned = bound && operation == SQLITE_UPDATE && bound->updatesKnown;
  // The assignments of the statement's own row that the engine judged as
  // it worked them out (JudgeAssigned), for this row alone: the engine
  // would build every value of the row to hand the hook one.
  quint64 judged = 0;
  if (assigned && bound->assignmentsJudged && sqlite3_preupdate_depth(handle) == 0) {
    if (impl->judgedRow == rowid) judged = impl->judgedColumns;
    impl->judgedColumns = 0;
  }
  const int checked = assigned ? int(bound->updated.size()) : bound ? int(bound->columns.size()) : n;
  for (int j = 0; j < checked; ++j) {
    const int k = assigned ? bound->updated[size_t(j)] : j;
    const BoundColumn& column = bound ? bound->columns[size_t(k)] : kAnyColumn;
    const int i = bound ? column.column : k;
    if (i < kJudgedColumns && (judged >> i & 1)) continue;
    sqlite3_value* value = nullptr;
    if (i >= n || sqlite3_preupdate_new(handle, i, &value) != SQLITE_OK || !value) continue;
    bool counterFault = false;
    if (Holds(column, value, &counterFault)) continue;
    // A row changed in another column keeps what this one held.
    sqlite3_value* before = nullptr;
    if (operation == SQLITE_UPDATE && sqlite3_preupdate_old(handle, i, &before) == SQLITE_OK && before &&
        SameValue(value, before))
      continue;
    const QString name = bound && i < bound->info->columns.size() ? bound->info->columns.at(i).name
                                                                  : QStringLiteral("kolumna %1").arg(i + 1);
    const QString field = QString::fromUtf8(table) + u'.' + name;
    impl->boundFault = counterFault ? CounterRefusedText(field) : ValueRefusedText(field);
    return;
  }
}

}  // namespace

std::function<bool(const QString& table, const QString& column)> CounterColumnHook;
std::function<std::optional<stored::Column>(const QString& table, const QString& column)> DeclaredNumberHook;

QString CounterRefusedText(const QString& field) {
  return QStringLiteral("Wartość pola '%1' nie jest liczbą całkowitą od 0 do %2; nic nie zostało zapisane.")
      .arg(field, vb::Format(outside::kMaxCounter, QStringLiteral("#,##0")));
}

QString ValueRefusedText(const QString& field) {
  return QStringLiteral("Wartość pola '%1' %2; nic nie zostało zapisane.")
      .arg(field, outside::FaultText(outside::Fault::OutOfBound, kStoredBound));
}

bool RefusedNumberOf(const Error& e, const QString& table, const QString& column) {
  return e.Number() == errDataConversion &&
         e.Description().compare(ValueRefusedText(table + u'.' + column), Qt::CaseInsensitive) == 0;
}

namespace internal {

// A number the layer binds: a column of number affinity stores it as that
// number (an INTEGER or NUMERIC column turns a whole double into the same
// integer), so the hook would see the value itself.
bool HeldBeforeStep(const BoundColumn& column, double value) {
  bool counterFault = false;
  return (column.flags & BoundColumn::kKeepsNumber) && NumberHolds(column, value, &counterFault);
}

bool HeldBeforeStep(const BoundColumn& column, qint64 value) {
  bool counterFault = false;
  return (column.flags & BoundColumn::kKeepsNumber) &&
         (!NumberColumnOrCounter(column) || NumberHolds(column, double(value), &counterFault));
}

// A text stays as it is in a text column alone; elsewhere the affinity may
// make a number of it ("1e999" an infinity), which the hook sees.
bool HeldBeforeStep(const BoundColumn& column, const QString& text) {
  return (column.flags & BoundColumn::kKeepsText) && TextHolds(column, text);
}

void InstallValueCheck(Database::Impl* impl) {
  sqlite3_preupdate_hook(impl->handle, CheckWrittenRow, impl);
  // Called only from the layer's own statements: neither a trigger nor a
  // view of the file, nor a statement of stored text, may note a judgement.
  sqlite3_create_function_v2(impl->handle, "LICZBA_DO_ZAPISU", 4, SQLITE_UTF8 | SQLITE_DIRECTONLY, impl,
                             JudgeAssigned, nullptr, nullptr, nullptr);
}

void RefuseNotANumber(double value) {
  if (!std::isnan(value) || WritesAsStored()) return;
  throw Error(errDataConversion,
              QStringLiteral("Wartość nieokreślona (NaN) nie jest liczbą i nie może zostać zapisana; nic nie "
                             "zostało zapisane."));
}

}  // namespace internal

namespace {

bool Quotes(QChar c) { return c == u'\'' || c == u'"' || c == u'[' || c == u'`'; }

// The name (plain or quoted) at `at`, its end after it; empty when none.
QString NameOrNone(const QString& sql, qsizetype at, qsizetype* end) {
  *end = at;
  return at < sql.size() && OpensSqlName(sql[at]) ? SqlNameAt(sql, at, end) : QString();
}

bool IsWord(QStringView word, const char* keyword) {
  return word.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0;
}

}  // namespace

std::optional<JudgedUpdate> Database::Impl::JudgingAssignments(const QString& sql) {
  // UPDATE [OR action] [main.]table [[AS] alias] [INDEXED BY i | NOT INDEXED]
  // SET column = value, ... [WHERE ...] [RETURNING ...]: anything else
  // (a row of columns assigned at once, FROM, ORDER BY, LIMIT, WITH) is
  // left to the hook, since the engine may then work out every row's
  // values before it writes the first.
  qsizetype i = SkipBlanks(sql, 0), end = 0;
  if (!IsWord(NameOrNone(sql, i, &end), "UPDATE")) return std::nullopt;
  i = SkipBlanks(sql, end);
  if (IsWord(NameOrNone(sql, i, &end), "OR")) {
    NameOrNone(sql, SkipBlanks(sql, end), &end);
    i = SkipBlanks(sql, end);
  }
  QString name = NameOrNone(sql, i, &end);
  i = SkipBlanks(sql, end);
  if (i < sql.size() && sql[i] == u'.') {
    if (!IsWord(name, "main")) return std::nullopt;
    name = NameOrNone(sql, SkipBlanks(sql, i + 1), &end);
    i = SkipBlanks(sql, end);
  }
  if (name.isEmpty()) return std::nullopt;
  for (;;) {
    const QString word = NameOrNone(sql, i, &end);
    if (word.isEmpty()) return std::nullopt;
    i = SkipBlanks(sql, end);
    if (IsWord(word, "SET")) break;
  }
  const int owned = std::exchange(ownedInsert, -1);
  const std::shared_ptr<TableInfo> info = Table(name);
  ownedInsert = owned;
  if (!info) return std::nullopt;
  for (const ColumnInfo& c : info->columns)
    if (IsWord(c.name, "rowid") || IsWord(c.name, "oid") || IsWord(c.name, "_rowid_")) return std::nullopt;

  JudgedUpdate update;
  update.target = info->name.toLower();
  struct Wrap {
    qsizetype from, to;
    int place;
    unsigned char flags;
  };
  std::vector<Wrap> wraps;
  for (bool more = true; more;) {
    const QString column = NameOrNone(sql, i, &end);
    if (column.isEmpty()) return std::nullopt;  // "(a, b) = ..."
    i = SkipBlanks(sql, end);
    if (i >= sql.size() || sql[i] != u'=') return std::nullopt;
    const qsizetype from = SkipBlanks(sql, i + 1);
    qsizetype to = from;
    int depth = 0;
    more = false;
    for (i = from; i < sql.size();) {
      const QChar c = sql[i];
      if (Quotes(c)) {
        i = std::min(ClosingQuote(sql, i) + 1, sql.size());
      } else if ((c == u'-' || c == u'/') && SkipBlanks(sql, i) != i) {
        i = SkipBlanks(sql, i);
        continue;
      } else if (c == u'(') {
        ++depth, ++i;
      } else if (c == u')') {
        if (--depth < 0) return std::nullopt;
        ++i;
      } else if (depth == 0 && (c == u',' || c == u';')) {
        more = c == u',';
        break;
      } else if (c == u':' || c == u'@' || c == u'$' || c == u'?' || c.isDigit()) {
        // A parameter's name or a number is no keyword.
        for (++i; i < sql.size() && (InSqlName(sql[i]) || sql[i] == u'.'); ++i) {
        }
      } else if (StartsSqlName(c)) {
        const QString word = NameOrNone(sql, i, &end);
        if (depth == 0 && (IsWord(word, "WHERE") || IsWord(word, "RETURNING"))) break;
        if (depth == 0 && (IsWord(word, "FROM") || IsWord(word, "ORDER") || IsWord(word, "LIMIT")))
          return std::nullopt;
        i = end;
      } else {
        ++i;
      }
      if (!c.isSpace()) to = i;
    }
    if (depth != 0 || to == from) return std::nullopt;
    if (more) i = SkipBlanks(sql, i + 1);
    const int place = info->byName.Find(QStringView(column));
    if (place < 0) return std::nullopt;
    const std::optional<BoundColumn> checked = CheckedColumn(*info, place);
    // Only a column that keeps a number as that number can have its
    // value judged before it is stored.
    if (!checked || !(checked->flags & BoundColumn::kKeepsNumber) || place >= kJudgedColumns) continue;
    wraps.push_back({from, to, place, checked->flags});
  }
  if (wraps.empty()) return std::nullopt;
  update.sql = sql;
  for (auto w = wraps.rbegin(); w != wraps.rend(); ++w) {
    update.sql.insert(w->to, QStringLiteral("), %1, %2, rowid)").arg(int(w->flags)).arg(w->place));
    update.sql.insert(w->from, QStringLiteral("LICZBA_DO_ZAPISU(("));
    update.columns.emplace_back(w->place, w->flags);
  }
  return update;
}

int CopyStoredRows(Database& db, const QString& table, const QString& keyColumn, qint64 fromKey, qint64 toKey,
                   const QStringList& columns) {
  QStringList quoted;
  for (const QString& column : columns) quoted << Quote(column);
  const QString list = quoted.join(QStringLiteral(", "));
  const QString sql =
      QStringLiteral("INSERT INTO %1 (%2, %3) SELECT ?, %3 FROM %1 WHERE %2 = ? ORDER BY rowid")
          .arg(Quote(table), Quote(keyColumn), list);
  struct Copying {
    Copying() { ++t_storedCopies; }
    ~Copying() { --t_storedCopies; }
    Copying(const Copying&) = delete;
    Copying& operator=(const Copying&) = delete;
  } copying;
  return db.Execute(sql, {toKey, fromKey});
}

namespace {

// Whether the values a step of the statement writes are checked.
bool ChecksValues(const Database::Impl& impl, const Stmt* s) {
  return !s->readOnly && impl.boundsOff == 0 && t_storedCopies == 0 && !WritesAsStored();
}

}  // namespace

void Database::Impl::ArmValueCheck(Stmt* s, OwnRow own) {
  boundsActive = false;
  ownRowHeld = false;
  // The caller's OwnWriteFacts found the step's values checked and read
  // the facts just before; nothing the step did since (flushing counters,
  // the owners' check) ends a scope that writes rows as stored or changes
  // the schema, and the generation says if it did.
  const bool known = own != OwnRow::NotAsked && s->boundGeneration == generation;
  if (!known) {
    if (!ChecksValues(*this, s)) return;
    ReadBoundFacts(s);
  }
  boundTables = &s->boundTables;
  boundLastTable = nullptr;
  boundLast = nullptr;
  ownRowHeld = own == OwnRow::Held;
  judgedColumns = 0;
  boundsActive = true;
}

const BoundTable* Database::Impl::OwnWriteFacts(Stmt* s, const TableInfo& table) {
  if (!ChecksValues(*this, s)) return nullptr;
  ReadBoundFacts(s);
  for (const BoundTable& written : s->boundTables)
    if (written.info.get() == &table) return &written;
  return nullptr;
}

void Database::Impl::ReadBoundFactsAnew(Stmt* s) {
  s->boundTables.clear();
  // Reading a table's facts steps statements of its own, which must not
  // take the owned INSERT the statement about to step is noted for.
  const int owned = std::exchange(ownedInsert, -1);
  for (const QString& name : s->writes) {
    std::shared_ptr<TableInfo> info = Table(name);
    if (!info) continue;
    BoundTable bound{info->name.toUtf8(), info, {}, {}, s->updates.contains(info->name.toLower())};
    const QStringList assigned = s->updates.value(info->name.toLower());
    bound.assignmentsJudged = !s->judgedTarget.isEmpty() && info->name.toLower() == s->judgedTarget;
    for (int i = 0; i < info->columns.size(); ++i) {
      const std::optional<BoundColumn> column = CheckedColumn(*info, i);
      if (!column) continue;
      if (assigned.contains(info->columns.at(i).name, Qt::CaseInsensitive))
        bound.updated.push_back(int(bound.columns.size()));
      bound.columns.push_back(*column);
    }
    // The statement's assignments were judged by facts of their own, read
    // as it was prepared: they count only while the table's are the same.
    for (const std::pair<int, unsigned char>& judged : s->judged) {
      const auto same = std::find_if(bound.columns.begin(), bound.columns.end(), [&](const BoundColumn& c) {
        return c.column == judged.first && c.flags == judged.second;
      });
      if (same == bound.columns.end()) bound.assignmentsJudged = false;
    }
    s->boundTables.push_back(std::move(bound));
  }
  ownedInsert = owned;
  s->boundGeneration = generation;
}

bool Database::Impl::EndValueCheck() {
  boundsActive = false;
  ownRowHeld = false;
  boundTables = nullptr;
  boundLastTable = nullptr;
  boundLast = nullptr;
  if (boundFault.isEmpty() || faultDepth > 0) return false;
  // The first refusal of the transaction: its step fails, and so does
  // the commit while the refused row is part of it.
  faultDepth = std::max(depth, 1);
  return true;
}

void Database::Impl::RefuseStep(const Stmt* s) {
  sqlite3_reset(s->st);
  throw Error(errDataConversion, boundFault);
}

void Database::Impl::ValueCheckRolledBack(int toDepth) {
  if (faultDepth > toDepth) {
    faultDepth = 0;
    boundFault.clear();
  }
}

void Database::Impl::ValueCheckReleased(int toDepth) {
  if (faultDepth > toDepth) faultDepth = toDepth;
}

void Database::Impl::RefuseFaultyCommit() {
  if (faultDepth > 0) throw Error(errDataConversion, boundFault);
}

}  // namespace db
