#include "invoices/korekta_sumy.h"

namespace korektasumy {

Sumy Sumuj(const QList<Linia>& linie, double waluta, bool liniiTeksty) {
  Sumy s;
  for (cSumator* engine : {&s.stare, &s.nowe, &s.roznica}) engine->SetWaluta(waluta);
  if (liniiTeksty) {
    s.liniaStara.reserve(linie.size());
    s.liniaNowa.reserve(linie.size());
  }
  // The difference engine meets every old line (negated) before the first
  // corrected one: its rate rows come in the order the printout lists them.
  // The texts of a line cost more than its sums: the difference engine's
  // are never read, the others' only when asked for.
  for (const Linia& l : linie) {
    if (liniiTeksty)
      s.liniaStara.append(s.stare.Add(l.ilosc, l.vat, double(l.brutto), l.upust));
    else
      s.stare.AddToSums(l.ilosc, l.vat, l.brutto, l.upust);
    s.roznica.AddToSums(-l.ilosc, l.vat, l.brutto, l.upust);
  }
  for (const Linia& l : linie) {
    if (liniiTeksty)
      s.liniaNowa.append(s.nowe.Add(l.korektaIlosc, l.korektaVat, double(l.korektaBrutto), 0));
    else
      s.nowe.AddToSums(l.korektaIlosc, l.korektaVat, l.korektaBrutto, 0);
    s.roznica.AddToSums(l.korektaIlosc, l.korektaVat, l.korektaBrutto, 0);
  }
  s.stare.Sumuj();
  s.nowe.Sumuj();
  s.roznica.Sumuj();
  // Tax worked out once on a rate's net difference can miss the difference
  // of the two states' own tax by a grosz.
  s.roznica.UstawRoznice(s.stare, s.nowe);
  return s;
}

}  // namespace korektasumy
