// The main window's section switch on a large firm (large_firm.h: 100,000
// invoices, 5,000 contractors, 3,000 goods) with every page installed as the
// program installs them: a round through the nine sections in the order of
// the section list, each shown as a press in the list shows it, drawn before
// the next press. The counters give each section's share of a round in
// milliseconds (by section key). Each page has been shown once before the
// timing, so the figures are those of a user who comes back to a page.
// The first run makes the firm (about a minute); later runs copy it.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <chrono>
#include <memory>

#include "controls/menulist2.h"
#include "large_firm.h"
#include "main_window.h"
#include "mainwindow/panel.h"
#include "mainwindow/panelrules.h"
#include "shared/state.h"
#include "support/benchcheck.h"
#include "support/benchmain.h"

namespace {

std::unique_ptr<Panel> g_panel;

// A press on the section's entry of the section list, and the drawing that
// follows it.
void Press(Panel& p, int index) {
  p.MenuList->Item(index)->SetSelected(true);
  p.ShowSection(index);
  QCoreApplication::processEvents();
}

// The main window logged into the firm, every section shown once.
Panel& MainWindow() {
  if (g_panel) return *g_panel;
  // What the pages would say goes to nobody's window.
  static vb::MsgBoxCapture quiet;
  static QTemporaryDir folder;
  if (!largefirm::LogIn(folder.path())) benchcheck::SetUpFailed("the large firm could not be made or opened");
  g_panel = benchwindow::Open();
  const int sections = int(Sections().size());
  if (g_panel->MenuList->Count() != sections)
    benchcheck::SetUpFailed("the section list does not list every section");
  for (int i = 1; i <= sections; ++i) Press(*g_panel, i);
  Press(*g_panel, 1);
  return *g_panel;
}

void BM_SectionRound(benchmark::State& state) {
  Panel& p = MainWindow();
  const QList<SectionInfo>& sections = Sections();
  std::vector<double> ms(size_t(sections.size()), 0.0);
  for (auto _ : state) {
    for (int i = 0; i < sections.size(); ++i) {
      const auto start = std::chrono::steady_clock::now();
      Press(p, i + 1);
      ms[size_t(i)] +=
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      // The section's own page is the one shown.
      const int page = int(PageOfSection(p.MenuList->Item(i + 1)->Key()));
      if (!benchcheck::Done(state, p.CurrentPage == page && p.dane[size_t(page)]->isVisible(),
                            "a section did not show its page"))
        break;
    }
    if (state.error_occurred()) break;
  }
  for (int i = 0; i < sections.size(); ++i)
    state.counters[sections[i].key.toStdString()] =
        benchmark::Counter(ms[size_t(i)] / double(state.iterations()));
  largefirm::Grown(state);
}

BENCHMARK(BM_SectionRound)->Unit(benchmark::kMillisecond)->Iterations(20);

const benchmain::Program kProgram{[](const QString&) { return true; }, [] { g_panel.reset(); }};

}  // namespace
