// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The demo in a text terminal, e.g. over SSH: the monitor that draws each
// frame with the best picture output the terminal has and reads keys with
// a TerminalKeyDecoder.
//
// When it takes the terminal it asks what the terminal can show
// (TerminalQuery) and chooses: the kitty graphics protocol, sixel or iTerm2
// images where the terminal has them, else half-blocks (or sextants, where
// asked); `Graphics` chooses by hand. Inside tmux and GNU screen images go
// through only where the multiplexer lets them (choose_graphics says why
// not, in a note).
//
// Only what changed is sent, through the session's non-blocking
// descriptor. A frame is dropped, never queued, while the terminal has not
// taken the last one: while its bytes are still being written, and, where
// the terminal answers status reports, while it has not yet acknowledged
// enough of the frames before (each frame ends with one), so that over a
// slow link the picture stays current. Where the terminal has synchronized output,
// each update is held until it is complete, so no picture shows half
// drawn. The screen is cleared and images deleted on every way out.
//
// F9 pauses the demo (its clock stops; the terminal still redraws on a
// resize) and resumes it; F10 steps one frame while paused; Left, Right and
// Home go back or on by five seconds or to the start (run::GoTo). The rules
// are present::PauseControl's, as in the window and on the page; the clock
// they stop is the machine's real one, held in show_frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/monitor.hpp"
#include "present/pacing_stats.hpp"
#include "present/pause_control.hpp"
#include "present/stoppable_clock.hpp"
#include "terminal/picture_output.hpp"
#include "terminal/terminal_key_decoder.hpp"
#include "terminal/terminal_query.hpp"
#include "terminal/terminal_session.hpp"

namespace terminal {

class TerminalMonitor final : public pc::Monitor {
  public:
    // Throws std::runtime_error when standard output is not a terminal. The
    // terminal is taken over with the first frame.
    explicit TerminalMonitor(Graphics graphics = Graphics::Auto);
    ~TerminalMonitor() override;
    TerminalMonitor(const TerminalMonitor&) = delete;
    TerminalMonitor& operator=(const TerminalMonitor&) = delete;

    void show_frame(const pc::Picture& picture, pc::Keyboard& keyboard) override;
    void console_output(std::string_view text) override;
    bool wait_for_key(pc::Keyboard& keyboard) override;
    void video_mode_restored() override { restore(); }
    void attached_to(pc::Machine* machine) override {
        machine_ = machine;
        clock_.attach(machine);
    }

    // Gives the terminal back as it was and prints the console text that
    // came meanwhile, ending on a fresh line. Safe to call more than once.
    void restore();
    // Gives the terminal back (restore) and leaves the shell on a fresh
    // line after the demo's console text.
    void finish();
    // SIGINT, SIGTERM or SIGHUP when one of them ended the run, else 0.
    int ending_signal() const;
    // What was shown, and why not what was asked (the note), once taken.
    const GraphicsChoice& choice() const { return choice_; }
    // What the output says of its picture for `--stats` (key=value words).
    std::string output_stats() const { return output_ ? output_->stats() : std::string(); }
    // How evenly the frames reached the terminal: each update sent counts
    // as a refresh that shows its frame.
    present::PacingSummary summary() const;
    // The bytes sent to the terminal, and the seconds from the first frame
    // to the last.
    uint64_t bytes_sent() const { return bytes_sent_; }
    double seconds_shown() const;
    // What the terminal said that no real screen is (its answers, its
    // size), ignored as if unsaid: a few words each.
    const std::vector<std::string>& ignored_answers() const { return ignored_; }

  private:
    // The machine's real clock as a pause stops it: the monitor holds the
    // frame while it stands, and going on restarts it where it stood.
    class RealClock final : public present::StoppableClock {
      public:
        void attach(pc::Machine* machine) { machine_ = machine; }
        void pause(int64_t) override { paused_ = true; }
        void resume(int64_t now_ns) override;
        bool paused() const override { return paused_; }

      private:
        pc::Machine* machine_ = nullptr;
        bool paused_ = false;
    };

    pc::Machine* machine_ = nullptr;  // whose frames_shown is the position
    void take_terminal();
    void ask_terminal();
    void start_output();
    void read_keys(pc::Keyboard& keyboard);
    void fit_to_terminal();
    void set_goodbye();
    bool flush_output();
    bool terminal_ready();
    void handle_front_end_keys();
    void wait_while_paused(const pc::Picture& picture, pc::Keyboard& keyboard);
    void start_afresh();
    void await_acknowledgements();
    void forget_in_flight();
    // Sends what changes the screen to `picture`; a new frame counts in the figures.
    void draw(const pc::Picture& picture, bool new_frame);

    TerminalSession session_;
    Graphics asked_;
    GraphicsSetting setting_;
    // Through tmux's passthrough: where zep's pane lies in the terminal.
    std::optional<OutputArea> pane_area_;
    std::string farewell_;  // the output's way out besides its images
    TerminalAnswers answers_;
    std::vector<std::string> ignored_;
    GraphicsChoice choice_;
    std::unique_ptr<PictureOutput> output_;
    TerminalKeyDecoder keys_;
    std::string typed_;  // keys typed while the terminal was asked
    std::string pending_;
    std::string frame_;
    size_t pending_sent_ = 0;
    std::string console_;
    char last_console_char_ = '\n';  // of the console text printed so far
    bool taken_ = false;
    bool restored_ = false;
    bool input_open_ = true;
    RealClock clock_;
    present::PauseControl pause_{clock_};  // declared after the clock it stops
    uint64_t frames_ = 0;                  // frames the machine handed over
    // The sizes of the frames sent that the terminal has not yet
    // acknowledged, oldest first, and their sum.
    std::deque<size_t> in_flight_;
    size_t in_flight_bytes_ = 0;
    int64_t last_ack_ns_ = 0;
    uint64_t bytes_sent_ = 0;
    int64_t first_frame_ns_ = 0;
    int64_t last_frame_ns_ = 0;
    present::PacingStats stats_;
};

}  // namespace terminal
