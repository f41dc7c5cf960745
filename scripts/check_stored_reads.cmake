# Stored-number check: a number read back from a firm's file is parsed by
# the reader of its column's stored form (platform/storedvalue.h, with the
# columns declared in database/tables_columns.h), which holds it to the
# bound of its kind and gives the mark for a value out of it. A parse of
# its own (vb::CDbl, toDouble) elsewhere skips both.
#
# The data layer now hands a declared number column's value out already read
# (a REAL column's text "12,30" as the number 12.3, a value no number of its
# kind as the one value every formatter shows as the mark), so a toDouble of
# such a field is harmless. The check stays for what the layer cannot mend:
# a column declared to hold numbers but kept as text (faktury_pola.brutto,
# the statement and order lines' brutto, zestawienia.godziny_cena) is handed
# out as its text in the program's form, "12,30", which QString::toDouble
# (the C locale) reads as 0 and vb::CDbl reads with no bound; and a number
# the layer never sees (a text of a list's cell, a template's field) has its
# own reader too. So a new parse outside the readers below is still a fault.
#
#   cmake -DROOT=<checkout> -P scripts/check_stored_reads.cmake
#
# A parse is a call of CDbl or of toDouble in a file under src/ (line
# comments aside). The readers parse: the VB conversions themselves, the
# stored readers, the reader of numbers from outside, the reader of the
# number boxes and the data layer's own conversions between the engine's
# values and a field's type. A number that is no stored value is read by
# the reader it belongs to (typed::Parse, ParseTemplateNumber,
# SettingNumber), each built on one of these. Every other file that parses is on STILL_TO_CONVERT with the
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
    "src/platform/db_statements.cpp|the data layer's refusal of a bound parameter that is no number"
    "src/platform/db_values.cpp|the data layer's conversion of a field between the engine's value and its column's type"
    "src/platform/db_recordset.cpp|the data layer's typed reading of a field, over that conversion"
    "src/platform/db_schema.cpp|the data layer's reading of a column's default as the older engine wrote it"
    "src/platform/db_schema_change.cpp|the data layer's handing of a value back to the engine")

# Each "<file>|<parses>".
set(STILL_TO_CONVERT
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
