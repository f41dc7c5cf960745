// Opening the goods picker "Wybór towaru/usługi" for a sale on a firm of
// 100,000 goods: the price formulas written, both folder trees built and the
// goods root's list filled with the sale prices, then the window closed
// (column sets released, options kept). Beside it, the raw SQLite API
// stepping through the same SELECT with the same formulas on the same
// connection and taking every shown text into a QString.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include "raw_query.h"

#include <QTemporaryDir>

#include "database/companydb.h"
#include "platform/db.h"
#include "registers/towar_mini.h"
#include "registers/towar_mini_data.h"
#include "shared/listview.h"
#include "shared/lvcoldata.h"
#include "shared/settings.h"
#include "shared/state.h"
#include "support/benchmain.h"

namespace {

constexpr int kRows = 100000;

QString TempFolder() {
  static QTemporaryDir dir;
  return dir.path();
}

// A new firm holding kRows goods in its goods folder, open as CurrentDatabase.
void OpenFilledFirm() {
  if (CurrentDatabase) return;
  const QString path = TempFolder() + "/firma.zvd";
  if (!CreateCompanyDatabase(path)) std::abort();
  CurrentDatabase = db::Database::Open(path, DatabasePassword());
  WriteCompanySeedRows(*CurrentDatabase, QStringLiteral("Firma"));
  const qint64 kat = CurrentDatabase->Scalar("SELECT id FROM kategorie_towar WHERE rodzaj = 1").toLongLong();
  db::Transaction tx(*CurrentDatabase);
  const char* rates[] = {"23", "8", "5", "zw."};
  for (int i = 1; i <= kRows; ++i) {
    CurrentDatabase->Execute(
        "INSERT INTO towar (nazwa, indeks, jm, rodzaj, kat, brutto, vat, marza, brutto_export, stan) "
        "VALUES (?, ?, 'szt.', 1, ?, ?, ?, ?, ?, ?)",
        {QStringLiteral("Towar żółty nr %1").arg(i), QStringLiteral("TW-%1").arg(i), kat,
         10 + (i % 997) * 1.37, QString::fromLatin1(rates[i % 4]), double(i % 40), 5 + (i % 311) * 0.91,
         double(i % 50)});
  }
  tx.Commit();
  AppOptions = std::make_unique<clsOptions>();
}

void OpenPicker(benchmark::State& state, clsTowarMini& request) {
  TowarUslugi_mini window;
  window.MyClass = &request;
  window.Form_Load();
  if (window.Towar_Lista[0]->Count() != kRows) state.SkipWithError("wrong row count");
  window.done(0);
}

QByteArray RawSql() {
  towarmini::ZapiszFormuly(*CurrentDatabase, true, false);
  ListView list;
  ApplyListColumns(towarmini::kZestawTowary, &list, false);
  const QByteArray sql =
      ListColumnSets(towarmini::kZestawTowary)
          .QueryText(QStringLiteral("towar.rodzaj = ?"), QStringLiteral("ORDER BY towar.id"))
          .toUtf8();
  ListColumnSets.Remove(towarmini::kZestawTowary);
  return sql;
}

bool RawLoop(benchmark::State& state, const QByteArray& sql) {
  qsizetype chars = 0;
  QString error;
  const qint64 rows = StepShownColumns(CurrentDatabase->Handle(), sql, 1, &chars, &error);
  benchmark::DoNotOptimize(chars);
  if (rows < 0) state.SkipWithError(error.toUtf8().constData());
  if (rows != kRows) state.SkipWithError("wrong row count");
  return rows == kRows;
}

void BM_PickerOpenForSale(benchmark::State& state) {
  OpenFilledFirm();
  clsTowarMini request;
  request.Sprzedaz = true;
  for (auto _ : state) OpenPicker(state, request);
  state.SetItemsProcessed(state.iterations() * kRows);
}

// The same rows and formulas through the raw API.
void BM_RawQuery(benchmark::State& state) {
  OpenFilledFirm();
  const QByteArray sql = RawSql();
  for (auto _ : state)
    if (!RawLoop(state, sql)) break;
  state.SetItemsProcessed(state.iterations() * kRows);
}

// The picker's opening and the raw loop in one run; the counter "ratio" is
// the picker's time over the raw loop's.
void BM_PickerOpenVsRaw(benchmark::State& state) {
  OpenFilledFirm();
  const QByteArray sql = RawSql();
  clsTowarMini request;
  request.Sprzedaz = true;
  TimeAgainstRaw(
      state, [&] { OpenPicker(state, request); }, [&] { RawLoop(state, sql); });
}

BENCHMARK(BM_PickerOpenForSale)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RawQuery)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PickerOpenVsRaw)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

}  // namespace
