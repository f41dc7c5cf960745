/*
 * Turns a rate text into a percent, a whole percent or a sort key, and computes net, VAT and gross
 * amounts, leaving them unrounded. The texts are read with Kind::None, which asks only for a
 * finite number, so each whole-percent function sets its own range.
 */
#include "platform/vatmath.h"

#include <algorithm>
#include <cmath>

#include "platform/storedvalue.h"
#include "platform/textsort.h"
#include "platform/vb.h"

namespace vat {

double Procent(const QString& stawka) {
  const stored::Number rate = stored::FromText(stawka, stored::Kind::None);
  return rate.InBound() ? rate.Summed() : 0.0;
}

KluczStawki Klucz(const QString& stawka) {
  KluczStawki klucz;
  const stored::Number rate = stored::FromText(stawka, stored::Kind::None);
  klucz.procent = rate.Summed();
  klucz.liczba = rate.InBound();
  db::AppendSortWeights(stawka, klucz.wagi);
  return klucz;
}

bool StawkaPrzed(const KluczStawki& a, const KluczStawki& b) {
  if (a.liczba != b.liczba) return a.liczba;
  if (a.liczba && a.procent != b.procent) return a.procent < b.procent;
  // Equal percents spelled differently, such as "8" and "8,0", are told apart by their texts, as
  // are two rates without a number.
  return std::lexicographical_compare(a.wagi.begin(), a.wagi.end(), b.wagi.begin(), b.wagi.end());
}

bool StawkaPrzed(const QString& a, const QString& b) { return StawkaPrzed(Klucz(a), Klucz(b)); }

int ProcentCalkowity(const QString& stawka) {
  // "22,5" gives 23 here but 22 in ProcentCalkowityParzysty.
  const double whole = vb::Round(Procent(stawka), 0);
  // A whole percent beyond a few digits is no rate a firm can have.
  if (std::fabs(whole) > 1e6) return 0;
  return static_cast<int>(whole);
}

int ProcentCalkowityParzysty(const QString& stawka) {
  const stored::Number read = stored::FromText(stawka, stored::Kind::None);
  const double rate = read.Summed();
  // Tested before rounding, since RoundHalfEven throws beyond 64 bits. 32767,5 passes here, rounds
  // to 32768 and is refused below.
  if (!read.InBound() || rate < -32768.5 || rate > 32767.5) return 0;
  const qint64 whole = vb::RoundHalfEven(rate);
  if (whole < -32768 || whole > 32767 || whole == -100) return 0;
  return int(whole);
}

double BruttoZNetto(double netto, double procent) { return netto + procent * netto / 100; }

// At 23 %, 123 gross holds 123·23/123 = 23 of VAT, leaving 100.
double NettoZBrutto(double brutto, double procent) { return brutto - brutto * procent / (procent + 100); }

double NettoZBruttoIloraz(double brutto, double procent) { return brutto * 100 / (procent + 100); }

double VatZNetto(double netto, double procent) { return netto * procent / 100; }

double VatZBrutto(double brutto, double procent) { return brutto * procent / (procent + 100); }

}  // namespace vat
