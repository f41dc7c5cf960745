# Table-owner check: a table (or one column of a table) that has an owner is
# written by its owner's file only; every other file calls the owner.
#
#   cmake -DROOT=<checkout> -P scripts/check_owners.cmake
#
# The owners, one line each: what is owned ("table" or "table.column"), the
# file that owns it, and why it has one owner.
#
#   towar.stan    src/shared/stock.cpp       the stock count: the invoice save
#                 and delete, the correction save, the warehouse documents
#                 and the goods editor all move it, by one rule (a count
#                 never entered counts from 0).
#   firma_konta   src/shared/firmakonta.cpp  the firm's bank accounts: the
#                 settings dialog, the first-settings wizard and a new
#                 firm's file store them, by one rule (the rows' order is
#                 the accounts' order).
#
# A write is, in a file under src/ (string literals written one after the
# other read as one):
#   - a statement "UPDATE <table> SET ..." that sets the column (any column
#     of an owned table), "INSERT INTO <table>" or "REPLACE INTO <table>"
#     that names the column or no columns, "DELETE FROM <table>" of an owned
#     table;
#   - through the recordset layer: a recordset opened on the table (its name,
#     or a query "... FROM <table>") and assigned to a variable, on which the
#     file calls SetField with the column (of an owned table: AddNew, Edit,
#     Delete or SetField) before the variable is assigned again;
#   - a seed helper given the table's name (WriteSeedRows, EditEveryRow),
#     when the call names the column (of an owned table: always).
# A name built at run time (a table's name in a variable) is not seen.
#
# The upgrade's steps (src/database/upgrade*.cpp) are not checked: they bring
# the rows of an older file to this version's form, column by column, before
# any of the program's rules apply to them.

cmake_minimum_required(VERSION 3.25)

set(OWNERS
    "towar.stan|src/shared/stock.cpp"
    "firma_konta|src/shared/firmakonta.cpp")
set(NOT_CHECKED "^src/database/upgrade[^/]*\\.cpp$")

if(NOT DEFINED ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=<checkout> -P check_owners.cmake")
endif()
cmake_path(ABSOLUTE_PATH ROOT NORMALIZE OUTPUT_VARIABLE root)
string(REGEX REPLACE "/+$" "" root "${root}")

string(ASCII 1 sep)  # stands for ";" while a file's text is scanned as one string
set(ws "[ \t\r\n]")
set(faults 0)

foreach(owner IN LISTS OWNERS)
  string(REPLACE "|" ";" parts "${owner}")
  list(GET parts 1 owner_file)
  if(NOT EXISTS "${root}/${owner_file}")
    message("${owner_file}: listed as an owner in scripts/check_owners.cmake, but there is no such file")
    math(EXPR faults "${faults} + 1")
  endif()
endforeach()

# line_of(<text> <piece> <out>): the line of the first place of piece in text.
function(line_of text piece out)
  string(FIND "${text}" "${piece}" at)
  if(at LESS 0)
    set(${out} 0 PARENT_SCOPE)
    return()
  endif()
  string(SUBSTRING "${text}" 0 ${at} before)
  string(REGEX MATCHALL "\n" newlines "${before}")
  list(LENGTH newlines n)
  math(EXPR n "${n} + 1")
  set(${out} ${n} PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE files LIST_DIRECTORIES false "${root}/src/*.cpp" "${root}/src/*.h")
list(SORT files)
string(LENGTH "${root}/" root_length)
set(checked 0)
foreach(path IN LISTS files)
  string(SUBSTRING "${path}" ${root_length} -1 shown)
  if(shown MATCHES "${NOT_CHECKED}")
    continue()
  endif()
  file(READ "${path}" text)
  string(TOLOWER "${text}" text)
  string(REPLACE ";" "${sep}" text "${text}")
  # Line comments may name anything; literals written one after the other
  # are one literal (their lines kept, for the messages).
  string(REGEX REPLACE "//[^\n]*" "" text "${text}")
  string(REGEX REPLACE "\"(${ws}*)\"" "\\1" text "${text}")
  math(EXPR checked "${checked} + 1")

  foreach(owner IN LISTS OWNERS)
    string(REPLACE "|" ";" parts "${owner}")
    list(GET parts 0 owned)
    list(GET parts 1 owner_file)
    if(shown STREQUAL owner_file)
      continue()
    endif()
    string(TOLOWER "${owned}" owned)
    set(column "")
    set(table "${owned}")
    if(owned MATCHES "^([a-z0-9_]+)\\.([a-z0-9_]+)$")
      set(table "${CMAKE_MATCH_1}")
      set(column "${CMAKE_MATCH_2}")
    endif()
    if(NOT text MATCHES "(^|[^a-z0-9_])${table}([^a-z0-9_]|$)")
      continue()
    endif()
    set(writes "")  # the pieces of text that write, for the messages

    # UPDATE <table> SET ...: the SET clause, up to WHERE or the literal's end.
    string(REGEX MATCHALL "update${ws}+(or${ws}+[a-z]+${ws}+)?${table}${ws}+set${ws}[^\"]*" updates "${text}")
    foreach(update IN LISTS updates)
      string(REGEX REPLACE "${ws}where${ws}.*" "" set_clause "${update}")
      if(column STREQUAL "" OR set_clause MATCHES "[^a-z0-9_]${column}${ws}*=")
        list(APPEND writes "${update}")
      endif()
    endforeach()
    # INSERT or REPLACE INTO <table> [(columns)].
    string(REGEX MATCHALL "(insert|replace)${ws}+(or${ws}+[a-z]+${ws}+)?into${ws}+${table}([^a-z0-9_][^\"]*)?\""
           inserts "${text}")
    foreach(insert IN LISTS inserts)
      if(column STREQUAL "" OR NOT insert MATCHES "into${ws}+${table}${ws}*\\(([^)]*)\\)"
         OR CMAKE_MATCH_1 MATCHES "(^|[^a-z0-9_])${column}([^a-z0-9_]|$)")
        list(APPEND writes "${insert}")
      endif()
    endforeach()
    # DELETE FROM <table>: a row of the table goes, so only an owned table's.
    if(column STREQUAL "")
      string(REGEX MATCHALL "delete${ws}+from${ws}+${table}([^a-z0-9_]|$)" deletes "${text}")
      list(APPEND writes ${deletes})
    endif()
    # A recordset opened on the table and written through.
    string(REGEX MATCHALL "([a-z_][a-z0-9_]*)${ws}*=${ws}*[a-z_][a-z0-9_.>:-]*openrecordset${ws}*\\((${ws}*qstringliteral\\()?${ws}*\"[^\"]*\""
           opened "${text}")
    foreach(open IN LISTS opened)
      string(REGEX MATCH "^([a-z_][a-z0-9_]*)${ws}*=.*\"([^\"]*)\"$" _ "${open}")
      set(variable "${CMAKE_MATCH_1}")
      set(source "${CMAKE_MATCH_2}")
      if(NOT source STREQUAL table AND NOT source MATCHES "from${ws}+${table}([^a-z0-9_]|$)")
        continue()
      endif()
      if(column STREQUAL "")
        set(write_re "${variable}${ws}*(->|\\.)${ws}*(addnew|edit|delete|setfield)${ws}*\\(")
      else()
        set(write_re "${variable}${ws}*(->|\\.)${ws}*setfield${ws}*\\((${ws}*qstringliteral\\()?${ws}*\"${column}\"")
      endif()
      # From the opening to the variable's next assignment.
      string(FIND "${text}" "${open}" at)
      string(LENGTH "${open}" open_length)
      math(EXPR at "${at} + ${open_length}")
      string(SUBSTRING "${text}" ${at} -1 after)
      string(REGEX REPLACE "[^a-z0-9_]${variable}${ws}*=[^=].*" "" after "${after}")
      if(after MATCHES "${write_re}")
        list(APPEND writes "${open}")
      endif()
    endforeach()
    # The seed helpers that write a table given by name.
    string(REGEX MATCHALL "(writeseedrows|editeveryrow)${ws}*\\([^,]*,${ws}*(qstringliteral\\()?${ws}*\"${table}\"[^${sep}]*"
           seeded "${text}")
    foreach(seed IN LISTS seeded)
      if(column STREQUAL "" OR seed MATCHES "\"${column}\"")
        list(APPEND writes "${seed}")
      endif()
    endforeach()

    foreach(write IN LISTS writes)
      line_of("${text}" "${write}" line)
      string(REGEX REPLACE "${ws}+" " " what "${write}")
      string(REGEX MATCH "^[^(\"]*" what "${what}")
      string(STRIP "${what}" what)
      message("${shown}:${line}: writes ${owned} (${what}): only ${owner_file} writes it; call it instead")
      math(EXPR faults "${faults} + 1")
    endforeach()
  endforeach()
endforeach()

if(faults GREATER 0)
  message(FATAL_ERROR "${faults} write(s) outside a table's owner; the owners are listed at the top of scripts/check_owners.cmake")
endif()
message("Table owners: ${checked} files checked, each owned table is written by its owner only")
