#pragma once
// A long report from the print button to its preview's first page, as the
// user waits for it: gathered and built (`build`), prepared as the print
// window prepares it (no pages counted) and "Podgląd" shown with its first
// page painted (counters first_page_ms, and first_page_cpu_ms, the main
// thread's processor time, which a loaded machine does not stretch); then
// the rest laid out behind it, the event loop running (all_pages_ms, from
// the start). Its pages when done (pages) are checked against the count of
// the same report built again and prepared in full (counted_pages), out of
// the timing: a report of one page or none, or of another count, stops the
// benchmark with an error.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <chrono>
#include <functional>
#include <memory>

#include "raw_query.h"
#include "reports/printing.h"
#include "reports/reportpreview.h"
#include "reports/vbreport.h"

namespace firstpage {

inline void ToFirstPage(benchmark::State& state, const std::function<std::unique_ptr<VBReport>()>& build) {
  using Clock = std::chrono::steady_clock;
  double first = 0, firstCpu = 0, all = 0;
  int pages = 0, counted = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    const double c0 = ThreadSeconds();
    std::unique_ptr<VBReport> report = build();
    if (!report) {
      state.SkipWithError("no report built");
      break;
    }
    PrepareReportUncounted(*report);
    int walked = 0;
    {
      ReportPreview preview;
      preview.SetReportsList({report.get()});
      if (!preview.Load()) {
        state.SkipWithError("the preview did not load");
        break;
      }
      preview.show();
      preview.Prev->repaint();
      first += std::chrono::duration<double>(Clock::now() - t0).count();
      firstCpu += ThreadSeconds() - c0;
      while (preview.LayingOut()) QCoreApplication::processEvents();
      all += std::chrono::duration<double>(Clock::now() - t0).count();
      pages = preview.PagesCount();
      walked = report->PageCount();
      preview.close();
    }
    QCoreApplication::processEvents();
    state.PauseTiming();
    std::unique_ptr<VBReport> full = build();
    PrepareReport(*full);
    counted = full->PageCount();
    state.ResumeTiming();
    if (pages < 2 || counted != pages || walked != pages) {
      state.SkipWithError("the preview's pages differ from the report's count");
      break;
    }
  }
  const double n = double(state.iterations());
  state.counters["first_page_ms"] = n > 0 ? first * 1000 / n : 0;
  state.counters["first_page_cpu_ms"] = n > 0 ? firstCpu * 1000 / n : 0;
  state.counters["all_pages_ms"] = n > 0 ? all * 1000 / n : 0;
  state.counters["pages"] = pages;
  state.counters["counted_pages"] = counted;
}

}  // namespace firstpage
