#include "reports/vbreporttable.h"

#include <cmath>

#include "platform/vb.h"
#include "reports/reporterror.h"
#include "reports/vbreport.h"

namespace {
void CheckCell(int colNr, int count) {
  if (colNr < 0 || colNr >= count) ReportError::Subscript();
}
}  // namespace

void VBReportTableRow::SetColsCount(int count) {
  if (colsMade_) return;
  if (count > 0) cells_.resize(cells_.size() + size_t(count));
  colsMade_ = true;
}

void VBReportTableRow::SetCellText(int colNr, const QVariant& value) {
  CheckCell(colNr, CellsCount());
  cells_[size_t(colNr)].text = vb::CStr(value);
}

void VBReportTableRow::SetCellText(int colNr, const QString& text) {
  CheckCell(colNr, CellsCount());
  cells_[size_t(colNr)].text = text;
}

QString VBReportTableRow::CellText(int colNr) const {
  CheckCell(colNr, CellsCount());
  return cells_[size_t(colNr)].text;
}

void VBReportTableRow::SetColspan(int colNr, int number) {
  CheckCell(colNr, CellsCount());
  cells_[size_t(colNr)].colspan = number;
}

int VBReportTableRow::Colspan(int colNr) const {
  CheckCell(colNr, CellsCount());
  return cells_[size_t(colNr)].colspan;
}

void VBReportTableRow::SetFontStyle(int colNr, const QString& name) {
  CheckCell(colNr, CellsCount());
  cells_[size_t(colNr)].fontStyle = name;
}

QString VBReportTableRow::FontStyle(int colNr) const {
  CheckCell(colNr, CellsCount());
  return cells_[size_t(colNr)].fontStyle;
}

int VBReportTable::AddRow() {
  const int n = int(rows_.size());
  rows_.emplace_back();
  rows_.back().SetColsCount(GetColsCount());
  return n;
}

VBReportTableCol* VBReportTable::Cols(int colNr) {
  CheckCell(colNr, GetColsCount());
  return cols_[size_t(colNr)].get();
}

const VBReportTableCol* VBReportTable::Cols(int colNr) const {
  CheckCell(colNr, GetColsCount());
  return cols_[size_t(colNr)].get();
}

VBReportTableRow* VBReportTable::Rows(int rowNr) {
  CheckCell(rowNr, GetRowsCount());
  return &rows_[size_t(rowNr)];
}

const VBReportTableRow* VBReportTable::Rows(int rowNr) const {
  CheckCell(rowNr, GetRowsCount());
  return &rows_[size_t(rowNr)];
}

void VBReportTable::SetColsCount(int colsCount) {
  if (colsMade_) return;
  const StdFont font = Creator ? Creator->DefaultFont : StdFont();
  for (int i = 0; i < colsCount; ++i) {
    auto col = std::make_unique<VBReportTableCol>();
    col->TextFont = font;
    col->TitleFont = font;
    col->TitleForeColor = 0;
    col->TextForeColor = 0;
    col->Visible = true;
    cols_.push_back(std::move(col));
  }
  colsMade_ = true;
}

void VBReportTable::SetCellText(int rowNr, int colNr, const QVariant& value) {
  Rows(rowNr)->SetCellText(colNr, value);
}

QString VBReportTable::CellText(int rowNr, int colNr) const { return Rows(rowNr)->CellText(colNr); }

void VBReportTable::CountStosunek(float width) {
  QStringList shares;
  for (const auto& col : cols_) {
    if (width == 0) ReportError::DivisionByZero();
    // Single arithmetic, as the shares were always computed: 52 of 1000 is 52.
    const float share = col->Width / width * 1000.0f;
    shares.append(QString::number(qint64(std::floor(share))));
  }
  Stosuenk = shares.join(QLatin1Char(':'));
}
