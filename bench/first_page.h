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
// Beside them, what moves the one-core figure between runs of one binary:
// the whole process's processor time to the first page (first_page_proc_ms:
// above first_page_cpu_ms when another thread of ours ran meanwhile), the
// times the main thread was put off its core for another program
// (first_page_preempted) or waited itself (first_page_waits), its page
// faults (first_page_faults) and the process's threads at the first page
// (threads), and the part of its time spent in the kernel (first_page_sys_ms). Each figure is the mean of the
// iterations; first_page_max_ms is the slowest iteration's wall time.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QCoreApplication>
#include <QDir>
#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>

#include "raw_query.h"
#include "reports/printing.h"
#include "reports/reportpreview.h"
#include "reports/vbreport.h"

namespace firstpage {

struct Usage {
  double processSeconds = 0, systemSeconds = 0;
  long preempted = 0, waits = 0, faults = 0;
};

inline Usage UsageNow() {
  Usage u;
  rusage self{}, thread{};
  getrusage(RUSAGE_SELF, &self);
  getrusage(RUSAGE_THREAD, &thread);
  const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
  u.processSeconds = seconds(self.ru_utime) + seconds(self.ru_stime);
  u.systemSeconds = seconds(thread.ru_stime);
  u.preempted = thread.ru_nivcsw;
  u.waits = thread.ru_nvcsw;
  u.faults = thread.ru_minflt + thread.ru_majflt;
  return u;
}

inline int ThreadsNow() {
  return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

inline void ToFirstPage(benchmark::State& state, const std::function<std::unique_ptr<VBReport>()>& build) {
  using Clock = std::chrono::steady_clock;
  double first = 0, firstCpu = 0, all = 0, firstMax = 0;
  double proc = 0, sys = 0, preempted = 0, waits = 0, faults = 0;
  int pages = 0, counted = 0, threads = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    const double c0 = ThreadSeconds();
    const Usage u0 = UsageNow();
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
      const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
      first += wall;
      firstMax = std::max(firstMax, wall);
      firstCpu += ThreadSeconds() - c0;
      const Usage u1 = UsageNow();
      proc += u1.processSeconds - u0.processSeconds;
      sys += u1.systemSeconds - u0.systemSeconds;
      preempted += double(u1.preempted - u0.preempted);
      waits += double(u1.waits - u0.waits);
      faults += double(u1.faults - u0.faults);
      threads = std::max(threads, ThreadsNow());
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
  state.counters["first_page_max_ms"] = firstMax * 1000;
  state.counters["first_page_proc_ms"] = n > 0 ? proc * 1000 / n : 0;
  state.counters["first_page_sys_ms"] = n > 0 ? sys * 1000 / n : 0;
  state.counters["first_page_preempted"] = n > 0 ? preempted / n : 0;
  state.counters["first_page_waits"] = n > 0 ? waits / n : 0;
  state.counters["first_page_faults"] = n > 0 ? faults / n : 0;
  state.counters["threads"] = threads;
  state.counters["all_pages_ms"] = n > 0 ? all * 1000 / n : 0;
  state.counters["pages"] = pages;
  state.counters["counted_pages"] = counted;
}

}  // namespace firstpage
