// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "terminal/terminal_query.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <limits>

#include "terminal/terminal_layout.hpp"

namespace terminal {

namespace {

constexpr uint8_t ESC = 0x1B;
constexpr uint8_t BEL = 0x07;
// The graphics query's image number; its answer names it.
constexpr std::string_view KITTY_QUERY_ID = "i=31";

// The kitty graphics query comes first: inside a multiplexer, which would
// take it for a title, the rest is sent without it.
constexpr std::string_view KITTY_QUESTION = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
constexpr std::string_view QUESTION =
    "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\"  // kitty graphics
    "\x1b[>0q"                                    // XTVERSION
    "\x1b[14t"                                    // the window in pixels
    "\x1b[16t"                                    // a cell in pixels
    "\x1b[?2026$p"                                // synchronized output
    "\x1b[?1070$p"                                // private sixel colour registers
    "\x1b[?2;4;0S"                                // the largest sixel image (XTSMGRAPHICS)
    "\x1b[5n"                                     // a status report
    "\x1b[c";                                     // DA1, answered last

// The order must follow the Graphics enumerators, because the index is cast to and from the enum:
// "sixel" is at 2, as is Graphics::Sixel.
constexpr std::array<std::string_view, 6> GRAPHICS_NAMES{"auto",  "kitty",  "sixel",
                                                         "iterm", "blocks", "sextants"};

// The numbers of a CSI's parameters ("1;22;4" gives 1, 22, 4; an empty one
// is 0, one beyond an int the int's limit, which no bound lets through);
// nullopt when a parameter is no number.
std::optional<std::vector<int>> numbers(std::string_view text) {
    std::vector<int> values;
    while (true) {
        const size_t end = std::min(text.find(';'), text.size());
        int value = 0;
        const std::string_view part = text.substr(0, end);
        if (!part.empty()) {
            const auto [ptr, error] =
                std::from_chars(part.data(), part.data() + part.size(), value);
            if (ptr != part.data() + part.size()) return std::nullopt;
            if (error == std::errc::result_out_of_range) {
                value = part[0] == '-' ? std::numeric_limits<int>::min()
                                       : std::numeric_limits<int>::max();
            } else if (error != std::errc{}) {
                return std::nullopt;
            }
        }
        values.push_back(value);
        if (end == text.size()) return values;
        text.remove_prefix(end + 1);
    }
}

bool starts_with(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

bool within(int value, int low, int high) {
    return value >= low && value <= high;
}

// "cell 352x1700035173 px", from the answer's own numbers.
std::string size_words(std::string_view what, int width, int height) {
    return std::string(what) + " " + std::to_string(width) + "x" + std::to_string(height) + " px";
}

// A version is shown as the terminal's name: printable ASCII only.
bool printable(std::string_view text) {
    for (const char c : text) {
        if (c < 0x20 || c > 0x7E) return false;
    }
    return true;
}

// The DA1 attributes that are numbers a terminal lists (VT510's go to 64;
// allowed here up to four digits).
constexpr int MAX_ATTRIBUTE = 9999;

}  // namespace

std::string_view terminal_question(bool kitty_query) {
    static_assert(QUESTION.substr(0, KITTY_QUESTION.size()) == KITTY_QUESTION);
    return kitty_query ? QUESTION : QUESTION.substr(KITTY_QUESTION.size());
}

bool TerminalAnswers::sixel() const {
    for (const int attribute : attributes) {
        if (attribute == 4) return true;
    }
    return false;
}

void TerminalQuery::feed(std::span<const uint8_t> bytes, std::string& other) {
    for (const uint8_t byte : bytes) take(byte, other);
}

void TerminalQuery::take(uint8_t byte, std::string& other) {
    switch (state_) {
        case State::Ground:
            if (byte == ESC) {
                state_ = State::Escape;
                sequence_.assign(1, static_cast<char>(byte));
            } else {
                other.push_back(static_cast<char>(byte));
            }
            break;
        case State::Escape:
            sequence_.push_back(static_cast<char>(byte));
            if (byte == '[') {
                state_ = State::Csi;
            } else if (byte == '_' || byte == 'P' || byte == ']') {
                state_ = State::String;
                string_kind_ = static_cast<char>(byte);
                string_cut_ = false;
            } else {
                // No answer: a key (Esc, Alt+key); it is the decoder's.
                state_ = State::Ground;
                other.append(sequence_);
            }
            break;
        case State::Csi:
            sequence_.push_back(static_cast<char>(byte));
            if (byte >= 0x40 && byte <= 0x7E) {
                state_ = State::Ground;
                finish_csi(byte, other);
            } else if (byte < 0x20 || sequence_.size() > SEQUENCE_ROOM) {
                state_ = State::Ground;
                other.append(sequence_);
            }
            break;
        case State::String:
            if (byte == ESC) {
                state_ = State::StringEscape;
            } else if (byte == BEL) {
                state_ = State::Ground;
                finish_string();
            } else if (sequence_.size() < SEQUENCE_ROOM) {
                sequence_.push_back(static_cast<char>(byte));
            } else {
                string_cut_ = true;
            }
            break;
        case State::StringEscape:
            // ESC \ ends the string; anything else after ESC ends it too and
            // starts a sequence of its own.
            state_ = State::Ground;
            finish_string();
            if (byte != '\\') {
                state_ = State::Escape;
                sequence_.assign(1, static_cast<char>(ESC));
                take(byte, other);
            }
            break;
    }
}

void TerminalQuery::finish_csi(uint8_t final_byte, std::string& other) {
    // sequence_ is ESC [ parameters final.
    const std::string_view parameters = std::string_view(sequence_).substr(2, sequence_.size() - 3);
    if (final_byte == 'c' && starts_with(parameters, "?")) {
        // DA1 ends the answers even where its attributes are nonsense: they
        // are then ignored, the rest kept.
        answers_.attributes_seen = true;
        answers_.attributes.clear();
        const auto values = numbers(parameters.substr(1));
        if (!values) {
            note_ignored(answers_.ignored, "device attributes that are no numbers");
            return;
        }
        for (size_t i = 1; i < values->size(); ++i) {
            if (within((*values)[i], 0, MAX_ATTRIBUTE)) {
                answers_.attributes.push_back((*values)[i]);
            } else {
                note_ignored(answers_.ignored, "device attribute " + std::to_string((*values)[i]));
            }
        }
        return;
    } else if (final_byte == 't') {
        const auto values = numbers(parameters);
        if (values && values->size() == 3 && ((*values)[0] == 4 || (*values)[0] == 6)) {
            const bool window = (*values)[0] == 4;
            const int height = (*values)[1];
            const int width = (*values)[2];
            const int most = window ? MAX_SCREEN_PX : MAX_CELL_PX;
            if (width == 0 && height == 0) return;  // not known: no answer
            if (!within(width, 1, most) || !within(height, 1, most)) {
                note_ignored(answers_.ignored,
                             size_words(window ? "window" : "cell", width, height));
                return;
            }
            (window ? answers_.window_width_px : answers_.cell_width_px) = width;
            (window ? answers_.window_height_px : answers_.cell_height_px) = height;
            return;
        }
    } else if (final_byte == 'S' && starts_with(parameters, "?")) {
        const auto values = numbers(parameters.substr(1));
        if (values && values->size() == 4 && (*values)[0] == 2 && (*values)[1] == 0) {
            const int width = (*values)[2];
            const int height = (*values)[3];
            if (width < 1 || height < 1) {
                note_ignored(answers_.ignored, size_words("largest sixel image", width, height));
                return;
            }
            answers_.sixel_max_width_px = std::min(width, MAX_SCREEN_PX);
            answers_.sixel_max_height_px = std::min(height, MAX_SCREEN_PX);
            return;
        }
        // Another status (no sixel geometry to tell): no answer of use.
        if (values && values->size() >= 2 && (*values)[0] == 2) return;
    } else if (final_byte == 'n' && parameters == "0") {
        answers_.status_reports = true;
        return;
    } else if (final_byte == 'y' && starts_with(parameters, "?") && parameters.back() == '$') {
        // DECRPM: ? mode ; state $ y, the state 1 (set), 2 (reset), 3 or 4
        // (fixed) or 0 (not known).
        const auto values = numbers(parameters.substr(1, parameters.size() - 2));
        if (values && values->size() == 2 && ((*values)[0] == 2026 || (*values)[0] == 1070)) {
            const int state = (*values)[1];
            if (!within(state, 0, 4)) {
                note_ignored(answers_.ignored, "mode " + std::to_string((*values)[0]) +
                                                   " in state " + std::to_string(state));
                return;
            }
            const std::optional<bool> known = state == 1 || state == 3 ? std::optional<bool>(true)
                                              : state == 2 || state == 4
                                                  ? std::optional<bool>(false)
                                                  : std::nullopt;
            if ((*values)[0] == 2026) {
                answers_.synchronized_output = state == 1 || state == 2;
                return;
            }
            if ((*values)[0] == 1070) {
                answers_.private_colour_registers = known;
                return;
            }
        }
    }
    other.append(sequence_);  // a key's sequence
}

void TerminalQuery::finish_string() {
    // sequence_ is ESC, the kind, then the string's text.
    const std::string_view text = std::string_view(sequence_).substr(2);
    if (string_kind_ == '_' && starts_with(text, "G")) {
        // G keys ; message: OK or an error's name.
        const size_t semicolon = text.find(';');
        if (semicolon != std::string_view::npos) {
            const std::string_view keys = text.substr(1, semicolon - 1);
            if (keys.find(KITTY_QUERY_ID) != std::string_view::npos &&
                text.substr(semicolon + 1) == "OK") {
                answers_.kitty_graphics = true;
            }
        }
    } else if (string_kind_ == 'P' && starts_with(text, ">|")) {
        if (string_cut_ || !printable(text.substr(2))) {
            note_ignored(answers_.ignored, "a version that is no printable name");
            return;
        }
        answers_.version = std::string(text.substr(2));
    }
}

std::optional<Graphics> parse_graphics(std::string_view name) {
    for (size_t i = 0; i < GRAPHICS_NAMES.size(); ++i) {
        if (name == GRAPHICS_NAMES[i]) return static_cast<Graphics>(i);
    }
    return std::nullopt;
}

std::string_view graphics_name(Graphics graphics) {
    return GRAPHICS_NAMES[static_cast<size_t>(graphics)];
}

Multiplexer multiplexer_from(const char* tmux, const char* sty, const char* term) {
    // The variables outrank TERM, and tmux outranks screen when both are set. TERM is matched by
    // prefix, so "screen-256color" counts as screen.
    if (tmux != nullptr && *tmux != '\0') return Multiplexer::Tmux;
    if (sty != nullptr && *sty != '\0') return Multiplexer::Screen;
    const std::string_view name = term != nullptr ? term : "";
    if (starts_with(name, "tmux")) return Multiplexer::Tmux;
    if (starts_with(name, "screen")) return Multiplexer::Screen;
    return Multiplexer::None;
}

namespace {

// iTerm2 and WezTerm show OSC 1337 images.
bool names_iterm_images(std::string_view name) {
    return starts_with(name, "iTerm2") || starts_with(name, "iTerm.app") ||
           starts_with(name, "WezTerm");
}

}  // namespace

GraphicsChoice choose_graphics(Graphics asked, const TerminalAnswers& answers,
                               const GraphicsSetting& setting) {
    // These are drawn with characters, so neither the answers nor a multiplexer matters.
    if (asked == Graphics::Blocks || asked == Graphics::Sextants) return {asked, false, ""};
    const bool iterm_named =
        names_iterm_images(answers.version) || names_iterm_images(setting.terminal_program);
    switch (setting.multiplexer) {
        case Multiplexer::None:
            // An explicit request is followed even when the terminal did not report that format.
            if (asked != Graphics::Auto) return {asked, false, ""};
            if (answers.kitty_graphics) return {Graphics::Kitty, false, ""};
            if (answers.sixel()) return {Graphics::Sixel, false, ""};
            if (iterm_named) return {Graphics::Iterm, false, ""};
            return {Graphics::Blocks, false, ""};
        case Multiplexer::Screen:
            return {Graphics::Blocks, false,
                    "inside GNU screen, which lets no images through: half-blocks"};
        case Multiplexer::Tmux:
            break;
    }
    // tmux answered for itself; built with sixel, it shows sixel images.
    if ((asked == Graphics::Auto || asked == Graphics::Sixel) && answers.sixel()) {
        return {Graphics::Sixel, false, ""};
    }
    if (!setting.passthrough) {
        return {Graphics::Blocks, false,
                "inside tmux without allow-passthrough: half-blocks (tmux set -g "
                "allow-passthrough on lets images through)"};
    }
    if (asked != Graphics::Auto) return {asked, true, ""};
    if (setting.kitty_window) return {Graphics::Kitty, true, ""};
    // Only the environment's name counts here; answers.version would be tmux's own reply.
    if (names_iterm_images(setting.terminal_program)) return {Graphics::Iterm, true, ""};
    return {Graphics::Blocks, false,
            "inside tmux, whose terminal cannot be asked what it shows: half-blocks "
            "(--graphics kitty, sixel or iterm sends images through)"};
}

}  // namespace terminal
