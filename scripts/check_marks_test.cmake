# The marks check on small made-up checkouts: a required mark passes; a
# defaulted parameter or member fails and is named, also one written with
# spaces; a comment may show one; data made with their mark pass; a
# header's member that starts as New fails, a function's local one passes.
#
#   cmake -DCHECK=<check_marks.cmake> -DWORK=<scratch folder> -P check_marks_test.cmake

cmake_minimum_required(VERSION 3.16)

if(NOT DEFINED CHECK OR NOT DEFINED WORK)
  message(FATAL_ERROR "usage: cmake -DCHECK=<check_marks.cmake> -DWORK=<folder> -P check_marks_test.cmake")
endif()

include("${CMAKE_CURRENT_LIST_DIR}/check_cases.cmake")

set(failures 0)

# run_case(<name> <expect: pass|fail> <expected output regex or ""> <file> <text>)
function(run_case name expect pattern file text)
  set(tree "${WORK}/${name}")
  file(REMOVE_RECURSE "${tree}")
  file(WRITE "${tree}/src/registers/towar_save.h"
       "bool SaveTowar(db::Database& db, qint64 id, const recordmark::Mark& read)\;\n")
  file(WRITE "${tree}/${file}" "${text}")
  kolvane_judge_case("${name}" "${expect}" "${pattern}" any "${CMAKE_COMMAND}" -DROOT=${tree} -P "${CHECK}")
  set(failures ${failures} PARENT_SCOPE)
endfunction()

run_case(required pass "" src/registers/osoba_save.h
         "bool SaveOsoba(db::Database& db, const Osoba& o, const recordmark::Mark& read)\;\n")
run_case(defaulted_parameter fail "osoba_save.h:2" src/registers/osoba_save.h
         "// A person.\nbool SaveOsoba(db::Database& db, const Osoba& o, const recordmark::Mark& read = {})\;\n")
run_case(defaulted_member fail "plan_data.h:3" src/scheduler/plan_data.h
         "struct Plan {\n  QString temat\;\n  recordmark::Mark odczyt = {}\;\n}\;\n")
run_case(spaced fail "plan_data.h:1" src/scheduler/plan_data.h "  recordmark::Mark  &odczyt={ }\;\n")
run_case(in_a_comment pass "" src/scheduler/plan_data.h "// not `recordmark::Mark odczyt = {}` any more\n")
run_case(made_with_its_mark pass "" src/documents/magazyn_data.h
         "struct Dokument {\n  explicit Dokument(const recordmark::Mark& mark) : odczyt(mark) {}\n  recordmark::Mark odczyt\;\n}\;\n")
run_case(member_starts_new fail "kontrahenci.h:3" src/registers/kontrahenci.h
         "class Kontrahenci {\n  qint64 id_ = -1\;\n  recordmark::Mark read_ = recordmark::New{}\;\n}\;\n")
run_case(member_braced_new fail "plan.h:1" src/scheduler/plan.h "  recordmark::Mark odczyt_{New{}}\;\n")
run_case(window_mark pass "" src/registers/kontrahenci.h "class K {\n  recordmark::WindowMark read_\;\n}\;\n")
run_case(local_starts_new pass "" src/registers/kontrahenci.cpp
         "void F() {\n  recordmark::Mark read = recordmark::New{}\;\n}\n")

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} case(s) of the marks check failed")
endif()
message(STATUS "Every case of the marks check behaves.")
