# Every benchmark under bench/ proves that it did its work: a run that read
# no rows, made no pages or had its save refused times nothing, and its
# figure looks like a fast program. Each benchmark function (BM_...) checks
# what it did and stops with an error when it did not: it calls
# state.SkipWithError, a check of bench/support/benchcheck.h (benchcheck::),
# or a helper of bench/ that is handed the benchmark's state and checks so
# itself (first_page.h's ToFirstPage, a file's own timing loop). A benchmark
# function that does none of these is named with its line.
#
#   cmake -DROOT=<checkout> -P check_bench_work.cmake
#
# Functions are found as clang-format writes them: a definition whose first
# parameter is a `benchmark::State&`, and its body up to the "}" at the
# definition's own indentation (or on the definition's line). Comments do
# not count as a check.

cmake_minimum_required(VERSION 3.16)
if(NOT DEFINED ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=<checkout> -P check_bench_work.cmake")
endif()

set(check_calls "SkipWithError|benchcheck::")
# The start of a definition whose first parameter is a benchmark's state.
set(definition "^( *)([A-Za-z_][A-Za-z0-9_:<>, ]* )?[*&]?([A-Za-z_][A-Za-z0-9_]*)\\((const )?benchmark::State& [A-Za-z_][A-Za-z0-9_]*[,)]")

file(GLOB_RECURSE files RELATIVE ${ROOT} ${ROOT}/bench/*.cpp ${ROOT}/bench/*.h)
list(SORT files)

# Every function handed a benchmark's state: its name, where it stands
# (file:line), and its body's code, known by its file and its name (names
# repeat from file to file).
set(functions "")
macro(keep_function)
  set(key "${file}+${current}")
  list(APPEND functions "${key}")
  set("where_${key}" "${where}")
  set("body_${key}" "${body}")
  set(current "")
endmacro()
foreach(file IN LISTS files)
  file(READ "${ROOT}/${file}" text)
  # Lines as list items: ";" and brackets would split or join them.
  string(REPLACE ";" "@" text "${text}")
  string(REPLACE "[" "(" text "${text}")
  string(REPLACE "]" ")" text "${text}")
  string(REPLACE "\\" "/" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(number 0)
  set(current "")
  set(in_header FALSE)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    string(REGEX REPLACE "//.*$" "" code "${line}")
    string(REGEX REPLACE " +$" "" code "${code}")
    if(current STREQUAL "")
      if(NOT code MATCHES "${definition}")
        continue()
      endif()
      set(current "${CMAKE_MATCH_3}")
      set(indent "${CMAKE_MATCH_1}")
      set(where "${file}:${number}")
      set(body "")
      set(in_header TRUE)
    endif()
    if(in_header)
      # The parameters may wrap; a declaration ends with "@" (a ";").
      if(code MATCHES "@$")
        set(current "")
        set(in_header FALSE)
      elseif(code MATCHES "[)] *(const )?(override )?[{](.*)[}]$")
        # A body on the definition's own line.
        set(body "${CMAKE_MATCH_3}")
        set(in_header FALSE)
        keep_function()
      elseif(code MATCHES "[{]$")
        set(in_header FALSE)
      endif()
      continue()
    endif()
    if(code MATCHES "^${indent}[}]")
      keep_function()
      continue()
    endif()
    string(APPEND body " ${code}")
  endforeach()
endforeach()

# The functions that check: those that stop a benchmark themselves, then
# those that call one that does (of their own file or of a header), until no
# more are found.
set(checking "")
set(found TRUE)
while(found)
  set(found FALSE)
  foreach(key IN LISTS functions)
    if(key IN_LIST checking)
      continue()
    endif()
    string(REGEX REPLACE "[+].*$" "" file "${key}")
    set(body "${body_${key}}")
    set(checks FALSE)
    if(body MATCHES "${check_calls}")
      set(checks TRUE)
    else()
      foreach(helper IN LISTS checking)
        string(REGEX REPLACE "[+].*$" "" helper_file "${helper}")
        string(REGEX REPLACE "^.*[+]" "" helper_name "${helper}")
        if((helper_file STREQUAL file OR helper_file MATCHES "[.]h$") AND
           body MATCHES "(^|[^A-Za-z0-9_])${helper_name}(<[^>]*>)?\\(")
          set(checks TRUE)
          break()
        endif()
      endforeach()
    endif()
    if(checks)
      list(APPEND checking "${key}")
      set(found TRUE)
    endif()
  endforeach()
endwhile()

set(faults "")
set(benchmarks 0)
foreach(key IN LISTS functions)
  string(REGEX REPLACE "^.*[+]" "" name "${key}")
  if(NOT name MATCHES "^BM_")
    continue()
  endif()
  math(EXPR benchmarks "${benchmarks} + 1")
  if(NOT key IN_LIST checking)
    string(APPEND faults "  ${where_${key}}: ${name}\n")
  endif()
endforeach()

if(NOT faults STREQUAL "")
  message(FATAL_ERROR "These benchmarks do not check that they did their work; stop each with an error when "
                      "it reads, makes or stores nothing (bench/support/benchcheck.h):\n${faults}")
endif()
message(STATUS "Each of the ${benchmarks} benchmarks checks that it did its work.")
