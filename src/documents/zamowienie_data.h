#pragma once
// The data side of the customer-order editor: one row of zamowienia with its
// lines (zamowienia_pola) read and stored, the duplicate-number lookup, and
// the WZ warehouse document a customer order is made into. The save is one
// transaction. An order line has the layout of a statement line, and its
// grid shows it by the same rules (zestawienie_data.h).
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVector>
#include <optional>

#include "documents/dokument_bloki.h"
#include "documents/magazyn_open.h"
#include "documents/zestawienie_data.h"
#include "platform/db.h"
#include "shared/kontrahentblok.h"
#include "shared/recordmark.h"
#include "shared/waluta.h"

namespace zamowienie {

using Linia = zestawienia::Linia;

struct Zamowienie {
  qint64 id = -1;  // -1: a new order
  QString numer;
  QDateTime data;  // invalid: the stored row has no date
  // Unset: the column is Null (the shop import leaves both so).
  std::optional<QDateTime> dataZaplaty, dataRealizacji;
  // Id, Nazwa, Ulica, Kod, Miejscowosc and NIP are stored.
  KontrahentBlok kontrahent;
  // An order is in złoty; the currency is carried and never stored.
  WalutaDokumentu waluta = WalutaDokumentu::Domowa();
  QString tel, email, add1, add2, uwagi;
  QString wysNazwa, wysUlica, wysKod, wysMiejscowosc;
};

// The stored order; nothing when there is no such row. Null text columns
// read as "".
std::optional<Zamowienie> Wczytaj(db::Database& db, qint64 id);
// The order's lines in their stored order.
QList<Linia> WczytajLinie(db::Database& db, qint64 id);

// The first order other than `self` (-1 or 0 for a new order) stored under
// the number, compared as the database compares text; an empty number
// counts like any other. Nothing when there is none.
std::optional<qint64> Duplikat(db::Database& db, const QString& numer, qint64 self);

struct ZapisOpcje {
  // Made with the mark of the read its data come from, or with
  // recordmark::New for a new record: there is no ZapisOpcje without one.
  explicit ZapisOpcje(const recordmark::Mark& mark) : odczyt(mark) {}
  std::optional<qint64> zastap;   // the duplicate to delete first, with its lines
  std::optional<qint64> licznik;  // a new order's counter, written with its issue date
  // Taken before the editor read the stored document: one another instance
  // wrote since is not written (db::Error, errChangedMeanwhile).
  recordmark::Mark odczyt;
  QVector<qint64> odczytLinie;  // the rows of the lines read with it
};

// Stores the order (a new row when its id is -1, else that row) with its
// lines in one transaction and returns its id. Throws db::Error with
// nothing written (an order stored meanwhile by nobody, a value longer than
// its column).
qint64 Zapisz(db::Database& db, const Zamowienie& z, const QList<Linia>& linie, const ZapisOpcje& opcje);

// The new WZ made from the stored order `id`: the order's contractor and one
// line per order line in stored order (the quantity as the stored number's
// text, the gross price in the amount format and at full precision), dated
// `teraz`, changing the stock, unless a document made from the order issued
// its goods already (zamowienia::Wydano): then the stock change starts off
// and the request names that document. Nothing when there is no such order.
std::optional<MagazynNewDocRequest> WzZZamowienia(db::Database& db, qint64 id, const QDateTime& teraz,
                                                  const QString& amountFormat);

}  // namespace zamowienie
