// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers
//
// What the terminal answers when the front end asks it, as any terminal
// (or a program printing into it) might answer: the answers read, then the
// layout and every picture output opened from them, as the monitor opens
// them, and two frames drawn.
//
// Input: the answer bytes; then the size TIOCGWINSZ gives (columns, rows,
// width and height in pixels, 16 bits each, little-endian; 80 x 24 where
// missing); then colour bytes for two frames.
//
// Checked: the answers read whole and byte by byte agree, and so do the
// bytes handed back as keys; every number kept lies within what a real
// screen can be, the version is printable, the list of what was ignored
// short and each entry one safe line; the key decoder takes the same bytes
// as typed; each output's picture lies on the screen (above its last row
// for the images that could scroll it), no larger than the terminal's
// largest sixel image nor any screen; and where the screen is small
// enough to hold in memory, each image stream reads back without fault.
#include <cstdint>
#include <string>
#include <vector>

#include "pc/keyboard.hpp"
#include "support/image_terminal.hpp"
#include "target_support.hpp"
#include "terminal/iterm_encoder.hpp"
#include "terminal/kitty_encoder.hpp"
#include "terminal/output_opening.hpp"
#include "terminal/sixel_encoder.hpp"
#include "terminal/terminal_canvas.hpp"
#include "terminal/terminal_key_decoder.hpp"
#include "terminal/terminal_layout.hpp"
#include "terminal/terminal_query.hpp"

namespace {

using terminal::Graphics;

// A screen this many pixels or fewer is read back whole.
constexpr int64_t MOST_PIXELS_READ_BACK = 4'000'000;

terminal::TerminalAnswers read_answers(std::span<const uint8_t> bytes, size_t piece,
                                       std::string& other) {
    terminal::TerminalQuery query;
    for (size_t i = 0; i < bytes.size(); i += piece) {
        query.feed(bytes.subspan(i, std::min(piece, bytes.size() - i)), other);
    }
    return query.answers();
}

bool same(const terminal::TerminalAnswers& a, const terminal::TerminalAnswers& b) {
    return a.kitty_graphics == b.kitty_graphics && a.attributes_seen == b.attributes_seen &&
           a.attributes == b.attributes && a.version == b.version &&
           a.window_width_px == b.window_width_px && a.window_height_px == b.window_height_px &&
           a.cell_width_px == b.cell_width_px && a.cell_height_px == b.cell_height_px &&
           a.status_reports == b.status_reports && a.sixel_max_width_px == b.sixel_max_width_px &&
           a.sixel_max_height_px == b.sixel_max_height_px &&
           a.synchronized_output == b.synchronized_output &&
           a.private_colour_registers == b.private_colour_registers && a.ignored == b.ignored;
}

bool zero_or_within(int value, int most) {
    return value == 0 || (value >= 1 && value <= most);
}

void check_answers(const terminal::TerminalAnswers& a) {
    if (!zero_or_within(a.cell_width_px, terminal::MAX_CELL_PX) ||
        !zero_or_within(a.cell_height_px, terminal::MAX_CELL_PX) ||
        (a.cell_width_px == 0) != (a.cell_height_px == 0)) {
        fuzz::finding("a cell size beyond any screen was kept");
    }
    if (!zero_or_within(a.window_width_px, terminal::MAX_SCREEN_PX) ||
        !zero_or_within(a.window_height_px, terminal::MAX_SCREEN_PX) ||
        !zero_or_within(a.sixel_max_width_px, terminal::MAX_SCREEN_PX) ||
        !zero_or_within(a.sixel_max_height_px, terminal::MAX_SCREEN_PX)) {
        fuzz::finding("a window or sixel size beyond any screen was kept");
    }
    for (const int attribute : a.attributes) {
        if (attribute < 0 || attribute > 9999) fuzz::finding("an attribute beyond any was kept");
    }
    for (const char c : a.version) {
        if (c < 0x20 || c > 0x7E) fuzz::finding("a version that is no printable name was kept");
    }
    if (a.ignored.size() > 4) fuzz::finding("more ignored answers than a line names");
    for (const std::string& what : a.ignored) fuzz::require_one_line(what);
}

struct Size {
    int columns = 80;
    int rows = 24;
    int width_px = 0;
    int height_px = 0;
};

Size window_size(std::span<const uint8_t> bytes) {
    Size size;
    int* fields[] = {&size.columns, &size.rows, &size.width_px, &size.height_px};
    for (size_t i = 0; i < 4 && 2 * i + 1 < bytes.size(); ++i) {
        *fields[i] = bytes[2 * i] | bytes[2 * i + 1] << 8;
    }
    return size;
}

void check_output(Graphics graphics, const terminal::TerminalAnswers& answers,
                  const terminal::TerminalSize& size, terminal::CellSize cell,
                  const pc::Picture (&frames)[2]) {
    terminal::OpenedOutput opened =
        terminal::open_output(graphics, answers, terminal::ColourDepth::TrueColour);
    opened.output->fit(size.columns, size.rows, cell);
    // On the screen, and for the images that could scroll it, above its last row.
    const auto within = [&](int left, int top, int columns, int rows, bool last_row_free) {
        const int usable = last_row_free ? std::max(size.rows - 1, 1) : size.rows;
        if (left < 0 || top < 0 || columns < 1 || rows < 1 || left + columns > size.columns ||
            top + rows > usable) {
            fuzz::finding("a picture beyond the screen");
        }
    };
    if (const auto* sixel = dynamic_cast<const terminal::SixelEncoder*>(opened.output.get())) {
        const terminal::PixelPlacement& p = sixel->placement();
        // A terminal that says no limit is given the window's pixels.
        const int most_width =
            answers.sixel_max_width_px > 0 ? answers.sixel_max_width_px : terminal::MAX_SCREEN_PX;
        if (p.width_px > most_width || p.width_px > terminal::MAX_SCREEN_PX ||
            p.height_px > terminal::MAX_SCREEN_PX) {
            fuzz::finding("a sixel picture larger than the terminal shows or any screen");
        }
        const int columns = (p.width_px + cell.width_px - 1) / cell.width_px;
        const int rows = (p.height_px + cell.height_px - 1) / cell.height_px;
        within(p.left, p.top, columns, rows, true);
    } else if (const auto* kitty =
                   dynamic_cast<const terminal::KittyEncoder*>(opened.output.get())) {
        const terminal::CellRect& r = kitty->cells();
        within(r.left, r.top, r.columns, r.rows, false);
    } else if (const auto* iterm =
                   dynamic_cast<const terminal::ItermEncoder*>(opened.output.get())) {
        const terminal::CellRect& r = iterm->cells();
        within(r.left, r.top, r.columns, r.rows, true);
    } else if (const auto* blocks =
                   dynamic_cast<const terminal::TerminalCanvas*>(opened.output.get())) {
        const auto& r = blocks->area();
        within(r.left, r.top, std::max(r.columns, 1), std::max(r.rows, 1), false);
    }
    const bool image =
        graphics == Graphics::Kitty || graphics == Graphics::Sixel || graphics == Graphics::Iterm;
    const bool small =
        int64_t{size.columns} * cell.width_px * size.rows * cell.height_px <= MOST_PIXELS_READ_BACK;
    testing_support::ImageTerminal screen(size.columns, size.rows, cell);
    screen.feed(opened.greeting);
    for (const pc::Picture& frame : frames) {
        std::string bytes;
        opened.output->render(frame, bytes);
        if (image && small) screen.feed(bytes);
    }
    if (!screen.fault().empty())
        fuzz::finding("an image stream the terminal cannot read: " + screen.fault());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto parts = fuzz::split_parts(std::span(data, size));
    const std::span<const uint8_t> answer_bytes = fuzz::part_or_empty(parts, 0);

    std::string other_whole;
    std::string other_bytes;
    const terminal::TerminalAnswers answers =
        read_answers(answer_bytes, answer_bytes.size() + 1, other_whole);
    if (!same(answers, read_answers(answer_bytes, 1, other_bytes)) || other_whole != other_bytes) {
        fuzz::finding("the answers read whole and byte by byte differ");
    }
    check_answers(answers);

    // The same bytes typed during the run: only keys reach the machine.
    terminal::TerminalKeyDecoder keys;
    pc::Keyboard keyboard;
    keys.feed(answer_bytes, 0, keyboard);
    keys.tick(1'000'000, keyboard);

    const Size given = window_size(fuzz::part_or_empty(parts, 1));
    std::vector<std::string> ignored;
    const terminal::TerminalSize window = terminal::bounded_size(
        {given.columns, given.rows, given.width_px, given.height_px}, ignored);
    const terminal::CellSize cell = terminal::cell_size(window, answers);
    if (cell.width_px < 1 || cell.height_px < 1 || cell.width_px > terminal::MAX_CELL_PX ||
        cell.height_px > terminal::MAX_CELL_PX) {
        fuzz::finding("a cell beyond any screen");
    }
    for (const std::string& what : ignored) fuzz::require_one_line(what);

    size_t next = 0;
    const std::span<const uint8_t> colours = fuzz::part_or_empty(parts, 2);
    const pc::Picture frames[2] = {fuzz::picture_from_colours(colours, next),
                                   fuzz::picture_from_colours(colours, next)};
    for (const Graphics graphics : {Graphics::Kitty, Graphics::Sixel, Graphics::Iterm,
                                    Graphics::Blocks, Graphics::Sextants}) {
        check_output(graphics, answers, window, cell, frames);
    }
    return 0;
}
