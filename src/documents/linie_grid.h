#pragma once
// The goods grid of the statement and customer-order editors: seven columns
// ("Nazwa towaru" .. "Cena brutto") beside two lists parallel to its rows,
// the goods id and the gross unit price as the plain text of the number.
// Whatever adds, replaces or removes a row does the same to both lists.
// Rows and list indexes count from 1.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

#include "documents/zestawienie_data.h"

class BlueCommand;
class QPushButton;
class QRect;
class QTableWidget;
class QWidget;

// The grid on an editor's tab, as both editors lay it out: the grid in
// `obszar`, and below it "Dodaj", "Edytuj", "Usuń" and the hidden
// "Waluta: PLN" (neither document has a currency of its own) in a row at
// `yPrzyciskow`.
struct LinieGridOkno {
  QTableWidget* Lista = nullptr;
  BlueCommand* ButtonAdd = nullptr;
  BlueCommand* ButtonEdit = nullptr;
  BlueCommand* ButtonDel = nullptr;
  QPushButton* ButtonWaluta = nullptr;
};
LinieGridOkno NowaSiatkaLinii(QWidget* strona, const QRect& obszar, int yPrzyciskow);

class LinieGrid {
 public:
  // How an editor's line dialog differs.
  struct Edycja {
    QWidget* owner = nullptr;
    QString kontrahentId;
    QString stawka;                // the rate proposed for a line without one
    bool nettoBezFormatu = false;  // the dialog's net shown as its plain number text
  };

  explicit LinieGrid(QTableWidget* grid) : grid_(grid) {}

  // Empties the grid and both lists and writes the headers and widths.
  void Reset();
  int Count() const;
  QString Cell(int row, int col) const;
  void SetCell(int row, int col, const QString& text);

  void SetListaNew(const QString& value) { listaId_.append(value); }
  void SetListaValue(qint64 index, const QString& value);
  void SetTowarNew(const QString& value) { listaCena_.append(value); }
  void SetTowarValue(qint64 index, const QString& value);
  const QStringList& ListaTowar() const { return listaId_; }
  const QStringList& ListaCena() const { return listaCena_; }

  // The stored lines of the document appended in their order: the net unit
  // price derived from the gross and the rate, both in the amount format.
  // Each row keeps the stored row of its line, and their rows are the rows
  // read (Odczytane).
  void Append(const QList<zestawienia::Linia>& linie);
  // The rows as they are stored: the quantity to three decimals, the price
  // from the list, the stored row of a line read (0 for one added).
  QList<zestawienia::Linia> Lines() const;
  // The rows of the lines read by the last Append, those removed since too.
  const QVector<qint64>& Odczytane() const { return odczytane_; }

  // "Dodaj": an empty current row with the entries "" and "0", then the
  // line dialog on it as a new line.
  void Dodaj(const Edycja& e, QString& hidePolaJm);
  // The line dialog on the row: a goods item picked from the register, the
  // unit `hidePolaJm` proposed for a new line; confirmed, the row and its
  // entries take the dialog's values and `hidePolaJm` its unit.
  void Edytuj(int row, bool nowa, const Edycja& e, QString& hidePolaJm);
  // Removes the row with its entries.
  void Usun(int row);
  // Cuts the grid back to its header and empties both lists.
  void Wyczysc();

 private:
  int AddRow();

  QTableWidget* grid_;
  QStringList listaId_, listaCena_;
  QVector<qint64> wiersze_;    // the stored row of each grid row read
  QVector<qint64> odczytane_;  // the rows of the lines read
  // The quantity each stored row was read with: a grid cell shows the mark
  // for one no line holds, and such a line keeps what it holds until edited.
  QHash<qint64, double> iloscOdczytana_;
};
