#include "registers/towar_ceny.h"

#include <cmath>

#include "invoices/towarpole_edit.h"
#include "platform/vatmath.h"
#include "platform/vb.h"

// The window held the rate in a 16-bit integer (CInt): halves to even.
int TowarStawkaVat(const QString& vat) { return vat::ProcentCalkowityParzysty(vat); }

double TowarWartosc(const QString& text) {
  bool ok = false;
  const double value = vb::CDbl(text, &ok);
  return ok && std::isfinite(value) ? value : 0.0;
}

bool TowarLiczba(const QString& text) { return vb::IsNumeric(text); }

QString TowarFormatCeny(const QString& amountFormat) {
  return towarpole::PriceDisplayFormat(amountFormat.isEmpty() ? QStringLiteral("0.00") : amountFormat);
}

std::optional<QString> TowarEksportWgKursu(const QString& sprzedazNetto, double kurs) {
  if (kurs == 0 || !TowarLiczba(sprzedazNetto)) return std::nullopt;
  return vb::Format(TowarWartosc(sprzedazNetto) / kurs, QStringLiteral("0.00"));
}

void TowarCeny::Oblicz(int nr) {
  const double pn = TowarWartosc(Pole[0]);
  const double pg = TowarWartosc(Pole[1]);
  const int v = TowarStawkaVat(Vat);
  if (nr == 0) {
    Pole[1] = vb::CStr(vat::BruttoZNetto(pn, v));
    ObliczMarza(0, 0);
  } else if (nr == 1) {
    Pole[0] = vb::CStr(vat::NettoZBrutto(pg, v));
    ObliczMarza(0, 0);
  } else if (nr < 0) {
    ObliczMarza(0, 0);
  } else if (nr == 4) {
    const double xn = TowarWartosc(Pole[4]);
    Pole[5] = vb::CStr(vat::BruttoZNetto(xn, v));
  } else if (nr == 5) {
    const double xg = TowarWartosc(Pole[5]);
    Pole[4] = vb::CStr(vat::NettoZBrutto(xg, v));
  } else {
    ObliczMarza(1, nr);
  }
}

void TowarCeny::ObliczMarza(int nr, int index) {
  const double pn = TowarWartosc(Pole[0]);
  const double pg = TowarWartosc(Pole[1]);
  if (nr == 0) {
    Pole[2] = vb::CStr(pn + (pn * marza_) / 100);
    Pole[3] = vb::CStr(pg + (pg * marza_) / 100);
  } else if (nr == 1 && index == 2) {
    marza_ = pn != 0 ? (TowarWartosc(Pole[2]) - pn) / pn * 100 : 0;
    Pole[3] = vb::CStr(pg + (pg * marza_) / 100);
  } else if (nr == 1 && index == 3) {
    marza_ = pg != 0 ? (TowarWartosc(Pole[3]) - pg) / pg * 100 : 0;
    Pole[2] = vb::CStr(pn + (pn * marza_) / 100);
  }
  marzaLabel_ = vb::Format(marza_, QStringLiteral("0.00"));
}
