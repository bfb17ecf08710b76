// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// Every demo has variables and tables of its own, and a new one starts with
// each at the value it had when the program started, however many demos ran
// before it in the same process (zeptool, a test, the web page).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "driver/demo.hpp"
#include "pc/keyboard.hpp"
#include "pc/monitor.hpp"
#include "run/session.hpp"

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

// Ends the run once `frames` frames are shown.
class FrameLimit final : public pc::Monitor {
  public:
    explicit FrameLimit(int frames) : frames_(frames) {}
    void show_frame(const pc::Picture&, pc::Keyboard&) override {
        if (++shown_ == frames_) throw pc::RunEnded{};
    }
    void console_output(std::string_view) override {}
    int shown() const { return shown_; }

  private:
    int frames_;
    int shown_ = 0;
};

// Every variable of the demo, as bytes (their types have no padding).
std::vector<Variable> demo_variables(const demo::Demo& d) {
    return {
        variable("draw_page", d.draw_page),
        variable("logo_frame_index", d.logo_frame_index),
        variable("scroll_speed", d.scroll_speed),
        variable("vector_font", d.vector_font),
        variable("rotation_table", d.rotation_table),
        variable("transformed_x", d.transformed_x),
        variable("transformed_y", d.transformed_y),
        variable("scroll_text", d.scroll_text),
        variable("text_index", d.text_index),
        variable("letter_slots", d.letter_slots),
        variable("wave_amplitude", d.wave_amplitude),
        variable("wave_phase", d.wave_phase),
        variable("pause_count", d.pause_count),
        variable("ramp_step", d.ramp_step),
        variable("stars", d.stars),
        variable("random_state", d.random_state),
        variable("row_table", d.row_table),
        variable("video_segment", d.video_segment),
        variable("current_steps", d.current_steps),
    };
}

TEST(DemoState, ARunChangesOnlyItsOwnDemoAndANewDemoStartsAsTheProgramDid) {
    const auto made_before = std::make_unique<demo::Demo>();
    const std::vector<Variable> at_start = demo_variables(*made_before);

    // 300 frames of the default data set: letters drawn, stars moved, text read.
    run::RunSetup setup;
    setup.data_dir = ZEP_BINARY_DIR "/data";
    FrameLimit monitor(300);
    run::Session session(setup, monitor);
    session.run();
    ASSERT_EQ(monitor.shown(), 300);
    const std::vector<Variable> after_run = demo_variables(session.demo());
    ASSERT_EQ(after_run.size(), at_start.size());
    std::vector<std::string> moved;
    for (size_t i = 0; i < at_start.size(); ++i) {
        if (after_run[i].bytes != at_start[i].bytes) moved.push_back(at_start[i].name);
    }
    // The run wrote the tables that are filled before they are read, so a
    // demo that shared one with another would show below.
    for (const char* name : {"transformed_x", "transformed_y", "current_steps", "vector_font",
                             "letter_slots", "stars", "row_table"}) {
        EXPECT_NE(std::find(moved.begin(), moved.end(), name), moved.end()) << name;
    }

    const auto made_after = std::make_unique<demo::Demo>();
    const std::vector<Variable> untouched = demo_variables(*made_before);
    const std::vector<Variable> fresh = demo_variables(*made_after);
    for (size_t i = 0; i < at_start.size(); ++i) {
        EXPECT_TRUE(untouched[i].bytes == at_start[i].bytes)
            << at_start[i].name << " of another demo changed";
        EXPECT_TRUE(fresh[i].bytes == at_start[i].bytes)
            << at_start[i].name << " of a new demo is not as at start";
    }
}

}  // namespace
