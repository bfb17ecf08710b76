// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers
//
// Writes zep-facts.js, the page's one home for what it knows of the demo and
// its module: the picture's size and palette, the frame rate, the data
// files' names, the scroll speeds, the command letters and the longest text,
// a glyph's limits, the keys' words, and the codes the module answers with. Each comes from
// the header the C++ takes it from, so the page cannot say otherwise.
// The web build compiles this for node and runs it (web/CMakeLists.txt).
//
//   node page_facts.js OUTPUT.js
#include <cstdio>
#include <fstream>
#include <iostream>
#include <span>
#include <sstream>
#include <string>
#include <string_view>

#include "demo/driver/driver.hpp"
#include "demo/scroller/scroll_text.hpp"
#include "formats/data_files.hpp"
#include "formats/font_format.hpp"
#include "formats/scroll_text_format.hpp"
#include "pc/keyboard.hpp"
#include "pc/screen_picture.hpp"
#include "pc/timing.hpp"
#include "web/browser/page_codes.hpp"

namespace {

// A JavaScript string of plain text (no quote or backslash in it).
std::string js_string(std::string_view text) {
    return "'" + std::string(text) + "'";
}

std::string names(std::span<const std::string_view> list) {
    std::string out = "[";
    for (const std::string_view name : list) {
        out += (out.size() > 1 ? ", " : "") + js_string(name);
    }
    return out + "]";
}

std::string palette() {
    std::string out = "[\n";
    for (const pc::Rgb& colour : pc::DEFAULT_PALETTE) {
        out += "  [" + std::to_string(colour.r) + ", " + std::to_string(colour.g) + ", " +
               std::to_string(colour.b) + "],\n";
    }
    return out + "]";
}

std::string facts() {
    std::ostringstream js;
    // The licence lines of the file written, not of this one:
    // REUSE-IgnoreStart
    js << "// SPDX-License-Identifier: GPL-2.0-or-later\n"
          "// SPDX-FileCopyrightText: The zep developers\n"
          // REUSE-IgnoreEnd
          "//\n"
          "// Written by the build (src/web/facts/page_facts_main.cpp) from the demo's\n"
          "// headers: change them there.\n\n"
          "/** The demo's picture, in pixels. */\n"
       << "export const PICTURE_WIDTH = " << pc::SCREEN_WIDTH << ";\n"
       << "export const PICTURE_HEIGHT = " << pc::SCREEN_HEIGHT << ";\n"
       << "/**\n * The adapter's default palette, RGB.\n * @type {ReadonlyArray<readonly [number, "
          "number, number]>}\n */\n"
       << "export const PALETTE = Object.freeze(" << palette() << ");\n"
       << "/** A frame of the demo: FRAME_DOTS dots of a DOT_CLOCK_HZ clock. */\n"
       << "export const DOT_CLOCK_HZ = " << pc::DOT_CLOCK_HZ << ";\n"
       << "export const FRAME_DOTS = " << pc::FRAME_DOTS << ";\n"
       << "export const DEMO_FPS = DOT_CLOCK_HZ / FRAME_DOTS;\n"
       << "/** The data files, in the order the demo reads them. */\n"
       << "export const DATA_FILE_NAMES = Object.freeze(" << names(formats::DATA_FILE_NAMES)
       << ");\n"
       << "export const FONT_FILE_NAME = " << js_string(formats::FONT_FILE_NAME) << ";\n"
       << "export const LOGO_FILE_NAMES = Object.freeze(" << names(formats::LOGO_FILE_NAMES)
       << ");\n"
       << "/** The scroll speed the demo starts at, and the range of its + and - keys. */\n"
       << "export const START_SCROLL_SPEED = " << demo::START_SCROLL_SPEED << ";\n"
       << "export const MIN_SCROLL_SPEED = " << demo::MIN_SCROLL_SPEED << ";\n"
       << "export const MAX_SCROLL_SPEED = " << demo::MAX_SCROLL_SPEED << ";\n"
       << "/** The scroll text's command letters; every text ends with the restart. */\n"
       << "export const COMMAND_LETTERS = " << js_string(demo::COMMAND_LETTERS) << ";\n"
       << "export const RESTART_LETTER = " << js_string(std::string(1, demo::RESTART_COMMAND))
       << ";\n"
       << "/** The most bytes a scroll text can have. */\n"
       << "export const MAX_TEXT_BYTES = " << formats::MAX_TEXT_BYTES << ";\n"
       << "/** A glyph's limits: points, lines, the least coordinate and the farthest point. */\n"
       << "export const GLYPH_POINT_LIMIT = " << formats::GLYPH_POINT_LIMIT << ";\n"
       << "export const GLYPH_LINE_LIMIT = " << formats::GLYPH_SEGMENT_LIMIT << ";\n"
       << "export const GLYPH_COORDINATE_MIN = " << formats::COORDINATE_MIN << ";\n"
       << "export const GLYPH_RADIUS_LIMIT = " << formats::POINT_RADIUS_LIMIT << ";\n"
       << "/** The BIOS key words of the keys the page hands the demo. */\n"
       << "export const KEY_WORDS = Object.freeze({ esc: " << pc::KEY_ESC
       << ", plus: " << pc::KEY_PLUS << ", minus: " << pc::KEY_MINUS
       << ", keypadPlus: " << pc::KEY_KEYPAD_PLUS << ", keypadMinus: " << pc::KEY_KEYPAD_MINUS
       << " });\n"
       << "/** What a run or an export returns besides the demo's exit status or frames. */\n"
       << "export const RUN_STOPPED = " << web::RUN_STOPPED << ";\n"
       << "export const RUN_REFUSED = " << web::RUN_REFUSED << ";\n"
       << "/** Module.page.takeCommand's answers. */\n"
       << "export const COMMAND_NONE = " << web::COMMAND_NONE << ";\n"
       << "export const COMMAND_TOGGLE_PAUSE = " << web::COMMAND_TOGGLE_PAUSE << ";\n"
       << "export const COMMAND_STEP_FRAME = " << web::COMMAND_STEP_FRAME << ";\n";
    return js.str();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: page_facts OUTPUT.js\n";
        return 2;
    }
    std::ofstream out(argv[1], std::ios::trunc);
    out << facts();
    out.close();
    if (!out) {
        std::cerr << "page_facts: cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
