#!/usr/bin/env bash
# Runs the tests once more under each of a few system clocks set elsewhere
# than today (libfaketime, package faketime): the first minutes of a new
# year, the first day of a month after February, and half a minute before a
# year's last midnight, so that each test program starts on one day and may
# end on the next. A test that reads the real date anywhere, or that keeps
# to "this year" or "this month" by a date of its own, fails here long before
# the calendar would break it.
#
#   scripts/shifted_clock.sh <build folder> <jobs>
#
# The quick halves run ("data" and "window"); the slow suites (two programs,
# the print service, the X server, old files of every version) run under the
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
       ctest --output-on-failure -j "$jobs" --timeout 300 -LE slow -E '^(compile_|clock_reads|include_floors|page_names|table_owners)'; then
    echo "== failed under a clock set to $clock"
    failed=1
  fi
done
exit $failed
