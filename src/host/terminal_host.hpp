// The demo in a text terminal, e.g. over SSH.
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
// printed only then.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pc/monitor.hpp"

namespace host {

enum class ColourDepth { TrueColour, Palette256 };
// TrueColour when COLORTERM is "truecolor" or "24bit".
ColourDepth terminal_colour_depth();
// The nearest colour of the xterm 256-colour palette's cube and grey ramp
// (16 to 255; the first 16 are left alone, as terminals theme them).
uint8_t xterm_colour_index(uint8_t r, uint8_t g, uint8_t b);

// Turns pictures into the escape sequences that bring a terminal's cells
// from the previous picture to this one.
class TerminalCanvas {
  public:
    explicit TerminalCanvas(ColourDepth depth) : depth_(depth) {}

    // The terminal's size in cells and, when known, the size of one cell in
    // pixels (0: the usual cell twice as tall as wide). The next render
    // repaints the whole screen.
    void resize(int columns, int rows, int cell_width = 0, int cell_height = 0);

    // Where the picture lies, in cells from the top left (0-based).
    struct Area {
        int left = 0;
        int top = 0;
        int columns = 0;
        int rows = 0;
    };
    const Area& area() const { return area_; }

    // Appends to `out` what changes the screen to show `picture`.
    void render(const pc::Picture& picture, std::string& out);
    // The screen's contents are unknown (another program used it): the next
    // render repaints everything.
    void invalidate() { repaint_ = true; }

  private:
    void append_colours(std::string& out, uint32_t fg, uint32_t bg);

    ColourDepth depth_;
    int screen_columns_ = 0;
    int screen_rows_ = 0;
    Area area_;
    // Source pixels [start, end) of each column and each half-cell row.
    std::vector<uint16_t> x_start_, x_end_, y_start_, y_end_;
    std::vector<uint32_t> cells_;  // per cell: top colour, bottom colour
    std::vector<uint32_t> shown_;  // what the terminal shows
    uint32_t fg_ = 0;
    uint32_t bg_ = 0;
    bool repaint_ = true;
};

// Bytes typed at a terminal in raw mode turned into BIOS key words: Esc, +
// and - (and other printable characters as typed), with the terminal's own
// escape sequences (cursor keys, function keys) recognised and dropped. A
// lone ESC counts as the Esc key once nothing followed it for a moment.
class TerminalKeyDecoder {
  public:
    static constexpr int64_t ESC_TIMEOUT_MS = 100;

    void feed(std::span<const uint8_t> bytes, int64_t now_ms, pc::Keyboard& keyboard);
    // Delivers a lone ESC whose moment has passed.
    void tick(int64_t now_ms, pc::Keyboard& keyboard);

  private:
    enum class State { Ground, Escape, Csi, Ss3 };
    void take(uint8_t byte, int64_t now_ms, pc::Keyboard& keyboard);
    State state_ = State::Ground;
    int64_t escape_at_ms_ = 0;
};

class TerminalHost final : public pc::Monitor {
  public:
    // Throws std::runtime_error when standard output is not a terminal. The
    // terminal is taken over with the first frame.
    TerminalHost();
    ~TerminalHost() override;
    TerminalHost(const TerminalHost&) = delete;
    TerminalHost& operator=(const TerminalHost&) = delete;

    void show_frame(const pc::Picture& picture, pc::Keyboard& keyboard) override;
    void console_output(std::string_view text) override;
    bool wait_for_key(pc::Keyboard& keyboard) override;
    void video_mode_restored() override { restore(); }

    // Gives the terminal back as it was and prints the console text that
    // came meanwhile. Safe to call more than once.
    void restore();
    // SIGINT, SIGTERM or SIGHUP when one of them ended the run, else 0.
    int ending_signal() const;

  private:
    void take_terminal();
    void read_keys(pc::Keyboard& keyboard);
    void fit_to_terminal();
    bool flush_output();

    TerminalCanvas canvas_;
    TerminalKeyDecoder keys_;
    std::string output_;
    size_t output_sent_ = 0;
    std::string console_;
    bool taken_ = false;
    bool restored_ = false;
    bool input_open_ = true;
};

}  // namespace host
