#pragma once
// The data side of the service-order editor: one row of zlecenia read and
// stored, the duplicate-number lookup and the statement made from an order.
// The save is one transaction: the replaced duplicate, the row and, for a
// new order, the counters.
#include <QDateTime>
#include <QString>
#include <optional>

#include "platform/db.h"
#include "shared/kontrahentblok.h"
#include "shared/recordmark.h"

namespace zlecenia {

struct Zlecenie {
  qint64 id = -1;  // -1: a new order
  QString numer;
  QDateTime data;
  bool wykonano = false;
  // Id, Nazwa, Ulica, Kod, Miejscowosc and NIP are stored; the symbol and
  // the contact person are not.
  KontrahentBlok kontrahent;
  QString przedmiot;
  QString inne;
  QString czynnosci;
  QString rodzaj;
};

// The stored order; nothing when there is no such row.
std::optional<Zlecenie> Wczytaj(db::Database& db, qint64 id);

// The first other order stored under the number (compared as the database
// compares text: without regard to case); nothing when only `self` (or no
// order) has it.
std::optional<qint64> Duplikat(db::Database& db, const QString& numer, qint64 self);

// The first statement made from the order; nothing without one.
std::optional<qint64> ZestawienieZlecenia(db::Database& db, qint64 idZlecenie);

// What a save writes besides the row.
struct ZapisOpcje {
  // Made with the mark of the read its data come from, or with
  // recordmark::New for a new record: there is no ZapisOpcje without one.
  explicit ZapisOpcje(const recordmark::Mark& mark) : odczyt(mark) {}
  std::optional<qint64> zastap;   // the duplicate to delete first (its statements stay)
  std::optional<qint64> licznik;  // a new order's counter, written with its date
  // Taken before the editor read the stored document: one another instance
  // wrote since is not written (db::Error, errChangedMeanwhile).
  recordmark::Mark odczyt;
};

// Stores the order (a new row when its id is -1, else that row) in one
// transaction and returns its id. Throws db::Error with nothing written.
qint64 Zapisz(db::Database& db, const Zlecenie& z, const ZapisOpcje& opcje);

}  // namespace zlecenia
