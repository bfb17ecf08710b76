// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The window's keys as SDL's events bring them, with no display: which are
// the window's own, which go to the demo and as what BIOS key word, and
// that a keypad key's text does not count it twice.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "pc/keyboard.hpp"
#include "window/window_keys.hpp"

namespace {

using window::KeyMeaning;
using window::WindowAction;

SDL_Keysym key(SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
    SDL_Keysym keysym{};
    keysym.scancode = scancode;
    keysym.sym = sym;
    keysym.mod = mod;
    return keysym;
}

struct KeyCase {
    const char* name;
    SDL_Keysym key;
    KeyMeaning pressed;   // the first press
    KeyMeaning repeated;  // held down, repeated by the system
};
void PrintTo(const KeyCase& c, std::ostream* out) {
    *out << c.name;
}

class WindowKey : public testing::TestWithParam<KeyCase> {};

TEST_P(WindowKey, MeansTheSameEveryTimeAndActsOnceWhenHeld) {
    const KeyCase& c = GetParam();
    window::WindowKeys keys;
    EXPECT_EQ(keys.key_down(c.key, false), c.pressed);
    EXPECT_EQ(keys.key_down(c.key, true), c.repeated);
    EXPECT_EQ(keys.key_down(c.key, false), c.pressed);
}

constexpr KeyMeaning NOTHING{};
constexpr KeyMeaning action(WindowAction a) {
    return {a, std::nullopt};
}
constexpr KeyMeaning demo(uint16_t word) {
    return {WindowAction::None, word};
}

INSTANTIATE_TEST_SUITE_P(
    Keys, WindowKey,
    testing::Values(
        KeyCase{"F11", key(SDL_SCANCODE_F11, SDLK_F11), action(WindowAction::ToggleFullscreen),
                NOTHING},
        KeyCase{"AltEnter", key(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT),
                action(WindowAction::ToggleFullscreen), NOTHING},
        KeyCase{"RightAltKeypadEnter", key(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_RALT),
                action(WindowAction::ToggleFullscreen), NOTHING},
        KeyCase{"EnterAlone", key(SDL_SCANCODE_RETURN, SDLK_RETURN), NOTHING, NOTHING},
        KeyCase{"F12", key(SDL_SCANCODE_F12, SDLK_F12), action(WindowAction::SaveScreenshot),
                NOTHING},
        KeyCase{"Pause", key(SDL_SCANCODE_PAUSE, SDLK_PAUSE), action(WindowAction::TogglePause),
                NOTHING},
        KeyCase{"F9", key(SDL_SCANCODE_F9, SDLK_F9), action(WindowAction::TogglePause), NOTHING},
        // F10 steps a frame on every repeat: held, the demo crawls on.
        KeyCase{"F10", key(SDL_SCANCODE_F10, SDLK_F10), action(WindowAction::StepFrame),
                action(WindowAction::StepFrame)},
        // Left and Right go on going while held; Home goes to the start once.
        KeyCase{"Left", key(SDL_SCANCODE_LEFT, SDLK_LEFT), action(WindowAction::GoBack),
                action(WindowAction::GoBack)},
        KeyCase{"Right", key(SDL_SCANCODE_RIGHT, SDLK_RIGHT), action(WindowAction::GoOn),
                action(WindowAction::GoOn)},
        KeyCase{"Home", key(SDL_SCANCODE_HOME, SDLK_HOME), action(WindowAction::GoToStart),
                NOTHING},
        KeyCase{"Escape", key(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE), demo(pc::KEY_ESC),
                demo(pc::KEY_ESC)},
        KeyCase{"KeypadPlus", key(SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS), demo(pc::KEY_KEYPAD_PLUS),
                demo(pc::KEY_KEYPAD_PLUS)},
        KeyCase{"KeypadMinus", key(SDL_SCANCODE_KP_MINUS, SDLK_KP_MINUS),
                demo(pc::KEY_KEYPAD_MINUS), demo(pc::KEY_KEYPAD_MINUS)},
        // The main keys' + and - come as typed text, whatever the layout.
        KeyCase{"MainPlus", key(SDL_SCANCODE_EQUALS, SDLK_PLUS, KMOD_SHIFT), NOTHING, NOTHING}),
    [](const testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST(WindowKeys, TypedTextGoesToTheDemoOnceAndAKeypadKeysTextIsLeftOut) {
    window::WindowKeys keys;
    EXPECT_EQ(keys.text_typed("+"), std::optional<uint16_t>(pc::KEY_PLUS));
    EXPECT_EQ(keys.text_typed("-"), std::optional<uint16_t>(pc::KEY_MINUS));
    // The keypad's + comes as a key press, then as text: the text is its echo.
    keys.key_down(key(SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS), false);
    EXPECT_EQ(keys.text_typed("+"), std::nullopt);
    // but only the text right after it: the next + is typed on its own.
    EXPECT_EQ(keys.text_typed("+"), std::optional<uint16_t>(pc::KEY_PLUS));
    // A key between the keypad key and the text makes the text the user's.
    keys.key_down(key(SDL_SCANCODE_KP_MINUS, SDLK_KP_MINUS), false);
    keys.key_down(key(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT), false);
    EXPECT_EQ(keys.text_typed("-"), std::optional<uint16_t>(pc::KEY_MINUS));
    // Text of more than one character (an input method) or not printable is none.
    EXPECT_EQ(keys.text_typed("ab"), std::nullopt);
    EXPECT_EQ(keys.text_typed("\x7f"), std::nullopt);
    EXPECT_EQ(keys.text_typed(""), std::nullopt);
    EXPECT_EQ(keys.text_typed("a"), std::optional<uint16_t>(pc::key_word_for_char('a')));
}

}  // namespace
