#pragma once
// The firm's VAT rate list and its standard rate. The rate arithmetic (a
// rate text as a percent, gross <-> net) is platform/vatmath.h, one floor
// down, so that the SQL function of the database layer computes with it too.
#include <QString>
#include <QStringList>

#include "platform/vatmath.h"

namespace db {
class Database;
}

namespace vat {

// The firm's rate list (opcje_vat) in its stored order. Throws db::Error.
QStringList Stawki(db::Database& db);
// The firm's standard rate, which a new line starts with: the highest rate
// of the list that reads as a number, as the list writes it (the first of
// equal ones); "23" when none does. A firm keeps the list it was made
// with, so one whose list still ends at the old "22" gets "22".
QString StawkaPodstawowa(const QStringList& stawki);
// The same for the firm's own list. Throws db::Error.
QString StawkaPodstawowa(db::Database& db);

}  // namespace vat
