# The Debian package of the program (scripts/package runs cpack): whatever
# the install rules install, under the install prefix (/usr for the package).
# Its dependencies are those dpkg-shlibdeps finds for the executable (Qt, the
# C++ library, zlib), the font of the sheets (fonts-liberation: Arial's metrics,
# the grid unit of 21 pixels) and Qt's own Russian texts for the standard
# dialogs. The caches of the menu entries and MIME types are brought up to date
# by dpkg's triggers on /usr/share/applications and /usr/share/mime, so the
# package needs no scripts of its own.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmor)
set(CPACK_PACKAGE_VENDOR "VELMOR developers")
set(CPACK_PACKAGE_CONTACT "${VELMOR_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor of algorithm charts with a Russian vocabulary")
set(CPACK_PACKAGE_DESCRIPTION
  "VELMOR edits algorithm charts drawn in a visual flowchart language with a
Russian vocabulary. A sheet (a .vlm file) holds several schemes; icons are
spliced into a chart at its entry points, every change is checked against the
chart's rules, the chart is laid out on a grid, and every change is kept as a
numbered copy for undo, redo and a browsable history.
.
The same program renders sheets as PNG, SVG or PDF, tidies them, runs edit
scripts on them and collects their text assemblies from the command line,
without a display.")
set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# What the install rules take from the build: scripts/package builds this
# target rather than everything (the tests are not packaged). A rule that
# installs another file the build makes adds that file's target here.
add_custom_target(velmor_install_parts)
add_dependencies(velmor_install_parts velmor velmor_version_files)
# The version is known only at build time (it names the commit): cpack reads
# it from the file the build writes.
configure_file(${CMAKE_CURRENT_LIST_DIR}/PackageVersion.cmake.in ${CMAKE_BINARY_DIR}/PackageVersion.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/PackageVersion.cmake)
include(CPack)
