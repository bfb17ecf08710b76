# SPDX-License-Identifier: GPL-2.0-or-later
# SPDX-FileCopyrightText: The zep developers

# Fuzz targets, one per input surface (tests/fuzz/fuzz_<surface>.cpp, each
# with its seed corpus in tests/fuzz/corpus/<surface>/).
#  - With ZEP_FUZZ (clang), each is a libFuzzer program fuzz_<surface>,
#    built with ASan and UBSan; ./build.sh fuzz runs them.
#  - In every test build, each is also fuzz_replay_<surface>, which feeds its
#    corpus to the target once: the test fuzz_replay.<surface>, with any
#    compiler, so that an input that once failed keeps being tried.
file(GLOB ZEP_FUZZ_TARGET_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/fuzz/fuzz_*.cpp)
if(ZEP_FUZZ OR ZEP_TESTS)
  # With the tests' pretend terminal that reads the image outputs back
  # (fuzz_terminal_answers, fuzz_terminal_updates).
  add_library(zep_fuzz_support STATIC ${CMAKE_CURRENT_SOURCE_DIR}/tests/fuzz/target_support.cpp
              ${CMAKE_CURRENT_SOURCE_DIR}/tests/support/image_terminal.cpp)
  # The web page's own code too, built natively (fuzz_page_files).
  target_link_libraries(zep_fuzz_support PUBLIC zeptool_commands zep_web_page zep_terminal
                                                PNG::PNG ZLIB::ZLIB)
  target_include_directories(zep_fuzz_support PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/tests/fuzz
                                                     ${CMAKE_CURRENT_SOURCE_DIR}/tests)
endif()
foreach(source ${ZEP_FUZZ_TARGET_SOURCES})
  get_filename_component(target ${source} NAME_WE)
  string(REGEX REPLACE "^fuzz_" "" surface ${target})
  if(ZEP_FUZZ)
    add_executable(${target} ${source})
    target_link_libraries(${target} PRIVATE zep_fuzz_support)
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  endif()
  if(ZEP_TESTS)
    add_executable(fuzz_replay_${surface} ${source}
                   ${CMAKE_CURRENT_SOURCE_DIR}/tests/fuzz/replay_main.cpp)
    target_link_libraries(fuzz_replay_${surface} PRIVATE zep_fuzz_support)
    add_test(NAME fuzz_replay.${surface}
             COMMAND fuzz_replay_${surface} ${CMAKE_CURRENT_SOURCE_DIR}/tests/fuzz/corpus/${surface})
  endif()
endforeach()
