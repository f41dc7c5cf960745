# Shared by the checks' own tests (scripts/*_test.cmake), which run a check
# on small made-up trees, one case each.

# Writes the case's own files into `tree`: pairs of a path and its text, in
# which "@" stands for ";" (a CMake list would split the text there); the
# text "<removed>" removes the file instead.
function(kolvane_case_files tree)
  set(extra ${ARGN})
  while(extra)
    list(POP_FRONT extra path text)
    string(REPLACE "@" ";" text "${text}")
    if(text STREQUAL "<removed>")
      file(REMOVE "${tree}/${path}")
    else()
      file(WRITE "${tree}/${path}" "${text}")
    endif()
  endwhile()
endfunction()

# Runs the check's command (the arguments after `fail_code`) and judges the
# case: one expected to pass ends with 0, one expected to fail with
# `fail_code` ("any" for any code but 0), and the output matches `pattern`
# ("" for any). A case that goes wrong is said and counted in `failures` of
# the caller, which hands the count on to its own caller.
function(kolvane_judge_case name expect pattern fail_code)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  set(ok TRUE)
  if(expect STREQUAL "pass" AND NOT result EQUAL 0)
    set(ok FALSE)
  elseif(expect STREQUAL "fail" AND (result EQUAL 0 OR (NOT fail_code STREQUAL "any" AND NOT result EQUAL fail_code)))
    set(ok FALSE)
  elseif(NOT pattern STREQUAL "" AND NOT out MATCHES "${pattern}")
    set(ok FALSE)
  endif()
  if(ok)
    message("ok   ${name}")
  else()
    message("FAIL ${name}: expected to ${expect} ${pattern}, the check said:\n${out}")
    math(EXPR failures "${failures} + 1")
    set(failures ${failures} PARENT_SCOPE)
  endif()
endfunction()
