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
# STILL_DEFAULTED: the records whose data still carry their mark as a
# defaulted member, each "file|member". The list only shrinks: when a
# record's read hands its mark over with the data and its save cannot be
# built without it, take the record off the list.

cmake_minimum_required(VERSION 3.16)

if(NOT DEFINED ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=<checkout> -P check_marks.cmake")
endif()

set(STILL_DEFAULTED
    "src/invoices/faktury_edit_save.h|read"
    "src/invoices/korekty_data.h|odczyt"
    "src/scheduler/terminarz_plan_data.h|odczyt"
    "src/registers/poczta_data.h|odczyt"
    "src/registers/towar_data.h|odczyt"
    "src/registers/kontrahenci_data.h|odczyt"
    "src/settings/opcje_data.h|znacznik"
    "src/documents/zlecenie_data.h|odczyt"
    "src/documents/kasa_doc_data.h|odczyt"
    "src/documents/zamowienie_data.h|odczyt"
    "src/documents/magazyn_data.h|odczyt"
    "src/documents/zestawienie_data.h|odczyt")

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
