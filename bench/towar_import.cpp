// The goods register at size.
// Import: a 10,000-line goods file ("ceny netto", "magazynu", seven fields)
// read into a new firm in one transaction, beside the same rows inserted
// through the raw SQLite API in one transaction; the peak memory of the run
// for 10,000 and for 100,000 lines (the process's resident high-water mark,
// reset before the run).
// Page: the goods page's folder load of the root "Magazyn" over 100,000
// goods with the seeded "Magazyn" columns, then a sort by a "Currency"
// column, beside the raw SQLite query of the same rows and expressions.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include "raw_query.h"

#include <QFile>
#include <QTemporaryDir>

#include "controls/kat.h"
#include "controls/menulist2.h"
#include "database/companydb.h"
#include "database/login.h"
#include "mainwindow/panel.h"
#include "mainwindow/panelrules.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "registers/import_data.h"
#include "shared/listview.h"
#include "shared/lvcoldata.h"
#include "shared/state.h"
#include "support/benchmain.h"

namespace {

QString TempFolder() {
  static QTemporaryDir dir;
  return dir.path();
}

// A new firm's file, made once; each run works on a fresh copy.
QString EmptyFirm() {
  static QString path;
  if (!path.isEmpty()) return path;
  path = TempFolder() + "/pusta.zvd";
  if (!CreateCompanyDatabase(path)) std::abort();
  auto database = db::Database::Open(path, DatabasePassword());
  WriteCompanySeedRows(*database, QStringLiteral("Firma"));
  database->Close();
  return path;
}

// Name; index; unit; PKWiU; VAT; net price; stock, in windows-1250.
QString GoodsFile(int lines) {
  const QString path = TempFolder() + QStringLiteral("/towar%1.csv").arg(lines);
  if (QFile::exists(path)) return path;
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) std::abort();
  const char* rates[] = {"23", "8", "5", "zw."};
  for (int i = 1; i <= lines; ++i)
    file.write(QByteArray("Towar \xBF\xF3\xB3ty nr ") + QByteArray::number(i) + ";TW-" +
               QByteArray::number(i) + ";szt.;25.93.11;" + rates[i % 4] + ";" +
               QByteArray::number(10 + (i % 997)) + ",37;" + QByteArray::number(i % 50) + "\r\n");
  return path;
}

importdata::ImportState GoodsState(const QString& path, qint64 folder) {
  importdata::ImportState s;
  s.Rodzaj = 1;
  s.path = path;
  s.separator = QStringLiteral(";");
  s.ceny = 0;
  s.towarRodzaj = 1;
  for (const auto& f : importdata::ImportFields(1, false, true)) {
    s.FieldCaptions << f.caption;
    s.FieldColumns << f.column;
  }
  s.ColumnMap = importdata::DefaultColumnMap(s.FieldColumns, 7);
  s.folderId = folder;
  return s;
}

std::unique_ptr<db::Database> FreshCopy() {
  const QString path = TempFolder() + "/kopia.zvd";
  QFile::remove(path);
  if (!QFile::copy(EmptyFirm(), path)) std::abort();
  return db::Database::Open(path, DatabasePassword());
}

// The process's resident high-water mark in kB; "5" to clear_refs resets it.
qint64 PeakRssKb() {
  QFile status("/proc/self/status");
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLongLong();
  return -1;
}
void ResetPeakRss() {
  QFile refs("/proc/self/clear_refs");
  if (refs.open(QIODevice::WriteOnly)) refs.write("5");
}

void BM_ImportGoods(benchmark::State& state) {
  const int lines = int(state.range(0));
  const QString file = GoodsFile(lines);
  qint64 peakGrowth = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto database = FreshCopy();
    const qint64 folder = database->Scalar("SELECT id FROM kategorie_towar WHERE rodzaj = 1").toLongLong();
    const importdata::ImportState s = GoodsState(file, folder);
    ResetPeakRss();
    const qint64 before = PeakRssKb();
    state.ResumeTiming();
    const auto result =
        importdata::RunImport(*database, s, [](const importdata::ImportReport&) { return true; });
    state.PauseTiming();
    peakGrowth = std::max(peakGrowth, PeakRssKb() - before);
    if (result.report.rows != lines || !result.report.Clean())
      state.SkipWithError("rows not imported cleanly");
    database.reset();
    state.ResumeTiming();
  }
  state.counters["peak_growth_kB"] = double(peakGrowth);
  state.SetItemsProcessed(state.iterations() * lines);
}

// The same rows (values already converted) through one prepared statement.
void BM_RawInsertGoods(benchmark::State& state) {
  const int lines = int(state.range(0));
  const char* rates[] = {"23", "8", "5", "zw."};
  for (auto _ : state) {
    state.PauseTiming();
    auto database = FreshCopy();
    const qint64 folder = database->Scalar("SELECT id FROM kategorie_towar WHERE rodzaj = 1").toLongLong();
    sqlite3* h = database->Handle();
    state.ResumeTiming();
    sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h,
                       "INSERT INTO towar (kat, rodzaj, nazwa, indeks, jm, sww, vat, brutto, stan, marza, "
                       "brutto_export) VALUES (?, 1, ?, ?, 'szt.', '25.93.11', ?, ?, ?, 0, ?)",
                       -1, &st, nullptr);
    for (int i = 1; i <= lines; ++i) {
      const QByteArray name = QStringLiteral("Towar żółty nr %1").arg(i).toUtf8();
      const QByteArray index = "TW-" + QByteArray::number(i);
      const double rate = i % 4 == 3 ? 0 : QByteArray(rates[i % 4]).toDouble();
      const double net = 10 + (i % 997) + 0.37;
      const double gross = net * rate / 100 + net;
      sqlite3_bind_int64(st, 1, folder);
      sqlite3_bind_text(st, 2, name.constData(), int(name.size()), SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 3, index.constData(), int(index.size()), SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 4, rates[i % 4], -1, SQLITE_STATIC);
      sqlite3_bind_double(st, 5, gross);
      sqlite3_bind_double(st, 6, double(i % 50));
      sqlite3_bind_double(st, 7, gross);
      if (sqlite3_step(st) != SQLITE_DONE) state.SkipWithError(sqlite3_errmsg(h));
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    state.PauseTiming();
    database.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * lines);
}

// ---- The goods page over 100,000 goods ----

constexpr int kGoods = 100000;

// The main window of the page benchmarks; closed before the application.
Panel* panel = nullptr;

Panel* OpenPageFirm() {
  if (panel) return panel;
  const QString path = TempFolder() + "/strona.zvd";
  QFile::copy(EmptyFirm(), path);
  {
    auto database = db::Database::Open(path, DatabasePassword());
    const qint64 kat = database->Scalar("SELECT id FROM kategorie_towar WHERE rodzaj = 1").toLongLong();
    db::Transaction tx(*database);
    const char* rates[] = {"23", "8", "5", "zw."};
    for (int i = 1; i <= kGoods; ++i)
      database->Execute(
          "INSERT INTO towar (nazwa, indeks, jm, rodzaj, kat, brutto, vat, marza, brutto_export, stan) "
          "VALUES (?, ?, 'szt.', 1, ?, ?, ?, ?, ?, ?)",
          {QStringLiteral("Towar żółty nr %1").arg(i), QStringLiteral("TW-%1").arg(i), kat,
           10 + (i % 997) * 1.37, QString::fromLatin1(rates[i % 4]), double(i % 40), 5 + (i % 311) * 0.91,
           double(i % 50)});
    tx.Commit();
    database->Close();
  }
  QString error;
  if (!LoginOpenDatabase(path, &error)) std::abort();
  panel = new Panel();
  panel->Form_Load();
  panel->resize(1024, 720);
  panel->show();
  QCoreApplication::processEvents();
  // The goods section, wherever the pages installed put it in the list.
  for (int i = 1; i <= panel->MenuList->Count(); ++i) {
    if (panel->MenuList->Item(i)->Key() != QLatin1String("towar")) continue;
    panel->MenuList->Item(i)->SetSelected(true);
    panel->ShowSection(i);
  }
  return panel;
}

// The folder load of the root "Magazyn" and a sort by a "Currency" column.
void LoadAndSort(benchmark::State& state, Panel* p, QTreeWidgetItem* root) {
  p->KatMain->SetSelectedItem(root);
  p->SetStale(Page::Towar, true);  // the folder click loads again
  p->KatMain_NodeClick(root);
  SortListView(p->Towar_Lista, p->Towar_Lista->ColumnPosition(QStringLiteral("brutto_s")), true);
  if (p->Towar_Lista->Count() != kGoods) state.SkipWithError("wrong row count");
}

QByteArray PageRawSql() {
  return ListColumnSets(QStringLiteral("Magazyn"))
      .QueryText(QStringLiteral("towar.rodzaj = ?"), QStringLiteral("ORDER BY towar.id"))
      .toUtf8();
}

bool PageRawLoop(benchmark::State& state, const QByteArray& sql) {
  qsizetype chars = 0;
  QString error;
  const qint64 rows = StepShownColumns(CurrentDatabase->Handle(), sql, 1, &chars, &error);
  benchmark::DoNotOptimize(chars);
  if (rows < 0) state.SkipWithError(error.toUtf8().constData());
  if (rows != kGoods) state.SkipWithError("wrong row count");
  return rows == kGoods;
}

void BM_PageLoadMagazynAndSort(benchmark::State& state) {
  vb::MsgBoxCapture boxes;
  Panel* p = OpenPageFirm();
  QTreeWidgetItem* root = p->KatMain->Nodes().Item(QStringLiteral("MAG"));
  for (auto _ : state) LoadAndSort(state, p, root);
  state.SetItemsProcessed(state.iterations() * kGoods);
}

void BM_PageRawQuery(benchmark::State& state) {
  vb::MsgBoxCapture boxes;
  OpenPageFirm();
  const QByteArray sql = PageRawSql();
  for (auto _ : state)
    if (!PageRawLoop(state, sql)) break;
  state.SetItemsProcessed(state.iterations() * kGoods);
}

// The page's load and sort and the raw loop in one run; the counter "ratio"
// is the page's time over the raw loop's.
void BM_PageLoadAndSortVsRaw(benchmark::State& state) {
  vb::MsgBoxCapture boxes;
  Panel* p = OpenPageFirm();
  QTreeWidgetItem* root = p->KatMain->Nodes().Item(QStringLiteral("MAG"));
  const QByteArray sql = PageRawSql();
  TimeAgainstRaw(
      state, [&] { LoadAndSort(state, p, root); }, [&] { PageRawLoop(state, sql); });
}

BENCHMARK(BM_ImportGoods)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RawInsertGoods)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PageLoadMagazynAndSort)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PageRawQuery)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PageLoadAndSortVsRaw)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

const benchmain::Program kProgram{[](const QString&) { return true; },
                                  [] {
                                    if (!panel) return;
                                    vb::MsgBoxCapture boxes;
                                    delete panel;
                                    panel = nullptr;
                                  }};

}  // namespace
