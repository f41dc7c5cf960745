// The schema: the declared type and default of each Jet field, the facts
// about a stored table read once per schema generation (Impl::Table), the
// layer's own record of each definition (_kolvane_fields,
// _kolvane_indexes) and the DAO-shaped definition calls (CreateTable,
// AddFields, CreateIndex, DropTable, Fields, Indexes). Changing a table's
// definition in place is db_schema_change.cpp's; this file only creates
// and reads them.
#include <sqlite3.h>

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <algorithm>
#include <memory>

#include "platform/db.h"
#include "platform/db_internal.h"
#include "platform/vb.h"

namespace db {

namespace internal {

namespace {

// The declared type that tells the Jet type back and gives the affinity.
QString DeclaredType(const FieldDef& f) {
  // The second word in types such as BOOLEAN INTEGER or DATETIME TEXT is there for SQLite, which
  // picks the affinity from words like INT, CHAR, TEXT, REAL and BLOB. DATETIME alone would get
  // NUMERIC affinity.
  switch (f.type) {
    case dbBoolean:
      return QStringLiteral("BOOLEAN INTEGER");
    case dbByte:
      return QStringLiteral("TINYINT");
    case dbInteger:
      return QStringLiteral("SMALLINT");
    case dbLong:
      return QStringLiteral("INTEGER");
    case dbCurrency:
      return QStringLiteral("CURRENCY REAL");
    case dbSingle:
      return QStringLiteral("FLOAT");
    case dbDouble:
      return QStringLiteral("DOUBLE");
    case dbDate:
      return QStringLiteral("DATETIME TEXT");
    case dbText:
      // A size of zero or less means 255 here. ColumnSql uses the same fallback for its length
      // check, so the two must change together.
      return QStringLiteral("VARCHAR(%1)").arg(f.size > 0 ? f.size : 255);
    case dbMemo:
      return QStringLiteral("MEMO TEXT");
    case dbLongBinary:
      return QStringLiteral("LONGBINARY BLOB");
    default:
      throw MakeError(errSyntax, QStringLiteral("invalid data type of field %1").arg(f.name));
  }
}

// Fields() uses this to fill in a size when the definition holds none. The 255 for text matches
// the width DeclaredType gives a text field without a size.
int DaoSize(int type) {
  switch (type) {
    case dbBoolean:
    case dbByte:
      return 1;
    case dbInteger:
      return 2;
    case dbLong:
    case dbSingle:
      return 4;
    case dbCurrency:
    case dbDouble:
    case dbDate:
      return 8;
    case dbText:
      return 255;
    default:
      return 0;
  }
}

}  // namespace

// ---- Defaults ---------------------------------------------------------------------

namespace {

// Only LongLong and Double go out bare. Any other type, a plain int included, becomes a quoted
// string with its quotes doubled: O'Neil gives 'O''Neil'.
QString SqlLiteral(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::LongLong:
      return QString::number(v.toLongLong());
    case QMetaType::Double:
      // Seventeen significant digits are enough to read the same double back; fewer could change
      // the stored default.
      return QString::number(v.toDouble(), 'g', 17);
    default: {
      QString t = v.toString();
      t.replace(u'\'', QStringLiteral("''"));
      return u'\'' + t + u'\'';
    }
  }
}

}  // namespace

// Turns a default as Jet writes it into a DefaultSpec. An invalid variant, an empty text, a lone
// "=" and the word Null all mean no default. Now() and Date() are kept as markers, not evaluated,
// so that each new record gets its own time. An Error thrown by ToStorage for an unsuitable value
// goes on to the caller.
DefaultSpec ParseDefault(const QVariant& jetDefault, Kind kind, int dataType) {
  DefaultSpec spec;
  if (!jetDefault.isValid()) return spec;
  QVariant value = jetDefault;
  if (jetDefault.typeId() == QMetaType::QString) {
    QString t = jetDefault.toString().trimmed();
    // One leading equals sign is dropped, so "= Date()" and "Date()" read the same.
    if (t.startsWith(u'=')) t = t.mid(1).trimmed();
    if (t.isEmpty()) return spec;
    if (t.compare(u"now()", Qt::CaseInsensitive) == 0) {
      spec.type = DefaultSpec::Now;
      return spec;
    }
    if (t.compare(u"date()", Qt::CaseInsensitive) == 0) {
      spec.type = DefaultSpec::Today;
      return spec;
    }
    if (t.compare(u"null", Qt::CaseInsensitive) == 0) return spec;
    // The size test keeps a single quote character from counting as both the opening and the
    // closing one. Text in quotes stays text, so a quoted "Now()" is the literal word and not the
    // time. Doubled quotes inside become single: "say ""hi""" gives say "hi".
    if (t.size() >= 2 && (t.front() == u'"' || t.front() == u'\'') && t.back() == t.front()) {
      QChar q = t.front();
      value = t.mid(1, t.size() - 2).replace(QString(2, q), QString(q));
    } else if (t.compare(u"yes", Qt::CaseInsensitive) == 0 || t.compare(u"true", Qt::CaseInsensitive) == 0 ||
               t.compare(u"on", Qt::CaseInsensitive) == 0) {
      // Jet's True is -1, not 1.
      value = qlonglong(-1);
    } else if (t.compare(u"no", Qt::CaseInsensitive) == 0 || t.compare(u"false", Qt::CaseInsensitive) == 0 ||
               t.compare(u"off", Qt::CaseInsensitive) == 0) {
      value = qlonglong(0);
    } else {
      bool ok = false;
      double d = t.toDouble(&ok);  // Jet writes default numbers with a dot
      if (ok) {
        // Whole numbers become integers: "3.0" gives 3 while "2.5" stays a double. The 9e15 limit
        // lies below 2^53 (about 9.007e15), where a double still holds every whole number exactly
        // and the cast to qlonglong cannot overflow.
        value = (d == std::floor(d) && std::fabs(d) < 9e15) ? QVariant(qlonglong(d)) : QVariant(d);
      } else {
        value = t;
      }
    }
  }
  spec.type = DefaultSpec::Value;
  spec.value = ToStorage(kind, dataType, value, QString());
  return spec;
}

// An empty result means that no DEFAULT clause is to be written; ColumnSql and AddFields both test
// for that. A Value spec whose value is an invalid variant gives empty too.
QString DefaultSql(const DefaultSpec& spec) {
  switch (spec.type) {
    case DefaultSpec::Now:
      return QString::fromLatin1(kNowSql);
    case DefaultSpec::Today:
      return QString::fromLatin1(kTodaySql);
    case DefaultSpec::Value:
      return spec.value.isValid() ? SqlLiteral(spec.value) : QString();
    default:
      return QString();
  }
}

namespace {

// A default as SQLite reports it (PRAGMA table_info) back to a DefaultSpec.
DefaultSpec DefaultFromSql(const QString& sql, Kind kind, int dataType) {
  DefaultSpec spec;
  QString t = sql.trimmed();
  if (t.isEmpty() || t.compare(u"null", Qt::CaseInsensitive) == 0) return spec;
  // SQLite gives an expression back without its outer parentheses.
  auto same = [&](QLatin1StringView ours) { return t == ours || t == ours.sliced(1, ours.size() - 2); };
  if (same(QLatin1StringView(kNowSql))) {
    spec.type = DefaultSpec::Now;
    return spec;
  }
  if (same(QLatin1StringView(kTodaySql))) {
    spec.type = DefaultSpec::Today;
    return spec;
  }
  // Three forms are read back: a quoted string with its doubled quotes undone, an integer, then a
  // double. The integer comes first so that 5 stays a whole number; 2.5 fails there and is read as
  // a double.
  QVariant value;
  if (t.size() >= 2 && t.front() == u'\'' && t.back() == u'\'') {
    value = t.mid(1, t.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
  } else {
    bool ok = false;
    qlonglong i = t.toLongLong(&ok);
    if (ok) {
      value = i;
    } else {
      double d = t.toDouble(&ok);
      if (!ok) return spec;  // an expression of another program: left to SQLite's own INSERTs
      value = d;
    }
  }
  spec.type = DefaultSpec::Value;
  try {
    spec.value = ToStorage(kind, dataType, value, QString());
  } catch (const Error&) {
    // A default that does not fit the column's kind is kept as SQLite reported it, so one odd
    // default in a table does not stop Table() from reading the rest.
    spec.value = value;
  }
  return spec;
}

}  // namespace

// The pointer leads into the indexes list, so it holds only while this TableInfo lives and the
// list does not grow. It is null when no name matches, ignoring case.
const IndexInfo* TableInfo::FindIndex(const QString& jetName) const {
  for (const IndexInfo& i : indexes)
    if (i.def.name.compare(jetName, Qt::CaseInsensitive) == 0) return &i;
  return nullptr;
}

}  // namespace internal

using namespace internal;

// ---- Table facts -------------------------------------------------------------

void Database::Impl::SchemaChanged() {
  // Must run after each change of a definition, once it is committed. The higher generation makes
  // older facts count as stale in Table(), and the metadata tables are looked for again. A caller
  // still holding a TableInfo keeps the old facts and has to ask Table() anew.
  ++generation;
  marksTable = -1;
  tables.clear();
  metaChecked = false;
}

// The answer is kept until SchemaChanged() or EnsureMetaTables() sets it again. Only
// _kolvane_fields is looked for; it stands for both tables, as EnsureMetaTables creates them
// together. If the query throws, metaChecked stays false and the next call asks again.
bool Database::Impl::MetaTablesExist() {
  if (!metaChecked) {
    Stmt* s =
        Acquire(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = "
                               "'_kolvane_fields'"));
    try {
      metaExists = Step(s) && sqlite3_column_int(s->st, 0) > 0;
    } catch (...) {
      Release(s);
      throw;
    }
    Release(s);
    metaChecked = true;
  }
  return metaExists;
}

// Has to run before SaveFieldMeta or SaveIndexMeta writes a row. The (tbl, name) keys are what
// lets their INSERT OR REPLACE overwrite an earlier row for the same field or index.
void Database::Impl::EnsureMetaTables() {
  if (MetaTablesExist()) return;
  // The Jet definitions as created: what the declared types cannot say
  // (attributes, zero-length rule, the default as Jet wrote it, index names).
  Run(QStringLiteral(
      "CREATE TABLE IF NOT EXISTS _kolvane_fields (tbl TEXT NOT NULL COLLATE NOCASE, ord INTEGER NOT NULL, "
      "name TEXT NOT NULL COLLATE NOCASE, type INTEGER, attributes INTEGER, size INTEGER, required INTEGER, "
      "allow_zero INTEGER, default_value TEXT, default_type INTEGER, PRIMARY KEY (tbl, name))"));
  Run(QStringLiteral(
      "CREATE TABLE IF NOT EXISTS _kolvane_indexes (tbl TEXT NOT NULL COLLATE NOCASE, ord INTEGER NOT NULL, "
      "name TEXT NOT NULL COLLATE NOCASE, fields TEXT, is_primary INTEGER, is_unique INTEGER, "
      "PRIMARY KEY (tbl, name))"));
  // Set by hand because the "no" that MetaTablesExist() has just cached would otherwise last until
  // the next SchemaChanged().
  metaChecked = true;
  metaExists = true;
}

// Gives the table's name in the spelling it was created with, or an empty string if there is none:
// "orders" finds "Orders". Later queries on sqlite_master and sqlite_sequence compare names
// exactly, so they need this spelling. Views are not found.
QString Database::Impl::StoredTableName(const QString& name) {
  Stmt* s = Acquire(
      QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE"));
  QString stored;
  try {
    Bind(s, {name});
    if (Step(s)) stored = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s->st, 0)));
  } catch (...) {
    Release(s);
    throw;
  }
  Release(s);
  return stored;
}

namespace {

// SQLite reserves names beginning with sqlite_ for itself, and _kolvane_ marks this layer's own
// tables. CreateTable refuses both, Table() treats them as absent and TableNames() leaves them
// out.
bool IsUserTable(const QString& name) {
  return !name.startsWith(u"sqlite_", Qt::CaseInsensitive) &&
         !name.startsWith(u"_kolvane_", Qt::CaseInsensitive);
}

// Rows of a statement as lists of raw values.
QVector<QVariantList> Rows(Database::Impl& d, const QString& sql, const QVariantList& params = {}) {
  // All rows are read and the statement is released before the caller sees any, so a caller may
  // run further statements while looping over the result, as Table() does with index_info inside
  // index_list.
  QVector<QVariantList> rows;
  Stmt* s = d.Acquire(sql);
  try {
    d.Bind(s, params);
    int n = sqlite3_column_count(s->st);
    while (d.Step(s)) {
      QVariantList row;
      row.reserve(n);
      for (int i = 0; i < n; ++i) row.append(RawColumn(s->st, i));
      rows.append(row);
    }
  } catch (...) {
    d.Release(s);
    throw;
  }
  d.Release(s);
  return rows;
}

// The reverse of what SaveFieldMeta stores: the default as text beside the QMetaType id of its
// original type. Text "5" with the id of LongLong comes back as the number 5. A null text means no
// default. The ids are written to the database, so their numbers are part of its format.
QVariant MetaDefault(const QVariant& text, const QVariant& type) {
  if (!text.isValid()) return QVariant();
  QVariant v = text.toString();
  int id = type.toInt();
  if (id != QMetaType::QString && id != QMetaType::UnknownType) v.convert(QMetaType(id));
  return v;
}

}  // namespace

// Collects the facts in a fixed order: metadata rows, columns, the name lookup, the counter, then
// the indexes, which need the lookup and the rowid column. Returns null for an unknown table or an
// internal one. The result is shared through the cache, so callers must not alter it.
std::shared_ptr<TableInfo> Database::Impl::Table(const QString& name) {
  QString key = name.toLower();
  auto it = tables.find(key);
  if (it != tables.end() && (*it)->generation == generation) return *it;
  QString stored = StoredTableName(name);
  if (stored.isEmpty() || !IsUserTable(stored)) return nullptr;
  auto info = std::make_shared<TableInfo>();
  info->name = stored;
  info->generation = generation;

  QHash<QString, QVariantList> meta;  // folded field name -> metadata row
  QVector<QVariantList> metaIndexes;
  if (MetaTablesExist()) {
    for (const QVariantList& row :
         Rows(*this,
              QStringLiteral("SELECT name, type, attributes, size, required, allow_zero, default_value, "
                             "default_type FROM _kolvane_fields WHERE tbl = ?1 ORDER BY ord"),
              {stored}))
      meta.insert(row.at(0).toString().toLower(), row);
    metaIndexes =
        Rows(*this,
             QStringLiteral("SELECT name, fields, is_primary, is_unique FROM _kolvane_indexes WHERE tbl = "
                            "?1 ORDER BY ord"),
             {stored});
  }

  QVector<QVariantList> columns = Rows(*this, QStringLiteral("PRAGMA table_info(%1)").arg(Quote(stored)));
  int pkCount = 0;
  for (const QVariantList& c : columns) pkCount += c.at(5).toInt() > 0 ? 1 : 0;
  QStringList names;
  for (const QVariantList& c : columns) {
    ColumnInfo col;
    col.name = c.at(1).toString();
    col.decl = c.at(2).toString();
    QByteArray decl = col.decl.toUtf8();
    col.kind = KindFromDecltype(decl.constData());
    col.dataType = DataTypeFromDecltype(decl.constData());
    col.required = c.at(3).toInt() != 0;
    // SQLite makes a column the rowid only if it is the sole key column and declared exactly
    // INTEGER. With PRIMARY KEY (a, b) column a also has place 1, but pkCount is 2. The type alone
    // would not do either, as an ordinary Long is declared INTEGER too.
    col.rowidAlias =
        pkCount == 1 && c.at(5).toInt() == 1 && col.decl.compare(u"INTEGER", Qt::CaseInsensitive) == 0;
    col.def = DefaultFromSql(c.at(4).toString(), col.kind, col.dataType);
    auto m = meta.find(col.name.toLower());
    if (m != meta.end()) {
      // The recorded Jet type wins over the one guessed from the declaration. For the default it
      // is the other way round: the table's own comes first, and the recorded one steps in when
      // SQLite has none, as for a Now() field added by AddFields, whose column is made without a
      // DEFAULT clause.
      col.dataType = m->at(1).toInt();
      col.kind = KindOfDataType(col.dataType);
      if (col.def.type == DefaultSpec::None)
        col.def = ParseDefault(MetaDefault(m->at(6), m->at(7)), col.kind, col.dataType);
    }
    // Taken before the append, so the current size is the position this column is about to get.
    if (col.rowidAlias) info->rowidAlias = int(info->columns.size());
    names.append(col.name);
    info->columns.append(col);
  }
  info->byName.Build(names);
  QVariant sql =
      Rows(*this, QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?1"),
           {stored})
          .value(0)
          .value(0);
  // A rowid column alone is not a counter: the CREATE TABLE text must also say AUTOINCREMENT. If
  // the query gives no row, the value is invalid, its text is empty and the answer is false.
  info->autoIncrement =
      info->rowidAlias >= 0 && sql.toString().contains(u"AUTOINCREMENT", Qt::CaseInsensitive);
  // The next counter value, with the table name bound as ?1. If the sequence stands at 12 and the
  // highest rowid is 9, the result is 13, so numbers of deleted records do not come back. With
  // neither it is 1, thanks to the coalesce calls. SQLite creates sqlite_sequence with the first
  // AUTOINCREMENT table; before that the statement cannot be prepared.
  info->counterSql = QStringLiteral(
                         "SELECT max(coalesce((SELECT seq FROM sqlite_sequence WHERE name = ?1), 0), "
                         "coalesce((SELECT max(rowid) FROM %1), 0)) + 1")
                         .arg(Quote(stored));

  // Needs byName and rowidAlias to be ready. Find gives a negative number for an unknown field,
  // and rowidAlias is negative in a table without one, so without the >= 0 test those two could
  // match and the index would pass for the rowid.
  auto addIndex = [&](IndexInfo idx) {
    for (const QString& f : idx.def.fields) idx.columns.append(info->byName.Find(f));
    idx.rowidOnly =
        idx.columns.size() == 1 && idx.columns.at(0) >= 0 && idx.columns.at(0) == info->rowidAlias;
    info->indexes.append(idx);
  };
  // A table made by CreateTable has its whole definition in the metadata;
  // one made by plain SQL has its indexes as SQLite knows them, plus any
  // added through CreateIndex.
  bool ours = !info->columns.isEmpty() && meta.contains(info->columns.at(0).name.toLower());
  // The first column decides for the whole table. CreateTable records every field, while AddFields
  // on a plain SQL table records only the added ones, which come after the first, so such a table
  // still takes this branch.
  if (!ours) {
    // SQLite keeps no separate index for a rowid key and does not report one in index_list, so it
    // is put in here under the name PrimaryKey.
    if (info->rowidAlias >= 0) {
      IndexInfo pk;
      pk.def.name = QStringLiteral("PrimaryKey");
      pk.def.fields = {info->columns.at(info->rowidAlias).name};
      pk.def.primary = pk.def.unique = true;
      addIndex(pk);
    }
    // IndexSql puts the table name in front of each index name; here it comes off again, so
    // Orders_ByDate in table Orders is listed as ByDate. A name without the prefix stays as it is.
    QString prefix = stored + u'_';
    for (const QVariantList& row : Rows(*this, QStringLiteral("PRAGMA index_list(%1)").arg(Quote(stored)))) {
      QString sqliteName = row.at(1).toString();
      // These are the indexes SQLite makes by itself for UNIQUE and PRIMARY KEY constraints; they
      // have no name of their own to show.
      if (sqliteName.startsWith(u"sqlite_autoindex_")) continue;
      IndexInfo idx;
      idx.def.name =
          sqliteName.startsWith(prefix, Qt::CaseInsensitive) ? sqliteName.mid(prefix.size()) : sqliteName;
      idx.def.unique = row.at(2).toInt() != 0;
      for (const QVariantList& f :
           Rows(*this, QStringLiteral("PRAGMA index_info(%1)").arg(Quote(sqliteName))))
        idx.def.fields.append(f.at(2).toString());
      addIndex(idx);
    }
  }
  // For a table made by CreateTable this is the only source of indexes. For others, one made
  // through CreateIndex was usually found above already and is skipped by name; what remains is an
  // index on the counter alone, which has no SQLite index behind it.
  for (const QVariantList& row : metaIndexes) {
    IndexInfo idx;
    idx.def.name = row.at(0).toString();
    if (info->FindIndex(idx.def.name)) continue;
    idx.def.fields = row.at(1).toString().split(u';', Qt::SkipEmptyParts);
    idx.def.primary = row.at(2).toInt() != 0;
    idx.def.unique = row.at(3).toInt() != 0;
    addIndex(idx);
  }
  tables.insert(key, info);
  return info;
}

// ---- Schema --------------------------------------------------------------------------

namespace internal {

// Both conditions are needed. The attribute on a field that is not a Long is no counter, and
// ColumnSql rejects it with an error.
bool IsCounter(const FieldDef& f) { return (f.attributes & dbAutoIncrField) && f.type == dbLong; }

// Builds one column's definition for CREATE TABLE or, with forAlter, for ALTER TABLE ADD COLUMN.
// The caller decides through counter whether the column becomes the key; such a column returns
// early, without a default, NOT NULL or checks. An invalid type or default throws from here.
QString ColumnSql(const QString& table, const FieldDef& f, bool counter, bool forAlter) {
  QString sql = Quote(f.name) + u' ';
  if (counter) return sql + QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
  if ((f.attributes & dbAutoIncrField) && f.type != dbLong)
    throw MakeError(errSyntax, QStringLiteral("a counter must be a Long: %1").arg(f.name));
  sql += DeclaredType(f);
  Kind kind = KindOfDataType(f.type);
  // POLISH is not one of SQLite's built-in collations: a connection that has not registered it
  // cannot sort or index these columns.
  if (kind == Kind::Text) sql += QStringLiteral(" COLLATE POLISH");
  if (f.required) sql += QStringLiteral(" NOT NULL");
  DefaultSpec def = ParseDefault(f.defaultValue, kind, f.type);
  // A Yes/No field holds no Null: without a default it is No (unless it is
  // required and left for the caller to fill).
  if (def.type == DefaultSpec::None && f.type == dbBoolean && !f.required) {
    def.type = DefaultSpec::Value;
    def.value = qlonglong(0);
  }
  // SQLite cannot add a column with a computed default; the recordsets fill
  // Now() and Date() themselves from the definition.
  bool computed = def.type == DefaultSpec::Now || def.type == DefaultSpec::Today;
  QString defaultSql = DefaultSql(def);
  if (!defaultSql.isEmpty() && !(forAlter && computed)) sql += QStringLiteral(" DEFAULT ") + defaultSql;
  // The constraint name carries the rule and the field, as in size:Orders.City, and SQLite repeats
  // it in the message of a failed check. A Null passes both checks below, because length(NULL) is
  // Null and a CHECK fails only on zero.
  QString qualified = table + u'.' + f.name;
  if (f.type == dbText)
    sql += QStringLiteral(" CONSTRAINT %1 CHECK(length(%2) <= %3)")
               .arg(Quote(QStringLiteral("size:") + qualified), Quote(f.name))
               .arg(f.size > 0 ? f.size : 255);
  if (kind == Kind::Text && !f.allowZeroLength)
    sql += QStringLiteral(" CONSTRAINT %1 CHECK(length(%2) <> 0)")
               .arg(Quote(QStringLiteral("zerolen:") + qualified), Quote(f.name));
  return sql;
}

// Index names are shared by the whole SQLite database, so two tables could not both have a ByDate
// without the table name in front. Table() strips that prefix and has to follow any change here. A
// primary index is created as UNIQUE even if unique is not set.
QString IndexSql(const QString& table, const IndexDef& index) {
  QStringList cols;
  for (const QString& f : index.fields) cols.append(Quote(f));
  return QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
      .arg(index.unique || index.primary ? QStringLiteral("UNIQUE ") : QString(),
           Quote(table + u'_' + index.name), Quote(table), cols.join(QStringLiteral(", ")));
}

// Records the field as the caller gave it, even a size of zero, which Fields() fills in on
// reading. The default is split into its text and its type id for MetaDefault to join again;
// without a default both are Null.
void SaveFieldMeta(Database::Impl& d, const QString& table, int ord, const FieldDef& f) {
  QVariant def = f.defaultValue;
  d.Run(QStringLiteral(
            "INSERT OR REPLACE INTO _kolvane_fields (tbl, ord, name, type, attributes, size, required, "
            "allow_zero, default_value, default_type) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)"),
        {table, ord, f.name, f.type, f.attributes, f.size, f.required ? 1 : 0, f.allowZeroLength ? 1 : 0,
         def.isValid() ? QVariant(def.toString()) : QVariant(),
         def.isValid() ? QVariant(def.typeId()) : QVariant()});
}

// The field names are joined with semicolons in key order, and Table() splits them the same way.
void SaveIndexMeta(Database::Impl& d, const QString& table, int ord, const IndexDef& i) {
  d.Run(QStringLiteral(
            "INSERT OR REPLACE INTO _kolvane_indexes (tbl, ord, name, fields, is_primary, is_unique) "
            "VALUES (?1, ?2, ?3, ?4, ?5, ?6)"),
        {table, ord, i.name, i.fields.join(u';'), i.primary ? 1 : 0, i.unique ? 1 : 0});
}

// Checks an index against the table's field names.
void CheckIndex(const IndexDef& index, const QStringList& fieldNames) {
  // An index without a name or without fields is refused. For an unknown field the error carries
  // that field's name.
  if (index.name.isEmpty() || index.fields.isEmpty())
    throw MakeError(errSyntax, QStringLiteral("empty index"));
  for (const QString& f : index.fields) {
    bool found = false;
    for (const QString& name : fieldNames) found = found || name.compare(f, Qt::CaseInsensitive) == 0;
    if (!found) throw MakeError(errItemNotFound, f);
  }
}

}  // namespace internal

// The definition is checked and the column text built before the transaction starts, so a bad
// name, type or default throws before any SQL changes the database. The table, its indexes and the
// metadata are then committed together.
void Database::CreateTable(const TableDef& def) {
  if (def.name.isEmpty() || !IsUserTable(def.name)) throw MakeError(errSyntax, def.name);
  if (!d->StoredTableName(def.name).isEmpty()) throw MakeError(errTableExists, def.name);
  if (def.fields.isEmpty())
    throw MakeError(errSyntax, QStringLiteral("a table needs a field: %1").arg(def.name));
  QStringList names;
  int counter = -1;
  for (int i = 0; i < def.fields.size(); ++i) {
    const FieldDef& f = def.fields.at(i);
    for (const QString& n : names)
      if (n.compare(f.name, Qt::CaseInsensitive) == 0) throw MakeError(errObjectExists, f.name);
    names.append(f.name);
    // The first counter becomes the INTEGER PRIMARY KEY; SQLite allows a table only one.
    if (IsCounter(f) && counter < 0) counter = i;
  }
  QStringList indexNames;
  for (const IndexDef& idx : def.indexes) {
    CheckIndex(idx, names);
    for (const QString& n : indexNames)
      if (n.compare(idx.name, Qt::CaseInsensitive) == 0) throw MakeError(errObjectExists, idx.name);
    indexNames.append(idx.name);
  }
  QStringList columns;
  for (int i = 0; i < def.fields.size(); ++i)
    columns.append(ColumnSql(def.name, def.fields.at(i), i == counter, false));

  Transaction t(*this);
  d->Run(QStringLiteral("CREATE TABLE %1 (%2)").arg(Quote(def.name), columns.join(QStringLiteral(", "))));
  for (const IndexDef& idx : def.indexes) {
    // The counter is the rowid: an index on it alone is the table itself.
    bool onCounter = counter >= 0 && idx.fields.size() == 1 &&
                     idx.fields.at(0).compare(def.fields.at(counter).name, Qt::CaseInsensitive) == 0;
    if (!onCounter) d->Run(IndexSql(def.name, idx));
  }
  // An index on the counter is recorded too, although no SQLite index was made for it. That record
  // is how Table() comes to list it.
  d->EnsureMetaTables();
  for (int i = 0; i < def.fields.size(); ++i) SaveFieldMeta(*d, def.name, i, def.fields.at(i));
  for (int i = 0; i < def.indexes.size(); ++i) SaveIndexMeta(*d, def.name, i, def.indexes.at(i));
  t.Commit();
  d->SchemaChanged();
}

void Database::AddField(const QString& table, const FieldDef& field) { AddFields(table, {field}); }

// Without a counter, each field is added by ALTER TABLE in one transaction. With one, the list is
// split at it: for A, counter, B the method calls itself for A, rebuilds the table with the
// counter, then calls itself for B. This keeps the columns in the order given.
void Database::AddFields(const QString& table, const QVector<FieldDef>& fields) {
  auto info = d->Table(table);
  if (!info) throw MakeError(errNoSuchTable, table);
  // A counter rebuilds the table: the columns go one at a time from there.
  for (qsizetype i = 0; i < fields.size(); ++i) {
    if (!IsCounter(fields.at(i))) continue;
    if (i > 0) AddFields(table, fields.mid(0, i));
    const FieldDef& field = fields.at(i);
    // The call for the earlier fields has changed the schema, so the facts read at the top may be
    // out of date.
    info = d->Table(table);
    if (field.name.isEmpty()) throw MakeError(errSyntax, QStringLiteral("a field needs a name"));
    if (info->byName.Find(field.name) >= 0) throw MakeError(errObjectExists, field.name);
    // SQLite cannot add a key column: the table is built again with it.
    if (info->rowidAlias >= 0)
      throw MakeError(errNotAllowed, QStringLiteral("a table has one counter: %1").arg(field.name));
    // The rebuild is given the whole definition: the existing fields in their order, the new one
    // last, and the present indexes.
    QVector<RebuildColumn> columns;
    const QVector<FieldDef> existing = Fields(table);
    for (int c = 0; c < existing.size(); ++c)
      columns.append({existing.at(c), existing.at(c).name, false, Kind::Raw});
    columns.append({field, QString(), false, Kind::Raw});
    RebuildTable(*this, *d, info->name, columns, Indexes(table));
    if (i + 1 < fields.size()) AddFields(table, fields.mid(i + 1));
    return;
  }
  if (fields.isEmpty()) return;
  // EXISTS stops at the first row, so this stays cheap on a large table. The answer decides
  // whether a required field can be added and whether existing rows need writing afterwards.
  bool hasRows =
      Scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1)").arg(Quote(info->name))).toLongLong() != 0;
  QStringList names;
  for (const FieldDef& field : fields) {
    if (field.name.isEmpty()) throw MakeError(errSyntax, QStringLiteral("a field needs a name"));
    const bool twice = std::any_of(names.cbegin(), names.cend(), [&field](const QString& name) {
      return name.compare(field.name, Qt::CaseInsensitive) == 0;
    });
    if (info->byName.Find(field.name) >= 0 || twice) throw MakeError(errObjectExists, field.name);
    // Jet left a new required field Null in the existing rows; SQLite cannot
    // hold that, so such a field is added to an empty table only.
    if (field.required && hasRows) throw MakeError(errRequiredNull, info->name + u'.' + field.name);
    names << field.name;
  }
  QString stored = info->name;
  // Numbering goes on after the present columns: with three columns, numbered 0 to 2, the first
  // new field gets 3.
  int ord = int(info->columns.size());
  Transaction t(*this);
  // Once a column is added with a DEFAULT, SQLite reads that default in the existing rows as well.
  // The assignments gathered here undo it: for Qty with default 5 and a Yes/No field Active with
  // default Yes, the update sets Qty to NULL and Active to 0.
  QStringList settings;
  for (const FieldDef& field : fields) {
    const QString column = ColumnSql(stored, field, false, true);
    {
      // After an added column the engine checks every row of the table
      // against all its rules, which the rows met when they were written;
      // the column's own rules (a text's size and zero length) pass the
      // Null it gives them. Only a text column with a default has values to
      // check.
      const bool checked =
          !hasRows || (KindOfDataType(field.type) == Kind::Text &&
                       !DefaultSql(ParseDefault(field.defaultValue, Kind::Text, field.type)).isEmpty());
      // The inner block limits the life of this object to the one ALTER TABLE, so it does not
      // reach the UPDATE or the metadata writes below.
      RulesUnchecked unchecked(*d, !checked);
      d->Run(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(Quote(stored), column));
    }
    if (!hasRows) continue;
    // A default applies to new records only: the existing ones keep Null, as
    // Jet left them, and a Yes/No field (which holds no Null) is No.
    DefaultSpec def = ParseDefault(field.defaultValue, KindOfDataType(field.type), field.type);
    // One without a default of its own reads No in them already (the
    // column's default): nothing to write.
    if (field.type == dbBoolean && def.type != DefaultSpec::None)
      settings << QStringLiteral("%1 = 0").arg(Quote(field.name));
    else if (def.type == DefaultSpec::Value && def.value.isValid())
      settings << QStringLiteral("%1 = NULL").arg(Quote(field.name));
  }
  // The existing rows written once for all the columns.
  if (!settings.isEmpty())
    d->Run(QStringLiteral("UPDATE %1 SET %2").arg(Quote(stored), settings.join(QStringLiteral(", "))));
  d->EnsureMetaTables();
  for (const FieldDef& field : fields) SaveFieldMeta(*d, stored, ord++, field);
  t.Commit();
  d->SchemaChanged();
}

// The name is checked against all that Table() lists, including the PrimaryKey entry it makes up
// for a plain SQL table with a rowid key. An index on the rowid column alone is only recorded,
// since the table is already ordered by it.
void Database::CreateIndex(const QString& table, const IndexDef& index) {
  auto info = d->Table(table);
  if (!info) throw MakeError(errNoSuchTable, table);
  QStringList names;
  for (const ColumnInfo& c : info->columns) names.append(c.name);
  CheckIndex(index, names);
  if (info->FindIndex(index.name)) throw MakeError(errObjectExists, index.name);
  bool onCounter = index.fields.size() == 1 && info->rowidAlias >= 0 &&
                   info->byName.Find(index.fields.at(0)) == info->rowidAlias;
  QString stored = info->name;
  int ord = int(info->indexes.size());
  Transaction t(*this);
  if (!onCounter) d->Run(IndexSql(stored, index));
  d->EnsureMetaTables();
  SaveIndexMeta(*d, stored, ord, index);
  t.Commit();
  d->SchemaChanged();
}

void Database::DropTable(const QString& table) {
  auto info = d->Table(table);
  if (!info) throw MakeError(errNoSuchTable, table);
  QString stored = info->name;
  info.reset();
  Transaction t(*this);
  d->Run(QStringLiteral("DROP TABLE %1").arg(Quote(stored)));
  // SQLite drops the table's indexes with it but knows nothing of these records. Left behind, they
  // would be taken for the definition of a later table with the same name.
  if (d->MetaTablesExist()) {
    d->Run(QStringLiteral("DELETE FROM _kolvane_fields WHERE tbl = ?1"), {stored});
    d->Run(QStringLiteral("DELETE FROM _kolvane_indexes WHERE tbl = ?1"), {stored});
  }
  t.Commit();
  d->SchemaChanged();
}

// False without an open database, and also for SQLite's own tables and this layer's, as Table()
// gives null for them.
bool Database::TableExists(const QString& table) const { return d->handle && d->Table(table) != nullptr; }

bool Database::FieldExists(const QString& table, const QString& field) const {
  if (!d->handle) return false;
  auto info = d->Table(table);
  return info && info->byName.Find(field) >= 0;
}

QStringList Database::TableNames() const {
  QStringList names;
  for (const QVariantList& row :
       Rows(*d, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid"))) {
    QString name = row.at(0).toString();
    if (IsUserTable(name)) names.append(name);
  }
  return names;
}

// Each field comes from its metadata row if it has one, otherwise from what SQLite tells about the
// column. A table can mix the two, for instance a plain SQL table extended by AddFields.
QVector<FieldDef> Database::Fields(const QString& table) const {
  auto info = d->Table(table);
  if (!info) throw MakeError(errNoSuchTable, table);
  // Read again here because TableInfo is filled with the type and default from these rows, but not
  // with the attributes, size or zero-length rule.
  QHash<QString, QVariantList> meta;
  if (d->MetaTablesExist())
    for (const QVariantList& row :
         Rows(*d,
              QStringLiteral("SELECT name, type, attributes, size, required, allow_zero, "
                             "default_value, default_type FROM _kolvane_fields WHERE tbl = ?1"),
              {info->name}))
      meta.insert(row.at(0).toString().toLower(), row);
  QVector<FieldDef> fields;
  for (const ColumnInfo& c : info->columns) {
    FieldDef f;
    f.name = c.name;
    auto m = meta.find(c.name.toLower());
    if (m != meta.end()) {
      f.type = m->at(1).toInt();
      f.attributes = m->at(2).toInt();
      f.size = m->at(3).toInt();
      f.required = m->at(4).toInt() != 0;
      f.allowZeroLength = m->at(5).toInt() != 0;
      f.defaultValue = MetaDefault(m->at(6), m->at(7));
    } else {
      f.type = c.dataType;
      // A rowid key without AUTOINCREMENT is reported as an ordinary Long and not as a counter.
      bool counter = c.rowidAlias && info->autoIncrement;
      f.attributes = counter                                ? (dbFixedField | dbAutoIncrField)
                     : f.type == dbText || f.type == dbMemo ? dbVariableField
                                                            : dbFixedField;
      // For VARCHAR(40) the bracket is at 7, the rest is "40)" and the part before the closing
      // bracket gives 40. Without brackets or a number the size stays unset and DaoSize supplies
      // 255.
      qsizetype open = c.decl.indexOf(u'(');
      if (f.type == dbText && open > 0)
        f.size = QStringView(c.decl).mid(open + 1).split(u')').value(0).toInt();
      f.required = c.required;
      // Now and Today go back to the text ParseDefault understands, so a definition read here can
      // be used to create the field again, as the rebuild in AddFields does.
      if (c.def.type == DefaultSpec::Value) f.defaultValue = c.def.value;
      if (c.def.type == DefaultSpec::Now) f.defaultValue = QStringLiteral("Now()");
      if (c.def.type == DefaultSpec::Today) f.defaultValue = QStringLiteral("Date()");
    }
    if (f.size <= 0) f.size = DaoSize(f.type);
    fields.append(f);
  }
  return fields;
}

// Returns copies of the definitions, so the list stays usable after the schema changes.
QVector<IndexDef> Database::Indexes(const QString& table) const {
  auto info = d->Table(table);
  if (!info) throw MakeError(errNoSuchTable, table);
  QVector<IndexDef> out;
  for (const IndexInfo& i : info->indexes) out.append(i.def);
  return out;
}

}  // namespace db
