# Each test file of one folder compiled alone, syntax only.
#
#   cmake -DCOMMANDS=<build>/compile_commands.json -DTARGET=<target>
#         -DFOLDER=<folder> -DWORK=<scratch folder> [-DPART=<k> -DPARTS=<n>]
#         -P check_alone.cmake
#
# The unity build compiles a folder's files in batches, so a file that lacks
# an include compiles while a file before it in its batch includes what it
# uses, and breaks when a rename or another number of batches moves it. This
# check compiles every file of FOLDER that TARGET compiles on its own, with
# the command the build uses for the folder (read from the compilation
# database: the same flags, include folders and precompiled header), and
# fails when a file does not compile alone. (The precompiled header holds Qt,
# the C++ library and the test framework; a build with KOLVANE_PCH off
# proves those includes.)
#
# A file that compiled alone is not compiled again while it, the command and
# every header of this checkout it includes stay as they were: WORK keeps,
# per file, the command and the checksums of those headers. FOLDER is the
# folder's path below the target's top folder ("invoices"). With PARTS, only
# the k-th of n parts of the folder's files (in name order, every n-th file
# from the k-th), so that the parts can run side by side.
#
# A build folder without the unity build compiles each file alone already:
# there the check has nothing to add; nor has it for the first file of each
# batch. A file that the build compiles with
# flags of its own is compiled alone by the build too.

cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/compile_stamps.cmake")

foreach(var COMMANDS TARGET FOLDER WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "usage: cmake -DCOMMANDS=… -DTARGET=… -DFOLDER=… -DWORK=… -P check_alone.cmake")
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
# The project's batches are named by folder (kolvane_unity_batches), CMake's
# own by number only.
set(unity_re "/(${TARGET})\\.dir/Unity/unity_(${group}_)?[0-9]+_cxx\\.cxx$")
set(unity_re_quoted "/(${TARGET})\\.dir/Unity/unity_(${group}_)?[0-9]+_cxx\\.cxx\",?$")
set(files)
set(by_the_build)
set(base)
set(directory)
# Each entry of the database stands on lines of its own, its file on one
# line "file": "...", as CMake writes it: the entries of the batches are
# found on those lines, and only they are read as JSON (reading every entry
# so would take the most of the check's time). Another layout reads them all.
file(STRINGS "${COMMANDS}" file_lines REGEX "^[ \t]*\"file\"[ \t]*:")
list(LENGTH file_lines n_file_lines)
set(entries "")
if(n_file_lines EQUAL count)
  set(i 0)
  foreach(line IN LISTS file_lines)
    if(line MATCHES "${unity_re}" OR line MATCHES "${unity_re_quoted}")
      list(APPEND entries ${i})
    endif()
    math(EXPR i "${i} + 1")
  endforeach()
elseif(count GREATER 0)
  foreach(i RANGE ${last})
    list(APPEND entries ${i})
  endforeach()
endif()
foreach(i IN LISTS entries)
  string(JSON command GET "${json}" ${i} command)
  if(NOT command MATCHES "/(${TARGET})\\.dir/")
    continue()
  endif()
  string(JSON file GET "${json}" ${i} file)
  if(file MATCHES "${unity_re}")
    file(STRINGS "${file}" lines REGEX "^#include \"")
    # The first file of a batch has nothing of ours before it in its unit,
    # only the precompiled header that this check uses too: the build has
    # compiled it alone already.
    set(first TRUE)
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^#include \"(.*)\"$" "\\1" included "${line}")
      if(first)
        list(APPEND by_the_build "${included}")
        set(first FALSE)
      else()
        list(APPEND files "${included}")
      endif()
    endforeach()
    if(NOT base)
      strip_command("${command}" base)
      string(JSON directory GET "${json}" ${i} directory)
    endif()
  endif()
endforeach()

if(NOT files AND NOT by_the_build)
  message(STATUS "${FOLDER}: the build of ${TARGET} compiles its files alone already")
  return()
endif()

list(SORT files)
list(REMOVE_DUPLICATES files)
if(by_the_build)
  list(REMOVE_ITEM files ${by_the_build})
endif()
kolvane_part_of(files)
list(LENGTH files n_files)
get_filename_component(checkout "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
string(MD5 command_sum "${base}")
file(MAKE_DIRECTORY "${WORK}")
set(failed "")
set(compiled 0)
foreach(file IN LISTS files)
  string(MD5 key "${file}")
  # Compiled again only when the command, the file or a header of this
  # checkout it includes has changed since it last compiled alone.
  kolvane_compile_once("${WORK}/${key}" "${base} -c '${file}'" "${command_sum}" "${directory}" "${checkout}"
                       result output)
  if(result STREQUAL "unchanged")
    continue()
  endif()
  math(EXPR compiled "${compiled} + 1")
  if(result STREQUAL "failed")
    message("${file} does not compile alone: it leans on an include of a file before it in its batch.\n${output}")
    list(APPEND failed "${file}")
  endif()
endforeach()
if(failed)
  list(LENGTH failed n_failed)
  message(FATAL_ERROR "${n_failed} of ${n_files} files of ${FOLDER} (${TARGET}) do not compile alone")
endif()
message(STATUS "${FOLDER}: ${n_files} files of ${TARGET} compile alone (${compiled} compiled now, the others unchanged since)")
