/*
 * Loads one invoice from the database, judges whether a payment demand or an interest note may
 * take it, and turns a refusal into the message for the user, each step taking the result of the
 * one before.
 */
#include "invoices/faktury_browse_data.h"

#include "invoices/faktury_raporty_values.h"
#include "platform/vb.h"
#include "shared/state.h"

namespace fakturybrowse {

std::optional<FakturaWezwania> WczytajFakture(db::Database& db, qint64 id) {
  db::RecordsetPtr rs = db.OpenRecordset(
      QStringLiteral("SELECT id, id_kontrahent, numer, termin_zaplaty, brutto, wplaty, data_zaplaty FROM faktury "
                     "WHERE id = ?"),
      {id});
  if (rs->Eof()) return std::nullopt;
  FakturaWezwania f;
  f.id = rs->Field(0).toLongLong();
  f.kontrahent = NzStr(rs->Field(1));
  f.numer = NzStr(rs->Field(2));
  f.termin = rs->Field(3);
  f.brutto = fakturyraporty::Liczba(rs->Field(4));
  f.wplaty = fakturyraporty::Liczba(rs->Field(5));
  f.zaplacono = fakturyraporty::Data(rs->Field(6));
  return f;
}

Odmowa Ocena(int rodzaj, const FakturaWezwania& f) {
  // Both sums pass through Kwota first, so they are compared to the grosz; as raw doubles 0.1 +
  // 0.2 would not equal 0.3.
  const bool zaplacona = fakturyraporty::Kwota(f.wplaty) == fakturyraporty::Kwota(f.brutto);
  // The day test below counts from payment to due date: paid on the 10th and due on the 12th gives
  // 2, in time; paid on the 14th gives -2, late; the same day gives 0 and still counts as in time.
  const QDate termin = fakturyraporty::Data(f.termin);
  // Paid on or before the due date.
  const bool wTerminie = f.zaplacono.isValid() && termin.isValid() && f.zaplacono.daysTo(termin) >= 0;
  if (zaplacona) {
    if (rodzaj == 0) return Odmowa::Zaplacona;
    if (wTerminie) return Odmowa::ZaplaconaWTerminie;
  } else if (rodzaj == 1 && wTerminie) {
    return Odmowa::Niezaplacona;
  }
  return Odmowa::Brak;
}

QString OdmowaTekst(Odmowa odmowa) {
  switch (odmowa) {
    case Odmowa::Zaplacona:
      return QStringLiteral("Do wezwania do zapłaty nie można dodawać dokumentów już zapłaconych!");
    case Odmowa::ZaplaconaWTerminie:
      return QStringLiteral("Do not odsetkowych nie można dodawać dokumentów zapłaconych w terminie!");
    case Odmowa::Niezaplacona:
      return QStringLiteral("Do not odsetkowych nie można dodawać dokumentów niezapłaconych!");
    case Odmowa::Brak:
      break;
  }
  return QString();
}

}  // namespace fakturybrowse
