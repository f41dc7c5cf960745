# The program reads the time of day from one clock (src/platform/clock.*),
# which the tests set; nothing else asks the system for the date or the time.
# A direct read makes a window or a test depend on the day it runs on: a
# number kept to its period by one editor and not by its sibling, a test that
# passes until 1 January. Lines of the sources, tests, benchmarks and fuzz
# targets that read the system's date or time any other way are named here.
#
#   cmake -DROOT=<checkout> -P check_clock.cmake
#
# Reasons to read the system clock elsewhere, each named with its file:
# - src/platform/clock.cpp: the clock itself.
# Elapsed time (QElapsedTimer, QDeadlineTimer, steady clocks) is no date and
# stays free. The engine's own now (its 'now' in any case, CURRENT_DATE,
# CURRENT_TIME, CURRENT_TIMESTAMP, a column's default of them) is read from
# the file layer every connection opens with, whose clock is the program's
# (src/platform/db_functions.cpp), and DATE() and NOW() without arguments
# are the program's own functions: SQL text is no fault. In the library,
# the program and the fuzz targets the test clock_tree finds the C++ reads
# by what a call resolves to (scripts/tree_rules.py); this check still reads
# the tests' and the benchmarks' text.

cmake_minimum_required(VERSION 3.16)
if(NOT DEFINED ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=<checkout> -P check_clock.cmake")
endif()

set(allowed src/platform/clock.cpp)

# The ways C++ and Qt read the wall clock.
set(direct "QDate::currentDate|QDateTime::currentDateTime|QDateTime::currentDateTimeUtc|QTime::currentTime|currentMSecsSinceEpoch|currentSecsSinceEpoch|system_clock|std::time\\(|[^A-Za-z_]time\\((nullptr|NULL|0)\\)|gettimeofday|CLOCK_REALTIME|localtime(_r)?[ ]*\\(")

file(GLOB_RECURSE files RELATIVE ${ROOT}
     ${ROOT}/src/*.cpp ${ROOT}/src/*.h ${ROOT}/tests/*.cpp ${ROOT}/tests/*.h
     ${ROOT}/bench/*.cpp ${ROOT}/bench/*.h ${ROOT}/fuzz/*.cpp ${ROOT}/fuzz/*.h)
set(faults "")
foreach(file ${files})
  list(FIND allowed "${file}" known)
  if(NOT known EQUAL -1)
    continue()
  endif()
  file(STRINGS ${ROOT}/${file} lines REGEX "${direct}")
  if(NOT lines)
    continue()
  endif()
  # The line numbers: read the file once more, line by line.
  file(STRINGS ${ROOT}/${file} all)
  set(number 0)
  foreach(line IN LISTS all)
    math(EXPR number "${number} + 1")
    if(line MATCHES "${direct}")
      string(STRIP "${line}" shown)
      string(APPEND faults "  ${file}:${number}: ${shown}\n")
    endif()
  endforeach()
endforeach()

if(NOT faults STREQUAL "")
  message(FATAL_ERROR "These lines read the system's date or time directly; read platform::Now() or "
                      "platform::Today() (src/platform/clock.h), which the tests set:\n${faults}")
endif()
message(STATUS "Every date and time is read from the program's clock.")
