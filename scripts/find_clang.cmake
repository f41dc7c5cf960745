# clang++ for the checks that compile with it (cmake -P scripts): CLANG as
# the build folder found it, else looked for again when the check runs, since
# the build folder may have been configured before clang was installed. CLANG
# names no file when clang is not installed.
macro(kolvane_find_clang)
  if(NOT EXISTS "${CLANG}")
    find_program(clang_now NAMES clang++ clang++-14)
    if(clang_now)
      set(CLANG "${clang_now}")
    endif()
  endif()
endmacro()
