# SPDX-License-Identifier: GPL-2.0-or-later
# SPDX-FileCopyrightText: The zep developers

# zep's libraries, declared once for every build: the native one
# (CMakeLists.txt) and the browser's (web/CMakeLists.txt, emscripten) include
# this file, so both link the same libraries from the same directories with
# the same include roots. The libraries that need the host's own libraries
# (libpng, giflib, FFmpeg, SDL2) or a POSIX terminal exist in the native build
# only; the browser build has the rest.
#
# The layers point one way (docs/ARCHITECTURE.md). Each library sees only
# the headers of its own directories and of the libraries it links: its
# directories are linked into an include root of its own, so an #include
# that reaches a layer it does not depend on fails to compile.

get_filename_component(ZEP_SOURCE_ROOT ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)

# A module (modules/loadable_module.hpp) is a shared object named NAME.so,
# built next to the programs. It exports only its entry points, named zep_...
# and marked [[gnu::visibility("default")]] (cmake/module_exports.map): its
# own code is hidden and so is all it takes from the static libraries it
# links (zep_position_independent), so it carries no symbol that could meet a
# program's own. Every symbol it needs is found when it is linked.
function(zep_module_properties name)
  set_target_properties(${name} PROPERTIES PREFIX "" CXX_VISIBILITY_PRESET hidden
                        VISIBILITY_INLINES_HIDDEN ON LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  target_link_options(${name} PRIVATE
                      -Wl,--version-script=${ZEP_SOURCE_ROOT}/cmake/module_exports.map)
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS
               ${ZEP_SOURCE_ROOT}/cmake/module_exports.map)
  if(NOT ZEP_FUZZ)
    # (clang's sanitizers leave their run-time's symbols to the program.)
    target_link_options(${name} PRIVATE -Wl,--no-undefined)
  endif()
endfunction()

# Static libraries whose code a module takes: position-independent, and
# without the semantic interposition that would keep calls within them from
# being inlined (their code is never interposed: it is linked statically).
function(zep_position_independent)
  foreach(name ${ARGN})
    set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    target_compile_options(${name} PRIVATE -fno-semantic-interposition)
  endforeach()
endfunction()

# zep_library(NAME STATIC|INTERFACE|EXECUTABLE|MODULE DIRS dir... DEPENDS target...)
# builds every .cpp of src/<dir> for each dir (not those of its
# subdirectories, which name a dir of their own: play/window). Its include
# root holds src/<top> as <top>/ for the top directory of each dir.
function(zep_library name kind)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "DIRS;DEPENDS")
  set(root ${CMAKE_BINARY_DIR}/include/${name})
  file(MAKE_DIRECTORY ${root})
  set(sources "")
  foreach(dir ${arg_DIRS})
    string(REGEX REPLACE "/.*" "" top ${dir})
    if(NOT EXISTS ${root}/${top})
      file(CREATE_LINK ${ZEP_SOURCE_ROOT}/src/${top} ${root}/${top} SYMBOLIC)
    endif()
    file(GLOB dir_sources CONFIGURE_DEPENDS ${ZEP_SOURCE_ROOT}/src/${dir}/*.cpp)
    list(APPEND sources ${dir_sources})
  endforeach()
  if(kind STREQUAL INTERFACE)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${root})
    target_link_libraries(${name} INTERFACE ${arg_DEPENDS})
  elseif(kind STREQUAL EXECUTABLE)
    add_executable(${name} ${sources})
    target_include_directories(${name} PRIVATE ${root})
    target_link_libraries(${name} PRIVATE ${arg_DEPENDS})
  elseif(kind STREQUAL MODULE)
    add_library(${name} MODULE ${sources})
    target_include_directories(${name} PRIVATE ${root})
    target_link_libraries(${name} PRIVATE ${arg_DEPENDS})
    zep_module_properties(${name})
  else()
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${root})
    target_link_libraries(${name} PUBLIC ${arg_DEPENDS})
    if(EMSCRIPTEN)
      # The browser build makes only what its module links.
      set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL ON)
    endif()
  endif()
endfunction()

# Bottom: the machine model, the data formats, file input and output.
zep_library(zep_pc STATIC DIRS pc)
zep_library(zep_formats INTERFACE DIRS formats)
# The error types and exit statuses of every command.
zep_library(zep_errors STATIC DIRS errors)
zep_library(zep_files STATIC DIRS files DEPENDS zep_errors)
# The demo itself.
zep_library(zep_demo STATIC DIRS demo/driver demo/scroller demo/stars demo/planar DEPENDS zep_pc zep_formats)
# Running it, and what each display refresh shows.
zep_library(zep_run STATIC DIRS run DEPENDS zep_demo zep_files)
zep_library(zep_present STATIC DIRS present DEPENDS zep_pc)
# The checks of a data set as the demo reads it (zeptool check, and the page
# for the viewer's files), with the logo codec and the glyphs' names.
zep_library(zep_dataset STATIC DIRS dataset DEPENDS zep_demo zep_formats zep_files)
# What a viewer makes of the demo, for the page and zeptool alike: the share
# link (deflate through stb's header-only zlib, which compiles for the page
# as it does natively), the letters changed from the built-in font and the
# logo drawn from a word.
set(ZEP_STB_INCLUDE_DIR /usr/include/stb CACHE PATH "Where libstb-dev keeps stb_image.h")
if(NOT EXISTS ${ZEP_STB_INCLUDE_DIR}/stb_image.h)
  message(FATAL_ERROR "stb_image.h is not in ${ZEP_STB_INCLUDE_DIR}: install libstb-dev")
endif()
zep_library(zep_maker STATIC DIRS maker DEPENDS zep_dataset)
target_include_directories(zep_maker SYSTEM PRIVATE ${ZEP_STB_INCLUDE_DIR})
# Picture arithmetic every output shares: scales, the sharp enlargement and
# the two-frame blend.
zep_library(zep_picture STATIC DIRS picture DEPENDS zep_pc zep_files)
# The web page's monitor and pacing (src/web; its browser-only part, in
# src/web/browser, is the module of web/CMakeLists.txt). Built natively too,
# for its tests.
zep_library(zep_web_page STATIC DIRS web DEPENDS zep_run zep_present zep_picture)

if(NOT EMSCRIPTEN)
  find_package(PkgConfig REQUIRED)
  find_package(PNG REQUIRED)
  find_package(GIF REQUIRED)
  find_package(ZLIB REQUIRED)
  # The window is built where SDL2's development files are; without them zep
  # shows itself in the terminal only and zeptool keeps every other command.
  find_package(SDL2 CONFIG)
  # Video files (MP4, WebM, Matroska) through FFmpeg's libraries.
  pkg_check_modules(LIBAV REQUIRED IMPORTED_TARGET libavformat libavcodec libavutil)

  # zep's own modules, loaded by the commands that need them
  # (modules/loadable_module.hpp); where they are is set by cmake/install.cmake.
  zep_library(zep_modules STATIC DIRS modules DEPENDS zep_files ${CMAKE_DL_LIBS})

  # Pictures as PNG, through the one PNG encoder (libpng).
  zep_library(zep_png STATIC DIRS png DEPENDS zep_picture zep_files PNG::PNG)
  # Recording the demo; making its data. Video files are written by the
  # video module, the one part of zep that links FFmpeg: zep_record loads it
  # on the first video file (record/video/video_module.hpp).
  zep_library(zep_record STATIC DIRS record DEPENDS zep_run zep_png zep_modules GIF::GIF)
  zep_library(zep_video MODULE DIRS record/video DEPENDS zep_record PkgConfig::LIBAV)
  # What to install when the module's libraries are missing: Debian's
  # packages of FFmpeg's libraries are named by their major versions.
  set(libav_packages "")
  foreach(library libavcodec libavformat libavutil)
    string(REGEX MATCH "^[0-9]+" major "${LIBAV_${library}_VERSION}")
    list(APPEND libav_packages ${library}${major})
  endforeach()
  list(JOIN libav_packages " " libav_packages)
  target_compile_definitions(zep_record PRIVATE ZEP_LIBAV_PACKAGES="${libav_packages}")
  # The code the module takes from zep's static libraries: the colours
  # (zep_record), the resampling and the blend (zep_picture), the atomic files.
  zep_position_independent(zep_record zep_picture zep_files zep_errors)
  zep_library(zep_tools STATIC DIRS tools DEPENDS zep_run zep_png zep_dataset zep_maker PNG::PNG)
  # Front ends; play chooses between them, with a window where SDL2 is.
  zep_library(zep_terminal STATIC DIRS terminal DEPENDS zep_run zep_present zep_picture zep_png
              ZLIB::ZLIB)
  if(SDL2_FOUND)
    # The window: SDL2, and Xlib to ask the X server whether a window
    # manager does fullscreen and whether it renders directly, linked by the
    # window module alone (window/native_window.hpp), which only the window
    # loads. Its code (window/sdl) is a static library of its own for the
    # module and its tests.
    find_package(X11 REQUIRED)
    zep_library(zep_window_sdl STATIC DIRS window/sdl DEPENDS zep_picture zep_present SDL2::SDL2
                X11::X11)
    zep_library(zep_sdl_window MODULE DIRS window/sdl/module DEPENDS zep_window_sdl)
    zep_position_independent(zep_window_sdl zep_present zep_pc)
    # The monitor in the programs: the pacing, the keys, the screenshots. It
    # reads SDL's events, so it sees SDL's headers, but links no SDL.
    zep_library(zep_window STATIC DIRS window DEPENDS zep_run zep_present zep_png zep_modules)
    target_include_directories(zep_window SYSTEM PUBLIC
                               $<TARGET_PROPERTY:SDL2::SDL2,INTERFACE_INCLUDE_DIRECTORIES>)
    # The programs and the tests that open a window load it from beside them.
    add_dependencies(zep_window zep_sdl_window)
    zep_library(zep_play STATIC DIRS play play/window DEPENDS zep_terminal zep_window)
  else()
    zep_library(zep_play STATIC DIRS play play/no_window DEPENDS zep_terminal zep_present)
  endif()
endif()
