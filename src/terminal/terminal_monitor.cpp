// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "terminal/terminal_monitor.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "pc/keyboard.hpp"
#include "pc/machine.hpp"
#include "pc/timing.hpp"
#include "present/frame_clock.hpp"
#include "present/position_move.hpp"
#include "run/demo_timeline.hpp"
#include "terminal/output_opening.hpp"
#include "terminal/terminal_layout.hpp"
#include "terminal/tmux_passthrough.hpp"

namespace terminal {

namespace {

constexpr std::string_view SYNC_BEGIN = "\x1b[?2026h";
constexpr std::string_view SYNC_END = "\x1b[?2026l";
// Asks for a status report: the answer (CSI 0 n) comes once the terminal
// has read everything before it.
constexpr std::string_view STATUS_REQUEST = "\x1b[5n";
constexpr std::string_view CLEAR_SCREEN = "\x1b[0m\x1b[2J";
// A terminal answers the questions at once; one that has not answered by
// then answers nothing.
constexpr int QUERY_TIMEOUT_MS = 400;
constexpr int KEY_POLL_MS = 50;
// Frames sent ahead of the terminal's acknowledgements: a few, so that a
// link's round trip does not cost frames, and no more bytes than a slow
// link carries in half a second or so.
constexpr size_t MAX_FRAMES_IN_FLIGHT = 4;
constexpr size_t MAX_BYTES_IN_FLIGHT = 16 * 1024;
// An acknowledgement this late was lost (a suspended terminal, a reset).
constexpr int64_t ACK_TIMEOUT_NS = 1'000'000'000;
// Bytes the system may hold for a slow terminal before frames are dropped.
constexpr size_t MAX_UNSENT_BYTES = 4096;
// How long the last acknowledgements are waited for on the way out (a
// round trip over a slow link).
constexpr int FINAL_ACK_TIMEOUT_MS = 1000;
int64_t now_ns() {
    return pc::steady_now_ns();
}

int64_t now_ms() {
    return now_ns() / 1'000'000;
}

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

}  // namespace

TerminalMonitor::TerminalMonitor(Graphics graphics) : asked_(graphics) {
    pending_.reserve(1 << 16);
    frame_.reserve(1 << 16);
}

TerminalMonitor::~TerminalMonitor() {
    restore();
}

void TerminalMonitor::take_terminal() {
    setting_.multiplexer =
        multiplexer_from(std::getenv("TMUX"), std::getenv("STY"), std::getenv("TERM"));
    if (setting_.multiplexer == Multiplexer::Tmux) setting_.passthrough = tmux_allows_passthrough();
    setting_.terminal_program = environment("LC_TERMINAL");
    if (setting_.terminal_program.empty()) setting_.terminal_program = environment("TERM_PROGRAM");
    setting_.kitty_window = !environment("KITTY_WINDOW_ID").empty();
    if (!session_.keys_readable()) {
        // Said before the screen is taken, so that it stays in sight after.
        std::fputs(
            "zep: keys cannot be read (standard input is not a terminal and there is no "
            "controlling terminal): the demo ends by itself or on SIGINT or SIGTERM\n",
            stderr);
        std::fflush(stderr);
    }
    session_.take();
    taken_ = true;
    ask_terminal();
    start_output();
    fit_to_terminal();
}

void TerminalMonitor::ask_terminal() {
    // A multiplexer would take the kitty graphics query for a title.
    session_.write_all(terminal_question(setting_.multiplexer == Multiplexer::None));
    TerminalQuery query;
    const int64_t deadline_ms = now_ms() + QUERY_TIMEOUT_MS;
    std::array<uint8_t, 512> bytes{};
    while (!query.complete()) {
        const int64_t left_ms = deadline_ms - now_ms();
        if (left_ms <= 0 || !session_.wait_for_input(static_cast<int>(left_ms))) break;
        const long n = session_.read_some(bytes.data(), bytes.size());
        if (n < 0) {
            input_open_ = false;
            break;
        }
        query.feed(std::span(bytes.data(), static_cast<size_t>(n)), typed_);
    }
    answers_ = query.answers();
    ignored_ = answers_.ignored;
}

void TerminalMonitor::start_output() {
    choice_ = choose_graphics(asked_, answers_, setting_);

    OpenedOutput opened = open_output(choice_.graphics, answers_, terminal_colour_depth());
    output_ = std::move(opened.output);
    std::string& greeting = opened.greeting;
    farewell_ = opened.farewell;
    if (choice_.passthrough) {
        pane_area_ = tmux_pane_area();
        if (pane_area_) output_->set_area(*pane_area_);
        std::string wrapped;
        if (!greeting.empty()) append_tmux_passthrough(greeting, wrapped);
        greeting = wrapped;
    }
    if (!greeting.empty()) session_.write_all(greeting);
    set_goodbye();
    last_ack_ns_ = now_ns();
}

// What every way out sends. Through tmux the output's farewell goes to the
// terminal around it, where only zep's pane is cleared, and tmux's own
// screen of the pane is cleared as well.
void TerminalMonitor::set_goodbye() {
    std::string goodbye;
    if (choice_.passthrough) {
        std::string outside = output_->farewell() + farewell_;
        if (pane_area_) append_clear(outside, *pane_area_);
        append_tmux_passthrough(outside, goodbye);
    } else {
        goodbye = output_->farewell() + farewell_;
    }
    goodbye += CLEAR_SCREEN;
    session_.set_farewell(goodbye);
}

void TerminalMonitor::fit_to_terminal() {
    if (choice_.passthrough && pane_area_) {
        // The pane may have moved (a pane beside it resized or closed).
        if (const auto area = tmux_pane_area()) {
            pane_area_ = area;
            output_->set_area(*area);
            set_goodbye();
        }
    }
    const TerminalSize size = bounded_size(session_.size(), ignored_);
    output_->fit(size.columns, size.rows, cell_size(size, answers_));
}

bool TerminalMonitor::flush_output() {
    if (pending_sent_ < pending_.size()) {
        const long n = session_.write_some(std::string_view(pending_).substr(pending_sent_));
        if (n < 0) return false;
        pending_sent_ += static_cast<size_t>(n);
        bytes_sent_ += static_cast<uint64_t>(n);
    }
    if (pending_sent_ == pending_.size()) {
        pending_.clear();
        pending_sent_ = 0;
    }
    return true;
}

// Whether the terminal has taken what was sent, so that a new frame may go.
bool TerminalMonitor::terminal_ready() {
    if (!pending_.empty()) return false;
    if (session_.unsent_bytes() > MAX_UNSENT_BYTES) return false;
    if (!answers_.status_reports || in_flight_.empty()) return true;
    if (in_flight_.size() < MAX_FRAMES_IN_FLIGHT && in_flight_bytes_ < MAX_BYTES_IN_FLIGHT) {
        return true;
    }
    if (now_ns() - last_ack_ns_ > ACK_TIMEOUT_NS) {
        forget_in_flight();
        return true;
    }
    return false;
}

void TerminalMonitor::forget_in_flight() {
    in_flight_.clear();
    in_flight_bytes_ = 0;
}

void TerminalMonitor::read_keys(pc::Keyboard& keyboard) {
    if (!typed_.empty()) {
        keys_.feed(std::span(reinterpret_cast<const uint8_t*>(typed_.data()), typed_.size()),
                   now_ms(), keyboard);
        typed_.clear();
    }
    std::array<uint8_t, 256> bytes{};
    while (input_open_) {
        const long n = session_.read_some(bytes.data(), bytes.size());
        if (n < 0) input_open_ = false;
        if (n <= 0) break;
        keys_.feed(std::span(bytes.data(), static_cast<size_t>(n)), now_ms(), keyboard);
        if (static_cast<size_t>(n) < bytes.size()) break;
    }
    keys_.tick(now_ms(), keyboard);
    for (uint64_t acks = keys_.take_status_reports(); acks > 0 && !in_flight_.empty(); --acks) {
        in_flight_bytes_ -= in_flight_.front();
        in_flight_.pop_front();
        last_ack_ns_ = now_ns();
    }
}

void TerminalMonitor::handle_front_end_keys() {
    using Key = TerminalKeyDecoder::FrontEndKey;
    // Where the keys that go back and on lead, all of them taken together;
    // paused, the frame there is shown and the demo stands again.
    const int64_t now = now_ns();
    uint64_t position =
        machine_ != nullptr ? present::position_of_newest(machine_->frames_shown()) : 0;
    bool moved = false;
    for (const Key key : keys_.front_end_keys()) {
        switch (key) {
            case Key::Pause:
                pause_.toggle_pause(now);
                break;
            case Key::Step:
                pause_.step(now);
                break;
            case Key::Back:
                position = present::position_after(present::PositionMove::Back, position);
                moved = true;
                break;
            case Key::On:
                position = present::position_after(present::PositionMove::On, position);
                moved = true;
                break;
            case Key::Start:
                position = present::position_after(present::PositionMove::Start, position);
                moved = true;
                break;
        }
    }
    keys_.clear_front_end_keys();
    if (!moved) return;
    pause_.before_going(now);
    throw run::GoTo{position};
}

void TerminalMonitor::draw(const pc::Picture& picture, bool new_frame) {
    if (!flush_output()) throw pc::RunEnded{};  // the terminal has gone
    if (!terminal_ready()) return;              // still busy: this picture is dropped
    frame_.clear();
    output_->render(picture, frame_);
    if (!frame_.empty()) {
        const bool synchronized =
            keys_.synchronized_output().value_or(answers_.synchronized_output.value_or(false));
        if (synchronized) pending_ += SYNC_BEGIN;
        if (choice_.passthrough) {
            append_tmux_passthrough(frame_, pending_);
        } else {
            pending_ += frame_;
        }
        if (synchronized) pending_ += SYNC_END;
        if (answers_.status_reports) {
            pending_ += STATUS_REQUEST;
            if (in_flight_.empty()) last_ack_ns_ = now_ns();
            in_flight_.push_back(pending_.size());
            in_flight_bytes_ += pending_.size();
        }
    }
    if (new_frame) {
        const int64_t now = now_ns();
        if (stats_.refreshes() == 0) first_frame_ns_ = now;
        last_frame_ns_ = now;
        stats_.add(now, present::Shown{frames_ - 1, present::FULL_WEIGHT});
    }
    if (!flush_output()) throw pc::RunEnded{};
}

void TerminalMonitor::start_afresh() {
    // The rest of a half-sent frame still goes first: cut short, its
    // image would swallow what follows (the clear), and pieces of the old
    // picture would stay beside the new one. Then everything is drawn anew.
    forget_in_flight();
    fit_to_terminal();
    output_->invalidate();
}

// The machine's clock stands still until F9 or F10: the picture stays, is
// redrawn after a resize, and Esc, + and - wait in the key buffer. A step's
// frame (or the one gone to while paused) has just been drawn: the clock
// stands again first.
void TerminalMonitor::wait_while_paused(const pc::Picture& picture, pc::Keyboard& keyboard) {
    pause_.step_arrived(now_ns());
    while (clock_.paused()) {
        if (session_.ending_signal() != 0) throw pc::RunEnded{};
        if (!input_open_) {
            // No key can end the pause any more.
            pause_.toggle_pause(now_ns());
            break;
        }
        session_.wait_for_input(KEY_POLL_MS);
        read_keys(keyboard);
        handle_front_end_keys();
        const bool resumed = session_.take_resumed();
        if (session_.take_resized() || resumed) start_afresh();
        draw(picture, false);
    }
}

void TerminalMonitor::RealClock::resume(int64_t) {
    paused_ = false;
    // The time spent paused is no time of the demo's.
    if (machine_ != nullptr) machine_->restart_real_clock();
}

void TerminalMonitor::show_frame(const pc::Picture& picture, pc::Keyboard& keyboard) {
    if (session_.ending_signal() != 0) throw pc::RunEnded{};
    if (!taken_) take_terminal();
    ++frames_;
    read_keys(keyboard);
    handle_front_end_keys();
    const bool resumed = session_.take_resumed();
    if (session_.take_resized() || resumed) start_afresh();
    draw(picture, true);
    wait_while_paused(picture, keyboard);
}

void TerminalMonitor::console_output(std::string_view text) {
    if (text.empty()) return;
    if (restored_) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
        last_console_char_ = text.back();
    } else {
        console_.append(text);
    }
}

bool TerminalMonitor::wait_for_key(pc::Keyboard& keyboard) {
    while (keyboard.empty()) {
        if (session_.ending_signal() != 0) throw pc::RunEnded{};
        if (!input_open_) return false;
        session_.wait_for_input(KEY_POLL_MS);
        read_keys(keyboard);
    }
    return true;
}

void TerminalMonitor::restore() {
    if (restored_) return;
    restored_ = true;
    if (taken_) {
        // The rest of the last frame first, so that no sequence is cut.
        session_.write_all(std::string_view(pending_).substr(pending_sent_));
        pending_.clear();
        pending_sent_ = 0;
        await_acknowledgements();
        session_.give_back();
        taken_ = false;
    }
    session_.remove_handlers();
    if (!console_.empty()) {
        std::fwrite(console_.data(), 1, console_.size(), stdout);
        std::fflush(stdout);
        last_console_char_ = console_.back();
        console_.clear();
    }
}

// The terminal's answers to the last frames' status reports come while the
// input is still raw, or the shell would be given them as typed text.
void TerminalMonitor::await_acknowledgements() {
    pc::Keyboard ignored;
    const int64_t deadline_ms = now_ms() + FINAL_ACK_TIMEOUT_MS;
    while (answers_.status_reports && !in_flight_.empty() && input_open_) {
        const int64_t left_ms = deadline_ms - now_ms();
        if (left_ms <= 0 || !session_.wait_for_input(static_cast<int>(left_ms))) break;
        read_keys(ignored);
    }
}

void TerminalMonitor::finish() {
    restore();
    // The demo's text ends without a newline; the shell's prompt comes on
    // a line of its own.
    if (last_console_char_ != '\n') {
        std::fputc('\n', stdout);
        std::fflush(stdout);
        last_console_char_ = '\n';
    }
}

present::PacingSummary TerminalMonitor::summary() const {
    return stats_.summary(frames_, present::DEMO_CLOCK.period_ns());
}

double TerminalMonitor::seconds_shown() const {
    return static_cast<double>(last_frame_ns_ - first_frame_ns_) /
           static_cast<double>(pc::NS_PER_SECOND);
}

int TerminalMonitor::ending_signal() const {
    return session_.ending_signal();
}

}  // namespace terminal
