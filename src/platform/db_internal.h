#pragma once
// Inside of the database layer: the pieces its files (src/platform/db*.cpp)
// share. Nothing outside src/platform/db* includes this file.
#include <sqlite3.h>

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/db.h"
#include "platform/storedvalue.h"

namespace db::internal {

// How a column's values are read and written, from its declared type.
enum class Kind : unsigned char { Raw, Boolean, Integer, Real, Single, Currency, Date, Text, Blob };

Kind KindFromDecltype(const char* decltype_);
int DataTypeFromDecltype(const char* decltype_);
Kind KindOfDataType(int type);

// Value conversions. "Storage form" is what SQLite holds: qlonglong, double,
// QString, QByteArray or Null.
QVariant FromColumn(Kind kind, sqlite3_stmt* st, int col);
QVariant RawColumn(sqlite3_stmt* st, int col);
// The same of a row's cell (sqlite3_column_value): the column's type and
// value asked of the cell, where each sqlite3_column_* call looks the
// column up again and takes the connection's checks.
QVariant FromCell(Kind kind, sqlite3_value* cell);
QVariant RawCell(sqlite3_value* cell);
QVariant FromStorage(Kind kind, const QVariant& raw);
// A value as FromColumn or FromStorage gives it, of a column that may be a
// declared number column: read through its declaration (stored::Declared),
// except while the thread writes rows as a stored file holds them (the
// upgrade, a fixture), whose steps read what the file holds.
QVariant ThroughDeclaration(const stored::Column* declared, QVariant value);
// Converts a value assigned by a caller to the column's storage form; throws
// Error (data type conversion, overflow) when it cannot be stored.
QVariant ToStorage(Kind kind, int dataType, const QVariant& value, const QString& fieldName);
// Binds a caller's parameter (bool as -1/0, dates as text).
void BindValue(sqlite3_stmt* st, int index, const QVariant& value);
// The same, but a text is encoded into scratch and bound without a copy:
// scratch must stay as it is until the parameter is bound again or the
// statement's bindings are cleared. Saves an allocation per text for a
// statement run row after row.
void BindValueInto(sqlite3_stmt* st, int index, const QVariant& value, std::vector<char>& scratch);
// BindValueInto of a text.
void BindTextInto(sqlite3_stmt* st, int index, const QString& text, std::vector<char>& scratch);
// The 19 characters DateTimeText writes for a valid date and time of the
// years 0 to 9999 (no terminating zero), and its year; false for any
// other, for which DateTimeText writes its text otherwise.
bool DateTimeChars(const QDateTime& dt, char* out, int* year = nullptr);
QString DateTimeText(const QDateTime& dt);
QString DateText(const QDate& d);
// Parses "yyyy-MM-dd", "yyyy-MM-dd HH:mm" or "yyyy-MM-dd HH:mm:ss"; an
// invalid QDateTime otherwise.
QDateTime ParseStoredDate(const char* text, int len);
// QDateTime(date, time) in local time, the same value, without asking the
// system's zone rules for every value (see db_values.cpp). A valid date and time.
QDateTime LocalDateTime(const QDate& date, const QTime& time);
bool LooksLikeStoredDate(const char* text, int len);

// Case-blind lookup of result columns by name without allocating.
class FieldIndex {
 public:
  void Build(const QStringList& names);
  int Find(QStringView name) const;  // -1 when missing
  int Find(QLatin1StringView name) const;

 private:
  template <typename View>
  int FindIn(View name) const;
  template <typename View>
  static size_t FoldedHash(View s);
  std::vector<int> slots_;  // open addressing: index into names_, -1 empty
  QStringList names_;
  size_t mask_ = 0;
};

struct TableInfo;

// A column of a table a statement writes whose values are looked at: its
// place, whether it is a number column (held to the amounts' bound, a text
// in it to one its readers read as a number), whether it is declared a
// counter (CounterColumnHook: a whole number from 0 to outside::kMaxCounter)
// and whether it is a declared number column (DeclaredNumberHook, of `kind`:
// a text in it must be a number of its kind).
// Its affinity says how a value bound for it is stored (kKeepsNumber: an
// INTEGER, REAL or NUMERIC column stores a bound number as that number;
// kKeepsText: a TEXT column stores a bound text as it is), which lets the
// layer hold its own rows' values before the step (HeldBeforeStep).
struct BoundColumn {
  enum : unsigned char { kNumber = 1, kCounter = 2, kDeclared = 4, kKeepsNumber = 8, kKeepsText = 16 };
  int column = 0;
  unsigned char flags = 0;
  stored::Kind kind = stored::Kind::None;
};

// A table a statement writes, with its facts, for the check of the numbers
// it stores (db_bounds.cpp); the name as the engine reports it.
struct BoundTable {
  QByteArray name;
  std::shared_ptr<TableInfo> info;
  // The columns whose values are looked at: every one but the table's
  // counter and its text and date columns (a text or date column's affinity
  // turns a number into its text), and a declared number column kept as
  // text.
  std::vector<BoundColumn> columns;
  // Of those, the places (in `columns`) that the statement's UPDATEs
  // assign: a changed row's other columns keep what they held. Known only
  // when the engine named the table's assigned columns as it prepared the
  // statement; otherwise a changed row is looked at whole.
  std::vector<int> updated;
  bool updatesKnown = false;
  // The table the statement's UPDATE changes, whose checked assignments
  // the engine judges as it works them out (JudgingAssignments).
  bool assignmentsJudged = false;
};

// The columns whose assigned values can be judged as the engine works them
// out: those a bit of a 64-bit mask can stand for.
inline constexpr int kJudgedColumns = 64;

// An UPDATE of the layer's own with each assignment to a checked column
// that keeps a number as that number wrapped in LICZBA_DO_ZAPISU, so that
// the engine judges the value it assigns and the pre-update hook need not
// ask it for the row's values: the statement's text, the table it changes
// (in lower case), and each wrapped column's place and facts.
struct JudgedUpdate {
  QString sql;
  QString target;
  std::vector<std::pair<int, unsigned char>> columns;
};

// The layer's own check of a value it binds for a column of the row it
// writes itself (a recordset's new or changed record), made before the
// step: true when the pre-update hook would let the value pass as stored;
// false when it would refuse it, or when only the stored value can tell (a
// text the column's affinity may turn into a number, a number into a text
// column). A Null always passes. The hook then looks at the row itself, so
// a false only costs the hook's look.
bool HeldBeforeStep(const BoundColumn& column, qint64 value);
bool HeldBeforeStep(const BoundColumn& column, double value);
bool HeldBeforeStep(const BoundColumn& column, const QString& text);

// A prepared statement of the cache.
struct Stmt {
  // No two statements of the process share one, even at the same address.
  const quint64 serial = NextSerial();
  static quint64 NextSerial();
  sqlite3_stmt* st = nullptr;
  QString key;
  int generation = -1;  // schema generation the column facts below belong to
  bool ddl = false;
  bool readOnly = false;
  bool dml = false;  // an INSERT, UPDATE, DELETE or REPLACE (WITH one) that writes rows
  // The owned writes the statement makes (indexes into the owned list, see
  // CheckOwnedWrites), found by the authorizer as it was prepared: checked
  // at every step, since a cached statement is prepared once.
  QVector<int> owned;
  QVector<Kind> kinds;
  // Each result column's declaration when it is a declared number column of
  // a stored table (db::DeclaredNumberHook), whose values are handed out
  // read through it (Declared); empty when no column is one.
  std::vector<std::optional<stored::Column>> declared;
  // The declaration of result column i, null for none.
  const stored::Column* DeclaredAt(int i) const {
    return size_t(i) < declared.size() && declared[size_t(i)] ? &*declared[size_t(i)] : nullptr;
  }
  QStringList names;
  FieldIndex index;
  QStringList reads;   // the stored tables the statement reads (db::ReadTables)
  QStringList writes;  // the tables of the file it inserts or changes rows in (triggers' too)
  // The columns its UPDATEs (and its triggers') assign, by table name in
  // lower case: the only ones a row it changes can hold anew.
  QHash<QString, QStringList> updates;
  // The table its UPDATE changes and the columns whose assigned values the
  // engine judges (JudgedUpdate), none when the statement is as written.
  QString judgedTarget;
  std::vector<std::pair<int, unsigned char>> judged;
  std::vector<BoundTable> boundTables;  // their facts, of the schema generation below
  int boundGeneration = -1;
  void Describe(int generation);
};

// A Jet default value as SQL and as the value AddNew fills in.
struct DefaultSpec {
  enum Type { None, Value, Now, Today } type = None;
  QVariant value;  // storage form
};
DefaultSpec ParseDefault(const QVariant& jetDefault, Kind kind, int dataType);
QString DefaultSql(const DefaultSpec& spec);

struct ColumnInfo {
  QString name;
  QString decl;
  Kind kind = Kind::Raw;
  int dataType = dbText;
  bool required = false;
  bool rowidAlias = false;
  DefaultSpec def;
};

struct IndexInfo {
  IndexDef def;
  QVector<int> columns;    // table column positions
  bool rowidOnly = false;  // the index is the counter itself
};

// Facts about one table, read once per schema generation.
struct TableInfo {
  QString name;  // as stored
  QVector<ColumnInfo> columns;
  FieldIndex byName;
  int rowidAlias = -1;  // column holding the rowid (the counter), -1 none
  bool autoIncrement = false;
  QVector<IndexInfo> indexes;
  int generation = -1;
  QString counterSql;  // the next counter value as the file has it
  const IndexInfo* FindIndex(const QString& jetName) const;
};

// Limits for statements built from stored text (a firm's file may come
// from anywhere): its length, the engine's steps in thousands over one
// query, and the longest text or blob it may produce.
constexpr qsizetype kStoredTextMaxLength = 65536;
constexpr qint64 kStoredWorkBudget = 100000;  // 100 million engine steps
constexpr int kStoredValueLimit = 1 << 20;

// The defaults the schema layer writes for Now() and Date().
inline constexpr char kNowSql[] = "(strftime('%Y-%m-%d %H:%M:%S','now','localtime'))";
inline constexpr char kTodaySql[] = "(strftime('%Y-%m-%d 00:00:00','now','localtime'))";

// Quoted identifier: "name" with inner quotes doubled.
QString Quote(const QString& identifier);

// Replaces the Jet keywords True and False outside literals and quoted
// names by -1 and 0, as Jet stored them; with jetDivision, "/" divides as
// real numbers whatever the operands (stored formulas were written for Jet).
QString RewriteJetSql(const QString& sql, bool jetDivision = false);
// Skips blanks and comments from i; returns the position of the next token.
qsizetype SkipBlanks(const QString& s, qsizetype i);
// The place of the quote that closes the text literal or quoted name
// opening at `at` ('', "", [] or ``; a doubled quote inside is part of it),
// the text's size when none does.
qsizetype ClosingQuote(QStringView s, qsizetype at);
// A name of SQL text: the letters that start one and go on in one, the
// characters that open one (a letter or a quote: "", [] or ``), and the name
// opening at `at` (quotes taken off), its end after it.
bool StartsSqlName(QChar c);
bool InSqlName(QChar c);
bool OpensSqlName(QChar c);
QString SqlNameAt(const QString& text, qsizetype at, qsizetype* end);

// The owners' check (db_owners.cpp). Whether a statement replaces rows on
// a conflict (a REPLACE conflict clause anywhere in it), the tables its
// clauses replace rows of, and whether it adds a column to a table: they
// change what the authorizer counts as an owned write.
bool ReplacesRows(const QString& sql);
QStringList ReplacedTables(const QString& sql);
bool AddsColumn(const QString& sql);
// The authorizer's part: notes an owned write of the statement being
// prepared (nothing when no owned writes are listed); `trigger` is the
// trigger whose body makes the write, null for the statement's own.
void NoteOwnedWrite(Database::Impl* impl, int action, const char* table, const char* column,
                    const char* schema, const char* trigger);
// After a statement is prepared: an owned table that a trigger it fires
// writes, where the trigger's body replaces rows of that table, is written
// whole (its marks go to `owned`).
void NoteTriggerReplaces(Database::Impl* impl, QVector<int>& owned);
// The update hook's part: keeps a row the noted owned INSERT
// (impl->ownedInsert, not -1) inserted into its table.
void NoteOwnedInsert(Database::Impl* impl, const char* table, sqlite3_int64 rowid);
// Sets the engine's update, rollback and authorizer hooks of an open
// connection (db_notice.cpp).
void InstallWriteHooks(Database::Impl* impl);
// Whether the thread writes rows as a stored file holds them (an
// OwnerScope of kEveryOwner, db_owners.cpp): the numbers' check leaves
// them as they are.
bool WritesAsStored();
// The numbers' check (db_bounds.cpp): the engine's pre-update hook of an
// open connection, and the refusal of a Not-a-Number bound for a write,
// which the engine would store as Null (errDataConversion).
void InstallValueCheck(Database::Impl* impl);
void RefuseNotANumber(double value);

// Text rules (db_text.cpp): the POLISH collation and the LIKE replacement.
int CollatePolish(void*, int na, const void* a, int nb, const void* b);
void LikeFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv);
// Registers the collation, LIKE and the VB functions (db_functions.cpp).
void RegisterFunctions(sqlite3* handle);
// The name of the engine's file system layer every connection opens with:
// the system's, its clock the program's (db_functions.cpp).
const char* ProgramClockVfs();
// Authorizer for statements built from stored text.
int StoredTextAuthorizer(void*, int action, const char* a, const char* b, const char* c, const char* d);

// Refuses (errCannotOpen) a file whose schema holds anything the program
// does not create itself, or errLocked when another program holds the file
// (db_foreign.cpp).
void RefuseForeignSchema(sqlite3* handle, const QString& path);

// The schema's SQL and the layer's own record of each definition
// (db_schema.cpp).
bool IsCounter(const FieldDef& f);
// A column of CREATE TABLE (or of ADD COLUMN with forAlter), with its
// collation, size and zero-length rules named "size:<table>.<field>" and
// "zerolen:<table>.<field>".
QString ColumnSql(const QString& table, const FieldDef& f, bool counter, bool forAlter);
// CREATE INDEX "<table>_<name>".
QString IndexSql(const QString& table, const IndexDef& index);
void SaveFieldMeta(Database::Impl& d, const QString& table, int ord, const FieldDef& f);
void SaveIndexMeta(Database::Impl& d, const QString& table, int ord, const IndexDef& i);
void CheckIndex(const IndexDef& index, const QStringList& fieldNames);

// One column of a table rebuilt by RebuildTable: its new definition, the old
// column its values come from ("" for none: a new counter numbers the rows
// in stored order), and whether they are converted to the new type (from
// the old column's kind) as assigning them to the field converts them.
struct RebuildColumn {
  FieldDef def;
  QString source;
  bool convert = false;
  Kind from = Kind::Raw;
};
// Rebuilds the stored table `table` with these columns and indexes, in one
// savepoint: a new table, its rows copied in stored order, the old table
// dropped, the new one renamed, the indexes and the layer's definitions
// written again. The counter goes on after the highest id ever used. A
// value that does not convert or fit fails it with the layer's error and
// leaves the table as it was (db_schema_change.cpp).
void RebuildTable(Database& database, Database::Impl& d, const QString& table,
                  const QVector<RebuildColumn>& columns, const QVector<IndexDef>& indexes);

// Closes a recordset whose database closes before it.
void DetachRecordset(Recordset::Impl* rs);

// Jet's messages.
// The error with its Polish description: detail fills the description's
// place for a name ("%1") where it has one, else it is kept as the detail,
// which goes to the program's log (category "kolvane.db"), never to the user.
Error MakeError(int number, const QString& detail = QString());
// The same with the name the description speaks of and the engine's text.
Error MakeError(int number, const QString& name, const QString& detail);
// An error with a description of its own and the detail kept as above.
Error WithDetail(int number, const QString& description, const QString& detail);
Error ErrorFromSqlite(sqlite3* handle, int rc, bool storedText = false);
// Throws the error as its kind: errLocked as a LockedError.
[[noreturn]] void Raise(const Error& error);

}  // namespace db::internal

namespace db {
// Sets the connection's wait for another connection's lock (db_lockwait.cpp).
void InstallLockWait(sqlite3* handle, Database::Impl* impl);
// After each step: the end of a wait for a lock logged once, when the step
// got past it (db_lockwait.cpp).
void LockWaitStepDone(int rc);
}  // namespace db

namespace db::internal {
// While alive, the errors made on this thread keep their engine's detail
// out of the log (a side read logs one line for all its parts).
class QuietDetails {
 public:
  QuietDetails();
  ~QuietDetails();
  QuietDetails(const QuietDetails&) = delete;
  QuietDetails& operator=(const QuietDetails&) = delete;

 private:
  bool before_;
};
}  // namespace db::internal

namespace db {

struct Database::Impl {
  const quint64 serial = NextSerial();
  static quint64 NextSerial();
  sqlite3* handle = nullptr;
  QString path;
  bool readOnly = false;
  int depth = 0;       // transaction depth
  int generation = 0;  // bumped on every schema change
  QHash<QString, QVector<internal::Stmt*>> idle;
  int idleCount = 0;
  QHash<QString, std::shared_ptr<internal::TableInfo>> tables;  // by folded name
  QVector<Recordset::Impl*> recordsets;
  bool metaChecked = false;
  bool metaExists = false;

  // The tables written since the last commit told (see SetWriteListener),
  // filled by the engine's update hook; one copy per open savepoint, taken
  // when it was opened, so that its rollback forgets its rows.
  Database* owner = nullptr;
  QHash<QString, WrittenTable> written;
  QVector<QHash<QString, WrittenTable>> writtenAtSavepoint;
  WrittenTable* lastWritten = nullptr;  // where the last row went (bulk writes of one table)
  QByteArray lastWrittenName;
  bool storedPrepare = false;            // the authorizer checks stored text (StoredTextAuthorizer)
  bool deletePrepare = false;            // a DELETE statement is being prepared
  bool replacePrepare = false;           // one that replaces rows on a conflict (ReplacesRows)
  bool addColumnPrepare = false;         // one that adds a column to a table (AddsColumn)
  QVector<int>* ownedPrepare = nullptr;  // where the authorizer notes owned writes
  // The owned tables that triggers of the statement being prepared insert
  // into or update (the trigger, the table, the index into the owned list),
  // looked at once the statement is prepared (NoteTriggerReplaces): the
  // engine cannot be asked for a trigger's text while it prepares.
  struct TriggerWrite {
    QByteArray trigger;
    QByteArray table;
    int entry = 0;
  };
  std::vector<TriggerWrite> ownedTriggerWrites;
  // An INSERT outside its owner's scope into a table with an owned column
  // (an index into the owned list, -1 none) is stepping: the update hook
  // keeps the rows it inserts, and the step then checks the column in them.
  int ownedInsert = -1;
  QVector<qint64> ownedInsertRows;
  // Refuses a step of `s` that makes an owned write outside its owner's
  // scope; notes an INSERT whose rows are checked after the step.
  void CheckOwned(const internal::Stmt* s);
  // Refuses `s` before anything runs when it would make an owned write
  // outside its owner's scope (a write outside a transaction is refused so
  // before the transaction of its own begins and takes the file's locks).
  void RefuseOwnedWrites(const internal::Stmt* s);
  // After a step: an owned column that the noted INSERT gave its rows.
  void CheckOwnedInserts(const internal::Stmt* s);
  QStringList preparedReads;   // the tables the statement being prepared reads
  QStringList preparedWrites;  // the tables it inserts or changes rows in
  // The columns each UPDATE of it (or of its triggers) assigns, by table.
  QHash<QString, QStringList> preparedUpdates;
  // The check of the numbers a write stores (db_bounds.cpp): the tables
  // the statement stepping writes, whether the engine's pre-update hook
  // checks its rows, and the first value refused. A refused value fails
  // its step, and while the transaction holds its row (faultDepth, the
  // depth it was written at, 0 none) no commit stores it.
  const std::vector<internal::BoundTable>* boundTables = nullptr;
  // The table the engine named for the statement's last checked row (its
  // name's storage, which stays put while the statement steps) and its facts.
  const char* boundLastTable = nullptr;
  const internal::BoundTable* boundLast = nullptr;
  bool boundsActive = false;
  // The statement's own row (one the engine writes at trigger depth 0) was
  // held by the layer before the step: the hook leaves it.
  bool ownRowHeld = false;
  // The rowid of the row whose assignments LICZBA_DO_ZAPISU last judged,
  // and the columns (by place) whose value it found held.
  qint64 judgedRow = 0;
  quint64 judgedColumns = 0;
  // The UPDATE `sql` with its checked assignments judged by the engine,
  // none when it is not one of the simple form that can be.
  std::optional<internal::JudgedUpdate> JudgingAssignments(const QString& sql);
  int boundsOff = 0;  // the layer's own copies of rows (RulesUnchecked)
  QString boundFault;
  int faultDepth = 0;
  // What a step's caller found of the statement's own row before it (see
  // Step): not asked, its facts read and the row left to the hook, or its
  // facts read and every value held.
  enum class OwnRow : unsigned char { NotAsked, Left, Held };
  void ArmValueCheck(internal::Stmt* s, OwnRow own);
  // The facts of `table` as the statement `s`, about to step, writes it:
  // null when the step's values are not checked (a read, rows written as
  // a stored file holds them, the layer's own copies) or the statement's
  // facts are of another TableInfo. Read once per prepared statement and
  // schema generation.
  const internal::BoundTable* OwnWriteFacts(internal::Stmt* s, const internal::TableInfo& table);
  // The facts of the tables `s` writes, read once per schema generation (a
  // statement of a bulk write steps row after row, and asks here twice a
  // row: before its step and at it).
  void ReadBoundFacts(internal::Stmt* s) {
    if (s->boundGeneration != generation) ReadBoundFactsAnew(s);
  }
  void ReadBoundFactsAnew(internal::Stmt* s);
  // After the step, whatever else follows it: whether the step wrote a
  // refused value (the transaction now holds it); RefuseStep then fails it.
  bool EndValueCheck();
  [[noreturn]] void RefuseStep(const internal::Stmt* s);
  void ValueCheckRolledBack(int toDepth);
  void ValueCheckReleased(int toDepth);
  void RefuseFaultyCommit();
  bool telling = false;  // the listener is being told
  void ForgetWritten();
  // The rows written since the last commit for their change marks (see
  // Database::ChangeMark): kept apart from `written`, which a listener may
  // see capped; every row is kept, however many a commit writes. A rollback
  // forgets them; a rolled-back savepoint keeps them (a row marked for
  // nothing only makes a later check stricter).
  // One entry a table, in the order first written: a commit writes few
  // tables, often by turns (a line, its good's stock, the document's line),
  // so a table is found again by its name's bytes as the engine reports
  // it, with nothing made for the asking.
  struct MarkedTable {
    QByteArray name;
    QVector<qint64> rows;
  };
  std::vector<MarkedTable> marked;
  size_t lastMarked = 0;  // the entry NoteMark was last told of
  bool marking = false;   // the marks themselves are being written
  int marksTable = -1;    // -1 unknown, 0 missing, 1 present
  void NoteMark(const char* table, qint64 rowid);
  void ForgetMarks();
  // Writes the marks of the rows noted, in the open transaction (before
  // the outermost COMMIT), and forgets a bounded number of the oldest ones.
  // A write made outside a transaction runs in one of its own
  // (WriteOnItsOwn), so that its rows and their marks are one commit.
  void WriteMarks();
  qint64 NextMark();
  // Forgets the marks that fell out of those the file keeps, at most
  // `most` of them; `newest` is the storage row of the latest mark.
  void PruneMarks(qint64 newest, qint64 most);
  // Runs `write` (a statement or a recordset's write) in a transaction of
  // its own when none is open, committed with the marks of its rows; a
  // failure leaves nothing of it, as a failed statement does by itself.
  template <typename Write>
  void WriteOnItsOwn(Write&& write) {
    if (depth > 0 || readOnly || !handle || !sqlite3_get_autocommit(handle)) {
      write();
      return;
    }
    BeginOwn();
    try {
      write();
    } catch (...) {
      EndOwn(false);
      throw;
    }
    EndOwn(true);
  }
  void BeginOwn();
  void EndOwn(bool commit);
  // The wait for another connection's lock (see SetLockWait): when the
  // current wait began, whether the waiting was told and when last, and
  // whether it began inside the listener (it then tells nothing).
  qint64 lockWaitStart = 0;
  qint64 lockWaitToldAt = 0;
  bool lockWaitTold = false;
  bool lockWaitQuiet = false;
  void LockWaitEnded();
  // Tells the listener what was written when no transaction is open any
  // more; callers of the layer's writing entry points call it last.
  void TellCommitted();

  ~Impl();
  void Close();

  internal::Stmt* Acquire(const QString& sql, bool storedText = false);
  void Release(internal::Stmt* s);
  // Prepares, binds and runs to the end; returns the rows changed.
  int Run(const QString& sql, const QVariantList& params = {});
  void Bind(internal::Stmt* s, const QVariantList& params);
  // Steps once; true on a row, false when done; throws on an error.
  // A write first stores the counters handed out by AddNew (see
  // ReserveCounter); the INSERT of a new record is the one write that
  // does not need to (reservedInsert).
  // A statement from stored text steps under a work budget: work counts
  // the engine's steps (in thousands) over all the calls for one query, and
  // past internal::kStoredWorkBudget the statement is interrupted and
  // refused (errNotAllowed), as a value longer than kStoredValueLimit is.
  // own: what the caller found of the statement's own row just before,
  // from OwnWriteFacts' columns (HeldBeforeStep): Held, every value it
  // writes there, so the bounds hook looks only at the rows triggers
  // write; Held or Left, the facts were read for this very step, so they
  // are not asked for again.
  bool Step(internal::Stmt* s, bool storedText = false, bool reservedInsert = false, qint64* work = nullptr,
            OwnRow own = OwnRow::NotAsked);
  void SchemaChanged();

  std::shared_ptr<internal::TableInfo> Table(const QString& name);  // null when missing
  bool MetaTablesExist();
  void EnsureMetaTables();
  QString StoredTableName(const QString& name);  // "" when missing
  // Counter values handed out by AddNew: the next one is taken from here
  // without touching the file; they are written to sqlite_sequence before
  // any other write, before COMMIT and at Close (FlushCounters), so no other
  // INSERT can take them and a cancelled one stays used. This assumes the
  // one connection the program keeps to its file.
  struct Reservation {
    qint64 handed = 0;  // the highest value handed out
    // The write transaction the first value was handed out in (0 none)
    // and, while it is open, the highest id the table's new records took
    // since: the first value less one until the first is stored. While
    // that is the value before the next one, the engine's own counter
    // gives that very value (see EngineGivesCounter).
    quint64 transaction = 0;
    qint64 stored = 0;
  };
  QHash<QString, Reservation> reserved;  // by stored table name
  // Counted up whenever reserved gains or loses an entry (its entries may
  // move then).
  quint64 reservedEpoch = 0;
  // A caller's note of its table's entry of reserved (null none), valid
  // while the epoch is the one it was taken at.
  struct ReservationNote {
    Reservation* entry = nullptr;
    quint64 epoch = ~quint64(0);
  };
  bool flushing = false;
  // The write transaction open now (0 none), numbered anew by every
  // outermost BEGIN; a savepoint's rollback numbers it anew too, since the
  // rows it undid leave the engine's counter behind the ones stored.
  quint64 transaction = 0;
  quint64 lastTransaction = 0;
  // The next counter value of the table (its recordset's note of the
  // entry kept in `note`).
  qint64 ReserveCounter(const internal::TableInfo& table, ReservationNote& note) {
    if (Reservation* entry = FindReservation(table, note)) return ++entry->handed;
    return FirstCounter(table);
  }
  qint64 FirstCounter(const internal::TableInfo& table);
  // Whether an INSERT of a new record of the table that leaves its counter
  // to the engine stores it with `id`, the value its AddNew handed out: in
  // a write transaction that has held the file since that value's run of
  // counters began, when every value before it is stored or was there, as
  // no other writer can take one meanwhile.
  bool EngineGivesCounter(const internal::TableInfo& table, qint64 id, ReservationNote& note) {
    if (!table.autoIncrement || transaction == 0 || depth == 0 || sqlite3_get_autocommit(handle))
      return false;
    const Reservation* entry = FindReservation(table, note);
    return entry && entry->transaction == transaction && entry->stored == id - 1 && entry->handed >= id;
  }
  // A new record of the table was stored with the id (for the above).
  void CounterStored(const internal::TableInfo& table, qint64 id, ReservationNote& note) {
    Reservation* entry = FindReservation(table, note);
    if (entry && entry->transaction == transaction && id > entry->stored) entry->stored = id;
  }
  Reservation* FindReservation(const internal::TableInfo& table, ReservationNote& note) {
    // A run of AddNew on one table asks for its counter row after row.
    if (note.epoch != reservedEpoch) LookUpReservation(table, note);
    return note.entry;
  }
  void LookUpReservation(const internal::TableInfo& table, ReservationNote& note);
  void FlushCounters();
};

namespace internal {

// The engine's checks of the tables' rules (CHECK) off for the time of
// one statement or two; a required column is still checked (db_schema.cpp,
// db_schema_change.cpp).
class RulesUnchecked {
 public:
  RulesUnchecked(Database::Impl& d, bool off) : d_(d), off_(off) {
    if (off_) d_.Run(QStringLiteral("PRAGMA ignore_check_constraints = ON"));
    if (off_) ++d_.boundsOff;
  }
  ~RulesUnchecked() {
    if (!off_) return;
    --d_.boundsOff;
    try {
      d_.Run(QStringLiteral("PRAGMA ignore_check_constraints = OFF"));
    } catch (const Error&) {
      // The pragma sets a flag of the connection; it does not fail.
    }
  }
  RulesUnchecked(const RulesUnchecked&) = delete;
  RulesUnchecked& operator=(const RulesUnchecked&) = delete;

 private:
  Database::Impl& d_;
  bool off_;
};

}  // namespace internal

}  // namespace db
