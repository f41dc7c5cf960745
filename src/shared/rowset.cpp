/*
 * Sorts the rows of two lists by rowid into removed, changed and added, then checks and writes
 * them. With rows 4, 5 and 6 read, and 4, an edited 6 and a row of rowid 0 held now, it deletes 5,
 * updates 6 and inserts one. The check precedes the first write, so a refusal leaves nothing half
 * done.
 */
#include "shared/rowset.h"

#include <QHash>

namespace rowset {

void CheckRows(db::Database& db, const recordmark::Mark& mark, const QString& table,
               const QVector<qint64>& rowids, const recordmark::Texts& texts) {
  if (!mark.Taken()) {
    for (qint64 rowid : rowids) recordmark::NoteUnmarked(table, rowid);
    return;
  }
  // A save that only adds rows has nothing to compare and passes here.
  if (rowids.isEmpty()) return;
  if (db.WrittenSince(mark.value(), table, rowids)) throw db::Error(db::errChangedMeanwhile, texts.changed);
}

QVector<qint64> Save(db::Database& db, const recordmark::Mark& mark, const Table& table,
                     const QList<Row>& read, const QList<Row>& now, const recordmark::Texts& texts) {
  // Points into `read`, as `changed` points into `now`, so neither list may be altered meanwhile.
  QHash<qint64, const Row*> wasRead;
  for (const Row& row : read)
    if (row.rowid != 0) wasRead.insert(row.rowid, &row);
  QVector<qint64> removed;
  QList<const Row*> changed;
  QHash<qint64, bool> kept;
  for (const Row& row : now) {
    if (row.rowid == 0) continue;
    kept.insert(row.rowid, true);
    const Row* before = wasRead.value(row.rowid);
    // A rowid that `read` does not hold counts as changed: it is checked and updated, not
    // inserted.
    if (!before || before->values != row.values) changed.append(&row);
  }
  for (const Row& row : read)
    if (row.rowid != 0 && !kept.contains(row.rowid)) removed.append(row.rowid);

  QVector<qint64> checked = removed;
  for (const Row* row : changed) checked.append(row->rowid);
  CheckRows(db, mark, table.name, checked, texts);

  const QString quoted = QStringLiteral("\"%1\"").arg(table.name);
  for (qint64 rowid : removed)
    db.Execute(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(quoted), {rowid});
  if (!changed.isEmpty()) {
    QStringList sets;
    for (const QString& column : table.columns) sets << QStringLiteral("\"%1\" = ?").arg(column);
    const QString update = QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(quoted, sets.join(u", "));
    // The rowid is bound last, matching the WHERE placeholder after those of SET.
    for (const Row* row : changed) db.Execute(update, QVariantList(row->values) << row->rowid);
  }
  QVector<qint64> added;
  const QStringList columns = table.columns + table.fixedColumns;
  QStringList names, marks;
  for (const QString& column : columns) {
    names << QStringLiteral("\"%1\"").arg(column);
    marks << QStringLiteral("?");
  }
  const QString insert =
      QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(quoted, names.join(u", "), marks.join(u", "));
  for (const Row& row : now) {
    if (row.rowid != 0) continue;
    // Binding goes by position: fixedValues must match fixedColumns in order and number.
    db.Execute(insert, row.values + table.fixedValues);
    added.append(db.LastInsertId());
  }
  return added;
}

}  // namespace rowset
