#pragma once
// The one entry of every benchmark program (bench/support/benchmain.cpp): an
// offscreen application in the Polish locale, with a home, settings and
// documents folder of its own (a temporary folder, never the user's), the
// program folder beside the benchmarks' folder, Google Benchmark's options
// read from the command line, and at the end the firm's file, the options
// and the printer closed. A benchmark that stopped with an error (one that
// found it did not do its work, support/benchcheck.h) ends the program with
// status 1.
//
// A program that needs more before its first benchmark or after its last
// one says so once, at namespace scope:
//
//   const benchmain::Program program{[](const QString& home) { ...; return true; },
//                                    [] { g_panel.reset(); }};
//
// The set-up runs after the options are read and before any benchmark; a
// set-up that returns false ends the program with status 1.
#include <QString>
#include <functional>

namespace benchmain {

struct Program {
  explicit Program(std::function<bool(const QString& home)> setUp, std::function<void()> tearDown = {});
};

}  // namespace benchmain
