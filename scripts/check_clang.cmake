# The program's code compiled with clang too, syntax only.
#
#   cmake -DCOMMANDS=<build>/compile_commands.json -DCLANG=<clang++>
#         -DWORK=<scratch folder> [-DPART=<k> -DPARTS=<n>] -P check_clang.cmake
#
# The build compiles with gcc, make fuzz with clang (Debian 12's is clang
# 14), and the two do not take the same C++: clang 14 refuses a lambda that
# captures a structured binding, which gcc takes, so such a line passes every
# test and breaks make fuzz. This check compiles every unit the build
# compiles under src/ and fuzz/ of the build folder (the library, the
# program and the fuzz targets: the code make fuzz builds) with CLANG and
# the build's own command, syntax only, and fails on a unit clang refuses.
# The command is the build's with the compiler replaced: its defines and
# include folders, the precompiled header's headers included as text (gcc's
# precompiled header is no use to clang), and not -Werror: a warning clang
# gives beyond gcc's is shown but fails nothing, nor does a warning option
# of gcc's that clang does not know.
#
# A unit that compiled is compiled again only when it, its command or a
# header of this checkout it includes changes (compile_stamps.cmake). With
# PARTS, only the k-th of n parts of the units.

cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/compile_stamps.cmake")

foreach(var COMMANDS CLANG WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "usage: cmake -DCOMMANDS=… -DCLANG=… -DWORK=… -P check_clang.cmake")
  endif()
endforeach()

include("${CMAKE_CURRENT_LIST_DIR}/find_clang.cmake")
kolvane_find_clang()
if(NOT EXISTS "${CLANG}")
  message("clang++ is not installed (package clang): the check was passed over")
  return()
endif()

file(READ "${COMMANDS}" json)
string(JSON count LENGTH "${json}")
set(units "")
if(count GREATER 0)
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    string(JSON command GET "${json}" ${i} command)
    if(command MATCHES " -o (src|fuzz)/")
      list(APPEND units ${i})
    endif()
  endforeach()
endif()
list(LENGTH units n_all)
kolvane_part_of(units)
list(LENGTH units n_units)

# The build's command as clang takes it, without its object (-o), its
# dependency file (-M*) and the compiler.
function(clang_command command out)
  string(REGEX REPLACE "^[^ ]+" "" command "${command}")
  string(REGEX REPLACE " -o [^ ]+" "" command "${command}")
  string(REGEX REPLACE " -M[TF] [^ ]+" "" command "${command}")
  string(REPLACE " -MD" "" command "${command}")
  string(REPLACE " -Werror" "" command "${command}")
  # The precompiled header: the headers it includes, included as text.
  string(REGEX MATCHALL " -include [^ ]+/cmake_pch\\.hxx" pchs "${command}")
  foreach(pch IN LISTS pchs)
    string(REGEX REPLACE "^ -include " "" header "${pch}")
    set(texts "")
    if(EXISTS "${header}")
      file(STRINGS "${header}" lines REGEX "^#include ")
      foreach(line IN LISTS lines)
        string(REGEX REPLACE "^#include [\"<](.*)[\">]$" "\\1" included "${line}")
        string(APPEND texts " -include ${included}")
      endforeach()
    endif()
    string(REPLACE "${pch}" "${texts}" command "${command}")
  endforeach()
  set(${out} "'${CLANG}' -Wno-unknown-warning-option${command}" PARENT_SCOPE)
endfunction()

get_filename_component(checkout "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
file(MAKE_DIRECTORY "${WORK}")
set(failed "")
set(compiled 0)
foreach(i IN LISTS units)
  string(JSON command GET "${json}" ${i} command)
  string(JSON directory GET "${json}" ${i} directory)
  string(JSON file GET "${json}" ${i} file)
  clang_command("${command}" base)
  string(MD5 command_sum "${base}")
  string(MD5 key "${file}")
  kolvane_compile_once("${WORK}/${key}" "${base}" "${command_sum}" "${directory}" "${checkout}" result output)
  if(result STREQUAL "unchanged")
    continue()
  endif()
  math(EXPR compiled "${compiled} + 1")
  if(result STREQUAL "failed")
    message("${file} does not compile with ${CLANG}:\n${output}")
    list(APPEND failed "${file}")
  elseif(NOT output STREQUAL "")
    message("${file}: ${output}")
  endif()
endforeach()
if(failed)
  list(LENGTH failed n_failed)
  message(FATAL_ERROR "${n_failed} of ${n_units} units do not compile with ${CLANG}")
endif()
message(STATUS "${n_units} of ${n_all} units compile with ${CLANG} (${compiled} compiled now, the others unchanged since)")
