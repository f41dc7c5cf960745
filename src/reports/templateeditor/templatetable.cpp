/*
 * Turns the template's column ratios into twelve twip widths, then lets switches and border drags
 * pass width from one column to another. ColumnsFromTemplate fills the TableColumns that the other
 * functions change in place. Both switches and the start of a drag pick the other column through
 * Nearest, and what one column gains the other loses. A drag is begun once with StartColumnDrag,
 * and its result is passed to each MoveColumnDrag.
 */
#include "reports/templateeditor/templatetable.h"

#include <cmath>

#include "platform/vb.h"
#include "reports/printkit.h"
#include "reports/reporterror.h"
#include "reports/templateeditor/templatepage.h"

namespace templateeditor {

int TableColumns::Pixels(int column) const {
  // The small addend keeps a quotient that lands just under a whole number from losing a pixel.
  return int(std::floor(twips[size_t(column)] / twipsPerPixel + 1e-9));
}

TableColumns ColumnsFromTemplate(const QString& templateText, double twipsPerPixel) {
  TableColumns columns;
  columns.twipsPerPixel = twipsPerPixel;
  ColumnRatios ratios;
  try {
    ratios = ReadColumnRatios(templateText);
  } catch (const ReportError& e) {
    // Callers then have one error type to catch for a bad template.
    throw PageError(e.Description());
  }
  if (ratios.ratios.size() < kTableColumns)
    throw PageError(QStringLiteral("Indeks poza zakresem: stosunek_pol ma mniej niż 12 kolumn."));
  if (ratios.sum == 0) throw PageError(QStringLiteral("Dzielenie przez zero: stosunek_pol sumuje się do 0."));
  // At 15 twips per pixel, a ratio of 1 in a sum of 12 gives 856.25, kept as 856 twips.
  for (int i = 0; i < kTableColumns; ++i)
    columns.twips[size_t(i)] =
        double(vb::RoundHalfEven(twipsPerPixel * ratios.ratios.at(i) * kTableGridPixels / ratios.sum));
  return columns;
}

namespace {

// The nearest column to the right of `column` that passes, else the
// nearest to its left; -1 when none does.
template <class Test>
int Nearest(const TableColumns& columns, int column, Test test) {
  // Starts past the column itself, so it is never its own partner.
  for (int i = column + 1; i < kTableColumns; ++i)
    if (test(columns.twips[size_t(i)])) return i;
  for (int i = column - 1; i >= 0; --i)
    if (test(columns.twips[size_t(i)])) return i;
  return -1;
}

}  // namespace

bool SwitchColumnOn(TableColumns& columns, int column) {
  const double step = 15 * columns.twipsPerPixel;
  const int donor = Nearest(columns, column, [step](double w) { return w >= step; });
  if (donor < 0) return false;
  columns.twips[size_t(donor)] -= step;
  columns.twips[size_t(column)] += step;
  return true;
}

bool SwitchColumnOff(TableColumns& columns, int column) {
  const int taker = Nearest(columns, column, [](double w) { return w > 0; });
  if (taker < 0) return false;
  // The width must be handed over before it is zeroed.
  columns.twips[size_t(taker)] += columns.twips[size_t(column)];
  columns.twips[size_t(column)] = 0;
  return true;
}

ColumnDrag StartColumnDrag(const TableColumns& columns, int column) {
  ColumnDrag drag;
  drag.column = column;
  // Fixed at the press, so a neighbour squeezed to 0 can get its width back within the same drag.
  drag.neighbour = Nearest(columns, column, [](double w) { return w > 0; });
  drag.startWidth = columns.twips[size_t(column)];
  if (drag.neighbour >= 0) drag.pairTotal = drag.startWidth + columns.twips[size_t(drag.neighbour)];
  return drag;
}

bool MoveColumnDrag(TableColumns& columns, const ColumnDrag& drag, double dxTwips) {
  if (drag.column < 0 || drag.neighbour < 0) return columns.Shown(drag.column);
  const double sign = drag.column == kTableColumns - 1 ? -1 : 1;
  // Counted from the width at the press, not the current one, so repeated moves don't add up.
  double width = drag.startWidth + sign * dxTwips;
  if (width < 0) width = 0;
  // With a start of 300 and a pair of 500, a move of 250 stops at 500 and leaves the neighbour 0.
  if (width > drag.pairTotal) width = drag.pairTotal;
  columns.twips[size_t(drag.column)] = width;
  columns.twips[size_t(drag.neighbour)] = drag.pairTotal - width;
  return width > 0;
}

}  // namespace templateeditor
