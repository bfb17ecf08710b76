// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The window through SDL2.
#include "window/sdl/sdl_window.hpp"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

namespace window {

namespace {

constexpr int MIN_WINDOW_WIDTH = 160;
constexpr int MIN_WINDOW_HEIGHT = 100;

std::string sdl_error(const char* what) {
    return std::string(what) + ": " + SDL_GetError();
}

}  // namespace

SdlWindow::SdlWindow() {
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // The window's framebuffer is only drawn when there is no graphics card
    // to speak of; it goes to the display server as it is, not through an
    // OpenGL texture (and SDL need not probe OpenGL to decide).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        throw std::runtime_error(sdl_error("cannot open a window"));
    }
    // Without a display SDL falls back to drivers that show nothing; they
    // count only when asked for by name.
    const std::string_view driver = SDL_GetCurrentVideoDriver();
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && (chosen == nullptr || *chosen == '\0')) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw std::runtime_error("cannot open a window: there is no display");
    }
}

SdlWindow::~SdlWindow() {
    if (window_) fullscreen_.leave(window_.get());
    canvas_.close();
    window_.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // SDL keeps its event and keyboard tables until SDL_Quit; nothing else
    // of zep uses SDL, so let it go once the last subsystem has.
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

std::optional<WindowSize> SdlWindow::usable_screen() {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return std::nullopt;
    return WindowSize{usable.w, usable.h};
}

void SdlWindow::open(const NativeWindowOptions& options) {
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, options.vsync ? "1" : "0");
    window_.reset(SDL_CreateWindow("zep", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   std::max(options.size.width, MIN_WINDOW_WIDTH),
                                   std::max(options.size.height, MIN_WINDOW_HEIGHT),
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
    if (!window_) throw std::runtime_error(sdl_error("cannot open a window"));
    SDL_SetWindowMinimumSize(window_.get(), MIN_WINDOW_WIDTH, MIN_WINDOW_HEIGHT);
    canvas_.open(window_.get(), options.vsync, options.renderer_on_cpu, options.keep_aspect);
    SDL_StartTextInput();
}

double SdlWindow::display_hz() {
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window_.get());
    return display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 ? mode.refresh_rate : 0;
}

void SdlWindow::draw(const pc::Picture& newest, const pc::Picture& previous, uint16_t weight) {
    canvas_.draw(newest, previous, weight);
}

std::optional<std::string> SdlWindow::enter_fullscreen() {
    std::optional<std::string> message = fullscreen_.enter(window_.get());
    if (fullscreen_.active()) SDL_ShowCursor(SDL_DISABLE);
    return message;
}

void SdlWindow::leave_fullscreen() {
    fullscreen_.leave(window_.get());
    SDL_ShowCursor(SDL_ENABLE);
}

bool SdlWindow::poll_event(SDL_Event& event) {
    return SDL_PollEvent(&event) != 0;
}

bool SdlWindow::wait_event(SDL_Event& event, int timeout_ms) {
    return SDL_WaitEventTimeout(&event, timeout_ms) != 0;
}

}  // namespace window
