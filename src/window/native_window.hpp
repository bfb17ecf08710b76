// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The desktop's window as zep's window module (zep_sdl_window.so, the files
// of src/window/sdl) gives it to the window's monitor (window_monitor.hpp):
// SDL2 and Xlib are linked by the module alone, so that no command but the
// window loads them. The module holds none of the program's state: it opens
// the window, draws the pictures it is given, hands over SDL's events as
// they come, and enters and leaves fullscreen; what a key means, the
// pacing, the machine and the screenshots stay with the monitor. Its entry
// point's name carries the version of this interface (a module of another
// version is refused).
#pragma once

#include <SDL_events.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "pc/screen_picture.hpp"

namespace window {

struct WindowSize {
    int width = 0;
    int height = 0;
};

// How the window opens.
struct NativeWindowOptions {
    WindowSize size;
    bool keep_aspect = true;  // false: square pixels, 16:10
    bool vsync = false;
    // Keep SDL's renderer even when the CPU draws it (window_monitor.hpp).
    bool renderer_on_cpu = false;
};

class NativeWindow {
  public:
    virtual ~NativeWindow() = default;

    // The part of the first display that windows may cover, where SDL can
    // tell it.
    virtual std::optional<WindowSize> usable_screen() = 0;
    // Opens the window (once); throws std::runtime_error when it cannot.
    virtual void open(const NativeWindowOptions& options) = 0;
    // The refresh rate of the window's display in Hz; 0 when unknown.
    virtual double display_hz() = 0;
    // True when the picture goes through an SDL renderer, false when it is
    // drawn into the window's framebuffer.
    virtual bool uses_renderer() const = 0;

    // Draws and presents `newest`, mixed with `previous` when `weight` (the
    // newest one's share in 256ths) is below 256.
    virtual void draw(const pc::Picture& newest, const pc::Picture& previous, uint16_t weight) = 0;
    // The same picture once more, for a refresh (with vsync, on the renderer).
    virtual void present_again() = 0;
    // The window lost its contents (exposed): the next draw sends all of it.
    virtual void lost_contents() = 0;
    virtual void set_vsync(bool on) = 0;

    virtual bool fullscreen() const = 0;
    // Fills the screen (the cursor hidden); returns a line for the user when
    // the display changed its mode.
    virtual std::optional<std::string> enter_fullscreen() = 0;
    virtual void leave_fullscreen() = 0;

    // The next of SDL's events that came, if any.
    virtual bool poll_event(SDL_Event& event) = 0;
    // The next event, waiting up to `timeout_ms` for one.
    virtual bool wait_event(SDL_Event& event, int timeout_ms) = 0;
};

}  // namespace window

extern "C" {
// Starts SDL's video subsystem into `window` (the window itself opens with
// NativeWindow::open); throws std::runtime_error with the reason when there
// is no display. SDL's video stops when the window goes.
[[gnu::visibility("default")]] void zep_open_native_window_v1(
    std::unique_ptr<window::NativeWindow>& window);
}

namespace window {

using OpenNativeWindow = decltype(zep_open_native_window_v1);
inline constexpr const char* OPEN_NATIVE_WINDOW = "zep_open_native_window_v1";

}  // namespace window
