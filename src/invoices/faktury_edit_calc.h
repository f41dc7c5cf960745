#pragma once
// What the invoice editor computes, without its window: the cell texts of a
// line, the totals text, the correction's differences and totals, the days of
// a payment term. The window keeps its grids as rows of cell texts with the
// gross prices at full precision in a parallel list, and hands both here.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <optional>

class cSumator;

namespace fakturyedit {

// Columns of a line grid ("Lista"; "Korekta_Lista" has the first eight).
enum Column : int {
  ColNazwa = 0,
  ColIndeks = 1,
  ColJm = 2,
  ColPKWiU = 3,
  ColIlosc = 4,
  ColNetto = 5,
  ColVat = 6,
  ColBrutto = 7,
  ColUpust = 8,
  ColumnCount = 9,
  KorektaColumnCount = 8,
};

// One data row of a grid: its cell texts (ColumnCount or KorektaColumnCount).
using Row = QStringList;

// The whole-number percent of a rate text as the line prices use it: the
// text rounded to a whole number; a text that is no number ("zw.") gives 0.
int StawkaCala(const QString& vat);
// The net unit price of a gross unit price at a rate text, unrounded
// (vat::NettoZBrutto at the whole-number rate of StawkaCala).
double NettoZBrutto(double brutto, const QString& vat);
// A number as the locale's general number text (no grouping, no trailing
// zeros): 12.3456 gives "12,3456", 5 gives "5".
QString Ogolny(double value);
// A grid text or stored value read as a number; 0 when it is none.
double Liczba(const QVariant& value);
// The same, nothing for a value that is no number (an empty cell, a word).
std::optional<double> LiczbaJesliJest(const QVariant& value);

// A line's stored discount (faktury_pola.upust) as its cell shows it:
// rounded to 0.00, in the general number form ("5", "2,5"); the mark for a
// number no discount holds.
QString UpustCell(const QVariant& upust);

// The cells of a stored line: name, index, unit, PKWiU, the quantity as
// stored, the derived net and the gross price in the amount format, the rate
// text, and the discount rounded to 0.00 in the general number form ("5",
// "2,5"). Pass an invalid upust for a corrected line (eight cells).
Row StoredLineCells(const QString& nazwa, const QString& indeks, const QString& jm, const QString& pkwiu,
                    const QVariant& ilosc, double brutto, const QString& vat, const QVariant& upust,
                    const QString& amountFormat);

// The cells of a line confirmed in the line dialog (its Netto and Brutto
// already computed by the dialog); pass an invalid upust for a corrected line.
Row EditedLineCells(const QString& nazwa, const QString& indeks, const QString& jm, const QString& pkwiu,
                    double ilosc, double netto, const QString& vat, double brutto, const QVariant& upust,
                    const QString& amountFormat);

// Re-sums the rows into the engine (Clear, Add each line, Sumuj). The rate of
// the engine stays as it is.
void PrzeliczListe(cSumator& sumator, const QVector<Row>& rows, const QStringList& ceny);

struct Kwoty {
  double netto = 0, vat = 0, brutto = 0;
};

// A totals label: its text and font size.
struct TotalsText {
  QString text;
  int pointSize = 8;
};

// "Wartość netto: [..] zł; VAT: [..] zł; brutto: [..] zł" at rate exactly 1;
// otherwise the document's currency line, CR LF, and the złoty line, in 7 pt.
TotalsText FormatTotals(const Kwoty& waluta, const Kwoty& zl, double walutaWartosc, const QString& symbol);

// The differences between the invoice's lines and the corrected lines, as
// the correction's save and printout sum them (korektasumy::Sumuj): each is
// the corrected total minus the old one, in the document's currency.
struct Roznica {
  Kwoty przed, po;    // the uncorrected and the corrected state
  QString caption;    // "Różnica w kwotach (zł):"
  QStringList cells;  // net, VAT, gross differences, "0.00"
};
Roznica CalculateDifference(const QVector<Row>& lista, const QStringList& fakturaCeny,
                            const QVector<Row>& korektaLista, const QStringList& korektaCeny,
                            double walutaWartosc, const QString& walutaSymbol);

// The totals of the corrected lines as the printout sums them: waluta.brutto
// is the corrected gross total.
struct KorektaSumy {
  Kwoty waluta, zl;
  TotalsText label;
};
KorektaSumy Korekta_CalculateValues(const QVector<Row>& korektaLista, const QStringList& korektaCeny,
                                    double walutaWartosc, const QString& walutaSymbol);

// Whole days from one date to another, negative when the second is earlier.
qint64 DniMiedzy(const QDate& od, const QDate& doDnia);

// The range the editors' date pickers show.
QDate MinPickerDate();
QDate MaxPickerDate();

// A number of days typed in the payment-term dialog (the number its box
// spells, none for no number): rounded to a whole one (halves to even),
// within -32768..32767, whose date from + days a date picker can show.
// Anything else is refused (false).
bool ParseDni(std::optional<double> number, const QDate& od, int& dni);
// The days box read for the Up and Down keys: rounded, 0 when no number.
int DniZTekstu(std::optional<double> number);

}  // namespace fakturyedit
