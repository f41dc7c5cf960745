#include <QHash>
#include <QList>
#include <QVariant>
#include <algorithm>

#include "invoices/faktury_raporty_data.h"
#include "invoices/faktury_raporty_values.h"
#include "invoices/faktury_sumy.h"
#include "platform/crlf.h"
#include "platform/vb.h"
#include "reports/reportframe.h"
#include "shared/state.h"

namespace fakturyraporty {

namespace {

// The contractor as the report prints it, ";" turned into ".".
QString Blok(const db::RecordsetPtr& rs) {
  auto f = [&](const char* name) { return NzStr(rs->Field(QString::fromLatin1(name))); };
  QString blok = f("nazwisko") + Crlf() + f("kod") + QLatin1Char(' ') + f("miejscowosc") +
                 QStringLiteral(", ") + f("ulica") + Crlf() + QStringLiteral("NIP: ") + f("nip") + Crlf() +
                 QStringLiteral("tel.:") + f("tel") + QStringLiteral(", kom.: ") + f("kom");
  return blok.replace(QLatin1Char(';'), QLatin1Char('.'));
}

struct Suma {
  qint64 kontrahent = 0;
  QString blok;
  double dlug = 0, wplaty = 0;
  qint64 ile = 0;
  Dluznik dluznik;
};

}  // namespace

DluznicyPrintData LoadDluznicyPrintData(db::Database& db, int rodzaj, qint64 kontrahentId,
                                        const QDateTime& now) {
  DluznicyPrintData data;
  data.rodzaj = rodzaj == 0 ? 0 : 1;
  data.firma = CzytajFirme(db);

  // Due at the latest now (local time, bound: SQLite's own clock is UTC)
  // and not before the issue; neither pro-formas nor templates, which are
  // no debt.
  QString where = QStringLiteral(
      "COALESCE(is_termin, 0) <> 0 AND termin_zaplaty >= data_wystawienia AND termin_zaplaty <= ? AND "
      "rodzaj = ? AND COALESCE(proforma, 0) = 0 AND COALESCE(szablon, 0) = 0");
  QVariantList params = {now, data.rodzaj};
  if (kontrahentId != 0) {
    where += QStringLiteral(" AND id_kontrahent = ?");
    params << kontrahentId;
  }

  // The candidates, their totals and their contractors' blocks, one
  // statement each however many invoices are due.
  db::RecordsetPtr rs = db.OpenRecordset(
      QStringLiteral("SELECT id, numer, data_wystawienia, termin_zaplaty, id_kontrahent, wplaty, waluta_kurs "
                     "FROM faktury WHERE ") +
          where + QStringLiteral(" ORDER BY data_wystawienia DESC, id"),
      params);
  const QHash<qint64, SumyFaktury> totals = DBGetSumy(db, where, params);
  QHash<qint64, QString> bloki;
  {
    // All of them, or the one asked for: a firm has far fewer contractors
    // than invoices.
    QString sql =
        QStringLiteral("SELECT id, nazwisko, kod, miejscowosc, ulica, nip, tel, kom FROM kontrahenci");
    QVariantList ids;
    if (kontrahentId != 0) {
      sql += QStringLiteral(" WHERE id = ?");
      ids << kontrahentId;
    }
    db::RecordsetPtr k = db.OpenRecordset(sql, ids);
    for (; !k->Eof(); k->MoveNext()) bloki.insert(k->Field(0).toLongLong(), Blok(k));
  }

  QList<Suma> sumy;
  QHash<qint64, qsizetype> at;
  const QDate dzis = now.date();
  for (; !rs->Eof(); rs->MoveNext()) {
    const QVariant kontrahent = rs->Field(4);
    if (kontrahent.isNull() || !kontrahent.isValid()) continue;
    const qint64 kid = kontrahent.toLongLong();
    const auto blok = bloki.constFind(kid);
    if (blok == bloki.constEnd()) continue;  // a deleted contractor: neither listed nor counted

    const SumyFaktury suma = totals.value(rs->Field(0).toLongLong());
    const double bruttoZl = vb::R2(suma.walutaBrutto);
    const double brutto = suma.brutto;
    const double wplaty = Liczba(rs->Field(5));
    if (!(brutto > wplaty)) continue;
    const double wplatyZl = vb::R2(wplaty * Kurs(rs->Field(6)));
    const double dlug = vb::R2(bruttoZl - wplatyZl);

    const QDate termin = Data(rs->Field(3));
    DluznicyFaktura f{NzStr(rs->Field(1)), Dzien(Data(rs->Field(2))),
                      Dzien(termin),       QString::number(termin.daysTo(dzis)),
                      Kwota(dlug),         Kwota(wplatyZl)};
    auto it = at.constFind(kid);
    if (it == at.constEnd()) {
      it = at.insert(kid, sumy.size());
      Suma s;
      s.kontrahent = kid;
      s.blok = *blok;
      sumy.append(s);
    }
    Suma& s = sumy[*it];
    s.dlug = vb::R2(s.dlug + dlug);
    s.wplaty = vb::R2(s.wplaty + wplatyZl);
    ++s.ile;
    s.dluznik.faktury.append(f);
  }

  // Largest total debt first; equal debts by the rest of their summary
  // written out (payments, count, id, block), also descending.
  auto reszta = [](const Suma& s) {
    return vb::CStr(s.wplaty) + QLatin1Char(';') + QString::number(s.ile) + QLatin1Char(';') +
           QString::number(s.kontrahent) + QLatin1Char(';') + s.blok;
  };
  std::stable_sort(sumy.begin(), sumy.end(), [&](const Suma& a, const Suma& b) {
    if (a.dlug != b.dlug) return a.dlug > b.dlug;
    return reszta(a) > reszta(b);
  });
  for (Suma& s : sumy) {
    s.dluznik.blok = s.blok;
    s.dluznik.dlug = Kwota(s.dlug);
    s.dluznik.wplaty = Kwota(s.wplaty);
    data.dluznicy.append(s.dluznik);
  }
  return data;
}

}  // namespace fakturyraporty
