#include "registers/towar_page_data.h"

#include <QStringList>

namespace towar {

void DeleteTowary(db::Database& db, const QList<qint64>& ids) {
  db::Transaction transaction(db);
  for (qint64 id : ids) db.Execute(QStringLiteral("DELETE FROM towar WHERE id = ?"), {id});
  transaction.Commit();
}

std::optional<qint64> DuplicateTowar(db::Database& db, qint64 id) {
  QStringList columns;
  for (const db::FieldDef& field : db.Fields(QStringLiteral("towar")))
    if (field.name.compare(QLatin1String("id"), Qt::CaseInsensitive) != 0)
      columns.append(QLatin1Char('"') + field.name + QLatin1Char('"'));
  const QString list = columns.join(QStringLiteral(", "));
  db::Transaction transaction(db);
  if (!db.Scalar(QStringLiteral("SELECT COUNT(*) FROM towar WHERE id = ?"), {id}).toLongLong())
    return std::nullopt;
  db.Execute(QStringLiteral("INSERT INTO towar (") + list + QStringLiteral(") SELECT ") + list +
                 QStringLiteral(" FROM towar WHERE id = ?"),
             {id});
  const qint64 newId = db.LastInsertId();
  transaction.Commit();
  return newId;
}

std::optional<qint64> TowarKat(db::Database& db, qint64 id) {
  db::RecordsetPtr rs = db.OpenRecordset(QStringLiteral("SELECT kat FROM towar WHERE id = ?"), {id});
  if (rs->Eof()) return std::nullopt;
  return rs->Field("kat").toLongLong();
}

}  // namespace towar
