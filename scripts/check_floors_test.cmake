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

# The hooks are the tree rule's (scripts/tree_rules.py); its cases are in
# scripts/tree_rules_test.py.

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} case(s) of the include check went wrong")
endif()
