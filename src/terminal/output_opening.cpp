// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers
#include "terminal/output_opening.hpp"

#include <string_view>

#include "terminal/iterm_encoder.hpp"
#include "terminal/kitty_encoder.hpp"
#include "terminal/sextant_canvas.hpp"
#include "terminal/sixel_encoder.hpp"
#include "terminal/terminal_canvas.hpp"

namespace terminal {

namespace {

// Sixel colour registers shared by all images, and back to private ones.
constexpr std::string_view SHARED_REGISTERS = "\x1b[?1070l";
constexpr std::string_view PRIVATE_REGISTERS = "\x1b[?1070h";

}  // namespace

OpenedOutput open_output(Graphics graphics, const TerminalAnswers& answers, ColourDepth depth) {
    OpenedOutput opened;
    switch (graphics) {
        case Graphics::Kitty:
            opened.output = std::make_unique<KittyEncoder>();
            break;
        case Graphics::Sixel: {
            auto sixel = std::make_unique<SixelEncoder>();
            if (answers.sixel_max_width_px > 0 && answers.sixel_max_height_px > 0) {
                sixel->set_max_size(answers.sixel_max_width_px, answers.sixel_max_height_px);
            }
            // Where the terminal can share its colour registers, the 16
            // colours are set once, and its own way is restored at the end.
            if (answers.private_colour_registers.has_value()) {
                sixel->set_registers_shared(true);
                opened.greeting += SHARED_REGISTERS;
                if (*answers.private_colour_registers) opened.farewell += PRIVATE_REGISTERS;
            }
            opened.output = std::move(sixel);
            break;
        }
        case Graphics::Iterm:
            opened.output = std::make_unique<ItermEncoder>();
            break;
        case Graphics::Sextants:
            opened.output = std::make_unique<SextantCanvas>(depth);
            break;
        case Graphics::Auto:
        case Graphics::Blocks:
            opened.output = std::make_unique<TerminalCanvas>(depth);
            break;
    }
    return opened;
}

}  // namespace terminal
