#pragma once
// "Etykiety": address labels of contractors or labels of goods on sheets of
// self-adhesive labels. A sheet is the A4 page divided into rows by columns;
// the marked positions take the records one after another, row by row, sheet
// after sheet, each label the layout text with its placeholders filled from
// its record. No template: the grid, margins, layout and font are the label
// settings' own. Each sheet begins a page of its own.
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

#include "controls/dcstyles.h"
#include "platform/db.h"

// The kinds of labels, as the labels tree keys them.
inline const QString kEtykietyKontrahenci = QStringLiteral("etykiety_kontrahenci");
inline const QString kEtykietyTowar = QStringLiteral("etykiety_towar");

// A label's place before its text is centred, in screen pixels from the
// left margin and the sheet's top, and the height its text is centred in.
struct EtykietaPole {
  float Left = 0, Top = 0, Width = 0, Height = 0;
  float wysokosc = 0;   // the usable height of the cell
  float szerokosc = 0;  // the usable width, at which the text is measured
};
// The label at row r, column c (from 1) of a grid of rows × cols on a page
// of pageWidth × pageHeight with the margins (screen pixels). The cells
// divide the whole page; the first row and column begin at the margins, the
// last keep the right and bottom margins (and 15 pixels above the bottom),
// and every label but those of the last row and column keeps 5 pixels to
// each neighbour.
EtykietaPole EtykietaPolozenie(double pageWidth, double pageHeight, double left, double right, double top,
                               double bottom, int rows, int cols, int r, int c);
// The label whose text is `height` tall: centred in the usable height when
// the text is shorter, its box then ending where it ended before, so that
// no label reaches past its cell and a sheet stays within its page; a text
// as tall or taller starts at the cell's top and the box keeps its height.
EtykietaPole EtykietaSrodek(const EtykietaPole& pole, float height);

// The marked positions of a position text (",p," pieces) that lie within
// rows × cols, in order.
QList<int> EtykietyMiejsca(const QString& positions, int rows, int cols);

// The layout text with the placeholders of a contractor or of a good filled:
// each replaced everywhere, case-sensitively, one after another, so a value
// that holds a later placeholder gets it filled too. Any other bracketed
// text stays.
struct EtykietaKontrahent {
  QString nazwa, ulica, kod, miejscowosc, kNazwa, kUlica, kKod, kMiejscowosc, nip, tel, fax, kom, email,
      nrKonta, regon;
};
QString EtykietaKontrahenta(const QString& uklad, const EtykietaKontrahent& k);
struct EtykietaTowar {
  QString nazwa, indeks, jm, sww, vat;
  double brutto = 0;
  double marza = 0;  // per cent; 0 when empty
};
QString EtykietaTowaru(const QString& uklad, const EtykietaTowar& t);

// The label texts of the records of the ids in order; an id whose record is
// gone (or that is no number) gets none, and the next takes its place.
// Throws db::Error.
QStringList LoadEtykietyPrintData(db::Database& db, const QString& kind, const QStringList& ids,
                                  const QString& uklad);

class VBReport;

// One sheet's grid: rows and columns, the margins in millimetres, the marked
// positions within the grid and the labels' font.
struct EtykietyArkusz {
  int rows = 0, cols = 0;
  float left = 0, right = 0, top = 0, bottom = 0;
  QList<int> miejsca;
  StdFont font;
};
// The sheets of the label texts: a section per sheet, a page break after
// each but the last, the labels at the marked positions row by row, each
// text centred by its height measured in the labels' font. Needs PrinterDC;
// no sheet when no position is marked.
std::unique_ptr<VBReport> BuildEtykietyReport(const QStringList& texts, const EtykietyArkusz& arkusz);

// Builds and prints the labels: the printer check, the positions ("Nie
// zaznaczono na arkuszu żadnego miejsca na etykietę!" when none lies within
// the grid), the sheets handed to the print window. A failure shows the
// program's general error box; nothing is printed then. The margins are in
// millimetres.
void RaportEtykiety(int rows, int cols, float left, float right, float top, float bottom, const QString& kind,
                    const QStringList& ids, const QString& positions, const QString& uklad,
                    const StdFont& font);
