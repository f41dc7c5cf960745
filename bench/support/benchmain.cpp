// The entry point of every benchmark program: see benchmain.h.
#include "benchmain.h"

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QtGlobal>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "database/columnkinds_install.h"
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

// Shows the runs as the chosen format does and notes whether any ended in
// an error: a benchmark that did not do its work (support/benchcheck.h)
// fails the program, not only its line of output.
class ErrorNotingReporter : public benchmark::BenchmarkReporter {
 public:
  explicit ErrorNotingReporter(std::unique_ptr<benchmark::BenchmarkReporter> shown)
      : shown_(std::move(shown)) {}
  bool ReportContext(const Context& context) override { return shown_->ReportContext(context); }
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.error_occurred) failed_ = true;
    shown_->ReportRuns(runs);
  }
  void Finalize() override { shown_->Finalize(); }
  bool Failed() const { return failed_; }

 private:
  std::unique_ptr<benchmark::BenchmarkReporter> shown_;
  bool failed_ = false;
};

// The value of the option `--name=value` on the command line, "" when none.
std::string Option(int argc, char** argv, const char* name) {
  const std::string prefix = std::string("--") + name + "=";
  std::string value;
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], prefix.c_str(), prefix.size()) == 0) value = argv[i] + prefix.size();
  return value;
}

// The reporter the library would make for the command line's format, colour
// and tabular options.
std::unique_ptr<benchmark::BenchmarkReporter> ShownReporter(int argc, char** argv) {
  const std::string format = Option(argc, argv, "benchmark_format");
  if (format == "json") return std::make_unique<benchmark::JSONReporter>();
  if (format == "csv") {
    // Still the library's own for that format, marked as one it will drop.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    return std::make_unique<benchmark::CSVReporter>();
#pragma GCC diagnostic pop
  }
  const std::string color = Option(argc, argv, "benchmark_color");
  const std::string tabular = Option(argc, argv, "benchmark_counters_tabular");
  int options = benchmark::ConsoleReporter::OO_None;
  const bool colored =
      color == "true" || color == "yes" || color == "1" || ((color.empty() || color == "auto") && isatty(1));
  if (colored) options |= benchmark::ConsoleReporter::OO_Color;
  if (tabular == "true" || tabular == "yes" || tabular == "1")
    options |= benchmark::ConsoleReporter::OO_Tabular;
  return std::make_unique<benchmark::ConsoleReporter>(benchmark::ConsoleReporter::OutputOptions(options));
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
  // The layer reads and writes the declared number columns as the program
  // does (its start-up installs them), so that their cost is measured.
  InstallColumnKinds();
  ErrorNotingReporter reporter(ShownReporter(argc, argv));
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (SetUp() && !SetUp()(home.path())) return 1;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  if (TearDown()) TearDown()();
  AppOptions.reset();
  CloseRecordset();
  CloseDatabase();
  // A benchmark that stopped with an error measured nothing.
  return reporter.Failed() ? 1 : 0;
}
