# The compiler cache (ccache) for every compilation of the project, where it
# is installed; included after project(), when the compilers are known.
# scripts/check_pch_cache.cmake builds a small project with it under clang.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  # Precompiled headers need the sloppiness below, and base_dir lets several
  # build folders of one checkout share cached objects.
  set(KOLVANE_CCACHE env CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=1 ${CCACHE_PROGRAM})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${KOLVANE_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${KOLVANE_CCACHE})
  # clang writes each included header's mtime into its precompiled header and
  # refuses the header later if one differs, while the cache finds a header by
  # its content: after a system header's mtime changed and changed back (a
  # package upgraded, reinstalled, or another tree with other mtimes sharing
  # the cache), the cache handed back a header built against the other mtime
  # and make fuzz stopped on "... has been modified since the precompiled
  # header ... was built". Without the mtimes the header is the same for the
  # same content, so every cached one is one clang takes (the cache knows the
  # flag and keeps its hits); the build folder still rebuilds it when a header
  # changes. gcc's precompiled header holds no mtimes.
  foreach(lang C CXX)
    if(CMAKE_${lang}_COMPILER_ID STREQUAL "Clang")
      list(APPEND CMAKE_${lang}_COMPILE_OPTIONS_CREATE_PCH -Xclang -fno-pch-timestamp)
    endif()
  endforeach()
endif()
