#pragma once
// The raw SQLite side of the list benchmarks: one SELECT of a column set
// stepped through the C API with its first parameter bound, every shown
// column (from "pole0" on) taken into a QString, as a list fill would; and
// the timing of a list's fill against that loop in one run.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariantList>
#include <chrono>
#include <ctime>

#include "platform/db.h"

// Steps a prepared statement to its end, every shown column (from "pole0"
// on) taken into a QString, and finalizes it; the number of rows.
inline qint64 StepPrepared(sqlite3_stmt* st, qsizetype* chars, bool idText = false) {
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
  return StepPrepared(st, chars, idText);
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

// A list's statement with every FORMAT(value, pattern) call replaced by its
// bare value: the same rows and columns, read without the formulas' work.
// Quoted texts are passed over; a FORMAT inside a value is taken out too.
inline QString WithoutFormulas(const QString& sql) {
  QString out;
  qsizetype i = 0;
  const auto quoteEnd = [&](qsizetype at) {
    const QChar q = sql[at];
    for (qsizetype k = at + 1; k < sql.size(); ++k)
      if (sql[k] == q) {
        if (k + 1 < sql.size() && sql[k + 1] == q) {
          ++k;
          continue;
        }
        return k + 1;
      }
    return sql.size();
  };
  while (i < sql.size()) {
    const QChar c = sql[i];
    if (c == u'\'' || c == u'"') {
      const qsizetype end = quoteEnd(i);
      out += sql.mid(i, end - i);
      i = end;
      continue;
    }
    const bool wordStart = i == 0 || !(sql[i - 1].isLetterOrNumber() || sql[i - 1] == u'_');
    if (wordStart && sql.mid(i, 7).compare(QLatin1String("FORMAT("), Qt::CaseInsensitive) == 0) {
      // The value is the first argument: up to the first comma (or the
      // closing parenthesis) at its own depth.
      qsizetype k = i + 7, depth = 0, comma = -1;
      for (; k < sql.size(); ++k) {
        const QChar d = sql[k];
        if (d == u'\'' || d == u'"') {
          k = quoteEnd(k) - 1;
          continue;
        }
        if (d == u'(') ++depth;
        if (d == u')' && depth-- == 0) break;
        if (d == u',' && depth == 0 && comma < 0) comma = k;
      }
      const qsizetype valueEnd = comma >= 0 ? comma : k;
      out += QLatin1Char('(') + WithoutFormulas(sql.mid(i + 7, valueEnd - i - 7)) + QLatin1Char(')');
      i = k + 1;
      continue;
    }
    out += c;
    ++i;
  }
  return out;
}

// A list's statement stepped through the raw API as StepShownColumns steps
// it, its place-holders bound to `params` (numbers, texts, dates as the
// layer stores them); -1 and the engine's message when it cannot be
// prepared or a value is of no kind bound here.
inline qint64 StepShownColumnsBound(sqlite3* h, const QString& sql, const QVariantList& params,
                                    qsizetype* chars, QString* error) {
  const QByteArray text = sql.toUtf8();
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(h, text.constData(), int(text.size()), &st, nullptr) != SQLITE_OK) {
    *error = QString::fromUtf8(sqlite3_errmsg(h));
    return -1;
  }
  for (int i = 0; i < params.size(); ++i) {
    const QVariant& v = params[i];
    switch (v.typeId()) {
      case QMetaType::Int:
      case QMetaType::LongLong:
        sqlite3_bind_int64(st, i + 1, v.toLongLong());
        break;
      case QMetaType::Double:
        sqlite3_bind_double(st, i + 1, v.toDouble());
        break;
      case QMetaType::QString:
      case QMetaType::QDateTime: {
        const QByteArray bound = v.typeId() == QMetaType::QDateTime
                                     ? v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8()
                                     : v.toString().toUtf8();
        sqlite3_bind_text(st, i + 1, bound.constData(), int(bound.size()), SQLITE_TRANSIENT);
        break;
      }
      default:
        sqlite3_finalize(st);
        *error = QStringLiteral("a parameter of no kind bound here");
        return -1;
    }
  }
  return StepPrepared(st, chars);
}

// A list's statement stepped with its formulas against the same statement
// without them, in one run, both through the raw API: "ratio" is what the
// column formulas cost, so that the next formula that costs is seen. Both
// sides must read `rows` rows.
inline void TimeFormulasAgainstNone(benchmark::State& state, db::Database& d, const QString& sql,
                                    const QVariantList& params, qint64 rows) {
  const QString bare = WithoutFormulas(sql);
  if (bare == sql) state.SkipWithError("the statement holds no FORMAT");
  const auto read = [&](const QString& text) {
    qsizetype chars = 0;
    QString error;
    const qint64 read = StepShownColumnsBound(d.Handle(), text, params, &chars, &error);
    benchmark::DoNotOptimize(chars);
    if (read < 0)
      state.SkipWithError(error.toUtf8().constData());
    else if (read != rows)
      state.SkipWithError("wrong row count");
  };
  TimeAgainstRaw(
      state, [&] { read(sql); }, [&] { read(bare); });
}
