// Creating a new firm: the company file with its 45 tables and seed scripts
// (CreateCompanyDatabase), and the same followed by the first rows of the
// firm (WriteCompanySeedRows), as the new-database flow of the login does.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include "database/companydb.h"
#include "platform/db.h"
#include "support/benchmain.h"

namespace {

void BM_CreateCompanyDatabase(benchmark::State& state) {
  QTemporaryDir folder;
  const QString path = folder.path() + QStringLiteral("/BazaDanych.zvd");
  for (auto _ : state) {
    if (!CreateCompanyDatabase(path)) {
      state.SkipWithError("CreateCompanyDatabase failed");
      break;
    }
    state.PauseTiming();
    QFile::remove(path);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CreateCompanyDatabase)->Unit(benchmark::kMillisecond);

void BM_CreateNewFirm(benchmark::State& state) {
  QTemporaryDir folder;
  const QString path = folder.path() + QStringLiteral("/BazaDanych.zvd");
  for (auto _ : state) {
    if (!CreateCompanyDatabase(path)) {
      state.SkipWithError("CreateCompanyDatabase failed");
      break;
    }
    {
      auto database = db::Database::Open(path, DatabasePassword());
      WriteCompanySeedRows(*database, QStringLiteral("Firma Testowa Sp. z o.o."));
    }
    state.PauseTiming();
    QFile::remove(path);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CreateNewFirm)->Unit(benchmark::kMillisecond);

}  // namespace
