#pragma once
// The firm's own bank accounts (the table firma_konta): the one declaration
// of an account and the one module that writes the table. The settings
// dialog, the first-settings wizard and a new firm's file store the accounts
// through it; scripts/check_owners.cmake fails a file outside this one that
// writes the table. Invoices, statements and payment demands read the
// accounts they name.
#include <QList>
#include <QString>
#include <QVector>

#include "platform/db.h"
#include "shared/recordmark.h"

namespace firma {

// The name its writes are made under (db::OwnerScope; see shared/owners.h).
inline constexpr char kOwner[] = "firma";

struct Konto {
  QString bank;
  QString numer;
  QString bic;
  qint64 rowid = 0;  // the stored row it was read from; 0 for an account not stored yet
  // The same account, wherever it is stored.
  bool operator==(const Konto& other) const {
    return bank == other.bank && numer == other.numer && bic == other.bic;
  }
};

// The accounts as a window read them, in stored order, with the mark taken
// before the read: what a save of the user's changes compares with.
struct KontaOdczyt {
  recordmark::Mark mark = recordmark::Mark(recordmark::New{});  // Take before the read
  QList<Konto> konta;
};
KontaOdczyt CzytajKonta(db::Database& db);

// Replaces the firm's accounts with `konta`, in their order (the table has
// no key: the order of its rows is the accounts' order). Runs inside the
// caller's transaction and opens none.
void ZapiszKonta(db::Database& db, const QList<Konto>& konta);

// Writes what the user did to the accounts read (`odczyt`, taken after
// `mark`) to get `konta`: removed rows are deleted, edited ones rewritten,
// new ones (rowid 0) appended; an account another instance added since
// stays. An account removed or edited here that another instance wrote
// since refuses the save (db::Error errChangedMeanwhile,
// recordmark::kDataChanged). Runs inside the caller's transaction. Returns
// the rows of the accounts added, in their order.
QVector<qint64> ZapiszZmianyKont(db::Database& db, const recordmark::Mark& mark, const QList<Konto>& odczyt,
                                 const QList<Konto>& konta);
inline QVector<qint64> ZapiszZmianyKont(db::Database& db, const KontaOdczyt& odczyt,
                                        const QList<Konto>& konta) {
  return ZapiszZmianyKont(db, odczyt.mark, odczyt.konta, konta);
}

}  // namespace firma
