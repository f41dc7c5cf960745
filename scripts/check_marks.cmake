# A save of a record that was read takes the mark of its read: a mark is
# never defaulted. A parameter or member `recordmark::Mark <name> = {}` (or
# `const recordmark::Mark& <name> = {}`) lets a caller leave the mark out and
# write over another instance's work without a word, so the check fails on
# every one outside the list below. A function's mark is a required
# parameter, and a save of a new record passes recordmark::New; the build
# refuses a call that names neither (tests save_without_mark_*).
#
#   cmake -DROOT=<checkout> -P check_marks.cmake
#
# STILL_DEFAULTED: records whose data would still carry their mark as a
# defaulted member, each "file|member"; none is left. A record's data that
# carry a mark are made with it (a constructor taking the mark of the read,
# or recordmark::New), and recordmark::Mark has no default.

cmake_minimum_required(VERSION 3.16)

if(NOT DEFINED ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=<checkout> -P check_marks.cmake")
endif()

set(STILL_DEFAULTED)

file(GLOB_RECURSE sources RELATIVE "${ROOT}" "${ROOT}/src/*.h" "${ROOT}/src/*.cpp")
list(SORT sources)
set(faults "")
foreach(relative IN LISTS sources)
  file(STRINGS "${ROOT}/${relative}" lines)
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    string(REGEX REPLACE "//.*$" "" code "${line}")
    if(NOT code MATCHES "Mark[ \t]*&?[ \t]*([A-Za-z_][A-Za-z0-9_]*)[ \t]*=[ \t]*{[ \t]*}")
      continue()
    endif()
    set(name "${CMAKE_MATCH_1}")
    if("${relative}|${name}" IN_LIST STILL_DEFAULTED)
      continue()
    endif()
    string(STRIP "${line}" shown)
    string(APPEND faults "  ${relative}:${number}: ${shown}\n")
  endforeach()
endforeach()

if(NOT faults STREQUAL "")
  message(FATAL_ERROR "A record's mark is defaulted, so a save may leave it out: make it a required "
                      "parameter (recordmark::New for a new record):\n${faults}")
endif()
message(STATUS "No mark is defaulted beyond the records still listed.")
