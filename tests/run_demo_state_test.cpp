// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The demo's variables and tables after a run and reset_demo_state: each is
// back at the value it had when the program started, so that one process
// (zeptool, a test, the web page) can run the demo again and again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "driver/driver.hpp"
#include "driver/font_files.hpp"
#include "planar/primitives.hpp"
#include "planar/thick_line.hpp"
#include "scroller/glyph.hpp"
#include "scroller/scroll_text.hpp"
#include "scroller/scroller.hpp"
#include "stars/stars.hpp"
#include "support/recording.hpp"

namespace {

struct Variable {
    std::string name;
    std::vector<std::byte> bytes;
};

template <typename T>
Variable variable(std::string name, const T& value) {
    const auto bytes = std::as_bytes(std::span(&value, 1));
    return {std::move(name), {bytes.begin(), bytes.end()}};
}

// Every variable of the demo, as bytes (their types have no padding).
std::vector<Variable> demo_variables() {
    return {
        variable("draw_page", demo::draw_page),
        variable("logo_frame_index", demo::logo_frame_index),
        variable("scroll_speed", demo::scroll_speed),
        variable("vector_font", demo::vector_font),
        variable("rotation_table", demo::rotation_table),
        variable("transformed_x", demo::transformed_x),
        variable("transformed_y", demo::transformed_y),
        variable("scroll_text", demo::scroll_text),
        variable("text_index", demo::text_index),
        variable("letter_slots", demo::letter_slots),
        variable("wave_amplitude", demo::wave_amplitude),
        variable("wave_phase", demo::wave_phase),
        variable("pause_count", demo::pause_count),
        variable("ramp_step", demo::ramp_step),
        variable("stars", demo::stars),
        variable("random_state", demo::random_state),
        variable("row_table", demo::row_table),
        variable("video_segment", demo::video_segment),
        variable("current_steps", demo::current_steps),
    };
}

// The only test of this program, so that it finds the variables as the
// program started.
TEST(DemoState, ResetPutsEveryVariableBackAsAtStart) {
    const std::vector<Variable> at_start = demo_variables();

    // 300 frames of the default data set: letters drawn, stars moved, text read.
    const auto recording = testing_support::record(ZEP_BINARY_DIR "/data", 300);
    ASSERT_EQ(recording.frames.size(), 300u);
    const std::vector<Variable> after_run = demo_variables();
    ASSERT_EQ(after_run.size(), at_start.size());
    std::vector<std::string> moved;
    for (size_t i = 0; i < at_start.size(); ++i) {
        if (after_run[i].bytes != at_start[i].bytes) moved.push_back(at_start[i].name);
    }
    // The run wrote the tables that are filled before they are read, so a
    // reset that forgot them shows below.
    for (const char* name : {"transformed_x", "transformed_y", "current_steps", "vector_font",
                             "letter_slots", "stars", "row_table"}) {
        EXPECT_NE(std::find(moved.begin(), moved.end(), name), moved.end()) << name;
    }

    demo::reset_demo_state();
    const std::vector<Variable> after_reset = demo_variables();
    for (size_t i = 0; i < at_start.size(); ++i) {
        EXPECT_TRUE(after_reset[i].bytes == at_start[i].bytes)
            << at_start[i].name << " is not reset";
    }
}

}  // namespace
