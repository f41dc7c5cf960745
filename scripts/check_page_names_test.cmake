# The page-name check on small made-up checkouts: a frame that asks its
# pages passes; a case, a test or a table of a page's place in a frame file
# fails and is named; the pages' own files, in their subsystems, and the
# enum of the places may name them.
#
#   cmake -DCHECK=<check_page_names.cmake> -DWORK=<scratch folder> -P check_page_names_test.cmake

cmake_minimum_required(VERSION 3.16)

if(NOT DEFINED CHECK OR NOT DEFINED WORK)
  message(FATAL_ERROR "usage: cmake -DCHECK=<check_page_names.cmake> -DWORK=<folder> -P check_page_names_test.cmake")
endif()

set(failures 0)

# run_case(<name> <expect: pass|fail> <expected output regex or ""> <file> <text>)
function(run_case name expect pattern file text)
  set(tree "${WORK}/${name}")
  file(REMOVE_RECURSE "${tree}")
  file(WRITE "${tree}/src/mainwindow/panel_layout.cpp"
       "// The Page::Faktury page's list, as a comment may say.\n"
       "void Panel::dane_Resize(int index) {\n  if (SectionPage* page = SectionPageOf(Page(index))) page->Resize(*this, 1, 2);\n}\n")
  file(WRITE "${tree}/src/registers/towar_section.cpp"
       "SectionInfo Section() const override { return {\"towar\", {}, Page::Towar, 6, {}, SidePane::Tree}; }\n")
  file(WRITE "${tree}/${file}" "${text}")
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${tree} -P ${CHECK} RESULT_VARIABLE result OUTPUT_VARIABLE out
                  ERROR_VARIABLE out)
  set(outcome pass)
  if(NOT result EQUAL 0)
    set(outcome fail)
  endif()
  if(NOT outcome STREQUAL expect)
    message(SEND_ERROR "${name}: expected ${expect}, got ${outcome}:\n${out}")
    math(EXPR failures "${failures} + 1")
  elseif(NOT pattern STREQUAL "" AND NOT out MATCHES "${pattern}")
    message(SEND_ERROR "${name}: the output does not name ${pattern}:\n${out}")
    math(EXPR failures "${failures} + 1")
  endif()
  set(failures ${failures} PARENT_SCOPE)
endfunction()

run_case(sound pass "" src/mainwindow/panel_sections.cpp "void Panel::ShowSection(int index) {}\n")
run_case(enum_of_the_places pass "" src/mainwindow/panelrules.h
         "enum class Page : int { Start = 0, Towar = 4 }\;\nconstexpr Page kGoods = Page::Towar\;\n")
run_case(registry_names_a_place fail "panel_pages.cpp:1" src/mainwindow/panel_pages.cpp
         "void Panel::LoadGoods() { SetStale(Page::Towar, false)\; }\n")
run_case(case_of_a_place fail "panel_layout.cpp:3" src/mainwindow/panel_layout.cpp
         "void Panel::dane_Resize(int index) {\n  switch (index) {\n    case int(Page::Faktury):\n      break\;\n  }\n}\n")
run_case(test_of_the_shown_page fail "panel_trees.cpp:2" src/mainwindow/panel_trees.cpp
         "void Panel::KatMain_AddClick() {\n  if (PageShown(Page::Kasa)) return\;\n}\n")
run_case(table_of_places fail "panel_commands.cpp:1" src/mainwindow/panel_commands.cpp
         "const Route kRoutes[] = {{\"new\", Page::Kontrahenci, \"KontrahenciMnuNew\"}}\;\n")
run_case(place_by_number fail "panel_sections.cpp:1" src/mainwindow/panel_sections.cpp
         "if (CurrentPage == int(Page(9))) return\;\n")
run_case(header_of_the_frame fail "panel.h:1" src/mainwindow/panel.h "bool PostShown() const { return PageShown(Page::Poczta)\; }\n")

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} case(s) of the page-name check failed")
endif()
message(STATUS "Every case of the page-name check behaves.")
