#!/usr/bin/env python3
# The tree rules on small made-up trees: each case writes one new file of
# the program beside a stand-in of the mark's header (the same shape as
# src/shared/recordmark.h: explicit constructors, no default), runs the
# clang pass on it and the rule on the pass's facts, and compares the outcome
# and the file and line named. The cases are the shapes real code takes: a
# save declared with a default mark however written, members and file-level
# marks starting as New, the clock reached by every path C++, the C
# library and Qt offer, a widget's text reaching a conversion to a number
# straight, through a local, a lambda, a helper of another file or a
# signal connected to a lambda or a slot, and a class that listens to the
# change notices (itself or through helpers) that the read check's table
# does not open, and a hook set (through a reference, a pointer, a bind, a
# local lambda, a setter, helpers and forwarders) to call only what lies on
# its own floor or below, set on its own floor, or called only from the
# floor that sets it (through a thin method, however guarded), beside the
# sound forms that must pass; and a value read from the firm's file
# reaching a parser of a number (each parser, a pointer to one, a local, a
# lambda, a reader or a returner of another file, a new parse in the
# readers' own file) beside the declared reads that pass. A case may write
# several files (a helper in one, its caller in another). The pass itself is tried too: a unit clang
# refuses, a file that does not compile alone, stamps, and a made-up build's
# compilation database (unity batches, a fuzz target, a test passed over,
# the precompiled header's headers).
#
#   tree_rules_test.py --work <scratch folder>
import concurrent.futures
import json
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import tree_rules  # noqa: E402  (the list the rules judge with)
PYTHON = sys.executable

try:
    import clang.cindex  # noqa: F401
except ImportError:
    print("clang's Python bindings are not installed (package python3-clang-14): the check's test was passed over")
    sys.exit(0)

MARK_HEADER = """#pragma once
#include <cstdint>
namespace db { class Database; }
namespace recordmark {
struct New {};
struct Mark {
  bool Taken() const { return value_ >= 0; }
  Mark() = delete;
  constexpr explicit Mark(New) {}
 private:
  friend Mark Take(db::Database& db);
  constexpr explicit Mark(long long taken) : value_(taken) {}
  long long value_ = -1;
};
Mark Take(db::Database& db);
class WindowMark {
 public:
  WindowMark& operator=(const Mark&) { return *this; }
};
}  // namespace recordmark
"""

# Stand-ins of the Qt clock calls, declared as Qt declares them (the pass
# judges the declaration a call reaches, so a stand-in of the same name
# is the same to it).
QT_HEADER = """#pragma once
class QDate { public: static QDate currentDate(); static QDate fromJulianDay(long long); };
class QTime { public: static QTime currentTime(); };
class QDateTime {
 public:
  static QDateTime currentDateTime();
  static QDateTime currentDateTimeUtc();
  static long long currentMSecsSinceEpoch();
  static long long currentSecsSinceEpoch();
  static QDateTime fromMSecsSinceEpoch(long long);
  static QDateTime fromSecsSinceEpoch(long long);
};
class QString {
 public:
  QString(const char* = nullptr);
  QString trimmed() const;
  QString& remove(char);
  double toDouble(bool* ok = nullptr) const;
  float toFloat(bool* ok = nullptr) const;
  int toInt(bool* ok = nullptr, int base = 10) const;
  long long toLongLong(bool* ok = nullptr, int base = 10) const;
  const char* toStdString() const;
};
class QLocale { public: QLocale(); double toDouble(const QString&, bool* ok = nullptr) const; };
class QObject {
 public:
  template <typename S, typename F> static int connect(const QObject*, S, F) { return 0; }
  template <typename S, typename F> static int connect(const QObject*, S, const QObject*, F) { return 0; }
};
class QWidget : public QObject { public: virtual ~QWidget(); };
class QLineEdit : public QWidget {
 public:
  QString text() const;
  QString displayText() const;
  void textChanged(const QString&);
  void textEdited(const QString&);
  void returnPressed();
};
class QPlainTextEdit : public QWidget { public: QString toPlainText() const; };
class QComboBox : public QWidget { public: QString currentText() const; void currentTextChanged(const QString&); };
class QLabel : public QWidget { public: QString text() const; };
class QTableWidgetItem { public: QString text() const; };
class NumberBox : public QLineEdit { public: double Value() const; };
namespace vb { double CDbl(const QString&); double Val(const QString&); }
namespace numbering { long long CounterFromText(const QString& text, long long current); }
class QElapsedTimer { public: void start(); long long elapsed() const; long long msecsSinceReference() const; };
"""

# A stand-in of the change notifier (src/shared/changes.h), and the read
# check's table of listening windows as tests/app/page_reads_test.cpp
# holds it.
L = """#include <functional>
class QObject { public: virtual ~QObject(); };
struct ChangeNotice {};
class ChangeNotifier {
 public:
  static ChangeNotifier& Instance();
  int Listen(QObject* context, std::function<void(const ChangeNotice&)> listener);
};
"""


def listeners_table(*windows):
    return ("tests/app/page_reads_test.cpp",
            "const Window kWindows[] = {\n" + "".join('    {"%sTest", "%s", 1, nullptr},\n' % (w, w) for w in windows) +
            "};\n[[maybe_unused]] const struct {\n  const char* listener;\n  const char* why;\n} kNotWindows[] = {\n"
            '    {"Panel", "the main window hands each notice to its pages"},\n};\n')


PANEL = ("src/mainwindow/panel.cpp",
         L + "struct Panel : QObject {\n  Panel();\n};\n"
             "Panel::Panel() { ChangeNotifier::Instance().Listen(this, [](const ChangeNotice&) {}); }\n")
DLUZNICY = ("src/registers/dluznicy.cpp",
            L + "struct Dluznicy : QObject {\n  Dluznicy() {\n"
                "    ChangeNotifier::Instance().Listen(this, [this](const ChangeNotice&) { Fill(); });\n  }\n"
                "  void Fill();\n};\nDluznicy* Open() { return new Dluznicy; }\n")
FOLLOW = ("src/shared/follow.cpp",
          L + "void Follow(QObject* window, int kinds)\n{\n"
              "  ChangeNotifier::Instance().Listen(window, [kinds](const ChangeNotice&) {});\n}\n")

# The main window's hooks, a function of the scheduler (a floor below) and
# one of a page (a floor above), as their headers declare them.
HOOKS = [("src/mainwindow/pagehooks.h",
          "#pragma once\n#include <functional>\nclass Panel;\nclass QDate;\nstruct PanelPageHooks {\n"
          "  std::function<int(const QDate&)> Count;\n  std::function<void(Panel&)> Show;\n};\n"
          "extern PanelPageHooks PageHooks;\n"),
         ("src/scheduler/terminarz_days.h", "#pragma once\nclass QDate;\nnamespace terminarz {\n"
                                            "int DayCount(const QDate& day);\n}\n"),
         ("src/registers/terminarz_page.h", "#pragma once\nclass Panel;\nvoid TerminarzShow(Panel& p);\nPanel& ThePanel();\n")]
H = ("#include <functional>\n#include \"mainwindow/pagehooks.h\"\n#include \"registers/terminarz_page.h\"\n"
     "#include \"scheduler/terminarz_days.h\"\n")
DOWN = "the hook PanelPageHooks::Count of mainwindow/ is set to call terminarz::DayCount of scheduler/"

M = "#include \"shared/recordmark.h\"\n"
N = "#include <string>\n#include \"qtclock.h\"\n"
C = "#include <chrono>\n#include <ctime>\n#include <sys/time.h>\n#include \"qtclock.h\"\n"

# (name, rule, expect, file, text, what the output must name), or
# (name, rule, expect, [(file, text), ...], what the output must name)
CASES = [
    # Marks.
    ("required", "marks", "pass", "src/registers/osoba_save.h",
     M + "namespace k { struct O{}; bool SaveOsoba(db::Database& db, const O& o, const recordmark::Mark& read); }\n",
     None),
    ("default_spelled_mark_new", "marks", "fail", "src/registers/towar_save.h",
     M + "void Save(db::Database&, long long,\n"
         "          const recordmark::Mark& mark = recordmark::Mark(recordmark::New{}));\n",
     "towar_save.h:3"),
    ("default_by_value", "marks", "fail", "src/registers/towar_save.cpp",
     M + "void Save(db::Database&, recordmark::Mark m = recordmark::Mark{recordmark::New{}}) {}\n",
     "towar_save.cpp:2"),
    ("default_through_alias", "marks", "fail", "src/documents/magazyn_save.h",
     M + "using Odczyt = recordmark::Mark;\nusing Ref = const Odczyt&;\n"
         "inline const Odczyt& Nowy() { static const Odczyt n{recordmark::New{}}; return n; }\n"
         "void Zapisz(db::Database&, Ref odczyt = Nowy());\n",
     "magazyn_save.h:5"),
    ("default_in_a_constructor", "marks", "fail", "src/documents/kasa_doc_data.h",
     M + "struct Dok {\n  explicit Dok(const recordmark::Mark& m = recordmark::Mark(recordmark::New{})) : odczyt(m) {}\n"
         "  recordmark::Mark odczyt;\n};\n",
     "kasa_doc_data.h:3"),
    ("default_in_a_template", "marks", "fail", "src/shared/saves.h",
     M + "template <class T>\nvoid Save(db::Database&, const T&, const recordmark::Mark& m = recordmark::Mark(recordmark::New()));\n",
     "saves.h:3"),
    ("member_starts_mark_new", "marks", "fail", "src/registers/kontrahenci.h",
     M + "class K {\n  long long id_ = -1;\n  recordmark::Mark read_ = recordmark::Mark(recordmark::New{});\n};\n",
     "kontrahenci.h:4"),
    ("member_braced_new", "marks", "fail", "src/scheduler/plan.h",
     M + "struct Plan {\n  recordmark::Mark odczyt_{recordmark::New()};\n};\n", "plan.h:3"),
    ("member_in_a_cpp", "marks", "fail", "src/scheduler/plan.cpp",
     M + "namespace {\nstruct Stan { recordmark::Mark m{recordmark::New{}}; };\n}\n", "plan.cpp:3"),
    ("file_level_mark", "marks", "fail", "src/registers/poczta_listy.cpp",
     M + "namespace {\nconst recordmark::Mark kNowy(recordmark::New{});\n}\n", "poczta_listy.cpp:3"),
    ("static_member_mark", "marks", "fail", "src/registers/poczta.h",
     M + "struct P {\n  static inline const recordmark::Mark nowy{recordmark::New{}};\n};\n", "poczta.h:3"),
    ("made_with_its_mark", "marks", "pass", "src/documents/magazyn_data.h",
     M + "struct Dokument {\n  explicit Dokument(const recordmark::Mark& mark) : odczyt(mark) {}\n"
         "  recordmark::Mark odczyt;\n};\n", None),
    ("window_mark_and_local", "marks", "pass", "src/registers/kontrahenci.cpp",
     M + "struct K { recordmark::WindowMark read_; };\n"
         "void F(K& k) {\n  recordmark::Mark read(recordmark::New{});\n  k.read_ = read;\n}\n", None),
    ("in_a_comment", "marks", "pass", "src/scheduler/plan_data.h",
     M + "// not `void Save(const recordmark::Mark& m = recordmark::Mark(recordmark::New{}))` any more\n", None),
    # The clock.
    ("platform_clock", "clock", "pass", "src/invoices/faktury_edit.cpp",
     C + "namespace platform { QDate Today(); }\nQDate F() { return platform::Today(); }\n", None),
    ("system_clock", "clock", "fail", "fuzz/fuzz_dates.cpp",
     C + "auto F() { return std::chrono::system_clock::now(); }\n", "fuzz_dates.cpp:5"),
    ("high_resolution_clock", "clock", "fail", "src/shared/log.cpp",
     C + "long F() {\n  auto t = std::chrono::high_resolution_clock::now();\n  return t.time_since_epoch().count();\n}\n",
     "log.cpp:6"),
    ("clock_through_an_alias", "clock", "fail", "src/shared/stamp.cpp",
     C + "namespace c = std::chrono;\nusing Zegar = c::system_clock;\nauto F() { return Zegar::now(); }\n",
     "stamp.cpp:7"),
    ("clock_as_a_pointer", "clock", "fail", "src/shared/stamp.cpp",
     C + "auto F() { auto now = &std::chrono::system_clock::now; return now(); }\n", "stamp.cpp:5"),
    ("c_time_by_pointer", "clock", "fail", "src/shared/stamp.cpp",
     C + "long F() {\n  time_t t;\n  ::time(&t);\n  return t;\n}\n", "stamp.cpp:7"),
    ("std_time", "clock", "fail", "src/shared/stamp.cpp",
     C + "long F() { return std::time(nullptr); }\n", "stamp.cpp:5"),
    ("localtime", "clock", "fail", "src/shared/stamp.cpp",
     C + "int F(time_t t) { return std::localtime(&t)->tm_year; }\n", "stamp.cpp:5"),
    ("gettimeofday", "clock", "fail", "src/shared/stamp.cpp",
     C + "long F() { timeval tv; gettimeofday(&tv, nullptr); return tv.tv_sec; }\n", "stamp.cpp:5"),
    ("clock_gettime_realtime", "clock", "fail", "src/shared/stamp.cpp",
     C + "long F() { timespec ts; clock_gettime(CLOCK_REALTIME, &ts); return ts.tv_sec; }\n", "stamp.cpp:5"),
    ("clock_gettime_monotonic", "clock", "pass", "src/shared/stamp.cpp",
     C + "long F() { timespec ts; clock_gettime(CLOCK_MONOTONIC, &ts); return ts.tv_sec; }\n", None),
    ("qt_date", "clock", "fail", "src/documents/kasa_edit.cpp",
     C + "QDate F() {\n  return QDate::currentDate();\n}\n", "kasa_edit.cpp:6"),
    ("qt_moment_in_a_lambda", "clock", "fail", "src/documents/kasa_edit.cpp",
     C + "auto F() { auto l = [] { return QDateTime::currentMSecsSinceEpoch(); }; return l(); }\n",
     "kasa_edit.cpp:5"),
    ("qt_time", "clock", "fail", "src/documents/kasa_edit.cpp",
     C + "QTime F() { return QTime::currentTime(); }\n", "kasa_edit.cpp:5"),
    ("steady_count_made_a_date", "clock", "fail", "src/shared/log.cpp",
     C + "QDateTime F() {\n  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(\n"
         "      std::chrono::steady_clock::now().time_since_epoch()).count();\n"
         "  return QDateTime::fromMSecsSinceEpoch(std::chrono::duration_cast<std::chrono::milliseconds>(\n"
         "      std::chrono::steady_clock::now().time_since_epoch()).count());\n}\n", "log.cpp:8"),
    # The count put in a local first, then made a date; and a count
    # through two locals.
    ("steady_count_in_a_local_made_a_date", "clock", "fail", "src/shared/log.cpp",
     C + "QDateTime F() {\n  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(\n"
         "      std::chrono::steady_clock::now().time_since_epoch()).count();\n"
         "  return QDateTime::fromMSecsSinceEpoch(ms);\n}\n", "log.cpp:8"),
    ("steady_count_through_two_locals_made_a_date", "clock", "fail", "src/shared/log.cpp",
     C + "QDateTime F() {\n  const auto at = std::chrono::steady_clock::now();\n"
         "  const long long s = at.time_since_epoch().count() / 1000000000;\n"
         "  return QDateTime::fromSecsSinceEpoch(s);\n}\n", "log.cpp:8"),
    ("elapsed_time", "clock", "pass", "src/shared/log.cpp",
     C + "long F() {\n  const auto a = std::chrono::steady_clock::now();\n  QElapsedTimer t; t.start();\n"
         "  return (std::chrono::steady_clock::now() - a).count() + t.elapsed();\n}\n", None),
    ("clock_named_in_a_string", "clock", "pass", "src/shared/log.cpp",
     C + "const char* F() { return \"QDate::currentDate() std::chrono::system_clock::now()\"; }\n", None),
    ("the_clock_itself", "clock", "pass", "src/platform/clock.cpp",
     C + "auto F() { return QDateTime::currentDateTime(); }\n", None),
    # Number boxes.
    ("box_read_by_its_value", "numbers", "pass", "src/documents/kasa_edit.cpp",
     N + "double F(NumberBox* box, QLabel* l) {\n  QString caption = l->text();\n"
         "  QString kept = \"12\";\n  return box->Value() + kept.toDouble();\n}\n", None),
    ("text_into_a_local", "numbers", "fail", "src/documents/kasa_edit.cpp",
     N + "double F(QLineEdit* box) {\n  const QString t = box->text();\n  return t.toDouble();\n}\n",
     "kasa_edit.cpp:5"),
    # A helper of the file whose brace stands on a line of its own, handed
    # the text trimmed; the text into a local trimmed, read by the locale.
    ("helper_with_its_brace_on_the_next_line", "numbers", "fail", "src/documents/kasa_edit.cpp",
     N + "namespace {\ndouble Read(const QString& s)\n{\n  return vb::Val(s);\n}\n}  // namespace\n"
         "double F(QLineEdit* box) { return Read(box->text().trimmed()); }\n", "kasa_edit.cpp:9"),
    ("trimmed_text_into_a_local_read_by_the_locale", "numbers", "fail", "src/documents/kasa_edit.cpp",
     N + "double F(QLineEdit* box) {\n  QString t;\n  t = box->text().trimmed();\n  return QLocale().toDouble(t);\n}\n",
     "kasa_edit.cpp:6"),
    ("text_assigned_later", "numbers", "fail", "src/documents/kasa_edit.cpp",
     N + "double F(QLineEdit* box) {\n  QString t;\n  t = box->text().trimmed();\n  t.remove(' ');\n"
         "  return t.toFloat();\n}\n", "kasa_edit.cpp:7"),
    ("helper_of_another_file", "numbers", "fail",
     [("src/shared/amounts.cpp", N + "double ReadAmount(const QString& s)\n{\n  return s.trimmed().toDouble();\n}\n"),
      ("src/registers/towar_edit.cpp",
       N + "double ReadAmount(const QString& s);\ndouble F(QLineEdit* box) {\n  return ReadAmount(box->text());\n}\n")],
     "towar_edit.cpp:5"),
    ("helper_of_a_helper", "numbers", "fail",
     [("src/shared/amounts.cpp", N + "double ReadAmount(const QString& s) { return vb::CDbl(s); }\n"
                                     "double Cena(const QString& s) { return ReadAmount(s) * 2; }\n"),
      ("src/registers/towar_edit.cpp",
       N + "double Cena(const QString& s);\ndouble F(QComboBox* box) { return Cena(box->currentText()); }\n")],
     "towar_edit.cpp:4"),
    ("lambda_helper", "numbers", "fail", "src/invoices/faktury_edit.cpp",
     N + "double F(QLineEdit* box) {\n  auto parse = [](const QString& s) { return s.toInt(); };\n"
         "  return parse(box->text());\n}\n", "faktury_edit.cpp:5"),
    ("file_level_lambda", "numbers", "fail", "src/invoices/faktury_edit.cpp",
     N + "namespace {\nconst auto kParse = [](const QString& s) { return s.toLongLong(); };\n}\n"
         "long long F(QLineEdit* box) { return kParse(box->displayText()); }\n", "faktury_edit.cpp:6"),
    ("display_text", "numbers", "fail", "src/invoices/faktury_edit.cpp",
     N + "double F(QLineEdit* box) { return box->displayText().toDouble(); }\n", "faktury_edit.cpp:3"),
    ("plain_text", "numbers", "fail", "src/scheduler/plan.cpp",
     N + "double F(QPlainTextEdit* box) {\n  return box->toPlainText().toDouble();\n}\n", "plan.cpp:4"),
    ("locale_reads_it", "numbers", "fail", "src/scheduler/plan.cpp",
     N + "double F(QLineEdit* box) { return QLocale().toDouble(box->text()); }\n", "plan.cpp:3"),
    ("std_stod", "numbers", "fail", "src/scheduler/plan.cpp",
     N + "double F(QLineEdit* box) { return std::stod(box->text().toStdString()); }\n", "plan.cpp:3"),
    ("own_widget_class", "numbers", "fail", "src/scheduler/plan.cpp",
     N + "class Pole : public QLineEdit {};\ndouble F(Pole* p) { return vb::Val(p->text()); }\n", "plan.cpp:4"),
    # Hooks and the floors.
    ("hook_called_up", "hooks", "pass",
     HOOKS + [("src/app/install.cpp", H + "void Install() {\n  PageHooks.Show = [](Panel& p) { TerminarzShow(p); };\n"
                                          "  PageHooks.Count = nullptr;\n}\n")], None),
    ("hook_through_a_reference", "hooks", "fail",
     HOOKS + [("src/app/install.cpp", H + "void Install() {\n  PanelPageHooks& hooks = PageHooks;\n"
                                          "  hooks.Count = [](const QDate& d) { return terminarz::DayCount(d); };\n}\n")],
     "install.cpp:7: " + DOWN),
    ("hook_through_a_pointer", "hooks", "fail",
     HOOKS + [("src/app/install.cpp", H + "void Install(PanelPageHooks* hooks) { hooks->Count = &terminarz::DayCount; }\n")],
     "install.cpp:5: " + DOWN),
    ("hook_bound", "hooks", "fail",
     HOOKS + [("src/app/install.cpp", H + "void Install() {\n"
                                          "  PageHooks.Count = std::bind(&terminarz::DayCount, std::placeholders::_1);\n}\n")],
     "install.cpp:6: " + DOWN),
    ("hook_lambda_kept_in_a_local", "hooks", "fail",
     HOOKS + [("src/app/install.cpp", H + "void Install() {\n  auto f = [](const QDate& d) { return terminarz::DayCount(d); };\n"
                                          "  PageHooks.Count = f;\n}\n")], "install.cpp:7: " + DOWN),
    ("hook_set_on_its_own_floor", "hooks", "fail",
     HOOKS + [("src/mainwindow/panel_x.cpp", H + "void Wire() {\n  PageHooks.Show = [](Panel& p) { TerminarzShow(p); };\n}\n")],
     "panel_x.cpp:6: the hook PanelPageHooks::Show of mainwindow/ is set on its own floor"),
    ("hook_calling_up_and_down", "hooks", "pass",
     HOOKS + [("src/app/install.cpp", H + "void Install() {\n  PageHooks.Count = [](const QDate& d) {\n"
                                          "    TerminarzShow(ThePanel());\n    return terminarz::DayCount(d);\n  };\n}\n")],
     None),
    # Listening windows, by class.
    ("listed_windows_listen", "listeners", "pass", [PANEL, DLUZNICY, listeners_table("Dluznicy")], None),
    ("second_window_in_a_listed_file", "listeners", "fail",
     [PANEL, ("src/registers/dluznicy.cpp", DLUZNICY[1] +
              "struct DluznicyNotatki : QObject {\n  DluznicyNotatki();\n};\n"
              "DluznicyNotatki::DluznicyNotatki() {\n  auto& changes = ChangeNotifier::Instance();\n"
              "  changes.Listen(this, [](const ChangeNotice&) {});\n}\n"), listeners_table("Dluznicy")],
     "dluznicy.cpp:21: DluznicyNotatki listens"),
    ("through_a_helper_of_another_file", "listeners", "fail",
     [PANEL, FOLLOW, ("src/registers/notatki.cpp",
                      L + "void Follow(QObject* window, int kinds);\nclass Notatki : public QObject {\n public:\n"
                          "  Notatki() { Follow(this, 4); }\n};\n"), listeners_table()],
     "notatki.cpp:12: Notatki listens (through Follow)"),
    ("through_a_helper_of_a_helper", "listeners", "fail",
     [PANEL, FOLLOW, ("src/shared/follow_goods.cpp",
                      L + "void Follow(QObject* window, int kinds);\n"
                          "void FollowGoods(int, QObject* w) { Follow(w, 2); }\n"),
      ("src/registers/towar_okno.cpp",
       L + "void FollowGoods(int, QObject* w);\nstruct TowarOkno : QObject {\n  void Load() { FollowGoods(1, this); }\n};\n"),
      listeners_table()],
     "towar_okno.cpp:11: TowarOkno listens (through FollowGoods)"),
    ("helper_called_for_another_object", "listeners", "pass",
     [PANEL, FOLLOW, ("src/registers/notatki.cpp",
                      L + "void Follow(QObject* window, int kinds);\nstruct Notatki {\n  QObject* ctx;\n"
                          "  void Load(QObject* other) { Follow(ctx, 1); (void)other; }\n};\n"),
      listeners_table()], None),
    ("listed_but_silent", "listeners", "fail",
     [PANEL, ("src/registers/dluznicy.cpp", L + "struct Dluznicy : QObject {\n  void Fill();\n};\n"),
      listeners_table("Dluznicy")],
     "Dluznicy is listed, but it does not listen"),
    # The text handed on by a widget's signal.
    ("signal_into_a_lambda", "numbers", "fail", "src/registers/towar_edit.cpp",
     N + "struct Okno : QWidget {\n  QLineEdit* cena;\n  double c = 0;\n  void Polacz() {\n"
         "    QObject::connect(cena, &QLineEdit::textChanged, this,\n"
         "                     [this](const QString& t) { c = t.toDouble(); });\n  }\n};\n", "towar_edit.cpp:7"),
    ("signal_into_a_slot_of_another_file", "numbers", "fail",
     [("src/registers/towar_cena.cpp",
       N + "struct Okno : QWidget {\n  void CenaZmieniona(const QString& t);\n  double c = 0;\n};\n"
           "void Okno::CenaZmieniona(const QString& t) { c = vb::CDbl(t); }\n"),
      ("src/registers/towar_edit.cpp",
       N + "struct Okno : QWidget {\n  void CenaZmieniona(const QString& t);\n  double c = 0;\n};\n"
           "void Polacz(Okno* w, QComboBox* box) {\n"
           "  QObject::connect(box, &QComboBox::currentTextChanged, w, &Okno::CenaZmieniona);\n}\n")],
     "towar_edit.cpp:8"),
    ("signal_into_a_local_lambda", "numbers", "fail", "src/registers/towar_edit.cpp",
     N + "void Polacz(QLineEdit* ilosc, int* n) {\n  auto czytaj = [n](const QString& t) { *n = t.toInt(); };\n"
         "  QObject::connect(ilosc, &QLineEdit::textEdited, czytaj);\n}\n", "towar_edit.cpp:5"),
    ("signal_text_not_read_as_a_number", "numbers", "pass", "src/registers/towar_edit.cpp",
     N + "void Polacz(QLineEdit* nazwa, QLineEdit* ilosc, QString* s, int* n) {\n"
         "  QObject::connect(nazwa, &QLineEdit::textChanged, [s](const QString& t) { *s = t.trimmed(); });\n"
         "  QObject::connect(ilosc, &QLineEdit::returnPressed, [n] { *n = 1; });\n}\n", None),
    ("document_number_box", "numbers", "pass", "src/invoices/faktury_numer.cpp",
     N + "long long F(QLineEdit* box) { return numbering::CounterFromText(box->text(), 0); }\n", None),
    ("not_a_widget", "numbers", "pass", "src/reports/lista.cpp",
     N + "double F(QTableWidgetItem* item) { return item->text().toDouble(); }\n", None),
    ("the_box_itself", "numbers", "pass", "src/controls/numberbox.cpp",
     N + "double F(QLineEdit* self) { return self->text().toDouble(); }\n", None),
]


# The floors' hooks as the text check once read them, and the shapes it
# missed: a setter of the install file (or of another file, or a chain of
# them) handed a function that calls down; a round trip through a thin
# method of the main window guarded in any form (`!= nullptr` among them);
# a helper of the setting file, a function of another file that only calls
# on (a chain of them, a static member, a member of a temporary) that calls
# down; an object of a lower floor made in the value; a hook set on its own
# floor to a value that names nothing; and the sound forms beside them.
PANEL_H = ("src/mainwindow/panel.h", "#pragma once\n#include \"mainwindow/pagehooks.h\"\n"
           "class Panel {\n public:\n  void Open();\n  void Refresh();\n};\n")
CALL_HOOK = ("src/mainwindow/callhook.h", "#pragma once\n#include <utility>\n"
             "template <typename Hook, typename... Args>\nvoid CallHook(const Hook& hook, Args&&... args) {\n"
             "  if (hook) hook(std::forward<Args>(args)...);\n}\n")
P = "#include \"mainwindow/panel.h\"\n#include \"mainwindow/callhook.h\"\n"
# The setting of a round trip: the registers set Show to a function of their
# own floor and call the main window's Open, which calls Show.
ROUND_TRIP = ("src/registers/terminarz_install.cpp",
              H + "#include \"mainwindow/panel.h\"\nvoid InstallTerminarz() {\n"
                  "  PageHooks.Show = [](Panel& p) { TerminarzShow(p); };\n}\nvoid Edit() { ThePanel().Open(); }\n")
TRIP = "terminarz_install.cpp:7: the hook PanelPageHooks::Show of mainwindow/ is called only from the floor of " \
       "registers/ (through Panel::Open)"


def panel_open(body):
    return ("src/mainwindow/panel.cpp", P + "void Panel::Refresh() {}\nvoid Panel::Open() {\n" + body + "}\n")


FORWARD = [("src/registers/forward.h", "#pragma once\nclass QDate;\nint Forward(const QDate& d);\n"
                                       "int Count(const QDate& d);\nclass Days {\n public:\n"
                                       "  static int Of(const QDate& d);\n  int At(const QDate& d) const;\n};\n"),
           ("src/registers/forward.cpp",
            "#include \"registers/forward.h\"\n#include \"scheduler/terminarz_days.h\"\n"
            "int Forward(const QDate& d) { return terminarz::DayCount(d); }\n"
            "int Count(const QDate& d) {\n  if (terminarz::DayCount(d) > 1) return 0;\n"
            "  return terminarz::DayCount(d) + 1;\n}\n"
            "int Days::Of(const QDate& d) { return terminarz::DayCount(d); }\n"
            "int Days::At(const QDate& d) const { return Forward(d); }\n"),
           ("src/documents/relay.h", "#pragma once\nclass QDate;\nint Relay(const QDate& d);\n"),
           ("src/documents/relay.cpp", "#include \"documents/relay.h\"\n#include \"registers/forward.h\"\n"
                                       "int Relay(const QDate& d) { return Forward(d); }\n")]
F = H + "#include \"registers/forward.h\"\n#include \"documents/relay.h\"\n"
SETTER = "void SetCount(std::function<int(const QDate&)> count) { PageHooks.Count = std::move(count); }\n"
HOOK_CASES = [
    ("hook_set_through_a_setter_of_the_file", "hooks", "fail",
     HOOKS + [("src/app/install.cpp", H + "namespace {\n" + SETTER + "}  // namespace\n"
                                          "void Install() { SetCount(&terminarz::DayCount); }\n")],
     "install.cpp:8: " + DOWN),
    ("hook_set_through_a_setter_given_a_lambda", "hooks", "fail",
     HOOKS + [("src/app/install.cpp", H + SETTER + "void Install() {\n"
                                          "  SetCount([](const QDate& d) { return terminarz::DayCount(d); });\n}\n")],
     "install.cpp:7: " + DOWN),
    ("hook_set_through_a_chain_of_setters_of_other_files", "hooks", "fail",
     HOOKS + [("src/mainwindow/setters.h", "#pragma once\n#include <functional>\nclass QDate;\n"
                                           "void SetCount(std::function<int(const QDate&)> count);\n"),
              ("src/mainwindow/setters.cpp", "#include \"mainwindow/setters.h\"\n#include \"mainwindow/pagehooks.h\"\n"
                                             + SETTER),
              ("src/registers/relay_setter.h", "#pragma once\n#include <functional>\nclass QDate;\n"
                                               "void Hand(int, const std::function<int(const QDate&)>& f);\n"),
              ("src/registers/relay_setter.cpp", "#include \"registers/relay_setter.h\"\n#include \"mainwindow/setters.h\"\n"
                                                 "void Hand(int, const std::function<int(const QDate&)>& f) { SetCount(f); }\n"),
              ("src/app/install.cpp", H + "#include \"registers/relay_setter.h\"\nvoid Install() {\n"
                                          "  auto count = [](const QDate& d) { return terminarz::DayCount(d); };\n"
                                          "  Hand(1, count);\n}\n")],
     "install.cpp:8: " + DOWN),
    ("hook_set_through_a_setter_to_call_up", "hooks", "pass",
     HOOKS + [("src/app/install.cpp", H + SETTER + "void Install() {\n"
                                          "  SetCount([](const QDate&) { TerminarzShow(ThePanel()); return 0; });\n}\n")],
     None),
    # A setter that wraps what it is handed in a guard of a lower floor
    # (RunGuarded of shared/) is judged by what its callers hand it.
    ("hook_setter_wrapping_its_parameter_handed_a_call_up", "hooks", "pass",
     HOOKS + [("src/shared/guard.h", "#pragma once\n#include <functional>\nbool RunGuarded(const std::function<void()>& f);\n"),
              ("src/registers/install.cpp", H + "#include \"shared/guard.h\"\nnamespace {\n"
                                                "void Show(void (*step)(Panel&)) {\n"
                                                "  PageHooks.Show = [step](Panel& p) { RunGuarded([&p, step] { step(p); }); };\n}\n"
                                                "}  // namespace\nvoid Install() { Show(&TerminarzShow); }\n")], None),
    ("hook_setter_wrapping_its_parameter_handed_a_call_down", "hooks", "fail",
     HOOKS + [("src/shared/guard.h", "#pragma once\n#include <functional>\nbool RunGuarded(const std::function<void()>& f);\n"),
              ("src/controls/dialogs.h", "#pragma once\nclass Panel;\nvoid ShowAbout(Panel& p);\n"),
              ("src/registers/install.cpp", H + "#include \"shared/guard.h\"\n#include \"controls/dialogs.h\"\n"
                                                "namespace {\nvoid Show(void (*step)(Panel&)) {\n"
                                                "  PageHooks.Show = [step](Panel& p) { RunGuarded([&p, step] { step(p); }); };\n}\n"
                                                "}  // namespace\nvoid Install() { Show(&ShowAbout); }\n")],
     "install.cpp:12: the hook PanelPageHooks::Show of mainwindow/ is set to call ShowAbout of controls/"),
    ("hook_setter_called_from_its_own_floor", "hooks", "fail",
     HOOKS + [("src/mainwindow/setters.cpp", H + SETTER + "void Wire() { SetCount([](const QDate&) { return 0; }); }\n"
                                                         "void Later() { SetCount(&terminarz::DayCount); }\n")],
     "setters.cpp:6: the hook PanelPageHooks::Count of mainwindow/ is set on its own floor"),
    ("hook_set_on_its_own_floor_to_nothing_of_ours", "hooks", "fail",
     HOOKS + [("src/mainwindow/panel_x.cpp", H + "void Wire() {\n  PageHooks.Show = [](Panel&) {};\n}\n")],
     "panel_x.cpp:6: the hook PanelPageHooks::Show of mainwindow/ is set on its own floor"),
    ("hook_set_from_below", "hooks", "fail",
     HOOKS + [("src/registers/kontrahenci_page.h", "#pragma once\n#include <functional>\n"
                                                   "inline std::function<void(int id)> PorzadkujHook;\n"),
              ("src/controls/kat.cpp", "#include \"registers/kontrahenci_page.h\"\n"
                                       "void Hold() { PorzadkujHook = [](int) {}; }\n")],
     "kat.cpp:2: the hook PorzadkujHook of registers/ is set on its own floor or below"),
    ("hook_handed_over", "hooks", "pass",
     HOOKS + [("src/database/login.h", "#pragma once\n#include <functional>\nextern std::function<void()> OpenMainWindow;\n"),
              ("src/mainwindow/open.cpp", "#include \"database/login.h\"\nvoid Open() {}\n"
                                          "void Wire() { OpenMainWindow = [] { Open(); }; }\n")], None),
    # A round trip through a thin method, however it guards its call.
    ("round_trip_through_a_method_guarded_by_not_null", "hooks", "fail",
     HOOKS + [PANEL_H, CALL_HOOK, ROUND_TRIP, panel_open("  if (PageHooks.Show != nullptr) PageHooks.Show(*this);\n")],
     TRIP),
    ("round_trip_through_an_early_return", "hooks", "fail",
     HOOKS + [PANEL_H, CALL_HOOK, ROUND_TRIP, panel_open("  if (!PageHooks.Show)\n    return;\n  PageHooks.Show(*this);\n")],
     TRIP),
    ("round_trip_through_a_local", "hooks", "fail",
     HOOKS + [PANEL_H, CALL_HOOK, ROUND_TRIP, panel_open("  const auto& show = PageHooks.Show;\n  if (show) show(*this);\n")],
     TRIP),
    ("round_trip_through_a_braced_guard", "hooks", "fail",
     HOOKS + [PANEL_H, CALL_HOOK, ROUND_TRIP,
              panel_open("  if (nullptr == PageHooks.Show) {\n    return;\n  }\n  {\n    PageHooks.Show(*this);\n  }\n")],
     TRIP),
    ("round_trip_through_call_hook", "hooks", "fail",
     HOOKS + [PANEL_H, CALL_HOOK, ROUND_TRIP, panel_open("  CallHook(PageHooks.Show,\n           *this);\n")], TRIP),
    ("round_trip_through_a_plain_guard", "hooks", "fail",
     HOOKS + [PANEL_H, CALL_HOOK, ROUND_TRIP, panel_open("  if (PageHooks.Show) PageHooks.Show(*this);\n")], TRIP),
    ("round_trip_through_a_thin_function_of_another_file", "hooks", "fail",
     HOOKS + [("src/mainwindow/open.h", "#pragma once\nclass Panel;\nvoid OpenShow(Panel& p);\n"),
              ("src/mainwindow/open.cpp", "#include \"mainwindow/open.h\"\n#include \"mainwindow/pagehooks.h\"\n"
                                          "void OpenShow(Panel& p) {\n  if (!PageHooks.Show) return;\n"
                                          "  PageHooks.Show(p);\n}\n"),
              ("src/registers/terminarz_install.cpp",
               H + "#include \"mainwindow/open.h\"\nvoid InstallTerminarz() {\n"
                   "  PageHooks.Show = [](Panel& p) { TerminarzShow(p); };\n}\nvoid Edit() { OpenShow(ThePanel()); }\n")],
     "terminarz_install.cpp:7: the hook PanelPageHooks::Show of mainwindow/ is called only from the floor of "
     "registers/ (through OpenShow)"),
    ("hook_called_by_the_main_window_itself", "hooks", "pass",
     HOOKS + [PANEL_H, CALL_HOOK, ROUND_TRIP, panel_open("  CallHook(PageHooks.Show, *this);\n"),
              ("src/mainwindow/panel_start.cpp", P + "void Start(Panel& p) {\n  p.Refresh();\n"
                                                     "  CallHook(PageHooks.Show, p);\n}\n")], None),
    ("method_with_work_of_its_own", "hooks", "pass",
     HOOKS + [PANEL_H, CALL_HOOK, ROUND_TRIP, panel_open("  Refresh();\n  CallHook(PageHooks.Show, *this);\n")], None),
    ("thin_method_called_from_another_floor", "hooks", "pass",
     HOOKS + [PANEL_H, CALL_HOOK, ROUND_TRIP, panel_open("  CallHook(PageHooks.Show, *this);\n"),
              ("src/app/start.cpp", "#include \"mainwindow/panel.h\"\nvoid Start(Panel& p) { p.Open(); }\n")], None),
    # Helpers the value calls, followed to what they call.
    ("hook_through_a_helper_of_the_setting_file", "hooks", "fail",
     HOOKS + [("src/app/install.cpp", H + "namespace {\nint Days(const QDate& d) {\n  return terminarz::DayCount(d);\n}\n"
                                          "}  // namespace\nvoid Install() {\n"
                                          "  PageHooks.Count = [](const QDate& d) { return Days(d); };\n}\n")],
     "install.cpp:11: " + DOWN),
    ("hook_through_a_forwarder_of_another_file", "hooks", "fail",
     HOOKS + FORWARD + [("src/app/install.cpp", F + "void Install() { PageHooks.Count = &Forward; }\n")],
     "install.cpp:7: " + DOWN),
    ("hook_through_a_chain_of_forwarders", "hooks", "fail",
     HOOKS + FORWARD + [("src/app/install.cpp", F + "void Install() {\n"
                                                    "  PageHooks.Count = [](const QDate& d) { return Relay(d); };\n}\n")],
     "install.cpp:8: " + DOWN),
    ("hook_through_a_forwarding_static_member", "hooks", "fail",
     HOOKS + FORWARD + [("src/app/install.cpp", F + "void Install() { PageHooks.Count = &Days::Of; }\n")],
     "install.cpp:7: " + DOWN),
    ("hook_through_a_member_of_a_temporary", "hooks", "fail",
     HOOKS + FORWARD + [("src/app/install.cpp", F + "void Install() {\n"
                                                    "  PageHooks.Count = [](const QDate& d) { return Days().At(d); };\n}\n")],
     "install.cpp:8: " + DOWN),
    ("hook_through_a_helper_with_work_of_its_own", "hooks", "pass",
     HOOKS + FORWARD + [("src/app/install.cpp", F + "void Install() {\n"
                                                    "  PageHooks.Count = [](const QDate& d) { return Count(d); };\n}\n")],
     None),
    ("hook_set_to_a_lambda_calling_down", "hooks", "fail",
     HOOKS + [("src/app/install.cpp", H + "void Install() {\n"
                                          "  PageHooks.Count = [](const QDate& d) { return terminarz::DayCount(d); };\n}\n")],
     "install.cpp:6: " + DOWN),
    ("hook_of_a_page_set_to_a_function_of_its_floor", "hooks", "fail",
     HOOKS + [("src/registers/kontrahenci_page.h", "#pragma once\n#include <functional>\n"
                                                   "extern std::function<void(int id)> PorzadkujHook;\n"),
              ("src/registers/porzadkuj.h", "#pragma once\nvoid Porzadkuj(int id);\n"),
              ("src/app/modules.cpp", "#include \"registers/kontrahenci_page.h\"\n#include \"registers/porzadkuj.h\"\n"
                                      "void InstallModules() {\n  PorzadkujHook = &Porzadkuj;\n}\n")],
     "modules.cpp:4: the hook PorzadkujHook of registers/ is set to call Porzadkuj of registers/"),
    ("hook_through_a_namespaced_helper_of_the_setting_file", "hooks", "fail",
     HOOKS + [("src/app/install.cpp", H + "namespace days {\ninline int Count(const QDate& d) { return terminarz::DayCount(d); }\n"
                                          "}  // namespace days\nvoid Install() {\n  // Counted by the helper.\n"
                                          "  PageHooks.Count = [](const QDate& d) { return days::Count(d); };\n}\n")],
     "install.cpp:10: " + DOWN),
    ("hook_set_to_a_local_function_moved", "hooks", "fail",
     HOOKS + [("src/app/install.cpp", H + "void Install() {\n  std::function<int(const QDate&)> count = [](const QDate& d) {\n"
                                          "    return terminarz::DayCount(d);\n  };\n"
                                          "  PageHooks.Count = std::move(count);\n}\n")],
     "install.cpp:9: " + DOWN),
    ("hook_makes_an_object_of_a_lower_floor", "hooks", "fail",
     HOOKS + [("src/internet/news.h", "#pragma once\nclass Panel;\nclass NewsList {\n public:\n"
                                      "  explicit NewsList(Panel& p);\n  void Reload();\n};\n"),
              ("src/app/install.cpp", H + "#include \"internet/news.h\"\nvoid Install() {\n"
                                          "  PageHooks.Show = [](Panel& p) {\n    auto* list =\n        new NewsList(p);\n"
                                          "    list->Reload();\n  };\n}\n")],
     "install.cpp:7: the hook PanelPageHooks::Show of mainwindow/ is set to call NewsList::NewsList of internet/, "
     "NewsList::Reload of internet/"),
]
CASES += HOOK_CASES
# Stored reads: a stand-in of the data layer's read API (src/platform/db.h:
# a recordset's fields as QVariant, a statement's one value), the declared
# readers (src/platform/storedvalue.h) and two declared columns
# (database/tables_columns.h), written at the top of each file of a case.
S = N + """#include <cstdlib>
#include <functional>
#include <vector>
class QVariant {
 public:
  QVariant(const QString& = QString());
  double toDouble(bool* ok = nullptr) const;
  float toFloat(bool* ok = nullptr) const;
  int toInt(bool* ok = nullptr) const;
  long long toLongLong(bool* ok = nullptr) const;
  QString toString() const;
  bool isNull() const;
  template <class T> T value() const { return T(); }
};
template <class T> T qvariant_cast(const QVariant&) { return T(); }
namespace db {
class Recordset {
 public:
  QVariant Field(const QString& name) const;
  QVariant Field(int index) const;
  QVariant operator[](const QString& name) const;
  QVariant StoredField(const QString& name) const;
  bool FieldUtf8(int index, const char** text, int* size) const;
};
class Database {
 public:
  QVariant Scalar(const QString& sql);
  struct EditedRow { std::vector<QVariant> values; };
  void EditRows(const QString& table, const std::function<bool(EditedRow& row)>& edit);
};
}  // namespace db
namespace vb { double CDbl(const QVariant& value, bool* ok = nullptr); double CCur(double value); long long CLng(double); }
namespace stored {
struct Number { double value = 0; double Summed() const { return value; } };
Number FromLayer(const QVariant& value);
}  // namespace stored
namespace companydb {
struct Column { const char* name; };
constexpr Column Double(const char* n) { return {n}; }
constexpr Column Counter(const char* n) { return {n}; }
constexpr Column Amount(Column c) { return c; }
namespace kasa {
inline constexpr Column kwota = Amount(Double("kwota"));
inline constexpr Column id = Counter("id");
}  // namespace kasa
inline stored::Number Read(const QVariant& v, const Column&) { return stored::FromLayer(v); }
}  // namespace companydb
"""
# The line of a case's own text: the stand-in's lines come first.
SL = S.count("\n")


def at(path, line):
    return "%s:%d:" % (path.rsplit("/", 1)[-1], SL + line)


R = "double F(const db::Recordset& rs) {\n"
STORED_CASES = [
    # Each parser the issue names, given a field straight.
    ("stored_cdbl", "stored", "fail", "src/reports/lists/kasa_lista.cpp",
     S + R + "  return vb::CDbl(rs.Field(\"kwota\"));\n}\n", at("kasa_lista.cpp", 2) + " a stored value (the field kwota)"),
    ("stored_todouble", "stored", "fail", "src/reports/lists/kasa_lista.cpp",
     S + R + "  return rs.Field(\"kwota\").toDouble();\n}\n", at("kasa_lista.cpp", 2)),
    ("stored_text_todouble", "stored", "fail", "src/invoices/faktury_lista.cpp",
     S + R + "  // a price kept as text: \"12,30\", which toDouble reads as 0\n"
             "  return rs[\"brutto\"].toString().trimmed().toDouble();\n}\n", at("faktury_lista.cpp", 3)),
    ("stored_val", "stored", "fail", "src/invoices/faktury_lista.cpp",
     S + R + "  return vb::Val(rs.Field(\"brutto\").toString());\n}\n", "by vb::Val"),
    ("stored_tofloat", "stored", "fail", "src/registers/towar_lista.cpp",
     S + R + "  return rs.Field(\"stan\").toFloat();\n}\n", "by QVariant::toFloat"),
    ("stored_value_double", "stored", "fail", "src/registers/towar_lista.cpp",
     S + R + "  return rs.Field(3).value<double>();\n}\n", "by QVariant::value<double>"),
    ("stored_qvariant_cast", "stored", "fail", "src/registers/towar_lista.cpp",
     S + R + "  return qvariant_cast<float>(rs.Field(3));\n}\n", "by qvariant_cast<float>"),
    ("stored_strtod", "stored", "fail", "src/registers/towar_lista.cpp",
     S + R + "  return std::strtod(rs.Field(\"cena\").toString().toStdString(), nullptr);\n}\n", "by strtod"),
    ("stored_ccur", "stored", "fail", "src/documents/kasa_raport.cpp",
     S + "long long Grosze(const db::Recordset& rs) {\n"
         "  return vb::CLng(vb::CCur(vb::Val(rs.Field(\"kwota\").toString())) * 100);\n}\n",
     at("kasa_raport.cpp", 2) + " a stored value (the field kwota) parsed by vb::Val"),
    ("stored_locale", "stored", "fail", "src/documents/kasa_raport.cpp",
     S + R + "  return QLocale().toDouble(rs.Field(\"kwota\").toString());\n}\n", "by QLocale::toDouble"),
    ("stored_field_as_stored", "stored", "fail", "src/documents/kasa_raport.cpp",
     S + R + "  return rs.StoredField(\"kwota\").toDouble();\n}\n", at("kasa_raport.cpp", 2)),
    ("stored_scalar", "stored", "fail", "src/documents/kasa_raport.cpp",
     S + "double Suma(db::Database& db) {\n  return vb::CDbl(db.Scalar(\"SELECT SUM(kwota) FROM kasa\"));\n}\n",
     at("kasa_raport.cpp", 2)),
    ("stored_utf8_text", "stored", "fail", "src/invoices/faktury_sumy.cpp",
     S + R + "  const char* text = nullptr;\n  int size = 0;\n  if (!rs.FieldUtf8(2, &text, &size)) return 0;\n"
             "  return std::atof(text);\n}\n", at("faktury_sumy.cpp", 5) + " a stored value parsed by atof"),
    # A parser taken as a value: a pointer, a std::function, a file's constant.
    ("stored_function_pointer", "stored", "fail", "src/reports/lists/kasa_lista.cpp",
     S + R + "  double (*parse)(const QVariant&, bool*) = &vb::CDbl;\n  return parse(rs.Field(\"kwota\"), nullptr);\n}\n",
     at("kasa_lista.cpp", 2) + " the parser vb::CDbl taken as a value"),
    ("stored_std_function", "stored", "fail", "src/reports/lists/kasa_lista.cpp",
     S + R + "  std::function<double(const QString&)> parse = vb::Val;\n"
             "  return parse(rs.Field(\"kwota\").toString());\n}\n", at("kasa_lista.cpp", 2) + " the parser vb::Val"),
    ("stored_member_pointer_at_file_scope", "stored", "fail", "src/reports/lists/kasa_lista.cpp",
     S + "namespace {\nconst auto kParse = &QString::toDouble;\n}\n"
         "double F(const db::Recordset& rs) { return (rs.Field(\"kwota\").toString().*kParse)(nullptr); }\n",
     at("kasa_lista.cpp", 2) + " the parser QString::toDouble"),
    # Through a local, a local lambda, helpers of other files.
    ("stored_through_locals", "stored", "fail", "src/registers/zestawienie.cpp",
     S + R + "  const QVariant v = rs.Field(\"godziny_cena\");\n  QString t;\n  t = v.toString();\n"
             "  return t.toDouble();\n}\n", at("zestawienie.cpp", 5)),
    ("stored_local_lambda", "stored", "fail", "src/registers/zestawienie.cpp",
     S + R + "  auto kwota = [](const QVariant& v) { return v.toDouble(); };\n  return kwota(rs.Field(\"kwota\"));\n}\n",
     at("zestawienie.cpp", 3)),
    ("stored_reader_of_another_file", "stored", "fail",
     [("src/shared/kwoty.cpp", S + "double Kwota(const QVariant& v) { return v.toDouble(); }\n"),
      ("src/registers/kasa_lista.cpp", S + "double Kwota(const QVariant& v);\n" + R + "  return Kwota(rs.Field(\"kwota\"));\n}\n")],
     at("kasa_lista.cpp", 3) + " a stored value handed to Kwota, which reads it by QVariant::toDouble"),
    ("stored_reader_of_a_reader", "stored", "fail",
     [("src/shared/kwoty.cpp", S + "double Liczba(const QString& s) { return vb::Val(s.trimmed()); }\n"
                                   "double Kwota(const QVariant& v) { return Liczba(v.toString()) * 2; }\n"),
      ("src/registers/kasa_lista.cpp", S + "double Kwota(const QVariant& v);\n" + R + "  return Kwota(rs[\"kwota\"]);\n}\n")],
     "handed to Kwota, which reads it by Liczba (which reads it by vb::Val)"),
    ("stored_value_returned_by_a_helper", "stored", "fail",
     [("src/shared/pola.cpp", S + "QVariant Pole(const db::Recordset& rs, const QString& name) {\n"
                                  "  const QVariant v = rs.Field(name);\n  return v;\n}\n"),
      ("src/registers/kasa_lista.cpp", S + "QVariant Pole(const db::Recordset& rs, const QString& name);\n" + R +
       "  return Pole(rs, \"kwota\").toDouble();\n}\n")],
     at("kasa_lista.cpp", 3) + " a stored value that Pole hands out, parsed by QVariant::toDouble"),
    # A reader handed to a helper that feeds it the field: a lambda given to
    # a template's callable, to a std::function; the declared reader so
    # given passes.
    ("stored_lambda_handed_to_a_helper", "stored", "fail",
     [("src/shared/pola.h", "#pragma once\n" + S +
       "template <typename Read>\ndouble Pole(const db::Recordset& rs, int i, Read read) { return read(rs.Field(i)); }\n"
       "inline double Pole2(const QVariant& v, const std::function<double(const QVariant&)>& read) {\n"
       "  return read(v);\n}\n"),
      ("src/invoices/faktury_raporty.cpp", "#include \"shared/pola.h\"\n" + R.replace("F(", "G(") +
       "  const double a = Pole(rs, 2, [](const QVariant& v) { return companydb::Read(v, companydb::kasa::kwota).Summed(); });\n"
       "  const double b = Pole(rs, 3, [](const QVariant& v) { return v.toDouble(); });\n"
       "  auto czytaj = [](const QVariant& v) { return vb::CDbl(v); };\n"
       "  return a + b + Pole2(rs.Field(\"kwota\"), czytaj);\n}\n")],
     "faktury_raporty.cpp:4: a lambda that reads its argument by QVariant::toDouble handed to Pole, which gives it a "
     "stored value"),
    ("stored_lambda_forwarded_by_a_helper", "stored", "fail",
     [("src/shared/pola.h", "#pragma once\n" + S +
       "inline double Pole2(const QVariant& v, const std::function<double(const QVariant&)>& read) {\n"
       "  return read(v);\n}\n"),
      ("src/invoices/faktury_raporty.cpp", "#include \"shared/pola.h\"\n" + R.replace("F(", "G(") +
       "  auto czytaj = [](const QVariant& v) { return vb::CDbl(v); };\n"
       "  return Pole2(rs.Field(\"kwota\"), czytaj);\n}\n")],
     "faktury_raporty.cpp:4: a lambda that reads its argument by vb::CDbl handed to Pole2"),
    ("stored_edited_rows", "stored", "fail", "src/shared/przelicz.cpp",
     S + "void F(db::Database& db) {\n  db.EditRows(\"kasa\", [](db::Database::EditedRow& row) {\n"
         "    return row.values[0].toDouble() > 0;\n  });\n}\n", at("przelicz.cpp", 3)),
    # A loader that keeps the field in its record, and the window that
    # parses the record's member; a member kept from a typed text passes.
    ("stored_kept_in_a_member", "stored", "fail",
     [("src/documents/kasa_data.h", "#pragma once\n" + S +
       "struct Wpis {\n  QVariant kwota;\n  QString opis;\n};\nWpis Wczytaj(const db::Recordset& rs);\n"),
      ("src/documents/kasa_data.cpp", "#include \"documents/kasa_data.h\"\n"
       "Wpis Wczytaj(const db::Recordset& rs) {\n  Wpis w;\n  w.kwota = rs.Field(\"kwota\");\n"
       "  w.opis = QString(\"12,5\");\n  return w;\n}\n"),
      ("src/documents/kasa_edit.cpp", "#include \"documents/kasa_data.h\"\n"
       "double Pokaz(const db::Recordset& rs) {\n  const Wpis w = Wczytaj(rs);\n"
       "  return w.kwota.toDouble() + w.opis.toDouble();\n}\n")],
     "kasa_edit.cpp:4: a stored value that Wczytaj keeps in a member, parsed by QVariant::toDouble"),
    # A value read by its column (a helper given the column's declaration)
    # is read: what it gives, kept or shown, is no stored value any more.
    ("stored_read_by_its_column", "stored", "pass", "src/registers/towar_data.cpp",
     S + "QString Tekst(const QVariant& v, const companydb::Column& c) {\n"
         "  return QString(companydb::Read(v, c).Summed() > 0 ? \"1\" : \"0\");\n}\n"
         "struct Towar { QString stan; };\n"
         "double F(const db::Recordset& rs, Towar& t) {\n"
         "  t.stan = Tekst(rs.Field(\"stan\"), companydb::kasa::kwota);\n"
         "  const stored::Number n = companydb::Read(rs.Field(\"kwota\"), companydb::kasa::kwota);\n"
         "  return t.stan.toDouble() + n.Summed();\n}\n", None),
    # A file of the readers is no free file: a new parse in it fails, the
    # declared reader beside it passes, and so do its callers.
    ("stored_parse_in_the_readers_file", "stored", "fail", "src/platform/storedvalue.cpp",
     S + "namespace stored {\nNumber FromLayer(const QVariant& v) { return Number{v.toDouble()}; }\n"
         "double Brutto(const db::Recordset& rs) { return rs.Field(\"brutto\").toDouble(); }\n}\n",
     at("storedvalue.cpp", 3) + " a stored value (the field brutto) parsed by QVariant::toDouble in stored::Brutto"),
    # Whole numbers: a declared number column fails, an id or a flag passes.
    ("stored_whole_amount", "stored", "fail", "src/documents/kasa_raport.cpp",
     S + "long long F(const db::Recordset& rs) { return rs.Field(\"kwota\").toLongLong(); }\n",
     "QVariant::toLongLong, a field declared a number (Amount)"),
    ("stored_sound_reads", "stored", "pass",
     [("src/platform/storedvalue.cpp", S + "namespace stored {\nNumber FromLayer(const QVariant& v) { return Number{v.toDouble()}; }\n}\n"),
      ("src/registers/kasa_lista.cpp",
       S + "QString Nazwa(long long id);\n"
           "double F(const db::Recordset& rs, db::Database& db) {\n"
           "  const double kwota = companydb::Read(rs.Field(\"kwota\"), companydb::kasa::kwota).Summed();\n"
           "  const long long id = rs.Field(\"id\").toLongLong() + rs.Field(0).toInt();\n"
           "  const QString nazwa = rs.Field(\"nazwa\").toString();\n"
           "  const double typed = QString(\"12,5\").toDouble();\n"
           "  const double suma = stored::FromLayer(db.Scalar(\"SELECT SUM(kwota) FROM kasa\")).Summed();\n"
           "  // an id read as a number is no stored text any more\n"
           "  const double z = Nazwa(rs.Field(\"id\").toLongLong()).toDouble();\n"
           "  return rs.Field(\"kwota\").isNull() ? 0 : kwota + id + typed + suma + z + (nazwa.toStdString() != nullptr);\n}\n")],
     None),
]
CASES += STORED_CASES


def run_case(work, case):
    name, rule, expect, path, *rest = case
    text, named = (None, rest[0]) if isinstance(path, list) else rest
    tree = os.path.join(work, name)
    shutil.rmtree(tree, ignore_errors=True)
    os.makedirs(os.path.join(tree, "src", "shared"))
    with open(os.path.join(tree, "src", "shared", "recordmark.h"), "w") as f:
        f.write(MARK_HEADER)
    with open(os.path.join(tree, "src", "qtclock.h"), "w") as f:
        f.write(QT_HEADER)
    files = path if isinstance(path, list) else [(path, text)]
    units = []
    for one, text in files:
        full = os.path.join(tree, one)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as f:
            f.write(text)
        if one.startswith("tests/"):
            continue  # read by the rule, no unit of the pass
        if one.endswith(".h"):
            unit = os.path.join(tree, "src", "unit.cpp")
            with open(unit, "w") as f:
                f.write('#include "%s"\n' % os.path.relpath(full, os.path.join(tree, "src")))
            units.append(unit)
        else:
            units.append(full)
    os.makedirs(os.path.join(tree, "scripts"), exist_ok=True)
    shutil.copy(os.path.join(HERE, "check_floors.cmake"), os.path.join(tree, "scripts"))
    facts = os.path.join(tree, "facts")
    command = [PYTHON, os.path.join(HERE, "tree_pass.py"), "--root", tree, "--work", facts]
    for unit in units:
        command += ["--unit", unit]
    p = subprocess.run(command + ["--", "-std=c++20", "-I" + os.path.join(tree, "src")], capture_output=True, text=True)
    if p.returncode != 0:
        return "the pass failed: " + p.stdout + p.stderr
    r = subprocess.run([PYTHON, os.path.join(HERE, "tree_rules.py"), "--work", facts, "--rule", rule, "--no-list",
                        "--root", tree], capture_output=True, text=True)
    out = r.stdout + r.stderr
    if (r.returncode == 0) != (expect == "pass"):
        return "expected %s, got:\n%s" % (expect, out)
    if named and named not in out:
        return "expected %s named, got:\n%s" % (named, out)
    return None


def pass_cases(work):
    # The pass itself: a unit clang refuses (a lambda's capture of a
    # structured binding, which gcc takes) fails it and is named; a unit
    # unchanged is not parsed again, and one whose header changed is.
    failures = []
    tree = os.path.join(work, "pass")
    shutil.rmtree(tree, ignore_errors=True)
    os.makedirs(os.path.join(tree, "src", "lib"))
    a = os.path.join(tree, "src", "lib", "a.cpp")
    h = os.path.join(tree, "src", "lib", "a.h")
    with open(h, "w") as f:
        f.write("inline int g() { return 1; }\n")
    with open(a, "w") as f:
        f.write('#include "a.h"\nint f() { return g(); }\n')
    cmd = [PYTHON, os.path.join(HERE, "tree_pass.py"), "--root", tree, "--work", os.path.join(tree, "facts"),
           "--unit", a, "--", "-std=c++20"]

    def run():
        p = subprocess.run(cmd, capture_output=True, text=True)
        return p.returncode, p.stdout + p.stderr

    rc, out = run()
    if rc != 0 or "(1 parsed now" not in out:
        failures.append("sound unit: " + out)
    rc, out = run()
    if rc != 0 or "(0 parsed now" not in out:
        failures.append("unchanged unit parsed again: " + out)
    with open(h, "w") as f:
        f.write("#include <utility>\ninline int g() { const auto [x, y] = std::pair{1, 2}; return [&x] { return x; }() + y; }\n")
    rc, out = run()
    if rc == 0 or "a.cpp does not compile with clang" not in out or "a.h:2" not in out:
        failures.append("a refused capture in an included header: " + out)
    failures += database_cases(work)
    # The list of today's places only shrinks: judged with it, a tree that
    # no longer reads so names each listed place to take off.
    sound = os.path.join(work, "list_shrinks")
    shutil.rmtree(sound, ignore_errors=True)
    os.makedirs(os.path.join(sound, "src"))
    with open(os.path.join(sound, "src", "a.cpp"), "w") as f:
        f.write("int a() { return 1; }\n")
    subprocess.run([PYTHON, os.path.join(HERE, "tree_pass.py"), "--root", sound, "--work", os.path.join(sound, "facts"),
                    "--unit", os.path.join(sound, "src", "a.cpp"), "--", "-std=c++20"], capture_output=True)
    r = subprocess.run([PYTHON, os.path.join(HERE, "tree_rules.py"), "--work", os.path.join(sound, "facts"), "--rule",
                        "numbers"], capture_output=True, text=True)
    # An empty list has no place left to take off.
    if tree_rules.NUMBER_STILL_TO_JUDGE and (r.returncode == 0 or
                                             "no longer does: take it off the list" not in r.stdout):
        failures.append("a listed place no longer found passed: " + r.stdout + r.stderr)
    return failures


def database_cases(work):
    # The pass over a build's compilation database, as the gcc build writes
    # one: a unity batch's files each alone (the second leans on the first's
    # include: refused, named), a fuzz target's refused capture named, a
    # test's passed over (make fuzz does not build the tests), gcc's -Werror
    # and warning option taken with a warning of clang's own that fails
    # nothing, and the precompiled header's headers read.
    failures = []
    tree = os.path.join(work, "database")
    shutil.rmtree(tree, ignore_errors=True)
    capture = "#include <utility>\nint f() { const auto [a, b] = std::pair{1, 2}; return [&a] { return a + 1; }() + b; }\n"
    files = {
        "src/lib/a.cpp": "#include <vector>\nint a() { std::vector<int> v{1}; int c = 0; auto l = [c] { return 1; };"
                         " return int(v.size()) + l(); }\n",
        "src/lib/b.cpp": "int b() { std::vector<int> v; return int(v.size()); }\n",
        "src/lib/c.cpp": "int c() { std::string s = \"x\"; return int(s.size()); }\n",
        "fuzz/fuzz_x.cpp": capture,
        "tests/x_test.cpp": capture,
        "pch/pch.h": "#include <string>\n",
    }
    for path, text in files.items():
        full = os.path.join(tree, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as f:
            f.write(text)
    pch = os.path.join(tree, "pch", "cmake_pch.hxx")
    with open(pch, "w") as f:
        f.write('/* generated by CMake */\n#pragma GCC system_header\n#include "%s/pch/pch.h"\n' % tree)
    unity = os.path.join(tree, "src", "CMakeFiles", "kolvane_lib.dir", "Unity", "unity_lib_0_cxx.cxx")
    os.makedirs(os.path.dirname(unity))
    with open(unity, "w") as f:
        for one in ("a", "b", "c"):
            f.write('#include "%s/src/lib/%s.cpp"\n' % (tree, one))
    flags = "-I%s/src -Wall -Wextra -Werror -Wno-subobject-linkage -std=c++20 -Winvalid-pch -include %s" % (tree, pch)

    def entry(source, obj):
        return {"directory": tree, "file": source,
                "command": "/usr/bin/c++ %s -o %s -c %s" % (flags, obj, source)}

    database = [entry(unity, "src/CMakeFiles/kolvane_lib.dir/Unity/unity_lib_0_cxx.cxx.o"),
                entry(os.path.join(tree, "fuzz/fuzz_x.cpp"), "fuzz/CMakeFiles/fuzz_x.dir/fuzz_x.cpp.o"),
                entry(os.path.join(tree, "tests/x_test.cpp"), "tests/CMakeFiles/test_x.dir/x_test.cpp.o")]
    commands = os.path.join(tree, "compile_commands.json")
    with open(commands, "w") as f:
        json.dump(database, f)
    p = subprocess.run([PYTHON, os.path.join(HERE, "tree_pass.py"), "--root", tree, "--work", os.path.join(tree, "facts"),
                        "--commands", commands], capture_output=True, text=True)
    out = p.stdout + p.stderr
    expected = [
        ("b.cpp leaning on a.cpp's include", "src/lib/b.cpp does not compile with clang, alone"),
        ("the fuzz target's capture", "fuzz/fuzz_x.cpp does not compile with clang"),
        ("two of four refused", "2 of 4 units do not compile with clang"),
    ]
    for what, text in expected:
        if text not in out:
            failures.append("database: %s not named:\n%s" % (what, out))
    for wrong in ("a.cpp does not compile", "c.cpp does not compile", "x_test.cpp"):
        if wrong in out:
            failures.append("database: %s:\n%s" % (wrong, out))
    if p.returncode == 0:
        failures.append("database: the pass passed:\n" + out)
    return failures


def main():
    work = sys.argv[sys.argv.index("--work") + 1]
    os.makedirs(work, exist_ok=True)
    # The cases are trees of their own, each its own pass and rule run:
    # four at a time (the suite runs beside them).
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        passed = pool.submit(pass_cases, work)
        faults = list(pool.map(lambda case: run_case(work, case), CASES))
        failures = passed.result()
    for case, fault in zip(CASES, faults):
        if fault:
            failures.append("%s: %s" % (case[0], fault))
    for f in failures:
        print("case " + f)
    if failures:
        print("%d case(s) of the tree rules failed" % len(failures))
        return 1
    print("Every case of the tree rules behaves (%d)." % (len(CASES) + 5))
    return 0


if __name__ == "__main__":
    sys.exit(main())
