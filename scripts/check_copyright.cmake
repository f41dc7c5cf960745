# The package's copyright file read as the machine-readable copyright format
# (Debian's copyright-format 1.0) reads it.
#
#   cmake -DFILE=<copyright file> -P check_copyright.cmake
#
# lintian judges a binary package's copyright file only as text, so a file
# that no longer parses would pass it. Here: paragraphs of fields ("Name:
# value", continued on lines that start with a blank) parted by empty lines;
# no field twice in a paragraph; the first paragraph names the format; each
# other paragraph is either a files paragraph (Files, Copyright and License)
# or a stand-alone license paragraph (License with its text); and every
# license a files paragraph names without its text ("A", "A or B", "A and
# B") has its stand-alone paragraph.

cmake_minimum_required(VERSION 3.25)
if(NOT DEFINED FILE)
  message(FATAL_ERROR "usage: cmake -DFILE=<copyright file> -P check_copyright.cmake")
endif()
if(NOT EXISTS "${FILE}")
  message(FATAL_ERROR "${FILE}: no such file")
endif()

set(format_url "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/")
file(READ "${FILE}" text)
string(REPLACE ";" "\\;" text "${text}")
string(REPLACE "\n" ";" lines "${text}")

set(faults "")
set(paragraph 0)     # the number of the paragraph read, 0 before the first
set(fields "")       # the fields of the paragraph being read
set(field "")        # the field whose value the next continuation line goes on
set(license_text FALSE)
set(named "")        # licenses named by files paragraphs without their text
set(defined "")      # licenses of stand-alone paragraphs
set(number 0)

# Judges the paragraph just read (its fields in `fields`, F_<name> their
# first lines).
macro(end_paragraph)
  if(fields)
    if(paragraph EQUAL 1)
      if(NOT "Format" IN_LIST fields)
        list(APPEND faults "the first paragraph names no Format")
      elseif(NOT F_Format STREQUAL format_url)
        list(APPEND faults "Format is \"${F_Format}\", not ${format_url}")
      endif()
    elseif("Files" IN_LIST fields)
      foreach(needed Copyright License)
        if(NOT needed IN_LIST fields)
          list(APPEND faults "the files paragraph of \"${F_Files}\" (line ${start}) has no ${needed}")
        endif()
      endforeach()
      if("License" IN_LIST fields AND NOT license_text)
        string(REGEX REPLACE " (or|and) " ";" names "${F_License}")
        list(APPEND named ${names})
      endif()
    elseif("License" IN_LIST fields)
      if(NOT license_text)
        list(APPEND faults "the license paragraph of \"${F_License}\" (line ${start}) has no text")
      endif()
      list(APPEND defined "${F_License}")
    else()
      list(APPEND faults "the paragraph at line ${start} is neither a files nor a license paragraph")
    endif()
  endif()
  foreach(name IN LISTS fields)
    unset(F_${name})
  endforeach()
  set(fields "")
  set(field "")
  set(license_text FALSE)
endmacro()

foreach(line IN LISTS lines)
  math(EXPR number "${number} + 1")
  if(line MATCHES "^[ \t]*$")
    end_paragraph()
    continue()
  endif()
  if(NOT fields)
    math(EXPR paragraph "${paragraph} + 1")
    set(start ${number})
  endif()
  if(line MATCHES "^[ \t]")
    if(field STREQUAL "")
      list(APPEND faults "line ${number} continues no field")
    elseif(field STREQUAL "License")
      set(license_text TRUE)
    endif()
  elseif(line MATCHES "^([!-9;-~][!-9;-~]*):[ \t]*(.*)$")
    set(field "${CMAKE_MATCH_1}")
    string(STRIP "${CMAKE_MATCH_2}" value)
    if(field IN_LIST fields)
      list(APPEND faults "line ${number}: ${field} a second time in its paragraph")
    endif()
    list(APPEND fields "${field}")
    set(F_${field} "${value}")
  else()
    list(APPEND faults "line ${number} is neither a field nor its continuation: ${line}")
  endif()
endforeach()
end_paragraph()

if(paragraph EQUAL 0)
  list(APPEND faults "the file is empty")
endif()
list(REMOVE_DUPLICATES named)
foreach(name IN LISTS named)
  if(NOT name IN_LIST defined)
    list(APPEND faults "the license \"${name}\" has no paragraph of its own with its text")
  endif()
endforeach()

if(faults)
  list(JOIN faults "\n  " faults)
  message(FATAL_ERROR "${FILE} is no machine-readable copyright file:\n  ${faults}")
endif()
message(STATUS "${FILE}: a machine-readable copyright file of ${paragraph} paragraphs")
