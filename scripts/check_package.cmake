# The Debian package of a build folder, judged by lintian.
#
#   cmake -DBUILD=<build folder> -DWORK=<scratch folder> -P check_package.cmake
#
# The build folder's install rules install the program alone (its tests and
# benchmarks stay in the build folder), so the package cpack makes of it here
# holds what make deb's package holds: the program, its folder, the desktop
# files, the copyright file, the changelog (its newest entry the package's
# version) and the manual page. lintian then must find no error and no
# warning; what a desktop program rightly does that lintian would report
# stands in the package's overrides (desktop/kolvane.lintian-overrides),
# each with its reason. lintian reads
# the copyright file as text only: check_copyright.cmake parses it. In
# seconds: nothing is compiled.
#
# Passed over (and said so) where lintian, or what cpack makes a Debian
# package with (dpkg-shlibdeps, file), is not installed.

cmake_minimum_required(VERSION 3.25)

foreach(var BUILD WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "usage: cmake -DBUILD=<build folder> -DWORK=<folder> -P check_package.cmake")
  endif()
endforeach()

foreach(tool lintian dpkg-shlibdeps file)
  find_program(found_${tool} ${tool})
  if(NOT found_${tool})
    message("${tool} is not installed (packages lintian, dpkg-dev, file): the package's check was passed over")
    return()
  endif()
endforeach()
get_filename_component(cmake_bin "${CMAKE_COMMAND}" DIRECTORY)
find_program(cpack NAMES cpack HINTS "${cmake_bin}" NO_DEFAULT_PATH)
if(NOT cpack)
  find_program(cpack cpack)
endif()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
execute_process(COMMAND "${cpack}" -G DEB -B "${WORK}" --config "${BUILD}/CPackConfig.cmake"
                WORKING_DIRECTORY "${BUILD}"
                RESULT_VARIABLE result
                OUTPUT_VARIABLE output
                ERROR_VARIABLE output)
file(GLOB packages "${WORK}/*.deb")
if(NOT result EQUAL 0 OR NOT packages)
  message(FATAL_ERROR "cpack made no package:\n${output}")
endif()

# The changelog's newest entry is the package's version: a new version
# comes with its entry.
execute_process(COMMAND dpkg-deb -f ${packages} Version OUTPUT_VARIABLE version OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND sh -c "gzip -dc '${WORK}/_CPack_Packages/'*/DEB/*/usr/share/doc/kolvane/changelog.gz | head -n 1"
                OUTPUT_VARIABLE newest OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT newest MATCHES "^kolvane \\(${version}\\) ")
  message(FATAL_ERROR "the package's version is ${version}, the changelog's newest entry: ${newest}")
endif()

# --fail-on: an error or a warning that no override answers fails.
execute_process(COMMAND "${found_lintian}" --fail-on error,warning ${packages}
                RESULT_VARIABLE result
                OUTPUT_VARIABLE output
                ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "lintian finds faults in ${packages}:\n${output}")
endif()
message(STATUS "lintian finds no error and no warning in ${packages}\n${output}")
