// The whole upgrade of a file of version 0 (10,000 invoices of five lines,
// 500 contractors, 500 goods and 200 contacts), and of files of versions
// 3099002 and 303 holding the same invoices, to the program's version, the
// checked backup copy included, as the login runs it. Besides the total, the
// time of the backup copy, the five slowest steps of each and the process's
// peak memory are printed.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QMap>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "database/companydb.h"
#include "database/upgrade.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "support/benchcheck.h"
#include "support/benchmain.h"
#include "support/oldcompany.h"

namespace {

constexpr int kInvoices = 10000;

QString TempFolder() {
  static QTemporaryDir dir;
  return dir.path();
}

// The file of the old version, written once; each run works on a copy.
QString Original(qint32 version) {
  static QMap<qint32, QString> paths;
  if (!paths.contains(version)) {
    const QString file = TempFolder() + QStringLiteral("/stara%1.zvd").arg(version);
    oldcompany::Options options;
    options.invoices = kInvoices;
    if (version == 0) {
      options.contractors = 500;
      options.goods = 500;
      options.contacts = 200;
    }
    vb::MsgBoxCapture boxes;
    QString error;
    if (!oldcompany::WriteCompanyFile(version, file, options, &error)) qFatal("%s", qPrintable(error));
    paths.insert(version, file);
  }
  return paths.value(version);
}

// Milliseconds per step, summed over the runs.
QMap<long, double>& StepTimes() {
  static QMap<long, double> times;
  return times;
}

void BM_Upgrade(benchmark::State& state) {
  const auto version = static_cast<qint32>(state.range(0));
  StepTimes().clear();
  InstallUpgrade();
  QElapsedTimer clock;
  long running = 0;
  qint64 started = 0;
  double backup = 0;
  UpgradeStepProbe = [&](long step, const QString&) {
    if (step == running) return;
    // Everything before the first step is the backup copy and its check.
    if (running == 0) backup += clock.nsecsElapsed() / 1e6;
    const qint64 now = clock.nsecsElapsed();
    if (running != 0) StepTimes()[running] += (now - started) / 1e6;
    running = step;
    started = now;
  };
  for (auto _ : state) {
    state.PauseTiming();
    const QString path = TempFolder() + "/upgrade.zvd";
    for (const QString& name : QDir(TempFolder()).entryList({"upgrade.zvd*"}))
      QFile::remove(TempFolder() + "/" + name);
    if (!QFile::copy(Original(version), path)) std::abort();
    auto database = db::Database::Open(path, DatabasePassword());
    vb::MsgBoxCapture boxes;
    running = 0;
    state.ResumeTiming();
    clock.start();
    const bool done = UpgradeDatabase(*database, version, path);
    const qint64 end = clock.nsecsElapsed();
    state.PauseTiming();
    if (running != 0) StepTimes()[running] += (end - started) / 1e6;
    database->Close();
    if (!benchcheck::Done(state, done && boxes.Calls().isEmpty(),
                          qPrintable(QStringLiteral("upgrade failed: ") + boxes.LastPrompt())))
      break;
    state.ResumeTiming();
  }
  UpgradeStepProbe = nullptr;
  std::vector<std::pair<double, long>> slowest;
  for (auto it = StepTimes().cbegin(); it != StepTimes().cend(); ++it)
    slowest.emplace_back(it.value() / double(state.iterations()), it.key());
  std::sort(slowest.rbegin(), slowest.rend());
  for (size_t i = 0; i < slowest.size() && i < 5; ++i)
    std::fprintf(stderr, "from %d, step %ld: %.0f ms\n", version, slowest[i].second, slowest[i].first);
  std::fprintf(stderr, "from %d, backup copy: %.0f ms\n", version, backup / double(state.iterations()));
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::fprintf(stderr, "peak memory so far: %.0f MB\n", usage.ru_maxrss / 1024.0);
}

BENCHMARK(BM_Upgrade)->Arg(0)->Arg(3099002)->Arg(303)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
