#pragma once
// What the invoice picker reads of a chosen invoice for a payment demand or
// an interest note, and which invoices those refuse. Reads only.
#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>

#include "platform/db.h"

namespace fakturybrowse {

struct FakturaWezwania {
  qint64 id = 0;
  QString kontrahent;  // id_kontrahent as text, "" when empty
  QString numer;
  QVariant termin;  // termin_zaplaty as stored (Null when empty)
  double brutto = 0, wplaty = 0;
  QDate zaplacono;  // data_zaplaty, invalid when empty
};
// The invoice by id; nullopt when there is none. Throws db::Error.
std::optional<FakturaWezwania> WczytajFakture(db::Database& db, qint64 id);

enum class Odmowa { Brak, Zaplacona, ZaplaconaWTerminie, Niezaplacona };
// rodzaj 0 payment demand, 1 interest note. A demand takes no paid invoice
// (payments and gross equal to the grosz); a note only one paid after its
// due date. With a date missing the day test does not refuse.
Odmowa Ocena(int rodzaj, const FakturaWezwania& f);
// The message of a refusal; "" for none.
QString OdmowaTekst(Odmowa odmowa);

}  // namespace fakturybrowse
