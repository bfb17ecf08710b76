// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The demo in a desktop window: the pacing loop and the window's life.
//
// The machine runs on its virtual clock and a present::Presenter decides,
// from the display's measured refreshes and the demo's own 70.086 Hz clock,
// which frame each refresh shows (the pacing mode: vsync, blend, retime or
// free). The window itself (SDL2 and Xlib) is zep's window module, loaded
// when a monitor is made (native_window.hpp); keys mean what WindowKeys says
// (window_keys.hpp): the demo's go into the BIOS buffer as a PC keyboard
// would deliver them, the window's own toggle fullscreen, save the shown
// frame as a PNG, stop and restart the demo's clock, step one frame or go to
// another position of the run (run::GoTo, for run/demo_timeline.hpp).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "modules/loadable_module.hpp"
#include "pc/monitor.hpp"
#include "present/pause_control.hpp"
#include "present/position_move.hpp"
#include "present/presenter.hpp"
#include "window/native_window.hpp"
#include "window/window_keys.hpp"

namespace window {

struct WindowOptions {
    bool fullscreen = false;
    // The window's first size; nothing: the largest whole factor of the
    // picture that covers at most two thirds of the screen. A size larger
    // than the usable screen is brought down to fit, keeping its shape, and
    // zep says so.
    std::optional<WindowSize> size;
    bool keep_aspect = true;  // false: square pixels, 16:10
    std::filesystem::path screenshot_dir = ".";
    // Keep SDL's renderer even when the CPU draws it (as SDL's own software
    // renderer does), instead of the framebuffer: the renderer's path can
    // then be checked on a machine without a graphics card.
    bool renderer_on_cpu = false;
    present::PacingMode pacing = present::DEFAULT_PACING_MODE;
};

// True when this session has a desktop to open windows on (X11 or Wayland),
// or a video driver was chosen explicitly through SDL_VIDEODRIVER.
bool display_available();

// The size to open a window of `wanted` at on a usable screen area of
// `usable`: `wanted` itself where it fits, else the largest size of its
// shape that does.
WindowSize fit_window(WindowSize wanted, WindowSize usable);

class WindowMonitor final : public pc::Monitor {
  public:
    // Loads the window module and starts SDL's video subsystem; throws
    // std::runtime_error when the environment names no display (before
    // anything is loaded) or with SDL's reason when it cannot reach one,
    // errors::Failure when the module will not load. The window itself
    // opens with the first frame.
    explicit WindowMonitor(WindowOptions options);
    ~WindowMonitor() override;
    WindowMonitor(const WindowMonitor&) = delete;
    WindowMonitor& operator=(const WindowMonitor&) = delete;

    // Takes the keys and window events that came since the last frame, then
    // presents the picture. Closing the window ends the run (pc::RunEnded).
    void show_frame(const pc::Picture& picture, pc::Keyboard& keyboard) override;
    bool wait_for_key(pc::Keyboard& keyboard) override;
    void attached_to(pc::Machine* machine) override { machine_ = machine; }

    // True when the picture goes through an SDL renderer, false when it is
    // drawn into the window's framebuffer. Known once the window is open.
    bool uses_renderer() const { return native_->uses_renderer(); }
    const present::Presenter& presenter() const { return presenter_; }

  private:
    void open_window();
    void handle_event(const SDL_Event& event, pc::Keyboard& keyboard);
    void act(WindowAction action);
    void toggle_fullscreen();
    void save_screenshot() const;
    void pump_events(pc::Keyboard& keyboard);
    void wait_until(int64_t until_ns, pc::Keyboard& keyboard);
    void toggle_pause();
    void step_one_frame();
    // Ends the frame with run::GoTo to where `move` leads.
    [[noreturn]] void go(present::PositionMove move);
    void set_vsync(bool on);
    void take_picture(const pc::Picture& picture);
    void present();

    WindowOptions options_;
    modules::LoadableModule module_;  // outlives the window it made
    std::unique_ptr<NativeWindow> native_;
    bool window_open_ = false;
    WindowKeys keys_;
    present::Presenter presenter_;
    bool vsync_ = false;
    pc::Machine* machine_ = nullptr;           // whose frames_shown is the position
    present::PauseControl pause_{presenter_};  // declared after the presenter it steers
    bool redraw_ = false;  // show the picture again (resized, exposed) outside the pacing
    // The newest frame, the one before it (for blending) and the newest one
    // presented (for a screenshot), each in one of three buffers, which
    // they share when they are the same frame: a frame is copied once, as
    // it arrives.
    std::array<pc::Picture, 3> pictures_{};
    size_t newest_ = 0;
    size_t previous_ = 0;
    size_t on_screen_ = 0;
    uint16_t weight_ = present::FULL_WEIGHT;  // the newest frame's share, in 256ths
    bool have_picture_ = false;
};

}  // namespace window
