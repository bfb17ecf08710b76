# SPDX-License-Identifier: GPL-2.0-or-later
# SPDX-FileCopyrightText: The zep developers

# The unit tests: one program per test file, linked to the library of the
# layer it tests and to nothing above it. A test file is named by that layer
# (pc_adapter_test.cpp, run_golden_test.cpp, zeptool_input_test.cpp): the
# prefix before the first underscore chooses the library, so a new file
# needs no line here. docs/ARCHITECTURE.md has the convention.

# The tests' own helpers, layered as what they help test.
#   support/fixtures    temporary directories, data files from bytes, test pictures
#   support/drawing     the demo's drawing page and its colours
#   support/recording   headless runs that collect their frames
#   support/picture_reference  the sharp enlargement done the slow, obvious way
#   support/program_run        a program run as a user runs it
#   support/video_tools        ffprobe and ffmpeg read recordings back
#   support/png_reading        libpng reads pictures back
#   support/test_module        modules for the loader's tests, and the library they need
#   support/image_terminal     a terminal that reads zep's sixel, kitty and iTerm2 images
add_library(zep_test_support STATIC tests/support/fixtures.cpp tests/support/program_run.cpp)
target_link_libraries(zep_test_support PUBLIC zep_pc zep_files GTest::gtest)
target_include_directories(zep_test_support PUBLIC tests)
add_library(zep_test_drawing STATIC tests/support/drawing.cpp)
target_link_libraries(zep_test_drawing PUBLIC zep_demo zep_test_support)
add_library(zep_test_recording STATIC tests/support/recording.cpp)
target_link_libraries(zep_test_recording PUBLIC zep_run zep_test_drawing)
add_library(zep_test_png STATIC tests/support/png_reading.cpp)
target_link_libraries(zep_test_png PUBLIC zep_pc zep_test_support PNG::PNG)
add_library(zep_test_video STATIC tests/support/video_tools.cpp)
target_link_libraries(zep_test_video PUBLIC zep_pc zep_test_support)
add_library(zep_test_picture STATIC tests/support/picture_reference.cpp)
target_link_libraries(zep_test_picture PUBLIC zep_picture zep_test_support)
if(TARGET zep_terminal)
  add_library(zep_test_terminal STATIC tests/support/image_terminal.cpp)
  target_link_libraries(zep_test_terminal PUBLIC zep_terminal PNG::PNG ZLIB::ZLIB)
  target_include_directories(zep_test_terminal PUBLIC tests)
endif()

# zep_test_layer(PREFIX LIBRARY SUPPORT...): test files named PREFIX_*_test.cpp
# link LIBRARY and the helpers SUPPORT.
set(ZEP_TEST_PREFIXES "")
macro(zep_test_layer prefix library)
  list(APPEND ZEP_TEST_PREFIXES ${prefix})
  set(ZEP_TEST_LIBRARIES_${prefix} ${library} ${ARGN})
endmacro()
zep_test_layer(pc zep_pc zep_test_support)
zep_test_layer(errors zep_errors zep_test_support)
zep_test_layer(files zep_files zep_test_support)
zep_test_layer(modules zep_modules zep_test_support)
zep_test_layer(picture zep_picture zep_test_picture)
zep_test_layer(png zep_png zep_test_picture zep_test_png)
zep_test_layer(demo zep_demo zep_test_drawing)
zep_test_layer(run zep_run zep_test_recording)
zep_test_layer(present zep_present zep_test_support)
zep_test_layer(dataset zep_dataset zep_test_support)
zep_test_layer(record zep_record zep_test_recording zep_test_picture zep_test_video zep_test_png)
zep_test_layer(tools zep_tools zep_test_recording zep_test_picture)
zep_test_layer(terminal zep_terminal zep_test_recording zep_test_picture zep_test_terminal)
zep_test_layer(window zep_window zep_test_recording zep_test_picture SDL2::SDL2)
zep_test_layer(sdl zep_window_sdl zep_test_support)
zep_test_layer(web zep_web_page zep_test_recording zep_test_video)
zep_test_layer(play zep_play zep_test_recording zep_test_picture)
zep_test_layer(zeptool zeptool_commands zep_test_recording zep_test_picture zep_test_png)
zep_test_layer(cli zep_cli zep_test_support)

file(GLOB ZEP_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*_test.cpp)
foreach(test_source ${ZEP_TEST_SOURCES})
  get_filename_component(test_name ${test_source} NAME_WE)
  string(REGEX REPLACE "_.*" "" prefix ${test_name})
  if(NOT prefix IN_LIST ZEP_TEST_PREFIXES)
    list(JOIN ZEP_TEST_PREFIXES "_, " known)
    message(FATAL_ERROR "tests/${test_name}.cpp: a test file's name starts with the layer it "
                        "tests: ${known}_")
  endif()
  # The window's tests where zep has no window (built without SDL2).
  list(GET ZEP_TEST_LIBRARIES_${prefix} 0 library)
  if(NOT TARGET ${library})
    continue()
  endif()
  add_executable(${test_name} ${test_source})
  target_link_libraries(${test_name} PRIVATE ${ZEP_TEST_LIBRARIES_${prefix}} GTest::gtest_main
                                             GTest::gmock)
  target_compile_definitions(${test_name} PRIVATE
    ZEP_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}" ZEP_BINARY_DIR="${CMAKE_BINARY_DIR}")
  if(library STREQUAL zep_record)
    add_dependencies(${test_name} zep_video)  # the recorder's video files
  endif()
  # Each layer's tests carry its name as their label, and one target builds
  # them (zep_tests_record for the recorders' tests under ThreadSanitizer).
  gtest_discover_tests(${test_name} DISCOVERY_TIMEOUT 300 PROPERTIES LABELS ${prefix})
  if(NOT TARGET zep_tests_${prefix})
    add_custom_target(zep_tests_${prefix})
    add_dependencies(zep_tests_${prefix} zep_data)  # the data set the tests run the demo on
  endif()
  add_dependencies(zep_tests_${prefix} ${test_name})
endforeach()
# Modules of the tests' own for the loader's tests, built as zep's modules
# are, each with a library of its own that it needs: one finds its library
# beside it, the other never does, as an install without FFmpeg lacks
# libavcodec.
foreach(kind found absent)
  add_library(zep_test_${kind}_dependency SHARED tests/support/module_dependency.cpp)
  target_include_directories(zep_test_${kind}_dependency PRIVATE tests)
  set_target_properties(zep_test_${kind}_dependency PROPERTIES
                        LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/test_module_dependency)
  add_library(zep_test_module_${kind} MODULE tests/support/test_module.cpp)
  target_link_libraries(zep_test_module_${kind} PRIVATE zep_test_${kind}_dependency zep_errors)
  target_include_directories(zep_test_module_${kind} PRIVATE tests)
  zep_module_properties(zep_test_module_${kind})
  add_dependencies(modules_loadable_module_test zep_test_module_${kind})
endforeach()
set_target_properties(zep_test_module_found PROPERTIES OUTPUT_NAME zep_test_module)
set_target_properties(zep_test_module_absent PROPERTIES SKIP_BUILD_RPATH ON)
target_compile_definitions(modules_loadable_module_test PRIVATE
                           ZEP_TEST_MODULE="$<TARGET_FILE:zep_test_module_found>"
                           ZEP_TEST_MODULE_LACKING="$<TARGET_FILE:zep_test_module_absent>")

# The tests that run the programs themselves.
add_dependencies(zeptool_record_test zep zeptool)
add_dependencies(zeptool_input_test zeptool)
add_dependencies(web_export_equals_record_test zeptool zep_video)
