// The print-template editor on the default invoice template: opening it
// (the sample report for the page geometry, the page of two sections built)
// and saving it (every element read back, the entries written, the file
// replaced). Aims: opening under 0.3 s, saving under 50 ms.
#include <benchmark/benchmark.h>

#include "app/templateeditor_install.h"
#include "platform/msgbox.h"
#include "print_bench.h"
#include "reports/templateeditor/szablonedit.h"
#include "shared/state.h"
#include "support/benchmain.h"

namespace {

void OpenEditor(benchmark::State& state) {
  vb::MsgBoxCapture quiet;
  qsizetype sections = 0;
  for (auto _ : state) {
    SzablonEdit editor;
    sections = editor.nElem.size();
    benchmark::DoNotOptimize(sections);
  }
  state.counters["sections"] = double(sections);
  state.counters["messages"] = double(quiet.Calls().size());
}
BENCHMARK(OpenEditor)->Unit(benchmark::kMillisecond);

void SaveEditor(benchmark::State& state) {
  vb::MsgBoxCapture quiet;
  SzablonEdit editor;
  for (auto _ : state) benchmark::DoNotOptimize(editor.SaveTemplate());
  state.counters["messages"] = double(quiet.Calls().size());
}
BENCHMARK(SaveEditor)->Unit(benchmark::kMillisecond);

const benchmain::Program kProgram{[](const QString& home) {
  printbench::UsePdfPrinter(home + "/szablon.pdf");
  if (!printbench::OpenNewFirm(home)) return false;
  InstallTemplateEditor();
  return true;
}};

}  // namespace
