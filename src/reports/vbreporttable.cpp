/*
 * Keeps a report table's columns and rows and turns column shares into widths and back. The
 * columns are settled once, by SetColsCount or ShareColumns, and AddRow then takes that many cells
 * from the table's store, so columns come before rows. Columns sit in an implicitly shared list
 * that tables may have in common until one of them writes to it. Writes to cells are counted in
 * the store, which lets a result worked out from them be recognised as outdated.
 */
#include "reports/vbreporttable.h"

#include <algorithm>
#include <cmath>

#include "platform/vb.h"
#include "reports/reporterror.h"
#include "reports/template.h"
#include "reports/vbreport.h"

namespace {
// Serves row numbers as well as column numbers; count is the first index refused.
void CheckCell(int colNr, int count) {
  if (colNr < 0 || colNr >= count) ReportError::Subscript();
}
}  // namespace

// With 4 columns, the first 16 rows get a block of 4 cells each; at the 17th, taken_ is 64 and a
// block of 64 serves 16 rows, then one of 128 follows. Blocks are not resized, so the pointers
// that rows hold stay good. When a block has fewer than count cells left, those are passed over,
// because a row's cells must adjoin.
VBReportTableRow::Cell* VBReportTableCells::Take(int count) {
  const size_t n = size_t(count);
  if (free_ < n) {
    // A small table (a history prints thousands) takes exactly its rows'
    // cells, since every cell made is memory touched; past 64 cells, blocks
    // as large as what the table has taken so far, up to 8192 cells.
    const size_t size = taken_ < 64 ? n : std::max(n, std::min<size_t>(taken_, 8192));
    blocks_.push_back(std::make_unique<VBReportTableRow::Cell[]>(size));
    next_ = blocks_.back().get();
    free_ = size;
  }
  VBReportTableRow::Cell* cells = next_;
  next_ += n;
  free_ -= n;
  taken_ += n;
  return cells;
}

// A number is the name's place in the list plus one, which leaves 0 for no style. Names are not
// removed or reordered, as that would change the style of cells already written.
qint32 VBReportTableCells::StyleNumber(const QString& name) {
  if (name.isEmpty()) return 0;
  // Reports use one or two styles: the list stays short.
  const qsizetype i = styles_.indexOf(name);
  if (i >= 0) return qint32(i + 1);
  styles_.append(name);
  return qint32(styles_.size());
}

QString VBReportTableCells::StyleName(qint32 number) const {
  return number > 0 && number <= styles_.size() ? styles_[number - 1] : QString();
}

// A count of 0 or less also settles the row: it is marked as made and stays without cells.
void VBReportTableRow::SetColsCount(int count) {
  if (colsMade_) return;
  if (count > 0) {
    cells_ = store_->Take(count);
    count_ = count;
  }
  colsMade_ = true;
}

void VBReportTableRow::SetCellText(int colNr, const QVariant& value) {
  CheckCell(colNr, CellsCount());
  cells_[colNr].text = vb::CStr(value);
  store_->NoteWrite();
}

void VBReportTableRow::SetCellText(int colNr, const QString& text) {
  CheckCell(colNr, CellsCount());
  cells_[colNr].text = text;
  store_->NoteWrite();
}

const VBReportTableRow::Cell& VBReportTableRow::CellAt(int colNr) const {
  CheckCell(colNr, CellsCount());
  return cells_[colNr];
}

QString VBReportTableRow::CellText(int colNr) const {
  CheckCell(colNr, CellsCount());
  return cells_[colNr].text;
}

void VBReportTableRow::SetColspan(int colNr, int number) {
  CheckCell(colNr, CellsCount());
  cells_[colNr].colspan = number;
  // Spans and font styles count as writes too, so anything kept against CellWrites() goes out of
  // date with them as well as with texts.
  store_->NoteWrite();
}

int VBReportTableRow::Colspan(int colNr) const {
  CheckCell(colNr, CellsCount());
  return cells_[colNr].colspan;
}

void VBReportTableRow::SetFontStyle(int colNr, const QString& name) {
  CheckCell(colNr, CellsCount());
  cells_[colNr].fontStyle = store_->StyleNumber(name);
  store_->NoteWrite();
}

QString VBReportTableRow::FontStyle(int colNr) const {
  CheckCell(colNr, CellsCount());
  return store_->StyleName(cells_[colNr].fontStyle);
}

int VBReportTable::AddRow() {
  // A long printout is built a row at a time: its build takes turns.
  ReportTurn();
  const int n = int(rows_.size());
  rows_.emplace_back(cells_);
  rows_.back().SetColsCount(GetColsCount());
  return n;
}

// The non-const operator[] detaches a shared list first, so a write through this pointer reaches
// this table alone. Reading through the const overload makes no copy.
VBReportTableCol* VBReportTable::Cols(int colNr) {
  CheckCell(colNr, GetColsCount());
  return &cols_[colNr];
}

const VBReportTableCol* VBReportTable::Cols(int colNr) const {
  CheckCell(colNr, GetColsCount());
  return &cols_.at(colNr);
}

VBReportTableRow* VBReportTable::Rows(int rowNr) {
  CheckCell(rowNr, GetRowsCount());
  return &rows_[size_t(rowNr)];
}

const VBReportTableRow* VBReportTable::Rows(int rowNr) const {
  CheckCell(rowNr, GetRowsCount());
  return &rows_[size_t(rowNr)];
}

// Creator must be set earlier for its DefaultFont to reach the columns. A count of 0 still settles
// the table, with no columns.
void VBReportTable::SetColsCount(int colsCount) {
  if (colsMade_) return;
  const StdFont font = Creator ? Creator->DefaultFont : StdFont();
  VBReportTableCol col;
  col.TextFont = font;
  col.TitleFont = font;
  col.TitleForeColor = 0;
  col.TextForeColor = 0;
  col.Visible = true;
  // Columns are made once and never added to, so their places stay.
  if (colsCount > 0) cols_.fill(col, colsCount);
  colsMade_ = true;
}

void VBReportTable::ShareColumns(const VBReportTable& other) {
  if (colsMade_) return;
  cols_ = other.cols_;
  colsMade_ = true;
}

void VBReportTable::ShareColumnsIfEqual(const VBReportTable& other) {
  if (colsMade_ && other.colsMade_ && cols_ == other.cols_) cols_ = other.cols_;
}

void VBReportTable::SetCellText(int rowNr, int colNr, const QVariant& value) {
  Rows(rowNr)->SetCellText(colNr, value);
}

QString VBReportTable::CellText(int rowNr, int colNr) const { return Rows(rowNr)->CellText(colNr); }

// Widths 50 and 100 with a line width of 1 put column 2 at 152. A colNr past the last column gives
// the width of all the visible ones.
float VBReportTable::ColumnLeft(int colNr, float lineWidth) const {
  float left = 0;
  for (int j = 0; j < colNr && j < GetColsCount(); ++j)
    if (Cols(j)->Visible) left += Cols(j)->Width + lineWidth;
  return left;
}

std::vector<float> VBReportTable::ColumnWidths() const {
  std::vector<float> widths;
  widths.reserve(size_t(cols_.size()));
  for (const VBReportTableCol& col : cols_) widths.push_back(col.Width);
  return widths;
}

void VBReportTable::KeepSizedWidths() { sizedWidths_ = ColumnWidths(); }

void VBReportTable::CountStosunek(float width) {
  if (!cols_.isEmpty() && width == 0) ReportError::DivisionByZero();
  // Share 52 of a width of 700 gives 36 pixels; counted back, 36 would give 51, so unchanged
  // widths keep their shares.
  if (!sizedWidths_.empty() && sizedWidths_ == ColumnWidths()) return;
  QStringList shares;
  for (const VBReportTableCol& col : cols_) {
    if (width == 0) ReportError::DivisionByZero();
    // Single arithmetic, as the shares were always computed: 52 of 1000 is 52.
    const float share = col.Width / width * 1000.0f;
    shares.append(QString::number(qint64(std::floor(share))));
  }
  Stosuenk = shares.join(QLatin1Char(':'));
}

void VBReportTable::SizeFromShares(double width) {
  if (Stosuenk.isEmpty()) return;
  const QStringList ratios = Stosuenk.split(QLatin1Char(':'));
  // A share that does not parse makes its column 0 wide, surplus shares are ignored, and columns
  // without a share keep their width. Writing the widths detaches shared columns.
  for (int c = 0; c < ratios.size() && c < GetColsCount(); ++c)
    Cols(c)->Width = float(std::trunc(ParseTemplateNumber(ratios[c]).value_or(0) / 1000.0 * width));
}

std::vector<TableCell> WalkTableCells(const VBReportTable& table, int lastIndex,
                                      const std::function<int(int)>& span) {
  std::vector<TableCell> cells;
  bool spanning = false;
  int spanEnd = -1;
  for (int i = 0; i <= lastIndex; ++i) {
    if (!table.Cols(i)->Visible) continue;
    if (spanning && i <= spanEnd) continue;
    const int value = span(i);
    // With spanning still set from the cell before, a value of 2 or more is ignored. If columns 0
    // and 2 both ask for 2, column 0 opens {0, 1}, column 2 opens {2, 2} and clears the flag, and
    // column 3 may span again.
    if (value > 1 && !spanning) {
      spanEnd = qMin(i + value - 1, table.GetColsCount() - 1);
      spanning = true;
      cells.push_back({i, spanEnd});
    } else {
      spanning = false;
      cells.push_back({i, i});
    }
  }
  return cells;
}
