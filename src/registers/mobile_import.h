#pragma once
// The import of the shop's orders and service requests into the registers:
// numbered customer orders with their goods lines, numbered service orders,
// and new contractors for buyers the register does not know. One import is
// one transaction: everything is stored or nothing.
#include <QDate>
#include <QSet>
#include <QString>
#include <QVector>
#include <optional>
#include <stdexcept>

#include "internet/mobile_service.h"
#include "platform/db.h"

namespace mobile {

// The document number of the format for the running number on `today`
// (the numbering shared with the order editors).
QString GenerujNumerWgFormatu(const QString& format, qint32 nr, const QDate& today);

// The numbers already given in a register (column numer of `table`), as the
// database compares texts (without regard to case).
class ZajeteNumery {
 public:
  ZajeteNumery(db::Database& db, const QString& table);
  bool Zajety(const QString& numer) const;
  void Dodaj(const QString& numer);

 private:
  QSet<QString> numery_;
};

// The first running number after `last` whose number is free: last + 1 up
// to 10000, or, for a stored last number of 10000 and more, the 10000
// numbers after it (never past the largest 32-bit number). Nothing when
// every candidate is taken.
std::optional<qint32> ZnajdzWolnyNumer(const QString& format, qint32 last, const ZajeteNumery& taken,
                                       const QDate& today);
// The same against the register `table` ("zamowienia" or "zlecenia").
std::optional<qint32> ZnajdzWolnyNumer(db::Database& db, const QString& format, qint32 last,
                                       const QString& table, const QDate& today);

// A failed import: nothing was stored. `noFreeNumber` for a register
// without a free number (its message is the impossible-error one).
class ImportError : public std::runtime_error {
 public:
  ImportError(const QString& description, bool noFreeNumber = false)
      : std::runtime_error(description.toStdString()), noFreeNumber_(noFreeNumber) {}
  bool NoFreeNumber() const { return noFreeNumber_; }

 private:
  bool noFreeNumber_;
};

struct ImportRequest {
  QVector<ShopItem> zamowienia;  // the ticked orders, in list order
  QVector<ShopItem> zlecenia;    // the ticked service requests
  bool dodajKontrahentow = true;
  qint64 katalog = -1;  // the chosen contractor folder; -1 when cancelled
  QDate today;
};

struct ImportResult {
  QStringList numeryZamowien;
  QStringList numeryZlecen;
  int noweKontrahenty = 0;
};

// Imports in one transaction and stores the counters zamowienia_numer /
// zamowienia_last and zlecenia_numer / zlecenia_last (date "yyyy-MM-dd")
// when above 0; the options cache gets them after the commit. Throws
// ImportError naming the item and the cause, with nothing stored.
ImportResult ImportShopItems(db::Database& db, const ImportRequest& request);

}  // namespace mobile

namespace mobile {

// The goods row a shop line names, as the order details show it (not the
// shop settings of an item, mobile::TowarSklepu, which has its own layout).
struct TowarLiniiSklepu {
  QString nazwa, indeks, jm;
};
std::optional<TowarLiniiSklepu> ReadTowarLiniiSklepu(db::Database& db, qint64 id);

}  // namespace mobile
