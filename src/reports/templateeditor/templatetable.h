#pragma once
// The item table of the invoice template as its settings dialog edits it:
// twelve column widths that share 685 screen pixels in the proportions of
// stosunek_pol, kept in twips as the dialog's grids keep them. A hidden
// column has width 0; the switches and the border drags move width between
// columns and never change the total.
#include <QString>
#include <array>

namespace templateeditor {

constexpr int kTableColumns = 12;
// The pixels the grids spread the columns over.
constexpr int kTableGridPixels = 685;

struct TableColumns {
  std::array<double, kTableColumns> twips{};
  double twipsPerPixel = 15;

  // Whole pixels as the template stores them (the fraction dropped).
  int Pixels(int column) const;
  bool Shown(int column) const { return twips[size_t(column)] > 0; }
};

// The widths read from stosunek_pol of the template text: twips per pixel ×
// ratio × 685 ÷ the sum, to the nearest twip. PageError (templatepage.h)
// for fewer than twelve ratios, a ratio that is no number or a sum of 0.
TableColumns ColumnsFromTemplate(const QString& templateText, double twipsPerPixel);

// A column switched on takes 15 pixels from the nearest column to its right
// that has them, else from the nearest one to its left; false (nothing
// changed) when no column has 15 pixels.
bool SwitchColumnOn(TableColumns& columns, int column);
// A column switched off gives its width to the nearest shown column to its
// right, else to its left; false (nothing changed) for the only shown one.
bool SwitchColumnOff(TableColumns& columns, int column);

// A border drag of the header grid: the pressed column and the neighbour
// that gives or takes the width (the nearest shown column to the right,
// else to the left; -1 when there is none).
struct ColumnDrag {
  int column = -1;
  int neighbour = -1;
  double startWidth = 0;  // twips
  double pairTotal = 0;   // twips
};
ColumnDrag StartColumnDrag(const TableColumns& columns, int column);
// The pointer moved by `dxTwips` since the press: the last column widens to
// the left, every other to the right; below 0 it is hidden (0), and it
// never takes more than the pair holds. Returns whether the pressed column
// is now shown.
bool MoveColumnDrag(TableColumns& columns, const ColumnDrag& drag, double dxTwips);

}  // namespace templateeditor
