#pragma once
// The numbers of an invoice before it is stored: every line's quantity,
// price and discount, its value and that value in złoty, the lines' sum,
// the totals and the payments, each a finite amount within the amounts'
// bound (typed::TotalOk), and the rate one the currency dialog takes. The
// editor's and the wizard's saves refuse an invoice with the message of
// the first number that is none, before they write anything, so a stored
// total is always the sum of its stored lines.
#include <QString>
#include <QVector>

namespace fakturaliczby {

// One line as the grid holds it: cell texts (or stored values as text).
struct Pozycja {
  QString ilosc, brutto, upust;
};

// The rate: "" for one within typed::kRate, and for the 0 that an older row
// without a rate reads as (such an invoice is saved as it was read).
QString BladKursu(double kurs);

// The lines, numbered from 1 in the message ("Ilość w pozycji 2 przekracza
// ..."), and their values' sum, named by `suma`. A cell naming an infinity
// or Not-a-Number ("Inf", "NaN") is refused as a number out of bound is.
QString BladPozycji(const QVector<Pozycja>& pozycje, double kurs, const QString& suma);

// The totals in the document's currency and in złoty at the rate.
QString BladSum(double kurs, double netto, double brutto, double wplaty);

}  // namespace fakturaliczby
