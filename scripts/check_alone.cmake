# Each test file of one folder compiled alone, syntax only.
#
#   cmake -DCOMMANDS=<build>/compile_commands.json -DTARGET=<target>
#         -DFOLDER=<folder> -P check_alone.cmake
#
# The unity build compiles a folder's files in batches, so a file that lacks
# an include compiles while a file before it in its batch includes what it
# uses, and breaks when a rename or another number of batches moves it. This
# check compiles every file of FOLDER that TARGET compiles on its own, with
# the command the build uses for the folder (read from the compilation
# database: the same flags, include folders and precompiled header), and
# fails on the first file that does not compile alone. FOLDER is the
# folder's path below the target's top folder ("invoices").
#
# A build folder without the unity build compiles each file alone already:
# there the check has nothing to add. A file that the build compiles with
# flags of its own is compiled alone by the build too.

cmake_minimum_required(VERSION 3.25)

foreach(var COMMANDS TARGET FOLDER)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "usage: cmake -DCOMMANDS=… -DTARGET=… -DFOLDER=… -P check_alone.cmake")
  endif()
endforeach()

file(READ "${COMMANDS}" json)
string(JSON count LENGTH "${json}")
math(EXPR last "${count} - 1")

# A command with its object and its source taken out.
function(strip_command command out)
  string(REGEX REPLACE " -o [^ ]+" "" command "${command}")
  string(REGEX REPLACE " -c [^ ]+" "" command "${command}")
  string(REGEX REPLACE " -M[TF] [^ ]+" "" command "${command}")
  string(REPLACE " -MD" "" command "${command}")
  set(${out} "${command}" PARENT_SCOPE)
endfunction()

cmake_path(GET FOLDER FILENAME group)
set(unity_re "/${TARGET}\\.dir/Unity/unity_${group}_[0-9]+_cxx\\.cxx$")
set(files)
set(base)
set(directory)
foreach(i RANGE ${last})
  string(JSON command GET "${json}" ${i} command)
  if(NOT command MATCHES "/${TARGET}\\.dir/")
    continue()
  endif()
  string(JSON file GET "${json}" ${i} file)
  if(file MATCHES "${unity_re}")
    file(STRINGS "${file}" lines REGEX "^#include \"")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^#include \"(.*)\"$" "\\1" included "${line}")
      list(APPEND files "${included}")
    endforeach()
    if(NOT base)
      strip_command("${command}" base)
      string(JSON directory GET "${json}" ${i} directory)
    endif()
  endif()
endforeach()

if(NOT files)
  message(STATUS "${FOLDER}: the build of ${TARGET} compiles its files alone already")
  return()
endif()

list(SORT files)
list(REMOVE_DUPLICATES files)
list(LENGTH files n_files)
set(failed "")
foreach(file IN LISTS files)
  execute_process(COMMAND sh -c "${base} -fsyntax-only -c '${file}'"
                  WORKING_DIRECTORY "${directory}"
                  RESULT_VARIABLE result
                  OUTPUT_VARIABLE output
                  ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message("${file} does not compile alone: it leans on an include of a file before it in its batch.\n${output}")
    list(APPEND failed "${file}")
  endif()
endforeach()
if(failed)
  list(LENGTH failed n_failed)
  message(FATAL_ERROR "${n_failed} of ${n_files} files of ${FOLDER} (${TARGET}) do not compile alone")
endif()
message(STATUS "${FOLDER}: ${n_files} files of ${TARGET} compile alone")
