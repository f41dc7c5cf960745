# The stored-number check on small made-up checkouts: each case writes a
# tree, runs the check on it and compares the outcome and the fault it names.
#
#   cmake -DCHECK=<check_stored_reads.cmake> -DWORK=<scratch folder> -P check_stored_reads_test.cmake

if(NOT DEFINED CHECK OR NOT DEFINED WORK)
  message(FATAL_ERROR "usage: cmake -DCHECK=<check_stored_reads.cmake> -DWORK=<folder> -P check_stored_reads_test.cmake")
endif()

set(failures 0)
include("${CMAKE_CURRENT_LIST_DIR}/check_cases.cmake")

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

# A new report that parses a stored amount itself, by either spelling, and
# a listed file that gains a parse.
run_case(report_parses_a_stored_amount fail
         "src/reports/lists/zestawienie_vat.cpp:3: parses a number itself \\(vb::CDbl, toDouble\\): read a stored number through its column's reader"
         src/reports/lists/zestawienie_vat.cpp
         "void Fill(Recordset& rs) {\n  // the gross of a line\n  const double brutto = vb::CDbl(rs.Field(\"brutto\"))@\n}\n")
run_case(window_parses_with_todouble fail "src/registers/towar_stan.cpp:1: parses a number itself"
         src/registers/towar_stan.cpp "double Stan(const QVariant& v) { return v.toDouble()@ }\n")
run_case(listed_file_gains_a_parse fail
         "src/documents/kasa_data.cpp:10: 10 parses of a number, 9 allowed on STILL_TO_CONVERT"
         src/documents/kasa_data.cpp
         "double a = CDbl(x)@\ndouble b = CDbl(x)@\ndouble c = CDbl(x)@\ndouble d = CDbl(x)@\ndouble e = CDbl(x)@\ndouble f = CDbl(x)@\ndouble g = CDbl(x)@\ndouble h = CDbl(x)@\ndouble i = CDbl(x)@\ndouble j = rs->Field(0).toDouble()@\n")

# The list only shrinks: a file that parses less, or no more, is taken off
# or has its count lowered.
run_case(listed_file_converted fail
         "src/documents/kasa_data.cpp: on STILL_TO_CONVERT in scripts/check_stored_reads.cmake, but it parses no number"
         src/documents/kasa_data.cpp "double Saldo(const QVariant& v) { return companydb::Read(v, companydb::kasa_item::saldo).value@ }\n")
run_case(listed_file_parses_less fail
         "src/documents/kasa_data.cpp: 1 parses of a number, STILL_TO_CONVERT says 9: lower its count"
         src/documents/kasa_data.cpp "double a = vb::CDbl(x)@\n")

# Names that only look like a parse are none.
run_case(other_names_pass pass ""
         src/shared/slowa.cpp "double a = vb::CDblOfCStr(x)@\nbool MyCDbl = true@\n// toDouble( in a comment\n")

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} case(s) of the stored-number check went wrong")
endif()
