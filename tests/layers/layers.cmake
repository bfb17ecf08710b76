# SPDX-License-Identifier: GPL-2.0-or-later
# SPDX-FileCopyrightText: The zep developers

# The layers point one way, and the build holds them to it: each probe
# compiles one #include with exactly the include roots a library sees
# (its own directories and those of the libraries it links). An include of
# a lower layer must compile; one that reaches up or sideways must not.

function(zep_layer_probe name target header expectation)
  set(probe ${CMAKE_BINARY_DIR}/layer_probes/${name}.cpp)
  file(WRITE ${probe} "#include \"${header}\"\n")
  add_test(NAME layers.${name}
           COMMAND ${CMAKE_CXX_COMPILER} -std=c++20 -fsyntax-only
                   "-I$<JOIN:$<TARGET_PROPERTY:${target},INTERFACE_INCLUDE_DIRECTORIES>,;-I>"
                   ${probe}
           COMMAND_EXPAND_LISTS)
  if(expectation STREQUAL REFUSED)
    # Refused for the right reason: the header is not there to be found.
    set_tests_properties(layers.${name} PROPERTIES PASS_REGULAR_EXPRESSION
                         "${header}: No such file or directory")
  endif()
endfunction()

# What each layer may include.
zep_layer_probe(demo_sees_the_machine zep_demo pc/machine.hpp ALLOWED)
zep_layer_probe(demo_sees_the_formats zep_demo formats/font_format.hpp ALLOWED)
zep_layer_probe(run_sees_the_demo_and_files zep_run demo/driver/driver.hpp ALLOWED)
zep_layer_probe(record_sees_the_runner zep_record run/session.hpp ALLOWED)
zep_layer_probe(record_sees_the_png_pictures zep_record png/picture_png.hpp ALLOWED)
zep_layer_probe(terminal_sees_the_pictures zep_terminal picture/sharp_scaler.hpp ALLOWED)
zep_layer_probe(pictures_know_no_runner zep_picture run/session.hpp REFUSED)
zep_layer_probe(demo_knows_no_pictures zep_demo picture/picture_scale.hpp REFUSED)
zep_layer_probe(terminal_sees_the_runner zep_terminal run/session.hpp ALLOWED)
zep_layer_probe(terminal_sees_the_presenter zep_terminal present/presenter.hpp ALLOWED)
zep_layer_probe(pictures_see_the_files zep_picture files/atomic_file.hpp ALLOWED)
zep_layer_probe(files_see_the_errors zep_files errors/errors.hpp ALLOWED)
zep_layer_probe(modules_see_the_files zep_modules files/quoted_text.hpp ALLOWED)
zep_layer_probe(runner_sees_the_errors zep_run errors/errors.hpp ALLOWED)
zep_layer_probe(presenter_sees_the_machine zep_present pc/timing.hpp ALLOWED)
zep_layer_probe(dataset_see_the_machine zep_dataset pc/dos.hpp ALLOWED)
zep_layer_probe(dataset_see_the_formats zep_dataset formats/logo_format.hpp ALLOWED)
zep_layer_probe(dataset_see_the_files zep_dataset files/file_set.hpp ALLOWED)
zep_layer_probe(tools_see_the_dataset zep_tools dataset/data_check.hpp ALLOWED)
zep_layer_probe(tools_see_the_maker zep_tools maker/share_link.hpp ALLOWED)
zep_layer_probe(maker_sees_the_dataset zep_maker dataset/font_check.hpp ALLOWED)
zep_layer_probe(tools_see_the_png_pictures zep_tools png/picture_png.hpp ALLOWED)
zep_layer_probe(png_sees_the_pictures zep_png picture/picture_scale.hpp ALLOWED)
zep_layer_probe(web_page_sees_the_runner zep_web_page run/session.hpp ALLOWED)
zep_layer_probe(web_page_sees_the_presenter zep_web_page present/presenter.hpp ALLOWED)
zep_layer_probe(play_sees_the_terminal zep_play terminal/terminal_monitor.hpp ALLOWED)
zep_layer_probe(zeptool_sees_the_recorders zeptool_commands record/open_frame_writer.hpp ALLOWED)
zep_layer_probe(zeptool_sees_the_player zeptool_commands play/play_demo.hpp ALLOWED)

# What it may not: nothing above it, nothing beside it.
zep_layer_probe(machine_knows_no_demo zep_pc demo/driver/driver.hpp REFUSED)
zep_layer_probe(machine_knows_no_files zep_pc files/read_file.hpp REFUSED)
zep_layer_probe(formats_know_no_machine zep_formats pc/machine.hpp REFUSED)
zep_layer_probe(files_know_no_picture zep_files pc/screen_picture.hpp REFUSED)
zep_layer_probe(demo_knows_no_runner zep_demo run/session.hpp REFUSED)
zep_layer_probe(demo_knows_no_files zep_demo files/read_file.hpp REFUSED)
zep_layer_probe(runner_knows_no_recorder zep_run record/frame_writer.hpp REFUSED)
zep_layer_probe(tools_know_no_recorder zep_tools record/frame_writer.hpp REFUSED)
zep_layer_probe(recorder_knows_no_terminal zep_record terminal/terminal_monitor.hpp REFUSED)
zep_layer_probe(terminal_knows_no_recorder zep_terminal record/open_frame_writer.hpp REFUSED)
zep_layer_probe(formats_know_no_files zep_formats files/read_file.hpp REFUSED)
zep_layer_probe(errors_know_no_files zep_errors files/read_file.hpp REFUSED)
zep_layer_probe(files_know_no_modules zep_files modules/loadable_module.hpp REFUSED)
zep_layer_probe(modules_know_no_machine zep_modules pc/machine.hpp REFUSED)
zep_layer_probe(machine_knows_no_errors zep_pc errors/errors.hpp REFUSED)
zep_layer_probe(demo_knows_no_errors zep_demo errors/errors.hpp REFUSED)
zep_layer_probe(presenter_knows_no_errors zep_present errors/errors.hpp REFUSED)
zep_layer_probe(pictures_know_no_demo zep_picture demo/driver/driver.hpp REFUSED)
zep_layer_probe(runner_knows_no_presenter zep_run present/presenter.hpp REFUSED)
zep_layer_probe(runner_knows_no_pictures zep_run picture/picture_scale.hpp REFUSED)
# The pictures need no libpng, so that the web page can have them.
zep_layer_probe(pictures_know_no_png zep_picture png/png_writer.hpp REFUSED)
zep_layer_probe(presenter_knows_no_demo zep_present demo/driver/driver.hpp REFUSED)
zep_layer_probe(presenter_knows_no_runner zep_present run/session.hpp REFUSED)
zep_layer_probe(presenter_knows_no_files zep_present files/read_file.hpp REFUSED)
# The checks go into the web page, which has no PNG encoder and no runner.
zep_layer_probe(dataset_know_no_pictures zep_dataset png/png_writer.hpp REFUSED)
zep_layer_probe(dataset_know_no_runner zep_dataset run/session.hpp REFUSED)
# The maker goes into the web page too: no PNG encoder, no runner.
zep_layer_probe(maker_knows_no_pictures zep_maker png/png_writer.hpp REFUSED)
zep_layer_probe(maker_knows_no_runner zep_maker run/session.hpp REFUSED)
zep_layer_probe(dataset_see_the_demo zep_dataset demo/scroller/scroll_text.hpp ALLOWED)
zep_layer_probe(dataset_know_no_tools zep_dataset tools/png_io.hpp REFUSED)
zep_layer_probe(recorder_knows_no_tools zep_record tools/default_data.hpp REFUSED)
zep_layer_probe(tools_know_no_terminal zep_tools terminal/terminal_monitor.hpp REFUSED)
# The page's library is what the browser build links: nothing native in it.
zep_layer_probe(web_page_knows_no_png zep_web_page png/picture_png.hpp REFUSED)
zep_layer_probe(web_page_knows_no_dataset zep_web_page dataset/data_check.hpp REFUSED)
zep_layer_probe(web_page_knows_no_terminal zep_web_page terminal/terminal_monitor.hpp REFUSED)
zep_layer_probe(web_page_knows_no_recorder zep_web_page record/frame_writer.hpp REFUSED)
zep_layer_probe(terminal_knows_no_web_page zep_terminal web/page_link.hpp REFUSED)
zep_layer_probe(play_knows_no_recorder zep_play record/frame_writer.hpp REFUSED)
zep_layer_probe(play_knows_no_tools zep_play tools/default_data.hpp REFUSED)
zep_layer_probe(play_knows_no_web_page zep_play web/page_link.hpp REFUSED)
zep_layer_probe(terminal_knows_no_player zep_terminal play/play_demo.hpp REFUSED)
if(TARGET zep_window)
  zep_layer_probe(recorder_knows_no_window zep_record window/window_monitor.hpp REFUSED)
  zep_layer_probe(window_knows_no_terminal zep_window terminal/terminal_monitor.hpp REFUSED)
  zep_layer_probe(window_knows_no_player zep_window play/play_demo.hpp REFUSED)
  zep_layer_probe(window_knows_no_web_page zep_window web/page_link.hpp REFUSED)
  zep_layer_probe(play_sees_the_window zep_play window/window_monitor.hpp ALLOWED)
  zep_layer_probe(terminal_knows_no_window zep_terminal window/window_monitor.hpp REFUSED)
  # The window module holds no state of the program's: no machine or runner,
  # and the screenshots are the monitor's.
  zep_layer_probe(window_module_knows_no_runner zep_window_sdl run/session.hpp REFUSED)
  zep_layer_probe(window_module_knows_no_png zep_window_sdl png/picture_png.hpp REFUSED)
  zep_layer_probe(window_module_sees_the_pictures zep_window_sdl picture/sharp_scaler.hpp ALLOWED)
endif()
