// The cash desk's balance rules on one report of 100,000 entries, each user
// action one transaction, beside the same statements on the raw SQLite API
// (same connection, same schema): the opening-balance walk (a report save),
// a new entry's balance with the closing balance, cancelling the first entry
// and deleting the first entry (also the two deletes in turns, in one
// benchmark); and the cash page's list of the report filled through the
// binder "Kasa".
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include "raw_query.h"

#include <QDate>
#include <QTemporaryDir>
#include <chrono>
#include <vector>

#include "controls/selectperiod.h"
#include "database/companydb.h"
#include "documents/kasa_data.h"
#include "documents/kasa_page.h"
#include "platform/db.h"
#include "shared/listview.h"
#include "shared/lvcoldata.h"
#include "shared/state.h"
#include "support/benchcheck.h"
#include "support/benchmain.h"

namespace {

// The raw walk expects this exact number of balances, so it has to run before the deletes. The
// other checks accept kRows - 100, because one pass of the delete benchmarks removes 10 + 10 + 2 *
// 10 = 40 entries.
constexpr int kRows = 100000;
// Set once by OpenFilledReport and read by the benchmarks and helpers, so both stay 0 until it has
// run.
qint64 g_desk = 0;
qint64 g_report = 0;

// The folder is made at the first call and lives until the program ends, when QTemporaryDir
// removes it together with the database.
QString TempFolder() {
  static QTemporaryDir dir;
  return dir.path();
}

// Builds the report at the first call and returns at once afterwards. The benchmarks therefore
// share one database, and each change they don't put back is seen by those that run later.
void OpenFilledReport() {
  if (CurrentDatabase) return;
  const QString path = TempFolder() + "/firma.zvd";
  if (!CreateCompanyDatabase(path)) std::abort();
  CurrentDatabase = db::Database::Open(path);
  db::Database& db = *CurrentDatabase;
  db.Execute("INSERT INTO kasa (nazwa, date_start, selected) VALUES ('Kasa', '2024-01-01 00:00:00', -1)");
  g_desk = db.LastInsertId();
  kasa::RaportInput in{"R1", "1", 1000, QDate(2024, 1, 1), std::nullopt};
  g_report = kasa::ZapiszRaport(db, -1, g_desk, in, QDate(2024, 1, 1));
  // One transaction holds the inserts, the counter and the closing balance; without it SQLite
  // would commit, and sync to disk, for each of the 100,000 rows.
  db::Transaction tx(db);
  // Starts from the same 1000 as the report's opening balance above, so the stored balances form
  // one chain with it.
  double saldo = 1000;
  for (int i = 1; i <= kRows; ++i) {
    // Runs 1, 2, 3, 0 and round again, so that entries of all four kinds are spread evenly over
    // the report.
    const int kind = i % 4;
    // Ranges from 1 (i = 997) to 369.52 (i = 996) and is never zero, so every live entry moves the
    // balance.
    const double razem = (i % 997) * 0.37 + 1;
    saldo += kasa::KwotaZeZnakiem(kind, razem);
    // The dates stay inside 2024: i % 360 is at most 359, which is 25 December. The contractor's
    // id and the number in the name come from the same i % 50, so an id always carries one name.
    db.Execute(
        "INSERT INTO kasa_item (id_raport, kind, numer, pozycja_nr, pozycja_raport, data, k_id, k_nazwa, "
        "razem, "
        "item_0, item_0_val, saldo) VALUES (?, ?, ?, ?, 1, ?, ?, ?, ?, 'Zapłata za fakturę', ?, ?)",
        {g_report, kind, QStringLiteral("KP/%1/2024").arg(i), i,
         QDate(2024, 1, 1).addDays(i % 360).toString("yyyy-MM-dd") + " 10:00:00", i % 50,
         QStringLiteral("Kontrahent Żółć nr %1").arg(i % 50), razem, razem, saldo});
  }
  // The rows were inserted directly, so the report's last position is set by hand to the last
  // pozycja_nr used.
  db.Execute("UPDATE kasa_raport SET last_pozycja = ? WHERE id = ?", {kRows, g_report});
  kasa::UpdateKasaSaldo(db, g_report);
  tx.Commit();
}

// The layer's own connection, so both sides share one page cache and the same settings.
// OpenFilledReport must have run first, since CurrentDatabase is dereferenced here.
sqlite3* Raw() { return CurrentDatabase->Handle(); }

// The caller owns the statement and finalizes it. A statement that does not compile ends the
// program, so callers need no null check.
sqlite3_stmt* Prepare(const char* sql) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(Raw(), sql, -1, &st, nullptr) != SQLITE_OK) std::abort();
  return st;
}

bool Exec(const char* sql) { return sqlite3_exec(Raw(), sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// Steps a raw write and resets it; the rows it changed.
int StepWrite(sqlite3_stmt* st) {
  // The result is kept before the reset, which makes the statement ready for new bindings. A
  // failure gives -1, so a check for one row fails and a sum of written rows comes out short.
  const bool done = sqlite3_step(st) == SQLITE_DONE;
  sqlite3_reset(st);
  return done ? sqlite3_changes(Raw()) : -1;
}

// The column is read before the reset, because its value is gone afterwards. No row gives 0, and
// SQLite also reads a NULL as 0.
double ScalarDouble(sqlite3_stmt* st) {
  const double value = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_double(st, 0) : 0;
  sqlite3_reset(st);
  return value;
}

// The closing balance on the raw API: the newest live saldo into stan_end.
void RawClosing(sqlite3_stmt* last, sqlite3_stmt* end) {
  // The balance is read from kasa_item as it stands now, so callers run this after their inserts,
  // deletes and balance updates and before COMMIT.
  sqlite3_bind_int64(last, 1, g_report);
  sqlite3_bind_double(end, 1, ScalarDouble(last));
  sqlite3_bind_int64(end, 2, g_report);
  sqlite3_step(end);
  sqlite3_reset(end);
}

// Looked up by id and not by position, since the statements that move later balances also pick
// their rows by id.
qint64 FirstId() {
  return CurrentDatabase->Scalar("SELECT MIN(id) FROM kasa_item WHERE id_raport = ?", {g_report})
      .toLongLong();
}

// ---- Opening-balance walk ----

void BM_Walk(benchmark::State& state) {
  OpenFilledReport();
  kasa::RaportInput in{"R1", "1", 1000, QDate(2024, 1, 1), std::nullopt};
  for (auto _ : state) {
    // Passing g_report where the set-up passed -1 saves over the existing report. The opening
    // balance is again 1000, so the walk leaves the balances as they were for the benchmarks that
    // follow.
    const qint64 saved = kasa::ZapiszRaport(*CurrentDatabase, g_report, g_desk, in, QDate(2024, 6, 1));
    if (!benchcheck::Done(state, saved == g_report, "the report was not saved")) break;
  }
}

// The statements are prepared once before the loop, so the timing covers binding, stepping and the
// commit, not the parsing of SQL.
void BM_WalkRaw(benchmark::State& state) {
  OpenFilledReport();
  sqlite3_stmt* report = Prepare("UPDATE kasa_raport SET nazwa = ?, stan_start = ? WHERE id = ?");
  sqlite3_stmt* select =
      Prepare("SELECT id, kind, razem, cancel FROM kasa_item WHERE id_raport = ? ORDER BY pozycja_nr, id");
  sqlite3_stmt* update = Prepare("UPDATE kasa_item SET saldo = ? WHERE id = ?");
  sqlite3_stmt* last = Prepare(
      "SELECT saldo FROM kasa_item WHERE id_raport = ? AND COALESCE(cancel, 0) = 0 ORDER BY id DESC LIMIT 1");
  sqlite3_stmt* end = Prepare("UPDATE kasa_raport SET stan_end = ? WHERE id = ?");
  for (auto _ : state) {
    Exec("BEGIN");
    sqlite3_bind_text(report, 1, "R1", -1, SQLITE_STATIC);
    sqlite3_bind_double(report, 2, 1000);
    sqlite3_bind_int64(report, 3, g_report);
    sqlite3_step(report);
    sqlite3_reset(report);
    // The balances are collected first and written afterwards, so the SELECT has finished before
    // the UPDATE changes the table it reads.
    std::vector<std::pair<qint64, double>> salda;
    salda.reserve(kRows);
    double b = 1000;
    sqlite3_bind_int64(select, 1, g_report);
    while (sqlite3_step(select) == SQLITE_ROW) {
      // A NULL cancel reads as 0 and counts as live, which matches COALESCE(cancel, 0) = 0 in the
      // closing-balance query. A cancelled entry adds nothing but is still stored with the balance
      // carried so far.
      if (sqlite3_column_int(select, 3) == 0) {
        const int kind = sqlite3_column_int(select, 1);
        // Kinds 1 and 3 take money out, the others bring it in. From 1000, entry 1 (kind 1, 1.37)
        // gives 998.63 and entry 2 (kind 2, 1.74) gives 1000.37.
        b += (kind == 1 || kind == 3 ? -1 : 1) * sqlite3_column_double(select, 2);
      }
      salda.emplace_back(sqlite3_column_int64(select, 0), b);
    }
    sqlite3_reset(select);
    int written = 0;
    for (const auto& [id, saldo] : salda) {
      sqlite3_bind_double(update, 1, saldo);
      sqlite3_bind_int64(update, 2, id);
      // SQLite counts a matched row as changed even when the new value equals the old one, so a
      // walk that alters no balance still adds up to kRows.
      written += StepWrite(update);
    }
    RawClosing(last, end);
    // COMMIT runs inside the condition and so belongs to the timed work.
    if (!benchcheck::Done(state, Exec("COMMIT"), "not committed") ||
        !benchcheck::Equal(state, written, kRows, "balances written"))
      break;
  }
  // A connection can't be fully closed while statements on it remain, so they are finalized also
  // after a break.
  for (sqlite3_stmt* st : {report, select, update, last, end}) sqlite3_finalize(st);
}

// ---- New entry ----

void BM_NewEntry(benchmark::State& state) {
  OpenFilledReport();
  db::Database& db = *CurrentDatabase;
  for (auto _ : state) {
    db::Transaction tx(db);
    // Read inside the transaction and before the INSERT, while the newest entry is still the
    // previous one.
    const double saldo = kasa::SaldoNowegoWpisu(db, g_report, kasa::KP, 12.5);
    db.Execute(
        "INSERT INTO kasa_item (id_raport, kind, numer, pozycja_nr, razem, item_0_val, saldo) "
        "VALUES (?, 0, 'KP/1/2024', ?, 12.5, 12.5, ?)",
        {g_report, kRows + 1, saldo});
    const qint64 id = db.LastInsertId();
    db.Execute("UPDATE kasa_raport SET last_pozycja = last_pozycja + 1 WHERE id = ?", {g_report});
    kasa::UpdateKasaSaldo(db, g_report);
    tx.Commit();
    // The check and the removal are untimed. Removing the entry gives the next round the same
    // report, with position kRows + 1 free again.
    state.PauseTiming();
    // An exact comparison is enough here: the value is stored and read back with no arithmetic in
    // between.
    const bool stored = db.Scalar("SELECT saldo FROM kasa_item WHERE id = ?", {id}).toDouble() == saldo;
    kasa::UsunWpisyKasowe(db, {id});
    // Timing is resumed before the check that may leave the loop, because the library expects a
    // running timer when the loop ends.
    state.ResumeTiming();
    if (!benchcheck::Done(state, stored, "the entry was not stored")) break;
  }
}

void BM_NewEntryRaw(benchmark::State& state) {
  OpenFilledReport();
  sqlite3_stmt* last = Prepare(
      "SELECT saldo FROM kasa_item WHERE id_raport = ? AND COALESCE(cancel, 0) = 0 ORDER BY id DESC LIMIT 1");
  sqlite3_stmt* insert = Prepare(
      "INSERT INTO kasa_item (id_raport, kind, numer, pozycja_nr, razem, item_0_val, saldo) "
      "VALUES (?, 0, 'KP/1/2024', ?, 12.5, 12.5, ?)");
  sqlite3_stmt* counter = Prepare("UPDATE kasa_raport SET last_pozycja = last_pozycja + 1 WHERE id = ?");
  sqlite3_stmt* end = Prepare("UPDATE kasa_raport SET stan_end = ? WHERE id = ?");
  for (auto _ : state) {
    Exec("BEGIN");
    sqlite3_bind_int64(last, 1, g_report);
    // The entry is of kind 0, which adds: after a newest live balance of 1000 it is stored with
    // 1012.50.
    const double saldo = ScalarDouble(last) + 12.5;
    sqlite3_bind_int64(insert, 1, g_report);
    sqlite3_bind_int64(insert, 2, kRows + 1);
    sqlite3_bind_double(insert, 3, saldo);
    const int inserted = StepWrite(insert);
    const qint64 id = sqlite3_last_insert_rowid(Raw());
    sqlite3_bind_int64(counter, 1, g_report);
    StepWrite(counter);
    RawClosing(last, end);
    // The result is kept for the check below, so that the commit is timed and the transaction is
    // over before the layer deletes the entry on the same connection.
    const bool committed = Exec("COMMIT");
    state.PauseTiming();
    kasa::UsunWpisyKasowe(*CurrentDatabase, {id});
    state.ResumeTiming();
    if (!benchcheck::Done(state, committed && inserted == 1, "the entry was not stored")) break;
  }
  for (sqlite3_stmt* st : {last, insert, counter, end}) sqlite3_finalize(st);
}

// ---- Cancel the first entry (put back untimed) ----

void Uncancel(qint64 id) {
  db::Database& db = *CurrentDatabase;
  db::Transaction tx(db);
  const int kind = int(db.Scalar("SELECT kind FROM kasa_item WHERE id = ?", {id}).toLongLong());
  const double a =
      kasa::KwotaZeZnakiem(kind, db.Scalar("SELECT razem FROM kasa_item WHERE id = ?", {id}).toDouble());
  // One statement undoes both parts of a cancel, as id >= ? takes in the entry itself and the
  // later ones. For entry 1 the amount is -1.37: the cancel raised these balances by 1.37, and
  // adding -1.37 brings them back.
  db.Execute("UPDATE kasa_item SET cancel = 0, saldo = saldo + ? WHERE id_raport = ? AND id >= ?",
             {a, g_report, id});
  // Must follow the UPDATE, since the closing balance depends on the balances just moved.
  kasa::UpdateKasaSaldo(db, g_report);
  tx.Commit();
}

void BM_CancelFirst(benchmark::State& state) {
  OpenFilledReport();
  // One lookup serves all rounds: a cancel keeps the row, and Uncancel makes it live again.
  const qint64 first = FirstId();
  for (auto _ : state) {
    const bool cancelled = kasa::AnulujWpisKasowy(*CurrentDatabase, first);
    state.PauseTiming();
    Uncancel(first);
    state.ResumeTiming();
    if (!benchcheck::Done(state, cancelled, "not cancelled")) break;
  }
}

void BM_CancelFirstRaw(benchmark::State& state) {
  OpenFilledReport();
  const qint64 first = FirstId();
  sqlite3_stmt* read = Prepare("SELECT id_raport, kind, razem, cancel FROM kasa_item WHERE id = ?");
  sqlite3_stmt* self = Prepare("UPDATE kasa_item SET cancel = -1, saldo = saldo - ? WHERE id = ?");
  sqlite3_stmt* later = Prepare("UPDATE kasa_item SET saldo = saldo + ? WHERE id_raport = ? AND id > ?");
  sqlite3_stmt* last = Prepare(
      "SELECT saldo FROM kasa_item WHERE id_raport = ? AND COALESCE(cancel, 0) = 0 ORDER BY id DESC LIMIT 1");
  sqlite3_stmt* end = Prepare("UPDATE kasa_raport SET stan_end = ? WHERE id = ?");
  for (auto _ : state) {
    Exec("BEGIN");
    sqlite3_bind_int64(read, 1, first);
    sqlite3_step(read);
    const int kind = sqlite3_column_int(read, 1);
    // The signed amount, as it went into the running balance. It is read before the updates below,
    // which both need it.
    const double a = (kind == 1 || kind == 3 ? -1 : 1) * sqlite3_column_double(read, 2);
    sqlite3_reset(read);
    // The entry's own balance loses its amount too. For entry 1, 998.63 - (-1.37) gives 1000, the
    // opening balance.
    sqlite3_bind_double(self, 1, a);
    sqlite3_bind_int64(self, 2, first);
    const int cancelled = StepWrite(self);
    // Bound with the sign turned, because this statement adds where the one above subtracts. Entry
    // 2 goes from 1000.37 to 1001.74.
    sqlite3_bind_double(later, 1, -a);
    sqlite3_bind_int64(later, 2, g_report);
    sqlite3_bind_int64(later, 3, first);
    const int moved = StepWrite(later);
    RawClosing(last, end);
    const bool committed = Exec("COMMIT");
    state.PauseTiming();
    Uncancel(first);
    state.ResumeTiming();
    if (!benchcheck::Done(state, committed && cancelled == 1, "not cancelled") ||
        !benchcheck::AtLeast(state, moved, kRows - 100, "later balances moved"))
      break;
  }
  for (sqlite3_stmt* st : {read, self, later, last, end}) sqlite3_finalize(st);
}

// ---- Delete the first entry (the report shrinks by one per run) ----

void BM_DeleteFirst(benchmark::State& state) {
  OpenFilledReport();
  for (auto _ : state) {
    state.PauseTiming();
    // The lookup is untimed and repeated each round, because the entry found last time no longer
    // exists.
    const qint64 first = FirstId();
    state.ResumeTiming();
    kasa::UsunWpisyKasowe(*CurrentDatabase, {first});
    state.PauseTiming();
    const qint64 next = FirstId();
    state.ResumeTiming();
    // The smallest id has grown only if the first entry is really gone.
    if (!benchcheck::Done(state, next > first, "not deleted")) break;
  }
}

// The first entry's delete on the raw API, the same statements as the
// layer's (the later balances moved, the row deleted, the report's last
// position and closing balance), in one transaction.
class RawDeleteFirst {
 public:
  // Prepares the six statements once, so Delete spends its time on running them. The report must
  // already be open, as Prepare uses the current connection.
  RawDeleteFirst()
      : read_(Prepare("SELECT id_raport, kind, razem, cancel FROM kasa_item WHERE id = ?")),
        later_(Prepare("UPDATE kasa_item SET saldo = saldo + ? WHERE id_raport = ? AND id > ?")),
        del_(Prepare("DELETE FROM kasa_item WHERE id = ?")),
        counter_(Prepare(
            "UPDATE kasa_raport SET last_pozycja = (SELECT COALESCE(MAX(pozycja_nr), 0) FROM kasa_item WHERE "
            "id_raport = "
            "?) WHERE id = ?")),
        last_(
            Prepare("SELECT saldo FROM kasa_item WHERE id_raport = ? AND COALESCE(cancel, 0) = 0 ORDER BY id "
                    "DESC LIMIT 1")),
        end_(Prepare("UPDATE kasa_raport SET stan_end = ? WHERE id = ?")) {}
  ~RawDeleteFirst() {
    for (sqlite3_stmt* st : {read_, later_, del_, counter_, last_, end_}) sqlite3_finalize(st);
  }
  // A copy would finalize the same statements a second time.
  RawDeleteFirst(const RawDeleteFirst&) = delete;
  RawDeleteFirst& operator=(const RawDeleteFirst&) = delete;

  // Whether the entry was deleted and the transaction committed.
  bool Delete(qint64 first) {
    Exec("BEGIN");
    sqlite3_bind_int64(read_, 1, first);
    sqlite3_step(read_);
    const int kind = sqlite3_column_int(read_, 1);
    // A cancelled entry's amount has already left the later balances; moving them again would take
    // it out twice.
    const bool cancelled = sqlite3_column_int(read_, 3) != 0;
    const double a = (kind == 1 || kind == 3 ? -1 : 1) * sqlite3_column_double(read_, 2);
    sqlite3_reset(read_);
    if (!cancelled) {
      sqlite3_bind_double(later_, 1, -a);
      sqlite3_bind_int64(later_, 2, g_report);
      sqlite3_bind_int64(later_, 3, first);
      StepWrite(later_);
    }
    sqlite3_bind_int64(del_, 1, first);
    const int deleted = StepWrite(del_);
    // The id fills both placeholders, the subquery's and the report's own. This runs after the
    // DELETE so that MAX sees the remaining rows: without the first entry it is still 100,000, and
    // an emptied report gets 0.
    sqlite3_bind_int64(counter_, 1, g_report);
    sqlite3_bind_int64(counter_, 2, g_report);
    StepWrite(counter_);
    RawClosing(last_, end_);
    // COMMIT comes first in the condition, so the transaction is ended even when no row was
    // deleted.
    return Exec("COMMIT") && deleted == 1;
  }

 private:
  sqlite3_stmt *read_, *later_, *del_, *counter_, *last_, *end_;
};

void BM_DeleteFirstRaw(benchmark::State& state) {
  OpenFilledReport();
  RawDeleteFirst raw;
  for (auto _ : state) {
    state.PauseTiming();
    const qint64 first = FirstId();
    state.ResumeTiming();
    if (!benchcheck::Done(state, raw.Delete(first), "not deleted")) break;
  }
}

// The two deletes in turns, each of the entry first at its turn and each
// timed on its own, so that both meet the same load and the same disk: the
// benchmark's time is the layer's; "ratio" is its processor time over the
// raw side's (the thread's, its system calls included), "wall_ratio" the
// same of wall times. The raw side's rows are marked as written (the layer
// does that for a write made past it at its next transaction) out of the
// timing, so that the layer's side pays for its own marks alone.
void BM_DeleteFirstPaired(benchmark::State& state) {
  OpenFilledReport();
  RawDeleteFirst raw;
  using Clock = std::chrono::steady_clock;
  double layerWall = 0, rawWall = 0, layerCpu = 0, rawCpu = 0;
  for (auto _ : state) {
    state.PauseTiming();
    { db::Transaction marks(*CurrentDatabase); }
    const qint64 first = FirstId();
    state.ResumeTiming();
    const auto t0 = Clock::now();
    const double c0 = ThreadSeconds();
    kasa::UsunWpisyKasowe(*CurrentDatabase, {first});
    const auto t1 = Clock::now();
    const double c1 = ThreadSeconds();
    state.PauseTiming();
    // This lookup finds the raw side's entry and also shows, by second > first, that the layer's
    // delete took effect.
    const qint64 second = FirstId();
    state.ResumeTiming();
    const auto t2 = Clock::now();
    const double c2 = ThreadSeconds();
    const bool deleted = raw.Delete(second);
    const auto t3 = Clock::now();
    const double c3 = ThreadSeconds();
    const double layer = std::chrono::duration<double>(t1 - t0).count();
    layerWall += layer;
    rawWall += std::chrono::duration<double>(t3 - t2).count();
    layerCpu += c1 - c0;
    rawCpu += c3 - c2;
    // Hands over the layer's wall time alone; the benchmark is registered with UseManualTime, so
    // this is the time reported.
    state.SetIterationTime(layer);
    if (!benchcheck::Done(state, second > first, "the layer did not delete") ||
        !benchcheck::Done(state, deleted, "the raw side did not delete"))
      break;
  }
  const double n = double(state.iterations());
  state.counters["raw_ms"] = n > 0 ? rawWall * 1000 / n : 0;
  // A ratio of the sums, not a mean of the rounds' ratios, so longer rounds weigh more: 0.06 s
  // against 0.04 s gives 1.5. It is 0 when no raw time was measured.
  state.counters["ratio"] = rawCpu > 0 ? layerCpu / rawCpu : 0;
  state.counters["wall_ratio"] = rawWall > 0 ? layerWall / rawWall : 0;
}

// ---- The page's list ----

void FillKasaList(benchmark::State& state, ListView& list, const clsSelectPeriod& period) {
  // Hidden while it is filled, so that the list is not painted in between, and emptied so that
  // each round starts without the rows of the last.
  list.hide();
  list.Clear();
  KasaFillList(list, ListColumnSets("Kasa"), period, g_report);
  list.show();
  benchcheck::AtLeast(state, list.Count(), kRows - 100, "rows shown");
}

// Builds the query text from the same column set and condition as the page's list, for the raw
// loop to run. The "Kasa" set is removed again at the end, because it was set up for a list that
// ends with this function.
QByteArray ListRawSql() {
  ListView list;
  ApplyListColumns("Kasa", &list, false);
  QVariantList params;
  clsSelectPeriod period;
  const QString condition = kasa::WarunekListy(period, g_report, params);
  const QByteArray sql =
      ListColumnSets("Kasa").QueryText(condition, "ORDER BY kasa_item.pozycja_nr, kasa_item.id").toUtf8();
  ListColumnSets.Remove("Kasa");
  return sql;
}

void ListRawLoop(benchmark::State& state, const QByteArray& sql) {
  qsizetype chars = 0;
  QString error;
  const qint64 rows = StepShownColumns(Raw(), sql, int(g_report), &chars, &error, true);
  // Keeps the compiler from dropping the character count as unused.
  benchmark::DoNotOptimize(chars);
  if (rows < 0) benchcheck::Done(state, false, error.toUtf8().constData());
  benchcheck::AtLeast(state, rows, kRows - 100, "rows read");
}

void BM_ListFill(benchmark::State& state) {
  OpenFilledReport();
  ListView list;
  list.resize(1000, 700);
  ApplyListColumns("Kasa", &list, false);
  ListColumnSets("Kasa").Apply();
  clsSelectPeriod period;  // every year, every contractor
  for (auto _ : state) {
    FillKasaList(state, list, period);
    // FillKasaList returns nothing; a short list is recorded in the state, so the loop has to look
    // there.
    if (state.error_occurred()) break;
  }
  // The column sets were bound to the local list, so they are cleared before it goes.
  ListColumnSets.Clear();
}

void BM_ListQueryRaw(benchmark::State& state) {
  OpenFilledReport();
  const QByteArray sql = ListRawSql();
  for (auto _ : state) {
    ListRawLoop(state, sql);
    if (state.error_occurred()) break;
  }
}

// The list's fill and the raw loop in one run; the counter "ratio" is the
// fill's time over the raw loop's.
void BM_ListFillVsRaw(benchmark::State& state) {
  OpenFilledReport();
  // Must come before ApplyListColumns below: ListRawSql removes the "Kasa" set when it returns and
  // would take away the one the fill uses.
  const QByteArray sql = ListRawSql();
  ListView list;
  list.resize(1000, 700);
  ApplyListColumns("Kasa", &list, false);
  ListColumnSets("Kasa").Apply();
  clsSelectPeriod period;
  TimeAgainstRaw(
      state, [&] { FillKasaList(state, list, period); }, [&] { ListRawLoop(state, sql); });
  ListColumnSets.Clear();
}

// Benchmarks run in the order they are registered here, and the order matters: the walks need the
// full report, so they stand before the deletes. The fixed iteration counts also bound how many
// entries the deletes remove.
BENCHMARK(BM_Walk)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_WalkRaw)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_NewEntry)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_NewEntryRaw)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_CancelFirst)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_CancelFirstRaw)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_DeleteFirst)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_DeleteFirstRaw)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_DeleteFirstPaired)->Unit(benchmark::kMillisecond)->Iterations(10)->UseManualTime();
// The list benchmarks come after the deletes, so in a full run they meet 99,960 entries, within
// the 100 their checks allow.
BENCHMARK(BM_ListFill)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ListQueryRaw)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ListFillVsRaw)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

}  // namespace
