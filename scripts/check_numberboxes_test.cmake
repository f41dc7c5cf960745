# The number-box check on small made-up checkouts: a window that reads its
# numbers through its number boxes passes; a box's text read by another
# reader of numbers fails and is named; a
# file on the list of those still to move passes while it still reads so,
# and fails once it no longer does.
#
#   cmake -DCHECK=<check_numberboxes.cmake> -DWORK=<scratch folder> -P check_numberboxes_test.cmake

cmake_minimum_required(VERSION 3.16)

if(NOT DEFINED CHECK OR NOT DEFINED WORK)
  message(FATAL_ERROR "usage: cmake -DCHECK=<check_numberboxes.cmake> -DWORK=<folder> -P check_numberboxes_test.cmake")
endif()

include("${CMAKE_CURRENT_LIST_DIR}/check_cases.cmake")

set(failures 0)

# run_case(<name> <expect: pass|fail> <expected output regex or ""> <file> <text> [still to move]
#          [test file text] [not in a table yet])
function(run_case name expect pattern file text)
  set(tree "${WORK}/${name}")
  file(REMOVE_RECURSE "${tree}")
  if(ARGC GREATER 6 AND NOT ARGV6 STREQUAL "")
    file(WRITE "${tree}/tests/registers/okno_test.cpp" "${ARGV6}")
  endif()
  file(WRITE "${tree}/src/controls/numberbox.cpp"
       "outside::Reading NumberBox::Reading() const { return typed::Read(NumberText(), FieldBound())\; }\n")
  file(WRITE "${tree}/src/platform/vb.cpp" "double CDbl(const QString& s) { return vb::CDbl(box->text())\; }\n")
  file(WRITE "${tree}/${file}" "${text}")
  set(extra "")
  if(ARGC GREATER 5 AND NOT ARGV5 STREQUAL "")
    list(APPEND extra "-DEXTRA_STILL_TO_MOVE=${ARGV5}")
  endif()
  if(ARGC GREATER 7)
    list(APPEND extra "-DEXTRA_NOT_IN_TABLE_YET=${ARGV7}")
  endif()
  kolvane_judge_case("${name}" "${expect}" "${pattern}" any "${CMAKE_COMMAND}" -DROOT=${tree} ${extra} -P "${CHECK}")
  set(failures ${failures} PARENT_SCOPE)
endfunction()

run_case(through_the_box pass "" src/registers/okno.cpp
         "void Okno::Zapisz() {\n  const std::optional<double> cena = poleCena->Take()\;\n  if (!cena) return\;\n  z.nazwa = poleTxt[0]->text()\;\n}\n")
run_case(a_comment_may_say_so pass "" src/registers/okno.cpp
         "// Once vb::CDbl(box->text()) read it.\nvoid Okno::Zapisz() { Zapisz(poleCena->Take())\; }\n")
run_case(an_id_beside_a_text pass "" src/registers/okno.cpp
         "void Okno::Zapisz() { Sprawdz(poleId.toLongLong(), poleNumer->text())\; }\n")
run_case(cdbl_of_a_box fail "okno.cpp:2: a box's text" src/registers/okno.cpp
         "void Okno::Zapisz() {\n  z.godziny = vb::CDbl(poletxt[1]->text())\;\n}\n")
run_case(a_statement_over_lines fail "okno.cpp:2: a box's text" src/registers/okno.cpp
         "void Okno::Zapisz() {\n  z.cena = vb::CDbl(\n      poleWaluta[0]->Text(),\n      &ok)\;\n}\n")
run_case(is_numeric_of_a_box fail "okno.h:1: a box's text" src/registers/okno.h
         "inline bool Ok(QLineEdit* box) { return vb::IsNumeric(box->text())\; }\n")
run_case(to_double_of_a_box fail "okno.cpp:1: a box's text" src/registers/okno.cpp
         "double Kwota() { return poleKwota->text().trimmed().toDouble()\; }\n")
run_case(typed_read_of_a_box fail "okno.cpp:1: a box's text" src/registers/okno.cpp
         "double Kwota() { return typed::Read(poleKwota->text(), typed::kSigned).value\; }\n")
run_case(typed_parse_of_a_box fail "okno.cpp:1: a box's text" src/registers/okno.cpp
         "double Rok() { return typed::Parse(poleRok->text()).value_or(0)\; }\n")
run_case(stored_reader_of_a_box fail "okno.cpp:1: a box's text" src/registers/okno.cpp
         "double Kwota() { return stored::FromText(poleKwota->text(), stored::Kind::Amount).value\; }\n")
run_case(setting_number_of_a_box fail "okno.cpp:1: a box's text" src/registers/okno.cpp
         "double Szer() { return SettingNumber(poleSzer->text()).value_or(0)\; }\n")
run_case(a_helper_of_the_file fail "okno.cpp:7: a box's text" src/registers/okno.cpp
         "namespace {\nint Liczba(const QString& text) {\n  return int(vb::CDbl(text))\;\n}\n}  // namespace\n\nvoid Okno::Zapisz() { z.ile = Liczba(poleIle->text())\; }\n")
run_case(a_helper_that_reads_no_number pass "" src/registers/okno.cpp
         "QString Nazwa(const QString& text) {\n  return text.trimmed()\;\n}\n\nvoid Okno::Zapisz() { z.nazwa = Nazwa(poleNazwa->text())\; }\n")
run_case(still_to_move pass "" src/registers/okno.cpp
         "double Kwota() { return vb::CDbl(poleKwota->text())\; }\n" "src/registers/okno.cpp")
run_case(moved_but_still_listed fail "okno.cpp: reads its boxes through number boxes now" src/registers/okno.cpp
         "double Kwota() { return poleKwota->Reading().value\; }\n" "src/registers/okno.cpp")

# A window that makes number boxes is run through the table of typed
# numbers, found by the window's class named in the table's block.
set(window "Okno::Okno(QWidget* parent) : QDialog(parent) {\n  poleCena = new NumberBox(this)\;\n}\n")
set(table "TEST(Okno, Table) {\n  numberboxes::Window window\;\n  window.save = [](QWidget& w) { Click(static_cast<Okno&>(w).ButtonSave)\; }\;\n  EXPECT_EQ(numberboxes::RunTable(window), 1)\;\n}\n")
set(elsewhere "TEST(Okno, Other) {\n  auto& o = static_cast<Okno&>(w)\;\n  numberboxes::Window window\;\n  window.save = [](QWidget& w) { Click(static_cast<Inne&>(w).ButtonSave)\; }\;\n  numberboxes::RunTable(window)\;\n}\n")
run_case(a_window_in_a_table pass "" src/registers/okno.cpp "${window}" "" "${table}")
run_case(a_window_in_no_table fail "okno.cpp: makes number boxes, and no test runs the table.*[(]Okno[)]"
         src/registers/okno.cpp "${window}")
run_case(named_outside_the_table fail "okno.cpp: makes number boxes" src/registers/okno.cpp "${window}" ""
         "${elsewhere}")
run_case(price_boxes_count pass "" src/registers/okno.cpp
         "Okno::Okno() {\n  poleWaluta[0] = new PriceEdit(this)\;\n}\n" "" "${table}")
run_case(not_in_a_table_yet pass "" src/registers/okno.cpp "${window}" "" "" "src/registers/okno.cpp")
run_case(in_a_table_but_still_listed fail "okno.cpp: its windows are in a table of typed numbers now"
         src/registers/okno.cpp "${window}" "" "${table}" "src/registers/okno.cpp")

# A window object made once for the run is named by its Instance().
set(once "Okno& Okno::Instance() {\n  static Okno okno\;\n  return okno\;\n}\n\nvoid Okno::BuildWindow() {\n  poleKwota = new NumberBox(Form)\;\n}\n")
set(once_table "TEST(Okno, Table) {\n  numberboxes::Window window\;\n  window.save = [](QWidget&) { Click(Okno::Instance().ButtonSave)\; }\;\n  EXPECT_EQ(numberboxes::RunTable(window), 1)\;\n}\n")
run_case(a_window_made_once_in_a_table pass "" src/registers/okno.cpp "${once}" "" "${once_table}")
run_case(a_window_made_once_in_no_table fail "okno.cpp: makes number boxes, and no test runs the table.*[(]Okno[)]"
         src/registers/okno.cpp "${once}" "" "${elsewhere}")

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} case(s) of the number-box check failed")
endif()
message(STATUS "Every case of the number-box check behaves.")
