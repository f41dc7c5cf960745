# The clock check on small made-up checkouts: reads of the program's clock
# pass, elapsed-time timers pass, the clock's own file passes; every other
# way of reading the system's date or time fails and is named by its line.
#
#   cmake -DCHECK=<check_clock.cmake> -DWORK=<scratch folder> -P check_clock_test.cmake

cmake_minimum_required(VERSION 3.16)

if(NOT DEFINED CHECK OR NOT DEFINED WORK)
  message(FATAL_ERROR "usage: cmake -DCHECK=<check_clock.cmake> -DWORK=<folder> -P check_clock_test.cmake")
endif()

include("${CMAKE_CURRENT_LIST_DIR}/check_cases.cmake")

set(failures 0)

# run_case(<name> <expect: pass|fail> <expected output regex or ""> <file> <text>)
function(run_case name expect pattern file text)
  set(tree "${WORK}/${name}")
  file(REMOVE_RECURSE "${tree}")
  kolvane_case_files("${tree}" src/platform/clock.cpp "QDateTime Now() { return QDateTime::currentDateTime()@ }\n"
                     src/documents/zamowienie.cpp
                     "void Zamowienie::Form_Load() {\n  picker->setDate(platform::Today())@\n}\n" "${file}" "${text}")
  kolvane_judge_case("${name}" "${expect}" "${pattern}" any "${CMAKE_COMMAND}" -DROOT=${tree} -P "${CHECK}")
  set(failures ${failures} PARENT_SCOPE)
endfunction()

run_case(sound pass "" src/invoices/faktury_edit.cpp
         "void F() {\n  const QDateTime now = platform::Now()@\n  QElapsedTimer clock@\n  clock.start()@\n}\n")
run_case(editor_reads_the_date fail "src/documents/kasa_edit.cpp:2" src/documents/kasa_edit.cpp
         "void K() {\n  poleData->setDate(QDate::currentDate())@\n}\n")
run_case(test_reads_the_moment fail "tests/app/start_test.cpp:1" tests/app/start_test.cpp
         "const QDateTime now = QDateTime::currentDateTime()@\n")
run_case(time_of_day fail "bench/plans.cpp:1" bench/plans.cpp "const QTime at = QTime::currentTime()@\n")
run_case(milliseconds fail "src/shared/log.cpp:1" src/shared/log.cpp "qint64 ms = QDateTime::currentMSecsSinceEpoch()@\n")
run_case(chrono fail "fuzz/fuzz_dates.cpp:1" fuzz/fuzz_dates.cpp "auto t = std::chrono::system_clock::now()@\n")
run_case(c_library fail "src/shared/stamp.cpp:1" src/shared/stamp.cpp "time_t t = time(nullptr)@\n")
run_case(c_library_local fail "tests/shared/stamp_test.cpp:1" tests/shared/stamp_test.cpp
         "std::tm* at = localtime(&t)@\n")
# The engine's now is the program's (the connection's file layer answers
# it), so SQL naming it is no fault, in any case.
run_case(engine_clock pass "" src/registers/plans_data.cpp
         "db.Execute(\"DELETE FROM terminarz WHERE data < date('now', 'localtime')\")@\ndb.Execute(\"DELETE FROM terminarz WHERE data < datetime('NOW')\")@\n")

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} case(s) of the clock check failed")
endif()
message(STATUS "Every case of the clock check behaves.")
