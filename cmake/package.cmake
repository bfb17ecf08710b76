# SPDX-License-Identifier: GPL-2.0-or-later
# SPDX-FileCopyrightText: The zep developers

# The Debian package is built from debian/ by dpkg-buildpackage
# (./build.sh package), from the tracked files alone: a source package and
# the binary package, which installs what cmake/install.cmake lays out for
# the prefix /usr with zep in /usr/games.
if(ZEP_TESTS AND TARGET zep_sdl_window AND NOT ZEP_SANITIZE AND NOT ZEP_THREAD_SANITIZE)
  # The source and binary packages built from this checkout in a scratch
  # directory, checked by lintian, installed with and without what they
  # recommend, and their programs run: one plain build kind does it, since
  # the package build is a build of its own.
  add_test(NAME deb_package COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tests/scripts/deb_package.sh
           ${CMAKE_CURRENT_SOURCE_DIR} $<TARGET_FILE:run_golden_test>)
  set_tests_properties(deb_package PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 1800)
endif()
