#pragma once
// The firm's own bank accounts (the table firma_konta): the one declaration
// of an account and the one module that writes the table. The settings
// dialog, the first-settings wizard and a new firm's file store the accounts
// through it; scripts/check_owners.cmake fails a file outside this one that
// writes the table. Invoices, statements and payment demands read the
// accounts they name.
#include <QList>
#include <QString>

namespace db {
class Database;
}

namespace firma {

// The name its writes are made under (db::OwnerScope; see shared/owners.h).
inline constexpr char kOwner[] = "firma";

struct Konto {
  QString bank;
  QString numer;
  QString bic;
  bool operator==(const Konto&) const = default;
};

// Replaces the firm's accounts with `konta`, in their order (the table has
// no key: the order of its rows is the accounts' order). Runs inside the
// caller's transaction and opens none.
void ZapiszKonta(db::Database& db, const QList<Konto>& konta);

}  // namespace firma
