# SPDX-License-Identifier: GPL-2.0-or-later
# SPDX-FileCopyrightText: The zep developers

# The programs' command-line descriptions (apps/cli: help, version, manual
# pages, shell completions) and the build facts they quote, generated into
# cli/build_info.hpp: the project's VERSION and the installed data set's
# directory (GNUInstallDirs' DATADIR/zep).
include(GNUInstallDirs)
set(ZEP_INSTALLED_DATA_DIR ${CMAKE_INSTALL_FULL_DATADIR}/zep)
set(ZEP_CLI_GENERATED ${CMAKE_BINARY_DIR}/include/zep_cli_generated)
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/apps/cli/build_info.hpp.in
               ${ZEP_CLI_GENERATED}/cli/build_info.hpp @ONLY)
file(GLOB ZEP_CLI_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/apps/cli/*.cpp)
add_library(zep_cli STATIC ${ZEP_CLI_SOURCES})
target_include_directories(zep_cli PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/apps ${ZEP_CLI_GENERATED})
target_link_libraries(zep_cli PUBLIC zep_files CLI11::CLI11)

# The release that project(VERSION) names came out on this date; AppStream's
# release entry and the Debian changelog carry it. Change the three together.
set(ZEP_RELEASE_DATE 2026-12-21)
set(ZEP_RELEASE_DATE_RFC2822 "Mon, 21 Dec 2026 00:00:00 +0000")
