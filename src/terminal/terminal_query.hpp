// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// What the terminal can show, found by asking it: one burst of questions
// sent when the demo takes the terminal, and a parser for the answers.
//
// The questions: the kitty graphics query (a 1x1 image the terminal only
// checks), XTVERSION (the terminal's name), the window's and a cell's size
// in pixels (CSI 14 t, CSI 16 t), whether it has synchronized output (mode
// 2026) and private sixel colour registers (mode 1070), the largest sixel
// image it shows (XTSMGRAPHICS), a status report
// (CSI 5 n: it answers them, so each frame can be acknowledged), and last
// the primary device attributes (DA1). Every terminal answers DA1 and
// answers in order, so DA1's answer marks the end: a terminal that ignores
// the rest costs no wait, and one that answers nothing at all is given up
// after a short time-out.
//
// The parser is pure: bytes in, answers out; bytes that are no answer (keys
// typed meanwhile) are handed back in order for the key decoder. An answer
// whose numbers no real screen has (terminal_layout.hpp's bounds), a mode
// report of no known state or a version that is no printable text is
// ignored, as if the terminal had not given it, and named in `ignored`; a
// largest sixel image beyond any screen limits nothing, so it is the
// screen's bound.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace terminal {

// The bytes to send; without the kitty graphics query where a
// multiplexer would take it for a title (`kitty_query` false).
std::string_view terminal_question(bool kitty_query = true);

struct TerminalAnswers {
    bool kitty_graphics = false;   // the graphics query was answered OK
    bool attributes_seen = false;  // DA1 answered: nothing more will come
    std::vector<int> attributes;   // DA1's attributes, after its class
    std::string version;           // XTVERSION's text, e.g. "xterm(379)"
    int window_width_px = 0;       // CSI 4 ; height ; width t
    int window_height_px = 0;
    int cell_width_px = 0;  // CSI 6 ; height ; width t
    int cell_height_px = 0;
    bool status_reports = false;  // CSI 0 n came
    int sixel_max_width_px = 0;   // CSI ? 2 ; 0 ; width ; height S
    int sixel_max_height_px = 0;
    std::optional<bool> synchronized_output;
    // Mode 1070 (each sixel image has its own colour registers), where known.
    std::optional<bool> private_colour_registers;
    // What was ignored, each as a few words ("cell 352x1700035173 px").
    std::vector<std::string> ignored;

    // DA1 lists attribute 4: sixel graphics.
    bool sixel() const;
};

class TerminalQuery {
  public:
    // Takes answer bytes; what is no answer is appended to `other`.
    void feed(std::span<const uint8_t> bytes, std::string& other);
    bool complete() const { return answers_.attributes_seen; }
    const TerminalAnswers& answers() const { return answers_; }

  private:
    enum class State { Ground, Escape, Csi, String, StringEscape };
    void take(uint8_t byte, std::string& other);
    void finish_csi(uint8_t final_byte, std::string& other);
    void finish_string();

    static constexpr size_t SEQUENCE_ROOM = 256;
    bool string_cut_ = false;  // the string was longer than SEQUENCE_ROOM
    State state_ = State::Ground;
    char string_kind_ = 0;  // '_' (APC), 'P' (DCS) or ']' (OSC)
    std::string sequence_;  // the bytes of the sequence being read, from ESC
    TerminalAnswers answers_;
};

// The outputs zep has for the terminal.
enum class Graphics { Auto, Kitty, Sixel, Iterm, Blocks, Sextants };
inline constexpr std::string_view GRAPHICS_ENVIRONMENT = "ZEP_GRAPHICS";
std::optional<Graphics> parse_graphics(std::string_view name);
std::string_view graphics_name(Graphics graphics);

// A multiplexer between zep and the terminal, from the environment.
enum class Multiplexer { None, Tmux, Screen };
Multiplexer multiplexer_from(const char* tmux, const char* sty, const char* term);

struct GraphicsSetting {
    Multiplexer multiplexer = Multiplexer::None;
    // tmux lets escape sequences through to the terminal around it.
    bool passthrough = false;
    // The terminal's name from the environment (TERM_PROGRAM, LC_TERMINAL),
    // which SSH and tmux pass on where XTVERSION cannot be asked.
    std::string terminal_program;
    bool kitty_window = false;  // KITTY_WINDOW_ID is set
};

struct GraphicsChoice {
    Graphics graphics = Graphics::Blocks;
    bool passthrough = false;  // each image wrapped for tmux
    std::string note;          // why not what was asked (one line), or empty
};
// What to show, given what was asked (Auto: the best the terminal has) and
// what the terminal answered.
GraphicsChoice choose_graphics(Graphics asked, const TerminalAnswers& answers,
                               const GraphicsSetting& setting);

}  // namespace terminal
