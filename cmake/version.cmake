# SPDX-License-Identifier: GPL-2.0-or-later
# SPDX-FileCopyrightText: The zep developers

# The programs' command-line descriptions (apps/cli: help, version, manual
# pages, shell completions) and the build facts they quote, generated into
# cli/build_info.hpp: the project's VERSION, the release's date and the
# installed data set's directory (GNUInstallDirs' DATADIR/zep) and user guide.
include(GNUInstallDirs)
set(ZEP_INSTALLED_DATA_DIR ${CMAKE_INSTALL_FULL_DATADIR}/zep)
# The user guide (docs/guide.md), installed compressed (cmake/install.cmake).
set(ZEP_INSTALLED_GUIDE ${CMAKE_INSTALL_FULL_DOCDIR}/guide.md.gz)
# The release: debian/changelog's newest entry names its version, which is
# project(VERSION)'s, and its date, which AppStream's release entry and the
# manual pages carry (the Debian package's SOURCE_DATE_EPOCH is that date too).
file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/debian/changelog ZEP_CHANGELOG_HEAD LIMIT_COUNT 1)
string(REGEX MATCH "^zep \\(([^)]+)\\)" _ "${ZEP_CHANGELOG_HEAD}")
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "debian/changelog's newest entry is for ${CMAKE_MATCH_1}, not for this "
                      "release, ${PROJECT_VERSION}: add its entry (dch -v ${PROJECT_VERSION})")
endif()
file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/debian/changelog ZEP_CHANGELOG_TRAILER
     REGEX "^ -- " LIMIT_COUNT 1)
string(REGEX MATCH "  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) "
       _ "${ZEP_CHANGELOG_TRAILER}")
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND months "${CMAKE_MATCH_2}" month)
if(month EQUAL -1)
  message(FATAL_ERROR "debian/changelog: no date in its newest entry's last line: "
                      "${ZEP_CHANGELOG_TRAILER}")
endif()
math(EXPR month "${month} + 1")
string(LENGTH "${CMAKE_MATCH_1}" day_digits)
set(day ${CMAKE_MATCH_1})
if(day_digits EQUAL 1)
  set(day 0${day})
endif()
if(month LESS 10)
  set(month 0${month})
endif()
set(ZEP_RELEASE_DATE ${CMAKE_MATCH_3}-${month}-${day})
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${CMAKE_CURRENT_SOURCE_DIR}/debian/changelog)

set(ZEP_CLI_GENERATED ${CMAKE_BINARY_DIR}/include/zep_cli_generated)
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/apps/cli/build_info.hpp.in
               ${ZEP_CLI_GENERATED}/cli/build_info.hpp @ONLY)
file(GLOB ZEP_CLI_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/apps/cli/*.cpp)
add_library(zep_cli STATIC ${ZEP_CLI_SOURCES})
target_include_directories(zep_cli PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/apps ${ZEP_CLI_GENERATED})
target_link_libraries(zep_cli PUBLIC zep_files CLI11::CLI11)
