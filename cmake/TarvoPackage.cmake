# SPDX-License-Identifier: MIT
# What an installation holds beside the programs and the library (the sample,
# the documentation, the manual pages, the QGIS plugin), and the Debian
# package CPack makes of it (scripts/make-deb.sh): tarvo_<version>_<arch>.deb.

# The project's addresses and maintainer, from their one place.
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/project.ini tarvo_project_lines REGEX "^[a-z]+ *=")
foreach(line IN LISTS tarvo_project_lines)
  string(REGEX MATCH "^([a-z]+) *= *(.*)$" _ "${line}")
  string(TOUPPER "${CMAKE_MATCH_1}" key)
  set(TARVO_${key} "${CMAKE_MATCH_2}")
endforeach()
foreach(key HOMEPAGE REPOSITORY TRACKER EMAIL MAINTAINER)
  if(NOT TARVO_${key})
    message(FATAL_ERROR "packaging/project.ini gives no ${key}")
  endif()
endforeach()

set(TARVO_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/tarvo)
set(TARVO_QGIS_PLUGIN_DIR ${CMAKE_INSTALL_DATAROOTDIR}/qgis/python/plugins)

# The sample of the quick start, run from where it is installed
# (TarvoPairing --i /usr/share/doc/tarvo/examples/parcelles_avant.mif ...).
file(GLOB tarvo_sample ${PROJECT_SOURCE_DIR}/examples/*.mif ${PROJECT_SOURCE_DIR}/examples/*.mid)
install(FILES ${tarvo_sample} ${PROJECT_SOURCE_DIR}/examples/README.md
  DESTINATION ${TARVO_DOC_DIR}/examples)
# The documentation pages, the reference pages of the programs among them.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION ${TARVO_DOC_DIR}
  FILES_MATCHING PATTERN "*.md" PATTERN "*.png" PATTERN "*.svg")

# Debian's copyright file (machine-readable: MIT, the plugin GPL-2+) and the
# changelog a native package carries, both compressed as the policy asks
# for the changelog.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION ${TARVO_DOC_DIR})
string(TIMESTAMP TARVO_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${PROJECT_BINARY_DIR}/packaging/changelog @ONLY)
find_program(TARVO_GZIP gzip)
if(TARVO_GZIP)
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/packaging/changelog.gz
    COMMAND ${TARVO_GZIP} -9nc ${PROJECT_BINARY_DIR}/packaging/changelog > ${PROJECT_BINARY_DIR}/packaging/changelog.gz
    DEPENDS ${PROJECT_BINARY_DIR}/packaging/changelog VERBATIM)
  add_custom_target(tarvo_changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
  install(FILES ${PROJECT_BINARY_DIR}/packaging/changelog.gz DESTINATION ${TARVO_DOC_DIR})
endif()

# The QGIS plugin where Debian's QGIS looks for system plugins
# (/usr/share/qgis/python/plugins/tarvo), with its translations compiled and
# its addresses filled in; without lrelease it is installed in French only.
find_package(Python3 COMPONENTS Interpreter)
find_program(TARVO_LRELEASE NAMES lrelease lrelease-qt5 PATHS /usr/lib/qt5/bin)
if(Python3_Interpreter_FOUND)
  file(GLOB_RECURSE tarvo_plugin_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/qgis/tarvo/*)
  list(FILTER tarvo_plugin_sources EXCLUDE REGEX "(__pycache__|\\.pyc$)")
  set(plugin_tree ${PROJECT_BINARY_DIR}/qgis-plugin/tarvo)
  set(lrelease_option "")
  if(TARVO_LRELEASE)
    set(lrelease_option --lrelease ${TARVO_LRELEASE})
  else()
    message(STATUS "lrelease not found (qttools5-dev-tools): the QGIS plugin is installed in French only")
    set(lrelease_option --translations-optional)
  endif()
  add_custom_command(OUTPUT ${plugin_tree}/metadata.txt
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/qgis_plugin_tree.py
            ${PROJECT_SOURCE_DIR}/qgis/tarvo ${plugin_tree} ${PROJECT_SOURCE_DIR}/packaging/project.ini
            ${lrelease_option} --no-license
    DEPENDS ${tarvo_plugin_sources} ${PROJECT_SOURCE_DIR}/scripts/qgis_plugin_tree.py
            ${PROJECT_SOURCE_DIR}/packaging/project.ini
    COMMENT "QGIS plugin tree" VERBATIM)
  add_custom_target(tarvo_qgis_plugin ALL DEPENDS ${plugin_tree}/metadata.txt)
  install(DIRECTORY ${plugin_tree} DESTINATION ${TARVO_QGIS_PLUGIN_DIR})
endif()

# The Debian package.
execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE tarvo_arch
  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(NOT tarvo_arch)
  set(tarvo_arch amd64)
endif()
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarvo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "${TARVO_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "geometric update of cadastral parcel maps")
# CPack writes the summary as the synopsis line and indents the rest.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "TarvoPairing compares a before and an after parcel layer whose features share
a link attribute, finds homologous corners and writes the deformation vectors
and the corresponding polygons. TarvoMover moves a third layer (buildings,
roads, points) along that deformation.

The package holds both programs, their manual pages, the static library xgeo
with its headers and CMake package (find_package(xgeo)), a sample in
/usr/share/doc/tarvo/examples and a QGIS Processing plugin.")
set(CPACK_DEBIAN_FILE_NAME "tarvo_${PROJECT_VERSION}_${tarvo_arch}.deb")
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${tarvo_arch})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TARVO_MAINTAINER} <${TARVO_EMAIL}>")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${TARVO_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the programs load (libstdc++, pugixml, GDAL when built with
# it) come from dpkg-shlibdeps; the plugin needs QGIS's Python bindings, the
# library's CMake package pugixml's headers.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "qgis, python3-qgis, libpugixml-dev")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
