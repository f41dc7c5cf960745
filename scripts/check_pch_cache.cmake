# The compiler cache as the project sets it up (compiler_cache.cmake) under
# clang, the compiler of make fuzz, with a precompiled header that includes
# a system header whose mtime changes and changes back, as a package upgrade
# or reinstall, or another tree sharing the cache, leaves it: each fresh
# build folder must build, with its precompiled header from the cache.
#
#   cmake -DCLANG=<clang++> -DWORK=<scratch folder> -P check_pch_cache.cmake
#
# A small project in WORK (a system folder of its own, so that no header of
# the machine is touched) builds three times, each in a new build folder with
# a new unit that compiles against the precompiled header, the system
# header's mtime set to a day, another day, then the first day again. The
# cache is one of WORK's own, empty at the start: the machine's cache is
# neither read nor filled. The third build is where a cache keyed on the
# header's content alone handed back the header built on the second day,
# which clang refuses ("... has been modified since the precompiled header
# ... was built: mtime changed").

cmake_minimum_required(VERSION 3.25)

if(NOT DEFINED CLANG OR NOT DEFINED WORK)
  message(FATAL_ERROR "usage: cmake -DCLANG=<clang++> -DWORK=<folder> -P check_pch_cache.cmake")
endif()
include("${CMAKE_CURRENT_LIST_DIR}/find_clang.cmake")
kolvane_find_clang()
find_program(ccache_now ccache)
find_program(touch_now touch)
if(NOT EXISTS "${CLANG}" OR NOT ccache_now OR NOT touch_now)
  message("clang++ or ccache is not installed (packages clang, ccache): the check was passed over")
  return()
endif()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/project/src" "${WORK}/system")
file(WRITE "${WORK}/system/systemheader.h" "#pragma once\ninline int FromSystem() { return 1; }\n")
file(WRITE "${WORK}/project/src/pch.h" "#pragma once\n#include <systemheader.h>\n#include <string>\n")
file(WRITE "${WORK}/project/src/main.cpp" "int Unit();\nint main() { return Unit() == 1 ? 0 : 1; }\n")
file(WRITE "${WORK}/project/CMakeLists.txt"
     "cmake_minimum_required(VERSION 3.25)\n"
     "project(PchCache CXX)\n"
     "include(${CMAKE_CURRENT_LIST_DIR}/compiler_cache.cmake)\n"
     "if(NOT CMAKE_CXX_COMPILER_LAUNCHER)\n"
     "  message(FATAL_ERROR \"the compiler cache was not set up\")\n"
     "endif()\n"
     "add_executable(probe src/main.cpp src/unit.cpp)\n"
     "target_include_directories(probe SYSTEM PRIVATE ${WORK}/system)\n"
     "target_precompile_headers(probe PRIVATE src/pch.h)\n")

set(ENV{CCACHE_DIR} "${WORK}/cache")
unset(ENV{CCACHE_DISABLE})
unset(ENV{CCACHE_RECACHE})
set(round 0)
foreach(day 2020-01-01 2020-02-01 2020-01-01)
  math(EXPR round "${round} + 1")
  execute_process(COMMAND ${touch_now} -m -d "${day}" "${WORK}/system/systemheader.h" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the system header's mtime could not be set")
  endif()
  # A unit the cache has not seen, so that clang reads the precompiled
  # header in every round.
  file(WRITE "${WORK}/project/src/unit.cpp"
       "int Unit() { std::string round = \"${round}\"; return FromSystem() + int(round.size()) - 1; }\n")
  file(REMOVE_RECURSE "${WORK}/build")
  execute_process(COMMAND ${CMAKE_COMMAND} -S "${WORK}/project" -B "${WORK}/build" -G Ninja
                          "-DCMAKE_CXX_COMPILER=${CLANG}"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "round ${round}: the small project was not configured:\n${out}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} --build "${WORK}/build" RESULT_VARIABLE rc OUTPUT_VARIABLE out
                  ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "round ${round} (system header of ${day}): the build failed:\n${out}")
  endif()
endforeach()

# The cache was in use: the precompiled header of the later rounds came from
# it (each round's main.cpp too).
execute_process(COMMAND ${ccache_now} --print-stats OUTPUT_VARIABLE stats RESULT_VARIABLE rc)
string(REGEX MATCH "(^|\n)direct_cache_hit\t([0-9]+)" hit "${stats}")
if(NOT rc EQUAL 0 OR NOT CMAKE_MATCH_2 OR CMAKE_MATCH_2 LESS 2)
  message(FATAL_ERROR "the later rounds took nothing from the cache:\n${stats}")
endif()
message("three fresh builds over a system header's changed mtimes, ${CMAKE_MATCH_2} units from the cache")
