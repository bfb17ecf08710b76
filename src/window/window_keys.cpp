// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The window's keys, from SDL's events.
#include "window/window_keys.hpp"

#include "pc/keyboard.hpp"

namespace window {

namespace {

constexpr char FIRST_PRINTABLE = 0x20;
constexpr char LAST_PRINTABLE = 0x7E;

}  // namespace

KeyMeaning WindowKeys::key_down(const SDL_Keysym& key, bool repeat) {
    // Each key press forgets the character awaited from the keypad, so one whose text never came
    // cannot swallow a + typed later on another key.
    keypad_text_ = 0;
    const auto once = [repeat](WindowAction action) {
        // A repeat of a held key still ends here, with no action and no key for the demo.
        return KeyMeaning{repeat ? WindowAction::None : action, std::nullopt};
    };
    const bool enter = key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER;
    // Enter without Alt goes on to the switch and ends as an empty meaning.
    if (key.scancode == SDL_SCANCODE_F11 || (enter && (key.mod & KMOD_ALT) != 0)) {
        return once(WindowAction::ToggleFullscreen);
    }
    switch (key.scancode) {
        case SDL_SCANCODE_F12:
            return once(WindowAction::SaveScreenshot);
        case SDL_SCANCODE_PAUSE:
        case SDL_SCANCODE_F9:
            return once(WindowAction::TogglePause);
        case SDL_SCANCODE_F10:
            return {WindowAction::StepFrame, std::nullopt};
        case SDL_SCANCODE_LEFT:
            return {WindowAction::GoBack, std::nullopt};
        case SDL_SCANCODE_RIGHT:
            return {WindowAction::GoOn, std::nullopt};
        case SDL_SCANCODE_HOME:
            return once(WindowAction::GoToStart);
        case SDL_SCANCODE_KP_PLUS:
            keypad_text_ = '+';
            return {WindowAction::None, pc::KEY_KEYPAD_PLUS};
        case SDL_SCANCODE_KP_MINUS:
            keypad_text_ = '-';
            return {WindowAction::None, pc::KEY_KEYPAD_MINUS};
        default:
            break;
    }
    // Escape types no text, so text_typed would not deliver it.
    if (key.sym == SDLK_ESCAPE) return {WindowAction::None, pc::KEY_ESC};
    return {};
}

std::optional<uint16_t> WindowKeys::text_typed(const char* text) {
    // Counts bytes: a character beyond ASCII takes several in UTF-8 and is refused.
    const bool single = text[0] != '\0' && text[1] == '\0';
    const char typed = single ? text[0] : '\0';
    const bool from_keypad = typed != '\0' && typed == keypad_text_;
    // Cleared after one use: keypad + drops one "+" text, and the next counts.
    keypad_text_ = 0;
    if (!single || from_keypad || typed < FIRST_PRINTABLE || typed > LAST_PRINTABLE) {
        return std::nullopt;
    }
    return pc::key_word_for_char(typed);
}

}  // namespace window
