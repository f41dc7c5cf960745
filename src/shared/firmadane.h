#pragma once
// The firm's own data: its name, address and numbers, one row in the firm's
// file, and the settings kept in the same row beside them. This is the one
// place that reads or writes that row; every printout, page and dialog goes
// through it.
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <functional>

#include "shared/kontrahentblok.h"

namespace db {
class Database;
class Recordset;
}  // namespace db

struct FirmaDane {
  bool jest = false;  // false: the file has no firm row (every text "")
  // The block, Null read as "".
  QString nazwa, kod, miejscowosc, ulica, nip;
  // Each further member has its own initialiser, so that a block given as
  // {jest, nazwa, kod, miejscowosc, ulica, nip} leaves the rest empty.
  QString tel{}, fax{}, kom{}, regon{}, nrKonta{}, bank{}, email{}, www{};
  QString miejscowoscWystawianie{};  // where documents are issued
  // The seller's extras a printout shows: six ";"-separated flags.
  QString dodSprzedawca{};
  // Every column of the row as stored (Null kept), in the table's order.
  QList<QPair<QString, QVariant>> wiersz{};

  // A column of the row as stored; an invalid value when there is no row or
  // no such column. Names are matched without regard to case.
  QVariant Pole(const QString& kolumna) const;
  // The name, address and NIP as a contractor block (no id, symbol, person).
  KontrahentBlok Blok() const;
};

// The table's name, for the messages and save steps that name it.
const QString& TabelaDanychFirmy();

// The first row of the firm's table.
FirmaDane CzytajFirme(db::Database& database);

// Edits the firm's row in place: `zmien` sets the fields of the open record,
// the record is then written. False, with nothing written, when there is no
// row. db::Error passes through (a field too long, a required one empty).
bool ZmienFirme(db::Database& database, const std::function<void(db::Recordset&)>& zmien);

// Writes the columns with bound values to the first row (one UPDATE); no row,
// nothing written.
void UstawPolaFirmy(db::Database& database, const QList<QPair<QString, QVariant>>& pola);

// How the block prints the tax number.
enum class NipWBloku {
  Zawsze,   // "NIP: " and the number, also an empty one
  GdyJest,  // "NIP: " only before a number, the number (maybe "") always
  Bez,      // no NIP line
};

// The seller's (or a contractor's) block as the printouts show it: the name,
// CR LF, postcode town, ", " street, CR LF, then the NIP as `nip` says;
// `wierszPoNip` ends the NIP line with CR LF too.
QString BlokDoWydruku(const KontrahentBlok& k, NipWBloku nip = NipWBloku::Zawsze, bool wierszPoNip = false);
