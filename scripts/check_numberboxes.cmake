# Number-box check: a number typed into a window is read by its number box
# (NumberBox, src/controls/numberbox.h) and by nothing else, so that every
# window holds a typed amount, price, quantity, rate, percentage, hours or
# counter to its column's bound and refuses it in the box the same way.
#
#   cmake -DROOT=<checkout> -P scripts/check_numberboxes.cmake
#
# A fault, in a file under src/ outside the box's own files:
#   - a statement that reads a box's text as a number: the text of a widget
#     (`->text()`, `->Text()`, `.text()` with nothing between the brackets)
#     handed to a reader of numbers (vb::CDbl, vb::Val, vb::IsNumeric,
#     vb::CCur, vb::CLng, vb::CInt, vb::CSng, towarpole's ReadNumber, the
#     goods editor's TowarWartosc and TowarLiczba, typed::Read,
#     typed::Parse, outside::Read, outside::Parse, the stored readers, a
#     setting's and a template's number) in the same statement, or read by
#     QString's toDouble, toFloat, toInt, toLong, toLongLong and their
#     unsigned kinds straight after it, or handed to a helper of the same
#     file that calls such a reader (a function defined at the file's left
#     margin).
# A statement is read from its first line to its ';', comments left out.
# The document number boxes are text boxes, no number boxes: they hold a
# number's pattern ("FV 12/2026"), and numbering reads a counter from them
# by its own rule (CounterFromText).
#
# The files in STILL_TO_MOVE read boxes that are not number boxes yet; each
# says what it reads. A listed file that no longer reads so fails too, so
# that the list only shrinks.
#
# Every window that makes number boxes is driven through the table of typed
# numbers (tests/support/numberboxes.h), which finds its boxes by walking
# the shown window. A file under src/ makes number boxes when it writes
# `new NumberBox(`, `new PriceEdit(`, `new PocztaLiczba(` or calls
# PoleLiczby( or CounterEntry(; its windows are the classes whose
# constructors it defines (`Name::Name(`), and the window objects made once
# for the run whose `Name& Name::Instance(` it defines. A window is in the
# table when a test under tests/ names it in `static_cast<Name&>` (or, for
# a window made once, `Name::Instance()`) between a
# `numberboxes::Window <name>` and the `RunTable(` that runs it.
# A file whose windows are in no table fails, unless NOT_IN_TABLE_YET lists
# it; a listed file that is in a table fails too. MAKES_FOR_OTHERS are the
# helpers that make the boxes of the windows that call them.

cmake_minimum_required(VERSION 3.16)

if(NOT DEFINED ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=<checkout> -P check_numberboxes.cmake")
endif()

# The box's own files, and the readers it calls.
set(OWN_FILES
    "src/controls/numberbox.cpp"
    "src/controls/numberbox.h"
    "src/shared/typednumber.cpp"
    "src/shared/typednumber.h")
set(NOT_CHECKED "^src/platform/")

# Empty now: every box a window reads a number from is a number box.
set(STILL_TO_MOVE)
if(DEFINED EXTRA_STILL_TO_MOVE)
  list(APPEND STILL_TO_MOVE ${EXTRA_STILL_TO_MOVE})
endif()

set(MAKES_FOR_OTHERS
    # PoleLiczby, for the editors built on it.
    "src/documents/okno_edytora.cpp")
# Empty now: every window that makes number boxes is in a table.
set(NOT_IN_TABLE_YET)
if(DEFINED EXTRA_NOT_IN_TABLE_YET)
  list(APPEND NOT_IN_TABLE_YET ${EXTRA_NOT_IN_TABLE_YET})
endif()

set(readers
    "vb::(CDbl|Val|IsNumeric|CCur|CLng|CInt|CSng)[(]"
    "(^|[^A-Za-z0-9_])(ReadNumber|TowarWartosc|TowarLiczba)[(]"
    "typed::(Read|Parse)[(]"
    "outside::(Read|Parse)[(]"
    "stored::(FromText|FromDouble|FromInteger|Read|ReadCounter)[(]"
    "(^|[^A-Za-z0-9_])(SettingNumber|ParseTemplateNumber)[(]")
set(box_text "(->|[.])(text|Text)[(][)]")
set(box_text_to "(->|[.])(text|Text)[(][)]([.]trimmed[(][)])?[.]to(Double|Float|Int|UInt|Long|ULong|LongLong|ULongLong|Short|UShort)[(]")

file(GLOB_RECURSE sources RELATIVE "${ROOT}" "${ROOT}/src/*.cpp" "${ROOT}/src/*.h")
list(SORT sources)
set(faults "")
foreach(path IN LISTS sources)
  if(path IN_LIST OWN_FILES OR path MATCHES "${NOT_CHECKED}")
    continue()
  endif()
  file(READ "${ROOT}/${path}" text)
  # The characters a CMake list splits or groups at are written as marks
  # first, so that each line of the file is one item.
  string(REPLACE "\\" "/" text "${text}")
  string(REPLACE ";" "@S@" text "${text}")
  string(REPLACE "[" "@L@" text "${text}")
  string(REPLACE "]" "@R@" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  # The file's own helpers that read a number: a function defined at the
  # file's left margin whose body calls a reader. A box's text handed to one
  # is read as a number as well.
  set(helpers "")
  set(helper "")
  foreach(line IN LISTS lines)
    if(helper STREQUAL "" AND NOT line MATCHES "^(namespace|class|struct|enum)[ ({]"
       AND line MATCHES "^[A-Za-z][^=]*[ *&:]([A-Za-z_][A-Za-z0-9_]*)[(][^;]*[{]$")
      set(helper "${CMAKE_MATCH_1}")
    elseif(NOT helper STREQUAL "")
      if(line STREQUAL "}")
        set(helper "")
      else()
        foreach(reader IN LISTS readers)
          if(line MATCHES "${reader}" AND NOT helper IN_LIST helpers)
            list(APPEND helpers "${helper}")
          endif()
        endforeach()
      endif()
    endif()
  endforeach()
  set(number 0)
  set(statement "")
  set(first 0)
  set(found "")
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    string(REGEX REPLACE "//.*$" "" code "${line}")
    string(STRIP "${code}" code)
    if(code STREQUAL "" OR code MATCHES "^#")
      continue()
    endif()
    if(statement STREQUAL "")
      set(first ${number})
    endif()
    string(APPEND statement " ${code}")
    # A statement ends at its ';' or at a brace that opens or closes a block.
    if(NOT code MATCHES "(@S@|[{}])$")
      continue()
    endif()
    set(reads FALSE)
    if(statement MATCHES "${box_text_to}")
      set(reads TRUE)
    elseif(statement MATCHES "${box_text}")
      foreach(reader IN LISTS readers)
        if(statement MATCHES "${reader}")
          set(reads TRUE)
        endif()
      endforeach()
      foreach(name IN LISTS helpers)
        if(statement MATCHES "(^|[^A-Za-z0-9_:.>])${name}[(].*${box_text}")
          set(reads TRUE)
        endif()
      endforeach()
    endif()
    if(reads)
      string(REPLACE "@S@" ";" shown "${statement}")
      string(REPLACE "@L@" "[" shown "${shown}")
      string(REPLACE "@R@" "]" shown "${shown}")
      string(STRIP "${shown}" shown)
      string(APPEND found "  ${path}:${first}: a box's text read as a number: ${shown}\n")
    endif()
    set(statement "")
  endforeach()
  if(path IN_LIST STILL_TO_MOVE)
    if(found STREQUAL "")
      string(APPEND faults "  ${path}: reads its boxes through number boxes now; take it off STILL_TO_MOVE\n")
    endif()
  else()
    string(APPEND faults "${found}")
  endif()
endforeach()

# The windows the tables drive.
set(in_table "")
file(GLOB_RECURSE tests RELATIVE "${ROOT}" "${ROOT}/tests/*.cpp" "${ROOT}/tests/*.h")
foreach(path IN LISTS tests)
  file(READ "${ROOT}/${path}" text)
  if(NOT text MATCHES "RunTable[(]")
    continue()
  endif()
  string(REPLACE ";" "@S@" text "${text}")
  string(REPLACE "[" "@L@" text "${text}")
  string(REPLACE "]" "@R@" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(inside FALSE)
  foreach(line IN LISTS lines)
    if(line MATCHES "numberboxes::Window [A-Za-z_]")
      set(inside TRUE)
      set(named "")
    endif()
    if(inside)
      string(REGEX MATCHALL "static_cast<[A-Za-z_][A-Za-z0-9_]*&>" casts "${line}")
      foreach(cast IN LISTS casts)
        string(REGEX REPLACE "static_cast<([A-Za-z0-9_]+)&>" "\\1" name "${cast}")
        list(APPEND named "${name}")
      endforeach()
      string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]*::Instance[(][)]" instances "${line}")
      foreach(instance IN LISTS instances)
        string(REGEX REPLACE "::Instance[(][)]$" "" name "${instance}")
        list(APPEND named "${name}")
      endforeach()
      if(line MATCHES "RunTable[(]")
        list(APPEND in_table ${named})
        set(inside FALSE)
      endif()
    endif()
  endforeach()
endforeach()

foreach(path IN LISTS sources)
  if(NOT path MATCHES "[.]cpp$" OR path IN_LIST OWN_FILES OR path IN_LIST MAKES_FOR_OTHERS)
    continue()
  endif()
  file(READ "${ROOT}/${path}" text)
  if(NOT text MATCHES "new (NumberBox|PriceEdit|PocztaLiczba)[(]" AND NOT text MATCHES "(PoleLiczby|CounterEntry)[(]")
    continue()
  endif()
  string(REGEX MATCHALL "(^|\n)[A-Za-z_][A-Za-z0-9_]*::[A-Za-z_][A-Za-z0-9_]*[(]" definitions "${text}")
  set(covered FALSE)
  set(windows "")
  foreach(definition IN LISTS definitions)
    string(REGEX REPLACE "^\n?([A-Za-z0-9_]+)::([A-Za-z0-9_]+)[(]$" "\\1;\\2" parts "${definition}")
    list(GET parts 0 class)
    list(GET parts 1 member)
    if(class STREQUAL member)
      list(APPEND windows "${class}")
      if(class IN_LIST in_table)
        set(covered TRUE)
      endif()
    endif()
  endforeach()
  string(REGEX MATCHALL "(^|\n)[A-Za-z_][A-Za-z0-9_]*& [A-Za-z_][A-Za-z0-9_]*::Instance[(][)]" instances "${text}")
  foreach(instance IN LISTS instances)
    string(REGEX REPLACE "^\n?[A-Za-z0-9_]+& ([A-Za-z0-9_]+)::Instance[(][)]$" "\\1" class "${instance}")
    list(APPEND windows "${class}")
    if(class IN_LIST in_table)
      set(covered TRUE)
    endif()
  endforeach()
  if(path IN_LIST NOT_IN_TABLE_YET)
    if(covered)
      string(APPEND faults "  ${path}: its windows are in a table of typed numbers now; take it off NOT_IN_TABLE_YET\n")
    endif()
  elseif(NOT covered)
    string(APPEND faults "  ${path}: makes number boxes, and no test runs the table of typed numbers over its windows (${windows})\n")
  endif()
endforeach()

if(NOT faults STREQUAL "")
  message(FATAL_ERROR "A number typed into a window is read past its number box (controls/numberbox.h):\n"
                      "${faults}")
endif()
message(STATUS "Every number typed into a window is read by its number box.")
