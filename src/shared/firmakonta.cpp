#include "shared/firmakonta.h"

#include "platform/db.h"
#include "platform/owned_writes.h"

namespace firma {

void ZapiszKonta(db::Database& db, const QList<Konto>& konta) {
  db::OwnerScope owner(kOwner);
  db.Execute(QStringLiteral("DELETE FROM firma_konta"));
  for (const Konto& konto : konta)
    db.Execute(QStringLiteral("INSERT INTO firma_konta (bank, numer, bic) VALUES (?, ?, ?)"),
               {konto.bank, konto.numer, konto.bic});
}

}  // namespace firma
