// The entry point of every benchmark program: see benchmain.h.
#include "benchmain.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QtGlobal>
#include <utility>

#include "platform/paths.h"
#include "platform/process.h"
#include "shared/settings.h"
#include "shared/state.h"

namespace {

std::function<bool(const QString&)>& SetUp() {
  static std::function<bool(const QString&)> setUp;
  return setUp;
}

std::function<void()>& TearDown() {
  static std::function<void()> tearDown;
  return tearDown;
}

}  // namespace

namespace benchmain {

Program::Program(std::function<bool(const QString& home)> setUp, std::function<void()> tearDown) {
  SetUp() = std::move(setUp);
  TearDown() = std::move(tearDown);
}

}  // namespace benchmain

int main(int argc, char** argv) {
  QTemporaryDir home;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("HOME", home.path().toUtf8());
  qputenv("XDG_DATA_HOME", (home.path() + "/.local/share").toUtf8());
  qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
  QDir().mkpath(home.path() + "/.local/share");
  QApplication app(argc, argv);
  platform::InitProcess();
  platform::SetProgramFolder(QCoreApplication::applicationDirPath() + "/..");
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (SetUp() && !SetUp()(home.path())) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (TearDown()) TearDown()();
  AppOptions.reset();
  CloseRecordset();
  CloseDatabase();
  return 0;
}
