// The invoice sum routines as the invoice page, the debtors and the upgrade
// use them: DBGetSumRs and MakeSumQuery called once for each of 10,000
// invoices of five lines (prices stored as text with the decimal comma,
// mixed rates, some discounts), each result read by its field names.
#include <benchmark/benchmark.h>

#include <QDate>
#include <QTemporaryDir>
#include <vector>

#include "database/companydb.h"
#include "invoices/faktury_sumy.h"
#include "platform/db.h"
#include "shared/state.h"
#include "support/benchcheck.h"
#include "support/benchmain.h"

namespace {

constexpr int kInvoices = 10000;
constexpr int kLines = 5;
// Ids in insertion order, filled by OpenFilledFirm and walked by both benchmarks, so they sum the
// same invoices.
std::vector<qint64> g_ids;

// The folder is made at the first call and, being static, goes with the firm's file when the
// process ends.
QString TempFolder() {
  static QTemporaryDir dir;
  return dir.path();
}

void OpenFilledFirm() {
  // The second benchmark of a run reuses the open firm; filling it again would append further ids
  // to g_ids and break the check against kInvoices.
  if (CurrentDatabase) return;
  const QString path = TempFolder() + "/firma.zvd";
  if (!CreateCompanyDatabase(path)) std::abort();
  CurrentDatabase = db::Database::Open(path);
  db::Database& db = *CurrentDatabase;
  const char* const rates[] = {"23", "8", "5", "0", "zw."};
  // One commit covers all 60,000 inserts; a commit per row would make the set-up far slower.
  db::Transaction tx(db);
  for (int i = 1; i <= kInvoices; ++i) {
    db.Execute(
        "INSERT INTO faktury (numer, rodzaj, data_wystawienia, nazwisko, waluta_kurs) VALUES (?, 0, ?, ?, ?)",
        {QStringLiteral("FV %1/2024").arg(i), QDate(2024, 1, 1).addDays(i % 360),
         QStringLiteral("Kontrahent %1").arg(i % 50), i % 10 == 0 ? 4.2 : 1.0});
    const qint64 id = db.LastInsertId();
    g_ids.push_back(id);
    // The line number indexes rates, which has five entries, so kLines can't go above 5 without
    // more rates.
    for (int l = 0; l < kLines; ++l) {
      // For i = 1 and l = 0 this is 7.37, stored as the text "7,37". Values run from 0.37 to
      // 999.37, so no price is zero.
      const double brutto = (i * 7 + l * 13) % 1000 + 0.37;
      db.Execute(
          "INSERT INTO faktury_pola (kat, nazwa, ilosc, brutto, vat, upust) VALUES (?, 'Towar', ?, ?, ?, ?)",
          {id, 1 + (i + l) % 4, QString::number(brutto, 'f', 2).replace('.', ','),
           QString::fromUtf8(rates[l]), l == 2 ? 10 : 0});
    }
  }
  tx.Commit();
}

void BM_DBGetSumRs(benchmark::State& state) {
  OpenFilledFirm();
  for (auto _ : state) {
    double sum = 0;
    int summed = 0;
    for (qint64 id : g_ids) {
      db::RecordsetPtr rs = DBGetSumRs(*CurrentDatabase, id);
      summed += !rs->Eof();
      sum += rs->Field("wartosc_brutto").toDouble() + rs->Field("waluta_wartosc_brutto").toDouble();
    }
    benchmark::DoNotOptimize(sum);
    if (!benchcheck::Equal(state, summed, kInvoices, "invoices summed") ||
        !benchcheck::Done(state, sum > 0, "every sum is 0"))
      break;
  }
}

void BM_MakeSumQuery(benchmark::State& state) {
  OpenFilledFirm();
  for (auto _ : state) {
    double sum = 0;
    int summed = 0;
    for (qint64 id : g_ids) {
      db::RecordsetPtr rs = MakeSumQuery(*CurrentDatabase, id);
      // A null recordset and an empty one both stay uncounted, so summed falls short of kInvoices
      // and the check below stops the benchmark.
      if (!rs || rs->Eof()) continue;
      ++summed;
      sum += rs->Field("wnetto").toDouble() + rs->Field("wbrutto").toDouble();
    }
    benchmark::DoNotOptimize(sum);
    if (!benchcheck::Equal(state, summed, kInvoices, "invoices summed") ||
        !benchcheck::Done(state, sum > 0, "every sum is 0"))
      break;
  }
}

BENCHMARK(BM_DBGetSumRs)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MakeSumQuery)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
