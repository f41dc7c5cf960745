/*
 * Checks an invoice's numbers ahead of a save. Each function returns the message for the first
 * number that fails, or an empty text when none does.
 */
#include "invoices/faktura_liczby.h"

#include <algorithm>
#include <cmath>

#include "invoices/faktury_edit_calc.h"
#include "platform/outsidenumber.h"
#include "platform/storedvalue.h"
#include "shared/typednumber.h"

namespace fakturaliczby {

QString BladKursu(double kurs) {
  if (kurs == 0 || outside::Check(kurs, typed::kRate).Ok()) return {};
  // Any fault Check finds is reported with the out-of-bound wording.
  return QStringLiteral("Pole „Kurs” %1.").arg(outside::FaultText(outside::Fault::OutOfBound, typed::kRate));
}

QString BladPozycji(const QVector<Pozycja>& pozycje, double kurs, const QString& suma) {
  double razem = 0;
  for (int n = 0; n < pozycje.size(); ++n) {
    const QString ktora = QStringLiteral(" w pozycji %1").arg(n + 1);
    const Pozycja& p = pozycje[n];
    const double ilosc = fakturyedit::Liczba(p.ilosc);
    const double brutto = fakturyedit::Liczba(p.brutto);
    // The cell's text is tested beside the parsed number, so a spelled "NaN" is refused whatever
    // Liczba makes of it.
    if (!typed::TotalOk(ilosc) || stored::ShowsNoNumber(p.ilosc))
      return typed::TotalMessage(QStringLiteral("Ilość") + ktora);
    if (!typed::TotalOk(brutto) || stored::ShowsNoNumber(p.brutto))
      return typed::TotalMessage(QStringLiteral("Cena") + ktora);
    if (!typed::TotalOk(fakturyedit::Liczba(p.upust)) || stored::ShowsNoNumber(p.upust))
      return typed::TotalMessage(QStringLiteral("Upust") + ktora);
    // The discount is checked by itself and does not lower this value.
    const double wartosc = ilosc * brutto;
    if (!typed::TotalOk(wartosc) || !typed::TotalOk(wartosc * kurs))
      return typed::TotalMessage(QStringLiteral("Wartość") + ktora);
    // Absolute values keep lines from cancelling out: 100 and -100 count as 200.
    razem += std::fabs(wartosc);
  }
  // One test covers both currencies: a sum of 50 is tested as 200 at rate 4, but still as 50 at
  // rate 0.25.
  if (!typed::TotalOk(razem * std::max(kurs, 1.0))) return typed::TotalMessage(suma);
  return {};
}

QString BladSum(double kurs, double netto, double brutto, double wplaty) {
  if (!typed::TotalOk(netto) || !typed::TotalOk(netto * kurs))
    return typed::TotalMessage(QStringLiteral("Wartość netto faktury"));
  if (!typed::TotalOk(brutto) || !typed::TotalOk(brutto * kurs))
    return typed::TotalMessage(QStringLiteral("Wartość brutto faktury"));
  if (!typed::TotalOk(wplaty) || !typed::TotalOk(wplaty * kurs))
    return typed::TotalMessage(QStringLiteral("Suma wpłat"));
  return {};
}

}  // namespace fakturaliczby
