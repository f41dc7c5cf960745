// Column changes SQLite lacks (a type change, a rename, a drop, a counter
// added to a table with rows): the table is built again beside the old one
// inside a savepoint, its rows copied, and the new one takes the old one's
// place, name, indexes and definitions. And the edit of a table's rows in
// one statement, with the values converted as a recordset converts them.
#include <sqlite3.h>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <algorithm>
#include <functional>
#include <optional>

#include "platform/db.h"
#include "platform/db_internal.h"

namespace db {

namespace internal {

namespace {

const QString kRebuildTable = QStringLiteral("_kolvane_rebuild");
constexpr char kConvertFunction[] = "_kolvane_convert";

struct Target {
  Kind from = Kind::Raw;
  Kind to = Kind::Raw;
  int type = dbText;
  QString name;
};

// The conversions of one copy and the first error they met.
struct Conversion {
  QVector<Target> targets;
  std::optional<Error> error;
};

QVariant ValueOf(sqlite3_value* v) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
      return qlonglong(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
      return sqlite3_value_double(v);
    case SQLITE_TEXT:
      return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
    case SQLITE_BLOB:
      return QByteArray(static_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v));
    default:
      return QVariant();
  }
}

void SetResult(sqlite3_context* ctx, const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::UnknownType:
      sqlite3_result_null(ctx);
      return;
    case QMetaType::LongLong:
      sqlite3_result_int64(ctx, value.toLongLong());
      return;
    case QMetaType::Double:
      sqlite3_result_double(ctx, value.toDouble());
      return;
    case QMetaType::QByteArray: {
      const QByteArray bytes = value.toByteArray();
      sqlite3_result_blob64(ctx, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
      return;
    }
    default: {
      const QByteArray utf8 = value.toString().toUtf8();
      sqlite3_result_text64(ctx, utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT,
                            SQLITE_UTF8);
      return;
    }
  }
}

// _kolvane_convert(target, value): the value read as the old column gives
// it, then stored as assigning it to the new field stores it.
void ConvertFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
  auto* conversion = static_cast<Conversion*>(sqlite3_user_data(ctx));
  const Target& target = conversion->targets.at(sqlite3_value_int(argv[0]));
  try {
    SetResult(ctx,
              ToStorage(target.to, target.type, FromStorage(target.from, ValueOf(argv[1])), target.name));
  } catch (const Error& e) {
    if (!conversion->error) conversion->error = e;
    sqlite3_result_error(ctx, "conversion", -1);
  }
}

// A function of the connection that exists for the time of one statement.
class FunctionScope {
 public:
  FunctionScope(sqlite3* handle, const char* name, void* data,
                void (*function)(sqlite3_context*, int, sqlite3_value**))
      : handle_(handle), name_(name) {
    sqlite3_create_function_v2(handle, name, -1, SQLITE_UTF8, data, function, nullptr, nullptr, nullptr);
  }
  ~FunctionScope() {
    sqlite3_create_function_v2(handle_, name_, -1, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr, nullptr);
  }
  FunctionScope(const FunctionScope&) = delete;
  FunctionScope& operator=(const FunctionScope&) = delete;

 private:
  sqlite3* handle_;
  const char* name_;
};

constexpr char kEditFunction[] = "_kolvane_edit";

// The work of one Database::EditRows: the row last edited and its result.
struct RowEditing {
  QString table;
  QVector<ColumnInfo> columns;
  const std::function<bool(Database::EditedRow&)>* edit = nullptr;
  bool known = false;
  qint64 rowid = 0;
  bool write = false;
  Database::EditedRow row;
  QVariantList stored;  // the storage forms of the values set
  std::optional<Error> error;

  // A value in the column's storage form as SetField stores it.
  QVariant Store(const ColumnInfo& col, const QVariant& value) const {
    if (!value.isValid())
      return col.kind == Kind::Boolean && !col.required ? QVariant(qlonglong(0)) : QVariant();
    try {
      return ToStorage(col.kind, col.dataType, value, QString());
    } catch (const Error& e) {
      throw MakeError(e.Number(), table + u'.' + col.name);
    }
  }

  void EditRow(qint64 id, sqlite3_value** values) {
    known = false;
    const int n = int(columns.size());
    for (int i = 0; i < n; ++i) {
      row.values[i] = FromStorage(columns.at(i).kind, ValueOf(values[i]));
      row.set[i] = false;
    }
    write = (*edit)(row) && std::find(row.set.cbegin(), row.set.cend(), true) != row.set.cend();
    if (write)
      for (int i = 0; i < n; ++i)
        if (row.set.at(i)) stored[i] = Store(columns.at(i), row.values.at(i));
    rowid = id;
    known = true;
  }
};

// _kolvane_edit(k, rowid, values...): whether the row is written (k = -1)
// or the value its column k gets.
void EditFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  auto* editing = static_cast<RowEditing*>(sqlite3_user_data(ctx));
  const int k = sqlite3_value_int(argv[0]);
  const qint64 rowid = sqlite3_value_int64(argv[1]);
  try {
    // The engine may read the rows to write first and write them after.
    if (!editing->known || editing->rowid != rowid) editing->EditRow(rowid, argv + 2);
  } catch (const Error& e) {
    if (!editing->error) editing->error = e;
    sqlite3_result_error(ctx, "edit", -1);
    return;
  } catch (const std::exception& e) {
    if (!editing->error) editing->error = MakeError(errNotAllowed, QString::fromUtf8(e.what()));
    sqlite3_result_error(ctx, "edit", -1);
    return;
  }
  if (k < 0)
    sqlite3_result_int(ctx, editing->write ? 1 : 0);
  else if (k + 2 < argc && editing->row.set.at(k))
    SetResult(ctx, editing->stored.at(k));
  else
    sqlite3_result_value(ctx, argv[k + 2]);
}

bool HasSequenceTable(Database& database) {
  return database
             .Scalar(QStringLiteral(
                 "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'sqlite_sequence'"))
             .toLongLong() > 0;
}

}  // namespace

void RebuildTable(Database& database, Database::Impl& d, const QString& table,
                  const QVector<RebuildColumn>& columns, const QVector<IndexDef>& indexes) {
  QStringList names;
  for (const RebuildColumn& c : columns) names.append(c.def.name);
  for (const IndexDef& index : indexes) CheckIndex(index, names);
  int counter = -1;
  for (int i = 0; i < columns.size() && counter < 0; ++i)
    if (IsCounter(columns.at(i).def)) counter = i;

  // Counters handed out by AddNew are written first, so the highest id ever
  // used is in sqlite_sequence.
  d.FlushCounters();
  Transaction transaction(database);
  const qint64 usedBefore =
      HasSequenceTable(database)
          ? database.Scalar(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?1"), {table})
                .toLongLong()
          : 0;

  QStringList definitions;
  for (int i = 0; i < columns.size(); ++i)
    definitions.append(ColumnSql(table, columns.at(i).def, i == counter, false));
  d.Run(QStringLiteral("CREATE TABLE %1 (%2)")
            .arg(Quote(kRebuildTable), definitions.join(QStringLiteral(", "))));

  Conversion conversion;
  QStringList targets;
  QStringList sources;
  for (const RebuildColumn& c : columns) {
    if (c.source.isEmpty()) continue;
    targets.append(Quote(c.def.name));
    if (c.convert) {
      sources.append(QStringLiteral("%1(%2, %3)")
                         .arg(QLatin1StringView(kConvertFunction))
                         .arg(conversion.targets.size())
                         .arg(Quote(c.source)));
      conversion.targets.append({c.from, KindOfDataType(c.def.type), c.def.type, table + u'.' + c.def.name});
    } else {
      sources.append(Quote(c.source));
    }
  }
  // The rows are copied without the engine checking the rules (a text's
  // size and zero length) row by row: a column copied as it is, whose rules
  // the old table has in the same words, met them when its values were
  // written. The other columns' rules are checked after the copy by one
  // statement that fails as the copy would have failed, on the same first
  // row and rule (the new table keeps the rows in their order).
  const QString oldDefinition =
      database
          .Scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?1"), {table})
          .toString();
  QStringList broken;
  QStringList rewritten;
  for (int i = 0; i < columns.size(); ++i) {
    const RebuildColumn& c = columns.at(i);
    const QString& definition = definitions.at(i);
    const qsizetype rules = definition.indexOf(QStringLiteral(" CONSTRAINT "));
    if (rules < 0) continue;
    if (!c.source.isEmpty() && !c.convert && oldDefinition.contains(definition.mid(rules))) continue;
    const QString name = Quote(c.def.name);
    if (c.def.type == dbText)
      broken << QStringLiteral("length(%1) > %2").arg(name).arg(c.def.size > 0 ? c.def.size : 255);
    if (KindOfDataType(c.def.type) == Kind::Text && !c.def.allowZeroLength)
      broken << QStringLiteral("length(%1) = 0").arg(name);
    rewritten << QStringLiteral("%1 = %1").arg(name);
  }
  {
    FunctionScope scope(d.handle, kConvertFunction, &conversion, ConvertFunction);
    const QString copy = QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4 ORDER BY rowid")
                             .arg(Quote(kRebuildTable), targets.join(QStringLiteral(", ")),
                                  sources.join(QStringLiteral(", ")), Quote(table));
    const int depth = database.TransactionDepth();
    bool copied = false;
    try {
      RulesUnchecked unchecked(d, true);
      d.Run(copy);
      copied = true;
    } catch (const Error&) {
      // A value that does not convert: a row before it may break a rule,
      // which the copy with the rules checked meets first.
      if (!conversion.error || database.TransactionDepth() != depth) {
        if (conversion.error) throw *conversion.error;
        throw;
      }
      conversion.error.reset();
    }
    if (!copied) {
      try {
        d.Run(copy);
      } catch (const Error&) {
        if (conversion.error) throw *conversion.error;
        throw;
      }
    }
  }
  if (!broken.isEmpty())
    d.Run(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
              .arg(Quote(kRebuildTable), rewritten.join(QStringLiteral(", ")),
                   broken.join(QStringLiteral(" OR "))));
  d.Run(QStringLiteral("DROP TABLE %1").arg(Quote(table)));
  d.Run(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(Quote(kRebuildTable), Quote(table)));
  if (counter >= 0 && usedBefore > 0) {
    d.Run(QStringLiteral("UPDATE sqlite_sequence SET seq = max(seq, ?2) WHERE name = ?1"),
          {table, usedBefore});
    if (sqlite3_changes(d.handle) == 0)
      d.Run(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?1, ?2)"), {table, usedBefore});
  }
  for (const IndexDef& index : indexes) {
    // The counter is the rowid: an index on it alone is the table itself.
    const bool onCounter = counter >= 0 && index.fields.size() == 1 &&
                           index.fields.at(0).compare(names.at(counter), Qt::CaseInsensitive) == 0;
    if (!onCounter) d.Run(IndexSql(table, index));
  }
  d.EnsureMetaTables();
  d.Run(QStringLiteral("DELETE FROM _kolvane_fields WHERE tbl = ?1"), {table});
  d.Run(QStringLiteral("DELETE FROM _kolvane_indexes WHERE tbl = ?1"), {table});
  for (int i = 0; i < columns.size(); ++i) SaveFieldMeta(d, table, i, columns.at(i).def);
  for (int i = 0; i < indexes.size(); ++i) SaveIndexMeta(d, table, i, indexes.at(i));
  transaction.Commit();
  d.SchemaChanged();
}

}  // namespace internal

using namespace internal;

namespace {

int FieldPosition(const QVector<FieldDef>& fields, const QString& name) {
  for (int i = 0; i < fields.size(); ++i)
    if (fields.at(i).name.compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

bool IsTextType(int type) { return type == dbText || type == dbMemo; }

}  // namespace

void Database::AlterField(const QString& table, const FieldDef& field) { AlterFields(table, {field}); }

void Database::AlterFields(const QString& table, const QVector<FieldDef>& changes) {
  auto info = d->Table(table);
  if (!info) throw MakeError(errNoSuchTable, table);
  const QVector<FieldDef> fields = Fields(table);
  QVector<RebuildColumn> columns;
  for (int i = 0; i < fields.size(); ++i) columns.append({fields.at(i), fields.at(i).name, false, Kind::Raw});
  for (const FieldDef& field : changes) {
    const int at = FieldPosition(fields, field.name);
    if (at < 0) throw MakeError(errItemNotFound, field.name);
    if (IsCounter(fields.at(at)) || at == info->rowidAlias)
      throw MakeError(errNotAllowed, QStringLiteral("the counter's type cannot change: %1").arg(field.name));
    if (KindOfDataType(field.type) == Kind::Raw)
      throw MakeError(errSyntax, QStringLiteral("invalid data type"));
    FieldDef changed = columns.at(at).def;
    changed.type = field.type;
    changed.size = field.type == dbText ? (field.size > 0 ? field.size : 255) : 0;
    changed.attributes = IsTextType(field.type) ? dbVariableField : dbFixedField;
    changed.required = false;
    changed.allowZeroLength = IsTextType(field.type);
    try {
      ParseDefault(changed.defaultValue, KindOfDataType(changed.type), changed.type);
    } catch (const Error&) {
      // A default the new type cannot hold (a text default of a column made
      // numeric) is dropped rather than failing every later new record.
      changed.defaultValue = QVariant();
    }
    // The values are read as the column stores them now, whatever an
    // earlier change of the same list made of its definition.
    columns[at] = {changed, fields.at(at).name, true, info->columns.at(at).kind};
  }
  const QString stored = info->name;
  info.reset();
  RebuildTable(*this, *d, stored, columns, Indexes(table));
}

void Database::RenameField(const QString& table, const QString& from, const QString& to) {
  auto info = d->Table(table);
  if (!info) throw MakeError(errNoSuchTable, table);
  const QVector<FieldDef> fields = Fields(table);
  const int at = FieldPosition(fields, from);
  if (at < 0) throw MakeError(errItemNotFound, from);
  if (to.isEmpty()) throw MakeError(errSyntax, QStringLiteral("a field needs a name"));
  const int other = FieldPosition(fields, to);
  if (other >= 0 && other != at) throw MakeError(errObjectExists, to);
  QVector<RebuildColumn> columns;
  for (int i = 0; i < fields.size(); ++i) {
    FieldDef f = fields.at(i);
    if (i == at) f.name = to;
    columns.append({f, fields.at(i).name, false, Kind::Raw});
  }
  QVector<IndexDef> indexes = Indexes(table);
  for (IndexDef& index : indexes)
    for (QString& name : index.fields)
      if (name.compare(from, Qt::CaseInsensitive) == 0) name = to;
  const QString stored = info->name;
  info.reset();
  RebuildTable(*this, *d, stored, columns, indexes);
}

void Database::DropField(const QString& table, const QString& name) {
  auto info = d->Table(table);
  if (!info) throw MakeError(errNoSuchTable, table);
  const QVector<FieldDef> fields = Fields(table);
  const int at = FieldPosition(fields, name);
  if (at < 0) throw MakeError(errItemNotFound, name);
  if (fields.size() == 1)
    throw MakeError(errNotAllowed, QStringLiteral("a table needs a field: %1").arg(info->name));
  QVector<RebuildColumn> columns;
  for (int i = 0; i < fields.size(); ++i)
    if (i != at) columns.append({fields.at(i), fields.at(i).name, false, Kind::Raw});
  QVector<IndexDef> indexes;
  for (const IndexDef& index : Indexes(table)) {
    bool onDropped = false;
    for (const QString& f : index.fields) onDropped = onDropped || f.compare(name, Qt::CaseInsensitive) == 0;
    if (!onDropped) indexes.append(index);
  }
  const QString stored = info->name;
  info.reset();
  RebuildTable(*this, *d, stored, columns, indexes);
}

void Database::EditRows(const QString& table, const QStringList& columns,
                        const std::function<bool(EditedRow& row)>& edit) {
  auto info = d->Table(table);
  if (!info) throw MakeError(errNoSuchTable, table);
  RowEditing editing;
  editing.table = info->name;
  editing.edit = &edit;
  QStringList names;
  for (const QString& name : columns) {
    const int at = info->byName.Find(name);
    if (at < 0) throw MakeError(errItemNotFound, name);
    if (info->columns.at(at).rowidAlias)
      throw MakeError(errNotAllowed, QStringLiteral("field '%1' cannot be updated").arg(name));
    editing.columns.append(info->columns.at(at));
    names << Quote(info->columns.at(at).name);
  }
  if (names.isEmpty()) return;
  editing.row.values.resize(names.size());
  editing.row.set.resize(names.size());
  editing.stored.resize(names.size());
  const QString arguments = QStringLiteral("rowid, ") + names.join(QStringLiteral(", "));
  QStringList sets;
  for (int i = 0; i < names.size(); ++i)
    sets << QStringLiteral("%1 = %2(%3, %4)")
                .arg(names.at(i), QLatin1StringView(kEditFunction))
                .arg(i)
                .arg(arguments);
  const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3(-1, %4)")
                          .arg(Quote(editing.table), sets.join(QStringLiteral(", ")),
                               QLatin1StringView(kEditFunction), arguments);
  info.reset();
  {
    FunctionScope scope(d->handle, kEditFunction, &editing, EditFunction);
    try {
      Transaction transaction(*this);
      d->Run(sql);
      transaction.Commit();
    } catch (const Error&) {
      if (editing.error) throw *editing.error;
      throw;
    }
  }
  d->TellCommitted();
}

}  // namespace db
