# SPDX-License-Identifier: GPL-2.0-or-later
# SPDX-FileCopyrightText: The zep developers

# What `cmake --install` puts where (GNUInstallDirs), as a packager expects:
#   bin/zep (games/zep in the Debian package), bin/zeptool
#   LIBDIR/zep/zep_video.so             the video module (FFmpeg's libraries)
#   LIBDIR/zep/zep_sdl_window.so        the window module (SDL2, Xlib), where SDL2 is
#   share/zep/ZEP.QX1 .. ZEP.QX6        the default data set (data/CMakeLists.txt)
#   share/man/man6/zep.6.gz, man1/zeptool.1.gz
#   share/bash-completion/completions/zeptool, zsh/vendor-completions/_zeptool,
#   fish/vendor_completions.d/zeptool.fish
#   share/applications/ID.desktop, icons/hicolor/NxN/apps/ID.png (N: 48, 64,
#   128, 256), icons/hicolor/scalable/apps/ID.svg,
#   metainfo/ID.metainfo.xml            the window on the installed data set
#   share/doc/zep/guide.md.gz          the user guide (docs/guide.md)
# The manual pages, the completions and the icon are made at build time by
# zeptool from the command tree that parses the options and from the default
# data set, so they cannot say other than the programs do.
include(GNUInstallDirs)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The reverse-DNS name that the desktop entry, the icon and the metainfo share.
set(ZEP_APP_ID org.zepdemo.zep)
set(ZEP_ICON_SIZES_PX 48 64 128 256)
set(ZEP_SHARE ${CMAKE_BINARY_DIR}/share)

add_custom_command(
  OUTPUT ${ZEP_SHARE}/man/zep.6.gz ${ZEP_SHARE}/man/zeptool.1.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ZEP_SHARE}/man
  COMMAND zeptool manual zep -o ${ZEP_SHARE}/man/zep.6
  COMMAND zeptool manual zeptool -o ${ZEP_SHARE}/man/zeptool.1
  # Debian keeps manual pages compressed, without a time stamp (-n).
  COMMAND gzip -9nf ${ZEP_SHARE}/man/zep.6 ${ZEP_SHARE}/man/zeptool.1
  DEPENDS zeptool
  COMMENT "Writing the manual pages zep.6 and zeptool.1"
  VERBATIM)
add_custom_command(
  OUTPUT ${ZEP_SHARE}/completions/zeptool ${ZEP_SHARE}/completions/_zeptool
         ${ZEP_SHARE}/completions/zeptool.fish
  COMMAND zeptool completion bash -o ${ZEP_SHARE}/completions/zeptool
  COMMAND zeptool completion zsh -o ${ZEP_SHARE}/completions/_zeptool
  COMMAND zeptool completion fish -o ${ZEP_SHARE}/completions/zeptool.fish
  DEPENDS zeptool
  COMMENT "Writing zeptool's completions for bash, zsh and fish"
  VERBATIM)
# The icon at the sizes desktops look for, and scalable (each of the logo's
# pixels a rectangle), laid out as in hicolor: NxN/apps/ID.png,
# scalable/apps/ID.svg.
set(ZEP_ICONS "")
foreach(size_px ${ZEP_ICON_SIZES_PX} scalable)
  if(size_px STREQUAL scalable)
    set(icon_subdir scalable/apps)
    set(icon_name ${ZEP_APP_ID}.svg)
    set(size_option "")
  else()
    set(icon_subdir ${size_px}x${size_px}/apps)
    set(icon_name ${ZEP_APP_ID}.png)
    set(size_option --size ${size_px})
  endif()
  set(icon_dir ${ZEP_SHARE}/icons/${icon_subdir})
  set(icon ${icon_dir}/${icon_name})
  add_custom_command(
    OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${icon_dir}
    COMMAND zeptool logo icon ${CMAKE_CURRENT_SOURCE_DIR}/data/logo0.png ${size_option} -o ${icon}
    DEPENDS zeptool ${CMAKE_CURRENT_SOURCE_DIR}/data/logo0.png
    COMMENT "Drawing the icon (${size_px}) from the logo"
    VERBATIM)
  list(APPEND ZEP_ICONS ${icon})
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${icon_subdir})
endforeach()
# Compressed as Debian keeps documentation, so that the programs and the
# manual pages name the one file every install has.
add_custom_command(
  OUTPUT ${ZEP_SHARE}/doc/guide.md.gz
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/docs/guide.md ${ZEP_SHARE}/doc/guide.md
  COMMAND gzip -9nf ${ZEP_SHARE}/doc/guide.md
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/docs/guide.md
  COMMENT "Compressing the user guide"
  VERBATIM)
add_custom_target(zep_install_files ALL
  DEPENDS ${ZEP_SHARE}/man/zep.6.gz ${ZEP_SHARE}/man/zeptool.1.gz
          ${ZEP_SHARE}/completions/zeptool ${ZEP_SHARE}/completions/_zeptool
          ${ZEP_SHARE}/completions/zeptool.fish ${ZEP_ICONS} ${ZEP_SHARE}/doc/guide.md.gz)
configure_file(packaging/zep.desktop.in ${ZEP_SHARE}/applications/${ZEP_APP_ID}.desktop @ONLY)
configure_file(packaging/zep.metainfo.xml.in ${ZEP_SHARE}/metainfo/${ZEP_APP_ID}.metainfo.xml
               @ONLY)

# Debian keeps games in /usr/games: ./build.sh package sets this to games.
set(ZEP_INSTALL_GAMEDIR ${CMAKE_INSTALL_BINDIR} CACHE STRING
    "Where zep, the demo, is installed (relative to the prefix); zeptool goes to BINDIR")
# zep's modules (modules/module_directories.hpp) go to LIBDIR/zep; the
# programs find them by the way from their own directory there, which holds
# for any prefix given to cmake --install.
set(ZEP_INSTALL_MODULEDIR ${CMAKE_INSTALL_LIBDIR}/zep)
cmake_path(ABSOLUTE_PATH ZEP_INSTALL_MODULEDIR BASE_DIRECTORY ${CMAKE_INSTALL_PREFIX}
           OUTPUT_VARIABLE modules_dir)
foreach(from BINDIR GAMEDIR)
  if(from STREQUAL BINDIR)
    set(program_dir ${CMAKE_INSTALL_BINDIR})
  else()
    set(program_dir ${ZEP_INSTALL_GAMEDIR})
  endif()
  cmake_path(ABSOLUTE_PATH program_dir BASE_DIRECTORY ${CMAKE_INSTALL_PREFIX})
  file(RELATIVE_PATH modules_from_${from} ${program_dir} ${modules_dir})
endforeach()
target_compile_definitions(zep_modules PRIVATE ZEP_MODULES_FROM_BINDIR="${modules_from_BINDIR}"
                           ZEP_MODULES_FROM_GAMEDIR="${modules_from_GAMEDIR}")
install(TARGETS zep RUNTIME DESTINATION ${ZEP_INSTALL_GAMEDIR})
install(TARGETS zeptool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# (A module is read, not run: no execute bits, as Debian keeps its libraries.)
install(TARGETS zep_video LIBRARY DESTINATION ${ZEP_INSTALL_MODULEDIR}
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
if(TARGET zep_sdl_window)
  install(TARGETS zep_sdl_window LIBRARY DESTINATION ${ZEP_INSTALL_MODULEDIR}
          PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endif()
set(ZEP_BUILT_DATA_SET "")
foreach(number RANGE 1 6)
  list(APPEND ZEP_BUILT_DATA_SET ${CMAKE_BINARY_DIR}/data/ZEP.QX${number})
endforeach()
install(FILES ${ZEP_BUILT_DATA_SET} DESTINATION ${CMAKE_INSTALL_DATADIR}/zep)
install(FILES ${ZEP_SHARE}/man/zep.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${ZEP_SHARE}/man/zeptool.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${ZEP_SHARE}/completions/zeptool
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(FILES ${ZEP_SHARE}/completions/_zeptool
        DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
install(FILES ${ZEP_SHARE}/completions/zeptool.fish
        DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d)
install(FILES ${ZEP_SHARE}/applications/${ZEP_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${ZEP_SHARE}/metainfo/${ZEP_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${ZEP_SHARE}/doc/guide.md.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

if(ZEP_TESTS)
  # The tree an install makes, installed into a scratch DESTDIR, and the
  # installed programs run from it; the command lines' manual pages and
  # completions checked against the programs' own --help.
  add_test(NAME install_tree COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tests/scripts/install_tree.sh
           ${CMAKE_BINARY_DIR} ${CMAKE_INSTALL_PREFIX} ${ZEP_APP_ID} ${ZEP_INSTALL_MODULEDIR})
  set_tests_properties(install_tree PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 600)
  add_test(NAME zeptool_completion
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tests/scripts/zeptool_completion.sh
                   $<TARGET_FILE:zeptool>)
  set_tests_properties(zeptool_completion PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
  add_dependencies(zeptool_cli_test zep zeptool)  # it runs both programs
  target_compile_definitions(zeptool_cli_test PRIVATE ZEP_PROJECT_VERSION="${PROJECT_VERSION}"
                             ZEP_INSTALLED_DATA_DIR="${ZEP_INSTALLED_DATA_DIR}")
endif()
