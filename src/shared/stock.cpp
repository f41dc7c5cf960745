#include "shared/stock.h"

#include "platform/db.h"

namespace stock {

int Move(db::Database& db, const QVariant& towarId, double change) {
  return db.Execute(QStringLiteral("UPDATE towar SET stan = IFNULL(stan, 0) + ? WHERE id = ?"),
                    {change, towarId});
}

int Set(db::Database& db, const QVariant& towarId, double count) {
  return db.Execute(QStringLiteral("UPDATE towar SET stan = ? WHERE id = ?"), {count, towarId});
}

}  // namespace stock
