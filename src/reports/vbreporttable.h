#pragma once
// A report table: one title row made of the column titles, then data rows.
// Widths are screen pixels. The column count is settled by the first
// SetColsCount; a row gets its cells for the column count of the moment it
// is added (a row added before the columns has none, for good).
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "controls/dcstyles.h"

class VBReport;

struct VBReportTableCol {
  float Width = 0;
  QString Title;
  qint32 TitleAlignment = 0;  // 0 left, 1 right, 2 centred
  qint32 TitleForeColor = 0;
  StdFont TitleFont;
  int TitleColspan = 0;  // below 2: the title takes its own column only
  qint32 TextAlignment = 0;
  StdFont TextFont;
  qint32 TextForeColor = 0;
  bool Visible = true;
  float Stosunek = 0;  // a share the invoice layouts keep; the engine does not read it
  bool operator==(const VBReportTableCol&) const = default;
};

class VBReportTableCells;

class VBReportTableRow {
 public:
  // A row takes its cells from its table's store.
  explicit VBReportTableRow(VBReportTableCells& store) : store_(&store) {}
  VBReportTableRow(const VBReportTableRow&) = delete;
  VBReportTableRow& operator=(const VBReportTableRow&) = delete;

  // Makes the cells on the first call only.
  void SetColsCount(int count);
  bool ColsMade() const { return colsMade_; }
  int CellsCount() const { return count_; }

  // Cell members raise the subscript error for a column the row has no cell for.
  void SetCellText(int colNr, const QVariant& value);  // stored as its text
  void SetCellText(int colNr, const QString& text);
  QString CellText(int colNr) const;
  void SetColspan(int colNr, int number);
  int Colspan(int colNr) const;
  void SetFontStyle(int colNr, const QString& name);
  QString FontStyle(int colNr) const;  // "" uses the column's TextFont

  // A long register holds hundreds of thousands of cells, and every byte of
  // them is memory touched: the font style is kept as its number in the
  // store's list of names (0 for none).
  struct Cell {
    QString text;
    qint32 colspan = 0;
    qint32 fontStyle = 0;
  };
  // The cell as stored, for a walk over many cells that copies none of
  // their texts (the style's name is FontStyle's).
  const Cell& CellAt(int colNr) const;

 private:
  VBReportTableCells* store_;
  Cell* cells_ = nullptr;  // count_ cells in the store
  int count_ = 0;
  bool colsMade_ = false;
};

// The cells of a table's rows, handed out in blocks that grow with the
// table: a long register adds tens of thousands of rows, and a history
// thousands of small tables, so a block per row only while the table is
// small.
class VBReportTableCells {
 public:
  // `count` (at least 1) adjoining cells that stay where they are.
  VBReportTableRow::Cell* Take(int count);
  // The number of a font style name (made on its first use; 0 for ""), and
  // the name of a number.
  qint32 StyleNumber(const QString& name);
  QString StyleName(qint32 number) const;
  // Counts the writes into the cells: what was learnt of their texts holds
  // while the count stays.
  void NoteWrite() { ++writes_; }
  quint64 Writes() const { return writes_; }

 private:
  QStringList styles_;  // the names of numbers 1, 2, ...
  std::vector<std::unique_ptr<VBReportTableRow::Cell[]>> blocks_;
  VBReportTableRow::Cell* next_ = nullptr;  // the first free cell of the last block
  size_t free_ = 0;                         // cells left in the last block
  size_t taken_ = 0;                        // cells handed out in all
  quint64 writes_ = 0;
};

// What the number columns' fit learnt of a table's texts (vbreport_paginate.cpp).
struct NumberFitMemo;

class VBReportTable {
 public:
  VBReportTable() = default;
  VBReportTable(const VBReportTable&) = delete;
  VBReportTable& operator=(const VBReportTable&) = delete;

  QString Name;                 // "tabela[0]"
  VBReport* Creator = nullptr;  // not owned
  float Left = 0;               // -1 centres, -2 puts the right edge on the right margin
  bool BorderTitleTop = false;
  bool BorderTitleBottom = false;
  bool BorderTitleVerticalOutside = false;
  bool BorderTitleVerticalInside = false;
  QString Stosuenk;  // the columns' shares of the printable width in 1/1000: "52:410:90:448"
  bool BorderRowsTop = false;
  bool BorderRowsBottom = false;
  bool BorderRowsVerticalOutside = false;
  bool BorderRowsVerticalInside = false;

  int AddRow();
  // Column and row at a zero-based index; the subscript error outside.
  VBReportTableCol* Cols(int colNr);
  const VBReportTableCol* Cols(int colNr) const;
  VBReportTableRow* Rows(int rowNr);
  const VBReportTableRow* Rows(int rowNr) const;
  void SetColsCount(int colsCount);
  bool ColsMade() const { return colsMade_; }
  void SetCellText(int rowNr, int colNr, const QVariant& value);
  QString CellText(int rowNr, int colNr) const;
  int GetColsCount() const { return int(cols_.size()); }
  int GetRowsCount() const { return int(rows_.size()); }
  // Writes Stosuenk for the printable width; a width of 0 on a table with
  // columns raises the division error. Columns that still have the widths
  // they were last sized to keep it as it is: counted again from the whole
  // pixels it gave, every share would lose a little each time, and a report
  // prepared twice would not lay out the same.
  void CountStosunek(float width);
  // Sizes the columns from Stosuenk for the printable width, each share of
  // it truncated to whole pixels. Nothing without shares.
  void SizeFromShares(double width);
  // Notes that the columns' widths are now those Stosuenk gives (after the
  // number columns took what they need of them).
  void KeepSizedWidths();
  // The left edge of a column from the table's left edge: the widths of the
  // visible columns before it, each with the line width added.
  float ColumnLeft(int colNr, float lineWidth) const;
  // A report of thousands of tables with the same columns (a history prints
  // one table per invoice) keeps one copy of them: when this table's
  // columns equal other's, both share other's until either is changed.
  // Call it when this table's columns are set: a column pointer taken from
  // either table before it no longer writes to that table alone.
  void ShareColumnsIfEqual(const VBReportTable& other);
  // Instead of SetColsCount: the columns of other, shared the same way.
  void ShareColumns(const VBReportTable& other);

  // Kept by VBReport::FitNumberColumns for the fits that follow; valid
  // while CellWrites() and the row count are those it was made with.
  std::shared_ptr<NumberFitMemo>& FitMemo() { return fitMemo_; }
  quint64 CellWrites() const { return cells_.Writes(); }

 private:
  // A deque keeps the rows where they are as it grows, so that a row's
  // pointer stays good, without one allocation per row.
  std::deque<VBReportTableRow> rows_;
  VBReportTableCells cells_;
  // Made once, at their full count; shared with other tables of equal
  // columns until changed (a non-const Cols detaches).
  QList<VBReportTableCol> cols_;
  bool colsMade_ = false;
  std::vector<float> ColumnWidths() const;
  std::vector<float> sizedWidths_;  // what KeepSizedWidths saw; empty before
  std::shared_ptr<NumberFitMemo> fitMemo_;
};

// One cell of a table row or of its title: the columns it covers.
struct TableCell {
  int first = 0;
  int last = 0;
};

// The cells a walk over the columns 0 .. lastIndex opens. Hidden columns
// are passed over; a cell whose span value is 2 or more covers that many
// columns whatever their visibility, and the cell opened right after a
// spanned one always stands alone. A span past the last column stops there.
std::vector<TableCell> WalkTableCells(const VBReportTable& table, int lastIndex,
                                      const std::function<int(int)>& span);
