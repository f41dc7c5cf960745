/*
 * Deletes, copies and looks up rows of the towar table, committing a write only after its last
 * step.
 */
#include "registers/towar_page_data.h"

#include "registers/register_rows.h"
#include "shared/stock.h"

namespace towar {

// An id without a row deletes nothing and does not stop the others.
void DeleteTowary(db::Database& db, const QList<qint64>& ids) {
  db::Transaction transaction(db);
  for (qint64 id : ids) db.Execute(QStringLiteral("DELETE FROM towar WHERE id = ?"), {id});
  transaction.Commit();
}

std::optional<qint64> DuplicateTowar(db::Database& db, qint64 id) {
  // The copy carries the count too, which only the stock module writes.
  db::Transaction transaction(db);
  const std::optional<qint64> copy = CopyRecord(db, QStringLiteral("towar"), id, {QStringLiteral("stan")});
  // Without a source row there is no copy, so no stock is written and the caller gets nothing
  // back.
  if (copy) stock::Copy(db, id, *copy);
  transaction.Commit();
  return copy;
}

std::optional<qint64> TowarKat(db::Database& db, qint64 id) {
  db::RecordsetPtr rs = db.OpenRecordset(QStringLiteral("SELECT kat FROM towar WHERE id = ?"), {id});
  if (rs->Eof()) return std::nullopt;
  return rs->Field("kat").toLongLong();
}

}  // namespace towar
