# Used by the check that compiles files alone, syntax only (check_alone.cmake).
#
# With PARTS (and PART) set, only the k-th of n parts of the list `var`: every
# n-th item from the k-th, so that the parts can run side by side.
macro(kolvane_part_of var)
  if(DEFINED PARTS AND PARTS GREATER 1)
    set(_part_all "${${var}}")
    set(${var} "")
    set(_part_k 0)
    foreach(_part_item IN LISTS _part_all)
      math(EXPR _part_slot "${_part_k} % ${PARTS} + 1")
      if(_part_slot EQUAL PART)
        list(APPEND ${var} "${_part_item}")
      endif()
      math(EXPR _part_k "${_part_k} + 1")
    endforeach()
  endif()
endmacro()

# A file that compiled is not compiled again while it,
# its command and every header of this checkout it includes stay as they
# were. A stamp file keeps the command's checksum on its first line, then a
# line "<checksum> <path>" for the file and each of those headers.

# Sets `out` to TRUE when the stamp says the file compiled with the command
# of checksum `command_sum` and nothing it reads has changed since; a stamp
# that no longer holds is removed.
function(kolvane_stamp_unchanged stamp command_sum out)
  set(${out} FALSE PARENT_SCOPE)
  if(NOT EXISTS "${stamp}")
    return()
  endif()
  file(STRINGS "${stamp}" recorded)
  set(same TRUE)
  list(POP_FRONT recorded recorded_command)
  if(NOT recorded_command STREQUAL command_sum)
    set(same FALSE)
  endif()
  foreach(entry IN LISTS recorded)
    string(REGEX MATCH "^([0-9a-f]+) (.*)$" _ "${entry}")
    set(sum "${CMAKE_MATCH_1}")
    set(path "${CMAKE_MATCH_2}")
    if(NOT EXISTS "${path}")
      set(same FALSE)
      break()
    endif()
    file(MD5 "${path}" now)
    if(NOT now STREQUAL sum)
      set(same FALSE)
      break()
    endif()
  endforeach()
  if(same)
    set(${out} TRUE PARENT_SCOPE)
  else()
    file(REMOVE "${stamp}")
  endif()
endfunction()

# Writes the stamp of a file that compiled: the command's checksum and the
# files of `checkout` named in the compiler's dependency file `depfile`
# (paths relative to `directory`, where the compiler ran), which is removed.
function(kolvane_stamp_record stamp command_sum depfile directory checkout)
  set(lines "${command_sum}")
  if(EXISTS "${depfile}")
    file(READ "${depfile}" deps)
    string(REPLACE "\\\n" " " deps "${deps}")
    string(REGEX REPLACE "^[^:]*:" "" deps "${deps}")
    string(REGEX MATCHALL "[^ \t\n]+" deps "${deps}")
    foreach(dep IN LISTS deps)
      get_filename_component(dep "${dep}" ABSOLUTE BASE_DIR "${directory}")
      string(FIND "${dep}" "${checkout}/" inside)
      if(inside EQUAL 0)
        file(MD5 "${dep}" sum)
        list(APPEND lines "${sum} ${dep}")
      endif()
    endforeach()
    file(REMOVE "${depfile}")
  endif()
  list(JOIN lines "\n" text)
  file(WRITE "${stamp}" "${text}\n")
endfunction()

# Compiles a file syntax only with `command` (a shell command line without
# -fsyntax-only and a dependency file), run in `directory`, unless its stamp
# `<stem>.stamp` says nothing it reads has changed since it last compiled
# with a command of checksum `command_sum`. Sets `result` to "unchanged",
# "compiled" or "failed", and `output` to what the compiler said.
function(kolvane_compile_once stem command command_sum directory checkout result output)
  set(${output} "" PARENT_SCOPE)
  kolvane_stamp_unchanged("${stem}.stamp" "${command_sum}" unchanged)
  if(unchanged)
    set(${result} unchanged PARENT_SCOPE)
    return()
  endif()
  set(depfile "${stem}.d")
  execute_process(COMMAND sh -c "${command} -fsyntax-only -MD -MF '${depfile}'"
                  WORKING_DIRECTORY "${directory}"
                  RESULT_VARIABLE code
                  OUTPUT_VARIABLE said
                  ERROR_VARIABLE said)
  set(${output} "${said}" PARENT_SCOPE)
  if(NOT code EQUAL 0)
    file(REMOVE "${depfile}")
    set(${result} failed PARENT_SCOPE)
    return()
  endif()
  kolvane_stamp_record("${stem}.stamp" "${command_sum}" "${depfile}" "${directory}" "${checkout}")
  set(${result} compiled PARENT_SCOPE)
endfunction()
