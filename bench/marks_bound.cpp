// Invoice saves on a firm whose change marks are past the number the file
// keeps (years of saves leave them so): 1,100 saves one after another, as a
// user issues them, timed one by one. The marks' upkeep must cost no single
// save a wait: the counters give the worst save beside the mean. With
// TMPDIR on a memory file system the disk's syncs (and another program's
// load on the disk) stay out of the figures.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>

#include "database/companydb.h"
#include "invoices/faktury_new_data.h"
#include "platform/db.h"
#include "support/benchmain.h"

namespace {

constexpr int kSaves = 1100;
// Marks of 260,000 rows, 100 a commit: past the 200,000 the file keeps.
constexpr int kMarkedRows = 260000;

fakturynew::NowaFaktura Invoice(int n) {
  fakturynew::NowaFaktura f;
  f.numer = QStringLiteral("%1/03/24").arg(n);
  f.licznik = n;
  f.dataWystawienia = f.dataSprzedazy = f.dataZaplaty = QDate(2024, 3, 5);
  f.terminZaplaty = QDate(2024, 3, 19);
  f.isTermin = true;
  f.zaplacono = QStringLiteral("10,00");
  f.sposob = QStringLiteral("przelew");
  f.kontrahent.Nazwa = QStringLiteral("Odbiorca");
  f.linie = {
      {{"Usługa", "", "godz.", "", "1", "100,00", "23", "123,00", "0"}, "", "123"},
      {{"Dojazd", "", "km", "", "2", "1,00", "23", "1,23", "0"}, "", "1,23"},
  };
  f.razemNetto = 102;
  f.razemBrutto = 125.46;
  f.terminarz = true;
  return f;
}

void BM_InvoiceSavesPastTheMarksBound(benchmark::State& state) {
  QTemporaryDir folder;
  const QString path = folder.path() + QStringLiteral("/BazaDanych.zvd");
  CreateCompanyDatabase(path);
  auto database = db::Database::Open(path, DatabasePassword());
  WriteCompanySeedRows(*database, QStringLiteral("Firma"));
  const QByteArray seed = QStringLiteral(
                              "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                              "INSERT OR REPLACE INTO _kolvane_rows (tbl, id, mark) SELECT 'faktury_old', i, "
                              "i / 100 + 10 FROM n; "
                              "UPDATE _kolvane_rows SET mark = %2 WHERE tbl = '' AND id = 0")
                              .arg(kMarkedRows)
                              .arg(kMarkedRows / 100 + 10)
                              .toUtf8();
  if (sqlite3_exec(database->Handle(), seed.constData(), nullptr, nullptr, nullptr) != SQLITE_OK) {
    state.SkipWithError("the marks could not be seeded");
    return;
  }
  double worst = 0, total = 0;
  int n = 0, over30 = 0;
  for (auto _ : state) {
    for (int i = 0; i < kSaves; ++i) {
      const fakturynew::NowaFaktura f = Invoice(++n);
      QElapsedTimer clock;
      clock.start();
      fakturynew::ZapiszFakture(*database, f, 0);
      const double ms = double(clock.nsecsElapsed()) / 1e6;
      worst = std::max(worst, ms);
      total += ms;
      if (ms > 30) ++over30;
    }
  }
  state.counters["worst_ms"] = worst;
  state.counters["mean_ms"] = n ? total / n : 0;
  state.counters["saves_over_30ms"] = over30;
  state.counters["marks_kept"] =
      database->Scalar(QStringLiteral("SELECT count(*) FROM _kolvane_rows WHERE tbl <> ''")).toDouble();
}
BENCHMARK(BM_InvoiceSavesPastTheMarksBound)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
