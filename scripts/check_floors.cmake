# Include-direction check: a folder under src/ includes only from its own
# floor or below.
#
#   cmake -DROOT=<checkout> -P scripts/check_floors.cmake
#
# The floors, lowest first. A folder may include from its own floor and from
# every floor below it, never from one above:
#
#   platform      the database layer, VB semantics, files, message boxes;
#                 knows nothing of windows or of a firm.
#   shared        the toolkit every window uses: lists and their image lists,
#                 settings, the modal seam, numbering, the dialogs' layout.
#   controls      the drawn controls (the blue button, menus, toolbars, grids,
#                 the catalogue tree) and the small common dialogs drawn with
#                 them (input box, period, range, search, about).
#   reports, internet, scheduler
#                 services that know no page: printing and templates,
#                 HTTP, the calendar. A register builds its own printout and
#                 hands the report toolkit plain data. Two things here
#                 read or write a firm's tables themselves, because the
#                 pages that use them sit above: the list printouts under
#                 reports/lists/ read the registers' tables (read only), and
#                 internet/mobile_data writes the shop's fields of the goods
#                 rows, on which the shop windows of registers/ build. The
#                 scheduler's page stands with the pages (registers/); here
#                 are its planner, calendar, plan editor, dialogs, data and
#                 rules.
#   database, mainwindow
#                 the firm's file (schema, seeds, login, upgrade) and the main
#                 window's frame, which holds the pages but does not know
#                 them: it reaches a page through a hook the page sets.
#   invoices, registers, documents, settings
#                 the pages, one floor: they include the main window and each
#                 other; the main window never includes them. The settings
#                 dialog re-sums invoices and redraws the start page.
#   app           the wiring that installs every page.
#
# Why floors: a call down is a plain include, a call up is a hook set once at
# start. An include that runs up ties a lower folder to the pages above it, so
# that it can no longer be tested or changed on its own, and two folders that
# include each other have become one.
#
# A test folder tests/<folder> may include what src/<folder> may, plus
# tests/support (the test main, which serves every test program and is not
# checked itself). Nothing under src/ includes from tests/. A folder that is
# on no floor fails the check: a new subsystem chooses its floor here first.
#
# Only includes that name a file of this checkout are checked; Qt, the C++
# library and generated files (.moc) are not ours to order.

cmake_minimum_required(VERSION 3.25)

set(FLOORS
    "platform"
    "shared"
    "controls"
    "reports,internet,scheduler"
    "database,mainwindow"
    "invoices,registers,documents,settings"
    "app")

if(NOT DEFINED ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=<checkout> -P check_floors.cmake")
endif()
cmake_path(ABSOLUTE_PATH ROOT NORMALIZE OUTPUT_VARIABLE root)
string(REGEX REPLACE "/+$" "" root "${root}")

# The floor of each folder, looked up once.
set(floor_index 0)
foreach(floor IN LISTS FLOORS)
  string(REPLACE "," ";" names "${floor}")
  foreach(name IN LISTS names)
    set(floor_of_${name} ${floor_index})
  endforeach()
  math(EXPR floor_index "${floor_index} + 1")
endforeach()
string(REGEX REPLACE "([][+.*()^$?|\\])" "\\\\\\1" root_re "${root}")

# line_number_of(<path> <include line> <out>): the line of the file on which
# the include stands (only asked for a fault).
function(line_number_of path line out)
  file(READ "${path}" text)
  string(FIND "${text}" "${line}" at)
  string(SUBSTRING "${text}" 0 ${at} before)
  string(REGEX MATCHALL "\n" newlines "${before}")
  list(LENGTH newlines n)
  math(EXPR n "${n} + 1")
  set(${out} ${n} PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE files LIST_DIRECTORIES false
     "${root}/src/*.h" "${root}/src/*.cpp" "${root}/tests/*.h" "${root}/tests/*.cpp")
list(SORT files)

set(faults 0)
set(unplaced "")
string(LENGTH "${root}/" root_length)
foreach(file IN LISTS files)
  if(NOT file MATCHES "^${root_re}/(src|tests)/([^/]+)/")
    continue()
  endif()
  set(side "${CMAKE_MATCH_1}")
  set(folder "${CMAKE_MATCH_2}")
  if(side STREQUAL "tests" AND folder STREQUAL "support")
    continue()
  endif()
  if(NOT DEFINED floor_of_${folder})
    if(NOT "${side}/${folder}" IN_LIST unplaced)
      list(APPEND unplaced "${side}/${folder}")
      message("${side}/${folder}/ is on no floor: add it to the floors in scripts/check_floors.cmake")
      math(EXPR faults "${faults} + 1")
    endif()
    continue()
  endif()
  set(floor ${floor_of_${folder}})
  cmake_path(GET file PARENT_PATH file_dir)
  string(SUBSTRING "${file}" ${root_length} -1 shown)

  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*([\"<])([^\">]+)[\">]")
      continue()
    endif()
    set(quote "${CMAKE_MATCH_1}")
    set(name "${CMAKE_MATCH_2}")
    # The compiler's search: beside the file for a quoted name, then the
    # include folders (src/ for the library, src/ and tests/ for tests).
    set(candidates "")
    if(quote STREQUAL "\"")
      list(APPEND candidates "${file_dir}/${name}")
    endif()
    list(APPEND candidates "${root}/src/${name}")
    if(side STREQUAL "tests")
      list(APPEND candidates "${root}/tests/${name}")
    endif()
    set(target "")
    foreach(candidate IN LISTS candidates)
      if(EXISTS "${candidate}" AND NOT IS_DIRECTORY "${candidate}")
        cmake_path(NORMAL_PATH candidate OUTPUT_VARIABLE target)
        break()
      endif()
    endforeach()
    if(NOT target MATCHES "^${root_re}/(src|tests)/([^/]+)/")
      continue()
    endif()
    set(target_side "${CMAKE_MATCH_1}")
    set(target_folder "${CMAKE_MATCH_2}")
    if(target_side STREQUAL "tests" AND side STREQUAL "src")
      line_number_of("${file}" "${line}" line_number)
      message("${shown}:${line_number}: includes ${name} from tests/${target_folder}; the program never includes a test")
      math(EXPR faults "${faults} + 1")
      continue()
    endif()
    if(target_side STREQUAL "tests" AND target_folder STREQUAL "support")
      continue()
    endif()
    if(NOT DEFINED floor_of_${target_folder})
      continue() # reported above as a folder on no floor
    endif()
    if(floor_of_${target_folder} GREATER floor)
      line_number_of("${file}" "${line}" line_number)
      message("${shown}:${line_number}: includes ${name}: ${target_folder}/ is on a higher floor than ${folder}/")
      math(EXPR faults "${faults} + 1")
    endif()
  endforeach()
endforeach()

# The hooks (a std::function a lower folder declares and a higher one sets,
# for a call up) are judged on the floors above by the tree rule "hooks"
# (scripts/tree_rules.py, the test floors_hooks_tree), from the calls and
# references clang resolved.

if(faults GREATER 0)
  message(FATAL_ERROR "${faults} fault(s) against the floors; the floors are listed at the top of scripts/check_floors.cmake")
endif()
list(LENGTH files checked)
message("Include floors: ${checked} files checked, none includes from a higher floor")
