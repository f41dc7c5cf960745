#include "registers/towar_page_data.h"

#include "registers/register_rows.h"

namespace towar {

void DeleteTowary(db::Database& db, const QList<qint64>& ids) {
  db::Transaction transaction(db);
  for (qint64 id : ids) db.Execute(QStringLiteral("DELETE FROM towar WHERE id = ?"), {id});
  transaction.Commit();
}

std::optional<qint64> DuplicateTowar(db::Database& db, qint64 id) {
  return CopyRecord(db, QStringLiteral("towar"), id);
}

std::optional<qint64> TowarKat(db::Database& db, qint64 id) {
  db::RecordsetPtr rs = db.OpenRecordset(QStringLiteral("SELECT kat FROM towar WHERE id = ?"), {id});
  if (rs->Eof()) return std::nullopt;
  return rs->Field("kat").toLongLong();
}

}  // namespace towar
