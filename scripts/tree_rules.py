#!/usr/bin/env python3
# The house's rules judged on the facts the clang pass (tree_pass.py) read
# from the program's syntax tree: what a declaration's type is and what a
# call resolves to, whatever the code calls it.
#
#   tree_rules.py --work <the pass's folder> --rule marks|clock|numbers|listeners|hooks|stored [--root <checkout>]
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
# numbers: a number typed into a window is read by its number box
#   (NumberBox, src/controls/numberbox.h) and by nothing else, so that every
#   window holds a typed amount to its column's bound and refuses it in the
#   box the same way. A widget's text (text(), displayText(), toPlainText(),
#   currentText() of any class that is a QWidget) that reaches a conversion
#   to a number (QString's, QLocale's, the C and C++ libraries', the
#   program's readers: vb::, typed::, outside::, stored::) is a fault, by any
#   path: straight, through a local it was put in, through a local lambda,
#   or through a helper of any file whose parameter reaches a conversion
#   (followed from helper to helper), in the program's code (src/; a test
#   reads what a window shows). The box's own files read it; the
#   platform's readers are the conversions themselves.
# clock: the date and the time of day are read from the program's one clock
#   (src/platform/clock.h), which the tests set. A reference to any
#   declaration that reads the wall clock (the system clock, which libstdc++'s
#   high_resolution_clock is; utc/tai/gps/file clocks; the C library's
#   time, gettimeofday, localtime, gmtime, clock_gettime of CLOCK_REALTIME;
#   Qt's currentDateTime, currentDate, currentTime, current*SinceEpoch)
#   outside the clock is a fault, and so is a steady clock's count (which is
#   no date) made a date. Elapsed time (a steady clock, QElapsedTimer)
#   stays free.
# hooks: a hook (a std::function kept at file or class scope, or a member
#   of a struct of which one object is kept, as PageHooks) is only for a
#   call up the floors (the floors are read from scripts/check_floors.cmake,
#   which keeps the includes to them). A setting of one, however its object
#   is reached (a reference, a pointer) and wherever its value comes from
#   (a setter of any file, or a chain of them, handed the function), is a
#   fault when it stands on the hook's floor or below; when every function
#   of ours its value names (called, taken by address, bound by std::bind,
#   in a lambda or a local it names, what a helper of the setting file
#   calls, what a function that only calls on calls, the class of an
#   object it makes) lies on the hook's floor or below: a plain call
#   dressed as a hook; and when the hook is called only from the floor that
#   sets it, itself or through a thin function (one that does nothing but
#   test the hook, in any form, and call it), whose callers are then the
#   hook's: a round trip. Judged by the declarations clang resolved, by
#   their declaring files.
# listeners: what an open window follows is what it reads, and the read
#   check (tests/app/page_reads_test.cpp) proves it for each window it
#   opens. So every class that listens to the change notices (calls
#   ChangeNotifier::Listen in one of its methods, or hands its own object
#   to a helper of any file whose parameter is the context listened for,
#   followed from helper to helper) is opened by that check's table, by
#   its class, or named among its listeners that are no window, with why;
#   and a class listed there still listens. Judged by class, not by file:
#   a second window in a file already listed is a window of its own.
# stored: a number read back from a firm's file is read by its column's
#   reader (stored::FromLayer, stored::Read, companydb::Read and their kin,
#   STORED_READERS below), which holds it to its kind's bound and shows the
#   mark for a value out of it; a column kept as text comes out of the layer
#   as its text "12,30", which QString::toDouble reads as 0. So a value the
#   data layer hands out (a recordset's field by name or place, StoredField,
#   ValueText, the text FieldUtf8 points at, Database::Scalar) must reach no
#   parser of a number: a QVariant's or a text's toDouble/toFloat,
#   value<double>(), qvariant_cast, QLocale's, vb::CDbl/Val/CDblOf..., the C
#   and C++ libraries' strtod/stod/atof/sscanf, outside:: and typed::
#   readers, by any path: straight, through a local, a local lambda, a
#   helper of any file whose parameter reaches a parser (followed from
#   helper to helper), or a helper of any file that returns such a value.
#   A whole-number parse (toInt, toLongLong, std::stoi...) is judged by the
#   field: a fault for a field named as a declared number column
#   (database/tables_columns.h: Amount, Price, Quantity, Rate, Counted), free
#   for an id or a flag. A parser taken as a value (&vb::CDbl, a
#   std::function of it) hides what it will read and is a fault itself. The
#   exceptions are named by function, with why (STORED_ALLOWED).
import argparse
import glob
import json
import os
import re
import sys

# Members that may start with a mark, each (file, qualified member), why:
# - the accounts as read: a read that failed leaves no row read, so a save
#   can only add beside what is stored.
MARK_MEMBERS_ALLOWED = {("src/shared/firmakonta.h", "firma::KontaOdczyt::mark")}

SEP = "\x1f"  # as tree_pass.py writes the facts of the number boxes
HOOK_SEP = "\x1e"  # and the fields of a function a hook's value names

# The box's own files, and the readers it calls.
NUMBER_FILES_ALLOWED = {"src/controls/numberbox.cpp", "src/controls/numberbox.h", "src/shared/typednumber.cpp",
                        "src/shared/typednumber.h"}
NUMBER_FOLDERS_NOT_CHECKED = ("src/platform/",)
# Helpers a widget's text may be handed to though they read a number in
# it, each with why:
# - numbering::CounterFromText: the document number boxes are text boxes,
#   no number boxes: they hold a number's pattern ("FV 12/2026"), and
#   numbering reads a counter from them by its own rule;
# - numbering::TypedCounter: that rule itself, the one reading of a typed
#   document number (a whole number from 1 to a counter's bound).
NUMBER_HELPERS_ALLOWED = {"numbering::CounterFromText", "numbering::TypedCounter", "opcje::NumberPatternExample"}
# Texts of widgets that are not number boxes yet reach a conversion, each
# (file, what the text is handed to). The tree pass found them where the
# spelling check before it did not (a local, a helper of another file); each
# is still to be made a number box, or, where the text is no number typed
# by the user (a drawn text, a pattern), its helper named above with why. A
# listed pair no longer found fails too, so that the list only shrinks.
NUMBER_STILL_TO_JUDGE = set()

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


def number_faults(facts, still_to_judge):
    def checked(f):
        # The program's windows only: a test reads what a window shows.
        return f["file"].startswith("src/") and f["file"] not in NUMBER_FILES_ALLOWED and \
            not f["file"].startswith(NUMBER_FOLDERS_NOT_CHECKED)

    readers = {}  # (function, parameter) -> what it reaches
    edges = []
    calls = []
    for f in facts:
        # The readers of numbers themselves (the platform's, the box's)
        # are the conversions: what they call inside is theirs.
        if f["rule"] in ("box_param", "box_call") and not checked(f):
            if f["rule"] == "box_param" or f["what"].split(SEP)[3] != "text":
                continue
        if f["rule"] == "box_param":
            usr, i, what = f["what"].split(SEP, 2)
            readers.setdefault((usr, int(i)), what)
        elif f["rule"] == "box_call":
            usr, j, name, label, caller = f["what"].split(SEP, 4)
            if name in NUMBER_HELPERS_ALLOWED:
                continue
            if label == "text":
                calls.append((f, (usr, int(j)), name))
            else:
                edges.append(((caller, int(label[1:])), (usr, int(j)), name))
    changed = True
    while changed:
        changed = False
        for source, target, name in edges:
            if target in readers and source not in readers:
                readers[source] = name + " (which reads it by " + readers[target] + ")"
                changed = True
    faults = []
    found = set()
    for f in facts:
        if f["rule"] == "box_read" and checked(f):
            conversion = f["what"].rsplit(" ", 1)[-1]
            found.add((f["file"], conversion))
            if (f["file"], conversion) not in still_to_judge:
                faults.append(f)
    for f, target, name in calls:
        if target in readers and checked(f):
            found.add((f["file"], name))
            if (f["file"], name) not in still_to_judge:
                faults.append(dict(f, what="a widget's text handed to %s, which reads it by %s" %
                                   (name, readers[target])))
    for file, name in sorted(still_to_judge - found):
        faults.append({"file": file, "line": 0, "what": "listed as reading a widget's text by %s, which it no longer "
                                                      "does: take it off the list" % name})
    return faults


# The read check of the windows that listen (tests/app/page_reads_test.cpp)
# opens each in its table kWindows, by the class that listens (the second
# field of an entry), and names in kNotWindows the listeners that are no
# window of their own, with why.
LISTENERS_TEST = "tests/app/page_reads_test.cpp"


def listeners_checked(root):
    text = open(os.path.join(root, LISTENERS_TEST), encoding="utf-8").read()
    named = {}
    for table, entry in (("const Window kWindows[] = {", r'\{"\w+",\s*"([\w:]+)"'),
                         ("} kNotWindows[] = {", r'\{"([\w:]+)",')):
        start = text.find(table)
        if start < 0:
            continue
        end = text.find("\n};", start)
        for m in re.finditer(entry, text[start:end]):
            named[m.group(1)] = table
    return named


def listener_faults(facts, checked):
    helpers = set()  # (function, parameter) whose context listens
    found = {}  # owner -> the fact of its listening
    calls = []
    for f in facts:
        if not f["file"].startswith("src/"):
            continue
        if f["rule"] == "listen":
            usr, owner, how = f["what"].split(SEP)
            if how == "own" or how == "this":
                found.setdefault(owner, f)
            else:
                helpers.add((usr, int(how[1:])))
        elif f["rule"] == "context_call":
            calls.append((f, f["what"].split(SEP)))
    changed = True
    while changed:
        changed = False
        for f, (callee, i, caller, owner, how, name) in calls:
            if (callee, int(i)) not in helpers:
                continue
            if how == "this":
                if owner not in found:
                    found[owner] = dict(f, what=name)
                    changed = True
            elif (caller, int(how[1:])) not in helpers:
                helpers.add((caller, int(how[1:])))
                changed = True
    faults = []
    for owner, f in sorted(found.items()):
        if owner not in checked:
            through = " (through %s)" % f["what"] if f["rule"] == "context_call" else ""
            faults.append(dict(f, what="%s listens%s, and no window of the read check opens it" % (owner, through)))
    for owner in sorted(set(checked) - set(found)):
        faults.append({"file": LISTENERS_TEST, "line": 0,
                       "what": "%s is listed, but it does not listen: take it off the list" % owner})
    return faults


# The floors of the folders under src/, as scripts/check_floors.cmake
# orders them for the includes (read from there: one list).
def floors(root):
    text = open(os.path.join(root, "scripts", "check_floors.cmake"), encoding="utf-8").read()
    m = re.search(r"set\(FLOORS\s+(.*?)\)", text, re.S)
    out = {}
    for i, floor in enumerate(re.findall(r'"([^"]+)"', m.group(1))):
        for name in floor.split(","):
            out[name] = i
    return out, HOOKS_HANDOVER


# The hooks' one written exception: the login and the main window open
# each other (one floor), both set by the wiring, so that neither includes
# the other.
HOOKS_HANDOVER = {"OpenMainWindow", "ShowLoginAfterPanel"}


def floor_of(path, table):
    parts = path.split("/")
    return table.get(parts[1]) if len(parts) > 2 and parts[0] == "src" else None


def hook_faults(facts, floors_and_handover):
    table, handover = floors_and_handover
    objects = {f["what"] for f in facts if f["rule"] == "hook_object"}
    hooks = {}
    forwarders = {}  # usr -> what the function that only calls on names
    callers = {}  # usr -> the files that call the function (or name it, as a slot)
    uses = {}  # hook usr -> [(file, function usr, thin)]
    setters = {}  # (function usr, parameter) -> (hook usr, its name)
    handed = []  # (fact, callee usr, argument, caller usr, parameters, names)
    settings = []  # (fact, hook usr, hook name, parameters, names)
    for f in facts:
        rule = f["rule"]
        if rule == "hook_field":
            usr, record, name = f["what"].split(SEP)
            if record in objects:
                hooks[usr] = (f["file"], name)
        elif rule == "hook_var":
            usr, name = f["what"].split(SEP)
            hooks[usr] = (f["file"], name)
        elif rule == "forwarder":
            usr, *names = f["what"].split(SEP)
            forwarders[usr] = names
        elif rule == "call_edge":
            callers.setdefault(f["what"], set()).add(f["file"])
        elif rule == "hook_use":
            usr, function, thin, shown = f["what"].split(SEP)
            uses.setdefault(usr, []).append((f["file"], function, thin == "thin", shown))
        elif rule == "hook_arg":
            callee, i, caller, params, *names = f["what"].split(SEP)
            handed.append((f, (callee, int(i)), caller, [int(p) for p in params.split(",") if p], names))
        elif rule == "hook_set":
            usr, name, function, params, *names = f["what"].split(SEP)
            settings.append((f, usr, name, function, [int(p) for p in params.split(",") if p], names))
    # A setter of a hook (its parameter is put in the hook), and a
    # function that hands its own parameter on to a setter, followed from
    # setter to setter: the hook is set where a function is handed to it.
    for f, usr, name, function, params, names in settings:
        for i in params:
            setters[(function, i)] = (usr, name)
    changed = True
    while changed:
        changed = False
        for f, target, caller, params, _ in handed:
            if target in setters:
                for j in params:
                    if (caller, j) not in setters:
                        setters[(caller, j)] = setters[target]
                        changed = True
    # A setting whose value is made of the setter's parameter (itself, or
    # wrapped in a lambda that calls it, maybe through a guard of a lower
    # floor) is judged at the setter's callers, by what they hand it.
    judged_settings = [(f, usr, name, names) for f, usr, name, _, params, names in settings if not params]
    for f, target, caller, params, names in handed:
        if target in setters and not params:
            usr, name = setters[target]
            judged_settings.append((f, usr, name, names))

    def follow(names):
        # A function that only calls on is judged by what it names, also
        # through a chain of them.
        out = []
        seen = set()
        queue = list(names)
        while queue:
            entry = queue.pop()
            fields = entry.split(HOOK_SEP)
            if len(fields) != 3 or fields[2] in seen:
                continue
            seen.add(fields[2])
            if fields[2] in forwarders:
                queue.extend(forwarders[fields[2]])
            else:
                out.append(fields)
        return out

    faults = []
    for f, usr, name, names in judged_settings:
        if usr not in hooks or not f["file"].startswith("src/") or name.split("::")[-1] in handover:
            continue
        declared = floor_of(hooks[usr][0], table)
        set_at = floor_of(f["file"], table)
        if declared is None or set_at is None:
            continue
        folder = hooks[usr][0].split("/")[1]
        if set_at <= declared:
            faults.append(dict(f, what="the hook %s of %s/ is set on its own floor or below it: call the function "
                                       "instead" % (name, folder)))
            continue
        judged = [(c, floor_of(c[0], table)) for c in follow(names)]
        judged = [(c, fl) for c, fl in judged if fl is not None]
        if judged and all(fl <= declared for _, fl in judged):
            named = ", ".join(sorted({"%s of %s/" % (c[1], c[0].split("/")[1]) for c, _ in judged}))
            faults.append(dict(f, what="the hook %s of %s/ is set to call %s: a call down the floors is a plain "
                                       "call, no hook" % (name, folder, named)))
            continue
        # A round trip: the hook is called only from the floor that sets
        # it (through a thin method, by that method's callers). A value
        # that names nothing of ours (a null, a lambda of the library's
        # calls only) is no call of that floor's.
        if not judged:
            continue
        floors_calling = set()
        through = set()
        for file, function, thin, shown in uses.get(usr, []):
            if not file.startswith("src/"):
                continue
            if thin:
                through.add(shown)
                floors_calling |= {floor_of(c, table) for c in callers.get(function, ()) if c.startswith("src/")}
            else:
                floors_calling.add(floor_of(file, table))
        if floors_calling == {set_at}:
            via = " (through %s)" % ", ".join(sorted(through)) if through else ""
            faults.append(dict(f, what="the hook %s of %s/ is called only from the floor of %s/%s, which sets it: a "
                                       "round trip; call what it is set to directly" %
                                       (name, folder, f["file"].split("/")[1], via)))
    return faults


# The stored reads (the rule "stored").
# The declared readers of a stored number: a value handed to one is read.
STORED_READERS = {
    "stored::FromText", "stored::FromDouble", "stored::FromInteger", "stored::Read", "stored::FromLayer",
    "stored::Declared", "stored::ReadCounter", "stored::TextHoldsNumber", "stored::NamesNotFinite",
    "companydb::Read", "companydb::ReadAsDeclared", "companydb::ReadCounter",
}
# Functions that take a value the layer handed out into a parse of their
# own, each with why:
STORED_ALLOWED = {
    # The data layer's own typed reads of a field: Field's declared value
    # converted as a QVariant converts it (a declared column's number is read
    # already, a text in the program's form by vb::CDbl).
    "db::Recordset::ValueDouble": "the layer's typed read",
    "db::Recordset::ValueText": "the layer's typed read",
    # The layer's conversion of a value written to a field to its column's
    # type (a copy of one field into another, an upgrade's step): what it
    # writes the write check holds to its column's bound.
    "db::internal::ToStorage": "the layer's conversion on write",
    # The invoice sums' quick path over many lines: FieldUtf8 hands out a
    # declared column's text only when its declaration gives that very text
    # (a plain number in bound), so it reads such a text, or one of a
    # computed or undeclared column, and a plain one ("123,45") as vb::CDbl
    # would; any other text goes through fakturyedit::Liczba.
    "StoredLineReader::Add": "the invoice sums' quick path",
    # The VB conversions of a value by its own type: a number stays the
    # number, a date the date, a text is no number read (CStr shows it,
    # CDate and IsDate read a date).
    "vb::CStr": "a value written as text by its type",
    "vb::CDate": "a date, not a number",
    "vb::IsDate": "a date, not a number",
    # The one reading of a document's number in its series, typed or kept as
    # text (kasa_raport.numer, magazyn_dokumenty_numery.numer): a whole
    # number from 1 to the counter's bound, none for anything else.
    "numbering::TypedCounter": "a series' counter, by its rule",
    # Texts of the program's own, no column's number: the widths of a
    # list's columns (the table sizes, one text joined by ';', each width
    # read as vb::Val reads it, a width no number keeping the column's own);
    # and the shop import's last counter in options, held to 1 .. 2^31-1
    # where it is read.
    "lvColData::GetSize": "the list's column widths, a text of its own",
    # The warehouse document's lines are its editor's grid texts: the stored
    # quantity and price shown (vb::CStr of the layer's declared value) and
    # typed over, read back on save as typed texts by outside::Parse. A line
    # whose stored value is out of bound holds the mark: untouched it is not
    # written, and one the save would write with the mark is refused
    # (stored::ShowsNoNumber), so the mark never reads back as 0.
    "magazyn::ZapiszDokument": "the document editor's grid texts",
    "mobile::StoredCounter": "the shop import's counter option",
}
# A parse of a whole number: judged by the field it reads.
STORED_WHOLE = re.compile(r"(::to(Int|UInt|Long|ULong|LongLong|ULongLong|Short|UShort)$|^std::sto(i|l|ll|ul|ull)$|"
                          r"^(std::)?(strtol|strtoll|strtoul|strtoull|atoi|atol|atoll)$|^vb::(CLng|CInt)$|"
                          r"<(bool|char|signed char|unsigned char|short|unsigned short|int|unsigned int|long|"
                          r"unsigned long|long long|unsigned long long)>$)")


def stored_faults(facts):
    columns = {}
    for f in facts:
        if f["rule"] == "number_column":
            kind, name = f["what"].split(SEP)
            columns.setdefault(name, kind)

    def checked(f, function):
        return f["file"].startswith("src/") and function not in STORED_ALLOWED and function not in STORED_READERS

    # A whole-number parse loses the fraction of an amount, a price, a
    # quantity or a rate; a counter is a whole number the layer holds to its
    # bound where it is written, as an id is.
    def is_fault(conversion, field):
        return not STORED_WHOLE.search(conversion) or columns.get(field, "companydb::Counted") != "companydb::Counted"

    def read_as(conversion, field):
        if STORED_WHOLE.search(conversion):
            return "%s, a field declared a number (%s)" % (conversion, columns[field].split("::")[-1])
        return conversion

    readers = {}  # (function, parameter) -> (what it reaches, the conversion at its end)
    returning = {}  # function -> where its stored value comes from
    edges = []
    returns = []
    param_calls = {}  # (helper, its parameter) -> [(the argument, its label)]
    lambda_args = []
    members = {}  # member -> (the field it holds, the function that put it there)
    member_sets = []
    for f in facts:
        if f["rule"] == "stored_param":
            usr, i, conversion, function = f["what"].split(SEP)
            if checked(f, function):
                readers.setdefault((usr, int(i)), (conversion, conversion))
        elif f["rule"] == "stored_call":
            usr, i, name, label, caller, function = f["what"].split(SEP)
            if label[0] == "q" and name not in STORED_READERS and function not in STORED_ALLOWED:
                edges.append(((caller, int(label[1:])), (usr, int(i)), name))
        elif f["rule"] == "stored_param_call":
            usr, j, k, label, function = f["what"].split(SEP)
            param_calls.setdefault((usr, int(j)), []).append((int(k), label))
        elif f["rule"] == "stored_lambda_arg":
            lambda_args.append(f)
        elif f["rule"] == "stored_member_set":
            usr, label, function = f["what"].split(SEP)
            if function in STORED_ALLOWED:
                continue
            if label.startswith("stored"):
                members.setdefault(usr, (label[len("stored:"):] if ":" in label else "", function))
            else:
                member_sets.append((usr, label, function))
        elif f["rule"] == "stored_return":
            usr, label, function = f["what"].split(SEP)
            if label.startswith("stored"):
                returning.setdefault(usr, function)
            else:
                returns.append((usr, label[2:], function))
    changed = True
    while changed:
        changed = False
        for source, target, name in edges:
            if target in readers and source not in readers:
                readers[source] = (name + " (which reads it by " + readers[target][0] + ")", readers[target][1])
                changed = True
        for usr, inner, function in returns:
            if inner in returning and usr not in returning:
                returning[usr] = function
                changed = True
        for usr, label, function in member_sets:
            if usr not in members and (label[2:] in returning if label[0] == "r" else label[2:] in members):
                members[usr] = ("", function)
                changed = True
    faults = []
    # A lambda that parses its argument, handed to a helper that calls it
    # with a stored value (its own read, or one its caller handed it here).
    handed = {}
    for f in facts:
        if f["rule"] == "stored_call":
            usr, i, name, label, caller, function = f["what"].split(SEP)
            handed.setdefault((f["file"], f["line"], usr), []).append((int(i), label))
    for f in lambda_args:
        usr, j, lam, name, function = f["what"].split(SEP)
        if not checked(f, function) or name in STORED_READERS:
            continue
        for k, label in param_calls.get((usr, int(j)), []):
            if (lam, k) not in readers:
                continue
            how, conversion = readers[(lam, k)]
            if label.startswith("stored"):
                field = label[len("stored:"):] if ":" in label else ""
                stored = is_fault(conversion, field)
            else:
                stored = any(i == int(label[1:]) and given.startswith("stored") and is_fault(conversion, "")
                             for i, given in handed.get((f["file"], f["line"], usr), []))
            if stored:
                faults.append(dict(f, what="a lambda that reads its argument by %s handed to %s, which gives it a "
                                           "stored value, in %s" % (how, name, function)))
                break
    for f in facts:
        rule = f["rule"]
        if rule == "stored_read":
            conversion, field, function = f["what"].split(SEP)
            if checked(f, function) and is_fault(conversion, field):
                named = " (the field %s)" % field if field else ""
                faults.append(dict(f, what="a stored value%s parsed by %s in %s" %
                                   (named, read_as(conversion, field), function)))
        elif rule == "stored_member_read":
            usr, conversion, function = f["what"].split(SEP)
            if usr in members and checked(f, function) and is_fault(conversion, members[usr][0]):
                faults.append(dict(f, what="a stored value that %s keeps in a member, parsed by %s in %s" %
                                   (members[usr][1], conversion, function)))
        elif rule == "stored_ret_read":
            usr, conversion, function = f["what"].split(SEP)
            if usr in returning and checked(f, function) and is_fault(conversion, ""):
                faults.append(dict(f, what="a stored value that %s hands out, parsed by %s in %s" %
                                   (returning[usr], conversion, function)))
        elif rule == "stored_call":
            usr, i, name, label, caller, function = f["what"].split(SEP)
            target = (usr, int(i))
            if target not in readers or name in STORED_READERS or not checked(f, function):
                continue
            how, conversion = readers[target]
            if label.startswith("stored"):
                field = label[len("stored:"):] if ":" in label else ""
                if is_fault(conversion, field):
                    faults.append(dict(f, what="a stored value handed to %s, which reads it by %s, in %s" %
                                       (name, how, function)))
            elif label.startswith("m:") and label[2:] in members and is_fault(conversion, members[label[2:]][0]):
                faults.append(dict(f, what="a stored value that %s keeps in a member, handed to %s, which reads it "
                                           "by %s, in %s" % (members[label[2:]][1], name, how, function)))
            elif label.startswith("r:") and label[2:] in returning and is_fault(conversion, ""):
                faults.append(dict(f, what="a stored value that %s hands out, handed to %s, which reads it by %s, "
                                           "in %s" % (returning[label[2:]], name, how, function)))
        elif rule == "stored_parser_value":
            name, function = f["what"].split(SEP)
            if checked(f, function):
                faults.append(dict(f, what="the parser %s taken as a value in %s: what it reads is out of sight; "
                                           "call it, or the column's reader" % (name, function)))
    return faults


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--work", required=True)
    ap.add_argument("--rule", required=True, choices=("marks", "clock", "numbers", "listeners", "hooks", "stored"))
    ap.add_argument("--root", help="the checkout (for the listeners' read check)")
    # The self-test judges its made-up trees without the list of today's.
    ap.add_argument("--no-list", dest="still_listed", action="store_false")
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
    elif a.rule == "hooks":
        faults = hook_faults(facts, floors(a.root))
        message = ("A hook is set on its own floor or below, to call what lies on its floor or below, or only "
                   "for the floor that sets it (the floors: scripts/check_floors.cmake); call it plainly:")
    elif a.rule == "listeners":
        faults = listener_faults(facts, listeners_checked(a.root))
        message = ("A window listens to the change notices that the read check (%s) does not open: open it in "
                   "kWindows by its class, or name it in kNotWindows with why:" % LISTENERS_TEST)
    elif a.rule == "stored":
        faults = stored_faults(facts)
        message = ("A value read from the firm's file is parsed as a number outside its column's reader; read it "
                   "by companydb::Read(field, <its column>) or stored::FromLayer(field) (src/platform/storedvalue.h):")
    elif a.rule == "numbers":
        faults = number_faults(facts, NUMBER_STILL_TO_JUDGE if a.still_listed else set())
        message = ("A window's text is read as a number outside its number box; make the box a NumberBox "
                   "(src/controls/numberbox.h) and read its value:")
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
