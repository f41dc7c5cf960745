/*
 * Keeps the cash desks, their reports and the entries in them, with a running balance stored on
 * each entry and a closing balance on each report. A changed amount is therefore carried to the
 * entries with higher ids, after which UpdateKasaSaldo copies the last valid balance into the
 * report's stan_end. The balance rules open no transaction and can be combined; the user actions
 * wrap them in one, so entries, balances and counters are committed together. The remaining
 * routines read records, build captions, move the current-desk and current-report flags, and
 * compose the SQL conditions with their parameters for the entry list.
 */
#include "documents/kasa_data.h"

#include <QStringList>
#include <cmath>

#include "controls/selectperiod.h"
#include "database/tables_columns.h"
#include "platform/outsidenumber.h"
#include "platform/vb.h"
#include "platform/vbserial.h"
#include "shared/numbering.h"
#include "shared/state.h"
#include "shared/typednumber.h"
#include "shared/words.h"

namespace kasa {

namespace {

// Null and any other false value count as "not cancelled".
const QString kNieAnulowany = QStringLiteral("COALESCE(cancel, 0) = 0");

// Copies the current row and does not move the recordset. A last_numer that is no counter becomes
// 0 here, so it cannot be told from a real 0; NastepnyNumerRaportu reads the column itself to keep
// the two apart.
KasaRecord KasaFrom(const db::Recordset& rs) {
  KasaRecord k;
  k.id = rs.Field("id").toLongLong();
  k.nazwa = NzStr(rs.Field("nazwa"));
  k.date_start = rs.Field("date_start").toDateTime();
  k.date_end = rs.Field("date_end").toDateTime();
  k.closed = rs.Field("closed").toBool();
  k.kasjer_nazwisko = NzStr(rs.Field("kasjer_nazwisko"));
  k.selected = rs.Field("selected").toBool();
  k.last_numer = numbering::StoredCounter(rs.Field("last_numer")).value_or(0);
  return k;
}

// The start date is held as a whole day number while the end date is a full date and time, hence
// the two conversions. Both balances go through the column's own reading rule, and unreadable
// voucher counters become 0.
RaportRecord RaportFrom(const db::Recordset& rs) {
  RaportRecord r;
  r.id = rs.Field("id").toLongLong();
  r.id_kasa = rs.Field("id_kasa").toLongLong();
  r.nazwa = NzStr(rs.Field("nazwa"));
  r.numer = NzStr(rs.Field("numer"));
  r.date_start = rs.Field("date_start").toLongLong();
  r.date_end = rs.Field("date_end").toDateTime();
  r.closed = rs.Field("closed").toBool();
  r.stan_start = companydb::Read(rs.Field("stan_start"), companydb::kasa_raport::stan_start).Summed();
  r.stan_end = companydb::Read(rs.Field("stan_end"), companydb::kasa_raport::stan_end).Summed();
  r.selected = rs.Field("selected").toBool();
  r.last_pozycja = rs.Field("last_pozycja").toLongLong();
  r.numer_kp = numbering::StoredCounter(rs.Field("numer_kp")).value_or(0);
  r.numer_kw = numbering::StoredCounter(rs.Field("numer_kw")).value_or(0);
  return r;
}

// An amount out of every bound (stored so by an older version) shows the
// mark, never "Inf" or hundreds of digits.
QString Kwota(double value) { return FormatShown(value, QStringLiteral("0.00")); }

// Takes the day number as kasa_raport.date_start stores it, so it cannot be given date_end, which
// is a date and time.
QString Dzien(qint64 day) { return vb::FormatDate(FromDayNumber(day), QStringLiteral("dd.mm.yyyy")); }

}  // namespace

// Decides the direction of every amount in the balance arithmetic: money out is -1, and any kind
// other than KW and Wyplata, an unknown one included, counts as money in.
int Znak(int kind) { return kind == KW || kind == Wyplata ? -1 : 1; }

// Amounts are stored without direction, so each balance step must go through here: a KW with razem
// 20 gives -20, a KP with razem 20 gives 20.
double KwotaZeZnakiem(int kind, double razem) { return Znak(kind) * razem; }

// An unknown kind gets an empty name and no error.
QString NazwaRodzaju(int kind) {
  switch (kind) {
    case KP:
      return QStringLiteral("KP (kasa przyjęła)");
    case KW:
      return QStringLiteral("KW (kasa wydała)");
    case Wplata:
      return QStringLiteral("Wpłata blankietowa");
    case Wyplata:
      return QStringLiteral("Wypłata blankietowa");
    default:
      return QString();
  }
}

qint64 DayNumber(const QDate& date) { return vb::DaySerial(date); }

// The inverse of DayNumber; the two must stay a pair, because kasa_raport.date_start is written
// with one and shown through the other.
QDate FromDayNumber(qint64 day) { return vb::DateOfDaySerial(day); }

// ---- Records -------------------------------------------------------------

std::optional<KasaRecord> ReadKasa(db::Database& db, qint64 id) {
  db::RecordsetPtr rs = db.OpenRecordset(QStringLiteral("SELECT * FROM kasa WHERE id = ?"), {id});
  if (rs->Eof()) return std::nullopt;
  return KasaFrom(*rs);
}

// A missing report gives nullopt, so callers can tell it from a report whose fields are all empty
// or zero.
std::optional<RaportRecord> ReadRaport(db::Database& db, qint64 id) {
  db::RecordsetPtr rs = db.OpenRecordset(QStringLiteral("SELECT * FROM kasa_raport WHERE id = ?"), {id});
  if (rs->Eof()) return std::nullopt;
  return RaportFrom(*rs);
}

QList<KasaRecord> ReadKasy(db::Database& db) {
  // A Yes/No column holds -1 for True: ascending puts the current desk first.
  db::RecordsetPtr rs =
      db.OpenRecordset(QStringLiteral("SELECT * FROM kasa ORDER BY selected, date_start DESC, id"));
  QList<KasaRecord> list;
  for (; !rs->Eof(); rs->MoveNext()) list.append(KasaFrom(*rs));
  return list;
}

// Newest report first; reports starting on the same day are ordered by id, the later created one
// before the earlier.
QList<RaportRecord> ReadRaporty(db::Database& db, qint64 idKasa) {
  db::RecordsetPtr rs = db.OpenRecordset(
      QStringLiteral("SELECT * FROM kasa_raport WHERE id_kasa = ? ORDER BY date_start DESC, id DESC"),
      {idKasa});
  QList<RaportRecord> list;
  for (; !rs->Eof(); rs->MoveNext()) list.append(RaportFrom(*rs));
  return list;
}

// Looks for the current desk first and then for the current report within that desk only, since
// each desk has its own flagged report. Gives -1 when either is missing; if several rows carry the
// flag, the lowest id wins.
qint64 GetSelectedKasaRaport(db::Database& db) {
  const QVariant kasa =
      db.Scalar(QStringLiteral("SELECT id FROM kasa WHERE selected <> 0 ORDER BY id LIMIT 1"));
  if (kasa.isNull()) return -1;
  const QVariant raport = db.Scalar(
      QStringLiteral("SELECT id FROM kasa_raport WHERE id_kasa = ? AND selected <> 0 ORDER BY id LIMIT 1"),
      {kasa.toLongLong()});
  return raport.isNull() ? -1 : raport.toLongLong();
}

bool JestBiezacaKasa(db::Database& db) {
  return !db.Scalar(QStringLiteral("SELECT id FROM kasa WHERE selected <> 0 LIMIT 1")).isNull();
}

QStringList Kasjerzy(db::Database& db) {
  QStringList names;
  db::RecordsetPtr rs = db.OpenRecordset(QStringLiteral("SELECT nazwisko FROM osoby_wyst ORDER BY id"));
  for (; !rs->Eof(); rs->MoveNext()) names.append(NzStr(rs->Field(0)));
  return names;
}

// ---- Captions ------------------------------------------------------------

QString LabelKasa(const KasaRecord& kasa) { return QStringLiteral("Kasa: ") + kasa.nazwa; }

// The opening balance stands after the start date and the closing one at the end. An open report
// leaves out the end date, because ZapiszRaport fills that column with the day of saving even when
// nothing was closed; the text then runs "... do (balance)".
QString LabelRaport(const RaportRecord& r) {
  QString text = r.nazwa + QStringLiteral(" od ") + Dzien(r.date_start) + QStringLiteral(" (") +
                 Kwota(r.stan_start) + QStringLiteral(") do ");
  if (r.closed) text += vb::FormatDate(r.date_end, QStringLiteral("dd.mm.yyyy "));
  return text + QStringLiteral("(") + Kwota(r.stan_end) + QStringLiteral(")");
}

QString ListLabelRaport(const RaportRecord& r) {
  QString text = r.selected ? QStringLiteral("(bieżący) ") : QString();
  text +=
      r.nazwa + QStringLiteral(" - od ") + Dzien(r.date_start) + QStringLiteral(": ") + Kwota(r.stan_start);
  if (r.date_end.isValid())
    text += QStringLiteral(" - do ") + vb::FormatDate(r.date_end, QStringLiteral("dd.mm.yyyy"));
  return text;
}

// ---- Balance rules ---------------------------------------------------------

double UpdateKasaSaldo(db::Database& db, qint64 idRaport) {
  // Cancelled entries are passed over and the highest id counts as the last entry, the same order
  // in which later balances are shifted. A Null here means no valid entry or an empty balance, and
  // then the report's opening balance is taken.
  const QVariant last = db.Scalar(QStringLiteral("SELECT saldo FROM kasa_item WHERE id_raport = ? AND ") +
                                      kNieAnulowany + QStringLiteral(" ORDER BY id DESC LIMIT 1"),
                                  {idRaport});
  const double saldo =
      last.isNull()
          ? companydb::Read(
                db.Scalar(QStringLiteral("SELECT stan_start FROM kasa_raport WHERE id = ?"), {idRaport}),
                companydb::kasa_raport::stan_start)
                .Summed()
          : companydb::Read(last, companydb::kasa_item::saldo).Summed();
  // Must run after the entries' own balances are written, since it copies one of them and adds
  // nothing up itself.
  db.Execute(QStringLiteral("UPDATE kasa_raport SET stan_end = ? WHERE id = ?"), {saldo, idRaport});
  return saldo;
}

// Refuses balances beyond the allowed amount in either direction by throwing, so it has to be
// called before the commit. A Null opening or closing balance of the report is refused too, while
// a Null in an entry passes as 0. Only entries from odWpisu on are looked at, which lets a caller
// skip those its change did not touch.
void SprawdzSalda(db::Database& db, qint64 idRaport, qint64 odWpisu) {
  // NOT (x BETWEEN ...) holds for an infinity too; a NaN reads back as Null.
  const QVariant zly = db.Scalar(
      QStringLiteral("SELECT 1 FROM kasa_raport WHERE id = ?1 AND (stan_start IS NULL OR stan_end IS NULL OR "
                     "NOT (stan_start BETWEEN ?2 AND ?3) OR NOT (stan_end BETWEEN ?2 AND ?3)) "
                     "UNION ALL SELECT 1 FROM kasa_item WHERE id_raport = ?1 AND id >= ?4 AND "
                     "(NOT (IFNULL(saldo, 0) BETWEEN ?2 AND ?3) OR NOT (IFNULL(razem, 0) BETWEEN ?2 AND ?3)) "
                     "LIMIT 1"),
      {idRaport, -outside::kMaxAmount, outside::kMaxAmount, odWpisu});
  if (!zly.isNull())
    throw db::Error(db::errDataConversion, typed::TotalMessage(QStringLiteral("Saldo raportu kasowego")));
}

// Turns the database's refusal of a number in one of the three balance columns into the message
// about the report's balance. For any other error it simply returns, so the caller still has the
// original error to deal with.
void SaldoPozaZakresem(const db::Error& e) {
  if (db::RefusedNumberOf(e, QStringLiteral("kasa_item"), QStringLiteral("saldo")) ||
      db::RefusedNumberOf(e, QStringLiteral("kasa_raport"), QStringLiteral("stan_end")) ||
      db::RefusedNumberOf(e, QStringLiteral("kasa_raport"), QStringLiteral("stan_start")))
    throw db::Error(db::errDataConversion, typed::TotalMessage(QStringLiteral("Saldo raportu kasowego")));
}

// Follows the same rule as UpdateKasaSaldo but writes nothing: the balance of the last valid
// entry, or the opening balance when there is none.
double SaldoPrzedNowymWpisem(db::Database& db, qint64 idRaport) {
  const QVariant last = db.Scalar(QStringLiteral("SELECT saldo FROM kasa_item WHERE id_raport = ? AND ") +
                                      kNieAnulowany + QStringLiteral(" ORDER BY id DESC LIMIT 1"),
                                  {idRaport});
  if (!last.isNull()) return companydb::Read(last, companydb::kasa_item::saldo).Summed();
  return companydb::Read(
             db.Scalar(QStringLiteral("SELECT stan_start FROM kasa_raport WHERE id = ?"), {idRaport}),
             companydb::kasa_raport::stan_start)
      .Summed();
}

// The balance to store on an entry about to be added at the end: with 130 before it, a KW of 30
// gives 100. It has to be computed before the insert, or the new row itself would be taken as the
// last entry.
double SaldoNowegoWpisu(db::Database& db, qint64 idRaport, int kind, double razem) {
  return SaldoPrzedNowymWpisem(db, idRaport) + KwotaZeZnakiem(kind, razem);
}

// The amount by which an edit moves the balances, for an entry whose kind stays the same: a KW
// raised from 20 to 35 gives -1 * (35 - 20) = -15.
double RoznicaEdycji(int kind, double razemPrzed, double razemPo) {
  return Znak(kind) * (razemPo - razemPrzed);
}

namespace {

// The part of an entry that the balance rules need: its report, its direction, its unsigned amount
// and whether it still counts.
struct Wpis {
  qint64 id_raport = -1;
  int kind = 0;
  double razem = 0;
  bool cancel = false;
};

std::optional<Wpis> ReadWpis(db::Database& db, qint64 idItem) {
  db::RecordsetPtr rs = db.OpenRecordset(
      QStringLiteral("SELECT id_raport, kind, razem, cancel FROM kasa_item WHERE id = ?"), {idItem});
  if (rs->Eof()) return std::nullopt;
  Wpis w;
  w.id_raport = rs->Field("id_raport").toLongLong();
  w.kind = int(rs->Field("kind").toLongLong());
  w.razem = companydb::Read(rs->Field("razem"), companydb::kasa_item::razem).Summed();
  w.cancel = rs->Field("cancel").toBool();
  return w;
}

// Moves the entries created after idItem, not idItem itself. Cancelled ones move as well, so that
// they go on showing the running balance at their place.
void PrzesunPozniejsze(db::Database& db, qint64 idRaport, qint64 idItem, double d) {
  db.Execute(QStringLiteral("UPDATE kasa_item SET saldo = saldo + ? WHERE id_raport = ? AND id > ?"),
             {d, idRaport, idItem});
}

}  // namespace

double PrzesunSaldoEdytowanego(db::Database& db, qint64 idItem, double d) {
  const std::optional<Wpis> w = ReadWpis(db, idItem);
  // A cancelled entry takes no part in the sums, so a new amount on it must move nothing. The
  // returned 0 tells the caller that no balance changed.
  if (!w || w->cancel) return 0;
  db.Execute(QStringLiteral("UPDATE kasa_item SET saldo = saldo + ? WHERE id = ?"), {d, idItem});
  PrzesunPozniejsze(db, w->id_raport, idItem, d);
  return d;
}

// Marks the entry and takes its amount out of its own balance and all later ones. From an opening
// 100, a KP of 50 and a KW of 20 hold 150 and 130; cancelling the KP leaves 100 and 80. The
// report's stan_end is not touched, so UpdateKasaSaldo must follow.
bool AnulujWpis(db::Database& db, qint64 idItem) {
  const std::optional<Wpis> w = ReadWpis(db, idItem);
  // Without the check for an earlier cancel, a second call would subtract the same amount again.
  if (!w || w->cancel) return false;
  const double a = KwotaZeZnakiem(w->kind, w->razem);
  db.Execute(QStringLiteral("UPDATE kasa_item SET cancel = ?, saldo = saldo - ? WHERE id = ?"),
             {true, a, idItem});
  PrzesunPozniejsze(db, w->id_raport, idItem, -a);
  return true;
}

// Returns the report the entry belonged to, or -1 when there is no such entry, so that the caller
// knows whose stan_end to refresh.
qint64 UsunWpis(db::Database& db, qint64 idItem) {
  const std::optional<Wpis> w = ReadWpis(db, idItem);
  if (!w) return -1;
  // The amount of a cancelled entry left the later balances when it was cancelled, so shifting
  // them here would count it twice.
  if (!w->cancel) PrzesunPozniejsze(db, w->id_raport, idItem, -KwotaZeZnakiem(w->kind, w->razem));
  db.Execute(QStringLiteral("DELETE FROM kasa_item WHERE id = ?"), {idItem});
  // The position counter falls back to the highest position still in use, or to 0 when the report
  // has no entries left. It must run after the DELETE, otherwise the removed entry would still be
  // counted.
  db.Execute(
      QStringLiteral("UPDATE kasa_raport SET last_pozycja = "
                     "(SELECT COALESCE(MAX(pozycja_nr), 0) FROM kasa_item WHERE id_raport = ?) WHERE id = ?"),
      {w->id_raport, w->id_raport});
  return w->id_raport;
}

// Rebuilds each entry's balance from the opening one, needed when stanStart changes. With 100 at
// the start, a KP of 50, a cancelled entry and a KW of 20 get 150, 150 and 130: the cancelled one
// repeats the balance before it.
void PrzeliczSalda(db::Database& db, qint64 idRaport, double stanStart) {
  double b = vb::R2(stanStart);
  // Equal positions (a position typed twice, or repeated after a delete)
  // follow creation, so the walk always has one order.
  db::RecordsetPtr rs = db.OpenRecordset(
      QStringLiteral(
          "SELECT id, kind, razem, cancel FROM kasa_item WHERE id_raport = ? ORDER BY pozycja_nr, id"),
      {idRaport});
  QList<std::pair<qint64, double>> salda;
  for (; !rs->Eof(); rs->MoveNext()) {
    if (!rs->Field("cancel").toBool())
      b += KwotaZeZnakiem(int(rs->Field("kind").toLongLong()),
                          companydb::Read(rs->Field("razem"), companydb::kasa_item::razem).Summed());
    salda.append({rs->Field("id").toLongLong(), b});
  }
  // The balances are collected first and the recordset is released before the updates, so no row
  // is written while the same table is still being read.
  rs.reset();
  const QString update = QStringLiteral("UPDATE kasa_item SET saldo = ? WHERE id = ?");
  for (const auto& [id, saldo] : salda) db.Execute(update, {saldo, id});
}

// ---- User actions ----------------------------------------------------------

namespace {

bool Anuluj(db::Database& db, qint64 idItem) {
  db::Transaction transaction(db);
  // The entry is read here as well because AnulujWpis reports only success, and the refresh of
  // stan_end needs the report's id. When this returns false, nothing has been written yet.
  const std::optional<Wpis> w = ReadWpis(db, idItem);
  if (!w || !AnulujWpis(db, idItem)) return false;
  UpdateKasaSaldo(db, w->id_raport);
  transaction.Commit();
  return true;
}

// Deletes all entries in one transaction and returns the shift each deletion caused, so that a
// shown list can be moved by the same amounts. A deleted KP of 50 gives -50; cancelled entries
// give no item, as they shifted nothing.
QList<Przesuniecie> Usun(db::Database& db, const QList<qint64>& ids) {
  db::Transaction transaction(db);
  QList<qint64> raporty;
  QList<Przesuniecie> moved;
  for (qint64 id : ids) {
    // Must be read before UsunWpis, since the row is gone afterwards. An id that is missing or
    // given twice yields no record and report -1, and both steps below skip it.
    const std::optional<Wpis> w = ReadWpis(db, id);
    const qint64 raport = UsunWpis(db, id);
    if (w && !w->cancel) moved.append({id, w->id_raport, -KwotaZeZnakiem(w->kind, w->razem)});
    if (raport >= 0 && !raporty.contains(raport)) raporty.append(raport);
  }
  // The closing balances wait until every entry is gone: each report is refreshed once, from the
  // last entry that really remains.
  for (qint64 raport : raporty) UpdateKasaSaldo(db, raport);
  transaction.Commit();
  return moved;
}

}  // namespace

bool AnulujWpisKasowy(db::Database& db, qint64 idItem) {
  return ZapisSald([&] { return Anuluj(db, idItem); });
}

QList<Przesuniecie> UsunWpisyKasowe(db::Database& db, const QList<qint64>& ids) {
  return ZapisSald([&] { return Usun(db, ids); });
}

// A negative id adds a desk, any other rewrites that one; the id in use is returned.
qint64 ZapiszKase(db::Database& db, qint64 id, const KasaInput& input, const QDate& today) {
  db::Transaction transaction(db);
  const bool closed = input.date_end.has_value();
  // An open desk still gets a date in date_end, today's midnight, so only the closed flag tells
  // whether the desk has ended.
  const QVariant dateEnd = closed ? QVariant(*input.date_end) : QVariant(QDateTime(today, QTime(0, 0)));
  if (id < 0) {
    db.Execute(QStringLiteral("INSERT INTO kasa (nazwa, date_start, date_end, closed, kasjer_nazwisko) "
                              "VALUES (?, ?, ?, ?, ?)"),
               {input.nazwa, input.date_start, dateEnd, closed, input.kasjer_nazwisko});
    id = db.LastInsertId();
  } else {
    db.Execute(QStringLiteral("UPDATE kasa SET nazwa = ?, date_start = ?, date_end = ?, closed = ?, "
                              "kasjer_nazwisko = ? WHERE id = ?"),
               {input.nazwa, input.date_start, dateEnd, closed, input.kasjer_nazwisko, id});
  }
  transaction.Commit();
  return id;
}

// A first check of the typed fields. A numeric numer may still be refused on saving, where it has
// to be a counter and not just a number.
bool RaportPolaPoprawne(const QString& nazwa, const QString& numer, const outside::Reading& stan) {
  return !nazwa.isEmpty() && vb::IsNumeric(numer) && stan.Ok();
}

// Normally one more than the desk's stored counter, with a Null taken as 0. If the stored value is
// no counter, the flag is set and the number comes from the reports themselves. The flag is only
// ever set to true, so the caller must start it at false; a null pointer is allowed.
qint64 NastepnyNumerRaportu(db::Database& db, qint64 idKasa, bool* nieczytelny) {
  const QVariant stored = db.Scalar(QStringLiteral("SELECT last_numer FROM kasa WHERE id = ?"), {idKasa});
  if (const std::optional<qint64> counter = numbering::StoredCounter(stored.isNull() ? QVariant(0) : stored))
    return *counter + 1;
  if (nieczytelny) *nieczytelny = true;
  // The desk's reports keep their numbers as typed: the highest of them
  // that is a report's number.
  qint64 highest = 0;
  db::RecordsetPtr rs = db.OpenRecordset(
      QStringLiteral("SELECT numer FROM kasa_raport WHERE id_kasa = ? ORDER BY id"), {idKasa});
  for (; !rs->Eof(); rs->MoveNext())
    highest = qMax(highest, numbering::TypedCounter(NzStr(rs->Field(0)).trimmed()).value_or(0));
  return highest + 1;
}

namespace {

// A negative id adds a report to the desk, any other rewrites it. The number is checked before the
// transaction starts, so a refusal touches no data.
qint64 Raport(db::Database& db, qint64 id, qint64 idKasa, const RaportInput& input, const QDate& today) {
  // A report's number is a counter of its desk: "1,5" or 1e308 is none.
  const std::optional<qint64> numer = numbering::TypedCounter(input.numer.trimmed());
  if (!numer) throw db::Error(db::errDataConversion, numbering::CounterRefusal(QStringLiteral("Numer")));
  db::Transaction transaction(db);
  const bool closed = input.date_end.has_value();
  const QVariant dateEnd = closed ? QVariant(*input.date_end) : QVariant(QDateTime(today, QTime(0, 0)));
  const qint64 dayStart = DayNumber(input.date_start);
  const bool isNew = id < 0;
  if (isNew) {
    db.Execute(
        QStringLiteral("INSERT INTO kasa_raport (id_kasa, nazwa, numer, stan_start, date_start, closed, "
                       "date_end, numer_kp, numer_kw) VALUES (?, ?, ?, ?, ?, ?, ?, 0, 0)"),
        {idKasa, input.nazwa, input.numer, input.stan_start, dayStart, closed, dateEnd});
    id = db.LastInsertId();
    // Only a new report moves the desk's counter, and to the number actually typed, so the next
    // proposal continues from there. Editing an older report's number leaves the counter alone.
    db.Execute(QStringLiteral("UPDATE kasa SET last_numer = ? WHERE id = ?"), {*numer, idKasa});
  } else {
    db.Execute(QStringLiteral("UPDATE kasa_raport SET nazwa = ?, numer = ?, stan_start = ?, date_start = ?, "
                              "closed = ?, date_end = ? WHERE id = ?"),
               {input.nazwa, input.numer, input.stan_start, dayStart, closed, dateEnd, id});
    // The opening balance may have changed, and every entry's balance is built on it. This has to
    // come before UpdateKasaSaldo, which reads the last of them.
    PrzeliczSalda(db, id, input.stan_start);
  }
  UpdateKasaSaldo(db, id);
  // Checked after all balances are written and before the commit, so an out-of-range result throws
  // while the change is still uncommitted.
  SprawdzSalda(db, id);
  transaction.Commit();
  return id;
}

}  // namespace

qint64 ZapiszRaport(db::Database& db, qint64 id, qint64 idKasa, const RaportInput& input,
                    const QDate& today) {
  return ZapisSald([&] { return Raport(db, id, idKasa, input, today); });
}

// Entries go first: they are found through the desk's reports, so once those rows were deleted the
// subquery would match nothing and the entries would be left behind.
void UsunKase(db::Database& db, qint64 idKasa) {
  db::Transaction transaction(db);
  db.Execute(QStringLiteral(
                 "DELETE FROM kasa_item WHERE id_raport IN (SELECT id FROM kasa_raport WHERE id_kasa = ?)"),
             {idKasa});
  db.Execute(QStringLiteral("DELETE FROM kasa_raport WHERE id_kasa = ?"), {idKasa});
  db.Execute(QStringLiteral("DELETE FROM kasa WHERE id = ?"), {idKasa});
  transaction.Commit();
}

void UsunRaport(db::Database& db, qint64 idRaport) {
  db::Transaction transaction(db);
  db.Execute(QStringLiteral("DELETE FROM kasa_item WHERE id_raport = ?"), {idRaport});
  db.Execute(QStringLiteral("DELETE FROM kasa_raport WHERE id = ?"), {idRaport});
  transaction.Commit();
}

namespace {

// Reads only the first column of the query, so the SELECT must put the id there.
QList<qint64> Ids(db::Database& db, const QString& sql, const QVariantList& params) {
  QList<qint64> ids;
  db::RecordsetPtr rs = db.OpenRecordset(sql, params);
  for (; !rs->Eof(); rs->MoveNext()) ids.append(rs->Field(0).toLongLong());
  return ids;
}

}  // namespace

// Makes idKasa the only current desk and returns the desks that lost the flag, so the caller can
// update just those. They are read before the UPDATE clears them; choosing the desk that is
// already current gives an empty list.
QList<qint64> UstawBiezacaKase(db::Database& db, qint64 idKasa) {
  db::Transaction transaction(db);
  const QList<qint64> previous =
      Ids(db, QStringLiteral("SELECT id FROM kasa WHERE selected <> 0 AND id <> ? ORDER BY id"), {idKasa});
  db.Execute(QStringLiteral("UPDATE kasa SET selected = ? WHERE selected <> 0 AND id <> ?"), {false, idKasa});
  db.Execute(QStringLiteral("UPDATE kasa SET selected = ? WHERE id = ?"), {true, idKasa});
  transaction.Commit();
  return previous;
}

QList<qint64> UstawBiezacyRaport(db::Database& db, qint64 idRaport) {
  db::Transaction transaction(db);
  // The flag is exclusive within one desk only, so the report's desk is looked up first and the
  // current reports of other desks stay as they are.
  const qint64 idKasa =
      db.Scalar(QStringLiteral("SELECT id_kasa FROM kasa_raport WHERE id = ?"), {idRaport}).toLongLong();
  const QList<qint64> previous =
      Ids(db,
          QStringLiteral(
              "SELECT id FROM kasa_raport WHERE id_kasa = ? AND selected <> 0 AND id <> ? ORDER BY id"),
          {idKasa, idRaport});
  db.Execute(
      QStringLiteral("UPDATE kasa_raport SET selected = ? WHERE id_kasa = ? AND selected <> 0 AND id <> ?"),
      {false, idKasa, idRaport});
  db.Execute(QStringLiteral("UPDATE kasa_raport SET selected = ? WHERE id = ?"), {true, idRaport});
  transaction.Commit();
  return previous;
}

// ---- The entry list -----------------------------------------------------------

QString WarunekOkresu(const clsSelectPeriod& period, QVariantList& params) {
  QStringList parts;
  auto bound = [](const QString& text) {
    // A bound without a time is its midnight.
    const QDateTime value = vb::CDate(text);
    return value.isValid() ? QVariant(value) : QVariant(text);
  };
  // A non-zero option means a range of dates, zero a year and month. Either half may be empty and
  // is then left out; with nothing set the result is an empty string, which callers must not join
  // with AND.
  if (period.OptionVal != 0) {
    if (!period.DateFrom.isEmpty()) {
      parts << QStringLiteral("kasa_item.data >= ?");
      params << bound(period.DateFrom);
    }
    if (!period.DateTo.isEmpty()) {
      parts << QStringLiteral("kasa_item.data <= ?");
      params << bound(period.DateTo);
    }
  } else {
    if (!period.FirstYear.isEmpty()) {
      parts << QStringLiteral("YEAR(kasa_item.data) = ?");
      params << qint64(vb::Val(period.FirstYear));
    }
    if (!period.FirstMonth.isEmpty()) {
      parts << QStringLiteral("MONTH(kasa_item.data) = ?");
      params << qint64(vb::Val(period.FirstMonth));
    }
  }
  return parts.join(QStringLiteral(" AND "));
}

// Narrows the list to one report, then by period and by the chosen contractors. Values are bound
// by position, so idRaport must enter params before WarunekOkresu adds its own, and params already
// holding values need their conditions placed earlier in the SQL.
QString WarunekListy(const clsSelectPeriod& period, qint64 idRaport, QVariantList& params) {
  QStringList parts{QStringLiteral("kasa_item.id_raport = ?")};
  params << idRaport;
  const QString okres = WarunekOkresu(period, params);
  if (!okres.isEmpty()) parts << okres;
  if (!period.Kontrahenci.isEmpty()) {
    QStringList marks;
    // One mark per id: "3;7" becomes "kasa_item.k_id IN (?,?)" with 3 and 7 added. Empty pieces
    // are skipped, and if none remain the condition is dropped.
    for (const QString& id : period.Kontrahenci.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
      marks << QStringLiteral("?");
      params << qint64(vb::Val(id));
    }
    if (!marks.isEmpty()) parts << QStringLiteral("kasa_item.k_id IN (%1)").arg(marks.join(QLatin1Char(',')));
  }
  return parts.join(QStringLiteral(" AND "));
}

QHash<qint64, MiejsceWpisu> MiejscaWpisow(db::Database& db, const QList<qint64>& ids) {
  QHash<qint64, MiejsceWpisu> miejsca;
  // Without ids there is nothing to look up, and the query would end in an empty IN list.
  if (ids.isEmpty()) return miejsca;
  QStringList marks;
  QVariantList params;
  for (const qint64 id : ids) {
    marks << QStringLiteral("?");
    params << id;
  }
  db::RecordsetPtr rs =
      db.OpenRecordset(QStringLiteral("SELECT id, pozycja_nr, cancel FROM kasa_item WHERE id IN (%1)")
                           .arg(marks.join(QLatin1Char(','))),
                       params);
  // Ids no longer stored get no item, so a caller must test for presence and not rely on a default
  // value.
  for (; !rs->Eof(); rs->MoveNext()) {
    MiejsceWpisu m;
    m.id = rs->Field("id").toLongLong();
    m.pozycja_nr = rs->Field("pozycja_nr").toLongLong();
    m.cancel = rs->Field("cancel").toBool();
    miejsca.insert(m.id, m);
  }
  return miejsca;
}

}  // namespace kasa
