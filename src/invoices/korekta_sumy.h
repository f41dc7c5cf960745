#pragma once
// The sums of a correction: the invoice's lines as they were, as corrected,
// and the differences between the two, all through the totals engine under
// the firm's summation mode. The invoice editor's correction tab, the
// correction printout and the tests of the stored correction take their
// figures from here, so that what the user sees, saves and prints agrees
// to the grosz.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

#include "invoices/sumator.h"

namespace korektasumy {

// One line of a corrected invoice: as invoiced (with its discount) and as
// corrected (no discount of its own: the corrected gross price has it).
struct Linia {
  double ilosc = 0;
  QString vat;
  double brutto = 0;  // gross unit price before discount
  double upust = 0;   // discount in percent
  double korektaIlosc = 0;
  QString korektaVat;
  double korektaBrutto = 0;
};

struct Sumy {
  cSumator stare;    // the lines as they were
  cSumator nowe;     // the lines as corrected
  cSumator roznica;  // new minus old, rate by rate and in all
  // Each line's fields as the engine's Add gives them (cSumator::LineField),
  // in the order of the lines: what the printout's line tables show.
  QVector<QStringList> liniaStara, liniaNowa;
};

// Sums the lines at the exchange rate `waluta` under the firm's summation
// mode. Every difference, per rate and in all, in the document's currency
// and in złoty, is the corrected state's sum minus the old state's: it
// equals the difference of the two totals shown above it. Without
// liniiTeksty the lines' texts (liniaStara, liniaNowa) stay empty: for
// callers that read only the sums.
Sumy Sumuj(const QList<Linia>& linie, double waluta, bool liniiTeksty = true);

}  // namespace korektasumy
