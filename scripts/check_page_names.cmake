# The main window's frame names no page: the generic code of src/mainwindow/
# (layout, toolbar, command rules, section switch, side tree, load) asks the
# section's page object (SectionPage, mainwindow/sectionpage.h) and holds no
# case, test or table of a page's place. A page's place (`Page::...`) is
# written only in the files of the pages themselves (in their subsystems) and
# in the enum of the places; a new page is its own files and its install.
#
#   cmake -DROOT=<checkout> -P check_page_names.cmake

cmake_minimum_required(VERSION 3.16)

if(NOT DEFINED ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=<checkout> -P check_page_names.cmake")
endif()

# The enum of the places, the one file of the frame that names them: every
# page is its subsystem's own and is installed from there.
set(PAGE_FILES panelrules.h)

file(GLOB frame_files "${ROOT}/src/mainwindow/*.cpp" "${ROOT}/src/mainwindow/*.h")
set(faults "")
foreach(path IN LISTS frame_files)
  get_filename_component(name "${path}" NAME)
  if(name IN_LIST PAGE_FILES)
    continue()
  endif()
  file(STRINGS "${path}" lines)
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    # A comment may name a page; code may not.
    string(REGEX REPLACE "//.*$" "" code "${line}")
    if(code MATCHES "(^|[^A-Za-z0-9_])Page::[A-Za-z]" OR code MATCHES "Page[(][0-9]+[)]")
      string(STRIP "${line}" shown)
      string(APPEND faults "  src/mainwindow/${name}:${number}: ${shown}\n")
    endif()
  endforeach()
endforeach()

if(NOT faults STREQUAL "")
  message(FATAL_ERROR "The main window's frame names a page; the page's own object answers instead "
                      "(mainwindow/sectionpage.h):\n${faults}")
endif()
message(STATUS "The main window's frame names no page.")
