#include "registers/towar_ceny.h"

#include <cmath>

#include "invoices/towarpole_edit.h"
#include "platform/vb.h"

int TowarStawkaVat(const QString& vat) {
  bool ok = false;
  const double rate = vb::CDbl(vat, &ok);
  // Halves to even, as every whole-number conversion; beyond the 16-bit
  // range the rate cannot be held and counts as no rate.
  if (!ok || !std::isfinite(rate) || rate < -32768.5 || rate > 32767.5) return 0;
  const qint64 whole = vb::RoundHalfEven(rate);
  if (whole < -32768 || whole > 32767 || whole == -100) return 0;
  return int(whole);
}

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
    Pole[1] = vb::CStr(pn + (v * pn) / 100);
    ObliczMarza(0, 0);
  } else if (nr == 1) {
    Pole[0] = vb::CStr(pg - (v * pg) / (v + 100));
    ObliczMarza(0, 0);
  } else if (nr < 0) {
    ObliczMarza(0, 0);
  } else if (nr == 4) {
    const double xn = TowarWartosc(Pole[4]);
    Pole[5] = vb::CStr(xn + (v * xn) / 100);
  } else if (nr == 5) {
    const double xg = TowarWartosc(Pole[5]);
    Pole[4] = vb::CStr(xg - (xg * v) / (v + 100));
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
