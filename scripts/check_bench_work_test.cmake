# The benchmarks' work check on small made-up checkouts: a benchmark that
# stops with an error, calls a check of benchcheck.h or a helper that checks
# (of its file or of a header, however deep) passes; one that checks nothing,
# only in a comment, or through a helper that does not check or that another
# file defines, fails and is named by its line.
#
#   cmake -DCHECK=<check_bench_work.cmake> -DWORK=<scratch folder> -P check_bench_work_test.cmake

cmake_minimum_required(VERSION 3.16)

if(NOT DEFINED CHECK OR NOT DEFINED WORK)
  message(FATAL_ERROR "usage: cmake -DCHECK=<check_bench_work.cmake> -DWORK=<folder> -P check_bench_work_test.cmake")
endif()

include("${CMAKE_CURRENT_LIST_DIR}/check_cases.cmake")

set(failures 0)

# run_case(<name> <expect: pass|fail> <expected output regex or ""> <file> <text>)
# Beside the case's file, every tree holds a sound benchmark, a header's
# checking helper and a file's own helper that checks nothing.
function(run_case name expect pattern file text)
  set(tree "${WORK}/${name}")
  file(REMOVE_RECURSE "${tree}")
  kolvane_case_files(
    "${tree}" bench/sound.cpp
    "void BM_Sound(benchmark::State& state) {\n  for (auto _ : state)\n    if (!benchcheck::AtLeast(state, Rows(), 1, \"rows\")) break@\n}\n"
    bench/first_page.h
    "inline void ToFirstPage(benchmark::State& state, const std::function<int()>& build) {\n  if (build() < 2) state.SkipWithError(\"no pages\")@\n}\n"
    bench/timing.cpp
    "void TimeIt(benchmark::State& state, int rows) {\n  for (auto _ : state) Fill(rows)@\n}\n"
    "${file}" "${text}")
  kolvane_judge_case("${name}" "${expect}" "${pattern}" any "${CMAKE_COMMAND}" -DROOT=${tree} -P "${CHECK}")
  set(failures ${failures} PARENT_SCOPE)
endfunction()

run_case(skips_with_error pass "" bench/save.cpp
         "void BM_Save(benchmark::State& state) {\n  for (auto _ : state) {\n    if (!Save()) {\n      state.SkipWithError(\"not stored\")@\n      break@\n    }\n  }\n}\n")
run_case(one_line_through_a_header pass "" bench/report.cpp
         "void BM_Report(benchmark::State& s) { firstpage::ToFirstPage(s, [] { return Build()@ })@ }\n")
run_case(helper_of_a_helper pass "" bench/list.cpp
         "template <bool plain>\nvoid Read(benchmark::State& state) {\n  for (auto _ : state)\n    if (!benchcheck::Done(state, Fill() > 0, \"no rows\")) break@\n}\n\nvoid Twice(benchmark::State& state,\n           int times) {\n  Read<true>(state)@\n}\n\nvoid BM_ReadTwice(benchmark::State& state) { Twice(state, 2)@ }\n")
run_case(member_helper pass "" bench/page.cpp
         "struct Page {\n  void Reload(benchmark::State& state) {\n    benchcheck::Equal(state, list.Count(), 10, \"rows\")@\n  }\n}@\n\nvoid BM_Reload(benchmark::State& state) {\n  Page page@\n  for (auto _ : state) page.Reload(state)@\n}\n")
run_case(checks_nothing fail "bench/save.cpp:3: BM_Save" bench/save.cpp
         "// Saves.\n\nvoid BM_Save(benchmark::State& state) {\n  for (auto _ : state) Save()@\n}\n")
run_case(check_only_in_a_comment fail "bench/save.cpp:1: BM_Save" bench/save.cpp
         "void BM_Save(benchmark::State& state) {\n  for (auto _ : state) Save()@  // benchcheck::Done would say\n}\n")
run_case(one_line_that_checks_nothing fail "bench/sort.cpp:2: BM_SortBinary" bench/sort.cpp
         "void BM_SortPolish(benchmark::State& state) { benchcheck::Done(state, Sort() > 0, \"none\")@ }\nvoid BM_SortBinary(benchmark::State& state) { Sort()@ }\n")
run_case(helper_that_checks_nothing fail "bench/timing.cpp:4: BM_Fill" bench/timing.cpp
         "void TimeIt(benchmark::State& state, int rows) {\n  for (auto _ : state) Fill(rows)@\n}\nvoid BM_Fill(benchmark::State& state) { TimeIt(state, 100)@ }\n")
run_case(helper_of_another_file fail "bench/b.cpp:1: BM_B" bench/b.cpp
         "void BM_B(benchmark::State& state) { Check(state)@ }\n")
# The same call with a helper of that name in another file still fails.
kolvane_case_files("${WORK}/helper_of_another_file" bench/a.cpp
                   "void Check(benchmark::State& state) { benchcheck::Done(state, true, \"\")@ }\n")
kolvane_judge_case(helper_of_another_file_judged_again fail "bench/b.cpp:1: BM_B" any "${CMAKE_COMMAND}"
                   -DROOT=${WORK}/helper_of_another_file -P "${CHECK}")

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} case(s) of the benchmarks' work check failed")
endif()
message(STATUS "Every case of the benchmarks' work check behaves.")
