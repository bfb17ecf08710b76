// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The desktop's window through SDL2 (window/native_window.hpp): SDL's video
// subsystem for as long as it lives, the window, its canvas
// (window_canvas.hpp) and its fullscreen (window_fullscreen.hpp).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "window/native_window.hpp"
#include "window/sdl/window_canvas.hpp"
#include "window/sdl/window_fullscreen.hpp"

namespace window {

class SdlWindow final : public NativeWindow {
  public:
    // Starts SDL's video subsystem; throws std::runtime_error with SDL's
    // reason when there is no display.
    SdlWindow();
    ~SdlWindow() override;
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    std::optional<WindowSize> usable_screen() override;
    void open(const NativeWindowOptions& options) override;
    double display_hz() override;
    bool uses_renderer() const override { return canvas_.uses_renderer(); }
    void draw(const pc::Picture& newest, const pc::Picture& previous, uint16_t weight) override;
    void present_again() override { canvas_.present_again(); }
    void lost_contents() override { canvas_.lost_contents(); }
    void set_vsync(bool on) override { canvas_.set_vsync(on); }
    bool fullscreen() const override { return fullscreen_.active(); }
    std::optional<std::string> enter_fullscreen() override;
    void leave_fullscreen() override;
    bool poll_event(SDL_Event& event) override;
    bool wait_event(SDL_Event& event, int timeout_ms) override;

  private:
    std::unique_ptr<SDL_Window, SdlDeleter> window_;
    WindowCanvas canvas_;
    WindowFullscreen fullscreen_;
};

}  // namespace window
