// The upgrade's calls into the pages above it: an invoice's sums for the
// stored totals of version 5000000, and the report engine's template reader
// for the column proportions of version 322.
#include "database/upgrade.h"
#include "invoices/faktury_sumy.h"
#include "reports/template.h"

void InstallUpgrade() {
  UpgradeHooks.MakeSumQuery = [](db::Database& database, qint64 id) { return MakeSumQuery(database, id); };
  UpgradeHooks.GetTemplateValue = [](const QString& key, int n, const QString& text) {
    return GetTemplateValue(key, n, text);
  };
}
