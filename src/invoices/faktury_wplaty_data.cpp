/*
 * Reads, checks and stores the payment rows kept under one invoice id, and builds the texts shown
 * about them. Zapisz writes first and then judges the table through SumaWplat and PozaZakresem, so
 * its limits apply to the rows as they would stand after the commit. PozaZakresem scans only ids
 * and amounts and leaves the full row to Wczytaj; PozaZakresemText turns that payment into the
 * refusal the user reads. Zapisz and Usun each open their own transaction, and an exception before
 * Commit leaves the table as it was.
 */
#include "invoices/faktury_wplaty_data.h"

#include <QDateTime>

#include "database/tables_columns.h"
#include "invoices/faktury_sumy.h"
#include "platform/vb.h"
#include "shared/changes.h"
#include "shared/typednumber.h"
#include "shared/words.h"

namespace fakturywplaty {

QString ListCondition() { return QStringLiteral("faktury_wplaty.id_faktura = ?"); }
QString ListOrder() { return QStringLiteral("ORDER BY faktury_wplaty.id"); }
QVariantList ListParams(qint64 idFaktura) { return {idFaktura}; }

double SumaWplat(db::Database& db, qint64 idFaktura) {
  // Summed from the stored amounts, not from the list's texts: the user's
  // column set decides what the list shows and how it is rounded.
  const QVariant sum =
      db.Scalar(QStringLiteral("SELECT SUM(kwota) FROM faktury_wplaty WHERE id_faktura = ?"), {idFaktura});
  return companydb::Read(sum, companydb::faktury_wplaty::kwota).Summed();
}

QString Info(double brutto, double suma) {
  const QString f = QStringLiteral("0.00");
  // A payment an older build stored beyond what a payment can be shows
  // the mark, in the payments so far and in what is left.
  return QStringLiteral("Wartość brutto faktury: ") + FormatShown(brutto, f) +
         QStringLiteral("\r\nDotychczasowe wpłaty: ") + FormatShown(suma, f) +
         QStringLiteral("\r\nPozostało do zapłaty: ") + FormatShown(brutto - suma, f);
}

// With a gross of 1230 and payments of 1000 this gives 230; with payments of 1300 it gives -70,
// which is not cut to zero.
double ProponowanaKwota(double brutto, double suma) { return brutto - suma; }

QString TytulNowej(const QString& numer, const QDate& dataWystawienia) {
  return QStringLiteral("Faktura ") + numer + QStringLiteral(" z dnia ") +
         vb::FormatDate(dataWystawienia, QStringLiteral("dd.mm.yyyy"));
}

Wplata Wczytaj(db::Database& db, qint64 id) {
  db::RecordsetPtr rs = db.OpenRecordset(QStringLiteral("SELECT * FROM faktury_wplaty WHERE id = ?"), {id});
  if (rs->Eof()) throw db::Error(db::errNoCurrentRecord, QStringLiteral("Brak bieżącego rekordu."));
  Wplata w;
  w.id = id;
  w.data = rs->Field("data").toDateTime().date();
  w.tytul = rs->Field("tytul").toString();
  w.uwagi = rs->Field("uwagi").toString();
  w.kwota = companydb::Read(rs->Field("kwota"), companydb::faktury_wplaty::kwota).Summed();
  w.gotowka = rs->Field("gotowka").toBool();
  w.przelew = rs->Field("przelew").toBool();
  return w;
}

qint64 Zapisz(db::Database& db, qint64 idFaktura, const Wplata& wplata) {
  // Under a negative invoice id: the editor's working copy, shown by no
  // window until the invoice is saved.
  ChangeHints hints;
  if (idFaktura < 0) hints.WorkingCopiesOnly();
  db::Transaction tx(db);
  qint64 id = wplata.id;
  // For a new payment only gotowka is handed on, so wplata.przelew has no effect here, while the
  // update below stores both flags as given.
  if (id < 0) {
    id = AddWplata(db, idFaktura, wplata.tytul, wplata.kwota, wplata.data, wplata.gotowka, wplata.uwagi);
  } else {
    // id_faktura is not among the columns set, so an edited payment stays under its invoice
    // whatever idFaktura the caller passes. The flags are stored as -1 and 0.
    const int changed = db.Execute(QStringLiteral("UPDATE faktury_wplaty SET data = ?, tytul = ?, uwagi = ?, "
                                                  "kwota = ?, gotowka = ?, przelew = ? WHERE id = ?"),
                                   {wplata.data, wplata.tytul, wplata.uwagi, wplata.kwota,
                                    wplata.gotowka ? -1 : 0, wplata.przelew ? -1 : 0, id});
    if (changed != 1) throw db::Error(db::errNoCurrentRecord, QStringLiteral("Brak bieżącego rekordu."));
  }
  // The invoice's payments sum to an amount its row can hold.
  if (!typed::TotalOk(wplata.kwota) ||
      (!PozaZakresem(db, idFaktura) && !typed::TotalOk(SumaWplat(db, idFaktura))))
    throw db::Error(db::errDataConversion, typed::TotalMessage(QStringLiteral("Suma wpłat")));
  // Reached only when the checks passed on the rows already written: an amount edited from 100 to
  // 150 counts once, as 150. A throw above skips this line and the write is undone.
  tx.Commit();
  return id;
}

std::optional<Wplata> PozaZakresem(db::Database& db, qint64 idFaktura) {
  db::RecordsetPtr rs = db.OpenRecordset(
      QStringLiteral("SELECT id, kwota FROM faktury_wplaty WHERE id_faktura = ? ORDER BY id"), {idFaktura});
  for (; !rs->Eof(); rs->MoveNext()) {
    const stored::Number kwota = companydb::Read(rs->Field("kwota"), companydb::faktury_wplaty::kwota);
    // A stored value that is no number at all is passed over; only a number outside the bound
    // stops the scan, and the lowest such id wins.
    if (kwota.IsNumber() && !kwota.InBound()) return Wczytaj(db, rs->Field("id").toLongLong());
  }
  return std::nullopt;
}

QString PozaZakresemText(const Wplata& wplata) {
  QString nazwa = QStringLiteral("„") + wplata.tytul + QStringLiteral("”");
  if (wplata.data.isValid())
    nazwa += QStringLiteral(" z dnia ") + vb::FormatDate(wplata.data, QStringLiteral("dd.mm.yyyy"));
  const QString bound = typed::AmountBoundText();
  // The two-argument arg fills the places in one pass, so a title that itself contains "%2" is
  // left as typed; the bound goes into both %2 places.
  return QStringLiteral(
             "Kwota wpłaty %1 jest poza zakresem (wpłata musi być kwotą od -%2 do %2). Popraw lub "
             "usuń tę wpłatę (przycisk „Wpłaty”) i zapisz fakturę ponownie; nic nie zostało zapisane.")
      .arg(nazwa, bound);
}

// An id without a row deletes nothing and raises no error, and an empty list just commits an empty
// transaction.
void Usun(db::Database& db, const QList<qint64>& ids) {
  db::Transaction tx(db);
  for (qint64 id : ids) db.Execute(QStringLiteral("DELETE FROM faktury_wplaty WHERE id = ?"), {id});
  tx.Commit();
}

}  // namespace fakturywplaty
