/*
 * Writes stock counts with single UPDATE statements keyed by id, each run while an OwnerScope for
 * kOwner is alive.
 */
#include "shared/stock.h"

#include "platform/db.h"
#include "platform/owned_writes.h"

namespace stock {

int Move(db::Database& db, const QVariant& towarId, double change) {
  db::OwnerScope owner(kOwner);
  // The addition happens inside the statement, so no count is read beforehand; Null with a change
  // of -2 becomes -2.
  return db.Execute(QStringLiteral("UPDATE towar SET stan = IFNULL(stan, 0) + ? WHERE id = ?"),
                    {change, towarId});
}

int Set(db::Database& db, const QVariant& towarId, double count) {
  db::OwnerScope owner(kOwner);
  return db.Execute(QStringLiteral("UPDATE towar SET stan = ? WHERE id = ?"), {count, towarId});
}

int Copy(db::Database& db, qint64 fromId, qint64 toId) {
  db::OwnerScope owner(kOwner);
  // With no row fromId the subquery yields Null, which empties the count of toId.
  return db.Execute(
      QStringLiteral("UPDATE towar SET stan = (SELECT stan FROM towar WHERE id = ?) WHERE id = ?"),
      {fromId, toId});
}

}  // namespace stock
