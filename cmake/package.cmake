# SPDX-License-Identifier: GPL-2.0-or-later
# SPDX-FileCopyrightText: The zep developers

# The Debian package (./build.sh package, which configures with the prefix
# /usr and zep in /usr/games): CPack's DEB generator over the install tree of cmake/install.cmake,
# stripped, its dependencies worked out by dpkg-shlibdeps from the libraries
# the programs link, with the copyright file in DEP-5 form and the
# changelog that Debian keeps in /usr/share/doc/zep.
set(ZEP_DEBIAN_REVISION 1)
set(ZEP_DEBIAN_VERSION ${PROJECT_VERSION}-${ZEP_DEBIAN_REVISION})
set(ZEP_MAINTAINER "The zep developers <zep@zepdemo.org>")
set(ZEP_PACKAGE_FILES ${CMAKE_BINARY_DIR}/package)

configure_file(packaging/copyright.in ${ZEP_PACKAGE_FILES}/copyright @ONLY)
configure_file(packaging/changelog.Debian.in ${ZEP_PACKAGE_FILES}/changelog.Debian @ONLY)
add_custom_command(
  OUTPUT ${ZEP_PACKAGE_FILES}/changelog.Debian.gz
  COMMAND gzip -9nkf changelog.Debian
  WORKING_DIRECTORY ${ZEP_PACKAGE_FILES}
  DEPENDS ${ZEP_PACKAGE_FILES}/changelog.Debian
  COMMENT "Compressing the Debian changelog"
  VERBATIM)
add_custom_target(zep_package_files ALL DEPENDS ${ZEP_PACKAGE_FILES}/changelog.Debian.gz)
install(FILES ${ZEP_PACKAGE_FILES}/copyright ${ZEP_PACKAGE_FILES}/changelog.Debian.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zep)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${ZEP_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "faithful re-creation of a small 1990s PC graphics demo")
# Folded as Debian shows it; CPack indents each line.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
       "zep switches a modelled VGA to 320x200 in 16 colours and, until Esc, shows"
       "an animated logo, a drifting star field and a scroller of rotating vector"
       "letters. It runs on a model of the PC it was written for, in a window or in"
       "a terminal. zeptool records it frame by frame to MP4, WebM, MKV, GIF or Y4M"
       "video and makes data sets of one's own.")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${ZEP_DEBIAN_REVISION})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
include(CPack)

if(ZEP_TESTS)
  # The package made into a scratch directory, unpacked, and its zeptool
  # recording the golden runs from its own data set.
  add_test(NAME deb_package COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tests/scripts/deb_package.sh
           ${CMAKE_BINARY_DIR} ${CMAKE_INSTALL_PREFIX} $<TARGET_FILE:run_golden_test>
           ${ZEP_INSTALL_MODULEDIR})
  set_tests_properties(deb_package PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 900)
endif()
