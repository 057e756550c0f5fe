# The Debian package for Linux users: `cpack -G DEB` in the build folder makes
# orvanto_<version>_amd64.deb from the install rules: the two programs, the icon and the
# desktop entry (src/app), the manual pages, README, change log and copyright.
# Tests, benchmarks and fuzz targets have no install rules and so stay out of the package.
# Needs dpkg-dev (dpkg-shlibdeps) on the building machine.

# The manual pages (the dialog's only with the dialog) and the change log, gzipped as Debian
# installs them.
find_program(ORVANTO_GZIP gzip REQUIRED)
set(ORVANTO_GZIPPED_DOCS)
function(orvanto_gzip_doc source output destination)
  set(gzipped ${PROJECT_BINARY_DIR}/doc/${output})
  add_custom_command(OUTPUT ${gzipped}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/doc
    # -n: no name or time stamp in the header, so the same text gives the same bytes.
    COMMAND ${ORVANTO_GZIP} -9 -n -c ${PROJECT_SOURCE_DIR}/doc/${source} > ${gzipped}
    DEPENDS ${PROJECT_SOURCE_DIR}/doc/${source}
    COMMENT "Compressing doc/${source}"
    VERBATIM)
  install(FILES ${gzipped} DESTINATION ${destination})
  set(ORVANTO_GZIPPED_DOCS ${ORVANTO_GZIPPED_DOCS} ${gzipped} PARENT_SCOPE)
endfunction()
orvanto_gzip_doc(orvanto-convert.1 orvanto-convert.1.gz ${CMAKE_INSTALL_MANDIR}/man1)
if(TARGET orvanto)
  orvanto_gzip_doc(orvanto.1 orvanto.1.gz ${CMAKE_INSTALL_MANDIR}/man1)
endif()
orvanto_gzip_doc(changelog changelog.gz ${CMAKE_INSTALL_DATADIR}/doc/orvanto)
add_custom_target(orvanto_docs ALL DEPENDS ${ORVANTO_GZIPPED_DOCS})
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/doc/copyright
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/orvanto)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvanto)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "converter of INTERLIS 1 mutation files of the cadastral survey")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # orvanto_<version>_<architecture>.deb

set(ORVANTO_PACKAGE_MAINTAINER "Orvanto maintainers <orvanto@example.invalid>"
  CACHE STRING "Maintainer field of the Debian package")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ORVANTO_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the programs link come from dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

# Lines of at most 79 characters (with the blank Debian puts in front), an empty line
# between paragraphs.
set(ORVANTO_PACKAGE_DESCRIPTION
  "Orvanto rewrites an INTERLIS 1 transfer file (.itf) of the official
cadastral survey, the mutation file, in place, using a second file of the same
data model, the original file, as the reference: model, topic and table names
of the German cantonal model become French, boundary lines of the area-geometry
tables are reconciled with the original file and split at its end points, and
the point tables are emptied. The earlier contents are kept as a backup.

The package holds the batch command orvanto-convert, which also exports the
string tables of resource scripts to CSV tables and writes them back.")
if(TARGET orvanto)
  string(APPEND ORVANTO_PACKAGE_DESCRIPTION
    "\nThe dialog program orvanto does the same in one window, in German or French.")
  # Qt loads these as plugins, so dpkg-shlibdeps does not see them: the platform plugins
  # (xcb for the desktop, offscreen; Debian keeps some of them in qt6-qpa-plugins) and
  # the SVG icon engine that draws the program icon. Qt's own German and French texts
  # (file pickers, message boxes) and the Wayland platform are welcome, not required.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6, qt6-qpa-plugins")
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, qt6-wayland")
endif()
# CPack puts the summary in front as the first line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "${ORVANTO_PACKAGE_DESCRIPTION}")

include(CPack)
