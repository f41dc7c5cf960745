# The include-direction check on small made-up checkouts: each case writes a
# tree, runs the check on it and compares the outcome and the fault it names.
#
#   cmake -DCHECK=<check_floors.cmake> -DWORK=<scratch folder> -P check_floors_test.cmake

if(NOT DEFINED CHECK OR NOT DEFINED WORK)
  message(FATAL_ERROR "usage: cmake -DCHECK=<check_floors.cmake> -DWORK=<folder> -P check_floors_test.cmake")
endif()

set(failures 0)

# run_case(<name> <expect: pass|fail> <expected output regex or ""> <path> <text> [<path> <text>]...)
# Writes the tree on top of a small sound checkout and runs the check. An @
# in a text stands for a semicolon, which the case's list cannot carry.
include("${CMAKE_CURRENT_LIST_DIR}/check_cases.cmake")

function(run_case name expect pattern)
  set(tree "${WORK}/${name}")
  file(REMOVE_RECURSE "${tree}")
  # The sound base: each floor includes the one below, tests include their
  # own helpers, the test main and helpers of lower folders.
  file(WRITE "${tree}/src/platform/db.h" "#pragma once\n#include <QString>\n")
  file(WRITE "${tree}/src/shared/state.h" "#pragma once\n#include \"platform/db.h\"\n")
  file(WRITE "${tree}/src/controls/button.h" "#pragma once\n#include \"shared/state.h\"\n")
  file(WRITE "${tree}/src/reports/vbreport.h" "#pragma once\n#include \"controls/button.h\"\n")
  file(WRITE "${tree}/src/mainwindow/panel.h" "#pragma once\n#include \"reports/vbreport.h\"\n")
  file(WRITE "${tree}/src/database/companydb.h" "#pragma once\n#include \"mainwindow/panel.h\"\n")
  file(WRITE "${tree}/src/invoices/faktury.h" "#pragma once\n#include \"registers/towar.h\"\n")
  file(WRITE "${tree}/src/invoices/print/fakturaprint.cpp" "#include \"invoices/faktury.h\"\n#include \"database/companydb.h\"\n")
  file(WRITE "${tree}/src/registers/towar.h" "#pragma once\n#include \"invoices/faktury.h\"\n")
  file(WRITE "${tree}/src/app/modules.h" "#pragma once\n#include \"invoices/faktury.h\"\n#include <vector>\n")
  file(WRITE "${tree}/src/app/modules.cpp" "#include \"app/modules.h\"\n")
  file(WRITE "${tree}/src/app/main.cpp" "#include \"app/modules.h\"\n#include \"main.moc\"\n")
  file(WRITE "${tree}/tests/support/testsupport.h" "#pragma once\n#include \"app/modules.h\"\n")
  file(WRITE "${tree}/tests/database/newcompany.h" "#pragma once\n#include \"database/companydb.h\"\n")
  file(WRITE "${tree}/tests/invoices/faktury_test.cpp"
       "#include \"../database/newcompany.h\"\n#include \"support/testsupport.h\"\n#include \"invoices/print/fakturaprint.cpp\"\n")
  file(WRITE "${tree}/tests/shared/state_test.cpp" "#include \"support/testsupport.h\"\n// #include \"invoices/faktury.h\"\n")
  kolvane_case_files("${tree}" ${ARGN})

  kolvane_judge_case("${name}" "${expect}" "${pattern}" any "${CMAKE_COMMAND}" -DROOT=${tree} -P "${CHECK}")
  set(failures ${failures} PARENT_SCOPE)
endfunction()

run_case(sound pass "none includes from a higher floor")

# Up one floor, up several, across the circle that once joined the toolkit and
# the controls, a register from the report toolkit, and the main window from
# a page.
run_case(shared_includes_controls fail
         "src/shared/list.cpp:2: includes controls/button.h: controls/ is on a higher floor than shared/"
         src/shared/list.cpp "#include <QList>\n#include \"controls/button.h\"\n")
run_case(platform_includes_app fail "src/platform/db.cpp:1: includes app/modules.h"
         src/platform/db.cpp "#include \"app/modules.h\"\n")
run_case(reports_include_invoices fail "src/reports/sub/print.h:1: includes invoices/faktury.h"
         src/reports/sub/print.h "  #  include \"invoices/faktury.h\"\n")
run_case(mainwindow_includes_a_page fail "src/mainwindow/panel.cpp:1: includes registers/towar.h"
         src/mainwindow/panel.cpp "#include \"registers/towar.h\"\n")
run_case(angle_brackets_are_ours_too fail "src/controls/kat.cpp:1: includes database/companydb.h"
         src/controls/kat.cpp "#include <database/companydb.h>\n")

# Tests: by their folder's floor, whether the include names src/, a helper of
# another test folder by a relative path, or one through tests/.
run_case(test_includes_higher_source fail
         "tests/shared/lists_test.cpp:2: includes database/companydb.h: database/ is on a higher floor than shared/"
         tests/shared/lists_test.cpp "#include \"support/testsupport.h\"\n#include \"database/companydb.h\"\n")
run_case(test_includes_higher_helper_relatively fail "tests/reports/print_test.cpp:1: includes ../database/newcompany.h"
         tests/reports/print_test.cpp "#include \"../database/newcompany.h\"\n")
run_case(test_includes_higher_helper_through_tests fail "tests/controls/kat_test.cpp:1: includes database/newcompany.h"
         tests/controls/kat_test.cpp "#include \"database/newcompany.h\"\n")
run_case(program_includes_a_test fail "src/app/modules.cpp:1: includes ../../tests/support/testsupport.h from tests/support"
         src/app/modules.cpp "#include \"../../tests/support/testsupport.h\"\n")

# A folder on no floor is a fault until it is given one; a folder's own files
# beside each other and files outside src/ and tests/ are not checked.
run_case(folder_on_no_floor fail "src/unplaced/ is on no floor"
         src/unplaced/options.cpp "#include \"platform/db.h\"\n")
run_case(own_folder_and_outside pass ""
         src/shared/list.cpp "#include \"list.h\"\n#include \"state.h\"\n"
         src/shared/list.h "#pragma once\n"
         bench/print.cpp "#include \"app/modules.h\"\n")

# Hooks: one set from above to call a function above its declaration passes,
# whatever else its value calls on the way (a function below, a member of an
# object, a name inside a string) and however the hook is declared. One whose
# functions all lie on its declaring floor or below fails, named where it is
# set: a struct's member set to a lambda that calls down, and an extern one
# set to a function of its own floor by address.
set(hooks_declared
    src/mainwindow/pagehooks.h
    "#pragma once\n#include <functional>\n\nstruct PanelPageHooks {\n  // The invoice page's reload.\n  std::function<void(int rodzaj)> Faktury_Get@\n  std::function<int(\n      const char* what)>\n      Count@\n  std::function<void(Panel&)> News@\n  std::function<void(Panel&, int)> Open@\n}@\nextern PanelPageHooks PageHooks@\n"
    src/mainwindow/panel.h
    "#pragma once\n#include \"mainwindow/pagehooks.h\"\nclass Panel {\n public:\n  void Open(int id)@\n  void Show()@\n  QFrame* Links = nullptr@\n}@\n"
    src/mainwindow/panel.cpp
    "#include \"mainwindow/panel.h\"\nvoid Panel::Open(int id) { CallHook(PageHooks.Open, *this, id)@ }\nvoid Panel::Show() { CallHook(PageHooks.News, *this)@ }\n"
    src/database/upgrade.h
    "#pragma once\n#include <QString>\n#include <functional>\nstruct UpgradeHookSet {\n  std::function<QString(const QString& key, int n)> GetTemplateValue@\n}@\nextern UpgradeHookSet UpgradeHooks@\n"
    src/registers/kontrahenci_page.h
    "#pragma once\n#include <functional>\nextern std::function<void(int id)> PorzadkujHook@\n"
    src/reports/template.h
    "#pragma once\n#include <QString>\nQString GetTemplateValue(const QString& key, int n, const QString& text)@\n"
    src/internet/news.h
    "#pragma once\nclass NewsList : public QWidget {\n public:\n  NewsList(QWidget* parent)@\n  void Reload()@\n}@\n"
    src/scheduler/terminarz_data.h
    "#pragma once\nnamespace terminarz {\nint DayCount(const char* day)@\n}\n"
    src/registers/porzadkuj.h "#pragma once\nvoid Porzadkuj(int id)@\n"
    src/documents/zestawienie.h "#pragma once\nvoid OpenZestawienie(Panel& panel, int id)@\n"
    src/invoices/faktury_page.h
    "#pragma once\nclass FakturyPage {\n public:\n  static FakturyPage& Of(int rodzaj)@\n  void Get()@\n}@\n")
run_case(hooks_called_up pass "Hooks: 5 settings checked, none calls down the floors" ${hooks_declared}
         src/app/pages_install.cpp
         "#include \"invoices/faktury_page.h\"\n#include \"mainwindow/pagehooks.h\"\n#include \"scheduler/terminarz_data.h\"\n\nnamespace {\nint Shown(int n) { return FakturyPage::Of(n).Get(), n@ }\n}  // namespace\n\nvoid InstallPages() {\n  // PageHooks.Count = terminarz::DayCount@\n  PageHooks.Faktury_Get = [](int rodzaj) {\n    if (terminarz::DayCount(\"Porzadkuj(1)\") > 0) FakturyPage::Of(rodzaj).Get()@\n  }@\n  PageHooks.Count = [](const char* day) { return Shown(terminarz::DayCount(day))@ }@\n}\n"
         src/app/terminarz_install.cpp
         "#include \"app/pages.h\"\n#include \"registers/kontrahenci_page.h\"\nvoid InstallTerminarz() {\n  PorzadkujHook = [](int id) {\n    TerminarzPageOf(id)@\n  }@\n}\n"
         src/app/pages.h "#pragma once\nvoid TerminarzPageOf(int id)@\n"
         # Called from the main window itself and from the documents' page: no round trip.
         src/documents/zamowienia_install.cpp
         "#include \"documents/zestawienie.h\"\n#include \"mainwindow/panel.h\"\nvoid InstallZamowienia() {\n  PageHooks.Open = [](Panel& panel, int id) { OpenZestawienie(panel, id)@ }@\n}\nvoid Edit(Panel& p) { p.Open(1)@ }\n"
         src/mainwindow/panel_start.cpp "#include \"mainwindow/panel.h\"\nvoid Start(Panel* p) { p->Open(2)@ }\n"
         src/app/news_install.cpp
         "#include \"mainwindow/pagehooks.h\"\n#include \"app/pages.h\"\nvoid InstallNews() {\n  PageHooks.News = [](Panel& panel) { TerminarzPageOf(1)@ }@\n}\n")
run_case(struct_hook_set_to_call_down fail
         "src/invoices/upgrade_install.cpp:5: the hook UpgradeHooks.GetTemplateValue of database/ is set to call GetTemplateValue of reports/"
         ${hooks_declared}
         src/invoices/upgrade_install.cpp
         "#include \"database/upgrade.h\"\n#include \"reports/template.h\"\n\nvoid InstallUpgrade() {\n  UpgradeHooks.GetTemplateValue = [](const QString& key, int n) {\n    return GetTemplateValue(key, n, QString())@\n  }@\n}\n")
run_case(extern_hook_set_to_its_own_floor fail
         "src/app/modules.cpp:4: the hook PorzadkujHook of registers/ is set to call Porzadkuj of registers/"
         ${hooks_declared}
         src/app/modules.cpp
         "#include \"registers/kontrahenci_page.h\"\n#include \"registers/porzadkuj.h\"\nvoid InstallModules() {\n  PorzadkujHook = &Porzadkuj@\n}\n")
run_case(page_hook_set_to_call_down fail
         "src/app/pages_install.cpp:4: the hook PageHooks.Count of mainwindow/ is set to call terminarz::DayCount of scheduler/"
         ${hooks_declared}
         src/app/pages_install.cpp
         "#include \"mainwindow/pagehooks.h\"\n#include \"scheduler/terminarz_data.h\"\nvoid InstallPages() {\n  PageHooks.Count = [](const char* day) { return terminarz::DayCount(day)@ }@\n}\n")

# The shapes that once passed: a helper of the setting file that calls down,
# an object of a lower floor made on a line of its own (its constructor
# declared without a type before it), and a call on a member of a
# lower-floor object.
run_case(helper_of_the_setting_file_calls_down fail
         "src/app/news_install.cpp:8: the hook PageHooks.Count of mainwindow/ is set to call terminarz::DayCount of scheduler/"
         ${hooks_declared}
         src/app/news_install.cpp
         "#include \"mainwindow/pagehooks.h\"\n#include \"scheduler/terminarz_data.h\"\nnamespace {\nint Days(const char* day) {\n  return terminarz::DayCount(day)@\n}\n}  // namespace\nvoid InstallNews() { PageHooks.Count = [](const char* day) { return Days(day)@ }@ }\n")
run_case(object_made_on_a_line_of_its_own fail
         "src/app/news_install.cpp:4: the hook PageHooks.News of mainwindow/ is set to call NewsList of internet/"
         ${hooks_declared}
         src/app/news_install.cpp
         "#include \"internet/news.h\"\n#include \"mainwindow/panel.h\"\nvoid InstallNews() {\n  PageHooks.News = [](Panel& panel) {\n    auto* list =\n        new NewsList(panel.Links)@\n    list->show()@\n  }@\n}\n")
run_case(member_of_a_lower_object fail
         "src/app/news_install.cpp:5: the hook PageHooks.News of mainwindow/ is set to call .Reload of internet/"
         ${hooks_declared}
         src/app/news_install.cpp
         "#include \"internet/news.h\"\n#include \"mainwindow/panel.h\"\nNewsList* ListOf(Panel& panel)@\nvoid InstallNews() {\n  PageHooks.News = [](Panel& panel) { ListOf(panel)->Reload()@ }@\n}\n")
# A helper of another file on the setting's floor that only calls on: the
# hook calls what the helper calls, also through a chain of such helpers. A
# helper that does work of its own (more than the one call) stands for
# itself, on the setting's floor.
set(forwarders
    src/scheduler/terminarz_days.h "#pragma once\nnamespace terminarz {\nint DayIds(const char* day)@\n}\n"
    src/registers/forward.h "#pragma once\nint Forward(const char* day)@\nint Count(const char* day)@\n"
    src/registers/forward.cpp
    "#include \"registers/forward.h\"\n#include \"scheduler/terminarz_days.h\"\n\nint Forward(const char* day) {\n  return terminarz::DayIds(day)@\n}\n\nint Count(const char* day) {\n  if (!day) return 0@\n  return terminarz::DayIds(day) + 1@\n}\n"
    src/documents/relay.h "#pragma once\nint Relay(const char* day)@\nint Counted(const char* day)@\n"
    src/documents/relay.cpp
    "#include \"documents/relay.h\"\n#include \"registers/forward.h\"\nint Relay(const char* day) { return Forward(day)@ }\nint Counted(const char* day) { return Count(day)@ }\n")
run_case(forwarding_helper_in_another_file_of_the_floor fail
         "src/invoices/forward_install.cpp:4: the hook PageHooks.Count of mainwindow/ is set to call terminarz::DayIds of scheduler/"
         ${hooks_declared} ${forwarders}
         src/invoices/forward_install.cpp
         "#include \"mainwindow/pagehooks.h\"\n#include \"registers/forward.h\"\nvoid InstallForward() {\n  PageHooks.Count = [](const char* day) { return Forward(day)@ }@\n}\n")
run_case(chain_of_forwarding_helpers fail
         "src/invoices/forward_install.cpp:3: the hook PageHooks.Count of mainwindow/ is set to call terminarz::DayIds of scheduler/"
         ${hooks_declared} ${forwarders}
         src/invoices/forward_install.cpp
         "#include \"documents/relay.h\"\n#include \"mainwindow/pagehooks.h\"\nvoid InstallForward() { PageHooks.Count = &Relay@ }\n")
run_case(helper_of_the_floor_with_work_of_its_own pass "Hooks: 2 settings checked, none calls down the floors"
         ${hooks_declared} ${forwarders}
         src/invoices/forward_install.cpp
         "#include \"documents/relay.h\"\n#include \"mainwindow/pagehooks.h\"\n#include \"registers/forward.h\"\nvoid InstallForward() {\n  PageHooks.Count = [](const char* day) { return Count(day)@ }@\n  UpgradeHooks.GetTemplateValue = [](const QString& key, int n) { return Counted(\"\")@ }@\n}\n")
# A round trip: the hook is called only through a thin method of the main
# window, and that only from the floor that sets the hook.
run_case(round_trip_through_the_main_window fail
         "src/documents/zamowienia_install.cpp:4: the hook PageHooks.Open of mainwindow/ is called only from the floor of documents/ \\(through Panel::Open\\)"
         ${hooks_declared}
         src/documents/zamowienia_install.cpp
         "#include \"documents/zestawienie.h\"\n#include \"mainwindow/panel.h\"\nvoid InstallZamowienia() {\n  PageHooks.Open = [](Panel& panel, int id) { OpenZestawienie(panel, id)@ }@\n}\nvoid Edit(Panel& p) { p.Open(1)@ }\n"
         src/invoices/faktury_page.cpp "#include \"mainwindow/panel.h\"\nvoid Edit(Panel& p) { p.Open(2)@ }\n")
# The same through a static member of a class of another file on the
# setting's floor, and through a helper of the setting file that stands in a
# namespace of its own and is called by its qualified name.
run_case(forwarding_static_member_of_another_file fail
         "src/invoices/forward_install.cpp:4: the hook PageHooks.Count of mainwindow/ is set to call terminarz::DayIds of scheduler/"
         ${hooks_declared} ${forwarders}
         src/registers/days.h "#pragma once\nclass Days {\n public:\n  static int Of(const char* day)@\n}@\n"
         src/registers/days.cpp
         "#include \"registers/days.h\"\n#include \"scheduler/terminarz_days.h\"\nint Days::Of(const char* day) {\n  return terminarz::DayIds(day)@\n}\n"
         src/invoices/forward_install.cpp
         "#include \"mainwindow/pagehooks.h\"\n#include \"registers/days.h\"\nvoid InstallForward() {\n  PageHooks.Count = [](const char* day) { return Days::Of(day)@ }@\n}\n")
run_case(namespaced_inline_helper_of_the_setting_file fail
         "src/app/news_install.cpp:6: the hook PageHooks.Count of mainwindow/ is set to call terminarz::DayCount of scheduler/"
         ${hooks_declared}
         src/app/news_install.cpp
         "#include \"mainwindow/pagehooks.h\"\n#include \"scheduler/terminarz_data.h\"\nnamespace days { inline int Count(const char* day) { return terminarz::DayCount(day)@ } }\nvoid InstallNews() {\n  // Counted by the helper.\n  PageHooks.Count = [](const char* day) { return days::Count(day)@ }@\n}\n")
# A round trip through a thin method of the main window that guards its
# call, or spreads it over lines.
run_case(round_trip_through_a_guarded_method fail
         "src/documents/zamowienia_install.cpp:4: the hook PageHooks.Open of mainwindow/ is called only from the floor of documents/ \\(through Panel::Open\\)"
         ${hooks_declared}
         src/mainwindow/panel.cpp
         "#include \"mainwindow/panel.h\"\nvoid Panel::Open(int id) {\n  if (PageHooks.Open) PageHooks.Open(*this, id)@\n}\nvoid Panel::Show() { CallHook(PageHooks.News, *this)@ }\n"
         src/documents/zamowienia_install.cpp
         "#include \"documents/zestawienie.h\"\n#include \"mainwindow/panel.h\"\nvoid InstallZamowienia() {\n  PageHooks.Open = [](Panel& panel, int id) { OpenZestawienie(panel, id)@ }@\n}\nvoid Edit(Panel& p) { p.Open(1)@ }\n")
run_case(round_trip_through_a_method_of_three_lines fail
         "src/documents/zamowienia_install.cpp:4: the hook PageHooks.Open of mainwindow/ is called only from the floor of documents/ \\(through Panel::Open\\)"
         ${hooks_declared}
         src/mainwindow/panel.cpp
         "#include \"mainwindow/panel.h\"\nvoid Panel::Open(int id) {\n  CallHook(PageHooks.Open,\n           *this, id)@\n}\nvoid Panel::Show() { CallHook(PageHooks.News, *this)@ }\n"
         src/documents/zamowienia_install.cpp
         "#include \"documents/zestawienie.h\"\n#include \"mainwindow/panel.h\"\nvoid InstallZamowienia() {\n  PageHooks.Open = [](Panel& panel, int id) { OpenZestawienie(panel, id)@ }@\n}\nvoid Edit(Panel& p) { p.Open(1)@ }\n")
# The same round trip through a thin method that guards by an early return
# on a line of its own, that takes the hook into a local reference first,
# and that guards its call in a braced block.
set(round_trip_setting
    src/documents/zamowienia_install.cpp
    "#include \"documents/zestawienie.h\"\n#include \"mainwindow/panel.h\"\nvoid InstallZamowienia() {\n  PageHooks.Open = [](Panel& panel, int id) { OpenZestawienie(panel, id)@ }@\n}\nvoid Edit(Panel& p) { p.Open(1)@ }\n")
run_case(round_trip_through_an_early_return fail
         "src/documents/zamowienia_install.cpp:4: the hook PageHooks.Open of mainwindow/ is called only from the floor of documents/ \\(through Panel::Open\\)"
         ${hooks_declared} ${round_trip_setting}
         src/mainwindow/panel.cpp
         "#include \"mainwindow/panel.h\"\nvoid Panel::Open(int id) {\n  if (!PageHooks.Open)\n    return@\n  PageHooks.Open(*this, id)@\n}\nvoid Panel::Show() { CallHook(PageHooks.News, *this)@ }\n")
run_case(round_trip_through_a_local_reference fail
         "src/documents/zamowienia_install.cpp:4: the hook PageHooks.Open of mainwindow/ is called only from the floor of documents/ \\(through Panel::Open\\)"
         ${hooks_declared} ${round_trip_setting}
         src/mainwindow/panel.cpp
         "#include \"mainwindow/panel.h\"\nvoid Panel::Open(int id) {\n  const auto& open = PageHooks.Open@\n  if (open) open(*this, id)@\n}\nvoid Panel::Show() { CallHook(PageHooks.News, *this)@ }\n")
run_case(round_trip_through_a_braced_guard fail
         "src/documents/zamowienia_install.cpp:4: the hook PageHooks.Open of mainwindow/ is called only from the floor of documents/ \\(through Panel::Open\\)"
         ${hooks_declared} ${round_trip_setting}
         src/mainwindow/panel.cpp
         "#include \"mainwindow/panel.h\"\nvoid Panel::Open(int id) {\n  if (PageHooks.Open) {\n    PageHooks.Open(*this, id)@\n  }\n}\nvoid Panel::Show() { CallHook(PageHooks.News, *this)@ }\n")
# A method that does work of its own beside the call stands for itself: the
# main window calls the hook, and the setting is no round trip.
run_case(method_with_work_of_its_own pass "Hooks: 4 settings checked, none calls down the floors"
         ${hooks_declared} ${round_trip_setting}
         src/mainwindow/panel.cpp
         "#include \"mainwindow/panel.h\"\nvoid Panel::Open(int id) {\n  if (!PageHooks.Open) return@\n  Links->hide()@\n  PageHooks.Open(*this, id)@\n}\nvoid Panel::Show() { CallHook(PageHooks.News, *this)@ }\n"
         src/app/pages_install.cpp
         "#include \"mainwindow/pagehooks.h\"\n#include \"app/pages.h\"\nvoid InstallPages() {\n  PageHooks.Faktury_Get = [](int rodzaj) { TerminarzPageOf(rodzaj)@ }@\n  PageHooks.Count = [](const char*) { TerminarzPageOf(1)@ return 0@ }@\n  PageHooks.News = [](Panel&) { TerminarzPageOf(2)@ }@\n}\n"
         src/app/pages.h "#pragma once\nvoid TerminarzPageOf(int id)@\n")
# A call down through a member of a temporary of the setting's floor, whose
# method only calls on; and a lambda kept in a local, then assigned.
run_case(forwarding_member_of_a_temporary fail
         "src/invoices/forward_install.cpp:4: the hook PageHooks.Count of mainwindow/ is set to call terminarz::DayIds of scheduler/"
         ${hooks_declared} ${forwarders}
         src/registers/days.h "#pragma once\nclass Days {\n public:\n  int Of(const char* day) const@\n}@\n"
         src/registers/days.cpp
         "#include \"registers/days.h\"\n#include \"scheduler/terminarz_days.h\"\nint Days::Of(const char* day) const {\n  return terminarz::DayIds(day)@\n}\n"
         src/invoices/forward_install.cpp
         "#include \"mainwindow/pagehooks.h\"\n#include \"registers/days.h\"\nvoid InstallForward() {\n  PageHooks.Count = [](const char* day) { return Days().Of(day)@ }@\n}\n")
run_case(lambda_kept_in_a_local fail
         "src/app/pages_install.cpp:6: the hook PageHooks.Count of mainwindow/ is set to call terminarz::DayCount of scheduler/"
         ${hooks_declared}
         src/app/pages_install.cpp
         "#include \"mainwindow/pagehooks.h\"\n#include \"scheduler/terminarz_data.h\"\nvoid InstallPages() {\n  auto count = [](const char* day) {\n    return terminarz::DayCount(day)@ }@\n  PageHooks.Count = count@\n}\n")
run_case(lambda_kept_in_a_local_and_moved fail
         "src/app/pages_install.cpp:5: the hook PageHooks.Count of mainwindow/ is set to call terminarz::DayCount of scheduler/"
         ${hooks_declared}
         src/app/pages_install.cpp
         "#include \"mainwindow/pagehooks.h\"\n#include \"scheduler/terminarz_data.h\"\nvoid InstallPages() {\n  std::function<int(const char*)> count = [](const char* day) { return terminarz::DayCount(day)@ }@\n  PageHooks.Count = std::move(count)@\n}\n")
# A hook set on its own floor or below is a plain call whatever it calls.
run_case(hook_set_on_its_own_floor fail
         "src/mainwindow/panel_news.cpp:3: the hook PageHooks.News of mainwindow/ is set on the floor of mainwindow/, not above it"
         ${hooks_declared}
         src/mainwindow/panel_news.cpp
         "#include \"mainwindow/pagehooks.h\"\nvoid InstallNews() {\n  PageHooks.News = [](Panel& panel) { panel.Show()@ }@\n}\n")
run_case(hook_set_from_below fail
         "src/controls/kat.cpp:2: the hook PorzadkujHook of registers/ is set on the floor of controls/, not above it"
         ${hooks_declared}
         src/controls/kat.cpp "#include \"registers/kontrahenci_page.h\"\nvoid Hold() { PorzadkujHook = [](int) {}@ }\n")

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} case(s) of the include check went wrong")
endif()
