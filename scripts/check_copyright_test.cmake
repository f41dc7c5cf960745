# The copyright file's check on the shipped file and on copies of it with
# one fault each: each case writes its text, runs the check and compares the
# outcome and the fault it names.
#
#   cmake -DCHECK=<check_copyright.cmake> -DSHIPPED=<desktop/copyright> -DWORK=<scratch folder>
#         -P check_copyright_test.cmake

foreach(var CHECK SHIPPED WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "usage: cmake -DCHECK=… -DSHIPPED=… -DWORK=… -P check_copyright_test.cmake")
  endif()
endforeach()

set(failures 0)
include("${CMAKE_CURRENT_LIST_DIR}/check_cases.cmake")
file(READ "${SHIPPED}" shipped)
file(MAKE_DIRECTORY "${WORK}")

# run_case(<name> <expect: pass|fail> <expected output regex or ""> [<text replaced> <its replacement>]...)
# The shipped file with each text replaced once.
function(run_case name expect pattern)
  set(text "${shipped}")
  set(pairs ${ARGN})
  while(pairs)
    list(POP_FRONT pairs from to)
    string(FIND "${text}" "${from}" at)
    if(at LESS 0)
      message(FATAL_ERROR "${name}: the shipped file holds no \"${from}\"")
    endif()
    string(REPLACE "${from}" "${to}" text "${text}")
  endwhile()
  file(WRITE "${WORK}/${name}" "${text}")
  kolvane_judge_case("${name}" "${expect}" "${pattern}" any "${CMAKE_COMMAND}" -DFILE=${WORK}/${name} -P "${CHECK}")
  set(failures ${failures} PARENT_SCOPE)
endfunction()

run_case(shipped pass "a machine-readable copyright file")
run_case(no_format fail "the first paragraph names no Format" "Format:" "Formats:")
run_case(other_format fail "Format is .*, not https" "copyright-format/1.0/" "copyright-format/0.9/")
run_case(files_without_copyright fail "files paragraph of \"\\*\" \\(line 5\\) has no Copyright"
         "Files: *\nCopyright: 2026 Dorsk\n" "Files: *\n")
run_case(license_never_given fail "the license \"GPL-2\\+\" has no paragraph"
         "License: CC0-1.0\n\nLicense: LicenseRef" "License: GPL-2+\n\nLicense: LicenseRef")
run_case(one_of_two_licenses_given fail "the license \"MIT\" has no paragraph"
         "License: CC0-1.0\n\nLicense: LicenseRef" "License: CC0-1.0 or MIT\n\nLicense: LicenseRef")
run_case(both_of_two_licenses_given pass ""
         "License: CC0-1.0\n\nLicense: LicenseRef" "License: CC0-1.0 and LicenseRef-proprietary\n\nLicense: LicenseRef")
run_case(license_without_text fail "license paragraph of \"LicenseRef-proprietary\" \\(line 13\\) has no text"
         " Wszelkie prawa zastrzeżone. Kolvane nie jest wolnym oprogramowaniem:\n warunki jego używania i rozpowszechniania określa firma Dorsk.\n" "")
run_case(not_a_field fail "line 5 is neither a field nor its continuation" "Files: *" "Files *:")
run_case(field_twice fail "line 8: License a second time"
         "License: LicenseRef-proprietary\n\nFiles: desktop" "License: LicenseRef-proprietary\nLicense: CC0-1.0\n\nFiles: desktop")
run_case(stray_paragraph fail "the paragraph at line 5 is neither"
         "Files: *\nCopyright: 2026 Dorsk\nLicense: LicenseRef-proprietary\n" "Comment: *\n")

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} cases of the copyright file's check went wrong")
endif()
