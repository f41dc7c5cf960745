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
#include "platform/outsidenumber.h"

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

// The goods lines of one order left out because their goods are not in the
// register: their positions (from 1) among the order's lines.
struct PominieteLinie {
  qint64 zamowienie = 0;  // the shop's id of the order
  QString numer;          // the number it was stored under
  int wszystkie = 0;      // the order's lines
  QList<int> pozycje;
};

struct ImportResult {
  QStringList numeryZamowien;
  QStringList numeryZlecen;
  int noweKontrahenty = 0;
  QList<PominieteLinie> pominiete;  // orders with lines left out, in order
};

// The largest quantity or price a shop line may bring: the largest amount
// the order's currency arithmetic holds.
constexpr double kNajwiekszaWartoscLinii = outside::kMaxAmount;

// Imports in one transaction and stores the counters zamowienia_numer /
// zamowienia_last and zlecenia_numer / zlecenia_last (date "yyyy-MM-dd")
// when above 0; the options cache gets them after the commit. A buyer is
// known when a stored contractor's NIP and the buyer's are equal in
// NipCompareForm. A goods line whose goods are not in the register is left
// out (and listed in `pominiete`). Throws ImportError naming the item and
// the cause, with nothing stored: also for a line to be stored whose
// quantity or price is not a number from 0 to kNajwiekszaWartoscLinii (nor,
// as the service sent it, a plain number: ReadPlainNumber), or whose value,
// quantity times price, is above kNajwiekszaWartoscLinii.
ImportResult ImportShopItems(db::Database& db, const ImportRequest& request);

// The closing message of an import: "Import przebiegł pomyślnie!", and the
// orders with lines left out, how many of how many (at most 20 orders named,
// then how many more); for an import that stored nothing, "Nic nie zostało
// zaimportowane.", never that it went well.
QString ImportSummary(const ImportResult& result);
// What the window says when nothing is ticked to import.
QString NothingToImportText();

}  // namespace mobile

namespace mobile {

// The goods row a shop line names, as the order details show it (not the
// shop settings of an item, mobile::TowarSklepu, which has its own layout).
struct TowarLiniiSklepu {
  QString nazwa, indeks, jm;
};
std::optional<TowarLiniiSklepu> ReadTowarLiniiSklepu(db::Database& db, qint64 id);

}  // namespace mobile
