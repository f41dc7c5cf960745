#include "invoices/vat.h"

#include <cmath>

#include "platform/db.h"
#include "platform/vb.h"
#include "shared/state.h"

namespace vat {

double Procent(const QString& stawka) {
  bool ok = false;
  const double value = vb::CDbl(stawka, &ok);
  return ok && std::isfinite(value) ? value : 0.0;
}

int ProcentCalkowity(const QString& stawka) {
  const double whole = vb::Round(Procent(stawka), 0);
  // A whole percent beyond a few digits is no rate a firm can have.
  if (std::fabs(whole) > 1e6) return 0;
  return static_cast<int>(whole);
}

double BruttoZNetto(double netto, double procent) { return netto + procent * netto / 100; }

double NettoZBrutto(double brutto, double procent) { return brutto - brutto * procent / (procent + 100); }

double NettoZBruttoIloraz(double brutto, double procent) { return brutto * 100 / (procent + 100); }

double VatZNetto(double netto, double procent) { return netto * procent / 100; }

double VatZBrutto(double brutto, double procent) { return brutto * procent / (procent + 100); }

QStringList Stawki(db::Database& db) {
  QStringList stawki;
  db::RecordsetPtr rs = db.OpenRecordset(QStringLiteral("SELECT nazwa FROM opcje_vat ORDER BY rowid"));
  for (; !rs->Eof(); rs->MoveNext()) stawki.append(NzStr(rs->Field(0)));
  return stawki;
}

QString StawkaPodstawowa(const QStringList& stawki) {
  QString best = QStringLiteral("23");
  bool found = false;
  double highest = 0;
  for (const QString& stawka : stawki) {
    bool ok = false;
    const double value = vb::CDbl(stawka, &ok);
    if (!ok || !std::isfinite(value) || (found && value <= highest)) continue;
    best = stawka;
    highest = value;
    found = true;
  }
  return best;
}

QString StawkaPodstawowa(db::Database& db) { return StawkaPodstawowa(Stawki(db)); }

}  // namespace vat
