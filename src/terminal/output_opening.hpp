// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers
//
// The picture output for what was chosen, set up from what the terminal
// answered: sixel within the largest image it shows and with its colour
// registers shared where it can share them (a greeting sets that, and the
// farewell restores its own way).
#pragma once

#include <memory>
#include <string>

#include "terminal/picture_output.hpp"
#include "terminal/terminal_colours.hpp"
#include "terminal/terminal_query.hpp"

namespace terminal {

struct OpenedOutput {
    std::unique_ptr<PictureOutput> output;
    std::string greeting;  // sent once before the first picture
    std::string farewell;  // sent after the output's own farewell
};
OpenedOutput open_output(Graphics graphics, const TerminalAnswers& answers, ColourDepth depth);

}  // namespace terminal
