// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "web/web_monitor.hpp"

#include <algorithm>
#include <utility>

#include "demo/driver/demo.hpp"
#include "demo/driver/driver.hpp"
#include "pc/keyboard.hpp"
#include "pc/machine.hpp"

namespace web {

namespace {

int64_t ms_to_ns(double ms) {
    return static_cast<int64_t>(ms * 1e6);
}

}  // namespace

// A page cannot wait for a time of its own choosing, only for its next
// refresh: it follows the refreshes (vsync), whatever they are.
WebMonitor::WebMonitor(PageLink& page, MonitorOptions options)
    : page_(page),
      options_(std::move(options)),
      presenter_(present::PresenterOptions{present::PacingMode::Vsync, 0}),
      last_refresh_ns_(ms_to_ns(page.now_ms())),
      scripted_keys_(options_.keys),
      last_turn_ms_(page.now_ms()) {}

void WebMonitor::deliver_scripted_keys(int frame, pc::Keyboard& keyboard) {
    scripted_keys_.deliver(frame, keyboard);
}

void WebMonitor::take_page_keys(pc::Keyboard& keyboard) {
    // A key that finds the buffer full is lost, as on the PC.
    while (const auto key = page_.take_key()) keyboard.push(*key);
}

void WebMonitor::take_page_commands() {
    while (const auto command = page_.take_command()) {
        // An unpaced run follows its frame count and key script alone.
        if (paced()) obey(*command);
    }
    if (!paced()) return;
    const auto position = page_.take_position();
    if (!position) return;
    pause_.before_going(ms_to_ns(page_.now_ms()));
    throw run::GoTo{*position};
}

void WebMonitor::obey(PageCommand command) {
    const int64_t now = ms_to_ns(page_.now_ms());
    switch (command) {
        case PageCommand::TogglePause:
            pause_.toggle_pause(now);
            break;
        case PageCommand::StepFrame:
            pause_.step(now);
            break;
    }
    report_pause();
}

void WebMonitor::report_pause() {
    const bool paused = pause_.standing();
    if (paused == reported_paused_) return;
    reported_paused_ = paused;
    page_.pause_changed(paused);
}

void WebMonitor::present_newest() {
    if (unpresented_ == nullptr) return;
    page_.present(*unpresented_);
    unpresented_ = nullptr;
}

void WebMonitor::end_if_stop_requested() {
    if (page_.stop_requested()) throw pc::RunEnded{};
}

void WebMonitor::wait_for_refresh() {
    const int64_t refresh_ns = ms_to_ns(page_.next_refresh());
    // A paused clock stands still already.
    if (page_.was_hidden() && !presenter_.paused()) {
        // The clock stood still from the last refresh seen to this one.
        presenter_.pause(ms_to_ns(page_.now_ms()));
        presenter_.resume(refresh_ns);
    }
    last_refresh_ns_ = std::max(last_refresh_ns_, refresh_ns);
    presenter_.refreshed(last_refresh_ns_);
    end_if_stop_requested();
}

void WebMonitor::show_frame(const pc::Picture& picture, pc::Keyboard& keyboard) {
    unpresented_ = &picture;
    ++frames_shown_;
    page_.frame_shown(
        machine_ != nullptr ? machine_->frames_shown() : frames_shown_,
        timeline_ != nullptr ? timeline_->live().scroll_speed : demo::START_SCROLL_SPEED);
    if (!paced() && frames_shown_ >= static_cast<uint64_t>(options_.frames)) {
        present_newest();
        throw pc::RunEnded{};
    }
    deliver_scripted_keys(static_cast<int>(frames_shown_), keyboard);
    if (!paced()) {
        if (page_.now_ms() - last_turn_ms_ >= UNPACED_TURN_MS) {
            present_newest();
            page_.take_turn();
            last_turn_ms_ = page_.now_ms();
            end_if_stop_requested();
        }
        take_page_keys(keyboard);
        take_page_commands();
        return;
    }
    take_page_keys(keyboard);
    take_page_commands();
    presenter_.frame_arrived();
    if (pause_.stepping()) {
        // The frame a step asked for goes up with the next refresh, even
        // where the pacing would have passed it over, and the clock stands
        // still again before it: going on, it is not shown twice as long.
        // (The page's clock is looked at only then: each look costs.)
        present_newest();
        pause_.step_arrived(ms_to_ns(page_.now_ms()));
    }
    for (;;) {
        const present::Step step = presenter_.next(last_refresh_ns_);
        if (step.action == present::Step::Action::NextFrame) return;
        if (step.action == present::Step::Action::Present && !step.unchanged) present_newest();
        // The picture goes up with the page's next refresh.
        wait_for_refresh();
        take_page_keys(keyboard);
        take_page_commands();
    }
}

void WebMonitor::console_output(std::string_view text) {
    page_.console_output(text);
}

bool WebMonitor::wait_for_key(pc::Keyboard& keyboard) {
    if (!paced()) return false;
    while (keyboard.empty()) {
        present_newest();
        wait_for_refresh();
        take_page_keys(keyboard);
    }
    return true;
}

void WebMonitor::video_mode_restored() {
    unpresented_ = nullptr;
    page_.video_mode_restored();
}

}  // namespace web
