// The demo in a text terminal, e.g. over SSH: the monitor that draws each
// frame with a TerminalCanvas and reads keys with a TerminalKeyDecoder.
//
// Each character cell shows two pixels, one above the other, as an upper
// half block with the top pixel's colour as foreground and the bottom
// pixel's as background: truecolor when the terminal says it has it
// (COLORTERM), else the 256-colour palette. The picture is fitted to the
// terminal with its 4:3 shape, each cell the average of the pixels it
// covers, and re-fitted when the terminal is resized.
//
// Only cells that changed are sent, through a non-blocking descriptor of
// our own: when the terminal is slower than the demo, frames are dropped
// and the demo keeps its own 70 Hz course. While the demo runs, the
// terminal is on its alternate screen with the cursor hidden and its input
// raw; it is given back as it was on Esc, on SIGINT, SIGTERM and SIGHUP, on
// an error and on suspension (Ctrl+Z), and the demo's console text is
// printed only then. Where the terminal has synchronized output, each
// update is held until it is complete, so no picture shows half drawn.
//
// F9 pauses the demo (its clock stops; the terminal still redraws on a
// resize) and resumes it; F10 steps one frame while paused.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "pc/monitor.hpp"
#include "present/pacing_stats.hpp"
#include "terminal/terminal_canvas.hpp"
#include "terminal/terminal_key_decoder.hpp"

namespace terminal {

class TerminalMonitor final : public pc::Monitor {
  public:
    // Throws std::runtime_error when standard output is not a terminal. The
    // terminal is taken over with the first frame.
    TerminalMonitor();
    ~TerminalMonitor() override;
    TerminalMonitor(const TerminalMonitor&) = delete;
    TerminalMonitor& operator=(const TerminalMonitor&) = delete;

    void show_frame(const pc::Picture& picture, pc::Keyboard& keyboard) override;
    void console_output(std::string_view text) override;
    bool wait_for_key(pc::Keyboard& keyboard) override;
    void video_mode_restored() override { restore(); }

    // Gives the terminal back as it was and prints the console text that
    // came meanwhile. Safe to call more than once.
    void restore();
    // SIGINT, SIGTERM or SIGHUP when one of them ended the run, else 0.
    int ending_signal() const;
    // How evenly the frames reached the terminal: each update sent counts
    // as a refresh that shows its frame.
    present::PacingSummary summary() const;

  private:
    void take_terminal();
    void read_keys(pc::Keyboard& keyboard);
    void fit_to_terminal();
    bool flush_output();
    void handle_front_end_keys();
    void wait_while_paused(const pc::Picture& picture, pc::Keyboard& keyboard);
    // Sends what changes the screen to `picture`; a new frame counts in the figures.
    void draw(const pc::Picture& picture, bool new_frame);

    TerminalCanvas canvas_;
    TerminalKeyDecoder keys_;
    std::string output_;
    size_t output_sent_ = 0;
    std::string console_;
    bool taken_ = false;
    bool restored_ = false;
    bool input_open_ = true;
    bool paused_ = false;
    bool step_ = false;    // one frame to make before pausing again
    uint64_t frames_ = 0;  // frames the machine handed over
    present::PacingStats stats_;
};

}  // namespace terminal
