// The whole upgrade of a file of version 3099002, and of one of version 303,
// each holding 10,000 invoices of five lines, to the program's version, the
// checked backup copy included, as the login runs it. Besides the total, the
// five slowest steps of each are printed.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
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
#include "platform/process.h"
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
  UpgradeStepProbe = [&](long step, const QString&) {
    if (step == running) return;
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
    if (!done || !boxes.Calls().isEmpty()) qFatal("upgrade failed: %s", qPrintable(boxes.LastPrompt()));
    database->Close();
    state.ResumeTiming();
  }
  UpgradeStepProbe = nullptr;
  std::vector<std::pair<double, long>> slowest;
  for (auto it = StepTimes().cbegin(); it != StepTimes().cend(); ++it)
    slowest.emplace_back(it.value() / double(state.iterations()), it.key());
  std::sort(slowest.rbegin(), slowest.rend());
  for (size_t i = 0; i < slowest.size() && i < 5; ++i)
    std::fprintf(stderr, "from %d, step %ld: %.0f ms\n", version, slowest[i].second, slowest[i].first);
}

BENCHMARK(BM_Upgrade)->Arg(3099002)->Arg(303)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  platform::InitProcess();
  QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
  // The files are written once, before any timing.
  Original(3099002);
  Original(303);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
