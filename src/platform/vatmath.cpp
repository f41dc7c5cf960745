#include "platform/vatmath.h"

#include <cmath>

#include "platform/db.h"
#include "platform/vb.h"

namespace vat {

double Procent(const QString& stawka) {
  bool ok = false;
  const double value = vb::CDbl(stawka, &ok);
  return ok && std::isfinite(value) ? value : 0.0;
}

KluczStawki Klucz(const QString& stawka) {
  bool liczba = false;
  const double procent = vb::CDbl(stawka, &liczba);
  return {procent, liczba && std::isfinite(procent)};
}

bool StawkaPrzed(const QString& a, const KluczStawki& kluczA, const QString& b, const KluczStawki& kluczB) {
  if (kluczA.liczba != kluczB.liczba) return kluczA.liczba;
  if (kluczA.liczba && kluczA.procent != kluczB.procent) return kluczA.procent < kluczB.procent;
  return db::CompareText(a, b) < 0;
}

bool StawkaPrzed(const QString& a, const QString& b) { return StawkaPrzed(a, Klucz(a), b, Klucz(b)); }

int ProcentCalkowity(const QString& stawka) {
  const double whole = vb::Round(Procent(stawka), 0);
  // A whole percent beyond a few digits is no rate a firm can have.
  if (std::fabs(whole) > 1e6) return 0;
  return static_cast<int>(whole);
}

int ProcentCalkowityParzysty(const QString& stawka) {
  bool ok = false;
  const double rate = vb::CDbl(stawka, &ok);
  if (!ok || !std::isfinite(rate) || rate < -32768.5 || rate > 32767.5) return 0;
  const qint64 whole = vb::RoundHalfEven(rate);
  if (whole < -32768 || whole > 32767 || whole == -100) return 0;
  return int(whole);
}

double BruttoZNetto(double netto, double procent) { return netto + procent * netto / 100; }

double NettoZBrutto(double brutto, double procent) { return brutto - brutto * procent / (procent + 100); }

double NettoZBruttoIloraz(double brutto, double procent) { return brutto * 100 / (procent + 100); }

double VatZNetto(double netto, double procent) { return netto * procent / 100; }

double VatZBrutto(double brutto, double procent) { return brutto * procent / (procent + 100); }

}  // namespace vat
