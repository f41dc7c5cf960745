#include "registers/towar_ceny.h"

#include <cmath>
#include <optional>

#include "invoices/towarpole_edit.h"
#include "platform/vatmath.h"
#include "platform/vb.h"
#include "shared/typednumber.h"
#include "shared/words.h"

// The window held the rate in a 16-bit integer (CInt): halves to even.
int TowarStawkaVat(const QString& vat) { return vat::ProcentCalkowityParzysty(vat); }

double TowarWartosc(const QString& text) {
  // A number beyond the amounts' bound works out no price; the save names
  // the box that holds it (towar::SprawdzCeny).
  return typed::Read(text, typed::kSigned).Value().value_or(0.0);
}

bool TowarLiczba(const QString& text) { return vb::IsNumeric(text); }

QString TowarFormatCeny(const QString& amountFormat) {
  return towarpole::PriceDisplayFormat(amountFormat.isEmpty() ? QStringLiteral("0.00") : amountFormat);
}

std::optional<QString> TowarEksportWgKursu(std::optional<double> sprzedazNetto, double kurs) {
  if (kurs == 0 || !sprzedazNetto) return std::nullopt;
  return vb::Format(*sprzedazNetto / kurs, QStringLiteral("0.00"));
}

void TowarCeny::Oblicz(int nr) {
  if (nr >= 0 && nr < 6 && !typed::Read(Pole[size_t(nr)], typed::kSigned).Ok()) {
    BezCeny(nr);
    return;
  }
  const double pn = TowarWartosc(Pole[0]);
  const double pg = TowarWartosc(Pole[1]);
  const int v = TowarStawkaVat(Vat);
  if (nr == 0) {
    Pole[1] = StrShown(vat::BruttoZNetto(pn, v));
    ZakupZmieniony();
  } else if (nr == 1) {
    Pole[0] = StrShown(vat::NettoZBrutto(pg, v));
    ZakupZmieniony();
  } else if (nr < 0) {
    ZakupZmieniony();
  } else if (nr == 4) {
    const double xn = TowarWartosc(Pole[4]);
    Pole[5] = StrShown(vat::BruttoZNetto(xn, v));
  } else if (nr == 5) {
    const double xg = TowarWartosc(Pole[5]);
    Pole[4] = StrShown(vat::NettoZBrutto(xg, v));
  } else {
    ObliczMarza(1, nr);
  }
}

void TowarCeny::BezCeny(int nr) {
  if (nr == 0 || nr == 1) {
    Pole[size_t(1 - nr)].clear();
    if (sprzedazWpisana_ >= 0) {
      // The markup followed the typed sale price over this purchase price.
      Pole[size_t(5 - sprzedazWpisana_)].clear();
      marzaLabel_.clear();
    } else {
      Pole[2].clear();
      Pole[3].clear();
    }
  } else if (nr == 2 || nr == 3) {
    Pole[size_t(5 - nr)].clear();
    marzaLabel_.clear();
  } else if (nr == 4 || nr == 5) {
    Pole[size_t(9 - nr)].clear();
  }
}

void TowarCeny::ZakupZmieniony() {
  // A sale price typed while there was no purchase price stays as typed:
  // the markup follows it as the purchase price is typed, key by key.
  if (sprzedazWpisana_ >= 0) {
    MarzaZeSprzedazy(sprzedazWpisana_);
    marzaLabel_ = FormatShown(marza_, QStringLiteral("0.00"));
  } else {
    ObliczMarza(0, 0);
  }
}

bool TowarCeny::MarzaZeSprzedazy(int index) {
  const double pn = TowarWartosc(Pole[0]);
  const double pg = TowarWartosc(Pole[1]);
  const double base = index == 2 ? pn : pg;
  const double sale = TowarWartosc(Pole[size_t(index)]);
  if (base != 0) {
    marza_ = (sale - base) / base * 100;
    if (index == 2)
      Pole[3] = StrShown(pg + (pg * marza_) / 100);
    else
      Pole[2] = StrShown(pn + (pn * marza_) / 100);
    return true;
  }
  // No purchase price to take a markup over: the other sale price follows
  // by the rate.
  const int v = TowarStawkaVat(Vat);
  marza_ = 0;
  if (index == 2)
    Pole[3] = StrShown(vat::BruttoZNetto(sale, v));
  else
    Pole[2] = StrShown(vat::NettoZBrutto(sale, v));
  return false;
}

void TowarCeny::ObliczMarza(int nr, int index) {
  const double pn = TowarWartosc(Pole[0]);
  const double pg = TowarWartosc(Pole[1]);
  if (nr == 0) {
    Pole[2] = StrShown(pn + (pn * marza_) / 100);
    Pole[3] = StrShown(pg + (pg * marza_) / 100);
    sprzedazWpisana_ = -1;
  } else if (nr == 1 && (index == 2 || index == 3)) {
    // Typed over no purchase price, the sale price waits for one.
    const bool overPurchase = MarzaZeSprzedazy(index);
    sprzedazWpisana_ = !overPurchase && TowarWartosc(Pole[size_t(index)]) != 0 ? index : -1;
  }
  marzaLabel_ = FormatShown(marza_, QStringLiteral("0.00"));
}

std::optional<QString> TowarCeny::BrakCenyZakupu() const {
  // Only the purchase gross and the markup are stored: a sale price over no
  // purchase price would come back as 0.
  if (TowarWartosc(Pole[1]) != 0) return std::nullopt;
  if (TowarWartosc(Pole[2]) == 0 && TowarWartosc(Pole[3]) == 0) return std::nullopt;
  return QStringLiteral(
      "Proszę podać cenę netto lub brutto zakupu. Cena sprzedaży jest zapisywana jako narzut na cenę "
      "zakupu i bez niej nie zostanie zapisana.");
}
