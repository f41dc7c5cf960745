#!/usr/bin/env python3
# The house's rules judged on the facts the clang pass (tree_pass.py) read
# from the program's syntax tree: what a declaration's type is and what a
# call resolves to, whatever the code calls it.
#
#   tree_rules.py --work <the pass's folder> --rule marks|clock
#
# marks: a save cannot leave a record's mark out. recordmark::Mark has no
#   default and explicit constructors only, so the compiler refuses a
#   default argument `= New{}` or `= {}`, a member `Mark m = New{}` and a
#   mark made from a number of one's own. What it cannot refuse is found
#   here by the declaration's type (through any alias or reference): a
#   parameter of the mark's type with a default argument, however it is
#   written (every caller that leaves it out saves unchecked); a member of a
#   class that starts with a mark (`Mark read_{New{}}`: a window that forgot
#   to take the mark at its read would save its stored record as a new one;
#   a window holds a recordmark::WindowMark, which starts as nothing); and a
#   mark at file or class scope (one mark for every save of the file). A
#   local mark in a function is free: it is made where the save is.
# clock: the date and the time of day are read from the program's one clock
#   (src/platform/clock.h), which the tests set. A reference to any
#   declaration that reads the wall clock (the system clock, which libstdc++'s
#   high_resolution_clock is; utc/tai/gps/file clocks; the C library's
#   time, gettimeofday, localtime, gmtime, clock_gettime of CLOCK_REALTIME;
#   Qt's currentDateTime, currentDate, currentTime, current*SinceEpoch)
#   outside the clock is a fault, and so is a steady clock's count (which is
#   no date) made a date. Elapsed time (a steady clock, QElapsedTimer)
#   stays free.
import argparse
import glob
import json
import os
import sys

# Members that may start with a mark, each (file, qualified member), why:
# - the accounts as read: a read that failed leaves no row read, so a save
#   can only add beside what is stored.
MARK_MEMBERS_ALLOWED = {("src/shared/firmakonta.h", "firma::KontaOdczyt::mark")}

# Files that read the wall clock, why:
# - src/platform/clock.cpp: the clock itself.
CLOCK_ALLOWED = {"src/platform/clock.cpp", "src/platform/clock.h"}


def load(work):
    facts = []
    seen = set()
    names = sorted(glob.glob(os.path.join(work, "*.facts")))
    parts = glob.glob(os.path.join(work, "part-*.units"))
    if parts:
        current = set()
        for part in parts:
            current.update(json.load(open(part, encoding="utf-8")))
        names = [n for n in names if os.path.basename(n)[:-len(".facts")] in current]
    for name in names:
        for fact in json.load(open(name, encoding="utf-8"))["facts"]:
            key = (fact["rule"], fact["file"], fact["line"], fact["what"])
            if key not in seen:
                seen.add(key)
                facts.append(fact)
    return names, facts


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--work", required=True)
    ap.add_argument("--rule", required=True, choices=("marks", "clock"))
    a = ap.parse_args()
    names, facts = load(a.work)
    if not names:
        try:
            import clang.cindex  # noqa: F401
        except ImportError:
            print("clang's Python bindings are not installed (package python3-clang-14): the check was passed over")
            return 0
        print("The clang pass has not run: no facts in " + a.work)
        return 1
    faults = []
    if a.rule == "marks":
        for f in facts:
            if f["rule"] == "mark_default":
                faults.append(f)
            elif f["rule"] == "mark_member" and (f["file"], f["what"]) not in MARK_MEMBERS_ALLOWED:
                faults.append(dict(f, what="a member that starts with a mark: " + f["what"]))
            elif f["rule"] == "mark_static":
                faults.append(dict(f, what="a mark at file or class scope: " + f["what"]))
        message = ("A record's mark is defaulted or made before its read, so a save may leave it out: make it a "
                   "required parameter (recordmark::Mark(recordmark::New{}) for a new record), a local made "
                   "where the save is, or a window's recordmark::WindowMark:")
    else:
        for f in facts:
            if f["rule"] == "clock" and f["file"] not in CLOCK_ALLOWED:
                faults.append(f)
        message = ("These read the system's date or time directly; read platform::Now() or platform::Today() "
                   "(src/platform/clock.h), which the tests set:")
    if faults:
        print(message)
        for f in sorted(faults, key=lambda f: (f["file"], f["line"])):
            print("  %s:%d: %s" % (f["file"], f["line"], f["what"]))
        return 1
    print("The %s rule holds in the facts of %d units." % (a.rule, len(names)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
