#pragma once
// The raw SQLite side of the list benchmarks: one SELECT of a column set
// stepped through the C API with its first parameter bound, every shown
// column (from "pole0" on) taken into a QString, as a list fill would; and
// the timing of a list's fill against that loop in one run.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QByteArray>
#include <QString>
#include <chrono>
#include <ctime>

// The number of rows read; -1 (and the engine's message) when the
// statement cannot be prepared. With idText the record's id (the first
// column) is taken as text too, as the rows' keys need it.
inline qint64 StepShownColumns(sqlite3* h, const QByteArray& sql, int firstParameter, qsizetype* chars,
                               QString* error, bool idText = false) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(h, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK) {
    *error = QString::fromUtf8(sqlite3_errmsg(h));
    return -1;
  }
  if (sqlite3_bind_parameter_count(st) > 0) sqlite3_bind_int(st, 1, firstParameter);
  const int n = sqlite3_column_count(st);
  int first = n;
  for (int i = 0; i < n; ++i)
    if (qstrcmp(sqlite3_column_name(st, i), "pole0") == 0) first = i;
  qint64 rows = 0;
  while (sqlite3_step(st) == SQLITE_ROW) {
    ++rows;
    if (idText) *chars += QString::number(sqlite3_column_int64(st, 0)).size();
    for (int i = first; i < n; ++i)
      *chars += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)),
                                  sqlite3_column_bytes(st, i))
                    .size();
  }
  sqlite3_finalize(st);
  return rows;
}

// The CPU time this thread has used, in seconds. On a machine shared with
// other work the wall clock mostly measures the others; the thread's own
// time does not.
inline double ThreadSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// Runs the raw loop and the list's fill one after the other in every
// iteration, each timed on its own, so that both meet the same load of the
// machine. The benchmark's time is the fill's wall time (register it with
// UseManualTime). The counters give the raw loop's mean wall time, the
// ratio of the fill's CPU time to the raw loop's ("ratio", steady under a
// shared machine's load) and the same ratio of wall times ("wall_ratio",
// the one a user feels on a quiet machine).
template <typename Fill, typename Raw>
void TimeAgainstRaw(benchmark::State& state, Fill fill, Raw raw) {
  using Clock = std::chrono::steady_clock;
  double fillSeconds = 0, rawSeconds = 0, fillCpu = 0, rawCpu = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    const double c0 = ThreadSeconds();
    raw();
    const auto t1 = Clock::now();
    const double c1 = ThreadSeconds();
    fill();
    const auto t2 = Clock::now();
    const double c2 = ThreadSeconds();
    // A side that checked its work and found none stops the run.
    if (state.error_occurred()) break;
    const double f = std::chrono::duration<double>(t2 - t1).count();
    rawSeconds += std::chrono::duration<double>(t1 - t0).count();
    fillSeconds += f;
    rawCpu += c1 - c0;
    fillCpu += c2 - c1;
    state.SetIterationTime(f);
  }
  const double n = double(state.iterations());
  state.counters["raw_ms"] = n > 0 ? rawSeconds * 1000 / n : 0;
  state.counters["ratio"] = rawCpu > 0 ? fillCpu / rawCpu : 0;
  state.counters["wall_ratio"] = rawSeconds > 0 ? fillSeconds / rawSeconds : 0;
}
