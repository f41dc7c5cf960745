/*
 * Compares the mark a window holds with the writes the database has recorded since. CheckUnchanged
 * turns the record and its parts into rowids through RowidsOf and asks WrittenSince about them;
 * ForSave supplies the mark, or refuses when none was set.
 */
#include "shared/recordmark.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcMarks, "kolvane.marks")

namespace recordmark {

Mark Take(db::Database& db) { return Mark(db.ChangeMark()); }

Mark WindowMark::ForSave(const Texts& texts) const {
  if (mark_) return *mark_;
  qCWarning(lcMarks) << "a save of a window whose record was read without its mark";
  throw db::Error(db::errChangedMeanwhile, texts.changed);
}

void NoteUnmarked(const QString& table, const QVariant& id) {
  if (UnmarkedSave) UnmarkedSave(table, id);
}

namespace {

QVector<qint64> RowidsOf(db::Database& db, const QString& table, const QString& column, const QVariant& key) {
  QVector<qint64> rows;
  // The names go into the SQL text because a placeholder can stand only for a value; the key is
  // bound.
  auto rs = db.OpenRecordset(
      QStringLiteral("SELECT rowid AS kv_row FROM \"%1\" WHERE \"%2\" = ?").arg(table, column), {key});
  for (; !rs->Eof(); rs->MoveNext()) rows.append(rs->Field("kv_row").toLongLong());
  return rows;
}

}  // namespace

void CheckUnchanged(db::Database& db, const Mark& mark, const QString& table, const QString& idColumn,
                    const QVariant& id, const QVector<Part>& parts, const Texts& texts,
                    const QVariant& partKey) {
  if (!mark.Taken()) {
    NoteUnmarked(table, id);
    return;
  }
  const QVector<qint64> own = RowidsOf(db, table, idColumn, id);
  // Tested before any part is read, so a vanished record is refused with texts.gone.
  if (own.isEmpty()) throw db::Error(db::errChangedMeanwhile, texts.gone);
  bool written = db.WrittenSince(mark.value(), table, own);
  const QVariant key = partKey.isValid() ? partKey : id;
  // Stops at the first write found: when the record's own row was written, no part is queried.
  for (qsizetype i = 0; !written && i < parts.size(); ++i)
    written = db.WrittenSince(mark.value(), parts[i].table, RowidsOf(db, parts[i].table, parts[i].key, key));
  if (written) throw db::Error(db::errChangedMeanwhile, texts.changed);
}

}  // namespace recordmark
