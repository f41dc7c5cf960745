/*
 * Reads the VAT rate names from opcje_vat and picks the numerically highest as the basic rate,
 * returned as its stored text.
 */
#include "invoices/vat.h"

#include <cmath>

#include "platform/db.h"
#include "platform/storedvalue.h"
#include "platform/vb.h"
#include "shared/state.h"

namespace vat {

QStringList Stawki(db::Database& db) {
  QStringList stawki;
  db::RecordsetPtr rs = db.OpenRecordset(QStringLiteral("SELECT nazwa FROM opcje_vat ORDER BY rowid"));
  for (; !rs->Eof(); rs->MoveNext()) stawki.append(NzStr(rs->Field(0)));
  return stawki;
}

// Falls back to "23" when the list is empty or holds no finite number.
QString StawkaPodstawowa(const QStringList& stawki) {
  QString best = QStringLiteral("23");
  bool found = false;
  double highest = 0;
  for (const QString& stawka : stawki) {
    const stored::Number rate = stored::FromText(stawka, stored::Kind::Rate);
    const double value = rate.Summed();
    // Until found is set, a usable rate of zero or less is accepted too; later ones must be
    // strictly higher, so of equal rates the earlier text stays: 5, 23, 8 gives 23.
    if (!rate.IsNumber() || !std::isfinite(value) || (found && value <= highest)) continue;
    best = stawka;
    highest = value;
    found = true;
  }
  return best;
}

QString StawkaPodstawowa(db::Database& db) { return StawkaPodstawowa(Stawki(db)); }

}  // namespace vat
