# The stored-number check on small made-up checkouts: each case writes a
# tree, runs the check on it and compares the outcome and the fault it names.
#
#   cmake -DCHECK=<check_stored_reads.cmake> -DWORK=<scratch folder> -P check_stored_reads_test.cmake

if(NOT DEFINED CHECK OR NOT DEFINED WORK)
  message(FATAL_ERROR "usage: cmake -DCHECK=<check_stored_reads.cmake> -DWORK=<folder> -P check_stored_reads_test.cmake")
endif()

set(failures 0)
include("${CMAKE_CURRENT_LIST_DIR}/check_cases.cmake")

# The cases of a listed file need a list to stand on, and the real one may
# be empty: they run a copy of the check whose list also names a made-up
# file that still parses twice.
file(READ "${CHECK}" check_text)
string(REPLACE "set(STILL_TO_CONVERT\n" "set(STILL_TO_CONVERT\n    \"src/documents/stary_odczyt.cpp|2\"\n" check_text
               "${check_text}")
file(MAKE_DIRECTORY "${WORK}")
set(CHECK "${WORK}/check_stored_reads.cmake")
file(WRITE "${CHECK}" "${check_text}")

# run_case(<name> <expect: pass|fail> <expected output regex or ""> [<path> <text>]...)
# The check runs as it stands, with its list of files still to convert, on
# a tree that holds each of those files with the parses the list allows,
# the readers, and a file that reads its stored amount through its column.
function(run_case name expect pattern)
  set(tree "${WORK}/${name}")
  file(REMOVE_RECURSE "${tree}")
  file(STRINGS "${CHECK}" entries REGEX "^    \"src/[^|]+\\|[0-9]+\"$")
  foreach(entry IN LISTS entries)
    string(REGEX MATCH "\"(src/[^|]+)\\|([0-9]+)\"" _ "${entry}")
    set(path "${CMAKE_MATCH_1}")
    set(text "")
    foreach(i RANGE 1 ${CMAKE_MATCH_2})
      string(APPEND text "double x${i} = vb::CDbl(text)@\n")
    endforeach()
    string(REPLACE "@" ";" text "${text}")
    file(WRITE "${tree}/${path}" "${text}")
  endforeach()
  file(WRITE "${tree}/src/platform/storedvalue.cpp" "Number FromText(const QVariant& v) { return vb::CDbl(v, &ok); }\n")
  file(WRITE "${tree}/src/platform/vb.cpp" "double CDbl(const QVariant& value, bool* ok) { return value.toDouble(ok); }\n")
  file(WRITE "${tree}/src/reports/lists/faktury_lista.cpp"
       "double Brutto(const QVariant& v) {\n  // not vb::CDbl(v): the column's reader\n  return companydb::Read(v, companydb::faktury::brutto).Summed();\n}\n")
  kolvane_case_files("${tree}" ${ARGN})
  kolvane_judge_case("${name}" "${expect}" "${pattern}" any "${CMAKE_COMMAND}" -DROOT=${tree} -P "${CHECK}")
  set(failures ${failures} PARENT_SCOPE)
endfunction()

run_case(sound pass "no more than their list allows")

# A file of the list that parses more than once, and its count.
file(STRINGS "${CHECK}" listed REGEX "^    \"src/[^|]+\\|([2-9]|[1-9][0-9]+)\"$")
list(GET listed 0 listed)
string(REGEX MATCH "\"(src/[^|]+)\\|([0-9]+)\"" _ "${listed}")
set(listed_file "${CMAKE_MATCH_1}")
set(listed_count "${CMAKE_MATCH_2}")
math(EXPR one_more "${listed_count} + 1")
set(more_text "")
foreach(i RANGE 1 ${one_more})
  string(APPEND more_text "double x${i} = rs->Field(0).toDouble()@\n")
endforeach()

# A new report that parses a stored amount itself, by either spelling, and
# a listed file that gains a parse.
run_case(report_parses_a_stored_amount fail
         "src/reports/lists/zestawienie_vat.cpp:3: parses a number itself \\(vb::CDbl, toDouble\\): read a stored number through its column's reader"
         src/reports/lists/zestawienie_vat.cpp
         "void Fill(Recordset& rs) {\n  // the gross of a line\n  const double brutto = vb::CDbl(rs.Field(\"brutto\"))@\n}\n")
run_case(window_parses_with_todouble fail "src/registers/towar_stan.cpp:1: parses a number itself"
         src/registers/towar_stan.cpp "double Stan(const QVariant& v) { return v.toDouble()@ }\n")
run_case(listed_file_gains_a_parse fail
         "${listed_file}:${one_more}: ${one_more} parses of a number, ${listed_count} allowed on STILL_TO_CONVERT"
         ${listed_file} "${more_text}")

# The list only shrinks: a file that parses less, or no more, is taken off
# or has its count lowered.
run_case(listed_file_converted fail
         "${listed_file}: on STILL_TO_CONVERT in scripts/check_stored_reads.cmake, but it parses no number"
         ${listed_file} "double Saldo(const QVariant& v) { return companydb::Read(v, companydb::kasa_item::saldo).value@ }\n")
run_case(listed_file_parses_less fail
         "${listed_file}: 1 parses of a number, STILL_TO_CONVERT says ${listed_count}: lower its count"
         ${listed_file} "double a = vb::CDbl(x)@\n")

# Names that only look like a parse are none.
run_case(other_names_pass pass ""
         src/shared/slowa.cpp "double a = vb::CDblOfCStr(x)@\nbool MyCDbl = true@\n// toDouble( in a comment\n")

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} case(s) of the stored-number check went wrong")
endif()
