#include <QHash>
#include <QList>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <vector>

#include "invoices/faktury_raporty_data.h"
#include "invoices/faktury_raporty_values.h"
#include "invoices/faktury_sumy.h"
#include "platform/crlf.h"
#include "platform/db_onestate.h"
#include "platform/vb.h"
#include "reports/reportframe.h"
#include "shared/firmadane.h"
#include "shared/kontrahentblok.h"
#include "shared/state.h"

namespace fakturyraporty {

namespace {

// The contractor as the report prints it, ";" turned into ".": its block
// ("NIP: " always, as every contractor block of the printouts), then
// "tel.:" and ", kom.: " each only before its number.
QString Blok(const db::RecordsetPtr& rs) {
  auto f = [&](const char* name) { return NzStr(rs->Field(QString::fromLatin1(name))); };
  QString blok =
      BlokDoWydruku(CzytajKontrahenta(*rs, KontrahentKolumny::Faktury(false)), NipWBloku::Zawsze, true) +
      ZlozWiersz({{QString(), ZEtykieta(QStringLiteral("tel.:"), f("tel"))},
                  {QStringLiteral(", "), ZEtykieta(QStringLiteral("kom.: "), f("kom"))}});
  // Without a phone the block ends at its NIP line.
  while (blok.endsWith(Crlf())) blok.chop(2);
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
  // Its reads see one state of the file (another instance saving meanwhile
  // waits for them).
  const db::OneState oneState(db);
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

  // The contractors' blocks, the candidates and their totals, one statement
  // each however many invoices are due.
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

  // The candidates of contractors that exist, in the report's order, with
  // what their debt takes; their numbers and dates are read for the
  // invoices in debt only, which are few of all that fell due.
  struct Wiersz {
    qint64 kontrahent = 0;
    double wplaty = 0, kurs = 1;
  };
  std::vector<FakturaDoSumy> faktury;
  std::vector<Wiersz> wiersze;
  {
    db::RecordsetPtr rs =
        db.OpenRecordset(QStringLiteral("SELECT id, id_kontrahent, wplaty, waluta_kurs FROM faktury WHERE ") +
                             where + QStringLiteral(" ORDER BY data_wystawienia DESC, id"),
                         params);
    for (; !rs->Eof(); rs->MoveNext()) {
      qint64 kid = 0;
      if (!rs->FieldInt64(1, &kid)) {
        const QVariant kontrahent = rs->Field(1);
        if (kontrahent.isNull() || !kontrahent.isValid()) continue;
        kid = kontrahent.toLongLong();
      }
      if (!bloki.contains(kid)) continue;  // a deleted contractor: neither listed nor counted
      const QVariant kurs = rs->Field(3);
      faktury.push_back({rs->Field(0).toLongLong(), kurs});
      wiersze.push_back({kid, Liczba(rs->Field(2)), Kurs(kurs)});
    }
  }
  const std::vector<SumyFaktury> totals = DBGetSumy(db, faktury);

  std::vector<size_t> wDlugu;
  for (size_t i = 0; i < wiersze.size(); ++i)
    // An invoice whose total is no number (a line no number is) stays in,
    // shown with the mark, as on the debtors page.
    if (!(totals[i].brutto <= wiersze[i].wplaty)) wDlugu.push_back(i);
  struct Opis {
    QString numer;
    QDate wystawienia, termin;
  };
  QHash<qint64, Opis> opisy;
  opisy.reserve(qsizetype(wDlugu.size()));
  for (size_t od = 0; od < wDlugu.size(); od += 500) {
    const size_t doK = std::min(wDlugu.size(), od + 500);
    QVariantList ids;
    for (size_t j = od; j < doK; ++j) ids << faktury[wDlugu[j]].id;
    db::RecordsetPtr rs = db.OpenRecordset(
        QStringLiteral("SELECT id, numer, data_wystawienia, termin_zaplaty FROM faktury WHERE id IN (?") +
            QStringLiteral(",?").repeated(ids.size() - 1) + QStringLiteral(")"),
        ids);
    for (; !rs->Eof(); rs->MoveNext())
      opisy.insert(rs->Field(0).toLongLong(), {NzStr(rs->Field(1)), Data(rs->Field(2)), Data(rs->Field(3))});
  }

  QList<Suma> sumy;
  QHash<qint64, qsizetype> at;
  const QDate dzis = now.date();
  for (size_t i : wDlugu) {
    const qint64 kid = wiersze[i].kontrahent;
    const SumyFaktury& suma = totals[i];
    const double bruttoZl = vb::R2(suma.walutaBrutto);
    const double wplatyZl = vb::R2(wiersze[i].wplaty * wiersze[i].kurs);
    const double dlug = vb::R2(bruttoZl - wplatyZl);

    const Opis opis = opisy.value(faktury[i].id);
    DluznicyFaktura f{opis.numer,         Dzien(opis.wystawienia),
                      Dzien(opis.termin), QString::number(opis.termin.daysTo(dzis)),
                      Kwota(dlug),        Kwota(wplatyZl)};
    auto it = at.constFind(kid);
    if (it == at.constEnd()) {
      it = at.insert(kid, sumy.size());
      Suma s;
      s.kontrahent = kid;
      s.blok = bloki.value(kid);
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
    // A debt no number is comes first, as on the debtors page.
    const bool aNan = std::isnan(a.dlug), bNan = std::isnan(b.dlug);
    if (aNan != bNan) return aNan;
    if (!aNan && a.dlug != b.dlug) return a.dlug > b.dlug;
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
