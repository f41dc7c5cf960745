#pragma once
// The company database: one SQLite file behind a small layer with the shape
// of the Jet/DAO objects the windows are written against (database, table
// and query recordsets, table and index definitions). Nothing outside this
// layer calls sqlite3_* (the benchmark compares against the raw API).
//
// Semantics kept from Jet:
//  - text compares and sorts case-blind in Polish alphabetical order (the
//    collation POLISH on every TEXT column; LIKE folds the same way);
//  - counters are never reused, and the id of a new record can be read right
//    after AddNew, before Update;
//  - Boolean columns hold -1 and 0; dates are stored as "yyyy-MM-dd HH:mm:ss";
//  - text size, required and zero-length rules are enforced by the engine and
//    reported as Jet reported them (db::Error with Jet's error number);
//  - index names are per table ("PrimaryKey"); stored as "<table>_<name>".
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>
#include <stdexcept>
#include <type_traits>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

// DAO field types.
enum DataType : int {
  dbBoolean = 1,
  dbByte = 2,
  dbInteger = 3,
  dbLong = 4,
  dbCurrency = 5,
  dbSingle = 6,
  dbDouble = 7,
  dbDate = 8,
  dbText = 10,
  dbLongBinary = 11,
  dbMemo = 12,
};

// DAO field attributes.
enum FieldAttribute : int {
  dbFixedField = 1,
  dbVariableField = 2,
  dbAutoIncrField = 16,
  dbUpdatableField = 32
};

// Jet error numbers the layer reports for the engine's refusals.
enum JetError : int {
  errDuplicateKey = 3022,       // unique index or primary key violated
  errFieldTooSmall = 3163,      // text longer than the field's size
  errRequiredNull = 3314,       // Null in a required field
  errZeroLength = 3315,         // "" where zero-length text is not allowed
  errNoCurrentRecord = 3021,    // EOF/BOF, or Edit/Delete with no record
  errItemNotFound = 3265,       // unknown field name
  errTableExists = 3010,        // CREATE of a table that exists
  errNoSuchTable = 3078,        // table or query not found
  errObjectExists = 3012,       // field or index that exists already
  errSyntax = 3075,             // statement the engine cannot read
  errNotAllowed = 3027,         // refused by the stored-text guard or read-only
  errCannotOpen = 3051,         // the file cannot be opened
  errUpdateWithoutEdit = 3020,  // Update or field assignment without AddNew/Edit
  errDataConversion = 3421,     // a value the field's type cannot hold
  errOverflow = 3349,           // a number outside a Byte or Integer field's range
  errNoTransaction = 3034,      // CommitTrans or Rollback without BeginTrans
  errDatabaseExists = 3204,     // Create of a file that exists
  errLocked = 3218,             // the file is locked by another program
  errDiskError = 3043,          // the file cannot be read or written (disk full, damaged file)
  errParameters = 3061,         // the number of parameters does not match the statement
  errValidationRule = 3317,     // another constraint of the table refused the values
  errRecordDeleted = 3167,      // the current record was deleted
  errChangedMeanwhile = 3197,   // another connection wrote the record since it was read
};

class Error : public std::runtime_error {
 public:
  Error(int number, const QString& description);
  int Number() const { return number_; }
  QString Description() const { return description_; }

 private:
  int number_;
  QString description_;
};

// The file is held by another program (errLocked, after the wait for it
// ran out or was ended by the user): an error of its own kind, so that
// every window says so plainly instead of as an unexpected error. Nothing
// of the statement that met it was written.
class LockedError : public Error {
 public:
  explicit LockedError(const QString& description) : Error(errLocked, description) {}
};

// A field of a table definition (DAO Field): type and attributes are DAO's
// numbers; size 0 takes the type's default (255 for text).
struct FieldDef {
  QString name;
  int type = dbText;
  int attributes = 0;
  int size = 0;
  bool required = false;
  bool allowZeroLength = true;
  QVariant defaultValue;  // invalid = none; a text such as "0", "No", "\"\"" or "Now()" as Jet had it
};

struct IndexDef {
  QString name;  // Jet's name: "PrimaryKey", "id", "numer"
  QStringList fields;
  bool primary = false;
  bool unique = false;
};

// A table definition (DAO TableDef): built in memory, then created with
// Database::CreateTable. An auto-increment Long becomes the table's
// INTEGER PRIMARY KEY AUTOINCREMENT whatever index Jet put on it.
struct TableDef {
  QString name;
  QVector<FieldDef> fields;
  QVector<IndexDef> indexes;
};

class Database;

// A recordset over a query or over a whole table.
// Field values come back as QVariant: Null is an invalid QVariant; Boolean
// as bool; Date/Time as QDateTime; Long, Integer and Byte as qlonglong;
// Double, Single and Currency as double; Text and Memo as QString. Values of
// computed columns come back as SQLite holds them (qlonglong, double,
// QString). Assigned values are converted to the column's type (bool to -1/0,
// QDate/QDateTime to text, a Single through float).
class Recordset {
 public:
  ~Recordset();
  Recordset(const Recordset&) = delete;
  Recordset& operator=(const Recordset&) = delete;

  // Position. A new recordset stands on its first record, or has Eof() and
  // Bof() both true when empty.
  bool Eof() const;
  bool Bof() const;
  void MoveNext();
  void MovePrevious();
  void MoveFirst();
  void MoveLast();
  // Number of records (the whole result is counted on the first call).
  qint64 RecordCount();

  // Fields of the current record, by name (case-blind) or position.
  QVariant Field(const QString& name) const;
  QVariant Field(int index) const;
  QVariant operator[](const QString& name) const { return Field(name); }
  // A declared number column (db::DeclaredNumberHook) gives its value read
  // through its declaration (stored::Declared: a text an older file kept as
  // the number it spells, a value no number of its kind is as
  // stored::UnusableValue()). StoredField gives what the file holds, as the
  // column's type reads it, for a caller that needs the stored form itself
  // (a copy of a row, an upgrade's step).
  QVariant StoredField(const QString& name) const;
  QVariant StoredField(int index) const;
  // A name written as a literal is looked up without building a QString
  // first (loops over large tables name every field of every row).
  template <size_t N>
  QVariant Field(const char (&name)[N]) const {
    return FieldByLiteral(name, N);
  }
  template <size_t N>
  QVariant operator[](const char (&name)[N]) const {
    return FieldByLiteral(name, N);
  }
  // The field's text as the database holds it (UTF-8, valid until the
  // recordset moves), when Field(index) gives exactly that text: a stored
  // text of a column that is not a date (of a declared number column kept
  // as text, only a number in the program's plain form within its bound,
  // which its declaration hands out as it is). False for anything else (a
  // number, a Null, a date, a record being edited): read it through Field.
  bool FieldUtf8(int index, const char** text, int* size) const;
  // The number of a declared number column's stored text where FieldUtf8
  // hands that text out (a number in the program's plain form within its
  // bound), as vb::CDblOfPlainUtf8 reads it: the text read once, where
  // FieldUtf8 and a reading of its text take two, for a register's prices
  // line after line. False for a column of no declaration and wherever
  // FieldUtf8 is.
  bool FieldPlainNumber(int index, double* value) const;
  // The field as a whole number, when Field(index) gives a qlonglong (an
  // integer column's or a computed column's whole number); false for
  // anything else.
  bool FieldInt64(int index, qint64* value) const;
  // Whether Field(index) gives Null, known without a QVariant between: a
  // stored Null of the current row (a declaration hands a Null out as it
  // is). False for anything else, a record being edited among them: read
  // it through Field.
  bool FieldNull(int index) const;
  // The field as a double, when Field(index) gives exactly that double (a
  // Double or Currency column's number, a stored fraction in a column that
  // does not convert it); false for anything else (a Single column's
  // number, which is rounded through a float, among them).
  bool FieldDouble(int index, double* value) const;
  // The field as Field(index) converted by QVariant (a declared number
  // column's ValueDouble as vb::CDbl reads it, ValueText as vb::CStr writes
  // it): ValueInt64 as
  // toLongLong(), ValueDouble as toDouble(), ValueText as toString(),
  // ValueDateTime as toDateTime(), ValueBool as toBool(), the same values,
  // and the same errors; a stored value of the type asked for is read
  // without a QVariant between (lists read a few fields of many rows).
  qint64 ValueInt64(int index) const;
  double ValueDouble(int index) const;
  QString ValueText(int index) const;
  QDateTime ValueDateTime(int index) const;
  bool ValueBool(int index) const;
  // A number of this recordset alone: no two recordsets of the process
  // share one, even when one takes the memory of another that is gone (a
  // caller keeping facts about a recordset's columns checks it).
  quint64 Serial() const;
  // The position Field(name) reads; -1 when no field has the name.
  int FieldIndex(const QString& name) const;
  int FieldCount() const;
  QString FieldName(int index) const;
  bool HasField(const QString& name) const;

  // Editing, for table recordsets and for single-table SELECTs that include
  // the table's key. AddNew fills the defaults and reserves the counter, so
  // Field("id") is readable at once; Update writes the record (INSERT or
  // UPDATE) and the recordset stays where it was; CancelUpdate drops the
  // changes (a reserved counter value stays used, as with Jet).
  void AddNew();
  void Edit();
  void SetField(const QString& name, const QVariant& value);
  template <size_t N>
  void SetField(const char (&name)[N], const QVariant& value) {
    SetFieldByLiteral(name, N, value);
  }
  // A value of one of the types a field holds as it is (a text, a double, a
  // truth value, a date and time, a whole number) is stored without a
  // QVariant between, with the same result as the value given as a QVariant
  // (an insert of many rows names every field of every row); any other type
  // goes through QVariant as before.
  template <size_t N, typename T>
  void SetField(const char (&name)[N], const T& value) {
    if constexpr (std::is_same_v<T, QString>)
      SetTextByLiteral(name, N, value);
    else if constexpr (std::is_same_v<T, double>)
      SetDoubleByLiteral(name, N, value);
    else if constexpr (std::is_same_v<T, bool>)
      SetBoolByLiteral(name, N, value);
    else if constexpr (std::is_same_v<T, QDateTime>)
      SetDateTimeByLiteral(name, N, value);
    else if constexpr (std::is_same_v<T, int> || std::is_same_v<T, qlonglong>)
      SetInt64ByLiteral(name, N, qlonglong(value), std::is_same_v<T, int>);
    else
      SetFieldByLiteral(name, N, QVariant(value));
  }
  void Update();
  void CancelUpdate();
  void Delete();  // deletes the current record; the position is then invalid until a Move

  // Table recordsets: choose an index by its Jet name, then Seek.
  void SetIndex(const QString& jetIndexName);
  // Seek with "=", ">=", ">", "<=", "<" on the current index's fields;
  // NoMatch() tells whether a record was found.
  void Seek(const QString& comparison, const QVariantList& keys);
  bool NoMatch() const { return noMatch_; }

  void Close();
  bool IsOpen() const;

  struct Impl;

 private:
  friend class Database;
  explicit Recordset(std::unique_ptr<Impl> impl);
  QVariant FieldByLiteral(const char* name, size_t capacity) const;
  void SetFieldByLiteral(const char* name, size_t capacity, const QVariant& value);
  void SetTextByLiteral(const char* name, size_t capacity, const QString& value);
  void SetDoubleByLiteral(const char* name, size_t capacity, double value);
  void SetBoolByLiteral(const char* name, size_t capacity, bool value);
  void SetDateTimeByLiteral(const char* name, size_t capacity, const QDateTime& value);
  // isInt: the caller's value was an int (a QVariant of it is an int's).
  void SetInt64ByLiteral(const char* name, size_t capacity, qlonglong value, bool isInt);
  std::unique_ptr<Impl> d;
  bool noMatch_ = false;
};

using RecordsetPtr = std::unique_ptr<Recordset>;

// What one committed write wrote to one table of the file: the rowids (the
// counter ids) of the rows inserted, changed or deleted, in the order first
// written; past kWrittenRowsKept rows only `many` is said.
struct WrittenTable {
  QString table;  // as stored
  QVector<qint64> rows;
  bool many = false;
};
inline constexpr int kWrittenRowsKept = 256;

// Told once after every committed write (the outermost COMMIT, or a write
// made outside a transaction) with the tables it wrote; a rollback tells
// nothing, and rows written inside a savepoint that was rolled back are not
// named. Temporary tables are not named. The listener runs on the writer's
// thread after the commit, before the committing call returns; what it
// throws is logged and dropped (the write is stored). The program sets one
// listener (shared/changes.cpp maps the tables to the windows' kinds).
using WriteListener = std::function<void(Database& database, const QVector<WrittenTable>& written)>;
// Returns the listener set before.
WriteListener SetWriteListener(WriteListener listener);

// Another connection's lock on the file (another instance saving): a
// statement that meets it waits, trying again every fraction of a
// millisecond so that two instances saving back to back take turns, for as
// long as the other holds it, up to the limit (30 seconds unless set);
// past it, or when the listener ends the wait, the statement fails with a
// LockedError and writes nothing. Returns the limit set before, in
// milliseconds.
int SetLockWait(int milliseconds);
// The limit in force on this thread, in milliseconds.
int LockWaitLimit();
// While alive, a wait on this thread ends after `milliseconds` at the most
// (a caller that tries again itself, telling the user meanwhile).
class ShortLockWait {
 public:
  explicit ShortLockWait(int milliseconds);
  ~ShortLockWait();
  ShortLockWait(const ShortLockWait&) = delete;
  ShortLockWait& operator=(const ShortLockWait&) = delete;

 private:
  int before_;
};
// What the listener of a wait is told: `Noticed` once the wait has lasted
// long enough for the user to notice it (kLockWaitNoticedMs; the program
// shows the busy pointer), then `Waiting` about every kLockWaitCallMs with
// the milliseconds waited so far, and `Ended` once when the wait is over
// (the lock let go, the limit reached or the wait ended by the listener).
// On the waiting thread, inside the statement: the listener must not use
// the database. Its answer to `Waiting` is whether to go on waiting (false
// ends the wait: the statement fails as past the limit); the answers to the
// others count for nothing. What it throws is dropped. A statement run
// from inside the listener on the same thread that meets a lock does not
// wait: it fails at once with a LockedError, telling nothing.
enum class LockWaitStage { Noticed, Waiting, Ended };
inline constexpr int kLockWaitNoticedMs = 150;
inline constexpr int kLockWaitCallMs = 20;
using LockWaitListener = std::function<bool(LockWaitStage stage, qint64 waitedMs)>;
// Returns the listener set before.
LockWaitListener SetLockWaitListener(LockWaitListener listener);

// The stored tables read by the statements started on this thread while it
// lives, on any connection: what the engine's authorizer names as read when
// a statement is prepared, kept with the statement for its later runs. A
// page that shows stored records follows the kinds of change of what it
// reads (shared/changes.h); a test proves it with this. Scopes nest: what an
// inner one sees, the outer ones see too. The engine's own tables and
// temporary ones are left out.
class ReadTables {
 public:
  ReadTables();
  ~ReadTables();
  ReadTables(const ReadTables&) = delete;
  ReadTables& operator=(const ReadTables&) = delete;
  // The tables read so far, as stored, in alphabetical order.
  QStringList Tables() const;
  // Adds the tables of one statement (the layer calls it).
  static void Note(const QStringList& tables);

 private:
  ReadTables* outer_;
  QStringList tables_;
};

class Database {
 public:
  // Creates a new empty database file (refuses an existing file with
  // errDatabaseExists) or opens an existing one (a missing file or one that
  // is not a database: errCannotOpen). The password is the program's
  // database password: SQLite applies no encryption, it is accepted for the
  // callers' sake. Throws Error.
  static std::unique_ptr<Database> Create(const QString& path, const QString& password = QString());
  static std::unique_ptr<Database> Open(const QString& path, const QString& password = QString(),
                                        bool readOnly = false);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  QString Path() const;
  void Close();
  bool IsOpen() const;

  // Runs one statement with bound parameters ("?" or ":name" place-holders
  // by position; as many parameters as place-holders); returns the number of
  // rows changed. The Jet words True and False in the text mean -1 and 0.
  // Throws Error.
  int Execute(const QString& sql, const QVariantList& params = {});
  // The first column of the first row, or Null.
  QVariant Scalar(const QString& sql, const QVariantList& params = {});
  // A recordset over a SELECT, or over a whole table when the text is a
  // table name (DAO's dbOpenTable), in the order the database returns
  // (ORDER BY rowid). Throws Error.
  RecordsetPtr OpenRecordset(const QString& sqlOrTable, const QVariantList& params = {});
  // A SELECT built from stored text (list-column formulas and conditions):
  // refused with errNotAllowed when it would write, attach, or call a
  // function other than the known read-only ones. "/" divides as real
  // numbers there, as in Jet.
  RecordsetPtr OpenStoredQuery(const QString& sql, const QVariantList& params = {});

  // The rows of a table edited as a walk of the table's recordset edits
  // them (Edit, SetField, Update where something was set), in one UPDATE
  // statement of the engine: the same table, the same errors, without a
  // recordset's work per row. `edit` gets the values of `columns` of one row
  // as Field reads them in an edited record, sets those it changes
  // (EditedRow::Set, stored as SetField stores the value) and tells whether
  // the row is to be written. It is called once per row or more, in stored
  // order, and gives the same for the same values. A value that a column
  // refuses fails the call with the layer's error and leaves the table as
  // it was.
  struct EditedRow {
    QVariantList values;
    QVector<bool> set;
    void Set(int column, const QVariant& value) {
      values[column] = value;
      set[column] = true;
    }
  };
  void EditRows(const QString& table, const QStringList& columns,
                const std::function<bool(EditedRow& row)>& edit);

  // Transactions nest (savepoints). Prefer Transaction below.
  void BeginTrans();
  void CommitTrans();
  void Rollback();
  int TransactionDepth() const;
  // A transaction that reads (its reads see one state of the file, see
  // OneState in db_onestate.h), holding the file's shared lock from the
  // start; inside a transaction, a savepoint as BeginTrans. Ended by
  // CommitTrans or Rollback.
  void BeginReadTrans();

  // Schema.
  void CreateTable(const TableDef& def);
  // ALTER TABLE ... ADD COLUMN; a required column is added as Jet added it
  // (existing rows keep Null) only when the table is empty, else refused. A
  // counter (one per table) rebuilds the table and numbers its rows 1, 2, 3
  // ... in stored order; the next new row goes on from there.
  void AddField(const QString& table, const FieldDef& field);
  // Several columns added as AddField adds each, in order, the existing rows
  // written once for all of them. A column that cannot be added (its name
  // taken, a required one on a table with rows) fails the call; unless a
  // counter is among them, none of them is added then.
  void AddFields(const QString& table, const QVector<FieldDef>& fields);
  // Column changes SQLite lacks, each by rebuilding the table in one
  // savepoint; a failure leaves the table and its rows as they were. Each
  // keeps the other columns' definitions, the indexes and the counter
  // (which goes on after the highest id ever used).
  // AlterField gives the column field.type (and field.size for text) in its
  // place, with its name, indexes and default; it is no longer required, and
  // as text it allows "". Every value is converted as assigning it to a
  // field of the new type converts it ("12,5" to 12.5, 12.5 to "12,5", whole
  // numbers rounding halves to even); one that does not convert or fit fails
  // the change with the layer's error.
  void AlterField(const QString& table, const FieldDef& field);
  // Several columns of one table changed as AlterField changes each, in one
  // rebuild: the same table as the changes one after the other leave, with
  // the values converted from the columns as they are now. A change that
  // fails fails them all, with the first error the copy meets. Each column
  // is named once.
  void AlterFields(const QString& table, const QVector<FieldDef>& fields);
  // Renames a column; its rules and indexes follow the new name.
  void RenameField(const QString& table, const QString& from, const QString& to);
  // Drops a column with its rules and the indexes on it.
  void DropField(const QString& table, const QString& name);
  void CreateIndex(const QString& table, const IndexDef& index);
  void DropTable(const QString& table);
  bool TableExists(const QString& table) const;
  bool FieldExists(const QString& table, const QString& field) const;
  QStringList TableNames() const;                         // user tables, in creation order
  QVector<FieldDef> Fields(const QString& table) const;   // as created
  QVector<IndexDef> Indexes(const QString& table) const;  // Jet names

  // Change marks. Every commit that writes rows of the file's tables gives
  // them, in the same transaction, the file's next change mark (kept by the
  // layer in its own table, so every connection to the file, in this
  // process or another, sees the same marks); a write made outside a
  // transaction is committed with its marks. A window takes ChangeMark()
  // before it reads a record; its save asks WrittenSince inside its
  // transaction whether anyone wrote (changed, added or deleted) the rows
  // since. Each row is marked however many a commit writes. The file keeps
  // the marks of about the latest 200,000 rows written, forgetting the
  // oldest a few at every commit; a mark older than those counts every row
  // as written since.
  qint64 ChangeMark();
  bool WrittenSince(qint64 mark, const QString& table, const QVector<qint64>& rowids);

  qint64 LastInsertId() const;
  // A number of this database object alone: no two opened in the process
  // share one, even at the same address (a caller keeping facts about an
  // open file checks it).
  quint64 Serial() const;
  sqlite3* Handle() const;  // for the layer's own benchmark and tests

  struct Impl;

 private:
  explicit Database(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> d;
};

// Commits when Commit() is called; rolls back when it goes out of scope
// without it (an exception half-way leaves the file as it was).
class Transaction {
 public:
  explicit Transaction(Database& db);
  ~Transaction();
  void Commit();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

 private:
  Database& db_;
  bool done_ = false;
};

// A number no column of a firm's file holds is refused wherever it is
// written (a statement, a recordset, rows edited together, a trigger): an
// infinity or Not-a-Number in any column, and in a Double or Single column
// (an amount, a price, a quantity, a rate, a percentage) a number past
// ±922 337 203 685 477. The write fails with errDataConversion and this
// message for `field` ("table.column"), and its transaction cannot commit
// until it is rolled back past the refused row. Rows written as a stored
// file holds them (an OwnerScope of kEveryOwner) are left as they are, and
// so is a row's column that a change of its other columns leaves alone.
QString ValueRefusedText(const QString& field);
// Whether `e` is that refusal for table.column: a save that works the value
// out (a balance) may tell it in its own words.
bool RefusedNumberOf(const Error& e, const QString& table, const QString& column);

// Escapes user text for a LIKE pattern (% _ and the escape character) so it
// matches literally; the layer's LIKE uses "\" as its escape character.
QString LikeEscape(const QString& text);
// Turns a Jet pattern ("*", "?", "#") into the layer's LIKE pattern.
QString JetPatternToLike(const QString& pattern);
// Folds text the way the collation compares it (case-blind, Polish).
QString FoldText(const QString& text);
// Compares as the POLISH collation: <0, 0, >0.
int CompareText(const QString& a, const QString& b);

}  // namespace db
