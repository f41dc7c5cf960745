#pragma once
// Every benchmark proves that it did its work: that it read rows, made
// pages, stored a save (and was not refused). A run that did nothing would
// time nothing, and its figure would look like a fast program. A check that
// fails stops the benchmark with its error, and the benchmark program then
// ends with status 1 (support/benchmain.cpp); the check
// scripts/check_bench_work.cmake fails a benchmark function under bench/
// that has no check.
//
//   for (auto _ : state) {
//     const int rows = Fill(list);
//     if (!benchcheck::AtLeast(state, rows, 1000, "rows read")) break;
//   }
//
// The loop breaks on false: Google Benchmark's range loop runs on after an
// error. Only the first failure is reported (the library takes one error a
// run); later ones keep it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace benchcheck {

// `done` the work was done; otherwise the benchmark stops with `what` (what
// was not done, e.g. "not stored").
inline bool Done(benchmark::State& state, bool done, const char* what) {
  if (!done && !state.error_occurred()) state.SkipWithError(what);
  return done;
}

// A count of what was read or made (`what`: "rows read", "pages") of at
// least `least`; the error names the count found.
inline bool AtLeast(benchmark::State& state, long long count, long long least, const char* what) {
  if (count >= least) return true;
  if (!state.error_occurred()) {
    const std::string text =
        std::string(what) + ": " + std::to_string(count) + ", expected at least " + std::to_string(least);
    state.SkipWithError(text.c_str());
  }
  return false;
}

// The count `what` equal to `expected` (every line stored, every row shown).
inline bool Equal(benchmark::State& state, long long count, long long expected, const char* what) {
  if (count == expected) return true;
  if (!state.error_occurred()) {
    const std::string text =
        std::string(what) + ": " + std::to_string(count) + ", expected " + std::to_string(expected);
    state.SkipWithError(text.c_str());
  }
  return false;
}

// A set-up shared by a program's benchmarks (a firm logged into, a window
// opened) that found nothing to time, where no benchmark's state is at
// hand: the program ends at once with status 1 and says why, never with a
// crash or a silent abort. Nothing is torn down: what was made is half
// made.
[[noreturn]] inline void SetUpFailed(const char* what) {
  std::fflush(stdout);
  std::fprintf(stderr, "The benchmarks cannot run: %s.\n", what);
  std::fflush(stderr);
  std::_Exit(1);
}

}  // namespace benchcheck
