/*
 * Pairs stan of towar, and firma_konta with no column named, with their owners' constants.
 */
#include "shared/owners.h"

#include "shared/firmakonta.h"
#include "shared/stock.h"

QList<db::OwnedWrite> OwnedWrites() {
  return {{QStringLiteral("towar"), QStringLiteral("stan"), QString::fromLatin1(stock::kOwner)},
          {QStringLiteral("firma_konta"), QString(), QString::fromLatin1(firma::kOwner)}};
}
