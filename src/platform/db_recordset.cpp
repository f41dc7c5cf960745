// Recordsets of the database layer: over a whole table (DAO's table type,
// with an index and Seek) or over a query. A recordset streams its
// statement: the current record is read from the statement's row, nothing
// is copied up front. Moving backwards switches a table recordset to a list
// of its rowids and a query recordset to a copy of its rows, both made only
// then.
#include <QDateTime>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <optional>

#include "platform/clock.h"
#include "platform/db_internal.h"
#include "platform/storedvalue.h"
#include "platform/vb.h"
#include "platform/vb_internal.h"
#include "platform/vbnumbertext.h"

namespace db {

using namespace internal;

namespace {
std::atomic<quint64> recordsetSerials{0};

// One field of a record being edited, in storage form: a whole number, a
// double, a text and a date's text are held as they are, without a QVariant
// (an insert of many rows fills and binds every field of every row); any
// other value is held in one.
struct EditCell {
  enum class Type : unsigned char { Null, Int, Real, Text, Date, Other };
  Type type = Type::Null;
  qint64 i = 0;
  double r = 0;
  char date[19] = {};  // the stored text of a date (Type::Date), as DateTimeText writes it
  QString text;
  QVariant other;

  void SetNull() { type = Type::Null; }
  void SetInt(qint64 v) {
    type = Type::Int;
    i = v;
  }
  void SetReal(double v) {
    type = Type::Real;
    r = v;
  }
  void SetText(const QString& v) {
    type = Type::Text;
    text = v;
  }
  // A date's text as DateTimeText writes it.
  void SetDate(const QDateTime& dt) {
    if (DateTimeChars(dt, date))
      type = Type::Date;
    else
      SetText(DateTimeText(dt));
  }
  // The 19 characters DateTimeChars wrote.
  void SetDate(const char* text) {
    std::memcpy(date, text, sizeof date);
    type = Type::Date;
  }
  void Set(const QVariant& storage) {
    switch (storage.typeId()) {
      case QMetaType::UnknownType:
        SetNull();
        return;
      case QMetaType::LongLong:
        SetInt(*static_cast<const qlonglong*>(storage.constData()));
        return;
      case QMetaType::Double:
        SetReal(*static_cast<const double*>(storage.constData()));
        return;
      case QMetaType::QString:
        SetText(*static_cast<const QString*>(storage.constData()));
        return;
      default:
        type = Type::Other;
        other = storage;
        return;
    }
  }
  void Set(const EditCell& from) {
    switch (from.type) {
      case Type::Null:
        break;
      case Type::Int:
        i = from.i;
        break;
      case Type::Real:
        r = from.r;
        break;
      case Type::Text:
        text = from.text;
        break;
      case Type::Date:
        std::memcpy(date, from.date, sizeof date);
        break;
      case Type::Other:
        other = from.other;
        break;
    }
    type = from.type;
  }
  QVariant Value() const {
    switch (type) {
      case Type::Null:
        return QVariant();
      case Type::Int:
        return qlonglong(i);
      case Type::Real:
        return r;
      case Type::Text:
        return text;
      case Type::Date:
        return QString::fromLatin1(date, sizeof date);
      case Type::Other:
        break;
    }
    return other;
  }
  // Bound as BindValueInto binds Value(): a text from scratch, which must
  // stay as it is until the parameter is bound again.
  void Bind(sqlite3_stmt* st, int index, std::vector<char>& scratch) const {
    switch (type) {
      case Type::Null:
        sqlite3_bind_null(st, index);
        return;
      case Type::Int:
        sqlite3_bind_int64(st, index, i);
        return;
      case Type::Real:
        RefuseNotANumber(r);
        sqlite3_bind_double(st, index, r);
        return;
      case Type::Text:
        BindTextInto(st, index, text, scratch);
        return;
      case Type::Date:
        if (scratch.size() < sizeof date) scratch.resize(sizeof date);
        std::memcpy(scratch.data(), date, sizeof date);
        sqlite3_bind_text64(st, index, scratch.data(), sizeof date, SQLITE_STATIC, SQLITE_UTF8);
        return;
      case Type::Other:
        BindValueInto(st, index, other, scratch);
        return;
    }
  }
};

// Whether the bounds hook would let the cell's value pass into the column,
// known before the step (HeldBeforeStep); a date's text and any other value
// are left to the hook.
bool HeldBeforeStep(const BoundColumn& column, const EditCell& cell) {
  switch (cell.type) {
    case EditCell::Type::Null:
      return true;
    case EditCell::Type::Int:
      return HeldBeforeStep(column, cell.i);
    case EditCell::Type::Real:
      return HeldBeforeStep(column, cell.r);
    case EditCell::Type::Text:
      return HeldBeforeStep(column, cell.text);
    case EditCell::Type::Date:
    case EditCell::Type::Other:
      break;
  }
  return false;
}

}  // namespace

struct Recordset::Impl {
  Database::Impl* db = nullptr;
  const quint64 serial = ++recordsetSerials;
  bool isTable = false;
  bool storedText = false;
  qint64 work = 0;  // the engine's steps a query from stored text has taken (see Step)
  QString sql;      // the query, or the table's base statement
  QVariantList params;

  // The statement that gives the recordset its columns; cur is the one whose
  // row is the current record (base, or a Seek or keyset statement in aux).
  Stmt* base = nullptr;
  Stmt* aux = nullptr;
  Stmt* cur = nullptr;
  // The INSERT of a new record with every column, and the one without the
  // counter (the engine gives it, see Update).
  Stmt* insert = nullptr;
  Stmt* insertCounted = nullptr;
  std::vector<std::vector<char>> insertText;    // encoded texts bound to an INSERT, by table column
  Database::Impl::ReservationNote reservation;  // of the table's counter
  int hidden = 0;                               // leading columns the caller does not see (the rowid)

  // Editing facts, worked out on the first edit of a query recordset.
  bool editChecked = false;
  std::shared_ptr<TableInfo> table;
  int rowidCol = -1;     // column of the statement holding the rowid
  QVector<int> toTable;  // visible column -> table column, -1 none
  const IndexInfo* index = nullptr;

  // Position.
  bool onRow = false;
  bool bof = true;
  bool eof = true;
  bool deleted = false;
  bool pendingForward = false;  // cur is a Seek look-up: moving on needs a forward statement
  qint64 ordinal = -1;          // position of the record in the whole order, -1 unknown
  qint64 lastRowid = 0;
  qint64 count = -1;

  enum class Mode { Stream, Keyset, Cache } mode = Mode::Stream;
  QVector<qint64> keys;                 // keyset mode: rowids in order
  QVector<QVariantList> rows;           // cache mode: every column of every row
  qsizetype at = 0;                     // index into keys or rows
  std::optional<QVariantList> overlay;  // the current row after Update of an Edit

  // Edit buffer, by table column, in storage form.
  enum class EditMode { None, Add, Edit } edit = EditMode::None;
  std::vector<EditCell> buf;
  std::vector<unsigned char> changed;
  qint64 newRowid = 0;  // the counter AddNew handed out
  // The defaults AddNew fills in that are values, by table column, made
  // for the table facts `defaultsOf`.
  std::vector<EditCell> defaults;
  std::vector<DefaultSpec::Type> defaultTypes;  // each column's kind of default
  std::vector<size_t> defaulted;                // the columns whose default is a value, Now or Today
  const TableInfo* defaultsOf = nullptr;
  qint64 editRowid = 0;

  ~Impl() { Release(); }

  void Release() {
    ForgetCells();
    if (!db) return;
    Stmt* owned[] = {base, aux, insert, insertCounted};
    for (Stmt* s : owned) db->Release(s);
    base = aux = cur = insert = insertCounted = nullptr;
    db->recordsets.removeOne(this);
    db = nullptr;
  }

  Database::Impl& Db() const {
    if (!db) throw MakeError(errNoCurrentRecord, QStringLiteral("the recordset is closed"));
    return *db;
  }

  int VisibleCount() const { return base ? int(base->names.size()) - hidden : 0; }

  int Column(const QString& name) const {
    int i = base ? base->index.Find(QStringView(name)) : -1;
    return i >= hidden ? i - hidden : -1;
  }

  struct LiteralHit {
    const char* name = nullptr;
    int column = -1;
    quint64 stmt = 0;  // the statement's serial
    int generation = -1;
    size_t size = 0;
    char text[32] = {};  // the name's text when it was found, with its zero
  };

  // A name given as a C string in an array of `capacity` characters, up to
  // its first zero: plain ASCII is looked up as it is, anything else as the
  // UTF-8 text it is. A loop names the same fields by the same literals row
  // after row, so the last finds are kept by the literal's address with its
  // text; a kept find counts only for the same statement as described then
  // and while the address holds the same text, so an address reused for
  // other text is looked up anew. Inlined into each caller: the look-up of
  // a kept find is shorter than the call.
  [[gnu::always_inline]] int Column(const char* name, size_t capacity) const {
    if (!base) return -1;
    // The address's slot and the three after it: the few literals of one
    // loop seldom share them all. Each is asked here, where a row of
    // fields set by name asks four times a row or more.
    const size_t home = size_t((quint64(quintptr(name)) * 0x9E3779B97F4A7C15ull) >> 60);
    for (size_t k = 0; k < 4; ++k)
      if (const LiteralHit& hit = literalHits[(home + k) % 16];
          hit.name == name && KeptFind(hit, name, capacity)) {
        foundSlot = int((home + k) % 16);
        return hit.column >= hidden ? hit.column - hidden : -1;
      }
    return FindLiteral(name, capacity, home);
  }

  // The kept find of `name` counts: the same statement as described then,
  // and the kept text with its zero at the address (the name's length is
  // the kept one).
  [[gnu::always_inline]] bool KeptFind(const LiteralHit& hit, const char* name, size_t capacity) const {
    if (hit.stmt != base->serial || hit.generation != base->generation || hit.size >= capacity) return false;
    return SameBytes(hit.text, name, hit.size + 1);
  }

  // Whether the n bytes (1 to sizeof LiteralHit::text) at a and at b are
  // the same, compared a word at a time: the last word, or the last half
  // word, overlaps the one before rather than reading past the n bytes.
  [[gnu::always_inline]] static bool SameBytes(const char* a, const char* b, size_t n) {
    const auto word = [](const char* p) {
      quint64 w;
      std::memcpy(&w, p, sizeof w);
      return w;
    };
    const auto half = [](const char* p) {
      quint32 w;
      std::memcpy(&w, p, sizeof w);
      return w;
    };
    if (n >= 8) {
      for (size_t k = 0; k + 8 < n; k += 8)
        if (word(a + k) != word(b + k)) return false;
      return word(a + n - 8) == word(b + n - 8);
    }
    if (n >= 4) return half(a) == half(b) && half(a + n - 4) == half(b + n - 4);
    for (size_t k = 0; k < n; ++k)
      if (a[k] != b[k]) return false;
    return true;
  }

  int FindLiteral(const char* name, size_t capacity, size_t home) const {
    foundSlot = -1;
    const size_t size = qstrnlen(name, capacity);
    for (size_t k = 0; k < size; ++k)
      if (uchar(name[k]) >= 0x80) return Column(QString::fromUtf8(name, qsizetype(size)));
    int i = base->index.Find(QLatin1StringView(name, qsizetype(size)));
    if (i >= 0 && size < capacity && size < sizeof LiteralHit::text) {
      // A free or stale slot of the four, else the home slot.
      size_t slot = home;
      for (size_t k = 0; k < 4; ++k) {
        const LiteralHit& hit = literalHits[(home + k) % 16];
        if (!hit.name || hit.stmt != base->serial || hit.generation != base->generation) {
          slot = home + k;
          break;
        }
      }
      foundSlot = int(slot % 16);
      LiteralHit& hit = literalHits[foundSlot];
      hit.name = name;
      hit.column = i;
      hit.stmt = base->serial;
      hit.generation = base->generation;
      hit.size = size;
      std::memcpy(hit.text, name, size + 1);
    }
    return i >= hidden ? i - hidden : -1;
  }

  // A field's name as the caller wrote it, read only to word an error.
  struct LiteralName {
    const char* text;
    size_t capacity;
  };
  mutable LiteralHit literalHits[16];  // by the top four bits of the address's hash
  mutable int foundSlot = -1;          // the slot of Column's last find by a literal, -1 none kept

  // The fields the record being edited had set by a literal so far, and
  // where the last records' were found, in the order they were set: a
  // loop sets the same names in the same order record after record, so
  // the k-th field of this record is tried first against the k-th one's
  // kept find and table column. It counts only while that find counts
  // (KeptFind: the same literal and text, the same statement as
  // described) for the same table facts and kind of edit, the ones the
  // table column was worked out for (Target).
  static constexpr unsigned kInOrder = 16;
  struct InOrder {
    const TableInfo* table = nullptr;  // null: nothing kept
    int slot = 0;                      // of literalHits
    int column = -1;                   // the slot's find then (LiteralHit::column)
    int tc = -1;
    EditMode edit = EditMode::None;
  };
  InOrder inOrder[kInOrder];
  unsigned setAt = 0;  // fields set by a literal since AddNew or Edit

  // The table column the field named by the literal goes to, as Target
  // finds it for what Column finds, and noted for the next record. One
  // copy for every typed setter: a row of a bulk insert runs more code
  // than the processor keeps at hand, and each setter's own copy of the
  // look-up would be fetched anew every row.
  [[gnu::noinline]] int TargetByLiteral(const char* name, size_t capacity) {
    if (setAt < kInOrder) {
      const InOrder& kept = inOrder[setAt];
      const LiteralHit& hit = literalHits[kept.slot];
      // The slot may have been taken since by another text at the same
      // address: its find counts only for the column the table column was
      // worked out from.
      if (kept.table == table.get() && kept.table && kept.edit == edit && hit.name == name &&
          hit.column == kept.column && base && KeptFind(hit, name, capacity)) [[likely]] {
        ++setAt;
        return kept.tc;
      }
    }
    const int tc = Target(Column(name, capacity), LiteralName{name, capacity});
    if (setAt < kInOrder) {
      InOrder& kept = inOrder[setAt++];
      kept.table = foundSlot >= 0 ? table.get() : nullptr;
      kept.slot = foundSlot >= 0 ? foundSlot : 0;
      kept.column = foundSlot >= 0 ? literalHits[foundSlot].column : -1;
      kept.tc = tc;
      kept.edit = edit;
    }
    return tc;
  }

  // ---- Reading the current record --------------------------------------------

  const QVariantList* RowCopy() const {
    if (mode == Mode::Cache) return &rows.at(at);
    if (overlay) return &*overlay;
    return nullptr;
  }

  QVariant Raw(int col) const {  // col counts the hidden columns
    if (const QVariantList* row = RowCopy()) return row->at(col);
    return RawCell(Cell(col));
  }

  QVariantList RawRow() const {
    QVariantList row;
    int n = int(base->names.size());
    row.reserve(n);
    for (int i = 0; i < n; ++i) row.append(Raw(i));
    return row;
  }

  qint64 CurrentRowid() const { return Raw(rowidCol).toLongLong(); }

  // A field as the caller reads it: a declared number column's value read
  // through its declaration (ThroughDeclaration), any other as stored.
  QVariant Value(int visible) const {
    const int col = visible + hidden;
    const stored::Column* declared = base->DeclaredAt(col);
    if (!declared) [[likely]]
      return StoredValue(visible);
    return ThroughDeclaration(declared, StoredValue(visible));
  }

  // The field as its column's type holds it, with no declaration read.
  QVariant StoredValue(int visible) const {
    int col = visible + hidden;
    if (edit != EditMode::None && editChecked && toTable.value(visible, -1) >= 0)
      return FromStorage(base->kinds.at(col), buf[size_t(toTable.at(visible))].Value());
    if (edit == EditMode::Add) return QVariant();  // a computed column of a new record
    if (deleted) throw MakeError(errRecordDeleted);
    if (!onRow) throw MakeError(errNoCurrentRecord);
    if (const QVariantList* row = RowCopy()) return FromStorage(base->kinds.at(col), row->at(col));
    return FromCell(base->kinds.at(col), Cell(col));
  }

  // The current row's value of a column, read through the value calls:
  // one look-up of the column where each column call makes its own, for
  // lists that read a few fields of hundreds of thousands of rows. The
  // engine is asked once a field a row (each ask takes the connection's
  // checks, about 65 instructions): a reader tries a field's typed reads
  // in turn, then Field, and every one takes the cell asked first. The
  // engine's row stays where it is until its statement steps or is reset,
  // so the cells are forgotten at every move (ForgetCells). Valid until
  // the statement moves; the connection serves one thread.
  [[gnu::always_inline]] sqlite3_value* Cell(int col) const {
    if (unsigned(col) < kKeptCells && (askedCells >> col) & 1) [[likely]]
      return cells[size_t(col)];
    return AskCell(col);
  }
  [[gnu::noinline]] sqlite3_value* AskCell(int col) const {
    sqlite3_value* cell = sqlite3_column_value(cur->st, col);
    if (unsigned(col) < kKeptCells) {
      cells[size_t(col)] = cell;
      askedCells |= quint64(1) << col;
    }
    return cell;
  }
  // The engine's cells asked of the current row, by column counting the
  // hidden ones; a bit of askedCells for each one asked (columns past the
  // first kKeptCells are asked each time).
  static constexpr unsigned kKeptCells = 64;
  mutable sqlite3_value* cells[kKeptCells] = {};
  mutable quint64 askedCells = 0;
  // Called wherever cur steps, is reset or is another statement.
  void ForgetCells() { askedCells = 0; }

  // The last stored date text a column read and the date it reads as
  // (ParseStoredDate, which depends on the text alone): a list's rows
  // bear the same day many times over, one day after another.
  struct LastDate {
    int size = -1;
    char text[19] = {};
    QDateTime date;
  };
  mutable std::vector<LastDate> lastDates;  // by column, counting the hidden ones
  QDateTime StoredDate(int col, const char* text, int size) const {
    if (size < 0 || size > int(sizeof LastDate::text)) return ParseStoredDate(text, size);
    if (size_t(col) >= lastDates.size()) lastDates.resize(size_t(col) + 1);
    LastDate& last = lastDates[size_t(col)];
    if (last.size == size && std::memcmp(last.text, text, size_t(size)) == 0) return last.date;
    last.date = ParseStoredDate(text, size);
    last.size = size;
    std::memcpy(last.text, text, size_t(size));
    return last.date;
  }

  // The stored text of a field that Value gives back as that very text, or
  // whose text Value's gives: a whole number read as a qlonglong is written
  // as the engine writes it (the digits, a minus before them).
  bool Utf8(int visible, const char** text, int* size) const {
    const int col = visible + hidden;
    if (edit != EditMode::None || deleted || !onRow || RowCopy()) return false;
    const Kind kind = base->kinds.at(col);
    sqlite3_value* cell = Cell(col);
    if (const stored::Column* declared = base->DeclaredAt(col))
      return DeclaredUtf8(*declared, kind, cell, text, size);
    const int type = sqlite3_value_type(cell);
    // A date column reads a stored date as a date; any other column gives
    // its stored text as it is. A text column gives the engine's text of
    // whatever it holds.
    const bool asText = (type == SQLITE_TEXT && kind != Kind::Date) ||
                        (type != SQLITE_NULL && type != SQLITE_BLOB && kind == Kind::Text) ||
                        (type == SQLITE_INTEGER && (kind == Kind::Integer || kind == Kind::Raw));
    if (!asText) return false;
    *text = reinterpret_cast<const char*>(sqlite3_value_text(cell));
    *size = sqlite3_value_bytes(cell);
    return *text != nullptr;
  }

  // Utf8 of a declared number column: its stored text when reading it
  // through its declaration gives that very text, a number in the
  // program's plain form ("1234,5", "-12") within the amounts' bound, as a
  // column kept as text holds its prices line after line. Any other text
  // (an older file's point, a blank, the mark's cases) goes through Field.
  // The number the text reads as into `read` unless that is null.
  static bool DeclaredUtf8(const stored::Column& declared, Kind kind, sqlite3_value* cell, const char** text,
                           int* size, double* read = nullptr) {
    if (declared.form != stored::Form::Text || (kind != Kind::Text && kind != Kind::Raw) ||
        sqlite3_value_type(cell) != SQLITE_TEXT)
      return false;
    const char* utf8 = reinterpret_cast<const char*>(sqlite3_value_text(cell));
    const int bytes = sqlite3_value_bytes(cell);
    double number = 0;
    if (!utf8 || !vb::CDblOfPlainUtf8(utf8, bytes, &number) || !stored::InAmountBound(number)) return false;
    *text = utf8;
    *size = bytes;
    if (read) *read = number;
    return true;
  }

  bool PlainNumber(int visible, double* value) const {
    const int col = visible + hidden;
    if (edit != EditMode::None || deleted || !onRow || RowCopy()) return false;
    const stored::Column* declared = base->DeclaredAt(col);
    if (!declared) return false;
    const char* text = nullptr;
    int size = 0;
    return DeclaredUtf8(*declared, base->kinds.at(col), Cell(col), &text, &size, value);
  }

  bool Int64(int visible, qint64* value) const {
    const int col = visible + hidden;
    if (edit != EditMode::None || deleted || !onRow || RowCopy()) return false;
    const Kind kind = base->kinds.at(col);
    if (kind != Kind::Integer && kind != Kind::Raw) return false;
    sqlite3_value* cell = Cell(col);
    if (sqlite3_value_type(cell) != SQLITE_INTEGER) return false;
    *value = sqlite3_value_int64(cell);
    // A declared number column's number past its bound is read through its
    // declaration.
    return !base->DeclaredAt(col) || stored::InAmountBound(double(*value)) || WritesAsStored();
  }

  bool Double(int visible, double* value) const {
    const int col = visible + hidden;
    if (edit != EditMode::None || deleted || !onRow || RowCopy()) return false;
    const Kind kind = base->kinds.at(col);
    sqlite3_value* cell = Cell(col);
    const int type = sqlite3_value_type(cell);
    // As Value reads it: a Double or Currency column gives any stored
    // number as a double; a stored fraction is a double anywhere but in a
    // Boolean, Single or Text column, which convert it.
    const bool number = kind == Kind::Real || kind == Kind::Currency;
    const bool asDouble =
        (type == SQLITE_INTEGER && number) ||
        (type == SQLITE_FLOAT && kind != Kind::Boolean && kind != Kind::Single && kind != Kind::Text);
    if (!asDouble) return false;
    *value = sqlite3_value_double(cell);
    return !base->DeclaredAt(col) || stored::InAmountBound(*value) || WritesAsStored();
  }

  bool Null(int visible) const {
    if (edit != EditMode::None || deleted || !onRow || RowCopy()) return false;
    // Every kind reads a stored Null as Null (FromCell), and a declaration
    // hands it out as it is (stored::Declared).
    return sqlite3_value_type(Cell(visible + hidden)) == SQLITE_NULL;
  }

  // The current row's stored cell of a visible column, when the row is
  // read from the statement itself (no edit, copy or deleted record): the
  // typed reads take their value from it where its type is the one asked
  // for; null otherwise.
  sqlite3_value* StoredCell(int visible, Kind* kind) const {
    if (edit != EditMode::None || deleted || !onRow || RowCopy()) return nullptr;
    const int col = visible + hidden;
    if (base->DeclaredAt(col)) return nullptr;  // read through its declaration
    *kind = base->kinds.at(col);
    return Cell(col);
  }

  // ---- Statements -----------------------------------------------------------------

  QString TableSelect() const {
    return QStringLiteral("SELECT rowid AS _kv_rowid, * FROM %1").arg(Quote(table->name));
  }

  QStringList OrderFields() const {
    QStringList fields;
    if (index && !index->rowidOnly)
      for (int c : index->columns) fields.append(Quote(table->columns.at(c).name));
    return fields;
  }

  QString OrderBy(bool descending) const {
    QStringList parts = OrderFields();
    parts.append(QStringLiteral("rowid"));
    if (descending)
      for (QString& p : parts) p += QStringLiteral(" DESC");
    return QStringLiteral(" ORDER BY ") + parts.join(QStringLiteral(", "));
  }

  void SetAux(Stmt* s) {
    ForgetCells();
    if (aux && aux != s) db->Release(aux);
    aux = s;
  }

  bool StepCur() {
    ForgetCells();
    bool row = Db().Step(cur, storedText, false, &work);
    return row;
  }

  void ArriveAt(bool row) {
    onRow = row;
    deleted = false;
    overlay.reset();
    if (row) {
      bof = eof = false;
      lastRowid = rowidCol >= 0 ? CurrentRowid() : 0;
    } else {
      eof = true;
    }
  }

  void DropEdit() { edit = EditMode::None; }  // the buffer is kept for the next record

  // ---- Moving --------------------------------------------------------------------

  void Restart() {
    DropEdit();
    mode = Mode::Stream;
    keys.clear();
    rows.clear();
    pendingForward = false;
    SetAux(nullptr);
    cur = base;
    ForgetCells();
    sqlite3_reset(base->st);
    bool row = StepCur();
    ordinal = row ? 0 : -1;
    ArriveAt(row);
    if (!row) bof = true;
  }

  void BuildKeyset() {
    QVector<qint64> list;
    Stmt* s = Db().Acquire(QStringLiteral("SELECT rowid FROM %1").arg(Quote(table->name)) + OrderBy(false));
    try {
      while (db->Step(s)) list.append(sqlite3_column_int64(s->st, 0));
    } catch (...) {
      db->Release(s);
      throw;
    }
    db->Release(s);
    // Where the current record is in the new list.
    qsizetype pos = -1;
    if (onRow || deleted) pos = list.indexOf(lastRowid);
    if (pos < 0 && (onRow || deleted)) pos = ordinal >= 0 ? qMin<qsizetype>(ordinal, list.size()) : 0;
    if (pos < 0) pos = eof ? list.size() : -1;
    keys = list;
    at = pos;
    mode = Mode::Keyset;
    pendingForward = false;
    SetAux(Db().Acquire(TableSelect() + QStringLiteral(" WHERE rowid = ?1")));
    cur = aux;
    if (onRow && at >= 0 && at < keys.size()) FetchKey();
  }

  bool FetchKey() {
    ForgetCells();
    sqlite3_reset(aux->st);
    sqlite3_bind_int64(aux->st, 1, keys.at(at));
    return StepCur();
  }

  // Keyset mode: moves by step (+1/-1) to the next record that still exists.
  void KeysetMove(int step) {
    if (deleted && step > 0) {
      // The deleted key was taken out: the next record is at the same place.
    } else {
      at += step;
    }
    while (at >= 0 && at < keys.size()) {
      if (FetchKey()) {
        ordinal = at;
        ArriveAt(true);
        return;
      }
      keys.remove(at);
      if (step < 0) --at;
    }
    onRow = deleted = false;
    overlay.reset();
    if (at < 0) {
      at = -1;
      bof = true;
    } else {
      at = keys.size();
      eof = true;
    }
  }

  // Moving back needs the rows kept: a table keeps its keys, a query its rows.
  void LeaveStream() {
    if (mode != Mode::Stream) return;
    if (isTable)
      BuildKeyset();
    else
      BuildCache();
  }

  void BuildCache() {
    qint64 current = ordinal;
    bool wasOnRow = onRow || deleted;
    QVector<QVariantList> list;
    ForgetCells();
    sqlite3_reset(base->st);
    int n = int(base->names.size());
    while (Db().Step(base, storedText, false, &work)) {
      QVariantList row;
      row.reserve(n);
      for (int i = 0; i < n; ++i) row.append(RawColumn(base->st, i));
      list.append(row);
    }
    sqlite3_reset(base->st);
    rows = list;
    mode = Mode::Cache;
    at = wasOnRow ? qBound<qsizetype>(0, current, rows.size()) : (eof ? rows.size() : -1);
  }

  void CacheMove(int step) {
    if (!(deleted && step > 0)) at += step;
    onRow = deleted = false;
    overlay.reset();
    if (at < 0) {
      at = -1;
      bof = true;
    } else if (at >= rows.size()) {
      at = rows.size();
      eof = true;
    } else {
      ordinal = at;
      onRow = true;
      bof = eof = false;
      if (rowidCol >= 0) lastRowid = CurrentRowid();
    }
  }

  // After a Seek: a statement that goes on from the found record in the
  // index's order.
  void EstablishForward() {
    pendingForward = false;
    QVariantList values;
    bool hasNull = false;
    if (index && !index->rowidOnly) {
      for (int c : index->columns) {
        QVariant v = Raw(c + hidden);
        hasNull = hasNull || !v.isValid();
        values.append(v);
      }
    }
    if (hasNull) {
      BuildKeyset();
      return;
    }
    values.append(lastRowid);
    QStringList fields = OrderFields();
    fields.append(QStringLiteral("rowid"));
    QStringList marks;
    for (int i = 0; i < values.size(); ++i) marks.append(QStringLiteral("?%1").arg(i + 1));
    QString where = fields.size() == 1
                        ? QStringLiteral(" WHERE rowid > ?1")
                        : QStringLiteral(" WHERE (%1) > (%2)").arg(fields.join(u','), marks.join(u','));
    Stmt* s = Db().Acquire(TableSelect() + where + OrderBy(false));
    try {
      db->Bind(s, values);
    } catch (...) {
      db->Release(s);
      throw;
    }
    SetAux(s);
    cur = aux;
    ordinal = -1;
  }

  void MoveNext() {
    Db();
    if (eof) throw MakeError(errNoCurrentRecord);
    DropEdit();
    if (bof && !onRow && !deleted) {
      Restart();
      return;
    }
    if (mode == Mode::Keyset) return KeysetMove(1);
    if (mode == Mode::Cache) return CacheMove(1);
    if (pendingForward) {
      EstablishForward();
      if (mode == Mode::Keyset) return KeysetMove(1);
    }
    bool row = StepCur();
    if (ordinal >= 0) ++ordinal;
    ArriveAt(row);
  }

  void MovePrevious() {
    Db();
    if (bof) throw MakeError(errNoCurrentRecord);
    DropEdit();
    LeaveStream();
    if (mode == Mode::Keyset)
      KeysetMove(-1);
    else
      CacheMove(-1);
  }

  void MoveLast() {
    Db();
    DropEdit();
    LeaveStream();
    deleted = false;
    if (mode == Mode::Keyset) {
      at = keys.size();
      KeysetMove(-1);
    } else {
      at = rows.size();
      CacheMove(-1);
    }
    if (!onRow) eof = bof = true;
  }

  void MoveFirst() {
    Db();
    DropEdit();
    if (mode == Mode::Stream) return Restart();
    deleted = false;
    at = -1;
    if (mode == Mode::Keyset)
      KeysetMove(1);
    else
      CacheMove(1);
    if (!onRow) eof = bof = true;
  }

  // ---- Editing -------------------------------------------------------------------

  void CheckEditable() {
    Db();
    if (storedText) throw MakeError(errNotAllowed);
    if (editChecked) {
      if (!table || rowidCol < 0)
        throw MakeError(errNotAllowed, QStringLiteral("the query has no key of its table"));
      return;
    }
    editChecked = true;
    if (isTable) return;
    // A query: its columns must come from one table whose key is among them.
    QString tableName;
    int n = int(base->names.size());
    for (int i = 0; i < n; ++i) {
      const char* t = sqlite3_column_table_name(base->st, i);
      if (!t) continue;
      QString name = QString::fromUtf8(t);
      if (tableName.isEmpty()) tableName = name;
      if (name.compare(tableName, Qt::CaseInsensitive) != 0) {
        tableName.clear();
        break;
      }
    }
    std::shared_ptr<TableInfo> info = tableName.isEmpty() ? nullptr : db->Table(tableName);
    if (!info || info->rowidAlias < 0)
      throw MakeError(errNotAllowed, QStringLiteral("the query has no key of its table"));
    QVector<int> map(n, -1);
    int keyCol = -1;
    for (int i = 0; i < n; ++i) {
      const char* origin = sqlite3_column_origin_name(base->st, i);
      if (!origin || !sqlite3_column_table_name(base->st, i)) continue;
      map[i] = info->byName.Find(QString::fromUtf8(origin));
      if (map[i] == info->rowidAlias && keyCol < 0) keyCol = i;
    }
    if (keyCol < 0) throw MakeError(errNotAllowed, QStringLiteral("the query has no key of its table"));
    table = info;
    rowidCol = keyCol;
    toTable = map;
    if (onRow) lastRowid = CurrentRowid();
  }

  void AddNew() {
    // What CheckEditable lets through, without asking it row after row.
    if (!db || storedText || !editChecked || !table || rowidCol < 0) CheckEditable();
    DropEdit();
    const size_t n = size_t(table->columns.size());
    if (buf.size() != n) buf.resize(n);
    if (changed.size() != n) changed.resize(n);
    std::fill(changed.begin(), changed.end(), 0);
    if (defaultsOf != table.get()) {
      defaults.assign(n, EditCell());
      defaultTypes.assign(n, DefaultSpec::None);
      defaulted.clear();
      for (size_t i = 0; i < n; ++i) {
        const DefaultSpec& def = table->columns.at(qsizetype(i)).def;
        defaultTypes[i] = def.type;
        if (def.type == DefaultSpec::Value) defaults[i].Set(def.value);
        if (def.type == DefaultSpec::Value || def.type == DefaultSpec::Now || def.type == DefaultSpec::Today)
          defaulted.push_back(i);
      }
      defaultsOf = table.get();
    }
    // Every field Null, then the few with a default: a table of many
    // columns has defaults in some, and a bulk insert comes here row after
    // row.
    EditCell* slot = buf.data();
    for (size_t i = 0; i < n; ++i) slot[i].SetNull();
    for (const size_t i : defaulted) {
      switch (defaultTypes[i]) {
        case DefaultSpec::Value:
          slot[i].Set(defaults[i]);
          break;
        case DefaultSpec::Now:
          slot[i].SetDate(platform::Now());
          break;
        case DefaultSpec::Today:
          slot[i].SetText(DateText(platform::Today()));
          break;
        default:
          slot[i].SetNull();
          break;
      }
    }
    newRowid = table->rowidAlias >= 0 ? db->ReserveCounter(*table, reservation) : 0;
    if (table->rowidAlias >= 0) slot[table->rowidAlias].SetInt(newRowid);
    edit = EditMode::Add;
    setAt = 0;
  }

  void Edit() {
    CheckEditable();
    if (deleted) throw MakeError(errRecordDeleted);
    if (!onRow) throw MakeError(errNoCurrentRecord);
    DropEdit();
    const size_t n = size_t(table->columns.size());
    if (buf.size() != n) buf.resize(n);
    for (EditCell& cell : buf) cell.SetNull();
    changed.assign(n, 0);
    for (int v = 0; v < toTable.size(); ++v)
      if (toTable.at(v) >= 0) buf[size_t(toTable.at(v))].Set(Raw(v + hidden));
    editRowid = CurrentRowid();
    edit = EditMode::Edit;
    setAt = 0;
  }

  // A caller's value in the column's storage form; the field is named only
  // when the value is refused.
  QVariant Convert(const ColumnInfo& col, const QVariant& value) const {
    try {
      return ToStorage(col.kind, col.dataType, value, QString());
    } catch (const Error& e) {
      throw MakeError(e.Number(), table->name + u'.' + col.name);
    }
  }

  // The table column a caller's value for the visible column v goes to,
  // when the record is being edited and the field can be written; v is
  // what Column() found for name (-1 none), name is only read to word an
  // error.
  template <typename Name>
  int Target(int v, const Name& name) const {
    const int tc = edit != EditMode::None && v >= 0 && v < toTable.size() ? toTable.at(v) : -1;
    if (tc < 0 || (edit == EditMode::Edit && table->columns.at(tc).rowidAlias)) [[unlikely]]
      TargetRefused(v, name);
    return tc;
  }

  // Why Target refuses: the first of its reasons that holds.
  template <typename Name>
  [[noreturn]] Q_DECL_COLD_FUNCTION Q_NEVER_INLINE void TargetRefused(int v, const Name& name) const {
    if (edit == EditMode::None) throw MakeError(errUpdateWithoutEdit);
    if (v < 0) throw MakeError(errItemNotFound, NameText(name));
    throw MakeError(errNotAllowed, QStringLiteral("field '%1' cannot be updated").arg(NameText(name)));
  }

  template <typename Name>
  void SetField(int v, const Name& name, const QVariant& value) {
    Store(Target(v, name), value);
  }

  // A caller's value into the table column tc.
  void Store(int tc, const QVariant& value) {
    const ColumnInfo& col = table->columns.at(tc);
    EditCell& slot = buf[size_t(tc)];
    if (!value.isValid()) {
      if (col.kind == Kind::Boolean && !col.required)
        slot.SetInt(0);  // a Yes/No field holds no Null
      else
        slot.SetNull();
    } else if (!StoreAsIs(col.kind, value, slot)) {
      slot.Set(Convert(col, value));
    }
    changed[size_t(tc)] = 1;
  }

  // A typed value (see Recordset::SetField): held as set() makes it when
  // fits() says the column takes it as it is, else stored as Store stores
  // it as the QVariant boxed() makes.
  template <typename Fits, typename Set, typename Boxed>
  void SetTyped(int tc, Fits fits, Set set, Boxed boxed) {
    if (!fits(table->columns.at(tc))) return Store(tc, boxed());
    set(buf[size_t(tc)]);
    changed[size_t(tc)] = 1;
  }

  // The storage form of the values a column of the kind takes as they are
  // (ToStorage gives the same): a text into a text column, a double into a
  // Double column, a truth value into a Yes/No column. False for the rest.
  static bool StoreAsIs(Kind kind, const QVariant& value, EditCell& slot) {
    const int id = value.typeId();
    if (kind == Kind::Text && id == QMetaType::QString) {
      slot.SetText(*static_cast<const QString*>(value.constData()));
      return true;
    }
    if (kind == Kind::Real && id == QMetaType::Double) {
      slot.SetReal(*static_cast<const double*>(value.constData()));
      return true;
    }
    if (kind == Kind::Boolean && id == QMetaType::Bool) {
      slot.SetInt(*static_cast<const bool*>(value.constData()) ? -1 : 0);
      return true;
    }
    if (kind == Kind::Date && id == QMetaType::QDateTime) {
      // A date VB holds is written as its text; any other goes to
      // ToStorage, which refuses it.
      const QDateTime& dt = *static_cast<const QDateTime*>(value.constData());
      if (!dt.isValid() || !vb::internal::InDateRange(dt.date())) return false;
      slot.SetDate(dt);
      return true;
    }
    return false;
  }

  static QString NameText(const QString& name) { return name; }
  static QString NameText(const LiteralName& name) {
    return QString::fromUtf8(name.text, qsizetype(qstrnlen(name.text, name.capacity)));
  }

  // The INSERT of the new record with every column but `skip` (-1 none),
  // its values bound. The texts are bound from buffers of this recordset,
  // which outlive the statement's bindings (Release clears them).
  Stmt* BindInsert(int skip) {
    Stmt*& s = skip < 0 ? insert : insertCounted;
    const int n = int(table->columns.size());
    if (!s) {
      QStringList cols, marks;
      for (int i = 0; i < n; ++i) {
        if (i == skip) continue;
        cols.append(Quote(table->columns.at(i).name));
        marks.append(QStringLiteral("?%1").arg(marks.size() + 1));
      }
      s = Db().Acquire(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                           .arg(Quote(table->name), cols.join(u','), marks.join(u',')));
    }
    if (insertText.size() != size_t(n)) insertText.resize(size_t(n));
    for (int i = 0, p = 1; i < n; ++i)
      if (i != skip) buf[size_t(i)].Bind(s->st, p++, insertText[size_t(i)]);
    return s;
  }

  // Whether every value the record's INSERT (every column but `skip`) or
  // UPDATE (the columns changed) `s` writes into its row is one the bounds
  // hook lets pass, held here before the step, from the checked columns of
  // the statement's facts: a bulk insert then costs the hook no look at its
  // rows. Left leaves the row to the hook, the facts read; NotAsked, the
  // step's values are not checked or the facts are of another table's.
  using OwnRow = Database::Impl::OwnRow;
  OwnRow OwnRowHeld(Stmt* s, int skip, bool changedOnly) {
    const BoundTable* facts = Db().OwnWriteFacts(s, *table);
    if (!facts) return OwnRow::NotAsked;
    for (const BoundColumn& column : facts->columns) {
      const size_t c = size_t(column.column);
      if (column.column == skip || (changedOnly && !changed[c])) continue;
      if (c >= buf.size() || !HeldBeforeStep(column, buf[c])) return OwnRow::Left;
    }
    return OwnRow::Held;
  }

  void Update() {
    if (edit == EditMode::None) throw MakeError(errUpdateWithoutEdit);
    Database::Impl& d = Db();
    int n = int(table->columns.size());
    if (edit == EditMode::Add) {
      // The counter AddNew handed out is left to the engine where it gives
      // that very value: it then finds the row's place without looking the
      // key up first.
      const int key = table->rowidAlias;
      const bool engineCounts = key >= 0 && buf[size_t(key)].type == EditCell::Type::Int &&
                                buf[size_t(key)].i == newRowid &&
                                d.EngineGivesCounter(*table, newRowid, reservation);
      Stmt* s = BindInsert(engineCounts ? key : -1);
      qint64 storedAs = 0;
      try {
        d.Step(s, false, true, nullptr, OwnRowHeld(s, engineCounts ? key : -1, false));
        storedAs = sqlite3_last_insert_rowid(d.handle);
        if (engineCounts && storedAs != newRowid) {
          // Something wrote to the table past the layer (the raw handle):
          // the record is stored as its own key says, as without the above.
          sqlite3_reset(s->st);
          d.Run(QStringLiteral("DELETE FROM %1 WHERE rowid = ?1").arg(Quote(table->name)), {storedAs});
          s = BindInsert(-1);
          d.Step(s, false, true, nullptr, OwnRowHeld(s, -1, false));
          storedAs = sqlite3_last_insert_rowid(d.handle);
        }
      } catch (...) {
        sqlite3_clear_bindings(s->st);
        throw;
      }
      if (key >= 0) d.CounterStored(*table, storedAs, reservation);
      sqlite3_reset(s->st);
      if (count >= 0) ++count;
      DropEdit();
      return;
    }
    QStringList sets;
    QVariantList values;
    for (int i = 0; i < n; ++i) {
      if (!changed[size_t(i)]) continue;
      values.append(buf[size_t(i)].Value());
      sets.append(QStringLiteral("%1 = ?%2").arg(Quote(table->columns.at(i).name)).arg(values.size()));
    }
    if (!sets.isEmpty()) {
      values.append(editRowid);
      Stmt* s = d.Acquire(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?%3")
                              .arg(Quote(table->name), sets.join(QStringLiteral(", ")))
                              .arg(values.size()));
      int changes = 0;
      try {
        d.Bind(s, values);
        d.Step(s, false, false, nullptr, OwnRowHeld(s, -1, true));
        changes = sqlite3_changes(d.handle);
      } catch (...) {
        d.Release(s);
        throw;
      }
      d.Release(s);
      if (changes == 0) throw MakeError(errRecordDeleted);
      // The record shows its new values until the recordset moves.
      if (onRow && CurrentRowid() == editRowid) {
        QVariantList row = RawRow();
        for (int v = 0; v < toTable.size(); ++v)
          if (toTable.at(v) >= 0 && changed[size_t(toTable.at(v))])
            row[v + hidden] = buf[size_t(toTable.at(v))].Value();
        if (mode == Mode::Cache)
          rows[at] = row;
        else
          overlay = row;
      }
    }
    DropEdit();
  }

  void Delete() {
    CheckEditable();
    if (deleted) throw MakeError(errRecordDeleted);
    if (!onRow) throw MakeError(errNoCurrentRecord);
    DropEdit();
    qint64 rowid = CurrentRowid();
    Db().Run(QStringLiteral("DELETE FROM %1 WHERE rowid = ?1").arg(Quote(table->name)), {rowid});
    if (count > 0) --count;
    lastRowid = rowid;
    if (mode == Mode::Keyset) keys.remove(at);
    if (mode == Mode::Cache) rows.remove(at);
    onRow = false;
    deleted = true;
    overlay.reset();
  }

  // ---- Index and Seek -----------------------------------------------------------

  void SetIndex(const QString& jetName) {
    Db();
    if (!isTable) throw MakeError(errNotAllowed, QStringLiteral("an index needs a table recordset"));
    const IndexInfo* idx = table->FindIndex(jetName);
    if (!idx) throw MakeError(errItemNotFound, jetName);
    for (int c : idx->columns)
      if (c < 0) throw MakeError(errItemNotFound, jetName);
    index = idx;
    Stmt* s = Db().Acquire(TableSelect() + OrderBy(false));
    db->Release(base);
    base = s;
    count = -1;
    Restart();
  }

  bool Seek(const QString& comparison, const QVariantList& keyValues) {
    Db();
    if (!isTable || !index) throw MakeError(errNotAllowed, QStringLiteral("Seek needs a current index"));
    QString op = comparison.trimmed();
    bool descending = op == u"<" || op == u"<=";
    if (op != u"=" && op != u">=" && op != u">" && !descending) throw MakeError(errSyntax, comparison);
    QStringList fields;
    QVector<int> cols;
    if (index->rowidOnly) {
      fields.append(QStringLiteral("rowid"));
      cols.append(index->columns.at(0));
    } else {
      fields = OrderFields();
      cols = index->columns;
    }
    if (keyValues.isEmpty() || keyValues.size() > fields.size()) throw MakeError(errParameters, comparison);
    DropEdit();
    QVariantList values;
    QStringList marks;
    for (int i = 0; i < keyValues.size(); ++i) {
      const ColumnInfo& col = table->columns.at(cols.at(i));
      values.append(Convert(col, keyValues.at(i)));
      marks.append(QStringLiteral("?%1").arg(i + 1));
    }
    fields = fields.mid(0, keyValues.size());
    QString where;
    if (op == u"=") {
      QStringList parts;
      for (int i = 0; i < fields.size(); ++i)
        parts.append(fields.at(i) + QStringLiteral(" = ") + marks.at(i));
      where = parts.join(QStringLiteral(" AND "));
    } else {
      where = QStringLiteral("(%1) %2 (%3)").arg(fields.join(u','), op, marks.join(u','));
    }
    Stmt* s = Db().Acquire(TableSelect() + QStringLiteral(" WHERE ") + where + OrderBy(descending) +
                           QStringLiteral(" LIMIT 1"));
    bool found = false;
    ForgetCells();
    try {
      db->Bind(s, values);
      found = db->Step(s);
    } catch (...) {
      db->Release(s);
      throw;
    }
    mode = Mode::Stream;
    keys.clear();
    rows.clear();
    SetAux(s);
    cur = aux;
    ordinal = -1;
    if (found) {
      ArriveAt(true);
      pendingForward = true;
    } else {
      SetAux(nullptr);
      cur = base;
      onRow = deleted = pendingForward = false;
      overlay.reset();
      bof = false;
      eof = true;
    }
    return found;
  }

  qint64 RecordCount() {
    if (mode == Mode::Keyset) return keys.size();
    if (mode == Mode::Cache) return rows.size();
    if (count < 0) {
      Database::Impl& d = Db();
      QString sqlText = isTable ? QStringLiteral("SELECT count(*) FROM %1").arg(Quote(table->name))
                                : QStringLiteral("SELECT count(*) FROM (%1)").arg(sql);
      Stmt* s = d.Acquire(sqlText, storedText);
      try {
        if (!isTable) d.Bind(s, params);
        count = d.Step(s, storedText, false, &work) ? sqlite3_column_int64(s->st, 0) : 0;
      } catch (...) {
        d.Release(s);
        throw;
      }
      d.Release(s);
    }
    return count;
  }
};

namespace internal {

void DetachRecordset(Recordset::Impl* rs) { rs->Release(); }

}  // namespace internal

// ---- Opening -----------------------------------------------------------------------

namespace {

bool LooksLikeName(const QString& text) {
  if (text.isEmpty()) return false;
  for (QChar c : text)
    if (c.isSpace() || c == u'(' || c == u',' || c == u';' || c == u'\'') return false;
  return true;
}

}  // namespace

RecordsetPtr Database::OpenRecordset(const QString& sqlOrTable, const QVariantList& params) {
  QString text = sqlOrTable.trimmed();
  auto impl = std::make_unique<Recordset::Impl>();
  if (LooksLikeName(text)) {
    QString name = text;
    if (name.startsWith(u'[') && name.endsWith(u']')) name = name.mid(1, name.size() - 2);
    if (auto info = d->Table(name)) {
      if (!params.isEmpty()) throw MakeError(errParameters, QStringLiteral("a table takes no parameters"));
      impl->isTable = true;
      impl->table = info;
      impl->editChecked = true;
      impl->hidden = 1;
      impl->rowidCol = 0;
      impl->sql = impl->TableSelect() + impl->OrderBy(false);
    } else if (!text.contains(u' ')) {
      throw MakeError(errNoSuchTable, name);
    }
  }
  if (!impl->isTable) {
    impl->sql = text;
    impl->params = params;
  }
  impl->base = d->Acquire(impl->sql);
  impl->db = d.get();
  d->recordsets.append(impl.get());
  if (impl->isTable) {
    int n = int(impl->table->columns.size());
    impl->toTable.resize(n);
    for (int i = 0; i < n; ++i) impl->toTable[i] = i;
  } else {
    d->Bind(impl->base, params);
  }
  impl->Restart();
  return RecordsetPtr(new Recordset(std::move(impl)));
}

RecordsetPtr Database::OpenStoredQuery(const QString& sql, const QVariantList& params) {
  auto impl = std::make_unique<Recordset::Impl>();
  impl->storedText = true;
  impl->editChecked = true;
  impl->sql = sql.trimmed();
  impl->params = params;
  impl->base = d->Acquire(impl->sql, true);
  impl->db = d.get();
  d->recordsets.append(impl.get());
  d->Bind(impl->base, params);
  impl->Restart();
  return RecordsetPtr(new Recordset(std::move(impl)));
}

// ---- Recordset ------------------------------------------------------------------------

Recordset::Recordset(std::unique_ptr<Impl> impl) : d(std::move(impl)) {}
Recordset::~Recordset() = default;

bool Recordset::Eof() const { return d->eof; }
bool Recordset::Bof() const { return d->bof; }
void Recordset::MoveNext() { d->MoveNext(); }
void Recordset::MovePrevious() { d->MovePrevious(); }
void Recordset::MoveFirst() { d->MoveFirst(); }
void Recordset::MoveLast() { d->MoveLast(); }
qint64 Recordset::RecordCount() { return d->RecordCount(); }

QVariant Recordset::Field(const QString& name) const {
  int v = d->Column(name);
  if (v < 0) throw MakeError(errItemNotFound, name);
  return d->Value(v);
}

QVariant Recordset::FieldByLiteral(const char* name, size_t capacity) const {
  int v = d->Column(name, capacity);
  if (v < 0) throw MakeError(errItemNotFound, Impl::NameText(Impl::LiteralName{name, capacity}));
  return d->Value(v);
}

QVariant Recordset::Field(int index) const {
  if (index < 0 || index >= d->VisibleCount()) throw MakeError(errItemNotFound, QString::number(index));
  return d->Value(index);
}

QVariant Recordset::StoredField(const QString& name) const {
  int v = d->Column(name);
  if (v < 0) throw MakeError(errItemNotFound, name);
  return d->StoredValue(v);
}

QVariant Recordset::StoredField(int index) const {
  if (index < 0 || index >= d->VisibleCount()) throw MakeError(errItemNotFound, QString::number(index));
  return d->StoredValue(index);
}

bool Recordset::FieldUtf8(int index, const char** text, int* size) const {
  if (index < 0 || index >= d->VisibleCount()) return false;
  return d->Utf8(index, text, size);
}

bool Recordset::FieldPlainNumber(int index, double* value) const {
  if (index < 0 || index >= d->VisibleCount()) return false;
  return d->PlainNumber(index, value);
}

bool Recordset::FieldInt64(int index, qint64* value) const {
  if (index < 0 || index >= d->VisibleCount()) return false;
  return d->Int64(index, value);
}

bool Recordset::FieldNull(int index) const {
  if (index < 0 || index >= d->VisibleCount()) return false;
  return d->Null(index);
}

bool Recordset::FieldDouble(int index, double* value) const {
  if (index < 0 || index >= d->VisibleCount()) return false;
  return d->Double(index, value);
}

qint64 Recordset::ValueInt64(int index) const {
  qint64 value = 0;
  if (FieldInt64(index, &value)) return value;
  return Field(index).toLongLong();
}

double Recordset::ValueDouble(int index) const {
  double value = 0;
  if (FieldDouble(index, &value)) return value;
  // A declared number column kept as text gives its text in the program's
  // form: its number is read so.
  if (index >= 0 && index < d->VisibleCount() && d->base->DeclaredAt(index + d->hidden))
    return vb::CDbl(Field(index));
  return Field(index).toDouble();
}

QString Recordset::ValueText(int index) const {
  Kind kind = Kind::Raw;
  if (index >= 0 && index < d->VisibleCount())
    if (sqlite3_value* cell = d->StoredCell(index, &kind); cell && kind == Kind::Text) {
      // As Field reads a text column: its Null is no text, anything else
      // the engine's text of it.
      const char* text = reinterpret_cast<const char*>(sqlite3_value_text(cell));
      return text ? QString::fromUtf8(text, sqlite3_value_bytes(cell)) : QString();
    }
  const QVariant value = Field(index);
  // A declared number column's text column keeps giving its number in the
  // program's form (a comma, "12,3"), the mark for a value no number is.
  if (index >= 0 && index < d->VisibleCount() && d->base->DeclaredAt(index + d->hidden))
    return vb::CStr(value);
  return value.toString();
}

QDateTime Recordset::ValueDateTime(int index) const {
  Kind kind = Kind::Raw;
  if (index >= 0 && index < d->VisibleCount())
    if (sqlite3_value* cell = d->StoredCell(index, &kind)) {
      const int type = sqlite3_value_type(cell);
      // Field gives a stored Null of any column as Null, no date.
      if (type == SQLITE_NULL) return QDateTime();
      if (kind == Kind::Date && type == SQLITE_TEXT) {
        const QDateTime date =
            d->StoredDate(index + d->hidden, reinterpret_cast<const char*>(sqlite3_value_text(cell)),
                          sqlite3_value_bytes(cell));
        if (date.isValid()) return date;  // else the text, converted as QVariant converts it
      }
    }
  return Field(index).toDateTime();
}

bool Recordset::ValueBool(int index) const {
  Kind kind = Kind::Raw;
  if (index >= 0 && index < d->VisibleCount())
    if (sqlite3_value* cell = d->StoredCell(index, &kind);
        cell && kind == Kind::Boolean && sqlite3_value_type(cell) == SQLITE_INTEGER)
      return sqlite3_value_int64(cell) != 0;
  return Field(index).toBool();
}

quint64 Recordset::Serial() const { return d->serial; }

int Recordset::FieldIndex(const QString& name) const { return d->Column(name); }

int Recordset::FieldCount() const { return d->VisibleCount(); }

QString Recordset::FieldName(int index) const {
  if (index < 0 || index >= d->VisibleCount()) throw MakeError(errItemNotFound, QString::number(index));
  return d->base->names.at(index + d->hidden);
}

bool Recordset::HasField(const QString& name) const { return d->Column(name) >= 0; }

void Recordset::AddNew() { d->AddNew(); }
void Recordset::Edit() { d->Edit(); }
void Recordset::SetField(const QString& name, const QVariant& value) {
  d->SetField(d->Column(name), name, value);
}
void Recordset::SetFieldByLiteral(const char* name, size_t capacity, const QVariant& value) {
  d->Store(d->TargetByLiteral(name, capacity), value);
}
namespace {

// A typed value for the field named by a C string (see
// Recordset::Impl::TargetByLiteral and SetTyped).
template <typename Fits, typename Set, typename Boxed>
void SetByLiteral(Recordset::Impl& d, const char* name, size_t capacity, Fits fits, Set set, Boxed boxed) {
  d.SetTyped(d.TargetByLiteral(name, capacity), fits, set, boxed);
}

}  // namespace

void Recordset::SetTextByLiteral(const char* name, size_t capacity, const QString& value) {
  SetByLiteral(
      *d, name, capacity, [](const ColumnInfo& col) { return col.kind == Kind::Text; },
      [&](EditCell& cell) { cell.SetText(value); }, [&] { return QVariant(value); });
}
void Recordset::SetDoubleByLiteral(const char* name, size_t capacity, double value) {
  SetByLiteral(
      *d, name, capacity, [](const ColumnInfo& col) { return col.kind == Kind::Real; },
      [&](EditCell& cell) { cell.SetReal(value); }, [&] { return QVariant(value); });
}
void Recordset::SetBoolByLiteral(const char* name, size_t capacity, bool value) {
  SetByLiteral(
      *d, name, capacity, [](const ColumnInfo& col) { return col.kind == Kind::Boolean; },
      [&](EditCell& cell) { cell.SetInt(value ? -1 : 0); }, [&] { return QVariant(value); });
}
void Recordset::SetDateTimeByLiteral(const char* name, size_t capacity, const QDateTime& value) {
  // A date VB holds (the years 100 to 9999); any other goes to ToStorage,
  // which refuses it.
  char text[19];
  int year = 0;
  const bool held = DateTimeChars(value, text, &year) && year >= 100;
  SetByLiteral(
      *d, name, capacity, [&](const ColumnInfo& col) { return held && col.kind == Kind::Date; },
      [&](EditCell& cell) { cell.SetDate(text); }, [&] { return QVariant(value); });
}
void Recordset::SetInt64ByLiteral(const char* name, size_t capacity, qlonglong value, bool isInt) {
  // A Byte or an Integer column refuses a number outside its range, as
  // ToStorage does.
  SetByLiteral(
      *d, name, capacity,
      [&](const ColumnInfo& col) {
        return col.kind == Kind::Integer && !(col.dataType == dbByte && (value < 0 || value > 255)) &&
               !(col.dataType == dbInteger && (value < -32768 || value > 32767));
      },
      [&](EditCell& cell) { cell.SetInt(value); },
      [&] { return isInt ? QVariant(int(value)) : QVariant(value); });
}
void Recordset::Update() {
  if (!d->db) return d->Update();
  d->db->WriteOnItsOwn([&] { d->Update(); });
  d->db->TellCommitted();
}
void Recordset::CancelUpdate() { d->DropEdit(); }
void Recordset::Delete() {
  if (!d->db) return d->Delete();
  d->db->WriteOnItsOwn([&] { d->Delete(); });
  d->db->TellCommitted();
}
void Recordset::SetIndex(const QString& jetIndexName) { d->SetIndex(jetIndexName); }
void Recordset::Seek(const QString& comparison, const QVariantList& keys) {
  noMatch_ = !d->Seek(comparison, keys);
}
void Recordset::Close() { d->Release(); }
bool Recordset::IsOpen() const { return d->db != nullptr; }

}  // namespace db
