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
  // One growth per list: a long register adds tens of thousands of rows.
  if (count > 0) {
    texts_.resize(texts_.size() + count);
    colspans_.resize(colspans_.size() + count, 0);
    fontStyles_.resize(fontStyles_.size() + count);
  }
  colsMade_ = true;
}

void VBReportTableRow::SetCellText(int colNr, const QVariant& value) {
  CheckCell(colNr, CellsCount());
  texts_[colNr] = vb::CStr(value);
}

QString VBReportTableRow::CellText(int colNr) const {
  CheckCell(colNr, CellsCount());
  return texts_.at(colNr);
}

void VBReportTableRow::SetColspan(int colNr, int number) {
  CheckCell(colNr, CellsCount());
  colspans_[colNr] = number;
}

int VBReportTableRow::Colspan(int colNr) const {
  CheckCell(colNr, CellsCount());
  return colspans_.at(colNr);
}

void VBReportTableRow::SetFontStyle(int colNr, const QString& name) {
  CheckCell(colNr, CellsCount());
  fontStyles_[colNr] = name;
}

QString VBReportTableRow::FontStyle(int colNr) const {
  CheckCell(colNr, CellsCount());
  return fontStyles_.at(colNr);
}

int VBReportTable::AddRow() {
  const int n = int(rows_.size());
  rows_.push_back(std::make_unique<VBReportTableRow>());
  rows_.back()->SetColsCount(GetColsCount());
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
  return rows_[size_t(rowNr)].get();
}

const VBReportTableRow* VBReportTable::Rows(int rowNr) const {
  CheckCell(rowNr, GetRowsCount());
  return rows_[size_t(rowNr)].get();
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
