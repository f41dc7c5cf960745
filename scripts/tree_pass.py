#!/usr/bin/env python3
# One clang pass over each unit of the program, shared by the checks that
# read the program's syntax tree rather than its spelling.
#
# Each unit the build compiles under src/ and fuzz/ (the library, the
# program and the fuzz targets: what make fuzz builds with clang) is parsed
# once by clang (Debian's libclang through its Python bindings,
# python3-clang-14), with the build's own command: its defines and include
# folders, the precompiled header's headers made a precompiled header of
# clang's (gcc's is no use to clang; as text where clang++ is not found),
# and not -Werror. A unit clang refuses fails the pass: the build compiles with gcc,
# make fuzz with clang 14, and the two do not take the same C++ (clang 14
# refuses a lambda that captures a structured binding). From the same tree
# the pass writes, per unit, the facts the rule checks judge (tree_rules.py):
# what a declaration is and what a call reaches, named by the declarations
# clang resolved, never by how the code spells them.
#
# A unit is parsed again only when it, its command or a file of this
# checkout it includes changes: WORK keeps per unit the checksums and the
# facts. With --parts, only the k-th of n parts of the units.
#
#   tree_pass.py --root <checkout> --work <folder> --commands <build>/compile_commands.json
#                [--part k --parts n]
#   tree_pass.py --root <checkout> --work <folder> --unit <file> -- <clang arguments>
import argparse
import hashlib
import json
import os
import re
import shlex
import subprocess
import sys

try:
    import clang.cindex as ci
except ImportError:
    print("clang's Python bindings are not installed (package python3-clang-14): the pass was passed over")
    sys.exit(0)

for library in ("/usr/lib/llvm-14/lib/libclang.so.1", "/usr/lib/x86_64-linux-gnu/libclang-14.so.1"):
    if os.path.exists(library):
        ci.Config.set_library_file(library)
        break

FACTS_VERSION = "1"

# Declarations whose reference reads the wall clock, by their qualified
# names (libstdc++'s inline namespace _V2 left out; its high_resolution_clock
# is the system clock).
WALL_CLOCK = {
    "std::chrono::system_clock::now", "std::chrono::utc_clock::now", "std::chrono::tai_clock::now",
    "std::chrono::gps_clock::now", "std::chrono::file_clock::now", "std::chrono::high_resolution_clock::now",
    "time", "gettimeofday", "ftime", "timespec_get", "localtime", "localtime_r", "gmtime", "gmtime_r",
    "QDateTime::currentDateTime", "QDateTime::currentDateTimeUtc", "QDateTime::currentMSecsSinceEpoch",
    "QDateTime::currentSecsSinceEpoch", "QDate::currentDate", "QTime::currentTime",
}
# A C clock read whose clock is named by its first argument: the wall clock
# when that is CLOCK_REALTIME (a macro, read from the call's tokens).
CLOCK_BY_ARGUMENT = {"clock_gettime"}
# What makes a date or a moment of the calendar out of a count.
DATE_MAKERS = {
    "QDateTime::fromMSecsSinceEpoch", "QDateTime::fromSecsSinceEpoch", "QDateTime::setMSecsSinceEpoch",
    "QDateTime::setSecsSinceEpoch", "QDate::fromJulianDay", "std::chrono::system_clock::from_time_t",
    "QDateTime::fromStdTimePoint", "QDateTime::QDateTime", "QDate::QDate", "localtime", "localtime_r", "gmtime",
    "gmtime_r", "ctime", "asctime", "strftime", "std::chrono::system_clock::time_point",
}
STEADY = re.compile(r"^(std::chrono::steady_clock|QElapsedTimer|QDeadlineTimer)(::|$)")


def qualified(cursor):
    parts = []
    c = cursor
    while c is not None and c.kind != ci.CursorKind.TRANSLATION_UNIT:
        name = c.spelling
        if c.kind in (ci.CursorKind.CONSTRUCTOR,):
            name = c.spelling.split("<")[0]
        if name and name not in ("_V2", "__1", "__cxx11"):
            parts.append(name)
        c = c.semantic_parent
    return "::".join(reversed(parts))


def is_mark(type_):
    t = type_.get_canonical()
    if t.kind in (ci.TypeKind.LVALUEREFERENCE, ci.TypeKind.RVALUEREFERENCE):
        t = t.get_pointee().get_canonical()
    return re.sub(r"^const |^volatile ", "", t.spelling) == "recordmark::Mark"


def has_initializer(cursor):
    for child in cursor.get_children():
        if child.kind.is_expression():
            return True
    return False


class Walker:
    def __init__(self, root, places):
        self.root = root
        self.places = places
        self.facts = []
        self.seen = set()

    def ours(self, cursor):
        f = cursor.location.file
        if f is None:
            return None
        name = os.path.realpath(f.name)
        for place in self.places:
            if name.startswith(place):
                return os.path.relpath(name, self.root)
        return None

    def add(self, rule, cursor, what, file=None):
        file = file or self.ours(cursor)
        if file is None:
            return
        key = (rule, file, cursor.location.line, what)
        if key in self.seen:
            return
        self.seen.add(key)
        self.facts.append({"rule": rule, "file": file, "line": cursor.location.line, "what": what})

    def top(self, tu):
        for cursor in tu.cursor.get_children():
            if self.ours(cursor) is not None:
                self.visit(cursor, None)

    def visit(self, cursor, function):
        kind = cursor.kind
        if kind == ci.CursorKind.PARM_DECL and is_mark(cursor.type) and has_initializer(cursor):
            self.add("mark_default", cursor, "a default argument of recordmark::Mark: " + cursor.spelling)
        elif kind == ci.CursorKind.FIELD_DECL and is_mark(cursor.type) and has_initializer(cursor):
            self.add("mark_member", cursor, qualified(cursor))
        elif kind == ci.CursorKind.VAR_DECL and is_mark(cursor.type) and cursor.semantic_parent is not None and \
                cursor.semantic_parent.kind in (ci.CursorKind.NAMESPACE, ci.CursorKind.TRANSLATION_UNIT,
                                                ci.CursorKind.STRUCT_DECL, ci.CursorKind.CLASS_DECL):
            self.add("mark_static", cursor, qualified(cursor))
        elif kind in (ci.CursorKind.DECL_REF_EXPR, ci.CursorKind.MEMBER_REF_EXPR, ci.CursorKind.CALL_EXPR):
            self.reference(cursor)
        if kind.is_declaration() and kind in (ci.CursorKind.FUNCTION_DECL, ci.CursorKind.CXX_METHOD,
                                              ci.CursorKind.CONSTRUCTOR, ci.CursorKind.DESTRUCTOR,
                                              ci.CursorKind.LAMBDA_EXPR, ci.CursorKind.FUNCTION_TEMPLATE):
            function = cursor
        for child in cursor.get_children():
            self.visit(child, function)

    def reference(self, cursor):
        target = cursor.referenced
        if target is None:
            return
        name = qualified(target)
        if cursor.kind == ci.CursorKind.CALL_EXPR:
            if name in DATE_MAKERS and self.reaches_steady(cursor):
                self.add("clock", cursor, "a steady clock's count made a date (" + name + ")")
            if name in CLOCK_BY_ARGUMENT:
                tokens = [t.spelling for t in cursor.get_tokens()]
                if "CLOCK_REALTIME" in tokens or "CLOCK_REALTIME_COARSE" in tokens:
                    self.add("clock", cursor, name + "(CLOCK_REALTIME)")
            return
        if name in WALL_CLOCK:
            self.add("clock", cursor, name)

    def reaches_steady(self, cursor):
        for c in cursor.walk_preorder():
            if c.kind in (ci.CursorKind.DECL_REF_EXPR, ci.CursorKind.MEMBER_REF_EXPR, ci.CursorKind.CALL_EXPR,
                          ci.CursorKind.TYPE_REF):
                target = c.referenced
                if target is not None and STEADY.match(qualified(target)):
                    return True
        return False


def clang_arguments(command, directory):
    """The build's command as clang takes it, and the headers its
    precompiled header holds (included as text in the command)."""
    words = shlex.split(command)[1:]
    out = []
    pch = []
    skip = False
    for i, w in enumerate(words):
        if skip:
            skip = False
            continue
        if w in ("-o", "-MT", "-MF", "-c"):
            skip = True
            continue
        if w in ("-MD", "-Werror") or w.startswith("-fdiagnostics-color"):
            continue
        if w == "-include" and i + 1 < len(words) and words[i + 1].endswith("cmake_pch.hxx"):
            header = words[i + 1]
            if not os.path.isabs(header):
                header = os.path.join(directory, header)
            skip = True
            if os.path.exists(header):
                for line in open(header, encoding="utf-8"):
                    m = re.match(r'^#include [<"](.*)[>"]$', line.strip())
                    if m:
                        pch.append(m.group(1))
            continue
        out.append(w)
    return ["-Wno-unknown-warning-option"] + out, pch


def text_includes(pch):
    out = []
    for header in pch:
        out += ["-include", header]
    return out


def clang_binary():
    for name in ("clang++-14", "clang++"):
        for folder in os.environ.get("PATH", "").split(os.pathsep) + ["/usr/bin"]:
            path = os.path.join(folder, name)
            if os.path.exists(path):
                return path
    return None


def precompiled(work, args, pch, directory):
    """The precompiled header's headers made one clang precompiled header
    (by the clang of the same version as the bindings' libclang), shared by
    the parts that run side by side; None where that cannot be made, and
    the headers are then included as text."""
    clang = clang_binary()
    if not pch or clang is None:
        return None
    key = hashlib.md5(json.dumps([args, pch, clang]).encode()).hexdigest()
    out = os.path.join(work, "pch-" + key + ".pch")
    if os.path.exists(out):
        return out
    # Written once and never again: clang refuses a precompiled header whose
    # header has changed since (another part may be reading it).
    header = os.path.join(work, "pch-" + key + ".h")
    if not os.path.exists(header):
        temp = "%s.%d" % (header, os.getpid())
        with open(temp, "w", encoding="utf-8") as f:
            for h in pch:
                f.write('#include "%s"\n' % h if os.path.isabs(h) else "#include <%s>\n" % h)
        if not os.path.exists(header):
            os.replace(temp, header)
        else:
            os.remove(temp)
    temp = "%s.%d" % (out, os.getpid())
    p = subprocess.run([clang] + args + ["-x", "c++-header", header, "-Xclang", "-emit-pch", "-o", temp],
                       cwd=directory, capture_output=True, text=True)
    if p.returncode != 0:
        if os.path.exists(temp):
            os.remove(temp)
        return None
    os.replace(temp, out)
    return out


def digest(path):
    h = hashlib.md5()
    with open(path, "rb") as f:
        h.update(f.read())
    return h.hexdigest()


def stamp_holds(stamp, command_sum):
    if not os.path.exists(stamp):
        return False
    try:
        data = json.load(open(stamp, encoding="utf-8"))
    except ValueError:
        return False
    if data.get("command") != command_sum or data.get("version") != FACTS_VERSION:
        return False
    for path, sum_ in data.get("files", {}).items():
        if not os.path.exists(path) or digest(path) != sum_:
            return False
    return True


def parse_unit(index, root, places, file, args, directory):
    cwd = os.getcwd()
    os.chdir(directory)
    try:
        tu = index.parse(file, args=args, options=0)
    finally:
        os.chdir(cwd)
    errors = [d for d in tu.diagnostics if d.severity >= ci.Diagnostic.Error]
    shown = [str(d) for d in tu.diagnostics if d.severity >= ci.Diagnostic.Warning]
    walker = Walker(root, places)
    walker.top(tu)
    included = {os.path.realpath(file)}
    for inc in tu.get_includes():
        name = os.path.realpath(inc.include.name)
        if any(name.startswith(p) for p in places) or name.startswith(os.path.realpath(directory)):
            included.add(name)
    return errors, shown, walker.facts, included


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--root", required=True)
    ap.add_argument("--work", required=True)
    ap.add_argument("--commands")
    ap.add_argument("--unit")
    ap.add_argument("--part", type=int, default=1)
    ap.add_argument("--parts", type=int, default=1)
    ap.add_argument("rest", nargs="*")
    a = ap.parse_args()
    root = os.path.realpath(a.root)
    places = [os.path.join(root, p) + os.sep for p in ("src", "fuzz", "tests", "bench")]
    units = []
    if a.unit:
        units.append((os.path.realpath(a.unit), ["-x", "c++"] + a.rest, [], os.getcwd()))
    else:
        for entry in json.load(open(a.commands, encoding="utf-8")):
            command = entry.get("command") or shlex.join(entry["arguments"])
            if not re.search(r" -o (src|fuzz)/", command):
                continue
            args, pch = clang_arguments(command, entry["directory"])
            # A unity batch: each of its files alone, with the batch's
            # command (a file that leans on an include of the file before
            # it in its batch is refused, as a clang-refused line is).
            if re.search(r"/Unity/unity_[A-Za-z0-9_]*_cxx\.cxx$", entry["file"]):
                for line in open(entry["file"], encoding="utf-8"):
                    m = re.match(r'^#include "(.*)"$', line.strip())
                    if m:
                        units.append((m.group(1), args, pch, entry["directory"]))
            else:
                units.append((entry["file"], args, pch, entry["directory"]))
    units = sorted({u[0]: u for u in units}.values(), key=lambda u: u[0])
    n_all = len(units)
    units = units[a.part - 1::a.parts]
    os.makedirs(a.work, exist_ok=True)
    index = ci.Index.create()
    failed = []
    parsed = 0
    for file, args, pch, directory in units:
        key = hashlib.md5(file.encode()).hexdigest()
        stamp = os.path.join(a.work, key + ".stamp")
        facts_file = os.path.join(a.work, key + ".facts")
        command_sum = hashlib.md5(json.dumps([file, args, pch]).encode()).hexdigest()
        if stamp_holds(stamp, command_sum) and os.path.exists(facts_file):
            continue
        parsed += 1
        if os.path.exists(stamp):
            os.remove(stamp)
        made = precompiled(a.work, args, pch, directory)
        full = args + (["-include-pch", made] if made else text_includes(pch))
        try:
            errors, shown, facts, included = parse_unit(index, root, places, file, full, directory)
        except ci.TranslationUnitLoadError:
            errors, shown = ["clang could not read it"], [file + ": clang could not read it"]
        if errors:
            print(file + " does not compile with clang, alone:\n" + "\n".join(shown))
            failed.append(file)
            if os.path.exists(facts_file):
                os.remove(facts_file)
            continue
        for line in shown:
            print(file + ": " + line)
        with open(facts_file, "w", encoding="utf-8") as f:
            json.dump({"unit": file, "facts": facts}, f)
        with open(stamp, "w", encoding="utf-8") as f:
            json.dump({"version": FACTS_VERSION, "command": command_sum,
                       "files": {p: digest(p) for p in sorted(included) if os.path.exists(p)}}, f)
    # The units of this part now: the rule checks read the facts of these
    # only, not of a file since removed.
    with open(os.path.join(a.work, "part-%s.units" % ("unit" if a.unit else "%d-of-%d" % (a.part, a.parts))),
              "w", encoding="utf-8") as f:
        json.dump([hashlib.md5(u[0].encode()).hexdigest() for u in units], f)
    if failed:
        print("%d of %d units do not compile with clang" % (len(failed), len(units)))
        sys.exit(1)
    print("%d of %d units compile with clang, each alone (%d parsed now, the others unchanged since)" %
          (len(units), n_all, parsed))


if __name__ == "__main__":
    main()
