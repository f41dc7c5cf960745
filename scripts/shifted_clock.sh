#!/usr/bin/env bash
# Runs the tests once more under each of a few system clocks set elsewhere
# than today (libfaketime, package faketime): the first minutes of a new
# year, the first day of a month after February, and half a minute before a
# year's last midnight, so that the run starts on one day and ends on the
# next. A test that reads the real date anywhere, or that keeps to "this
# year" or "this month" by a date of its own, fails here long before the
# calendar would break it. Each test holds the program's day from its start
# (tests/support/testmain.cpp): a test's steps that straddle the midnight do
# not fall on two days; the turn of the day has tests of its own.
#
#   scripts/shifted_clock.sh <build folder> <jobs>
#
# The quick halves of the test programs run ("data" and "window": the tests
# named Suite.Case); the slow suites (two programs, the print service, the X
# server, old files of every version) and the checks of the sources and the
# build (which read files, not the clock, and some of which build in the
# build folder, whose file times a faked clock would confuse) run under the
# real clock only. The monotonic clock is left alone, so that timers and
# waits keep their lengths.
set -euo pipefail
build=${1:?usage: shifted_clock.sh <build folder> <jobs>}
jobs=${2:-$(nproc)}
library=$(dpkg -L libfaketime 2>/dev/null | grep -m1 '/libfaketimeMT\.so\.1$' || true)
if [ -z "$library" ] || [ ! -f "$library" ]; then
  echo "libfaketime is not installed (package faketime): the tests under shifted clocks cannot run" >&2
  exit 1
fi
clocks=("2027-01-01 00:05:00" "2027-03-01 00:00:00" "2026-12-31 23:59:30")
cd "$build"
failed=0
for clock in "${clocks[@]}"; do
  echo "== the tests under a clock set to $clock"
  if ! LD_PRELOAD="$library" FAKETIME="@$clock" FAKETIME_DONT_FAKE_MONOTONIC=1 QT_QPA_PLATFORM=offscreen \
       ctest --output-on-failure -j "$jobs" --timeout 300 -LE slow -R '[.]'; then
    echo "== failed under a clock set to $clock"
    failed=1
  fi
done
exit $failed
