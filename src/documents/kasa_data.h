#pragma once
// The cash desk's records: desks (kasa), their numbered cash reports
// (kasa_raport) and the entries of a report (kasa_item), with every rule that
// changes a running balance written once here.
//
// Running balance: within a report the entries follow their creation order
// (ascending id). The balance before the first entry is the report's opening
// balance stan_start; an entry that is not cancelled has saldo = the balance
// before it + its signed amount; a cancelled entry adds nothing. The closing
// balance stan_end is the saldo of the newest entry that is not cancelled, or
// stan_start. Each rule below changes only the entries it touches; only the
// opening-balance walk goes through a whole report.
//
// The balance rules run inside the caller's transaction (one user action is
// one db::Transaction); the user actions at the end open their own. All of
// them throw db::Error and never touch a window.
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

#include "platform/db.h"
#include "platform/outsidenumber.h"

class clsSelectPeriod;

namespace kasa {

// Kinds of entry, as the "Nowy dokument" submenu orders them.
enum Rodzaj : int { KP = 0, KW = 1, Wplata = 2, Wyplata = 3 };

// -1 for the payouts (KW and blank withdrawals), +1 for every other kind.
int Znak(int kind);
// The sign times the total.
double KwotaZeZnakiem(int kind, double razem);
// "KP (kasa przyjęła)", "KW (kasa wydała)", "Wpłata blankietowa",
// "Wypłata blankietowa"; "" for another number.
QString NazwaRodzaju(int kind);

// ---- Records -------------------------------------------------------------

struct KasaRecord {
  qint64 id = -1;
  QString nazwa;
  QDateTime date_start;
  QDateTime date_end;
  bool closed = false;
  QString kasjer_nazwisko;
  bool selected = false;
  qint64 last_numer = 0;
};

struct RaportRecord {
  qint64 id = -1;
  qint64 id_kasa = 0;
  QString nazwa;
  QString numer;
  qint64 date_start = 0;  // whole day number (days since 1899-12-30)
  QDateTime date_end;     // invalid for Null
  bool closed = false;
  double stan_start = 0;
  double stan_end = 0;
  bool selected = false;
  qint64 last_pozycja = 0;
  qint64 numer_kp = 0;
  qint64 numer_kw = 0;
};

// The whole day number of a date (1 March 2010 is 40238) and back.
qint64 DayNumber(const QDate& date);
QDate FromDayNumber(qint64 day);

std::optional<KasaRecord> ReadKasa(db::Database& db, qint64 id);
std::optional<RaportRecord> ReadRaport(db::Database& db, qint64 id);
// Every desk, the current one first, then by opening date, newest first.
QList<KasaRecord> ReadKasy(db::Database& db);
// The reports of a desk, the latest opening date first (equal dates: the
// newer report first).
QList<RaportRecord> ReadRaporty(db::Database& db, qint64 idKasa);

// The current report of the current desk; -1 when there is no current desk
// or it has no current report. With several flagged rows the lowest id
// counts.
qint64 GetSelectedKasaRaport(db::Database& db);
// Whether some desk is the current one.
bool JestBiezacaKasa(db::Database& db);

// The cashiers offered: osoby_wyst.nazwisko of every row, in table order.
QStringList Kasjerzy(db::Database& db);

// ---- Captions ------------------------------------------------------------

// "Kasa: " and the name.
QString LabelKasa(const KasaRecord& kasa);
// "R1 od 01.03.2010 (500,00) do (500,00)"; a closed report shows its closing
// date and a blank after "do ".
QString LabelRaport(const RaportRecord& raport);
// "(bieżący) R1 - od 01.03.2010: 500,00 - do 31.03.2010".
QString ListLabelRaport(const RaportRecord& raport);

// ---- Balance rules (inside the caller's transaction) -----------------------

// Stores the report's closing balance and returns it.
double UpdateKasaSaldo(db::Database& db, qint64 idRaport);
// Refuses (db::Error errDataConversion, before the caller commits) a report
// whose opening or closing balance, or an entry's amount or balance, is no
// finite amount within the amounts' bound. Of the entries only those from
// the id `odWpisu` on are read: a document's save moves the balance of no
// entry before its own, and on a long report a whole read is a scan.
void SprawdzSalda(db::Database& db, qint64 idRaport, qint64 odWpisu = 0);
// Throws SprawdzSalda's error when `e` is the layer's refusal of a balance.
void SaldoPozaZakresem(const db::Error& e);
// Runs a save's writes: a balance that the data layer refuses where it is
// written (a number no amount holds) is told as SprawdzSalda tells it;
// every other error goes on as it is.
template <typename Write>
auto ZapisSald(Write&& write) {
  try {
    return write();
  } catch (const db::Error& e) {
    SaldoPozaZakresem(e);
    throw;
  }
}
// The balance before a new entry: the saldo of the newest entry that is not
// cancelled, or the opening balance.
double SaldoPrzedNowymWpisem(db::Database& db, qint64 idRaport);
// The saldo a new entry of that kind and total gets.
double SaldoNowegoWpisu(db::Database& db, qint64 idRaport, int kind, double razem);
// The shift an edit makes: the sign times (new total - total as loaded).
double RoznicaEdycji(int kind, double razemPrzed, double razemPo);
// Moves the saldo of a stored entry and of every later entry of its report
// by d; a cancelled entry moves nothing. Returns the shift applied (0 for a
// cancelled or missing entry).
double PrzesunSaldoEdytowanego(db::Database& db, qint64 idItem, double d);
// Cancels a stored entry: cancel True, its saldo and every later one lowered
// by its signed amount. Returns false (and changes nothing) for an entry
// that is missing or cancelled already. The closing balance is the
// caller's to recompute.
bool AnulujWpis(db::Database& db, qint64 idItem);
// Deletes an entry: when it is not cancelled every later entry is lowered by
// its signed amount. The report's position counter becomes the highest
// position left (0 when none), so a new entry never repeats the position of
// an entry that stays. Returns the entry's report, or -1 for no entry. The
// closing balance is the caller's to recompute.
qint64 UsunWpis(db::Database& db, qint64 idItem);
// The opening-balance walk: b = the opening balance rounded to grosze; in
// position order (equal positions by creation) each entry that is not
// cancelled adds its signed amount to b, and every entry's saldo becomes b.
void PrzeliczSalda(db::Database& db, qint64 idRaport, double stanStart);

// ---- User actions (one transaction each) ---------------------------------

// Cancels one entry and recomputes its report's closing balance; false when
// it was cancelled already.
bool AnulujWpisKasowy(db::Database& db, qint64 idItem);
// Deletes the entries and recomputes the closing balance of each report
// touched. Gives what moved the balances of the entries left: for each
// deleted entry that was not cancelled, its id, its report and the amount
// added to every later entry of that report (its signed amount negated).
struct Przesuniecie {
  qint64 id = 0;
  qint64 raport = 0;
  double d = 0;
};
QList<Przesuniecie> UsunWpisyKasowe(db::Database& db, const QList<qint64>& ids);

struct KasaInput {
  QString nazwa;
  QDateTime date_start;
  std::optional<QDateTime> date_end;  // set: the desk is closed on that date
  QString kasjer_nazwisko;
};
// Stores a new desk (id < 0) or an existing one; returns its id. An open
// desk gets today as date_end.
qint64 ZapiszKase(db::Database& db, qint64 id, const KasaInput& input, const QDate& today);

struct RaportInput {
  QString nazwa;
  QString numer;
  double stan_start = 0;
  QDate date_start;
  std::optional<QDateTime> date_end;  // set: the report is closed on that date
};
// Whether the report editor's fields are complete: a name, a number and an
// opening balance its box's reading takes.
bool RaportPolaPoprawne(const QString& nazwa, const QString& numer, const outside::Reading& stan);
// Stores a new report of the desk (id < 0: counters at 0, the desk's
// last_numer set to the whole part of the number) or an existing one (the
// opening-balance walk), then the closing balance. Returns the report's id.
qint64 ZapiszRaport(db::Database& db, qint64 id, qint64 idKasa, const RaportInput& input, const QDate& today);
// The number a new report of the desk is offered: last_numer + 1. An
// unusable stored last_numer (no counter: "-5", 1e308) sets `nieczytelny`
// and goes on from the highest number the desk's reports hold.
qint64 NastepnyNumerRaportu(db::Database& db, qint64 idKasa, bool* nieczytelny = nullptr);

// Deletes a desk with all its reports and their entries.
void UsunKase(db::Database& db, qint64 idKasa);
// Deletes a report with its entries; the desk's last_numer stays.
void UsunRaport(db::Database& db, qint64 idRaport);
// Makes the desk the current one; returns the ids of the desks that lost the
// mark.
QList<qint64> UstawBiezacaKase(db::Database& db, qint64 idKasa);
// Makes the report the current one of its desk; returns the ids of the
// desk's reports that lost the mark.
QList<qint64> UstawBiezacyRaport(db::Database& db, qint64 idRaport);

// ---- The entry list ---------------------------------------------------------

// The period condition on kasa_item.data from a period filter (year and
// month, or a date range compared as date and time), with its parameters
// appended; "" when the period leaves everything in.
QString WarunekOkresu(const clsSelectPeriod& period, QVariantList& params);
// The condition of the cash page's list: the report, the period and the
// chosen contractors, every value a parameter.
QString WarunekListy(const clsSelectPeriod& period, qint64 idRaport, QVariantList& params);

// Where an entry stands in the list (by position, then creation) and
// whether it is cancelled.
struct MiejsceWpisu {
  qint64 pozycja_nr = 0;
  qint64 id = 0;
  bool cancel = false;
  bool operator<=(const MiejsceWpisu& other) const {
    return pozycja_nr < other.pozycja_nr || (pozycja_nr == other.pozycja_nr && id <= other.id);
  }
};
// The places of the stored entries `ids`; an entry no longer stored has none.
QHash<qint64, MiejsceWpisu> MiejscaWpisow(db::Database& db, const QList<qint64>& ids);

}  // namespace kasa
