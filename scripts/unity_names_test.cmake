# The file-local names check (scripts/unity_names.cpp) on small made-up
# checkouts: each case writes a tree, runs the check on it and compares the
# outcome and the clash it names.
#
#   cmake -DTOOL=<kolvane-unity-names> -DWORK=<scratch folder> -P unity_names_test.cmake

if(NOT DEFINED TOOL OR NOT DEFINED WORK)
  message(FATAL_ERROR "usage: cmake -DTOOL=<kolvane-unity-names> -DWORK=<folder> -P unity_names_test.cmake")
endif()

set(failures 0)

# run_case(<name> <expect: pass|fail> <expected output regex or ""> [<path> <text>]...)
# Writes the files on top of a small sound checkout and runs the check. An @
# in a text stands for a semicolon, which the case's list cannot carry.
include("${CMAKE_CURRENT_LIST_DIR}/check_cases.cmake")

function(run_case name expect pattern)
  set(tree "${WORK}/${name}")
  file(REMOVE_RECURSE "${tree}")
  # Each file-local name once per folder; the same names in other folders,
  # in other named namespaces, as members, as overloads and as declarations.
  file(WRITE "${tree}/src/invoices/faktury.cpp"
       "#include \"invoices/faktury.h\"\n\nnamespace {\n\nconstexpr int kWiersze = 3@\n"
       "QString Tekst(const db::Recordset& rs, const char* name) { return rs.Field(name).toString()@ }\n"
       "struct Wiersz {\n  int n = 0@\n}@\nenum Kolumna { KolNazwa, KolIlosc }@\n\n}  // namespace\n\n"
       "void Faktury::Tekst() {}\nstatic void Zapisz(int id) {}\nnamespace fakturyedit {\nnamespace {\nint Licz() { return 1@ }\n}\n}\n")
  file(WRITE "${tree}/src/invoices/korekty.cpp"
       "namespace {\n\nconst QString kNazwa = QStringLiteral(\"{\")@\n"
       "QString Tekst(int n) { return QString::number(n)@ }  // another overload\n"
       "auto kLambda = [](int a) { return a@ }@\n\n}  // namespace\n\nnamespace korekty {\nnamespace {\nint Licz() { return 2@ }\n}\n}\n"
       "void Korekty::Zapisz(int id) {}\n")
  file(WRITE "${tree}/src/invoices/print/fakturaprint.cpp"
       "namespace {\nconstexpr int kWiersze = 4@\nstruct Wiersz {}@\n}\n")
  file(WRITE "${tree}/src/registers/towar.cpp"
       "namespace {\nconstexpr int kWiersze = 5@\n#define KOLUMNY 3\n}\n#undef KOLUMNY\n")
  file(WRITE "${tree}/src/registers/kontrahenci.cpp" "namespace {\n#define KOLUMNY 4\n}\n")
  file(WRITE "${tree}/tests/invoices/faktury_test.cpp"
       "namespace {\nTEST(FakturyTest, Zapis) { EXPECT_EQ(1, 1)@ }\nconstexpr int kWiersze = 6@\n}\n")
  file(WRITE "${tree}/tests/registers/faktury_test.cpp"
       "namespace {\nTEST(FakturyTest, Zapis) { EXPECT_EQ(1, 1)@ }\n}\n")
  file(WRITE "${tree}/tests/support/testsupport.cpp" "namespace {\nconstexpr int kWiersze = 7@\n}\n")
  file(GLOB_RECURSE written "${tree}/*")
  foreach(path IN LISTS written)
    file(READ "${path}" text)
    string(REPLACE "@" ";" text "${text}")
    file(WRITE "${path}" "${text}")
  endforeach()
  kolvane_case_files("${tree}" ${ARGN})

  kolvane_judge_case("${name}" "${expect}" "${pattern}" 1 "${TOOL}" "${tree}")
  set(failures ${failures} PARENT_SCOPE)
endfunction()

run_case(sound pass "none defined by two files of one folder")

# Each kind of file-local name defined again by another file of the folder.
run_case(same_helper_same_parameters fail
         "src/invoices/faktury.cpp:6: Tekst\\(const db :: Recordset &, const char \\*\\) is file-local here and in src/invoices/zapis.cpp:1"
         src/invoices/zapis.cpp
         "namespace { QString Tekst(const db::Recordset& r, const char* n = nullptr) { return QString()@ } }\n")
run_case(same_constant fail "kWiersze is file-local here and in src/invoices/zapis.cpp:2"
         src/invoices/zapis.cpp "// static, outside the anonymous namespace\nstatic const int kWiersze = 9@\n")
run_case(same_class fail "Wiersz is file-local here and in src/invoices/zapis.cpp:1"
         src/invoices/zapis.cpp "struct Wiersz : Baza {\n  int m@\n}@\n")
run_case(same_enum_value fail "KolIlosc is file-local here and in src/invoices/zapis.cpp:1"
         src/invoices/zapis.cpp "namespace { constexpr int KolIlosc = 7@ }\n")
run_case(variable_and_function fail "kLambda is file-local here and in src/invoices/zapis.cpp:1"
         src/invoices/zapis.cpp "namespace { int kLambda(int a) { return a@ } }\n")
run_case(same_static_function fail "Zapisz\\(int\\) is file-local here and in src/invoices/zapis.cpp:2"
         src/invoices/zapis.cpp "namespace a {}\nstatic void Zapisz(int x) {}\n")
run_case(same_name_in_one_namespace fail "korekty::Licz\\(\\) is file-local here and in src/invoices/zapis.cpp:2"
         src/invoices/zapis.cpp "namespace korekty::detail {}\nnamespace korekty { namespace { int Licz(void) { return 3@ } } }\n")
run_case(same_alias fail "Wiersze is file-local here and in src/invoices/zapis.cpp:2"
         src/invoices/korekty.cpp "using Wiersze = QList<int>@\n"
         src/invoices/zapis.cpp "namespace {\ntypedef QVector<int> Wiersze@\n}\n")
run_case(same_macro fail "macro KOLUMNY is file-local here and in src/registers/towar.cpp:3"
         src/registers/towar.cpp "namespace {\n}\n#define KOLUMNY \\\n  3\n")
run_case(same_test fail "test FakturyTest.Zapis is file-local here and in tests/invoices/zapis_test.cpp:1"
         tests/invoices/zapis_test.cpp "TEST(FakturyTest, Zapis) {}\n")
run_case(in_a_subfolder fail "src/invoices/print/fakturaprint.cpp:2: kWiersze is file-local here and in src/invoices/print/korektaprint.cpp:1"
         src/invoices/print/korektaprint.cpp "namespace { const double kWiersze = 1.5@ }\n")

# Not clashes: overloads, members, declarations, strings and comments.
run_case(not_clashes pass ""
         src/invoices/zapis.cpp
         "// namespace { int kWiersze@ }\nnamespace {\nconst char* kTekst = \"constexpr int kWiersze = 1@\"@\n"
         "QString Tekst(double v) { return QString()@ }\nstruct Inna { int kWiersze = 0@ void Licz() {} }@\n"
         "class Wiersz@\nint Zapisz(int id)@\n}\nvoid Wiersz::Tekst(const db::Recordset& rs, const char* name) {}\n"
         "const char* kRaw = R\"(namespace { int kWiersze@ })\"@\n")

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} case(s) of the file-local names check went wrong")
endif()
