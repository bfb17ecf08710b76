// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers
//
// The image outputs' updates against fresh images: sixel (its own colour
// registers or shared ones), kitty and iTerm2 are given a sequence of
// frames, each a fuzzed change of the last (pixels, a rectangle, a whole
// new picture), now and then a lost screen or a new size, and what the
// stream leaves on a pretend terminal (support/image_terminal) is compared
// after every frame with what a fresh output's first image of that frame
// leaves.
//
// Input: the output (0 sixel, 1 sixel with shared registers, 2 kitty,
// 3 iTerm2), columns, rows, a cell's width and height (a byte each); then
// six bytes per frame: what changes (low 3 bits: 0 to 2 a pixel, 3 a
// rectangle, 4 the colour bytes that follow as a picture, 5 the screen
// lost, 6 a new size, 7 nothing), x, y, width, height, colour.
//
// Checked: every stream reads back without fault, and after every frame
// the screen equals a fresh image's.
#include <cstdint>
#include <memory>
#include <string>

#include "support/image_terminal.hpp"
#include "target_support.hpp"
#include "terminal/iterm_encoder.hpp"
#include "terminal/kitty_encoder.hpp"
#include "terminal/sixel_encoder.hpp"

namespace {

constexpr size_t EVENT_BYTES = 6;
constexpr size_t MAX_FRAMES = 48;

struct Screen {
    int columns;
    int rows;
    terminal::CellSize cell;
};

// Up to 160 x 64 cells of 16 x 32 pixels: every layout the outputs have,
// small enough to compare whole.
Screen screen_from(uint8_t columns, uint8_t rows, uint8_t width, uint8_t height) {
    return {1 + columns % 160, 2 + rows % 63, {1 + width % 16, 1 + height % 32}};
}

std::unique_ptr<terminal::PictureOutput> make_output(int kind) {
    switch (kind) {
        case 0:
        case 1: {
            auto sixel = std::make_unique<terminal::SixelEncoder>();
            sixel->set_registers_shared(kind == 1);
            return sixel;
        }
        case 2:
            return std::make_unique<terminal::KittyEncoder>();
        default:
            return std::make_unique<terminal::ItermEncoder>();
    }
}

testing_support::ImageTerminal terminal_for(const Screen& screen, bool shared) {
    testing_support::ImageTerminal terminal(screen.columns, screen.rows, screen.cell);
    terminal.set_shared_registers(shared);
    return terminal;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto parts = fuzz::split_parts(std::span(data, size));
    const std::span<const uint8_t> settings = fuzz::part_or_empty(parts, 0);
    const auto setting = [&](size_t i) { return i < settings.size() ? settings[i] : uint8_t{0}; };
    const int kind = setting(0) % 4;
    const bool shared = kind == 1;
    Screen screen = screen_from(setting(1), setting(2), setting(3), setting(4));

    const std::unique_ptr<terminal::PictureOutput> output = make_output(kind);
    output->fit(screen.columns, screen.rows, screen.cell);
    testing_support::ImageTerminal shown = terminal_for(screen, shared);

    const std::span<const uint8_t> events = fuzz::part_or_empty(parts, 1);
    pc::Picture picture{};
    size_t next_colour = 0;
    for (size_t at = 0, frame = 0; frame < MAX_FRAMES && (at < events.size() || frame == 0);
         at += EVENT_BYTES, ++frame) {
        const auto event = [&](size_t i) {
            return at + i < events.size() ? events[at + i] : uint8_t{0};
        };
        const int x = event(1) * pc::SCREEN_WIDTH / 256;
        const int y = event(2) * pc::SCREEN_HEIGHT / 256;
        const auto colour = static_cast<uint8_t>(event(5) & 0x0F);
        switch (event(0) & 7) {
            case 0:
            case 1:
            case 2:
                picture[y * pc::SCREEN_WIDTH + x] = colour;
                break;
            case 3:
                for (int row = y; row < std::min(y + event(4) % 64, pc::SCREEN_HEIGHT); ++row) {
                    for (int column = x; column < std::min(x + event(3) % 64, pc::SCREEN_WIDTH);
                         ++column) {
                        picture[row * pc::SCREEN_WIDTH + column] = colour;
                    }
                }
                break;
            case 4:
                // The event bytes from here on, as colours.
                next_colour = at;
                picture = fuzz::picture_from_colours(events, next_colour);
                break;
            case 5:
                output->invalidate();  // the screen was used by another program
                shown = terminal_for(screen, shared);
                break;
            case 6:
                screen = screen_from(event(1), event(2), event(3), event(4));
                output->fit(screen.columns, screen.rows, screen.cell);
                shown = terminal_for(screen, shared);
                break;
            default:
                break;
        }
        std::string bytes;
        output->render(picture, bytes);
        shown.feed(bytes);
        if (!shown.fault().empty())
            fuzz::finding("an update the terminal cannot read: " + shown.fault());

        const std::unique_ptr<terminal::PictureOutput> fresh_output = make_output(kind);
        fresh_output->fit(screen.columns, screen.rows, screen.cell);
        std::string fresh_bytes;
        fresh_output->render(picture, fresh_bytes);
        testing_support::ImageTerminal fresh = terminal_for(screen, shared);
        fresh.feed(fresh_bytes);
        if (!fresh.fault().empty())
            fuzz::finding("a fresh image the terminal cannot read: " + fresh.fault());
        const std::string difference = shown.difference(fresh);
        if (!difference.empty()) {
            fuzz::finding("after frame " + std::to_string(frame) +
                          " the updates show other than a fresh image: " + difference);
        }
    }
    return 0;
}
