// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// Entering and leaving fullscreen.
#include "window/sdl/window_fullscreen.hpp"

#include <SDL.h>

#include <array>
#include <cstdio>
#include <vector>

#include "present/display_mode_choice.hpp"
#include "present/frame_clock.hpp"
#include "window/sdl/window_manager.hpp"

namespace window {

namespace {

// The display's mode that suits the demo, if it lists one and the desktop's does not.
std::optional<SDL_DisplayMode> demo_mode(int display) {
    SDL_DisplayMode desktop{};
    // A negative index is how SDL reports that it could not tell the window's display.
    if (display < 0 || SDL_GetDesktopDisplayMode(display, &desktop) != 0) return std::nullopt;
    std::vector<SDL_DisplayMode> listed;
    std::vector<present::DisplayMode> modes;
    const int count = SDL_GetNumDisplayModes(display);
    // A failed count is negative, so the loop does not run and the choice is made from an empty
    // list.
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode{};
        // A mode that cannot be read is left out of both lists, which keeps their indices equal:
        // `chosen` is an index into `modes` but is used on `listed`.
        if (SDL_GetDisplayMode(display, i, &mode) != 0) continue;
        listed.push_back(mode);
        modes.push_back({mode.w, mode.h, static_cast<double>(mode.refresh_rate)});
    }
    const auto chosen = present::choose_display_mode(
        modes, {desktop.w, desktop.h, static_cast<double>(desktop.refresh_rate)});
    if (!chosen) return std::nullopt;
    return listed[*chosen];
}

}  // namespace

std::optional<std::string> WindowFullscreen::enter(SDL_Window* window) {
    // Entering twice would save the covering window's place and size as the windowed ones, and
    // leave() could not restore them.
    if (active()) return std::nullopt;
    const int display = SDL_GetWindowDisplayIndex(window);
    if (!window_manager_does_fullscreen(window)) {
        SDL_Rect bounds{};
        // Nothing has been touched yet, so way_ stays Windowed and active() stays false.
        if (display < 0 || SDL_GetDisplayBounds(display, &bounds) != 0) return std::nullopt;
        // Must be read before the window is moved; leave() puts these four values back.
        SDL_GetWindowPosition(window, &windowed_x_, &windowed_y_);
        SDL_GetWindowSize(window, &windowed_width_, &windowed_height_);
        SDL_SetWindowPosition(window, bounds.x, bounds.y);
        SDL_SetWindowSize(window, bounds.w, bounds.h);
        SDL_RaiseWindow(window);
        way_ = Way::Covering;
        return std::nullopt;
    }
    if (const std::optional<SDL_DisplayMode> mode = demo_mode(display)) {
        // The mode is set first because SDL_WINDOW_FULLSCREEN switches the display to the mode the
        // window holds. If either call fails, control falls through to fullscreen at the desktop's
        // mode below.
        if (SDL_SetWindowDisplayMode(window, &*mode) == 0 &&
            SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN) == 0) {
            way_ = Way::DisplayMode;
            const int multiple = present::demo_multiple(mode->refresh_rate);
            std::array<char, 48> times{};
            // A multiple of 1 reads "the demo's own", and 2 reads "2 times the demo's"; the line
            // below adds the rate in Hz.
            if (multiple == 1) {
                std::snprintf(times.data(), times.size(), "the demo's own");
            } else {
                std::snprintf(times.data(), times.size(), "%d times the demo's", multiple);
            }
            std::array<char, 160> line{};
            std::snprintf(line.data(), line.size(),
                          "fullscreen at %dx%d and %d Hz, %s %.3f Hz: every frame is on the "
                          "display equally long",
                          mode->w, mode->h, mode->refresh_rate, times.data(),
                          present::DEMO_CLOCK.hz());
            return std::string(line.data());
        }
    }
    // On failure way_ stays Windowed, so the next toggle tries to enter again.
    if (SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0) way_ = Way::Desktop;
    return std::nullopt;
}

void WindowFullscreen::leave(SDL_Window* window) {
    switch (way_) {
        case Way::Windowed:
            return;
        case Way::Covering:
            SDL_SetWindowSize(window, windowed_width_, windowed_height_);
            SDL_SetWindowPosition(window, windowed_x_, windowed_y_);
            break;
        case Way::Desktop:
        case Way::DisplayMode:
            // SDL gives the desktop its mode back, and the window its place and size.
            SDL_SetWindowFullscreen(window, 0);
            break;
    }
    // Reached only after one of the fullscreen ways was undone, so that enter() may run again.
    way_ = Way::Windowed;
}

}  // namespace window
