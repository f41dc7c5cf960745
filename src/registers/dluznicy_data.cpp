#include "registers/dluznicy_data.h"

#include <QDate>
#include <QHash>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <vector>

#include "invoices/faktury_new_data.h"
#include "invoices/faktury_raporty_values.h"
#include "invoices/faktury_sumy.h"
#include "platform/crlf.h"
#include "platform/db_onestate.h"
#include "platform/vb.h"
#include "registers/kondata.h"
#include "shared/kontrahentblok.h"
#include "shared/state.h"
#include "shared/text.h"
#include "shared/words.h"

namespace dluznicy {

namespace {

using fakturyraporty::Data;
using fakturyraporty::Kurs;
using fakturyraporty::Liczba;

// An amount out of every bound (stored so by an older version) shows the
// mark, never "Inf" or hundreds of digits.
QString Amount(double value) { return FormatShown(value, QStringLiteral("0.00")); }

// The overdue candidates of a kind (the gross from the lines is tested by
// the caller), due at the latest `now`, bound as the local time: a
// condition on faktury and its values.
struct Warunek {
  QString where;
  QVariantList params;
};

Warunek Zalegle(int rodzaj, const QDateTime& now, std::optional<qint64> kontrahentId) {
  Warunek w{QStringLiteral("COALESCE(is_termin, 0) <> 0 AND termin_zaplaty >= data_wystawienia "
                           "AND termin_zaplaty <= ? AND rodzaj = ?"),
            {now, rodzaj == 0 ? 0 : 1}};
  if (kontrahentId) {
    w.where += QStringLiteral(" AND id_kontrahent = ?");
    w.params << *kontrahentId;
  }
  return w;
}

// One overdue candidate with its sums.
struct Kandydat {
  qint64 id = 0;
  double brutto = 0;    // gross from the lines, own currency
  double bruttoZl = 0;  // the same in złoty
  double wplaty = 0;    // own currency
  double kurs = 1;
  QString symbol;
  // An invoice whose gross or payments are a stored value no amount is
  // (Not-a-Number as read) stays among the debts, its sums marked.
  bool Zalegla() const { return !(brutto <= wplaty); }
  // Paid in złoty, rounded to grosze.
  double WplatyZl() const { return vb::R2(wplaty * kurs); }
};

// A candidate of one contractor as the pane and the window show it.
struct Pozycja {
  Kandydat k;
  QString numer;
  QDate wystawienia, termin;
};

// The candidates of one contractor, newest issue first, with their sums
// (zeros when they could not be read): the condition runs once, and the
// lines of the invoices it chose are summed by their ids.
QList<Pozycja> Pozycje(db::Database& db, const Warunek& w) {
  QList<Pozycja> out;
  std::vector<FakturaDoSumy> ids;
  db::RecordsetPtr rs = db.OpenRecordset(
      QStringLiteral("SELECT id, numer, data_wystawienia, termin_zaplaty, wplaty, waluta_kurs, waluta_symbol "
                     "FROM faktury WHERE ") +
          w.where + QStringLiteral(" ORDER BY data_wystawienia DESC, id DESC"),
      w.params);
  for (; !rs->Eof(); rs->MoveNext()) {
    Pozycja p;
    p.k.id = rs->Field(0).toLongLong();
    p.numer = NzStr(rs->Field(1));
    p.wystawienia = Data(rs->Field(2));
    p.termin = Data(rs->Field(3));
    p.k.wplaty = Liczba(rs->Field(4));
    const QVariant kurs = rs->Field(5);
    p.k.kurs = Kurs(kurs);
    p.k.symbol = NzStr(rs->Field(6));
    ids.push_back({p.k.id, kurs});
    out.append(p);
  }
  const std::vector<SumyFaktury> sumy = DBGetSumy(db, ids);
  for (qsizetype i = 0; i < out.size(); ++i) {
    out[i].k.brutto = sumy[size_t(i)].brutto;
    out[i].k.bruttoZl = sumy[size_t(i)].walutaBrutto;
  }
  return out;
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

namespace {

// "?, ?, ..." for n values.
QString Marks(qsizetype n) {
  QString marks;
  for (qsizetype i = 0; i < n; ++i) marks += i ? QStringLiteral(", ?") : QStringLiteral("?");
  return marks;
}

// The debtors of the kind, of every contractor or of those of `only`, in
// the order their first overdue invoice was found.
QList<Dluznik> ReadDluznicy(db::Database& db, int rodzaj, const QDateTime& now, const QList<qint64>* only) {
  QList<Dluznik> zbiory;

  // The contractors, the candidates and their totals, one statement each
  // however many invoices are due.
  struct Kontrahent {
    QString nazwisko, miejscowosc;
    qsizetype zbior = -1;  // its place in zbiory once it owes
  };
  std::vector<Kontrahent> kontrahenci;
  // Where each is in kontrahenci, by id: a firm numbers its contractors
  // from 1, so a table by id serves where the ids stay below a few times
  // their count, a hash otherwise. Each candidate looks its contractor up.
  std::vector<qint32> poId;
  QHash<qint64, qint32> poIdRzadko;
  {
    // All of them (a firm has far fewer contractors than invoices), or the
    // ones asked for.
    QVariantList chosen;
    if (only)
      for (qint64 id : *only) chosen << id;
    db::RecordsetPtr k = db.OpenRecordset(
        QStringLiteral("SELECT id, nazwisko, miejscowosc FROM kontrahenci") +
            (only ? QStringLiteral(" WHERE id IN (%1)").arg(Marks(chosen.size())) : QString()),
        chosen);
    std::vector<qint64> ids;
    for (; !k->Eof(); k->MoveNext()) {
      ids.push_back(k->Field(0).toLongLong());
      kontrahenci.push_back({NzStr(k->Field(1)), NzStr(k->Field(2))});
    }
    const qint64 limit = 4 * qint64(ids.size()) + 1024;
    if (std::all_of(ids.begin(), ids.end(), [&](qint64 id) { return id >= 0 && id < limit; })) {
      qint64 last = -1;
      for (qint64 id : ids) last = std::max(last, id);
      poId.assign(size_t(last + 1), -1);
      for (size_t i = 0; i < ids.size(); ++i) poId[size_t(ids[i])] = qint32(i);
    } else {
      for (size_t i = 0; i < ids.size(); ++i) poIdRzadko.insert(ids[i], qint32(i));
    }
  }
  auto kontrahent = [&](qint64 id) -> Kontrahent* {
    qint32 at = -1;
    if (!poIdRzadko.isEmpty()) {
      at = poIdRzadko.value(id, -1);
    } else if (id >= 0 && id < qint64(poId.size())) {
      at = poId[size_t(id)];
    }
    return at < 0 ? nullptr : &kontrahenci[size_t(at)];
  };

  // The candidates of contractors that exist, by id, each with its totals
  // as the candidates go by.
  Warunek w = Zalegle(rodzaj, now, std::nullopt);
  if (only) {
    w.where += QStringLiteral(" AND id_kontrahent IN (%1)").arg(Marks(only->size()));
    for (qint64 id : *only) w.params << id;
  }
  db::RecordsetPtr rs =
      db.OpenRecordset(QStringLiteral("SELECT id, id_kontrahent, wplaty, waluta_kurs FROM faktury WHERE ") +
                           w.where + QStringLiteral(" ORDER BY id"),
                       w.params);
  SumyPoKolei sumy(db);
  for (; !rs->Eof(); rs->MoveNext()) {
    qint64 kontrahentId = 0;
    if (!rs->FieldInt64(1, &kontrahentId)) {
      const QVariant kid = rs->Field(1);
      if (kid.isNull() || !kid.isValid()) continue;
      kontrahentId = kid.toLongLong();
    }
    Kontrahent* const k = kontrahent(kontrahentId);
    if (!k) continue;
    Kandydat f;
    if (!rs->FieldInt64(0, &f.id)) f.id = rs->Field(0).toLongLong();
    // A stored payment is a double, which reads as itself.
    if (!rs->FieldDouble(2, &f.wplaty)) f.wplaty = Liczba(rs->Field(2));
    // A stored rate is a double, which reads as itself.
    SumyFaktury suma;
    if (rs->FieldDouble(3, &f.kurs)) {
      suma = sumy.Sumy(f.id, f.kurs);
    } else {
      const QVariant kurs = rs->Field(3);
      f.kurs = Kurs(kurs);
      suma = sumy.Sumy(f.id, kurs);
    }
    f.brutto = suma.brutto;
    f.bruttoZl = suma.walutaBrutto;
    if (!f.Zalegla()) continue;
    const double wplatyZl = f.WplatyZl();
    if (k->zbior < 0) {
      Dluznik d;
      d.id = kontrahentId;
      d.nazwa = BezSrednikow(k->nazwisko);
      d.nazwisko = FirstLine(d.nazwa);
      d.miejscowosc = BezSrednikow(k->miejscowosc);
      d.kwota = vb::R2(f.bruttoZl - wplatyZl);
      d.zaplacono = wplatyZl;
      d.ilosc = 1;
      d.faktury = {f.id};
      k->zbior = zbiory.size();
      zbiory.append(d);
    } else {
      Dluznik& d = zbiory[k->zbior];
      d.kwota = vb::R2(d.kwota + (f.bruttoZl - wplatyZl));
      d.zaplacono += wplatyZl;
      ++d.ilosc;
      d.faktury.append(f.id);
    }
  }
  return zbiory;
}

}  // namespace

void SortDluznicy(QList<Dluznik>& zbiory) {
  // Largest debt first, by value; equal debts by the rest of the summary as
  // text, also descending. The payments are written with two decimals for
  // one invoice and as a plain number for more, as the page always did.
  auto reszta = [](const Dluznik& d) {
    const QString wplaty =
        d.ilosc == 1 ? vb::Format(d.zaplacono, QStringLiteral("0.00")) : vb::CStr(d.zaplacono);
    return wplaty + QLatin1Char(';') + QString::number(d.ilosc) + QLatin1Char(';') + QString::number(d.id) +
           QLatin1Char(';') + d.nazwa + QLatin1Char(';') + d.miejscowosc;
  };
  std::stable_sort(zbiory.begin(), zbiory.end(), [&](const Dluznik& a, const Dluznik& b) {
    // A debt no number is (an invoice line no number is) comes first, as a
    // debt no one can tell the size of, and keeps the order a total one.
    const bool aNan = std::isnan(a.kwota), bNan = std::isnan(b.kwota);
    if (aNan != bNan) return aNan;
    if (!aNan && a.kwota != b.kwota) return a.kwota > b.kwota;
    return reszta(a) > reszta(b);
  });
}

QList<Dluznik> LoadDluznicy(db::Database& db, int rodzaj, const QDateTime& now) {
  // Its reads see one state of the file (another instance saving meanwhile
  // waits for them).
  const db::OneState oneState(db);
  QList<Dluznik> out = ReadDluznicy(db, rodzaj, now, nullptr);
  SortDluznicy(out);
  return out;
}

QList<Dluznik> LoadDluznicyOf(db::Database& db, int rodzaj, const QDateTime& now,
                              const QList<qint64>& kontrahenci) {
  // Its reads see one state of the file (another instance saving meanwhile
  // waits for them).
  const db::OneState oneState(db);
  if (kontrahenci.isEmpty()) return {};
  return ReadDluznicy(db, rodzaj, now, &kontrahenci);
}

Szczegoly LoadSzczegoly(db::Database& db, int rodzaj, qint64 kontrahentId, const QDateTime& now) {
  // Its reads see one state of the file (another instance saving meanwhile
  // waits for them).
  const db::OneState oneState(db);
  Szczegoly s;
  double brutto = 0;
  for (const Pozycja& p : Pozycje(db, Zalegle(rodzaj, now, kontrahentId))) {
    const Kandydat& f = p.k;
    if (!f.Zalegla()) continue;
    brutto += BruttoDoSumy(f);
    s.wplaty += f.WplatyZl();
    s.faktury << p.numer + QStringLiteral(", termin: ") +
                     vb::FormatDate(p.termin, QStringLiteral("dd.mm.yyyy")) + Crlf() +
                     QStringLiteral("zadłużenie: ") + ZWaluta(Amount(f.brutto - f.wplaty), f);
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
  for (const Pozycja& p : Pozycje(db, Zalegle(rodzaj, now, kontrahentId))) {
    const Kandydat& f = p.k;
    if (!f.Zalegla()) continue;
    out.brutto += BruttoDoSumy(f);
    out.wplaty += f.wplaty * f.kurs;
    const QDate& termin = p.termin;
    FakturaRow row;
    row.id = f.id;
    row.cells = {p.numer,
                 vb::FormatDate(p.wystawienia, QStringLiteral("yyyy-mm-dd")),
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
