// The database layer against the raw SQLite C API on the same work: insert
// 100,000 goods-like rows in one transaction, then read them back into the
// program's types (qint64, QString, double, QDateTime, bool). Both run on a
// connection the layer opened, so the schema (collation, size checks) and
// the file settings are the same. The paired forms run both sides in every
// iteration, in turn first, and give the layer's time as a ratio of the raw
// side's (the read there as a caller asking for typed values writes it).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QDateTime>
#include <QDir>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

#include "platform/db.h"
#include "support/benchcheck.h"
#include "support/benchmain.h"

namespace {

constexpr int kRows = 100000;

struct Input {
  std::vector<QString> names;
  std::vector<double> prices;
  std::vector<QDateTime> dates;
  std::vector<bool> flags;
  Input() {
    QDateTime start(QDate(2024, 1, 1), QTime(8, 0));
    for (int i = 0; i < kRows; ++i) {
      names.push_back(QStringLiteral("Towar nr %1 – żółty").arg(i));
      prices.push_back(i * 0.37 + 1);
      dates.push_back(start.addSecs(qint64(i) * 97));
      flags.push_back(i % 3 == 0);
    }
  }
};

const Input& Data() {
  static const Input input;
  return input;
}

QString TempFolder() {
  static QTemporaryDir dir;
  return dir.path();
}

std::unique_ptr<db::Database> FreshDatabase(const QString& name) {
  QString path = TempFolder() + "/" + name;
  QFile::remove(path);
  auto database = db::Database::Create(path);
  db::TableDef t;
  t.name = "towar";
  db::FieldDef id;
  id.name = "id";
  id.type = db::dbLong;
  id.attributes = db::dbFixedField | db::dbAutoIncrField;
  db::FieldDef nazwa;
  nazwa.name = "nazwa";
  nazwa.type = db::dbText;
  nazwa.size = 100;
  db::FieldDef cena;
  cena.name = "cena";
  cena.type = db::dbDouble;
  db::FieldDef data;
  data.name = "data";
  data.type = db::dbDate;
  db::FieldDef aktywny;
  aktywny.name = "aktywny";
  aktywny.type = db::dbBoolean;
  t.fields = {id, nazwa, cena, data, aktywny};
  db::IndexDef pk;
  pk.name = "PrimaryKey";
  pk.fields = {"id"};
  pk.primary = pk.unique = true;
  t.indexes = {pk};
  database->CreateTable(t);
  return database;
}

void InsertLayer(db::Database& database) {
  const Input& in = Data();
  db::Transaction t(database);
  auto rs = database.OpenRecordset("towar");
  for (int i = 0; i < kRows; ++i) {
    rs->AddNew();
    rs->SetField("nazwa", in.names[i]);
    rs->SetField("cena", in.prices[i]);
    rs->SetField("data", in.dates[i]);
    rs->SetField("aktywny", bool(in.flags[i]));
    rs->Update();
  }
  t.Commit();
}

// "yyyy-MM-dd HH:mm:ss" written digit by digit, with one calendar step for
// the date, as the layer does it.
void DateText(const QDateTime& dt, char* buf) {
  int y = 0, m = 0, d = 0;
  dt.date().getDate(&y, &m, &d);
  const int secs = dt.time().msecsSinceStartOfDay() / 1000;
  auto put = [](char* p, int v, int digits) {
    for (int i = digits - 1; i >= 0; --i, v /= 10) p[i] = char('0' + v % 10);
  };
  put(buf, y, 4);
  buf[4] = '-';
  put(buf + 5, m, 2);
  buf[7] = '-';
  put(buf + 8, d, 2);
  buf[10] = ' ';
  put(buf + 11, secs / 3600, 2);
  buf[13] = ':';
  put(buf + 14, secs / 60 % 60, 2);
  buf[16] = ':';
  put(buf + 17, secs % 60, 2);
}

// The raw API at its best: texts encoded into one reused buffer and bound
// without a copy, as the layer binds them.
void InsertRaw(sqlite3* h) {
  const Input& in = Data();
  sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(h, "INSERT INTO towar (nazwa, cena, data, aktywny) VALUES (?, ?, ?, ?)", -1, &st,
                     nullptr);
  char date[20];
  std::vector<char> name;
  for (int i = 0; i < kRows; ++i) {
    QStringEncoder encoder(QStringEncoder::Utf8);
    const QString& text = in.names[i];
    if (name.size() < size_t(text.size()) * 3) name.resize(size_t(text.size()) * 3);
    char* end = encoder.appendToBuffer(name.data(), text);
    DateText(in.dates[i], date);
    sqlite3_bind_text(st, 1, name.data(), int(end - name.data()), SQLITE_STATIC);
    sqlite3_bind_double(st, 2, in.prices[i]);
    sqlite3_bind_text(st, 3, date, 19, SQLITE_STATIC);
    sqlite3_bind_int(st, 4, in.flags[i] ? -1 : 0);
    if (sqlite3_step(st) != SQLITE_DONE) std::abort();
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
}

// The rows a side stored (out of the timing).
qint64 StoredRows(db::Database& database) {
  return database.Scalar("SELECT COUNT(*) FROM towar").toLongLong();
}

void BM_InsertLayer(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto database = FreshDatabase("insert-layer.zvd");
    state.ResumeTiming();
    InsertLayer(*database);
    state.PauseTiming();
    const qint64 stored = StoredRows(*database);
    state.ResumeTiming();
    if (!benchcheck::Equal(state, stored, kRows, "rows stored")) break;
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_InsertRaw(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto database = FreshDatabase("insert-raw.zvd");
    state.ResumeTiming();
    InsertRaw(database->Handle());
    state.PauseTiming();
    const qint64 stored = StoredRows(*database);
    state.ResumeTiming();
    if (!benchcheck::Equal(state, stored, kRows, "rows stored")) break;
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

db::Database& Filled() {
  static std::unique_ptr<db::Database> database = [] {
    auto d = FreshDatabase("read.zvd");
    InsertLayer(*d);
    return d;
  }();
  return *database;
}

struct Sink {
  qint64 rows = 0;
  qint64 ids = 0;
  qsizetype chars = 0;
  double sum = 0;
  qint64 days = 0;
  int flags = 0;
};

void BM_ReadLayer(benchmark::State& state) {
  db::Database& database = Filled();
  for (auto _ : state) {
    Sink sink;
    for (auto rs = database.OpenRecordset("SELECT * FROM towar ORDER BY id"); !rs->Eof(); rs->MoveNext()) {
      ++sink.rows;
      sink.ids += rs->Field("id").toLongLong();
      sink.chars += rs->Field("nazwa").toString().size();
      sink.sum += rs->Field("cena").toDouble();
      sink.days += rs->Field("data").toDateTime().date().day();
      sink.flags += rs->Field("aktywny").toBool();
    }
    benchmark::DoNotOptimize(sink);
    if (!benchcheck::Equal(state, sink.rows, kRows, "rows read")) break;
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

QDateTime ParseDate(const char* t) {
  auto n = [&](int at, int len) {
    int v = 0;
    for (int i = 0; i < len; ++i) v = v * 10 + (t[at + i] - '0');
    return v;
  };
  return QDateTime(QDate(n(0, 4), n(5, 2), n(8, 2)), QTime(n(11, 2), n(14, 2), n(17, 2)));
}

// Reads every row through the raw API, into the program's types (QString,
// QDateTime) when qtTypes is true, or into C values only, for scale.
template <bool qtTypes>
Sink ReadRawSink(sqlite3* h) {
  Sink sink;
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(h, "SELECT id, nazwa, cena, data, aktywny FROM towar ORDER BY id", -1, &st, nullptr);
  while (sqlite3_step(st) == SQLITE_ROW) {
    const char* nazwa = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
    const char* data = reinterpret_cast<const char*>(sqlite3_column_text(st, 3));
    ++sink.rows;
    sink.ids += sqlite3_column_int64(st, 0);
    sink.sum += sqlite3_column_double(st, 2);
    sink.flags += sqlite3_column_int(st, 4) != 0;
    if constexpr (qtTypes) {
      sink.chars += QString::fromUtf8(nazwa, sqlite3_column_bytes(st, 1)).size();
      sink.days += ParseDate(data).date().day();
    } else {
      sink.chars += sqlite3_column_bytes(st, 1);
      sink.days += data[9] - '0';
    }
  }
  sqlite3_finalize(st);
  return sink;
}

template <bool qtTypes>
void ReadRaw(benchmark::State& state) {
  sqlite3* h = Filled().Handle();
  for (auto _ : state) {
    const Sink sink = ReadRawSink<qtTypes>(h);
    benchmark::DoNotOptimize(sink);
    if (!benchcheck::Equal(state, sink.rows, kRows, "rows read")) break;
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_ReadRaw(benchmark::State& state) { ReadRaw<true>(state); }
void BM_ReadRawPlain(benchmark::State& state) { ReadRaw<false>(state); }

// ---- Paired: the layer and the raw API in every iteration --------------------

// The thread's processor time in seconds: on a shared machine the wall
// clock mostly measures the others' work.
double CpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// Runs layer() and raw() in every iteration, the first of the two in turn
// (so that neither always meets a warm or a cold cache first), each timed
// on its own. The benchmark's time is the layer's; the counters give the
// raw side's mean milliseconds and the ratio of the layer's processor time
// to the raw side's ("ratio") and of their wall times ("wall_ratio").
// prepare() runs before each side untimed.
template <typename Prepare, typename Layer, typename Raw>
void Paired(benchmark::State& state, Prepare prepare, Layer layer, Raw raw) {
  using Clock = std::chrono::steady_clock;
  double layerWall = 0, rawWall = 0, layerCpu = 0, rawCpu = 0;
  bool layerFirst = true;
  for (auto _ : state) {
    double wall[2] = {0, 0}, cpu[2] = {0, 0};
    for (int k = 0; k < 2; ++k) {
      const bool isLayer = (k == 0) == layerFirst;
      prepare(isLayer);
      const auto t0 = Clock::now();
      const double c0 = CpuSeconds();
      if (isLayer)
        layer();
      else
        raw();
      cpu[isLayer ? 0 : 1] = CpuSeconds() - c0;
      wall[isLayer ? 0 : 1] = std::chrono::duration<double>(Clock::now() - t0).count();
    }
    layerFirst = !layerFirst;
    layerWall += wall[0];
    rawWall += wall[1];
    layerCpu += cpu[0];
    rawCpu += cpu[1];
    state.SetIterationTime(wall[0]);
  }
  const double n = double(state.iterations());
  state.counters["raw_ms"] = n > 0 ? rawWall * 1000 / n : 0;
  state.counters["ratio"] = rawCpu > 0 ? layerCpu / rawCpu : 0;
  state.counters["wall_ratio"] = rawWall > 0 ? layerWall / rawWall : 0;
  state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_InsertPaired(benchmark::State& state) {
  std::unique_ptr<db::Database> database;
  // Each side's rows are counted before the next side's file is made (out
  // of either side's timing).
  qint64 fewest = kRows;
  const auto count = [&] {
    if (database) fewest = std::min(fewest, StoredRows(*database));
  };
  Paired(
      state,
      [&](bool isLayer) {
        count();
        database = FreshDatabase(isLayer ? "paired-layer.zvd" : "paired-raw.zvd");
      },
      [&] { InsertLayer(*database); }, [&] { InsertRaw(database->Handle()); });
  count();
  benchcheck::Equal(state, fewest, kRows, "rows stored by each side");
}

// The layer's read as a caller that asks for the types it wants writes it:
// the columns found by name once for the statement, each value read into
// its type without a QVariant.
Sink ReadLayerTyped(db::Database& database) {
  Sink sink;
  auto rs = database.OpenRecordset("SELECT id, nazwa, cena, data, aktywny FROM towar ORDER BY id");
  const int id = rs->FieldIndex("id"), nazwa = rs->FieldIndex("nazwa"), cena = rs->FieldIndex("cena"),
            data = rs->FieldIndex("data"), aktywny = rs->FieldIndex("aktywny");
  for (; !rs->Eof(); rs->MoveNext()) {
    ++sink.rows;
    sink.ids += rs->ValueInt64(id);
    sink.chars += rs->ValueText(nazwa).size();
    sink.sum += rs->ValueDouble(cena);
    sink.days += rs->ValueDateTime(data).date().day();
    sink.flags += rs->ValueBool(aktywny);
  }
  return sink;
}

void BM_ReadPaired(benchmark::State& state) {
  db::Database& database = Filled();
  Sink layer, raw;
  Paired(
      state, [](bool) {}, [&] { layer = ReadLayerTyped(database); },
      [&] { raw = ReadRawSink<true>(database.Handle()); });
  // Both read the same values.
  if (layer.ids != raw.ids || layer.chars != raw.chars || layer.sum != raw.sum || layer.days != raw.days ||
      layer.flags != raw.flags)
    benchcheck::Done(state, false, "the layer and the raw API read different values");
  benchcheck::Equal(state, layer.rows, kRows, "rows read");
}

// The POLISH collation in a sort, against SQLite's byte order.
void Sort(benchmark::State& state, const char* sql) {
  db::Database& database = Filled();
  for (auto _ : state) {
    auto rs = database.OpenRecordset(sql);
    if (!benchcheck::Done(state, !rs->Eof(), "no rows sorted")) break;
    benchmark::DoNotOptimize(rs->Field(0));
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_SortPolish(benchmark::State& state) { Sort(state, "SELECT nazwa FROM towar ORDER BY nazwa DESC"); }
void BM_SortBinary(benchmark::State& state) {
  Sort(state, "SELECT nazwa FROM towar ORDER BY nazwa COLLATE BINARY DESC");
}

BENCHMARK(BM_InsertLayer)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_InsertRaw)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ReadLayer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadRaw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadRawPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertPaired)->Unit(benchmark::kMillisecond)->Iterations(6)->UseManualTime();
BENCHMARK(BM_ReadPaired)->Unit(benchmark::kMillisecond)->Iterations(10)->UseManualTime();
BENCHMARK(BM_SortPolish)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortBinary)->Unit(benchmark::kMillisecond);

// The input is built once, before any timing, for both sides.
const benchmain::Program kProgram{[](const QString&) {
  Data();
  return true;
}};

}  // namespace
