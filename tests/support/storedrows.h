#pragma once
// A test's own rows written as a stored file holds them, past the owners of
// the stock count and of the firm's accounts (shared/owners.h), which the
// test programs check at every write: for a fixture's setting up only. The
// code under test writes as it does for the user.
#include <QString>
#include <QVariantList>

#include "platform/db.h"
#include "platform/owned_writes.h"

namespace testsupport {

inline int ExecuteAsStored(db::Database& db, const QString& sql, const QVariantList& params = {}) {
  const db::OwnerScope stored(db::kEveryOwner);
  return db.Execute(sql, params);
}

}  // namespace testsupport
