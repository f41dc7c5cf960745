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

// One line of a printout made of parts, each with the separator that stands
// before it: a part that is empty (or only spaces) prints without its
// separator. Between two parts that print stands the weightiest of the
// separators between them (the one of most characters other than spaces, the
// first of equals), so "[Kod] [Miejscowość], [Ulica]" without the town reads
// "90-001, Piotrkowska 4". The first part's separator is never printed; a
// line of empty parts is "".
struct CzescWiersza {
  QString separator;
  QString tekst;
};
QString ZlozWiersz(const QList<CzescWiersza>& czesci);

// A labelled value of a printed line ("tel.:" and the number): the label
// and the value, or "" when the value is empty (or only spaces), so that no
// label prints without its value. As a part of ZlozWiersz it is left out
// with its separator.
QString ZEtykieta(const QString& etykieta, const QString& wartosc);

// The address line of the printouts: postcode, " " town, ", " street, by
// the rule of ZlozWiersz ("Łódź" alone, "90-001, Piotrkowska 4", "").
QString AdresWiersz(const QString& kod, const QString& miejscowosc, const QString& ulica);

// The seller's (or a contractor's) block as the printouts show it: the name,
// CR LF, the address line (AdresWiersz), CR LF, then the NIP as `nip` says;
// `wierszPoNip` ends the NIP line with CR LF too. A line with nothing to
// print (no name, no address) is left out with its line end; "NIP: " stays
// where `nip` asks for it always.
QString BlokDoWydruku(const KontrahentBlok& k, NipWBloku nip = NipWBloku::Zawsze, bool wierszPoNip = false);
