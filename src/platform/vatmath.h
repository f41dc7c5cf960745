#pragma once
// The VAT arithmetic: a rate text read as a percent, and gross <-> net. Every
// window, printout and query of the program computes VAT through these, the
// program's own SQL through the function NETTO_Z_BRUTTO registered beside the
// VB functions (db_functions.cpp), which calls them too; so C++ and SQL
// cannot drift. The firm's rate list lives with the invoices (invoices/vat.h).
//
// A rate is held as text, as the firm's rate list has it ("23", "8", "zw",
// "np"). Its percent is the text read as a number by the Polish locale;
// anything else counts 0 %: a label such as "zw", and also "5.5", whose dot
// the Polish locale does not read.
#include <QString>
#include <cstdint>
#include <vector>

namespace vat {

// The percent of a rate text, unrounded ("5,5" is 5.5); 0 for no number.
double Procent(const QString& stawka);

// The percent taken to a whole number (halves away from zero), for the
// windows that hold a rate as a whole number: the invoice editor's lines, the
// line dialog and the VAT-rate change of goods. 0 for no number, or for one
// beyond any rate.
int ProcentCalkowity(const QString& stawka);

// The percent taken to a whole number the way VB's CInt takes it (halves to
// even), for the goods price window, which held the rate in a 16-bit integer:
// 0 for no number and beyond 16 bits, and 0 for a rate of -100, at which
// gross to net would divide by zero.
int ProcentCalkowityParzysty(const QString& stawka);

// The order rates are listed in: by their percent, lowest first, and the
// rates without a number ("zw.", "np.") after them in the Polish order of
// their texts. True when `a` comes before `b`.
bool StawkaPrzed(const QString& a, const QString& b);
// A rate's text as the order reads it, for a sort that reads each text once.
struct KluczStawki {
  double procent = 0;
  bool liczba = false;         // a finite number
  std::vector<uint32_t> wagi;  // the text's collation weights (db::CompareText)
};
KluczStawki Klucz(const QString& stawka);
bool StawkaPrzed(const KluczStawki& a, const KluczStawki& b);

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

}  // namespace vat
