/*
 * Writes a document's lines back to their table by difference, so that a line left as it was costs
 * no write. Save compares the stored rows with the lines given, deletes, updates or inserts
 * accordingly, and returns what it changed as before and after values. CheckRead serves ahead of
 * it, throwing when the document's set of rows is no longer the one that was read. Rows are
 * matched by rowid throughout.
 */
#include "shared/doclines.h"

#include <QHash>
#include <algorithm>

#include "platform/storedvalue.h"
#include "platform/vb.h"
#include "shared/state.h"

namespace doclines {

namespace {

QString Quoted(const QString& name) { return QStringLiteral("\"%1\"").arg(name); }

// A number as stored, to tell a changed line from the one the file holds:
// a number column's value, or the text of one in the Polish or the stored
// form, as the file holds it; what reads as none is 0.
double Number(const QVariant& value) {
  if (value.isNull() || !value.isValid()) return 0;
  // Numeric types take the same stored form as parsed text does, so a column's 12.5 can equal a
  // typed one.
  if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float ||
      value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int)
    return stored::FromDouble(value, stored::Kind::None).AsStored();
  const QString text = value.toString().trimmed();
  const stored::Number polish = stored::FromText(text, stored::Kind::None);
  if (polish.IsNumber()) return polish.AsStored();
  return vb::Val(text);
}

bool Same(const Table& table, qsizetype column, const QVariant& stored, const QVariant& now) {
  if (table.numbers.contains(table.columns[column])) {
    // Null and 0 both read as 0 in Number, so a change between them has to be caught here.
    if (stored.isNull() != now.isNull()) return false;
    // Single precision hides the noise of double arithmetic: 0.1 + 0.2 and 0.3 count as the same.
    return float(Number(stored)) == float(Number(now));
  }
  return NzStr(stored) == NzStr(now);
}

}  // namespace

QVector<qint64> StoredRows(db::Database& db, const Table& table, const QVariant& document) {
  QVector<qint64> rows;
  db::RecordsetPtr rs =
      db.OpenRecordset(QStringLiteral("SELECT rowid AS kv_row FROM %1 WHERE %2 = ? ORDER BY rowid")
                           .arg(Quoted(table.name), Quoted(table.key)),
                       {document});
  for (; !rs->Eof(); rs->MoveNext()) rows << rs->Field(0).toLongLong();
  return rows;
}

void CheckRead(db::Database& db, const recordmark::Mark& mark, const Table& table, const QVariant& document,
               QVector<qint64> read, const recordmark::Texts& texts) {
  if (!mark.Taken()) return;
  std::sort(read.begin(), read.end());
  // Only rowids are compared, not contents. Both sides are ascending, so rows read as 7, 3 match a
  // stored 3, 7, while a row added or deleted since throws.
  if (read != StoredRows(db, table, document)) throw db::Error(db::errChangedMeanwhile, texts.changed);
}

QVector<Written> Save(db::Database& db, const Table& table, const QVariant& document,
                      const QList<Line>& now) {
  QStringList quoted;
  for (const QString& column : table.columns) quoted << Quoted(column);
  QHash<qint64, QVariantList> stored;
  // The hash has no order of its own; this list makes the deletions run by ascending rowid.
  QVector<qint64> order;
  {
    db::RecordsetPtr rs =
        db.OpenRecordset(QStringLiteral("SELECT rowid AS kv_row, %1 FROM %2 WHERE %3 = ? ORDER BY rowid")
                             .arg(quoted.join(u", "), Quoted(table.name), Quoted(table.key)),
                         {document});
    for (; !rs->Eof(); rs->MoveNext()) {
      QVariantList values;
      for (int i = 0; i < table.columns.size(); ++i) values << rs->Field(i + 1);
      const qint64 rowid = rs->Field(0).toLongLong();
      stored.insert(rowid, values);
      order << rowid;
    }
  }
  QSet<qint64> kept;
  for (const Line& line : now)
    if (line.rowid != 0 && stored.contains(line.rowid)) kept.insert(line.rowid);

  QVector<Written> written;
  const QString remove = QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(Quoted(table.name));
  for (qint64 rowid : std::as_const(order)) {
    if (kept.contains(rowid)) continue;
    db.Execute(remove, {rowid});
    written.append({stored.value(rowid), {}});
  }
  QStringList sets, marks;
  for (const QString& column : quoted) {
    sets << column + QStringLiteral(" = ?");
    marks << QStringLiteral("?");
  }
  const QString update =
      QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(Quoted(table.name), sets.join(u", "));
  const QString insert =
      QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, %4)")
          .arg(Quoted(table.name), Quoted(table.key), quoted.join(u", "), marks.join(u", "));
  for (const Line& line : now) {
    if (kept.contains(line.rowid)) {
      const QVariantList& before = stored[line.rowid];
      bool same = true;
      for (qsizetype i = 0; same && i < table.columns.size(); ++i)
        same = Same(table, i, before.value(i), line.values.value(i));
      if (same) continue;
      // The rowid goes last, after the values in the order of table.columns, to match the
      // placeholders of the statement.
      db.Execute(update, QVariantList(line.values) << line.rowid);
      written.append({before, line.values});
    } else {
      db.Execute(insert, QVariantList{document} + line.values);
      written.append({{}, line.values});
    }
  }
  return written;
}

}  // namespace doclines
