// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "web/browser/browser_page.hpp"

#include <emscripten.h>

#include <cstddef>

#include "picture/rgba_palette.hpp"

namespace {

// The page's side of each call. A key word is 0 to FFFFh; -1 means none.
EM_ASYNC_JS(double, zep_page_next_refresh, (), { return await Module.page.nextRefresh(); });
EM_ASYNC_JS(void, zep_page_take_turn, (), { await Module.page.takeTurn(); });
// The page's answer may be any JavaScript value; the test turns it into the 1 or 0 that an int can
// carry.
EM_JS(int, zep_page_was_hidden, (), { return Module.page.wasHidden() ? 1 : 0; });
EM_JS(int, zep_page_stop_requested, (), { return Module.page.stopRequested() ? 1 : 0; });
EM_JS(int, zep_page_take_key, (), { return Module.page.takeKey(); });
// 0 pause or go on, 1 one frame on; -1 means none.
EM_JS(int, zep_page_take_command, (), { return Module.page.takeCommand(); });
// A frame number, or -1 for none.
EM_JS(double, zep_page_take_position, (), { return Module.page.takePosition(); });
EM_JS(void, zep_page_pause_changed, (int paused),
      { Module.page.pauseChanged(paused ? true : false); });
// subarray gives a view of the module's memory, not a copy, so the pixels behind it change when
// the next picture is converted.
EM_JS(void, zep_page_present, (const uint8_t* rgba, size_t bytes),
      { Module.page.present(HEAPU8.subarray(rgba, rgba + bytes)); });
EM_JS(void, zep_page_frame_shown, (double frames, int scroll_speed),
      { Module.page.frameShown(frames, scroll_speed); });
EM_JS(void, zep_page_console_output, (const uint8_t* text, size_t bytes), {
    // One character for each of the PC's bytes; the demo's own texts are ASCII.
    let characters = "";
    for (let i = text; i < text + bytes; ++i) characters += String.fromCharCode(HEAPU8[i]);
    Module.page.consoleOutput(characters);
});
EM_JS(void, zep_page_video_mode_restored, (), { Module.page.videoModeRestored(); });

// These numbers are the page's side of the agreement noted at zep_page_take_command; change both
// together.
constexpr int COMMAND_TOGGLE_PAUSE = 0;
constexpr int COMMAND_STEP_FRAME = 1;

}  // namespace

namespace web {

// Returns only when the page's promise settles. Until then the C++ stack is suspended and the
// page's script goes on running.
double BrowserPage::next_refresh() {
    return zep_page_next_refresh();
}

void BrowserPage::take_turn() {
    zep_page_take_turn();
}

double BrowserPage::now_ms() {
    return emscripten_get_now();
}

bool BrowserPage::was_hidden() {
    return zep_page_was_hidden() != 0;
}

bool BrowserPage::stop_requested() {
    return zep_page_stop_requested() != 0;
}

std::optional<uint16_t> BrowserPage::take_key() {
    const int key = zep_page_take_key();
    // The range is checked before the cast narrows to 16 bits: otherwise -1 would come out as key
    // FFFFh and 10000h as key 0.
    if (key < 0 || key > 0xFFFF) return std::nullopt;
    return static_cast<uint16_t>(key);
}

std::optional<PageCommand> BrowserPage::take_command() {
    switch (zep_page_take_command()) {
        case COMMAND_TOGGLE_PAUSE:
            return PageCommand::TogglePause;
        case COMMAND_STEP_FRAME:
            return PageCommand::StepFrame;
        // Takes in -1 and every number without a command of its own.
        default:
            return std::nullopt;
    }
}

std::optional<uint64_t> BrowserPage::take_position() {
    const double position = zep_page_take_position();
    // Written as a negation so that NaN also counts as none, since every comparison with NaN is
    // false and converting it to an integer is undefined. A fraction is dropped: 12.7 gives frame
    // 12.
    if (!(position >= 0)) return std::nullopt;
    return static_cast<uint64_t>(position);
}

void BrowserPage::present(const pc::Picture& picture) {
    // The conversion fills the member array, which is reused for each picture, so the pixels need
    // neither a new allocation nor room on the stack.
    picture::to_rgba(picture, rgba_);
    // sizeof gives the array's length in bytes, four for each pixel, which is the unit the view
    // over HEAPU8 counts in.
    zep_page_present(reinterpret_cast<const uint8_t*>(rgba_.data()), sizeof rgba_);
}

void BrowserPage::frame_shown(uint64_t frames, int scroll_speed) {
    // The count crosses as a double, JavaScript's number type, which holds whole numbers exactly
    // up to 2 to the power 53.
    zep_page_frame_shown(static_cast<double>(frames), scroll_speed);
}

void BrowserPage::console_output(std::string_view text) {
    // The length goes along because a string_view need not end with a NUL.
    zep_page_console_output(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

void BrowserPage::video_mode_restored() {
    zep_page_video_mode_restored();
}

void BrowserPage::pause_changed(bool paused) {
    zep_page_pause_changed(paused ? 1 : 0);
}

}  // namespace web
