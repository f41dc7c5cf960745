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
#
# Nor does a member of a header start as recordmark::New (`recordmark::Mark
# read_ = recordmark::New{}`): a window that forgot to take the mark at its
# read would save its stored record as a new one, unchecked. A window holds
# a recordmark::WindowMark, which starts as nothing and refuses a save
# until the read (or the start of a new record) sets it.
#
# STARTS_NEW: members that may start as New, each "file|member", with why.
#   src/shared/firmakonta.h|mark: the accounts as read; a read that failed
#     leaves no row read, so a save can only add beside what is stored.

cmake_minimum_required(VERSION 3.16)

if(NOT DEFINED ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=<checkout> -P check_marks.cmake")
endif()

set(STILL_DEFAULTED)
set(STARTS_NEW "src/shared/firmakonta.h|mark")

file(GLOB_RECURSE sources RELATIVE "${ROOT}" "${ROOT}/src/*.h" "${ROOT}/src/*.cpp")
list(SORT sources)
set(faults "")
foreach(relative IN LISTS sources)
  file(STRINGS "${ROOT}/${relative}" lines)
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    string(REGEX REPLACE "//.*$" "" code "${line}")
    if(code MATCHES "Mark[ \t]*&?[ \t]*([A-Za-z_][A-Za-z0-9_]*)[ \t]*=[ \t]*{[ \t]*}")
      set(name "${CMAKE_MATCH_1}")
      if("${relative}|${name}" IN_LIST STILL_DEFAULTED)
        continue()
      endif()
    elseif(relative MATCHES "\\.h$" AND
           code MATCHES "Mark[ \t]+([A-Za-z_][A-Za-z0-9_]*)[ \t]*(=[ \t]*|{[ \t]*)(recordmark::)?New[ \t]*{")
      set(name "${CMAKE_MATCH_1}")
      if("${relative}|${name}" IN_LIST STARTS_NEW)
        continue()
      endif()
    else()
      continue()
    endif()
    string(STRIP "${line}" shown)
    string(APPEND faults "  ${relative}:${number}: ${shown}\n")
  endforeach()
endforeach()

if(NOT faults STREQUAL "")
  message(FATAL_ERROR "A record's mark is defaulted or starts as New, so a save may leave it out: make "
                      "it a required parameter (recordmark::New for a new record), or a window's "
                      "recordmark::WindowMark:\n${faults}")
endif()
message(STATUS "No mark is defaulted beyond the records still listed.")
