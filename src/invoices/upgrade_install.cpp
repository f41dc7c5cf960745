// The upgrade's call into the invoice module above it: an invoice's sums
// for the stored totals of version 5000000.
#include "database/upgrade.h"
#include "invoices/faktury_sumy.h"

void InstallUpgrade() {
  UpgradeHooks.MakeSumQuery = [](db::Database& database, qint64 id) { return MakeSumQuery(database, id); };
}
