# Stored-number check: a number read back from a firm's file is parsed by
# the reader of its column's stored form (platform/storedvalue.h, with the
# columns declared in database/tables_columns.h), which holds it to the
# bound of its kind and gives the mark for a value out of it. A parse of
# its own (vb::CDbl, toDouble) elsewhere skips both.
#
#   cmake -DROOT=<checkout> -P scripts/check_stored_reads.cmake
#
# A parse is a call of CDbl or of toDouble in a file under src/ (line
# comments aside). The readers parse: the VB conversions themselves, the
# stored readers, the reader of numbers from outside and the reader of the
# number boxes. Every other file that parses is on STILL_TO_CONVERT with the
# number of parses it holds today: a file that gains one fails, and so does
# a file that lost one until its count is lowered, so the list only
# shrinks. Some of those parse no stored value (a typed text, a template's
# setting, an INI value); they stay listed until each is read through the
# reader it belongs to, or shown to need none.

cmake_minimum_required(VERSION 3.25)

set(READERS
    "src/platform/vb.cpp|the VB conversions: CDbl itself"
    "src/platform/vb.h|the VB conversions: CDbl's declaration"
    "src/platform/vb_dates.cpp|the VB conversions: a date's serial number"
    "src/platform/storedvalue.cpp|the readers of stored numbers"
    "src/platform/outsidenumber.cpp|the reader of numbers from outside"
    "src/shared/typednumber.cpp|the reader of the number boxes"
    "src/platform/db_statements.cpp|the data layer's refusal of a bound parameter that is no number")

# Each "<file>|<parses>".
set(STILL_TO_CONVERT
    "src/controls/selectperiod.cpp|1"
    "src/database/upgrade_3090000.cpp|3"
    "src/database/upgrade_5000000.cpp|5"
    "src/internet/mobile_data.cpp|4"
    "src/internet/update_data.cpp|2"
    "src/mainwindow/panelrules.cpp|2"
    "src/platform/db_functions.cpp|4"
    "src/platform/db_recordset.cpp|1"
    "src/platform/db_schema.cpp|3"
    "src/platform/db_schema_change.cpp|1"
    "src/platform/db_values.cpp|7"
    "src/platform/vatmath.cpp|3"
    "src/registers/import_data.cpp|2"
    "src/registers/kontrahenci_mini.cpp|2"
    "src/registers/kontrahenci_page.cpp|1"
    "src/registers/kontrahenci_page_data.cpp|2"
    "src/reports/lists/etykiety.cpp|2"
    "src/reports/lists/lista_kontaktow_data.cpp|1"
    "src/reports/lists/lista_towaru_data.cpp|1"
    "src/reports/lists/potwierdzenie_nadania.cpp|1"
    "src/reports/lists/towar_historia.cpp|1"
    "src/reports/printerset.cpp|2"
    "src/reports/printkit.cpp|1"
    "src/reports/printkit_readers.cpp|2"
    "src/reports/template.cpp|3"
    "src/reports/templateeditor/printdocelement.cpp|2"
    "src/reports/templateeditor/szablonedit.cpp|3"
    "src/reports/templateeditor/templatepage.cpp|1"
    "src/reports/vbreport.cpp|1"
    "src/reports/vbreporttable.cpp|1"
    "src/scheduler/terminarz_plan_data.cpp|5"
    "src/scheduler/terminarz_porzadkuj.cpp|1"
    "src/scheduler/terminarz_rules.cpp|1"
    "src/settings/etykiety_opcje.cpp|2"
    "src/settings/etykiety_opcje_data.cpp|6"
    "src/settings/opcje_data.cpp|3"
    "src/settings/startpage.cpp|2"
    "src/shared/autocomplete.cpp|1"
    "src/shared/doclines.cpp|2"
    "src/shared/listview_sort.cpp|2"
    "src/shared/lvcoldata.cpp|1"
    "src/shared/numbering.cpp|1"
    "src/shared/settings.cpp|1"
    "src/shared/text.cpp|3"
    "src/shared/waluta.cpp|1"
    "src/shared/words.cpp|2"
    "src/shared/xmlexport.cpp|1"
    )

if(NOT DEFINED ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=<checkout> -P check_stored_reads.cmake")
endif()
cmake_path(ABSOLUTE_PATH ROOT NORMALIZE OUTPUT_VARIABLE root)
string(REGEX REPLACE "/+$" "" root "${root}")
string(LENGTH "${root}/" root_length)

set(readers "")
foreach(entry IN LISTS READERS)
  string(REGEX REPLACE "\\|.*" "" file "${entry}")
  list(APPEND readers "${file}")
endforeach()
set(listed "")
foreach(entry IN LISTS STILL_TO_CONVERT)
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 file)
  list(GET parts 1 count)
  list(APPEND listed "${file}")
  set(allowed_${file} ${count})
endforeach()

set(faults 0)
set(found 0)
file(GLOB_RECURSE files LIST_DIRECTORIES false "${root}/src/*.cpp" "${root}/src/*.h")
list(SORT files)
set(parse_re "(^|[^A-Za-z0-9_])(CDbl|toDouble)[ \t]*\\(")
foreach(path IN LISTS files)
  string(SUBSTRING "${path}" ${root_length} -1 shown)
  file(STRINGS "${path}" lines REGEX "(CDbl|toDouble)")
  if(NOT lines OR shown IN_LIST readers)
    continue()
  endif()
  # The parses, line by line, as a line comment leaves them.
  file(READ "${path}" text)
  # Brackets would hold a list's elements together: they stand for nothing here.
  string(REPLACE ";" "," text "${text}")
  string(REPLACE "[" "(" text "${text}")
  string(REPLACE "]" ")" text "${text}")
  string(REPLACE "\n" ";" text_lines "${text}")
  set(count 0)
  set(at_lines "")
  set(number 0)
  foreach(line IN LISTS text_lines)
    math(EXPR number "${number} + 1")
    string(REGEX REPLACE "//.*" "" code "${line}")
    string(REGEX MATCHALL "${parse_re}" calls "${code}")
    list(LENGTH calls n)
    if(n GREATER 0)
      math(EXPR count "${count} + ${n}")
      list(APPEND at_lines "${number}")
    endif()
  endforeach()
  if(count EQUAL 0)
    continue()
  endif()
  math(EXPR found "${found} + 1")
  if(DEFINED PRINT)
    message("    \"${shown}|${count}\"")
    continue()
  endif()
  if(NOT shown IN_LIST listed)
    list(GET at_lines 0 first)
    message("${shown}:${first}: parses a number itself (vb::CDbl, toDouble): read a stored number through its column's reader (stored::Read, database/tables_columns.h)")
    math(EXPR faults "${faults} + 1")
  elseif(count GREATER allowed_${shown})
    list(GET at_lines -1 last)
    message("${shown}:${last}: ${count} parses of a number, ${allowed_${shown}} allowed on STILL_TO_CONVERT: read a stored number through its column's reader")
    math(EXPR faults "${faults} + 1")
  elseif(count LESS allowed_${shown})
    message("${shown}: ${count} parses of a number, STILL_TO_CONVERT says ${allowed_${shown}}: lower its count in scripts/check_stored_reads.cmake")
    math(EXPR faults "${faults} + 1")
  endif()
  set(seen_${shown} TRUE)
endforeach()
if(NOT DEFINED PRINT)
  foreach(file IN LISTS listed)
    if(NOT seen_${file})
      message("${file}: on STILL_TO_CONVERT in scripts/check_stored_reads.cmake, but it parses no number (or is gone): take it off")
      math(EXPR faults "${faults} + 1")
    endif()
  endforeach()
endif()

if(faults GREATER 0)
  message(FATAL_ERROR "${faults} stray parse(s) of a number; the readers are listed at the top of scripts/check_stored_reads.cmake")
endif()
message("Stored numbers: the readers parse them; ${found} files still to convert parse no more than their list allows")
