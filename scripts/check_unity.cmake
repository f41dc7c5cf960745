# One source folder compiled as one unit, syntax only.
#
#   cmake -DCOMMANDS=<build>/compile_commands.json -DTARGET=<target>
#         -DFOLDER=<folder> -DWORK=<scratch folder> -P check_unity.cmake
#
# The unity build puts a folder's files into a few batches by a hash of their
# names, and the files of one batch share their file-local names (anonymous
# namespaces, statics, using-directives). Two files that define one such name
# therefore compile only while the hash keeps them apart: renaming a file or
# choosing another number of batches breaks the build far from the edit. This
# check puts every file of FOLDER that TARGET compiles into one unit, which is
# the worst case of any batching, and fails on the first clash. FOLDER is the
# folder's path below the target's top folder ("database", "reports/lists"):
# the files of a folder below it make batches of their own, named by the
# last part of the path, and are checked as a folder of their own.
#
# The compiler's command is the one the build uses for the folder (read from
# the compilation database), so the check sees the same flags, includes and
# precompiled header. A file that the build compiles with flags of its own
# stays out, as it does in the unity build. Works on unity and per-file build
# folders alike.

cmake_minimum_required(VERSION 3.25)

foreach(var COMMANDS TARGET FOLDER WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "usage: cmake -DCOMMANDS=… -DTARGET=… -DFOLDER=… -DWORK=… -P check_unity.cmake")
  endif()
endforeach()

file(READ "${COMMANDS}" json)
string(JSON count LENGTH "${json}")
math(EXPR last "${count} - 1")

# A command with its object and its source taken out, so that the commands of
# two files of one target compare equal unless their flags differ.
function(strip_command command out)
  string(REGEX REPLACE " -o [^ ]+" "" command "${command}")
  string(REGEX REPLACE " -c [^ ]+" "" command "${command}")
  string(REGEX REPLACE " -M[TF] [^ ]+" "" command "${command}")
  string(REPLACE " -MD" "" command "${command}")
  set(${out} "${command}" PARENT_SCOPE)
endfunction()

cmake_path(GET FOLDER FILENAME group)
set(unity_re "/${TARGET}\\.dir/Unity/unity_${group}_[0-9]+_cxx\\.cxx$")
set(file_re "/${FOLDER}/[^/]+\\.cpp$")
set(includes)
set(base)
set(directory)
set(loose)
set(loose_commands)
foreach(i RANGE ${last})
  string(JSON file GET "${json}" ${i} file)
  string(JSON command GET "${json}" ${i} command)
  if(NOT command MATCHES "/${TARGET}\\.dir/")
    continue()
  endif()
  if(file MATCHES "${unity_re}")
    file(STRINGS "${file}" lines REGEX "^#include \"")
    list(APPEND includes ${lines})
    if(NOT base)
      strip_command("${command}" base)
      string(JSON directory GET "${json}" ${i} directory)
    endif()
  elseif(file MATCHES "${file_re}" AND NOT file MATCHES "/(CMakeFiles|[^/]*_autogen)/")
    list(APPEND loose "${file}")
    strip_command("${command}" stripped)
    list(APPEND loose_commands "${stripped}")
    if(NOT directory)
      string(JSON directory GET "${json}" ${i} directory)
    endif()
  endif()
endforeach()

# A per-file build folder: the folder's usual command is the one most of its
# files share; a file with flags of its own is left out.
if(NOT includes AND loose)
  set(best_count 0)
  foreach(command IN LISTS loose_commands)
    set(n 0)
    foreach(other IN LISTS loose_commands)
      if(other STREQUAL command)
        math(EXPR n "${n} + 1")
      endif()
    endforeach()
    if(n GREATER best_count)
      set(best_count ${n})
      set(base "${command}")
    endif()
  endforeach()
  list(LENGTH loose n_loose)
  math(EXPR n_last "${n_loose} - 1")
  foreach(k RANGE ${n_last})
    list(GET loose_commands ${k} command)
    if(command STREQUAL base)
      list(GET loose ${k} file)
      list(APPEND includes "#include \"${file}\"")
    endif()
  endforeach()
endif()

if(NOT includes)
  message(STATUS "${TARGET}: no files of ${FOLDER} in ${COMMANDS}")
  return()
endif()

list(SORT includes)
list(REMOVE_DUPLICATES includes)
list(LENGTH includes n_files)
file(MAKE_DIRECTORY "${WORK}")
string(REPLACE "/" "_" unit_name "${TARGET}_${FOLDER}")
set(unit "${WORK}/${unit_name}.cxx")
list(JOIN includes "\n" text)
file(WRITE "${unit}" "/* ${FOLDER} of ${TARGET} as one unit */\n${text}\n")

execute_process(COMMAND sh -c "${base} -fsyntax-only -c '${unit}'"
                WORKING_DIRECTORY "${directory}"
                RESULT_VARIABLE result
                OUTPUT_VARIABLE output
                ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${FOLDER} (${n_files} files of ${TARGET}) does not compile as one unit: "
                      "two files define the same file-local name.\n${output}")
endif()
message(STATUS "${FOLDER}: ${n_files} files of ${TARGET} compile as one unit")
