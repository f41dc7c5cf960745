# The installed program: the executable in <prefix>/bin, the program folder
# (resources/) in <prefix>/share/kolvane, where the program looks for it when
# there is none beside the executable, and the desktop's menu entry, icon and
# AppStream description. Only the program is installed: the tests, the
# benchmarks and the test build's helper programs stay in the build folder.
set(KOLVANE_INSTALL_DATADIR share/kolvane)
install(TARGETS kolvane RUNTIME DESTINATION bin)
if(KOLVANE_SHARED_LIB)
  # The program's code as its private library, found beside the program.
  install(TARGETS kolvane_lib LIBRARY DESTINATION lib/kolvane)
  set_target_properties(kolvane PROPERTIES INSTALL_RPATH "$ORIGIN/../lib/kolvane")
endif()
install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/ DESTINATION ${KOLVANE_INSTALL_DATADIR}
        FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
        DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                              WORLD_READ WORLD_EXECUTE)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/kolvane.desktop DESTINATION share/applications)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/kolvane.svg DESTINATION share/icons/hicolor/scalable/apps)
configure_file(${CMAKE_CURRENT_LIST_DIR}/pl.dorsk.kolvane.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/pl.dorsk.kolvane.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/pl.dorsk.kolvane.metainfo.xml DESTINATION share/metainfo)

# The package's documents as Debian keeps them: the copyright file in the
# machine-readable form, the changelog of a native package and the manual
# page, both compressed without a time stamp (gzip -n), so that two builds
# of one source give the same bytes; and lintian's overrides, each with its
# reason.
set(KOLVANE_DOC_GZ ${CMAKE_BINARY_DIR}/doc-gz)
set(KOLVANE_DOC_GZ_FILES)
foreach(pair "${CMAKE_CURRENT_LIST_DIR}/changelog|changelog.gz" "${CMAKE_SOURCE_DIR}/docs/kolvane.1|kolvane.1.gz")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 source)
  list(GET pair 1 packed)
  add_custom_command(
    OUTPUT ${KOLVANE_DOC_GZ}/${packed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${KOLVANE_DOC_GZ}
    COMMAND sh -c "gzip -9 -n -c '${source}' > '${KOLVANE_DOC_GZ}/${packed}'"
    DEPENDS ${source}
    COMMENT "Compressing ${packed}"
    VERBATIM)
  list(APPEND KOLVANE_DOC_GZ_FILES ${KOLVANE_DOC_GZ}/${packed})
endforeach()
add_custom_target(kolvane_docs ALL DEPENDS ${KOLVANE_DOC_GZ_FILES})
set(KOLVANE_DOC_PERMISSIONS PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright ${KOLVANE_DOC_GZ}/changelog.gz DESTINATION share/doc/kolvane
        ${KOLVANE_DOC_PERMISSIONS})
install(FILES ${KOLVANE_DOC_GZ}/kolvane.1.gz DESTINATION share/man/man1 ${KOLVANE_DOC_PERMISSIONS})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/kolvane.lintian-overrides DESTINATION share/lintian/overrides
        RENAME kolvane ${KOLVANE_DOC_PERMISSIONS})

# make deb: a Debian package of the installed program under /usr. Its
# dependencies are the packages of the libraries the executable links
# (dpkg-shlibdeps reads them from the executable).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kolvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Dorsk)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Faktury VAT, magazyn i kasa małej firmy")
# The extended description as dpkg shows it: lines under 80 characters.
set(CPACK_PACKAGE_DESCRIPTION
    "Program biurowy dla małych firm: faktury VAT z korektami i płatnościami,
kontrahenci, towary i stany magazynowe, dokumenty magazynowe, kasa,
zlecenia, dłużnicy, terminarz, książka nadawcza i wydruki według
edytowalnych szablonów.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Dorsk <kolvane@dorsk.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Beside the libraries: the font whose metrics the windows are laid out in
# (a Tahoma of fonts-wine), and the Polish texts of Qt's own dialogs.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wine, qt6-translations-l10n")
include(CPack)
