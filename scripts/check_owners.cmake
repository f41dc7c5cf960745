# Table-owner check: a table (or one column of a table) that has an owner is
# written by its owner's file only; every other file calls the owner.
#
#   cmake -DROOT=<checkout> -P scripts/check_owners.cmake
#
# The owners, one line each: what is owned ("table" or "table.column"), the
# file that owns it, and why it has one owner.
#
#   towar.stan    src/shared/stock.cpp       the stock count: the invoice save
#                 and delete, the correction save, the warehouse documents,
#                 the goods editor, the goods import and a goods row's copy
#                 all write it, by one rule (a count never entered counts
#                 from 0).
#   firma_konta   src/shared/firmakonta.cpp  the firm's bank accounts: the
#                 settings dialog, the first-settings wizard and a new
#                 firm's file store them, by one rule (the rows' order is
#                 the accounts' order).
#
# This is a first pass only, a reading of the sources' spelling, not of
# the statements as the engine reads them: it misses, among others, the
# second write of an upsert (INSERT ... ON CONFLICT DO UPDATE SET stan),
# a table under an alias (UPDATE towar AS t SET stan), the main file
# attached under another schema's name, and a column named through
# .arg("stan"). It is kept because it names the line at once, before a
# test drives the path. The rule itself is kept where the engine writes:
# the test programs turn on the database layer's check of owned writes
# (platform/owned_writes.h, with the owners of src/shared/owners.h), which
# the engine's authorizer tells of every table and column a statement
# writes, so that it fails every write made outside its owner's scope,
# whatever its spelling, on every path the tests drive
# (tests/shared/owners_test.cpp holds those shapes).
#
# A write is, in a file under src/ (string literals written one after the
# other read as one; the table may stand in the main schema, in quotes or in
# brackets, and so may the column):
#   - a statement "UPDATE <table> SET ..." that sets the column (also in a
#     row value "SET (a, column) = ...", or a SET clause whose literal ends
#     where a name is added at run time; any column of an owned table),
#     "INSERT INTO <table>" that names the column or no columns, a
#     statement that replaces rows of the table on a conflict ("REPLACE
#     INTO", "INSERT OR REPLACE", "UPDATE OR REPLACE", wherever it stands:
#     after a WITH, in a trigger's body), whatever columns it names, since
#     the row replaced goes with every column; "DELETE FROM <table>" of an
#     owned table;
#   - through the recordset layer: a recordset opened on the table (its name,
#     or a query "... FROM <table>"), assigned to a variable or made by its
#     constructor, on which the function calls SetField with the column or
#     a name given at run time (of an owned table: AddNew, Edit, Delete or
#     SetField) before the variable is assigned again;
#   - a seed helper given the table's name (WriteSeedRows, EditEveryRow),
#     when the call names the column (of an owned table: always), and a
#     copy of the table's rows with every column (CopyRecords).
#   - a statement whose table is named at run time ("INSERT INTO " + table,
#     "UPDATE %1 SET ...".arg(table)) in a file that spells an owned table's
#     name as a literal, or in a helper that takes the table's name as a
#     parameter (then at each call given the owned table's name): for an
#     owned column, when the statement's column list is built at run time
#     too or names the column.
# The run-time statements of the files in READ_BY_HAND are not checked: each
# was read, and why it writes no owned table is said there.
#
# The upgrade's steps (src/database/upgrade*.cpp) are not checked: they bring
# the rows of an older file to this version's form, column by column, before
# any of the program's rules apply to them.

cmake_minimum_required(VERSION 3.25)

set(OWNERS
    "towar.stan|src/shared/stock.cpp"
    "firma_konta|src/shared/firmakonta.cpp")
set(NOT_CHECKED "^src/database/upgrade[^/]*\\.cpp$")
# A file whose statements name their table at run time, and why none of
# them writes an owned table.
set(READ_BY_HAND
    "src/registers/import_data.cpp|a goods row's statement never holds the count: the count is taken out of the row's columns and written by stock::Set"
    "src/registers/towar_page_data.cpp|the copy of a goods row leaves the count out of the copied columns and stock::Copy writes it"
    "src/settings/opcje_data.cpp|its statements named at run time write the three lists of constants (opcje_jm, opcje_vat, opcje_sposob) only")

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

# normalized(<path> <out>): a file's text as the check reads it: lower case,
# ";" as ${sep}, no line comments, \" inside a literal as `, literals written
# one after the other as one.
function(normalized path out)
  file(READ "${path}" text)
  string(TOLOWER "${text}" text)
  string(REPLACE ";" "${sep}" text "${text}")
  string(REGEX REPLACE "//[^\n]*" "" text "${text}")
  # A quote inside a literal quotes a name in SQL: ` stands for it.
  string(REPLACE "\\\"" "`" text "${text}")
  string(REGEX REPLACE "\"(${ws}*)\"" "\\1" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# runtime_statements(<text> <out>): the statements of text whose table is
# named at run time, each "<kind>|<table expression>|<columns>|<statement>":
# kind insert, update or delete; columns the literal column list (or SET
# clause), or "*" where it too is built at run time.
set(write_kw "(insert${ws}+(or${ws}+[a-z]+${ws}+)?into|replace${ws}+into|update(${ws}+or${ws}+[a-z]+)?|delete${ws}+from)")
set(expr_re "[a-z_][a-z0-9_.>:-]*(\\([^()]*\\))?")
function(runtime_statements text out)
  set(found "")
  # "INSERT INTO " + table + " (...) ...": the table after the literal's end.
  string(REGEX MATCHALL "[^a-z0-9_]${write_kw}${ws}*\"${ws}*\\)?${ws}*\\+${ws}*${expr_re}[^${sep}]*" joined "${text}")
  foreach(statement IN LISTS joined)
    string(REGEX MATCH "^.${write_kw}${ws}*\"${ws}*\\)?${ws}*\\+${ws}*(${expr_re})(.*)$" _ "${statement}")
    set(kind "${CMAKE_MATCH_1}")
    set(table "${CMAKE_MATCH_4}")
    set(rest "${CMAKE_MATCH_6}")
    set(next "")
    if(rest MATCHES "^${ws}*\\+${ws}*(qstringliteral\\()?${ws}*\"([^\"]*)\"(${ws}*\\)?${ws}*(\\+)?)")
      set(next "${CMAKE_MATCH_2}")
      set(open_end "${CMAKE_MATCH_4}")  # "+": the literal goes on at run time
    else()
      set(open_end "+")
    endif()
    list(APPEND found "${kind}|${table}|${next}|${open_end}|${statement}")
  endforeach()
  # "INSERT INTO %1 (...)".arg(table, ...): the table is the first argument.
  string(REGEX MATCHALL "[^a-z0-9_]${write_kw}${ws}+%1[^\"]*\"[^${sep}]*" placed "${text}")
  foreach(statement IN LISTS placed)
    string(REGEX MATCH "^.${write_kw}${ws}+%1([^\"]*)\"" _ "${statement}")
    set(kind "${CMAKE_MATCH_1}")
    set(next "${CMAKE_MATCH_4}")
    set(table "")
    if(statement MATCHES "\\.arg${ws}*\\(${ws}*(${expr_re})")
      set(table "${CMAKE_MATCH_1}")
    endif()
    list(APPEND found "${kind}|${table}|${next}||${statement}")
  endforeach()
  # The columns of each: a list or SET clause written out, or "*".
  set(result "")
  foreach(entry IN LISTS found)
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 kind)
    list(GET parts 1 table)
    list(GET parts 2 next)
    list(GET parts 3 open_end)
    list(SUBLIST parts 4 -1 statement)
    string(REPLACE ";" "|" statement "${statement}")
    set(columns "*")
    if(kind MATCHES "^delete")
      set(kind delete)
      set(columns "")
    elseif(kind MATCHES "^update")
      set(kind update)
      if(next MATCHES "^${ws}*set${ws}+(.*)$")
        set(clause "${CMAKE_MATCH_1}")
        set(closed FALSE)
        if(clause MATCHES "${ws}where${ws}")
          set(closed TRUE)
          string(REGEX REPLACE "${ws}where${ws}.*" "" clause "${clause}")
        elseif(NOT open_end STREQUAL "+")
          set(closed TRUE)
        endif()
        if(closed AND NOT clause MATCHES "%" AND clause MATCHES "[a-z]")
          set(columns "${clause}")
        endif()
      endif()
    else()
      set(kind insert)
      if(next MATCHES "^${ws}*\\(([^)%]*)\\)")
        set(columns "${CMAKE_MATCH_1}")
      endif()
    endif()
    # A row replaced on a conflict goes with every column.
    if(parts MATCHES "^[^;]*replace")
      set(columns "*")
    endif()
    string(REPLACE "|" "" table "${table}")
    list(APPEND result "${kind}|${table}|${columns}|${statement}")
  endforeach()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

# writes_column(<columns> <column> <out>): whether a statement's columns
# ("*", a list, a SET clause) may write the column ("" column: any).
function(writes_column columns column out)
  if(column STREQUAL "" OR columns STREQUAL "*" OR columns MATCHES "(^|[^a-z0-9_])${column}([^a-z0-9_]|$)")
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

file(GLOB_RECURSE files LIST_DIRECTORIES false "${root}/src/*.cpp" "${root}/src/*.h")
list(SORT files)
string(LENGTH "${root}/" root_length)

foreach(entry IN LISTS READ_BY_HAND)
  string(REGEX REPLACE "\\|.*" "" listed "${entry}")
  list(APPEND read_by_hand "${listed}")
  if(NOT EXISTS "${root}/${listed}")
    message("${listed}: listed in READ_BY_HAND in scripts/check_owners.cmake, but there is no such file")
    math(EXPR faults "${faults} + 1")
  endif()
endforeach()

# The helpers: functions that write a table whose name they are given, each
# "<name>|<kind>|<columns>|<file>".
set(helpers "")
foreach(path IN LISTS files)
  string(SUBSTRING "${path}" ${root_length} -1 shown)
  if(shown MATCHES "${NOT_CHECKED}")
    continue()
  endif()
  file(STRINGS "${path}" hits REGEX "%1|\"\\)? *\\+")
  if(NOT hits)
    continue()
  endif()
  normalized("${path}" text)
  runtime_statements("${text}" statements)
  foreach(statement IN LISTS statements)
    string(REPLACE "|" ";" parts "${statement}")
    list(GET parts 0 kind)
    list(GET parts 1 table)
    list(GET parts 2 columns)
    if(NOT table MATCHES "^[a-z_][a-z0-9_]*$")
      continue()
    endif()
    # The function the statement stands in, when it takes the table's name
    # as a parameter: the last such definition before the statement.
    list(SUBLIST parts 3 -1 piece)
    string(REPLACE ";" "|" piece "${piece}")
    string(FIND "${text}" "${piece}" at)
    string(SUBSTRING "${text}" 0 ${at} before)
    string(REGEX MATCHALL "[a-z_][a-z0-9_]*${ws}*\\([^(){}${sep}]*(&|\\*|qstring${ws})${ws}*${table}${ws}*[,)=]" defined "${before}")
    if(defined)
      list(GET defined -1 definition)
      string(REGEX MATCH "^[a-z_][a-z0-9_]*" name "${definition}")
      list(APPEND helpers "${name}|${kind}|${columns}|${shown}")
    endif()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES helpers)

set(checked 0)
foreach(path IN LISTS files)
  string(SUBSTRING "${path}" ${root_length} -1 shown)
  if(shown MATCHES "${NOT_CHECKED}")
    continue()
  endif()
  # Line comments may name anything; literals written one after the other
  # are one literal (their lines kept, for the messages).
  normalized("${path}" text)
  math(EXPR checked "${checked} + 1")
  set(runtime "")
  if(NOT shown IN_LIST read_by_hand)
    runtime_statements("${text}" runtime)
  endif()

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

    # A statement named at run time, where the file spells the table's name.
    if(runtime AND text MATCHES "\"${table}\"")
      foreach(statement IN LISTS runtime)
        string(REPLACE "|" ";" parts "${statement}")
        list(GET parts 0 kind)
        list(GET parts 2 columns)
        list(SUBLIST parts 3 -1 piece)
        string(REPLACE ";" "|" piece "${piece}")
        if(kind STREQUAL "delete" AND NOT column STREQUAL "")
          continue()
        endif()
        writes_column("${columns}" "${column}" hit)
        if(hit)
          list(APPEND writes "${piece}")
        endif()
      endforeach()
    endif()
    # A helper given the table's name.
    if(NOT shown IN_LIST read_by_hand)
      foreach(helper IN LISTS helpers)
        string(REPLACE "|" ";" parts "${helper}")
        list(GET parts 0 name)
        list(GET parts 1 kind)
        list(GET parts 2 columns)
        if(kind STREQUAL "delete" AND NOT column STREQUAL "")
          continue()
        endif()
        writes_column("${columns}" "${column}" hit)
        if(hit)
          string(REGEX MATCHALL "[^a-z0-9_:>.]${name}${ws}*\\([^${sep}{]*\"${table}\"" calls "${text}")
          list(APPEND writes ${calls})
        endif()
      endforeach()
    endif()

    # The table as a statement may name it: in the main schema, in quotes or
    # in brackets.
    set(table_re "(main${ws}*\\.${ws}*)?[`[]?${table}[]`]?")
    # UPDATE <table> SET ...: the SET clause, up to WHERE or the literal's end
    # (a clause that the literal leaves to a name added at run time, too).
    string(REGEX MATCHALL "update${ws}+(or${ws}+[a-z]+${ws}+)?${table_re}${ws}+set${ws}[^\"]*(\"${ws}*\\)?${ws}*\\+)?"
           updates "${text}")
    foreach(update IN LISTS updates)
      string(REGEX REPLACE "${ws}where${ws}.*" "" set_clause "${update}")
      string(REGEX REPLACE "^.*${ws}set${ws}" "" assigned "${set_clause}")
      if(column STREQUAL "" OR update MATCHES "^update${ws}+or${ws}+replace${ws}" OR set_clause MATCHES "[^a-z0-9_][`[]?${column}[]`]?${ws}*="
         OR set_clause MATCHES "${ws}set${ws}*\\(([^)]*[^a-z0-9_])?[`[]?${column}[]`]?([^a-z0-9_][^)]*)?\\)${ws}*="
         OR assigned MATCHES "^${ws}*\"${ws}*\\)?${ws}*\\+$")
        list(APPEND writes "${update}")
      endif()
    endforeach()
    # INSERT or REPLACE INTO <table> [(columns)].
    string(REGEX MATCHALL "(insert|replace)${ws}+(or${ws}+[a-z]+${ws}+)?into${ws}+${table_re}([^a-z0-9_][^\"]*)?\""
           inserts "${text}")
    foreach(insert IN LISTS inserts)
      if(column STREQUAL "" OR insert MATCHES "^(replace|insert${ws}+or${ws}+replace)${ws}" OR NOT insert MATCHES "into${ws}+${table_re}${ws}*\\(([^)]*)\\)"
         OR CMAKE_MATCH_2 MATCHES "(^|[^a-z0-9_])${column}([^a-z0-9_]|$)")
        list(APPEND writes "${insert}")
      endif()
    endforeach()
    # DELETE FROM <table>: a row of the table goes, so only an owned table's.
    if(column STREQUAL "")
      string(REGEX MATCHALL "delete${ws}+from${ws}+${table_re}([^a-z0-9_]|$)" deletes "${text}")
      list(APPEND writes ${deletes})
    endif()
    # A recordset opened on the table and written through, assigned to its
    # variable or made by its constructor.
    string(REGEX MATCHALL "([a-z_][a-z0-9_]*)${ws}*[=({]${ws}*[a-z_][a-z0-9_.>:-]*openrecordset${ws}*\\((${ws}*qstringliteral\\()?${ws}*\"[^\"]*\""
           opened "${text}")
    foreach(open IN LISTS opened)
      string(REGEX MATCH "^([a-z_][a-z0-9_]*)${ws}*[=({].*\"([^\"]*)\"$" _ "${open}")
      set(variable "${CMAKE_MATCH_1}")
      set(source "${CMAKE_MATCH_2}")
      if(NOT source STREQUAL table AND NOT source MATCHES "from${ws}+${table}([^a-z0-9_]|$)")
        continue()
      endif()
      if(column STREQUAL "")
        set(write_re "${variable}${ws}*(->|\\.)${ws}*(addnew|edit|delete|setfield)${ws}*\\(")
      else()
        # The column by name, or a name given at run time.
        set(write_re "${variable}${ws}*(->|\\.)${ws}*setfield${ws}*\\((${ws}*qstringliteral\\()?${ws}*(\"${column}\"|[a-z_][a-z0-9_]*${ws}*,)")
      endif()
      # From the opening to the variable's next assignment ...
      string(FIND "${text}" "${open}" at)
      string(LENGTH "${open}" open_length)
      math(EXPR at "${at} + ${open_length}")
      string(SUBSTRING "${text}" ${at} -1 after)
      string(REGEX REPLACE "[^a-z0-9_]${variable}${ws}*=[^=].*" "" after "${after}")
      # ... and no further than the end of the function it stands in.
      string(FIND "${after}" "\n}" function_end)
      if(function_end GREATER_EQUAL 0)
        string(SUBSTRING "${after}" 0 ${function_end} after)
      endif()
      if(after MATCHES "${write_re}")
        list(APPEND writes "${open}")
      endif()
    endforeach()
    # A copy of the table's rows with every column (CopyRecords).
    string(REGEX MATCHALL "copyrecords${ws}*\\(${ws}*(qstringliteral\\()?${ws}*\"${table}\"" copied "${text}")
    list(APPEND writes ${copied})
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
      string(REGEX REPLACE "^[^a-z0-9_]+" "" what "${what}")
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
