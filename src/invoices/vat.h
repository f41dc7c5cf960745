#pragma once
// VAT rates and the gross <-> net arithmetic, one owner for every window and
// printout that turns a rate text into a percent or a price into the other.
//
// A rate is held as text, as the firm's rate list has it ("23", "8", "zw",
// "np"). Its percent is the text read as a number by the Polish locale;
// anything else counts 0 %: a label such as "zw", and also "5.5", whose dot
// the Polish locale does not read.
#include <QString>
#include <QStringList>

namespace db {
class Database;
}

namespace vat {

// The percent of a rate text, unrounded ("5,5" is 5.5); 0 for no number.
double Procent(const QString& stawka);

// The percent taken to a whole number (halves away from zero), for
// the windows that hold a rate as a whole number: the line dialog and the
// VAT-rate change of goods. 0 for no number, or for one beyond any rate.
int ProcentCalkowity(const QString& stawka);

// Gross from net: n + p·n/100.
double BruttoZNetto(double netto, double procent);
// Net from gross: g − g·p/(p + 100).
double NettoZBrutto(double brutto, double procent);
// Net from gross as the quotient g·100/(p + 100). Equal in value to
// NettoZBrutto, but its last digits differ; the VAT-rate change of goods
// computes the kept net price this way, and stores the new gross unrounded,
// so it keeps this form.
double NettoZBruttoIloraz(double brutto, double procent);
// The VAT of a net amount: n·p/100.
double VatZNetto(double netto, double procent);
// The VAT contained in a gross amount: g·p/(p + 100).
double VatZBrutto(double brutto, double procent);

// The firm's rate list (opcje_vat) in its stored order. Throws db::Error.
QStringList Stawki(db::Database& db);
// The firm's standard rate, which a new line starts with: the highest rate
// of the list that reads as a number, as the list writes it (the first of
// equal ones); "23" when none does. A firm keeps the list it was made
// with, so one whose list still ends at the old "22" gets "22".
QString StawkaPodstawowa(const QStringList& stawki);
// The same for the firm's own list. Throws db::Error.
QString StawkaPodstawowa(db::Database& db);

}  // namespace vat
