#include "registers/dluznicy_data.h"

#include <QDate>
#include <QHash>
#include <QVariant>
#include <algorithm>

#include "invoices/faktury_new_data.h"
#include "invoices/faktury_raporty_values.h"
#include "invoices/faktury_sumy.h"
#include "platform/crlf.h"
#include "platform/vb.h"
#include "registers/kondata.h"
#include "shared/kontrahentblok.h"
#include "shared/state.h"
#include "shared/text.h"

namespace dluznicy {

namespace {

using fakturyraporty::Data;
using fakturyraporty::Kurs;
using fakturyraporty::Liczba;

QString Amount(double value) { return vb::Format(value, QStringLiteral("0.00")); }

// The overdue candidates of a kind (the gross from the lines is tested by
// the caller), due at the latest `now`, bound as the local time.
db::RecordsetPtr Zalegle(db::Database& db, int rodzaj, const QDateTime& now,
                         std::optional<qint64> kontrahentId, const QString& order) {
  QString sql = QStringLiteral(
      "SELECT id, numer, id_kontrahent, data_wystawienia, termin_zaplaty, wplaty, waluta_kurs, waluta_symbol "
      "FROM faktury WHERE COALESCE(is_termin, 0) <> 0 AND termin_zaplaty >= data_wystawienia "
      "AND termin_zaplaty <= ? AND rodzaj = ?");
  QVariantList params = {now, rodzaj == 0 ? 0 : 1};
  if (kontrahentId) {
    sql += QStringLiteral(" AND id_kontrahent = ?");
    params << *kontrahentId;
  }
  sql += order;
  return db.OpenRecordset(sql, params);
}

// One overdue candidate with its sums.
struct Kandydat {
  qint64 id = 0;
  double brutto = 0;    // gross from the lines, own currency
  double bruttoZl = 0;  // the same in złoty
  double wplaty = 0;    // own currency
  double kurs = 1;
  QString symbol;
  bool Zalegla() const { return brutto > wplaty; }
  // Paid in złoty, rounded to grosze.
  double WplatyZl() const { return vb::R2(wplaty * kurs); }
};

Kandydat Czytaj(db::Database& db, const db::RecordsetPtr& rs) {
  Kandydat k;
  k.id = rs->Field(QStringLiteral("id")).toLongLong();
  k.wplaty = Liczba(rs->Field(QStringLiteral("wplaty")));
  k.kurs = Kurs(rs->Field(QStringLiteral("waluta_kurs")));
  k.symbol = NzStr(rs->Field(QStringLiteral("waluta_symbol")));
  const db::RecordsetPtr suma = DBGetSumRs(db, k.id);
  k.brutto = Liczba(suma->Field(QStringLiteral("wartosc_brutto")));
  k.bruttoZl = Liczba(suma->Field(QStringLiteral("waluta_wartosc_brutto")));
  return k;
}

// The gross that the window and the pane count: in złoty for a foreign
// currency, as summed for złoty.
double BruttoDoSumy(const Kandydat& k) { return k.kurs != 1 ? k.bruttoZl : k.brutto; }

QString ZWaluta(const QString& amount, const Kandydat& k) {
  return k.kurs != 1 ? amount + QLatin1Char(' ') + k.symbol : amount;
}

QString BezSrednikow(const QString& text) {
  QString out = text;
  return out.replace(QLatin1Char(';'), QLatin1Char('.'));
}

}  // namespace

QList<Dluznik> LoadDluznicy(db::Database& db, int rodzaj, const QDateTime& now) {
  struct Zbior {
    Dluznik d;
    QString nazwa;  // the whole name, ";" replaced
  };
  QList<Zbior> zbiory;
  QHash<qint64, qsizetype> at;
  QHash<qint64, bool> istnieje;
  auto kontrahent = [&](qint64 id) -> db::RecordsetPtr {
    return db.OpenRecordset(QStringLiteral("SELECT nazwisko, miejscowosc FROM kontrahenci WHERE id = ?"),
                            {id});
  };

  db::RecordsetPtr rs = Zalegle(db, rodzaj, now, std::nullopt, QStringLiteral(" ORDER BY id"));
  for (; !rs->Eof(); rs->MoveNext()) {
    const QVariant kid = rs->Field(QStringLiteral("id_kontrahent"));
    if (kid.isNull() || !kid.isValid()) continue;
    const qint64 kontrahentId = kid.toLongLong();
    const auto known = istnieje.constFind(kontrahentId);
    db::RecordsetPtr k;
    if (known == istnieje.constEnd()) {
      k = kontrahent(kontrahentId);
      istnieje.insert(kontrahentId, !k->Eof());
      if (k->Eof()) continue;
    } else if (!*known) {
      continue;
    }
    const Kandydat f = Czytaj(db, rs);
    if (!f.Zalegla()) continue;
    const double wplatyZl = f.WplatyZl();
    auto it = at.constFind(kontrahentId);
    if (it == at.constEnd()) {
      if (!k) k = kontrahent(kontrahentId);
      Zbior z;
      z.d.id = kontrahentId;
      z.nazwa = BezSrednikow(NzStr(k->Field(QStringLiteral("nazwisko"))));
      z.d.nazwisko = FirstLine(z.nazwa);
      z.d.miejscowosc = BezSrednikow(NzStr(k->Field(QStringLiteral("miejscowosc"))));
      z.d.kwota = vb::R2(f.bruttoZl - wplatyZl);
      z.d.zaplacono = wplatyZl;
      z.d.ilosc = 1;
      at.insert(kontrahentId, zbiory.size());
      zbiory.append(z);
    } else {
      Dluznik& d = zbiory[*it].d;
      d.kwota = vb::R2(d.kwota + (f.bruttoZl - wplatyZl));
      d.zaplacono += wplatyZl;
      ++d.ilosc;
    }
  }

  // Largest debt first, by value; equal debts by the rest of the summary as
  // text, also descending. The payments are written with two decimals for
  // one invoice and as a plain number for more, as the page always did.
  auto reszta = [](const Zbior& z) {
    const QString wplaty =
        z.d.ilosc == 1 ? vb::Format(z.d.zaplacono, QStringLiteral("0.00")) : vb::CStr(z.d.zaplacono);
    return wplaty + QLatin1Char(';') + QString::number(z.d.ilosc) + QLatin1Char(';') +
           QString::number(z.d.id) + QLatin1Char(';') + z.nazwa + QLatin1Char(';') + z.d.miejscowosc;
  };
  std::stable_sort(zbiory.begin(), zbiory.end(), [&](const Zbior& a, const Zbior& b) {
    if (a.d.kwota != b.d.kwota) return a.d.kwota > b.d.kwota;
    return reszta(a) > reszta(b);
  });
  QList<Dluznik> out;
  out.reserve(zbiory.size());
  for (const Zbior& z : zbiory) out.append(z.d);
  return out;
}

Szczegoly LoadSzczegoly(db::Database& db, int rodzaj, qint64 kontrahentId, const QDateTime& now) {
  Szczegoly s;
  double brutto = 0;
  db::RecordsetPtr rs =
      Zalegle(db, rodzaj, now, kontrahentId, QStringLiteral(" ORDER BY data_wystawienia DESC, id DESC"));
  for (; !rs->Eof(); rs->MoveNext()) {
    const Kandydat f = Czytaj(db, rs);
    if (!f.Zalegla()) continue;
    brutto += BruttoDoSumy(f);
    s.wplaty += f.WplatyZl();
    s.faktury << NzStr(rs->Field(QStringLiteral("numer"))) + QStringLiteral(", termin: ") +
                     vb::FormatDate(Data(rs->Field(QStringLiteral("termin_zaplaty"))),
                                    QStringLiteral("dd.mm.yyyy")) +
                     Crlf() + QStringLiteral("zadłużenie: ") + ZWaluta(Amount(f.brutto - f.wplaty), f);
  }
  s.zadluzenie = brutto - s.wplaty;
  db::RecordsetPtr k = db.OpenRecordset(
      QStringLiteral("SELECT nazwisko, ulica, miejscowosc FROM kontrahenci WHERE id = ?"), {kontrahentId});
  if (!k->Eof())
    s.blok = FirstLine(NzStr(k->Field(QStringLiteral("nazwisko")))) + QLatin1Char(' ') + Crlf() +
             NzStr(k->Field(QStringLiteral("ulica"))) + QStringLiteral(", ") +
             NzStr(k->Field(QStringLiteral("miejscowosc")));
  return s;
}

std::optional<std::array<QString, 4>> LoadKontrahent(db::Database& db, qint64 kontrahentId) {
  db::RecordsetPtr k = db.OpenRecordset(
      QStringLiteral("SELECT nazwisko, ulica, kod, miejscowosc, nip FROM kontrahenci WHERE id = ?"),
      {kontrahentId});
  if (k->Eof()) return std::nullopt;
  const KontrahentBlok b = CzytajKontrahenta(*k, KolumnyRejestruKontrahentow());
  return std::array<QString, 4>{FirstLine(b.Nazwa), b.Ulica, b.Kod + QLatin1Char(' ') + b.Miejscowosc,
                                b.NIP.isEmpty() ? QString() : QStringLiteral("NIP: ") + b.NIP};
}

QString Faktury::ZadluzenieText() const { return Amount(brutto - wplaty); }
QString Faktury::WplatyText() const { return Amount(wplaty); }

Faktury LoadFaktury(db::Database& db, int rodzaj, qint64 kontrahentId, const QDateTime& now) {
  Faktury out;
  const QDate dzis = now.date();
  db::RecordsetPtr rs =
      Zalegle(db, rodzaj, now, kontrahentId, QStringLiteral(" ORDER BY data_wystawienia DESC, id DESC"));
  for (; !rs->Eof(); rs->MoveNext()) {
    const Kandydat f = Czytaj(db, rs);
    if (!f.Zalegla()) continue;
    out.brutto += BruttoDoSumy(f);
    out.wplaty += f.wplaty * f.kurs;
    const QDate termin = Data(rs->Field(QStringLiteral("termin_zaplaty")));
    FakturaRow row;
    row.id = f.id;
    row.cells = {
        NzStr(rs->Field(QStringLiteral("numer"))),
        vb::FormatDate(Data(rs->Field(QStringLiteral("data_wystawienia"))), QStringLiteral("yyyy-mm-dd")),
        vb::FormatDate(termin, QStringLiteral("yyyy-mm-dd")),
        QStringLiteral("dni: ") + QString::number(termin.daysTo(dzis)),
        ZWaluta(Amount(f.brutto - f.wplaty), f),
        ZWaluta(Amount(f.wplaty), f)};
    out.rows.append(row);
  }
  return out;
}

void OznaczOplacone(db::Database& db, const QList<qint64>& ids) {
  db::Transaction transaction(db);
  for (qint64 id : ids)
    db.Execute(QStringLiteral("UPDATE faktury SET is_zaplacono = -1, wplaty = brutto WHERE id = ?"), {id});
  transaction.Commit();
}

void UsunFakture(db::Database& db, qint64 id) {
  db::Transaction transaction(db);
  // The due-date entry the wizard added for the invoice goes with it.
  fakturynew::UsunPlanZaplaty(db, id);
  db.Execute(QStringLiteral("DELETE FROM faktury_pola WHERE kat = ?"), {id});
  db.Execute(QStringLiteral("DELETE FROM faktury WHERE id = ?"), {id});
  transaction.Commit();
}

}  // namespace dluznicy
