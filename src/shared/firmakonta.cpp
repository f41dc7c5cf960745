/*
 * Stores the firm's bank accounts, either by replacing the whole list (ZapiszKonta) or by handing
 * rowset::Save the list as read and the list as it is now, with the mark from CzytajKonta.
 */
#include "shared/firmakonta.h"

#include "platform/db.h"
#include "platform/owned_writes.h"
#include "shared/rowset.h"
#include "shared/state.h"

namespace firma {

void ZapiszKonta(db::Database& db, const QList<Konto>& konta) {
  db::OwnerScope owner(kOwner);
  // An empty list leaves the table empty. The rows are all made anew, so rowids read before this
  // call must not be used after it.
  db.Execute(QStringLiteral("DELETE FROM firma_konta"));
  for (const Konto& konto : konta)
    db.Execute(QStringLiteral("INSERT INTO firma_konta (bank, numer, bic) VALUES (?, ?, ?)"),
               {konto.bank, konto.numer, konto.bic});
}

KontaOdczyt CzytajKonta(db::Database& db) {
  KontaOdczyt odczyt;
  // The mark is taken before the rows are read, so a change made between the two steps comes after
  // the mark.
  odczyt.mark = recordmark::Take(db);
  db::RecordsetPtr rs = db.OpenRecordset(
      QStringLiteral("SELECT bank, numer, bic, rowid AS kv_row FROM firma_konta ORDER BY rowid"));
  for (; !rs->Eof(); rs->MoveNext())
    odczyt.konta.append(
        {NzStr(rs->Field(0)), NzStr(rs->Field(1)), NzStr(rs->Field(2)), rs->Field(3).toLongLong()});
  return odczyt;
}

namespace {

QList<rowset::Row> Rows(const QList<Konto>& konta) {
  QList<rowset::Row> rows;
  for (const Konto& k : konta) rows.append({k.rowid, {k.bank, k.numer, k.bic}});
  return rows;
}

}  // namespace

QVector<qint64> ZapiszZmianyKont(db::Database& db, const recordmark::Mark& mark, const QList<Konto>& odczyt,
                                 const QList<Konto>& konta) {
  db::OwnerScope owner(kOwner);
  const rowset::Table table{QStringLiteral("firma_konta"),
                            {QStringLiteral("bank"), QStringLiteral("numer"), QStringLiteral("bic")}};
  return rowset::Save(db, mark, table, Rows(odczyt), Rows(konta));
}

}  // namespace firma
