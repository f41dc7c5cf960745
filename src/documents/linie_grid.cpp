/*
 * Lays out the goods grid with its buttons and keeps its rows in step with parallel lists of goods
 * ids, gross prices and stored row numbers. Append fills the rows from stored lines, Dodaj and
 * Edytuj change them through the line dialog, and Lines turns them back into lines for the save.
 * The cells hold display text, so the price always comes from the list and an unshowable quantity
 * from the values remembered by Append. Reset has to run before rows are added, because it sets
 * the columns.
 */
#include "documents/linie_grid.h"

#include <QHeaderView>
#include <QPushButton>
#include <QRect>
#include <QTableWidget>

#include "controls/bluecommand.h"
#include "invoices/towarpole.h"
#include "platform/outsidenumber.h"
#include "platform/storedvalue.h"
#include "platform/vb.h"
#include "shared/listview.h"
#include "shared/state.h"
#include "shared/words.h"

namespace {

// The header and width tables in Reset have this length, and the cell indexes 0 to 6 used below
// follow their order.
constexpr int kColumns = 7;

QString PriceText(double value) { return FormatShown(value, AmountFormat); }

// A stored line's price as the grid shows it: the mark for a price no line
// holds, also for one an older version wrote as "Inf" or "NaN".
QString StoredPriceText(const QString& brutto, double value) {
  return stored::NamesNotFinite(brutto) ? stored::OutOfBoundMark() : PriceText(value);
}

}  // namespace

LinieGridOkno NowaSiatkaLinii(QWidget* strona, const QRect& obszar, int yPrzyciskow) {
  LinieGridOkno w;
  w.Lista = new QTableWidget(0, kColumns, strona);
  w.Lista->setObjectName(QStringLiteral("Lista"));
  w.Lista->setGeometry(obszar);
  w.Lista->setSelectionBehavior(QAbstractItemView::SelectRows);
  w.Lista->setSelectionMode(QAbstractItemView::SingleSelection);
  w.Lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
  w.Lista->verticalHeader()->hide();
  w.Lista->verticalHeader()->setDefaultSectionSize(18);
  // All three buttons share one size; with a width of 80 and a gap of 6, the one at 10 is followed
  // by those at 96 and 182.
  auto button = [&](const QString& caption, const char* name, int x) {
    auto* b = new BlueCommand(caption, strona);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(x, yPrzyciskow, 80, 23);
    return b;
  };
  w.ButtonAdd = button(QStringLiteral("Dodaj"), "ButtonAdd", 10);
  w.ButtonEdit = button(QStringLiteral("Edytuj"), "ButtonEdit", 96);
  w.ButtonDel = button(QStringLiteral("Usuń"), "ButtonDel", 182);
  w.ButtonWaluta = new QPushButton(QStringLiteral("Waluta: PLN"), strona);
  w.ButtonWaluta->setObjectName(QStringLiteral("ButtonWaluta"));
  w.ButtonWaluta->setGeometry(450, yPrzyciskow, 100, 23);
  w.ButtonWaluta->hide();
  return w;
}

void LinieGrid::Reset() {
  grid_->setRowCount(0);
  grid_->setColumnCount(kColumns);
  listaId_.clear();
  listaCena_.clear();
  wiersze_.clear();
  odczytane_.clear();
  static const char* const headers[kColumns] = {"Nazwa towaru", "Indeks", "Jm.",        "Ilość",
                                                "Cena netto",   "VAT",    "Cena brutto"};
  static const int widths[kColumns] = {2200, 1300, 700, 400, 1200, 800, 1200};
  for (int col = 0; col < kColumns; ++col) {
    grid_->setHorizontalHeaderItem(col, new QTableWidgetItem(QString::fromUtf8(headers[col])));
    // Never narrower than its caption at the window's font.
    grid_->setColumnWidth(col, qMax(widths[col] / 15, HeaderCaptionWidth(*grid_->horizontalHeader(),
                                                                         QString::fromUtf8(headers[col]))));
  }
}

int LinieGrid::Count() const { return grid_->rowCount(); }

QString LinieGrid::Cell(int row, int col) const {
  if (row < 1 || row > grid_->rowCount()) return QString();
  const QTableWidgetItem* item = grid_->item(row - 1, col);
  return item ? item->text() : QString();
}

void LinieGrid::SetCell(int row, int col, const QString& text) {
  if (row < 1 || row > grid_->rowCount()) return;
  // The item is used without a null check, which holds because AddRow puts an item into every cell
  // of a new row.
  grid_->item(row - 1, col)->setText(text);
}

void LinieGrid::SetListaValue(qint64 index, const QString& value) {
  if (index >= 1 && index <= listaId_.size()) listaId_[index - 1] = value;
}

void LinieGrid::SetTowarValue(qint64 index, const QString& value) {
  if (index >= 1 && index <= listaCena_.size()) listaCena_[index - 1] = value;
}

// Adds the grid row only and returns its number counted from 1; the caller appends the matching
// entries to the id and price lists.
int LinieGrid::AddRow() {
  const int row = grid_->rowCount();
  grid_->insertRow(row);
  for (int col = 0; col < kColumns; ++col) grid_->setItem(row, col, new QTableWidgetItem);
  for (int col : {3, 4, 6}) grid_->item(row, col)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return row + 1;
}

void LinieGrid::Append(const QList<zestawienia::Linia>& linie) {
  odczytane_.clear();
  iloscOdczytana_.clear();
  for (const zestawienia::Linia& l : linie) {
    iloscOdczytana_.insert(l.rowid, l.ilosc);
    // The stored rows come first: a row added later stands after them.
    wiersze_.resize(grid_->rowCount());
    // The resize has filled rows without a stored line with 0. With two added rows in the grid and
    // an empty list, it holds 0, 0 and this row number lands third, beside the third grid row.
    wiersze_.append(l.rowid);
    odczytane_.append(l.rowid);
    SetListaNew(l.idTowar);
    SetTowarNew(l.brutto);
    const int row = AddRow();
    SetCell(row, 0, l.nazwa);
    SetCell(row, 1, l.indeks);
    SetCell(row, 2, l.jm);
    SetCell(row, 3, StrShown(l.ilosc));
    SetCell(row, 4, StoredPriceText(l.brutto, zestawienia::NettoLinii(l.brutto, l.vat)));
    SetCell(row, 5, l.vat);
    SetCell(row, 6, StoredPriceText(l.brutto, zestawienia::Cena(l.brutto)));
  }
}

QList<zestawienia::Linia> LinieGrid::Lines() const {
  QList<zestawienia::Linia> linie;
  for (int row = 1; row <= grid_->rowCount(); ++row) {
    zestawienia::Linia l;
    // value() gives an empty text or 0 past the end of a list. The stored-row list may be shorter
    // than the grid, as Dodaj does not extend it, and the 0 then marks an added line.
    l.idTowar = listaId_.value(row - 1);
    l.nazwa = Cell(row, 0);
    l.indeks = Cell(row, 1);
    l.jm = Cell(row, 2);
    l.vat = Cell(row, 5);
    l.brutto = listaCena_.value(row - 1);
    l.rowid = wiersze_.value(row - 1);
    const QString ilosc = Cell(row, 3);
    // The mark cannot be parsed back into the quantity, so the number read for this stored row is
    // returned instead. Once the dialog has written a proper number into the cell, that number
    // counts.
    l.ilosc = ilosc == stored::OutOfBoundMark() && iloscOdczytana_.contains(l.rowid)
                  ? iloscOdczytana_.value(l.rowid)
                  : zestawienia::IloscZTekstu(ilosc);
    linie.append(l);
  }
  return linie;
}

void LinieGrid::Dodaj(const Edycja& e, QString& hidePolaJm) {
  // Row and list entries are made before the dialog opens, since Edytuj refuses a row that has no
  // entry in both lists.
  const int row = AddRow();
  grid_->setCurrentCell(row - 1, 0);
  SetListaNew(QString());
  SetTowarNew(QStringLiteral("0"));
  Edytuj(row, true, e, hidePolaJm);
}

void LinieGrid::Edytuj(int row, bool nowa, const Edycja& e, QString& hidePolaJm) {
  if (row < 1 || row > grid_->rowCount() || row > listaId_.size() || row > listaCena_.size()) return;
  clsTowarPole line;
  line.Owner = e.owner;
  line.OnlyMagazyn = true;
  line.Choice = true;
  line.KontrahentId = e.kontrahentId;
  line.Id = listaId_[row - 1];
  line.Nazwa = Cell(row, 0);
  // A cell that is no number, such as the empty one of a new row, opens the dialog with quantity
  // 1.
  line.Ilosc = outside::Parse(Cell(row, 3), outside::Spelling::Polish).value_or(1);
  line.Indeks = Cell(row, 1);
  line.Vat = Cell(row, 5).isEmpty() ? e.stawka : Cell(row, 5);
  if (nowa) {
    if (!hidePolaJm.isEmpty()) line.Jm = hidePolaJm;
  } else {
    line.Jm = Cell(row, 2);
  }
  // The price is taken from the list and not from the cell, whose amount format may have dropped
  // decimals.
  line.Brutto = zestawienia::Cena(listaCena_[row - 1]);
  line.Show();
  // A cancelled dialog ends here, before the row, its entries or the remembered unit are touched.
  if (!line.Changed) return;
  SetTowarValue(row, vb::CStr(line.Brutto));
  hidePolaJm = line.Jm;
  SetListaValue(row, line.Id);
  SetCell(row, 0, line.Nazwa);
  SetCell(row, 1, line.Indeks);
  SetCell(row, 2, line.Jm);
  SetCell(row, 3, StrShown(line.Ilosc));
  SetCell(row, 4, e.nettoBezFormatu ? vb::CStr(line.Netto) : PriceText(line.Netto));
  SetCell(row, 5, line.Vat);
  SetCell(row, 6, PriceText(line.Brutto));
}

// The size checks matter most for the stored-row list: with three stored rows and a fourth added,
// removing row 4 finds nothing to remove there. The list of rows read is left as it is, so a
// removed stored line can still be recognised.
void LinieGrid::Usun(int row) {
  if (row < 1 || row > grid_->rowCount()) return;
  if (row <= listaId_.size()) listaId_.removeAt(row - 1);
  if (row <= listaCena_.size()) listaCena_.removeAt(row - 1);
  if (row <= wiersze_.size()) wiersze_.removeAt(row - 1);
  grid_->removeRow(row - 1);
}

// Unlike Reset, this keeps the columns and the record of the rows read, so the stored lines still
// count as read after the grid is emptied.
void LinieGrid::Wyczysc() {
  grid_->setRowCount(0);
  listaId_.clear();
  listaCena_.clear();
  wiersze_.clear();
}
