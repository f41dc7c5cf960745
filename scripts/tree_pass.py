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
import fcntl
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

FACTS_VERSION = "14"
# Between the fields of a fact of the number boxes (a name may hold any
# of the usual separators: operator|).
SEP = "\x1f"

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
# A widget's text, as the user typed it: these methods of a class that is a
# QWidget (QLineEdit, QTextEdit, QPlainTextEdit, QComboBox, a spin box, a
# class of ours derived from one).
WIDGET_TEXT = {"text", "displayText", "toPlainText", "currentText", "Text", "cleanText"}
# A widget's signal that hands its text to what listens (a lambda or a
# slot connected to it): the listener's first parameter is the text.
TEXT_SIGNALS = {"textChanged", "textEdited", "currentTextChanged", "textActivated", "textHighlighted"}
# What turns a text into a number: Qt's, the C and C++ libraries', and the
# program's readers of numbers.
NUMBER_CONVERSIONS = re.compile(
    r"^(QString::to(Double|Float|Int|UInt|Long|ULong|LongLong|ULongLong|Short|UShort)"
    r"|QStringView::to(Double|Float|Int|UInt|Long|ULong|LongLong|ULongLong|Short|UShort)"
    r"|QByteArray::to(Double|Float|Int|UInt|Long|ULong|LongLong|ULongLong|Short|UShort)"
    r"|QLocale::to(Double|Float|Int|UInt|Long|ULong|LongLong|ULongLong|Short|UShort)"
    r"|std::(stod|stof|stold|stoi|stol|stoll|stoul|stoull|from_chars)|(std::)?(strtod|strtof|strtold|strtol|strtoll"
    r"|strtoul|strtoull|atof|atoi|atol|atoll|sscanf)"
    r"|vb::(CDbl|Val|IsNumeric|CCur|CLng|CInt|CSng)|typed::(Read|Parse)|outside::(Read|Parse)"
    r"|stored::(FromText|FromDouble|FromInteger|Read|ReadCounter))$")
TEXT_TYPE = re.compile(r"^(const )?(QString|QStringView|std::basic_string<char.*>|std::basic_string_view<char.*>"
                       r"|QByteArray)( &| &&)?$")
# The stored reads (the rule "stored"): what the data layer hands out of a
# firm's file (a recordset's field, by name or place, as the layer reads it or
# as stored; its text; a statement's one value), and what parses a number
# out of a value beside the conversions above (a QVariant's own conversions,
# its value<T>() and qvariant_cast<T> of a number, vb's reader of a plain
# text). The rule judges which of them a stored value may reach.
LAYER_READS = {"db::Recordset::Field", "db::Recordset::operator[]", "db::Recordset::StoredField",
               "db::Recordset::ValueText", "db::Recordset::FieldByLiteral", "db::Database::Scalar"}
# The values of a row handed to an edit of many rows (Database::EditRows),
# as Field reads them, by the member's name.
LAYER_MEMBERS = {"values": {"db::Database::EditedRow::values"}}
# The field's text handed out through a pointer given as the second argument.
LAYER_TEXT_OUT = {"db::Recordset::FieldUtf8"}
STORED_PARSERS = re.compile(
    r"^(QVariant::to(Double|Float|Int|UInt|LongLong|ULongLong)|vb::CDblOf\w*)$")
# A template's conversion whose target is a number: a parse when the result is one.
STORED_CASTS = {"QVariant::value", "qvariant_cast"}
# The conversions the stored rule passes over: the declared readers and a
# test of a text (no number read).
STORED_NOT_PARSES = re.compile(r"^(stored::|vb::IsNumeric$)")
NUMBER_TYPES = {ci.TypeKind.BOOL, ci.TypeKind.CHAR_U, ci.TypeKind.UCHAR, ci.TypeKind.CHAR16, ci.TypeKind.CHAR32,
                ci.TypeKind.USHORT, ci.TypeKind.UINT, ci.TypeKind.ULONG, ci.TypeKind.ULONGLONG, ci.TypeKind.UINT128,
                ci.TypeKind.CHAR_S, ci.TypeKind.SCHAR, ci.TypeKind.WCHAR, ci.TypeKind.SHORT, ci.TypeKind.INT,
                ci.TypeKind.LONG, ci.TypeKind.LONGLONG, ci.TypeKind.INT128, ci.TypeKind.FLOAT, ci.TypeKind.DOUBLE,
                ci.TypeKind.LONGDOUBLE, ci.TypeKind.ENUM}
# A value that may hold a stored value as it came: a QVariant or a text.
HOLDER_TYPE = re.compile(r"^(const )?(QVariant|QString|QStringView|std::basic_string<char.*>|"
                         r"std::basic_string_view<char.*>|QByteArray|const char \*|char \*)( &| &&)?$")
# The declared number columns (database/tables_columns.h), by the kind
# each is declared with, so that the rule tells an amount from an id.
COLUMN_TYPE = re.compile(r"^(const )?(companydb|stored)::Column( &)?$")
COLUMN_KINDS = {"companydb::Amount", "companydb::Price", "companydb::Quantity", "companydb::Rate",
                "companydb::Counted"}
STEADY = re.compile(r"^(std::chrono::steady_clock|QElapsedTimer|QDeadlineTimer)(::|$)")


# Between the fields of a function a hook's value names (its declaring
# file, its name, its USR; a name may hold "|").
HOOK_SEP = "\x1e"


class HookState:
    """What the walk of one unit keeps for the hooks: the functions that
    reach one, the call edges written, and which declarations are hooks."""

    def __init__(self):
        self.functions = set()
        self.edges = set()
        self.known = {}

    def is_hook(self, decl):
        if decl is None or decl.kind not in (ci.CursorKind.FIELD_DECL, ci.CursorKind.VAR_DECL):
            return False
        try:
            return self.known[decl.hash]
        except KeyError:
            pass
        parent = decl.semantic_parent
        found = (decl.kind == ci.CursorKind.FIELD_DECL or
                 (parent is not None and parent.kind in (ci.CursorKind.NAMESPACE, ci.CursorKind.TRANSLATION_UNIT,
                                                         ci.CursorKind.STRUCT_DECL, ci.CursorKind.CLASS_DECL))) \
            and is_function_object(decl.type)
        self.known[decl.hash] = found
        return found

    def touched(self, node, aliases, inside_calls):
        # The hook the node reaches itself (not through a call nested in
        # it, unless inside_calls): a reference to one, or to a local it
        # was put in.
        stack = [node]
        while stack:
            x = stack.pop()
            if x is not node and not inside_calls and x.kind in (ci.CursorKind.CALL_EXPR, ci.CursorKind.LAMBDA_EXPR):
                continue
            if x.kind in (ci.CursorKind.DECL_REF_EXPR, ci.CursorKind.MEMBER_REF_EXPR) and x.referenced is not None:
                if x.referenced.hash in aliases:
                    return aliases[x.referenced.hash]
                if self.is_hook(x.referenced):
                    return x.referenced
            stack.extend(reversed(list(x.get_children())))
        return None
QUALIFIED = {}


def qualified(cursor):
    key = cursor.hash
    name = QUALIFIED.get(key)
    if name is None or name[0] != cursor:
        name = (cursor, qualified_uncached(cursor))
        QUALIFIED[key] = name
    return name[1]


def qualified_uncached(cursor):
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


def owner_of(function):
    parent = function.semantic_parent
    if parent is not None and parent.kind in (ci.CursorKind.CLASS_DECL, ci.CursorKind.STRUCT_DECL,
                                              ci.CursorKind.CLASS_TEMPLATE):
        return qualified(parent)
    return qualified(function)


def is_function_object(type_):
    return type_.get_canonical().spelling.startswith(("std::function<", "const std::function<"))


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


def stored_label(label):
    # The stored rule's labels ("stored", "stored:<field>", "q<i>", "r:<usr>",
    # "m:<usr>") beside the number boxes' ("text", "p<i>").
    return label[0] in "sqrm"


def is_number(cursor):
    # An expression (or a variable) whose value is a number, a truth value
    # or an enumerator: what it was worked out from is read already.
    if not (cursor.kind.is_expression() or cursor.kind == ci.CursorKind.VAR_DECL):
        return False
    t = cursor.type.get_canonical()
    if t.kind in (ci.TypeKind.LVALUEREFERENCE, ci.TypeKind.RVALUEREFERENCE):
        t = t.get_pointee().get_canonical()
    return t.kind in NUMBER_TYPES


def unwrapped(cursor):
    while cursor.kind == ci.CursorKind.UNEXPOSED_EXPR:
        inner = list(cursor.get_children())
        if len(inner) != 1:
            break
        cursor = inner[0]
    return cursor


class Walker:
    def __init__(self, root, places):
        self.root = root
        self.places = places
        self.facts = []
        self.seen = set()
        self.file_lambdas = {}
        self.active = set()
        self.locals = {}
        self.lambdas = {}
        self.our_files = {}
        self.hook_state = HookState()
        self.stored_init()

    def ours(self, cursor):
        f = cursor.location.file
        if f is None:
            return None
        try:
            return self.our_files[f.name]
        except KeyError:
            pass
        name = os.path.realpath(f.name)
        found = None
        for place in self.places:
            if name.startswith(place):
                found = os.path.relpath(name, self.root)
                break
        self.our_files[f.name] = found
        return found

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
        self.hooks(cursor, kind, function)
        self.stored_declarations(cursor, kind)
        if kind == ci.CursorKind.LAMBDA_EXPR:
            self.lambda_flow(cursor)
        if kind == ci.CursorKind.VAR_DECL and cursor.semantic_parent is not None and \
                cursor.semantic_parent.kind in (ci.CursorKind.NAMESPACE, ci.CursorKind.TRANSLATION_UNIT):
            lam = [x for x in cursor.walk_preorder() if x.kind == ci.CursorKind.LAMBDA_EXPR]
            if lam:
                self.file_lambdas[cursor.hash] = lam[0]
        elif kind in (ci.CursorKind.DECL_REF_EXPR, ci.CursorKind.MEMBER_REF_EXPR, ci.CursorKind.CALL_EXPR):
            self.reference(cursor)
            if kind == ci.CursorKind.CALL_EXPR and function is not None:
                self.context_call(cursor, function)
            if function is not None:
                self.floor_edge(cursor, kind, function)
        defined = kind in (ci.CursorKind.FUNCTION_DECL, ci.CursorKind.CXX_METHOD, ci.CursorKind.CONSTRUCTOR,
                           ci.CursorKind.DESTRUCTOR, ci.CursorKind.FUNCTION_TEMPLATE) and cursor.is_definition()
        if defined:
            self.flow(cursor)
            self.forwarder(cursor)
            function = cursor
        for child in cursor.get_children():
            self.visit(child, function)
        if defined and cursor.hash in self.hook_state.functions:
            self.hook_uses(cursor)

    # The hooks: a std::function kept at file or class scope (extern,
    # inline, static) or a member of a struct of which such an object is
    # kept (PageHooks); and each setting of one (its operator=, however its
    # object is reached: through a reference, a pointer, a setter's local)
    # with the functions of ours its value names (called, taken by address,
    # bound by std::bind, in a lambda, in a local lambda it names, and what
    # a helper of the file itself calls), each with the file that declares
    # it, so that the rule can judge the floors; and the parameters of the
    # function around it that the value is made of (a setter: the rule
    # judges what its callers hand it).
    def hooks(self, cursor, kind, function):
        if kind == ci.CursorKind.FIELD_DECL and is_function_object(cursor.type):
            self.add("hook_field", cursor, SEP.join((cursor.get_usr(), cursor.semantic_parent.get_usr(),
                                                     qualified(cursor))))
        elif kind == ci.CursorKind.VAR_DECL and cursor.semantic_parent is not None and \
                cursor.semantic_parent.kind in (ci.CursorKind.NAMESPACE, ci.CursorKind.TRANSLATION_UNIT,
                                                ci.CursorKind.STRUCT_DECL, ci.CursorKind.CLASS_DECL):
            if is_function_object(cursor.type):
                self.add("hook_var", cursor, SEP.join((cursor.get_usr(), qualified(cursor))))
            else:
                d = cursor.type.get_canonical().get_declaration()
                if d is not None and d.kind in (ci.CursorKind.STRUCT_DECL, ci.CursorKind.CLASS_DECL):
                    self.add("hook_object", cursor, d.get_usr())
        elif kind in (ci.CursorKind.DECL_REF_EXPR, ci.CursorKind.MEMBER_REF_EXPR) and function is not None:
            # A function that reaches a hook: how it calls it is read
            # once it has been walked (hook_uses).
            if self.hook_state.is_hook(cursor.referenced):
                self.hook_state.functions.add(function.hash)
        elif kind == ci.CursorKind.CALL_EXPR and cursor.spelling == "operator=":
            target = cursor.referenced
            if target is None or not qualified(target.semantic_parent or target).startswith("std::function"):
                return
            children = list(cursor.get_children())
            if len(children) < 2:
                return
            hook = None
            for x in children[0].walk_preorder():
                if x.kind in (ci.CursorKind.MEMBER_REF_EXPR, ci.CursorKind.DECL_REF_EXPR):
                    if x.referenced is not None and x.referenced.kind in (ci.CursorKind.FIELD_DECL,
                                                                          ci.CursorKind.VAR_DECL):
                        hook = x.referenced
                    break
            if hook is None:
                return
            callees = set()
            self.named_functions(children[1:], callees, 0, set())
            params = self.params_named(children[1:], function)
            self.add("hook_set", cursor, SEP.join((hook.get_usr(), qualified(hook),
                                                   function.get_usr() if function is not None else "",
                                                   ",".join(params)) + tuple(sorted(callees))))

    @staticmethod
    def params_named(nodes, function):
        # The indexes of the parameters of the function around the nodes
        # that they name.
        if function is None:
            return []
        # Only a parameter that holds a function: a hook made of a
        # number the setter was given is judged by what it calls.
        params = {p.hash: str(i) for i, p in
                  enumerate(a for a in function.get_children() if a.kind == ci.CursorKind.PARM_DECL)
                  if is_function_object(p.type) or "(*)(" in p.type.get_canonical().spelling}
        found = []
        for node in nodes:
            for x in node.walk_preorder():
                if x.kind == ci.CursorKind.DECL_REF_EXPR and x.referenced is not None and \
                        x.referenced.hash in params and params[x.referenced.hash] not in found:
                    found.append(params[x.referenced.hash])
        return found

    def named_functions(self, nodes, callees, depth, followed):
        for node in nodes:
            for x in node.walk_preorder():
                if x.kind not in (ci.CursorKind.DECL_REF_EXPR, ci.CursorKind.MEMBER_REF_EXPR,
                                  ci.CursorKind.CALL_EXPR) or x.referenced is None:
                    continue
                r = x.referenced
                if r.kind in (ci.CursorKind.FUNCTION_DECL, ci.CursorKind.CXX_METHOD, ci.CursorKind.CONSTRUCTOR,
                              ci.CursorKind.FUNCTION_TEMPLATE):
                    file = self.ours(r.canonical) or self.ours(r)
                    if file is None:
                        continue
                    # A constructor no one wrote (a temporary made to call
                    # a method on) does nothing of its own.
                    if r.kind == ci.CursorKind.CONSTRUCTOR and r.semantic_parent is not None and \
                            r.canonical not in [c.canonical for c in r.semantic_parent.get_children()]:
                        continue
                    # A helper of the file itself (a function no header
                    # declares): what it names counts, not the helper. A
                    # class of the file's own stands for itself.
                    body = r.get_definition() if r.kind == ci.CursorKind.FUNCTION_DECL else None
                    if file.endswith(".cpp") and body is not None and self.ours(body) == file and depth < 4:
                        if r.get_usr() not in followed:
                            followed.add(r.get_usr())
                            self.named_functions([c for c in body.get_children()
                                                  if c.kind == ci.CursorKind.COMPOUND_STMT], callees, depth + 1,
                                                 followed)
                        continue
                    callees.add(HOOK_SEP.join((file, qualified(r), r.get_usr())))
                elif r.kind == ci.CursorKind.VAR_DECL and depth < 3 and r.semantic_parent is not None and \
                        r.semantic_parent.kind not in (ci.CursorKind.NAMESPACE, ci.CursorKind.TRANSLATION_UNIT):
                    # A local the value names: what it was made from.
                    self.named_functions([c for c in r.get_children() if c.kind.is_expression()], callees,
                                         depth + 1, followed)

    # The floors' call edges. A function that only calls on ("{ return
    # f(x); }": one statement, no block, no branch) is written down with
    # what it names, so that the rule judges a hook set to call it by what
    # it calls. Each function of ours reached (called, or named, as a slot
    # is) is written down once per file that reaches it, so that the rule
    # finds the callers of a thin method over a hook. A call of a function
    # of ours handed a function (a lambda, &f, a bind, a std::function)
    # is written down with what that names and with the parameters of the
    # caller it is made of: a setter of a hook is judged at its callers.
    def forwarder(self, function):
        body = [c for c in function.get_children() if c.kind == ci.CursorKind.COMPOUND_STMT]
        if not body:
            return
        statements = list(body[0].get_children())
        if len(statements) != 1:
            return
        only = statements[0]
        if only.kind in (ci.CursorKind.IF_STMT, ci.CursorKind.FOR_STMT, ci.CursorKind.WHILE_STMT,
                         ci.CursorKind.DO_STMT, ci.CursorKind.SWITCH_STMT, ci.CursorKind.COMPOUND_STMT,
                         ci.CursorKind.DECL_STMT, ci.CursorKind.CXX_TRY_STMT, ci.CursorKind.CXX_FOR_RANGE_STMT):
            return
        if any(x.kind in (ci.CursorKind.LAMBDA_EXPR, ci.CursorKind.CONDITIONAL_OPERATOR) for x in only.walk_preorder()):
            return
        callees = set()
        self.named_functions([only], callees, 4, set())
        if callees:
            self.add("forwarder", function, SEP.join((function.get_usr(),) + tuple(sorted(callees))))

    def floor_edge(self, cursor, kind, function):
        target = cursor.referenced
        if target is None or target.kind not in (ci.CursorKind.FUNCTION_DECL, ci.CursorKind.CXX_METHOD,
                                                 ci.CursorKind.FUNCTION_TEMPLATE):
            return
        if kind == ci.CursorKind.CALL_EXPR:
            self.hook_argument(cursor, target, function)
        f = cursor.location.file
        key = (f.name if f is not None else None, target.hash)
        if key in self.hook_state.edges:
            return
        self.hook_state.edges.add(key)
        if self.ours(target) is None and self.ours(target.canonical) is None:
            return
        self.add("call_edge", cursor, target.get_usr())

    def hook_argument(self, call, target, function):
        if self.ours(target.canonical) is None and self.ours(target) is None:
            return
        for i, arg in enumerate(call.get_arguments()):
            t = arg.type.get_canonical().spelling
            if not (t.startswith(("std::function<", "const std::function<", "std::_Bind")) or "(lambda at " in t
                    or "(*)(" in t):
                continue
            callees = set()
            self.named_functions([arg], callees, 0, set())
            params = self.params_named([arg], function)
            self.add("hook_arg", arg, SEP.join((target.get_usr(), str(i), function.get_usr(), ",".join(params)) +
                                               tuple(sorted(callees))))

    # How a function calls the hooks it reaches: each call of one (called,
    # or handed to a function, as CallHook(hook, ...), also through a
    # local it was put in) is written down with whether the function is
    # thin, a function that does nothing but test and call the hook (a
    # guard of any form: `if (hook)`, `!hook`, `hook != nullptr`, an early
    # return), so that the rule takes a thin method's callers for the
    # hook's (a round trip through the main window).
    def hook_uses(self, function):
        body = [c for c in function.get_children() if c.kind == ci.CursorKind.COMPOUND_STMT]
        if not body:
            return
        state = self.hook_state
        aliases = {}
        for x in body[0].walk_preorder():
            if x.kind == ci.CursorKind.VAR_DECL:
                for init in (c for c in x.get_children() if c.kind.is_expression()):
                    hook = state.touched(init, aliases, True)
                    if hook is not None:
                        aliases[x.hash] = hook
        uses = []
        work = []

        def scan(node):
            for c in node.get_children():
                if c.kind == ci.CursorKind.CALL_EXPR:
                    hook = state.touched(c, aliases, False)
                    if hook is not None:
                        target = c.referenced
                        name = qualified(target) if target is not None else ""
                        if c.spelling == "operator()" or not (name.startswith("std::function") or
                                                              name in ("std::operator==", "std::operator!=")):
                            uses.append((c, hook))
                        continue
                    if c.referenced is not None:
                        work.append(c)
                scan(c)

        scan(body[0])
        thin = "thin" if not work else "work"
        for c, hook in uses:
            self.add("hook_use", c, SEP.join((hook.get_usr(), function.get_usr(), thin, qualified(function))))

    # Who listens to the change notices: a call of ChangeNotifier::Listen
    # names the function it stands in (a lambda's is the function around
    # it) and its owner (the class of a method, else the function), and
    # whether the context it listens for is one of the function's
    # parameters (then the function is a helper: its callers listen). A
    # call that hands the caller's own object (`this`) or one of its
    # parameters to a function is written down too, so that the rule can
    # follow a helper of any file back to the window that calls it.
    def context_call(self, c, function):
        target = c.referenced
        if target is None:
            return
        args = list(c.get_arguments())
        if qualified(target) == "ChangeNotifier::Listen":
            how = self.context_of(args[0], function) if args else None
            self.add("listen", c, SEP.join((function.get_usr(), owner_of(function), how or "own")))
            return
        for i, arg in enumerate(args):
            how = self.context_of(arg, function)
            if how is not None:
                self.add("context_call", c, SEP.join((target.get_usr(), str(i), function.get_usr(),
                                                      owner_of(function), how, qualified(target))))

    @staticmethod
    def context_of(arg, function):
        # "this" when the argument is the caller's own object, "p<i>" when
        # it is the caller's i-th parameter, else None.
        node = arg
        while node.kind == ci.CursorKind.UNEXPOSED_EXPR:
            inner = list(node.get_children())
            if len(inner) != 1:
                break
            node = inner[0]
        if node.kind == ci.CursorKind.CXX_THIS_EXPR:
            return "this"
        if node.kind == ci.CursorKind.DECL_REF_EXPR and node.referenced is not None and \
                node.referenced.kind == ci.CursorKind.PARM_DECL:
            params = [p for p in function.get_children() if p.kind == ci.CursorKind.PARM_DECL]
            for i, p in enumerate(params):
                if p == node.referenced:
                    return "p%d" % i
        return None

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

    # A number box's text, by any path. In each function (a lambda is part
    # of the function it stands in): the labels an expression carries are
    # "text" when a widget's text is in it, "p<i>" when the function's i-th
    # parameter is, and those of the locals in it (a local takes the labels
    # of its initializer and of what is assigned to it). A conversion that
    # is given (or called on) an expression with "text" is a fault; one with
    # "p<i>" makes the function a reader of its i-th parameter; a call that
    # hands such an expression to a function is written down, so that the
    # rule can follow it into a helper of any file.
    def flow(self, function):
        params = {}
        for i, p in enumerate(a for a in function.get_children() if a.kind == ci.CursorKind.PARM_DECL):
            # Only a text is followed into a helper: a parameter of a
            # record or a number is no widget's text, whatever is in it.
            if TEXT_TYPE.search(p.type.get_canonical().spelling):
                params[p.hash] = "p%d" % i
        body = [c for c in function.get_children() if c.kind == ci.CursorKind.COMPOUND_STMT]
        if not body:
            return
        self.locals = {}
        self.lambdas = {}
        self.usr = function.get_usr()
        self.stored_flow(function)
        for _ in range(2):
            self.events = []
            self.scan(body[0], params)
        for event in self.events:
            self.add_event(event)

    def labels(self, cursor, params):
        found = set()
        stored = self.label_walk(cursor, params, found)
        if stored:
            found |= stored
        return found

    # The labels of an expression: a widget's text and the function's text
    # parameters ("text", "p<i>") wherever they stand in it, into `found`;
    # the stored rule's labels (stored_label) returned, and left out where
    # they stand below a value that is a number already (a stored id read as
    # a number and handed to a lookup is no stored text any more).
    def label_walk(self, c, params, found):
        stored = None
        kind = c.kind
        if kind == ci.CursorKind.CALL_EXPR:
            if c.spelling in WIDGET_TEXT:
                target = c.referenced
                if target is not None and target.semantic_parent is not None and \
                        self.is_widget(target.semantic_parent):
                    found.add("text")
            if self.reads_by_column(c.referenced):
                # What a declared reader gives is read: its arguments'
                # labels stop here (the text found in them is no stored
                # value any more).
                self.label_walk_box(c, params, found)
                return None
            source = self.stored_source(c)
            if source is not None:
                stored = {source}
        elif kind == ci.CursorKind.DECL_REF_EXPR and c.referenced is not None:
            h = c.referenced.hash
            if h in params:
                found.add(params[h])
            for label in self.locals.get(h, ()):
                if stored_label(label):
                    stored = (stored or set()) | {label}
                else:
                    found.add(label)
            q = self.stored_params.get(h)
            if q is not None:
                stored = (stored or set()) | {q}
        elif kind == ci.CursorKind.MEMBER_REF_EXPR and c.referenced is not None:
            if c.spelling in LAYER_MEMBERS and qualified(c.referenced) in LAYER_MEMBERS[c.spelling]:
                stored = {"stored"}
            else:
                member = self.holder_member(c.referenced)
                if member is not None:
                    stored = {member}
        for child in c.get_children():
            got = self.label_walk(child, params, found)
            if got and not is_number(child):
                stored = got if stored is None else stored | got
        return stored

    def is_widget(self, record, depth=0):
        if depth > 12 or record is None:
            return False
        if qualified(record) == "QWidget":
            return True
        for base in record.get_children():
            if base.kind == ci.CursorKind.CXX_BASE_SPECIFIER:
                d = base.type.get_declaration()
                if d is not None and self.is_widget(d.get_definition() or d, depth + 1):
                    return True
        return False

    def scan(self, cursor, params):
        for c in cursor.get_children():
            kind = c.kind
            if kind == ci.CursorKind.VAR_DECL:
                inits = [x for x in c.get_children() if x.kind.is_expression()]
                if inits:
                    lam = [x for x in inits[-1].walk_preorder() if x.kind == ci.CursorKind.LAMBDA_EXPR]
                    if lam:
                        self.lambdas[c.hash] = lam[0]
                    got = self.labels(inits[-1], params)
                    if is_number(c):
                        got = {label for label in got if not stored_label(label)}
                    self.locals[c.hash] = self.locals.get(c.hash, set()) | got
            elif kind == ci.CursorKind.CALL_EXPR:
                self.call(c, params)
            elif kind == ci.CursorKind.RETURN_STMT:
                self.stored_return(c, params)
            elif kind == ci.CursorKind.DECL_REF_EXPR:
                self.stored_parser_value(c)
            self.scan(c, params)

    def call(self, c, params):
        children = list(c.get_children())
        self.stored_callee(c, children)
        self.stored_param_call(c, children)
        if c.spelling in ("operator=", "operator+="):
            if children and children[0].kind == ci.CursorKind.DECL_REF_EXPR and children[0].referenced is not None:
                h = children[0].referenced.hash
                self.locals[h] = self.locals.get(h, set()) | self.labels(c, params)
            elif children:
                self.stored_member_set(children, params)
            return
        target = c.referenced
        # A local lambda called: its parameters are the call's arguments.
        if children and c.spelling == "operator()":
            refs = [x for x in children[0].walk_preorder() if x.kind == ci.CursorKind.DECL_REF_EXPR]
            h = refs[0].referenced.hash if refs and refs[0].referenced is not None else None
            lam = self.lambdas.get(h) or self.file_lambdas.get(h)
            if lam is not None:
                lparams = [x for x in lam.get_children() if x.kind == ci.CursorKind.PARM_DECL]
                args = [x for x in children[1:] if x.spelling != "operator()"]
                inner = {}
                for i, p in enumerate(lparams):
                    if i < len(args):
                        got = self.labels(args[i], params)
                        if got:
                            inner[p.hash] = got
                if inner:
                    self.lambda_call(lam, inner, c)
                return
        if target is None:
            return
        name = qualified(target)
        if name == "QObject::connect":
            self.connect(c, list(c.get_arguments()))
            return
        if NUMBER_CONVERSIONS.match(name):
            got = self.labels(c, params)
            self.events.append((c, name, got))
            return
        parse = self.stored_parser(c, name)
        if parse is not None:
            got = {label for label in self.labels(c, params) if stored_label(label)}
            if got:
                self.events.append((c, ("parse", parse), got))
            return
        args = list(c.get_arguments())
        if name in LAYER_TEXT_OUT:
            self.stored_text_out(c, args)
        if self.ours(target) is not None:
            self.stored_lambda_args(c, target, args)
        for i, arg in enumerate(args):
            got = self.labels(arg, params)
            if got:
                self.stored_follows(target, i)
                self.events.append((c, ("call", target.get_usr(), i, name), got))

    # A connection of a widget's text signal: the lambda connected is
    # scanned with its first parameter the widget's text, and a slot (a
    # method, of any file) is written down as a helper handed the text.
    def connect(self, c, args):
        signal = None
        for i, arg in enumerate(args):
            method = self.method_of(arg)
            if method is None:
                continue
            if signal is None:
                if method.spelling in TEXT_SIGNALS and method.semantic_parent is not None and \
                        self.is_widget(method.semantic_parent):
                    signal = i
                    continue
                return
            self.events.append((c, ("call", method.get_usr(), 0, qualified(method)), {"text"}))
            return
        if signal is None:
            return
        for arg in args[signal + 1:]:
            lam = self.lambda_of(arg)
            if lam is not None:
                lparams = [x for x in lam.get_children() if x.kind == ci.CursorKind.PARM_DECL]
                if lparams:
                    self.lambda_call(lam, {lparams[0].hash: {"text"}}, c)
                return

    def lambda_of(self, arg):
        # The lambda an argument is: written there, or a local or a file's
        # lambda it names.
        for x in arg.walk_preorder():
            if x.kind == ci.CursorKind.LAMBDA_EXPR:
                return x
            if x.kind == ci.CursorKind.DECL_REF_EXPR and x.referenced is not None:
                lam = self.lambdas.get(x.referenced.hash) or self.file_lambdas.get(x.referenced.hash)
                if lam is not None:
                    return lam
        return None

    @staticmethod
    def method_of(arg):
        # The method an argument names (&Class::method), if it is one.
        for x in arg.walk_preorder():
            if x.kind in (ci.CursorKind.LAMBDA_EXPR, ci.CursorKind.CALL_EXPR):
                return None
            if x.kind in (ci.CursorKind.DECL_REF_EXPR, ci.CursorKind.MEMBER_REF_EXPR) and x.referenced is not None:
                return x.referenced if x.referenced.kind == ci.CursorKind.CXX_METHOD else None
        return None

    def lambda_call(self, lam, inner, call):
        # The lambda's body with its parameters carrying the call's labels
        # (once at a time: a lambda that calls itself is not followed again).
        if lam.hash in self.active or len(self.active) > 8:
            return
        self.active.add(lam.hash)
        saved = dict(self.locals)
        for h, got in inner.items():
            self.locals[h] = got
        before = len(self.events)
        body = [x for x in lam.get_children() if x.kind == ci.CursorKind.COMPOUND_STMT]
        if body:
            self.scan(body[0], {})
        # What the lambda's body finds is found at the call.
        for i in range(before, len(self.events)):
            c, what, got = self.events[i]
            self.events[i] = (call, what, got)
        self.locals = saved
        self.active.discard(lam.hash)

    def add_event(self, event):
        c, what, got = event
        box = {label for label in got if not stored_label(label)}
        if len(box) != len(got):
            self.stored_event(c, what, got - box)
        got = box
        if isinstance(what, tuple) and what[0] != "call":
            return
        if isinstance(what, tuple):
            _, usr, i, name = what
            for label in got:
                self.add("box_call", c, SEP.join((usr, str(i), name, label, self.usr)))
        else:
            for label in got:
                if label == "text":
                    self.add("box_read", c, "a widget's text read as a number by " + what)
                else:
                    self.add("box_param", c, SEP.join((self.usr, label[1:], what)))

    # The stored reads. A value the data layer hands out (LAYER_READS, and
    # the text FieldUtf8 hands out through its pointer) carries the label
    # "stored" ("stored:<field>" when the field is named by a literal), a
    # parameter of a QVariant or a text "q<i>", and a call of a function of
    # ours that gives a QVariant or a text "r:<its usr>" (the rule knows
    # which of those return a stored value). They travel as the number
    # boxes' labels do: through locals, local lambdas and the arguments of
    # a call. What the pass writes: a parse of a labelled value
    # (stored_read, stored_param, stored_ret_read), a labelled value handed
    # to a function of ours whose parameter holds a QVariant or a text
    # (stored_call), a labelled value returned (stored_return), a number
    # parser taken as a value rather than called (stored_parser_value), and
    # the declared number columns with their kinds (number_column).
    def stored_init(self):
        self.our_files = {}
        self.stored_params = {}
        self.stored_follow = {}
        self.callees = set()
        self.field_names = {}
        self.fname = ""
        self.returns_holder = False
        self.param_list = []
        self.lambda_only = False
        self.template_usrs = {}
        self.members = {}
        self.column_readers = {}

    def stored_flow(self, function):
        self.stored_params = {}
        self.param_list = [a for a in function.get_children() if a.kind == ci.CursorKind.PARM_DECL]
        for i, p in enumerate(self.param_list):
            if HOLDER_TYPE.search(p.type.get_canonical().spelling):
                self.stored_params[p.hash] = "q%d" % i
        self.fname = qualified(function)
        self.returns_holder = bool(HOLDER_TYPE.search(function.result_type.get_canonical().spelling))
        self.callees = set()
        self.lambda_only = False

    # A lambda handed to a function (a reader given to a helper that feeds
    # it the field, as a std::function, a pointer or a template's argument):
    # the lambda is judged as a function of its own, by the parameters it
    # parses (stored_param under its own name, "lambda:<file>:<offset>"),
    # the helper by what it calls its parameter with (stored_param_call),
    # and the call by which lambda it hands to which parameter
    # (stored_lambda_arg).
    @staticmethod
    def lambda_name(lam, file):
        return "lambda:%s:%d" % (file, lam.extent.start.offset)

    def lambda_flow(self, lam):
        params = [x for x in lam.get_children() if x.kind == ci.CursorKind.PARM_DECL]
        if not any(HOLDER_TYPE.search(p.type.get_canonical().spelling) for p in params):
            return
        body = [x for x in lam.get_children() if x.kind == ci.CursorKind.COMPOUND_STMT]
        file = self.ours(lam)
        if not body or file is None:
            return
        self.stored_params = {p.hash: "q%d" % i for i, p in enumerate(params)
                              if HOLDER_TYPE.search(p.type.get_canonical().spelling)}
        self.param_list = params
        self.locals = {}
        self.lambdas = {}
        self.usr = self.lambda_name(lam, file)
        self.fname = "a lambda"
        self.returns_holder = False
        self.callees = set()
        self.lambda_only = True
        for _ in range(2):
            self.events = []
            self.scan(body[0], {})
        for c, what, got in self.events:
            self.stored_event(c, what, {label for label in got if label[0] == "q"})
        self.lambda_only = False

    def stored_param_call(self, c, children):
        # A call of one of the function's own parameters (a std::function,
        # a pointer, a template's callable): what it is given.
        target = c.referenced
        param = None
        args = []
        if target is not None and target.kind == ci.CursorKind.PARM_DECL:
            param, args = target, list(c.get_arguments()) or children[1:]
        elif c.spelling == "operator()" and children:
            first = unwrapped(children[0])
            if first.kind == ci.CursorKind.DECL_REF_EXPR and first.referenced is not None and \
                    first.referenced.kind == ci.CursorKind.PARM_DECL:
                param, args = first.referenced, [x for x in children[1:] if x.spelling != "operator()"]
        if param is None or self.lambda_only:
            return
        j = next((i for i, p in enumerate(self.param_list) if p == param), None)
        if j is None:
            return
        for k, arg in enumerate(args):
            for label in self.labels(arg, {}):
                if label.startswith("stored") or label[0] == "q":
                    self.add("stored_param_call", c, SEP.join((self.usr, str(j), str(k), label, self.fname)))

    def stored_lambda_args(self, c, target, args):
        if self.lambda_only:
            return
        file = None
        for j, arg in enumerate(args):
            lam = self.lambda_of(arg)
            if lam is None:
                continue
            file = file or self.ours(lam)
            if file is not None:
                self.add("stored_lambda_arg", c, SEP.join((self.template_usr(target), str(j),
                                                           self.lambda_name(lam, file), qualified(target),
                                                           self.fname)))

    @staticmethod
    def template_usr(target):
        # A call of a function template's specialization names the template.
        try:
            t = ci.conf.lib.clang_getSpecializedCursorTemplate(target)
        except Exception:
            t = None
        if t is not None and not t.kind.is_invalid() and t.get_usr():
            return t.get_usr()
        return target.get_usr()

    def stored_source(self, c):
        target = c.referenced
        if target is None:
            return None
        name = qualified(target)
        if name in LAYER_READS:
            return "stored:" + self.field_name(c) if self.field_name(c) else "stored"
        if target.kind in (ci.CursorKind.FUNCTION_DECL, ci.CursorKind.CXX_METHOD, ci.CursorKind.FUNCTION_TEMPLATE) \
                and not name.startswith("db::") and self.ours(target) is not None and \
                HOLDER_TYPE.search(c.type.get_canonical().spelling):
            return "r:" + target.get_usr()
        return None

    def field_name(self, c):
        # The field's name when the call names it by a literal (a string,
        # QStringLiteral): the first literal text after the field's read.
        start = c.extent.start
        key = (start.file.name if start.file is not None else "", start.offset)
        if key in self.field_names:
            return self.field_names[key]
        name = ""
        after = False
        for t in c.get_tokens():
            if t.spelling in ("Field", "StoredField", "[", "ValueText"):
                after = True
            elif after and t.kind == ci.TokenKind.LITERAL and t.spelling.startswith('"'):
                name = t.spelling.strip('"').lower()
                break
            elif after and t.spelling in (")", "]"):
                break
        self.field_names[key] = name
        return name

    def stored_return(self, c, params):
        if not self.returns_holder:
            return
        for e in c.get_children():
            for label in self.labels(e, params):
                if label.startswith(("stored", "r:")):
                    self.add("stored_return", c, SEP.join((self.usr, label, self.fname)))

    def reads_by_column(self, target):
        # A declared reader: stored:: and companydb:: functions, and a
        # function of any file given a column's declaration (a value read
        # "by its column", say LiczbaTekst(field, companydb::towar::stan)).
        if target is None:
            return False
        key = target.hash
        got = self.column_readers.get(key)
        if got is not None and got[0] == target:
            return got[1]
        name = qualified(target)
        reads = name.startswith(("stored::", "companydb::"))
        if not reads and target.kind in (ci.CursorKind.FUNCTION_DECL, ci.CursorKind.CXX_METHOD,
                                         ci.CursorKind.FUNCTION_TEMPLATE):
            try:
                reads = any(COLUMN_TYPE.search(t.get_canonical().spelling) for t in target.type.argument_types())
            except Exception:
                reads = False
        self.column_readers[key] = (target, reads)
        return reads

    def label_walk_box(self, c, params, found):
        # The number boxes' labels of a tree, the stored ones left out.
        for child in c.get_children():
            self.label_walk(child, params, found)

    def stored_callee(self, c, children):
        # The function a call calls by name is no parser taken as a value.
        if children:
            callee = unwrapped(children[0])
            if callee.kind == ci.CursorKind.DECL_REF_EXPR and callee.referenced is not None and \
                    c.referenced is not None and callee.referenced == c.referenced:
                self.callees.add(callee.extent.start.offset)

    # A member of a record that holds a QVariant or a text ("m:<usr>"): a
    # loader that puts a field in it (stored_member_set) hands the window a
    # stored value as surely as a return does.
    def holder_member(self, field):
        key = field.hash
        if key in self.members:
            got = self.members[key]
            if got is None or got[0] == field:
                return got and got[1]
        member = None
        if field.kind == ci.CursorKind.FIELD_DECL and HOLDER_TYPE.search(field.type.get_canonical().spelling):
            member = "m:" + field.get_usr()
        self.members[key] = (field, member) if member else None
        return member

    def stored_member_set(self, children, params):
        if self.lambda_only:
            return
        left = unwrapped(children[0])
        if left.kind != ci.CursorKind.MEMBER_REF_EXPR or left.referenced is None:
            return
        member = self.holder_member(left.referenced)
        if member is None:
            return
        for right in children[1:]:
            if right.spelling.startswith("operator"):
                continue
            for label in self.labels(right, params):
                if label.startswith(("stored", "r:", "m:")) and label != member:
                    self.add("stored_member_set", left, SEP.join((member[2:], label, self.fname)))

    def stored_parser(self, c, name):
        if STORED_PARSERS.match(name):
            return name
        if name in STORED_CASTS and is_number(c):
            return "%s<%s>" % (name, c.type.get_canonical().spelling)
        return None

    def is_parser(self, name):
        return (NUMBER_CONVERSIONS.match(name) or STORED_PARSERS.match(name)) and not STORED_NOT_PARSES.match(name)

    def stored_parser_value(self, c):
        # A parser named but not called here (&vb::CDbl, a std::function
        # made of it, bound by std::bind): what it will read is out of sight.
        target = c.referenced
        if target is None or target.kind not in (ci.CursorKind.FUNCTION_DECL, ci.CursorKind.CXX_METHOD,
                                                 ci.CursorKind.FUNCTION_TEMPLATE):
            return
        if c.extent.start.offset in self.callees or self.lambda_only:
            return
        name = qualified(target)
        if self.is_parser(name):
            self.add("stored_parser_value", c, SEP.join((name, self.fname)))

    def stored_text_out(self, c, args):
        # FieldUtf8(i, &text, &size): the local `text` points at the
        # field's stored text.
        if len(args) < 2:
            return
        for x in args[1].walk_preorder():
            if x.kind == ci.CursorKind.DECL_REF_EXPR and x.referenced is not None:
                h = x.referenced.hash
                self.locals[h] = self.locals.get(h, set()) | {"stored"}
                return

    def stored_follows(self, target, i):
        # A stored value is followed into a function of ours whose i-th
        # parameter may hold it as it came (a QVariant or a text).
        key = (target.get_usr(), i)
        if key in self.stored_follow:
            return
        self.template_usrs[key[0]] = self.template_usr(target)
        follow = False
        if self.ours(target) is not None:
            try:
                types = list(target.type.get_canonical().argument_types())
            except Exception:
                types = []
            follow = i < len(types) and bool(HOLDER_TYPE.search(types[i].get_canonical().spelling))
        self.stored_follow[key] = follow

    def stored_event(self, c, what, got):
        if isinstance(what, str) or what[0] == "parse":
            conversion = what if isinstance(what, str) else what[1]
            if STORED_NOT_PARSES.match(conversion):
                return
            for label in got:
                if label.startswith("stored"):
                    field = label[len("stored:"):] if ":" in label else ""
                    self.add("stored_read", c, SEP.join((conversion, field, self.fname)))
                elif label[0] == "q":
                    self.add("stored_param", c, SEP.join((self.usr, label[1:], conversion, self.fname)))
                elif label[0] == "m":
                    self.add("stored_member_read", c, SEP.join((label[2:], conversion, self.fname)))
                else:
                    self.add("stored_ret_read", c, SEP.join((label[2:], conversion, self.fname)))
        elif what[0] == "call":
            _, usr, i, name = what
            if not self.stored_follow.get((usr, i)):
                return
            usr = self.template_usrs.get(usr, usr)
            for label in got:
                self.add("stored_call", c, SEP.join((usr, str(i), name, label, self.usr, self.fname)))

    def stored_declarations(self, cursor, kind):
        # A declared number column (companydb::Amount(Double("kwota")) and
        # its kin), by its kind and name; and a parser taken as a value at
        # file scope (a constant pointer to vb::CDbl).
        if kind == ci.CursorKind.CALL_EXPR and cursor.referenced is not None:
            name = qualified(cursor.referenced)
            if name in COLUMN_KINDS:
                for t in cursor.get_tokens():
                    if t.kind == ci.TokenKind.LITERAL and t.spelling.startswith('"'):
                        self.add("number_column", cursor, SEP.join((name, t.spelling.strip('"').lower())))
                        break
        elif kind == ci.CursorKind.VAR_DECL and cursor.semantic_parent is not None and \
                cursor.semantic_parent.kind in (ci.CursorKind.NAMESPACE, ci.CursorKind.TRANSLATION_UNIT):
            nodes = list(cursor.walk_preorder())
            called = set()
            for x in nodes:
                if x.kind == ci.CursorKind.CALL_EXPR:
                    first = next(iter(x.get_children()), None)
                    inner = unwrapped(first).referenced if first is not None else None
                    if inner is not None and x.referenced is not None and inner == x.referenced:
                        called.add(unwrapped(first).extent.start.offset)
            for x in nodes:
                if x.kind == ci.CursorKind.DECL_REF_EXPR and x.referenced is not None and \
                        x.extent.start.offset not in called and \
                        x.referenced.kind in (ci.CursorKind.FUNCTION_DECL, ci.CursorKind.CXX_METHOD) and \
                        self.is_parser(qualified(x.referenced)):
                    self.add("stored_parser_value", x, SEP.join((qualified(x.referenced), qualified(cursor))))

    def reaches_steady(self, cursor, depth=0):
        # Straight, or through a local the count was put in first (what
        # the local was made from).
        for c in cursor.walk_preorder():
            if c.kind in (ci.CursorKind.DECL_REF_EXPR, ci.CursorKind.MEMBER_REF_EXPR, ci.CursorKind.CALL_EXPR,
                          ci.CursorKind.TYPE_REF):
                target = c.referenced
                if target is not None and STEADY.match(qualified(target)):
                    return True
                if c.kind == ci.CursorKind.DECL_REF_EXPR and target is not None and depth < 3 and \
                        target.kind == ci.CursorKind.VAR_DECL and target.semantic_parent is not None and \
                        target.semantic_parent.kind not in (ci.CursorKind.NAMESPACE, ci.CursorKind.TRANSLATION_UNIT):
                    if any(self.reaches_steady(x, depth + 1) for x in target.get_children() if x.kind.is_expression()):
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
    if out in CHECKED_PCH:
        return CHECKED_PCH[out]
    # One part makes it while the others, started beside it, wait.
    with open(os.path.join(work, "pch-" + key + ".lock"), "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        return make_precompiled(out, key, clang, work, args, pch, directory)


def make_precompiled(out, key, clang, work, args, pch, directory):
    # One made before is used while clang still takes it: a header of the
    # system it holds may have been updated since (a package installed).
    if os.path.exists(out) and pch_holds(out, args, directory, work):
        CHECKED_PCH[out] = out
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
    CHECKED_PCH[out] = out if pch_holds(out, args, directory, work) else None
    return CHECKED_PCH[out]


CHECKED_PCH = {}


def pch_holds(pch, args, directory, work):
    empty = os.path.join(work, "pch-check-%d.cpp" % os.getpid())
    with open(empty, "w", encoding="utf-8") as f:
        f.write("\n")
    try:
        tu = ci.Index.create().parse(empty, args=args + ["-include-pch", pch])
        return not any(d.severity >= ci.Diagnostic.Error for d in tu.diagnostics)
    except ci.TranslationUnitLoadError:
        return False
    finally:
        os.remove(empty)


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
    QUALIFIED.clear()
    walker = Walker(root, places)
    walker.top(tu)
    QUALIFIED.clear()
    included = {os.path.realpath(file)}
    for inc in tu.get_includes():
        name = os.path.realpath(inc.include.name)
        if any(name.startswith(p) for p in places) or name.startswith(os.path.realpath(directory)):
            included.add(name)
    return errors, shown, walker.facts, included


def main():
    sys.setrecursionlimit(20000)
    ap = argparse.ArgumentParser()
    ap.add_argument("--root", required=True)
    ap.add_argument("--work", required=True)
    ap.add_argument("--commands")
    ap.add_argument("--unit", action="append")
    ap.add_argument("--part", type=int, default=1)
    ap.add_argument("--parts", type=int, default=1)
    ap.add_argument("rest", nargs="*")
    a = ap.parse_args()
    root = os.path.realpath(a.root)
    places = [os.path.join(root, p) + os.sep for p in ("src", "fuzz", "tests", "bench")]
    units = []
    if a.unit:
        for unit in a.unit:
            units.append((os.path.realpath(unit), ["-x", "c++"] + a.rest, [], os.getcwd()))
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
