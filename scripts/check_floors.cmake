# Include-direction check: a folder under src/ includes only from its own
# floor or below.
#
#   cmake -DROOT=<checkout> -P scripts/check_floors.cmake
#
# The floors, lowest first. A folder may include from its own floor and from
# every floor below it, never from one above:
#
#   platform      the database layer, VB semantics, files, message boxes;
#                 knows nothing of windows or of a firm.
#   shared        the toolkit every window uses: lists and their image lists,
#                 settings, the modal seam, numbering, the dialogs' layout.
#   controls      the drawn controls (the blue button, menus, toolbars, grids,
#                 the catalogue tree) and the small common dialogs drawn with
#                 them (input box, period, range, search, about).
#   reports, internet, scheduler
#                 services that know no page: printing and templates,
#                 HTTP, the calendar. A register builds its own printout and
#                 hands the report toolkit plain data. Two things here
#                 read or write a firm's tables themselves, because the
#                 pages that use them sit above: the list printouts under
#                 reports/lists/ read the registers' tables (read only), and
#                 internet/mobile_data writes the shop's fields of the goods
#                 rows, on which the shop windows of registers/ build. The
#                 scheduler's page stands with the pages (registers/); here
#                 are its planner, calendar, plan editor, dialogs, data and
#                 rules.
#   database, mainwindow
#                 the firm's file (schema, seeds, login, upgrade) and the main
#                 window's frame, which holds the pages but does not know
#                 them: it reaches a page through a hook the page sets.
#   invoices, registers, documents, settings
#                 the pages, one floor: they include the main window and each
#                 other; the main window never includes them. The settings
#                 dialog re-sums invoices and redraws the start page.
#   app           the wiring that installs every page.
#
# Why floors: a call down is a plain include, a call up is a hook set once at
# start. An include that runs up ties a lower folder to the pages above it, so
# that it can no longer be tested or changed on its own, and two folders that
# include each other have become one.
#
# A test folder tests/<folder> may include what src/<folder> may, plus
# tests/support (the test main, which serves every test program and is not
# checked itself). Nothing under src/ includes from tests/. A folder that is
# on no floor fails the check: a new subsystem chooses its floor here first.
#
# Only includes that name a file of this checkout are checked; Qt, the C++
# library and generated files (.moc) are not ours to order.

cmake_minimum_required(VERSION 3.25)

set(FLOORS
    "platform"
    "shared"
    "controls"
    "reports,internet,scheduler"
    "database,mainwindow"
    "invoices,registers,documents,settings"
    "app")

if(NOT DEFINED ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=<checkout> -P check_floors.cmake")
endif()
cmake_path(ABSOLUTE_PATH ROOT NORMALIZE OUTPUT_VARIABLE root)
string(REGEX REPLACE "/+$" "" root "${root}")

# The floor of each folder, looked up once.
set(floor_index 0)
foreach(floor IN LISTS FLOORS)
  string(REPLACE "," ";" names "${floor}")
  foreach(name IN LISTS names)
    set(floor_of_${name} ${floor_index})
  endforeach()
  math(EXPR floor_index "${floor_index} + 1")
endforeach()
string(REGEX REPLACE "([][+.*()^$?|\\])" "\\\\\\1" root_re "${root}")

# line_number_of(<path> <include line> <out>): the line of the file on which
# the include stands (only asked for a fault).
function(line_number_of path line out)
  file(READ "${path}" text)
  string(FIND "${text}" "${line}" at)
  string(SUBSTRING "${text}" 0 ${at} before)
  string(REGEX MATCHALL "\n" newlines "${before}")
  list(LENGTH newlines n)
  math(EXPR n "${n} + 1")
  set(${out} ${n} PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE files LIST_DIRECTORIES false
     "${root}/src/*.h" "${root}/src/*.cpp" "${root}/tests/*.h" "${root}/tests/*.cpp")
list(SORT files)

set(faults 0)
set(unplaced "")
string(LENGTH "${root}/" root_length)
foreach(file IN LISTS files)
  if(NOT file MATCHES "^${root_re}/(src|tests)/([^/]+)/")
    continue()
  endif()
  set(side "${CMAKE_MATCH_1}")
  set(folder "${CMAKE_MATCH_2}")
  if(side STREQUAL "tests" AND folder STREQUAL "support")
    continue()
  endif()
  if(NOT DEFINED floor_of_${folder})
    if(NOT "${side}/${folder}" IN_LIST unplaced)
      list(APPEND unplaced "${side}/${folder}")
      message("${side}/${folder}/ is on no floor: add it to the floors in scripts/check_floors.cmake")
      math(EXPR faults "${faults} + 1")
    endif()
    continue()
  endif()
  set(floor ${floor_of_${folder}})
  cmake_path(GET file PARENT_PATH file_dir)
  string(SUBSTRING "${file}" ${root_length} -1 shown)

  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*([\"<])([^\">]+)[\">]")
      continue()
    endif()
    set(quote "${CMAKE_MATCH_1}")
    set(name "${CMAKE_MATCH_2}")
    # The compiler's search: beside the file for a quoted name, then the
    # include folders (src/ for the library, src/ and tests/ for tests).
    set(candidates "")
    if(quote STREQUAL "\"")
      list(APPEND candidates "${file_dir}/${name}")
    endif()
    list(APPEND candidates "${root}/src/${name}")
    if(side STREQUAL "tests")
      list(APPEND candidates "${root}/tests/${name}")
    endif()
    set(target "")
    foreach(candidate IN LISTS candidates)
      if(EXISTS "${candidate}" AND NOT IS_DIRECTORY "${candidate}")
        cmake_path(NORMAL_PATH candidate OUTPUT_VARIABLE target)
        break()
      endif()
    endforeach()
    if(NOT target MATCHES "^${root_re}/(src|tests)/([^/]+)/")
      continue()
    endif()
    set(target_side "${CMAKE_MATCH_1}")
    set(target_folder "${CMAKE_MATCH_2}")
    if(target_side STREQUAL "tests" AND side STREQUAL "src")
      line_number_of("${file}" "${line}" line_number)
      message("${shown}:${line_number}: includes ${name} from tests/${target_folder}; the program never includes a test")
      math(EXPR faults "${faults} + 1")
      continue()
    endif()
    if(target_side STREQUAL "tests" AND target_folder STREQUAL "support")
      continue()
    endif()
    if(NOT DEFINED floor_of_${target_folder})
      continue() # reported above as a folder on no floor
    endif()
    if(floor_of_${target_folder} GREATER floor)
      line_number_of("${file}" "${line}" line_number)
      message("${shown}:${line_number}: includes ${name}: ${target_folder}/ is on a higher floor than ${folder}/")
      math(EXPR faults "${faults} + 1")
    endif()
  endforeach()
endforeach()

# ---- Hooks that call down ------------------------------------------------------
#
# A hook (a std::function a lower folder declares and a higher one sets) is
# only for a call up the floors. One whose function lies on the declaring
# folder's floor or below it is a plain call dressed as a hook: the
# declaring folder could include that function and call it.
#
# The hooks: std::function variables declared extern or inline in a header
# under src/ ("Name"), and the std::function members of a struct that the
# header declares one extern object of ("Object.Member", as
# "PageHooks.Faktury_Get"). A setting is a statement "<hook> = <value>;" in a
# .cpp under src/; one on the declaration's floor or below is a fault (a
# window that sets a hook of its own floor for its lifetime is no wiring).
# From above, the value's callees are what it calls by name (or names, as
# "= &Function"), the members it calls on an object (".Name(", "->Name("),
# and the classes of the objects it makes ("new T", "T name(...)",
# "T::Of(...)"); a lambda the file keeps in a local that the value names
# ("auto f = [...] {...}; hook = f;", "hook = std::move(f)") is read as part
# of the value. A callee is followed into its body when it is a helper of
# the setting: a function the file defines itself that no header it includes
# declares, or a function or member declared on the setting's own floor
# whose definition in a .cpp of that floor only calls on ("{ return f(x);
# }"), also through a chain of them (a member also when it is called on a
# temporary, "Days().Of(day)"). Every other callee takes the floor of the
# header (included by the file the call stands in) that declares it. The
# setting is a fault when at least one callee is found so and every one lies
# on the declaring folder's floor or below, and when the hook is a round
# trip: called only from the floor that sets it (through a thin method of
# the main window, its callers are that method's callers; a thin method may
# guard its call by an early return or a braced block, and may take the
# hook into a local first).
#
# The one written exception: the login and the main window open each other
# (one floor), both set by the wiring, so that neither includes the other.
set(HOOKS_HANDOVER "OpenMainWindow" "ShowLoginAfterPanel")

string(ASCII 1 sep)  # stands for ";" while a file's text is scanned as one string

# read_code(<path> <out>): the file's text with ";" replaced by ${sep} and
# line comments removed (their text may name anything).
function(read_code path out)
  file(READ "${path}" text)
  string(REPLACE ";" "${sep}" text "${text}")
  string(REGEX REPLACE "//[^\n]*" "" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# declares(<text> <name> <out>): TRUE when the text declares or defines a
# function `name` (a type, then the name, maybe qualified, then "(" - on a
# line that is no return statement).
function(declares text name out)
  set(found FALSE)
  string(REGEX MATCHALL "(^|\n)[^\n(]*[A-Za-z0-9_&*>][ \t]+([A-Za-z0-9_]+::)*${name}[ \t]*\\(" lines "${text}")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "^\n?[ \t]*(return|else|case|co_return|throw)[ \t]")
      set(found TRUE)
      break()
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Every file under src/ on a floor, read once (as read_code gives it), with
# its folder and floor; the .cpp files also listed by floor.
file(GLOB_RECURSE every_source LIST_DIRECTORIES false "${root}/src/*.cpp" "${root}/src/*.h")
list(SORT every_source)
set(placed_sources "")
set(headers "")
set(sources "")
foreach(path IN LISTS every_source)
  if(NOT path MATCHES "^${root_re}/src/([^/]+)/")
    continue()
  endif()
  set(folder "${CMAKE_MATCH_1}")
  if(NOT DEFINED floor_of_${folder})
    continue()
  endif()
  string(MD5 key "${path}")
  read_code("${path}" source_text_${key})
  set(source_floor_${key} ${floor_of_${folder}})
  set(source_folder_${key} ${folder})
  list(APPEND placed_sources "${path}")
  if(path MATCHES "\\.h$")
    list(APPEND headers "${path}")
  else()
    list(APPEND sources "${path}")
    list(APPEND sources_on_floor_${floor_of_${folder}} "${path}")
  endif()
endforeach()

set(hook_names "")
foreach(header IN LISTS headers)
  string(MD5 key "${header}")
  set(folder "${source_folder_${key}}")
  set(floor "${source_floor_${key}}")
  set(text "${source_text_${key}}")
  if(floor STREQUAL "" OR NOT text MATCHES "std::function<")
    continue()
  endif()
  string(REGEX MATCHALL "(extern|inline)[ \t\n]+std::function<[^${sep}=]*>[ \t\n]*[A-Za-z_][A-Za-z0-9_]*[ \t\n]*${sep}"
         declared "${text}")
  foreach(declaration IN LISTS declared)
    string(REGEX MATCH "([A-Za-z_][A-Za-z0-9_]*)[ \t\n]*${sep}$" _ "${declaration}")
    list(APPEND hook_names "${CMAKE_MATCH_1}")
    set(hook_floor_${CMAKE_MATCH_1} ${floor})
    set(hook_folder_${CMAKE_MATCH_1} ${folder})
  endforeach()
  string(REGEX MATCHALL "extern[ \t]+[A-Za-z_][A-Za-z0-9_]*[ \t]+[A-Za-z_][A-Za-z0-9_]*[ \t]*${sep}" objects "${text}")
  foreach(object IN LISTS objects)
    if(NOT object MATCHES "extern[ \t]+([A-Za-z0-9_]+)[ \t]+([A-Za-z0-9_]+)")
      continue()
    endif()
    set(type "${CMAKE_MATCH_1}")
    set(instance "${CMAKE_MATCH_2}")
    if(NOT text MATCHES "struct[ \t]+${type}[ \t]*{(.*)")
      continue()
    endif()
    string(FIND "${CMAKE_MATCH_1}" "\n}${sep}" body_end)
    string(SUBSTRING "${CMAKE_MATCH_1}" 0 ${body_end} body)
    string(REGEX MATCHALL "std::function<[^${sep}=]*>[ \t\n]*[A-Za-z_][A-Za-z0-9_]*[ \t\n]*${sep}" members "${body}")
    foreach(member IN LISTS members)
      string(REGEX MATCH "([A-Za-z_][A-Za-z0-9_]*)[ \t\n]*${sep}$" _ "${member}")
      set(hook "${instance}.${CMAKE_MATCH_1}")
      list(APPEND hook_names "${hook}")
      set(hook_floor_${hook} ${floor})
      set(hook_folder_${hook} ${folder})
    endforeach()
  endforeach()
endforeach()

set(hook_keywords if for while switch return sizeof alignof decltype catch throw static_cast dynamic_cast
    const_cast reinterpret_cast noexcept co_await new delete)

# block_end(<text> <index of "{"> <out>): the index after the brace that
# closes the one at the index (the text's length when none does).
function(block_end text start out)
  set(depth 0)
  set(at ${start})
  string(LENGTH "${text}" length)
  while(at LESS length)
    string(SUBSTRING "${text}" ${at} -1 rest)
    if(NOT rest MATCHES "^[^{}]*[{}]")
      break()
    endif()
    string(LENGTH "${CMAKE_MATCH_0}" step)
    math(EXPR at "${at} + ${step}")
    if(CMAKE_MATCH_0 MATCHES "{$")
      math(EXPR depth "${depth} + 1")
    else()
      math(EXPR depth "${depth} - 1")
      if(depth EQUAL 0)
        set(${out} ${at} PARENT_SCOPE)
        return()
      endif()
    endif()
  endwhile()
  set(${out} ${length} PARENT_SCOPE)
endfunction()

# body_of(<text> <name> <out>): the body of the function `name` that the text
# defines (a type, the name, its parameters, then "{"), or "" when it
# defines none.
function(body_of text name out)
  set(${out} "" PARENT_SCOPE)
  # A definition stands at a line's start, or after the brace that opens a
  # namespace on that line ("namespace days { inline int Count(...) {").
  if(NOT text MATCHES "(^|\n|namespace[ \t]+[A-Za-z0-9_]+[ \t]*{)([^\n(${sep}{}]*[A-Za-z0-9_&*>][ \t]+([A-Za-z0-9_]+::)*${name}[ \t]*\\([^${sep}{}]*{)")
    return()
  endif()
  body_after("${text}" "${CMAKE_MATCH_2}" body)
  set(${out} "${body}" PARENT_SCOPE)
endfunction()

# body_after(<text> <head> <out>): the block (with its braces) that the
# first `head` of the text opens, `head` ending in its "{".
function(body_after text head out)
  string(FIND "${text}" "${head}" at)
  string(LENGTH "${head}" head_length)
  math(EXPR brace "${at} + ${head_length} - 1")
  block_end("${text}" ${brace} end)
  math(EXPR length "${end} - ${brace}")
  string(SUBSTRING "${text}" ${brace} ${length} body)
  set(${out} "${body}" PARENT_SCOPE)
endfunction()

# calls_in(<code> <plain out> <members out> <made out>): the names the code
# calls ("Name(" or "ns::Name("), the members it calls on an object
# (".Name(" or "->Name("), and the types it makes ("new T").
function(calls_in code plain_out members_out made_out)
  string(REGEX REPLACE "\"([^\"\\\\]|\\\\.)*\"" "\"\"" code "${code}")
  set(plain "")
  set(members "")
  set(made "")
  if(code MATCHES "^[ \t\n]*&?[ \t]*([A-Za-z_][A-Za-z0-9_:]*)[ \t\n]*$")
    list(APPEND plain "${CMAKE_MATCH_1}")
  endif()
  string(REGEX MATCHALL "(^|[^A-Za-z0-9_.>:])[A-Za-z_][A-Za-z0-9_:]*[ \t]*\\(" calls "${code}")
  foreach(call IN LISTS calls)
    string(REGEX MATCH "([A-Za-z_][A-Za-z0-9_:]*)[ \t]*\\($" _ "${call}")
    list(APPEND plain "${CMAKE_MATCH_1}")
  endforeach()
  string(REGEX MATCHALL "(\\.|->)[ \t\n]*[A-Za-z_][A-Za-z0-9_]*[ \t]*\\(" calls "${code}")
  foreach(call IN LISTS calls)
    string(REGEX MATCH "([A-Za-z_][A-Za-z0-9_]*)[ \t]*\\($" _ "${call}")
    list(APPEND members "${CMAKE_MATCH_1}")
  endforeach()
  string(REGEX MATCHALL "(^|[^A-Za-z0-9_])new[ \t\n]+[A-Za-z_][A-Za-z0-9_:]*" news "${code}")
  foreach(new IN LISTS news)
    string(REGEX MATCH "([A-Za-z_][A-Za-z0-9_]*)$" _ "${new}")
    list(APPEND made "${CMAKE_MATCH_1}")
  endforeach()
  # Objects made on the stack ("Kursy window(&panel)") and the classes a
  # call is qualified with ("FakturyPage::Of(...)").
  string(REGEX MATCHALL "(^|[^A-Za-z0-9_.>:])[A-Z][A-Za-z0-9_]*[ \t]+[a-z_][A-Za-z0-9_]*[ \t]*[({]" objects "${code}")
  foreach(object IN LISTS objects)
    string(REGEX MATCH "([A-Z][A-Za-z0-9_]*)[ \t]+[a-z_][A-Za-z0-9_]*[ \t]*[({]$" _ "${object}")
    list(APPEND made "${CMAKE_MATCH_1}")
  endforeach()
  string(REGEX MATCHALL "(^|[^A-Za-z0-9_:])[A-Za-z_][A-Za-z0-9_]*::[A-Za-z_]" qualifiers "${code}")
  foreach(qualifier IN LISTS qualifiers)
    string(REGEX MATCH "([A-Za-z_][A-Za-z0-9_]*)::[A-Za-z_]$" _ "${qualifier}")
    list(APPEND made "${CMAKE_MATCH_1}")
  endforeach()
  foreach(list_name plain members made)
    if(${list_name})
      list(REMOVE_DUPLICATES ${list_name})
    endif()
  endforeach()
  set(${plain_out} "${plain}" PARENT_SCOPE)
  set(${members_out} "${members}" PARENT_SCOPE)
  set(${made_out} "${made}" PARENT_SCOPE)
endfunction()

# header_text(<header> <out>): a header's text as read_code gives it (read
# above for a file on a floor, here for one on none).
function(header_text header out)
  string(MD5 key "${header}")
  if(DEFINED source_text_${key})
    set(${out} "${source_text_${key}}" PARENT_SCOPE)
    return()
  endif()
  get_property(known GLOBAL PROPERTY header_text_${key} SET)
  if(NOT known)
    read_code("${header}" text)
    set_property(GLOBAL PROPERTY header_text_${key} "${text}")
  endif()
  get_property(text GLOBAL PROPERTY header_text_${key})
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# included_of(<path> <out>): the headers of this checkout the file includes,
# found once per file.
function(included_of path out)
  string(MD5 key "${path}")
  get_property(known GLOBAL PROPERTY included_${key} SET)
  if(NOT known)
    set(included "")
    cmake_path(GET path PARENT_PATH dir)
    string(REGEX MATCHALL "#[ \t]*include[ \t]*[\"<][^\">]+[\">]" includes "${source_text_${key}}")
    foreach(include IN LISTS includes)
      string(REGEX MATCH "[\"<]([^\">]+)[\">]" _ "${include}")
      foreach(candidate "${dir}/${CMAKE_MATCH_1}" "${root}/src/${CMAKE_MATCH_1}")
        if(EXISTS "${candidate}" AND NOT IS_DIRECTORY "${candidate}")
          cmake_path(NORMAL_PATH candidate)
          list(APPEND included "${candidate}")
          break()
        endif()
      endforeach()
    endforeach()
    set_property(GLOBAL PROPERTY included_${key} "${included}")
  endif()
  get_property(included GLOBAL PROPERTY included_${key})
  set(${out} "${included}" PARENT_SCOPE)
endfunction()

# declared_in(<included headers> <name> <out>): those of the headers that
# declare the function `name`.
function(declared_in included name out)
  set(found "")
  foreach(header IN LISTS included)
    header_text("${header}" code)
    string(FIND "${code}" "${name}" at)
    if(at LESS 0)
      continue()
    endif()
    declares("${code}" "${name}" there)
    if(there)
      list(APPEND found "${header}")
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# forwarder(<body> <out>): TRUE when a function's body (with its braces) is
# one statement that calls on, "{ f(x); }" or "{ return f(x); }": no block,
# no branch, no second statement.
function(forwarder body out)
  string(REGEX REPLACE "\"([^\"\\\\]|\\\\.)*\"" "\"\"" body "${body}")
  string(REGEX REPLACE "^{(.*)}$" "\\1" inner "${body}")
  string(REGEX MATCHALL "${sep}" statements "${inner}")
  list(LENGTH statements n)
  if(n EQUAL 1 AND NOT inner MATCHES "[{}]" AND inner MATCHES "\\(" AND
     NOT inner MATCHES "(^|[^A-Za-z0-9_])(if|for|while|switch|do|try)[ \t\n]*[({]")
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

# definition_on_floor(<floor> <name> <header> <path out> <body out>): the
# body of the function `name` that a .cpp of the floor defines, in a file
# that includes the header declaring it (or stands beside it with its stem),
# when that body only calls on (forwarder); "" otherwise.
function(definition_on_floor floor name header path_out body_out)
  set(${path_out} "" PARENT_SCOPE)
  set(${body_out} "" PARENT_SCOPE)
  cmake_path(GET header FILENAME header_name)
  cmake_path(REMOVE_EXTENSION header OUTPUT_VARIABLE stem)
  foreach(path IN LISTS sources_on_floor_${floor})
    string(MD5 key "${path}")
    string(FIND "${source_text_${key}}" "${name}" at)
    if(at LESS 0)
      continue()
    endif()
    string(FIND "${source_text_${key}}" "${header_name}" includes_header)
    cmake_path(REMOVE_EXTENSION path OUTPUT_VARIABLE path_stem)
    if(includes_header LESS 0 AND NOT path_stem STREQUAL stem)
      continue()
    endif()
    body_of("${source_text_${key}}" "${name}" body)
    if(NOT body STREQUAL "")
      forwarder("${body}" forwards)
      if(forwards)
        set(${path_out} "${path}" PARENT_SCOPE)
        set(${body_out} "${body}" PARENT_SCOPE)
      endif()
      return()
    endif()
  endforeach()
endfunction()

# thin_call(<body> <hook> <out>): a method's body (with its braces) put in
# the one shape of a thin method's, "{ [if (hook)] hook(...); }": the hook
# taken into a local first ("const auto& open = hook;") is called by its
# own name, a guard by an early return ("if (!hook) return;") goes, and a
# guard's braced block is opened. Any other body comes back as it was.
function(thin_call body hook out)
  string(REPLACE "." "\\." pattern "${hook}")
  set(b "${body}")
  if(b MATCHES "^{[ \t\n]*(const[ \t\n]+)?(auto|std::function<[^${sep}=]*>)[ \t\n]*&?[ \t\n]*([A-Za-z_][A-Za-z0-9_]*)[ \t\n]*=[ \t\n]*${pattern}[ \t\n]*${sep}(.*)$")
    set(alias "${CMAKE_MATCH_3}")
    set(b " ${CMAKE_MATCH_4}")
    string(REGEX REPLACE "([^A-Za-z0-9_.>])${alias}([^A-Za-z0-9_])" "\\1${hook}\\2" b "${b}")
    set(b "{${b}")
  endif()
  set(unset "(![ \t\n]*${pattern}|${pattern}[ \t\n]*==[ \t\n]*nullptr)")
  string(REGEX REPLACE "^{[ \t\n]*if[ \t\n]*\\([ \t\n]*${unset}[ \t\n]*\\)[ \t\n]*({[ \t\n]*return[ \t\n]*${sep}[ \t\n]*}|return[ \t\n]*${sep})"
         "{" b "${b}")
  if(b MATCHES "^{[ \t\n]*if[ \t\n]*\\([ \t\n]*${pattern}[ \t\n]*\\)[ \t\n]*{([^{}]*)}[ \t\n]*}$")
    set(b "{ if (${hook}) ${CMAKE_MATCH_1} }")
  endif()
  set(${out} "${b}" PARENT_SCOPE)
endfunction()

# The callers of each hook: the files that call it, or, where the call is a
# thin method that does nothing else ("void Panel::X(...) { CallHook(hook,
# ...); }", "{ if (hook) hook(*this); }", on one line or spread over
# several, guarded by an early return or a braced block, the hook taken
# into a local first), the files that call that method. A hook whose
# callers all stand on the floor of the folder that sets it is a round
# trip: that folder can call its own function.
function(callers_of hook floors_out through_out)
  string(REPLACE "." "\\." pattern "${hook}")
  string(REGEX REPLACE "^.*\\." "" last "${hook}")
  # A call, or the hook taken into a local to be called by that name.
  set(call "(CallHook[ \t\n]*\\([ \t\n]*|[^A-Za-z0-9_.])${pattern}[ \t\n]*[,(]|=[ \t\n]*${pattern}[ \t\n]*${sep}")
  set(thin "^{[ \t\n]*(if[ \t\n]*\\([ \t\n]*${pattern}[ \t\n]*\\)[ \t\n]*)?(CallHook[ \t\n]*\\([ \t\n]*)?${pattern}[ \t\n]*[,(][^${sep}{}]*${sep}[ \t\n]*}$")
  set(floors "")
  set(through "")
  foreach(path IN LISTS placed_sources)
    string(MD5 key "${path}")
    string(FIND "${source_text_${key}}" "${last}" at)
    if(at LESS 0)
      continue()
    endif()
    set(text "${source_text_${key}}")
    if(NOT text MATCHES "${call}")
      continue()
    endif()
    # The file's thin methods over the hook; what is left of the file after
    # them calls the hook itself.
    set(outside "${text}")
    string(REGEX MATCHALL "[A-Za-z0-9_&*>][ \t]+[A-Za-z0-9_]+::[A-Za-z0-9_]+[ \t]*\\([^)]*\\)[^{}${sep}]*{" heads "${text}")
    foreach(head IN LISTS heads)
      body_after("${text}" "${head}" body)
      thin_call("${body}" "${hook}" shaped)
      if(NOT shaped MATCHES "${thin}" OR NOT head MATCHES "([A-Za-z0-9_]+)::([A-Za-z0-9_]+)[ \t]*\\(")
        continue()
      endif()
      set(method "${CMAKE_MATCH_2}")
      list(APPEND through "${CMAKE_MATCH_1}::${method}")
      string(REPLACE "${body}" "" outside "${outside}")
      foreach(caller IN LISTS placed_sources)
        string(MD5 caller_key "${caller}")
        string(FIND "${source_text_${caller_key}}" "${method}" at)
        if(at LESS 0)
          continue()
        endif()
        # The hook itself, called as "hook(...)", is no call of the method.
        string(REGEX REPLACE "${pattern}" "" calls "${source_text_${caller_key}}")
        if(calls MATCHES "(\\.|->)[ \t\n]*${method}[ \t]*\\(")
          list(APPEND floors ${source_floor_${caller_key}})
        endif()
      endforeach()
    endforeach()
    if(outside MATCHES "${call}")
      list(APPEND floors ${source_floor_${key}})
    endif()
  endforeach()
  if(floors)
    list(REMOVE_DUPLICATES floors)
  endif()
  set(${floors_out} "${floors}" PARENT_SCOPE)
  set(${through_out} "${through}" PARENT_SCOPE)
endfunction()

# value_end(<text> <out>): the length of the text up to its first ";"
# outside brackets, braces and literals (a value assigned, a statement).
function(value_end text out)
  set(depth 0)
  set(end 0)
  set(scan "${text}")
  while(scan MATCHES "^([^][(){}\"${sep}]*)([][(){}\"${sep}])")
    string(LENGTH "${CMAKE_MATCH_0}" step)
    set(c "${CMAKE_MATCH_2}")
    if(c STREQUAL "\"")
      string(SUBSTRING "${scan}" ${step} -1 after)
      if(after MATCHES "^(([^\"\\\\]|\\\\.)*\")")
        string(LENGTH "${CMAKE_MATCH_1}" quoted)
        math(EXPR step "${step} + ${quoted}")
      endif()
    elseif(c STREQUAL "(" OR c STREQUAL "{" OR c STREQUAL "[")
      math(EXPR depth "${depth} + 1")
    elseif(c STREQUAL ")" OR c STREQUAL "}" OR c STREQUAL "]")
      math(EXPR depth "${depth} - 1")
    elseif(depth EQUAL 0)
      math(EXPR end "${end} + ${step} - 1")
      break()
    endif()
    math(EXPR end "${end} + ${step}")
    string(SUBSTRING "${scan}" ${step} -1 scan)
  endwhile()
  set(${out} ${end} PARENT_SCOPE)
endfunction()

# local_lambdas(<text> <code> <out>): the lambdas the text keeps in a local
# ("auto count = [](...) {...};", "std::function<...> count = [...]") whose
# name the code uses, as a list of their texts: a hook set to the local, or
# to a move of it, calls what the lambda calls.
function(local_lambdas text code out)
  set(found "")
  string(REGEX MATCHALL "[^A-Za-z0-9_.>][a-z_][A-Za-z0-9_]*[ \t\n]*=[ \t\n]*\\[" kept "${text}")
  foreach(definition IN LISTS kept)
    string(REGEX MATCH "([a-z_][A-Za-z0-9_]*)[ \t\n]*=[ \t\n]*\\[$" _ "${definition}")
    set(name "${CMAKE_MATCH_1}")
    if(NOT code MATCHES "(^|[^A-Za-z0-9_.>])${name}([^A-Za-z0-9_]|$)")
      continue()
    endif()
    string(FIND "${text}" "${definition}" at)
    string(LENGTH "${definition}" length)
    math(EXPR at "${at} + ${length} - 1")
    string(SUBSTRING "${text}" ${at} -1 after)
    value_end("${after}" end)
    string(SUBSTRING "${after}" 0 ${end} lambda)
    string(REPLACE ";" "\\;" lambda "${lambda}")
    list(APPEND found "${lambda}")
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

set(settings 0)
foreach(source IN LISTS sources)
  string(MD5 source_key "${source}")
  set(text "${source_text_${source_key}}")
  set(source_floor ${source_floor_${source_key}})
  set(source_folder ${source_folder_${source_key}})
  string(SUBSTRING "${source}" ${root_length} -1 shown)
  foreach(hook IN LISTS hook_names)
    if(hook IN_LIST HOOKS_HANDOVER)
      continue()
    endif()
    string(REGEX REPLACE "^.*\\." "" hook_last "${hook}")
    string(FIND "${text}" "${hook_last}" at)
    if(at LESS 0)
      continue()
    endif()
    string(REPLACE "." "\\." hook_pattern "${hook}")
    if(NOT text MATCHES "(^|[^A-Za-z0-9_.])${hook_pattern}[ \t\n]*=[^=]")
      continue()
    endif()
    # Each setting of this hook in the file.
    set(rest "${text}")
    set(consumed 0)
    while(rest MATCHES "(^|[^A-Za-z0-9_.])(${hook_pattern}[ \t\n]*=)([^=].*)")
      set(value_and_rest "${CMAKE_MATCH_3}")
      string(LENGTH "${rest}" rest_length)
      string(LENGTH "${value_and_rest}" tail_length)
      math(EXPR at "${consumed} + ${rest_length} - ${tail_length}")
      # The value: up to the first ";" outside brackets and braces.
      value_end("${value_and_rest}" end)
      string(SUBSTRING "${value_and_rest}" 0 ${end} value)
      math(EXPR consumed "${at} + ${end}")
      string(SUBSTRING "${value_and_rest}" ${end} -1 rest)
      string(SUBSTRING "${text}" 0 ${at} before)
      string(REGEX MATCHALL "\n" newlines "${before}")
      list(LENGTH newlines line_number)
      math(EXPR line_number "${line_number} + 1")
      math(EXPR settings "${settings} + 1")

      if(NOT source_floor GREATER hook_floor_${hook})
        message("${shown}:${line_number}: the hook ${hook} of ${hook_folder_${hook}}/ is set on the floor of "
                "${source_folder}/, not above it: ${source_folder}/ can call ${hook_folder_${hook}}/, "
                "and ${hook_folder_${hook}}/ can include what it calls")
        math(EXPR faults "${faults} + 1")
        continue()
      endif()

      # What the value calls, followed into the helpers it calls on the
      # setting's floor: those a file defines itself (no header it includes
      # declares them), and functions that a header of the setting floor
      # declares, into their definition in a .cpp of that floor. Each other
      # callee takes the floor of the header that declares it (a member by
      # its name, a made object by its class), as the file the call stands
      # in includes it. Each piece of code to read is a file and a text.
      set(highest "")
      set(highest_name "")
      set(followed "")
      set(followed_qualifiers "")
      set(queue_files "${source}")
      set(queue_code_0 "${value}")
      set(queue_length 1)
      set(next 0)
      while(next LESS queue_length AND next LESS 100)
        list(GET queue_files ${next} context)
        set(pending "${queue_code_${next}}")
        math(EXPR next "${next} + 1")
        string(MD5 context_key "${context}")
        set(context_text "${source_text_${context_key}}")
        included_of("${context}" included)
        # A lambda the file keeps in a local, and the value names, is read
        # as part of the value.
        if(pending MATCHES "[a-z_]")
          local_lambdas("${context_text}" "${pending}" lambdas)
          foreach(lambda IN LISTS lambdas)
            if(NOT "${context}|${lambda}" IN_LIST followed)
              list(APPEND followed "${context}|${lambda}")
              list(APPEND queue_files "${context}")
              set(queue_code_${queue_length} "${lambda}")
              math(EXPR queue_length "${queue_length} + 1")
            endif()
          endforeach()
        endif()
        calls_in("${pending}" plain members made)
        set(candidates "")
        foreach(function IN LISTS plain)
          string(REGEX REPLACE "^.*::" "" name "${function}")
          if(name IN_LIST hook_keywords OR name STREQUAL "nullptr")
            continue()
          endif()
          # A function of this file that no included header declares is a
          # helper of the setting itself: what it calls counts.
          declared_in("${included}" "${name}" declaring)
          if(NOT declaring)
            if("${context}|${name}" IN_LIST followed)
              continue()
            endif()
            body_of("${context_text}" "${name}" body)
            if(NOT body STREQUAL "")
              if(function MATCHES "^(.*)::[^:]+$")
                list(APPEND followed_qualifiers "${CMAKE_MATCH_1}")
              endif()
              list(APPEND followed "${context}|${name}")
              list(APPEND queue_files "${context}")
              set(queue_code_${queue_length} "${body}")
              math(EXPR queue_length "${queue_length} + 1")
              continue()
            endif()
          endif()
          string(REPLACE ";" "|" declaring "${declaring}")
          list(APPEND candidates "function|${name}|${function}|${declaring}")
        endforeach()
        foreach(name IN LISTS members)
          if(NOT name IN_LIST hook_keywords)
            declared_in("${included}" "${name}" declaring)
            string(REPLACE ";" "|" declaring "${declaring}")
            list(APPEND candidates "member|${name}|.${name}|${declaring}")
          endif()
        endforeach()
        foreach(name IN LISTS made)
          set(declaring "")
          foreach(header IN LISTS included)
            header_text("${header}" header_code)
            string(FIND "${header_code}" "${name}" at)
            if(at GREATER_EQUAL 0 AND header_code MATCHES "(class|struct)[ \t]+${name}[ \t\n]*[:{]")
              string(APPEND declaring "|${header}")
            endif()
          endforeach()
          list(APPEND candidates "class|${name}|${name}${declaring}")
        endforeach()
        foreach(candidate IN LISTS candidates)
          string(REPLACE "|" ";" candidate "${candidate}")
          list(GET candidate 0 kind)
          list(GET candidate 1 name)
          list(GET candidate 2 shown_name)
          set(declaring "")
          list(LENGTH candidate fields)
          if(fields GREATER 3)
            list(SUBLIST candidate 3 -1 declaring)
          endif()
          set(function_floor "")
          set(function_folder "")
          set(function_header "")
          foreach(header IN LISTS declaring)
            if(NOT header MATCHES "^${root_re}/src/([^/]+)/")
              continue()
            endif()
            set(header_folder "${CMAKE_MATCH_1}")
            if(NOT DEFINED floor_of_${header_folder})
              continue()
            endif()
            set(header_floor ${floor_of_${header_folder}})
            if(function_floor STREQUAL "" OR header_floor GREATER function_floor)
              set(function_floor ${header_floor})
              set(function_folder ${header_folder})
              set(function_header "${header}")
            endif()
          endforeach()
          if(function_floor STREQUAL "")
            continue()
          endif()
          if(kind STREQUAL "class" AND name IN_LIST followed_qualifiers)
            continue()
          endif()
          # A function of the setting's own floor, in another file: a
          # helper of the setting too, followed into its definition.
          if((kind STREQUAL "function" OR kind STREQUAL "member") AND function_floor EQUAL source_floor)
            if("floor|${name}" IN_LIST followed)
              continue()
            endif()
            definition_on_floor(${source_floor} "${name}" "${function_header}" defining body)
            if(NOT body STREQUAL "")
              # A static member followed into its body: its class is only
              # the name it is called by, not an object the value makes.
              if(shown_name MATCHES "^(.*)::[^:]+$")
                string(REGEX REPLACE "^.*::" "" qualifier "${CMAKE_MATCH_1}")
                list(APPEND followed_qualifiers "${qualifier}")
              endif()
              list(APPEND followed "floor|${name}")
              list(APPEND queue_files "${defining}")
              set(queue_code_${queue_length} "${body}")
              math(EXPR queue_length "${queue_length} + 1")
              continue()
            endif()
          endif()
          if(highest STREQUAL "" OR function_floor GREATER highest)
            set(highest ${function_floor})
            set(highest_name "${shown_name} of ${function_folder}/")
          endif()
        endforeach()
      endwhile()
      if(NOT highest STREQUAL "" AND NOT highest GREATER hook_floor_${hook})
        message("${shown}:${line_number}: the hook ${hook} of ${hook_folder_${hook}}/ is set to call ${highest_name}, "
                "on its floor or below: ${hook_folder_${hook}}/ can include it and call it")
        math(EXPR faults "${faults} + 1")
        continue()
      endif()
      # A round trip: called only from the floor that sets it.
      callers_of("${hook}" caller_floors through)
      if(caller_floors AND caller_floors STREQUAL "${source_floor}")
        set(via "")
        if(through)
          list(JOIN through ", " via)
          set(via " (through ${via})")
        endif()
        message("${shown}:${line_number}: the hook ${hook} of ${hook_folder_${hook}}/ is called only from the floor "
                "of ${source_folder}/${via}, which sets it: a round trip; ${source_folder}/ can call what it sets directly")
        math(EXPR faults "${faults} + 1")
      endif()
    endwhile()
  endforeach()
endforeach()

if(faults GREATER 0)
  message(FATAL_ERROR "${faults} fault(s) against the floors; the floors are listed at the top of scripts/check_floors.cmake")
endif()
list(LENGTH files checked)
message("Include floors: ${checked} files checked, none includes from a higher floor")
message("Hooks: ${settings} settings checked, none calls down the floors")
