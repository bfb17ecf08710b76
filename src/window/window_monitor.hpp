// The demo in a desktop window (SDL2).
//
// The 320x200 picture is shown 4:3 (each pixel 1.2 times taller than wide),
// sharp: enlarged by a whole factor with nearest sampling, then brought to
// the window's size with linear filtering and letterboxed. With a graphics
// card this runs on the GPU through an SDL renderer. Without one (a software
// OpenGL rasterizer, a virtual X server) the GPU path would cost a good part
// of a core, so the window's own framebuffer is drawn instead, by a scaler
// that redraws and sends only the rows whose source rows changed.
//
// The machine runs on its virtual clock and a present::Presenter decides,
// from the display's measured refreshes and the demo's own 70.086 Hz clock,
// which frame each refresh shows (the pacing mode: vsync, blend, retime or
// free). Keys go into the BIOS buffer as a PC keyboard would deliver them.
// The window's own keys never reach the demo: F11 and Alt+Enter toggle
// fullscreen, F12 saves the shown frame as a PNG, Pause or F9 stops and
// restarts the demo's clock, F10 steps one frame while it is stopped.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "pc/monitor.hpp"
#include "picture/sharp_scaler.hpp"
#include "present/presenter.hpp"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
struct SDL_Rect;
union SDL_Event;

namespace window {

struct WindowOptions {
    bool fullscreen = false;
    int scale = 0;  // initial size 320N x 240N (320N x 200N without aspect); 0: to suit the screen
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

struct SdlDeleter {
    void operator()(SDL_Window* window) const;
    void operator()(SDL_Renderer* renderer) const;
    void operator()(SDL_Texture* texture) const;
};

class WindowMonitor final : public pc::Monitor {
  public:
    // Starts SDL's video subsystem; throws std::runtime_error with SDL's
    // reason when there is no display. The window itself opens with the
    // first frame.
    explicit WindowMonitor(WindowOptions options);
    ~WindowMonitor() override;
    WindowMonitor(const WindowMonitor&) = delete;
    WindowMonitor& operator=(const WindowMonitor&) = delete;

    // Takes the keys and window events that came since the last frame, then
    // presents the picture. Closing the window ends the run (pc::RunEnded).
    void show_frame(const pc::Picture& picture, pc::Keyboard& keyboard) override;
    bool wait_for_key(pc::Keyboard& keyboard) override;

    // True when the picture goes through an SDL renderer, false when it is
    // drawn into the window's framebuffer. Known once the window is open.
    bool uses_renderer() const { return renderer_ != nullptr; }
    const present::Presenter& presenter() const { return presenter_; }

  private:
    void open_window();
    bool open_renderer();
    void handle_event(const SDL_Event& event, pc::Keyboard& keyboard);
    void toggle_fullscreen();
    void save_screenshot() const;
    void pump_events(pc::Keyboard& keyboard);
    void wait_until(int64_t until_ns, pc::Keyboard& keyboard);
    void toggle_pause();
    void step_one_frame();
    void set_vsync(bool on);
    void present();
    void present_with_renderer();
    void present_to_surface();

    WindowOptions options_;
    std::unique_ptr<SDL_Window, SdlDeleter> window_;
    std::unique_ptr<SDL_Renderer, SdlDeleter> renderer_;
    std::unique_ptr<SDL_Texture, SdlDeleter> picture_texture_;  // 320x200, sampled nearest
    std::unique_ptr<SDL_Texture, SdlDeleter> scaled_texture_;   // whole-factor enlargement
    int scaled_x_ = 0;
    int scaled_y_ = 0;
    picture::SharpScaler scaler_;
    SDL_Surface* surface_ = nullptr;  // the window's framebuffer, owned by SDL
    int surface_width_ = 0;
    int surface_height_ = 0;
    bool resend_all_ = false;  // the window lost its contents (exposed)
    std::vector<SDL_Rect> rects_;
    present::Presenter presenter_;
    bool vsync_ = false;
    bool stepping_ = false;    // a step was asked for: pause once its frame is shown
    bool redraw_ = false;      // show the picture again (resized, exposed) outside the pacing
    pc::Picture previous_{};   // the frame before the newest, for blending
    pc::Picture shown_{};      // the newest frame
    pc::Picture on_screen_{};  // the newest frame presented
    uint16_t weight_ = present::FULL_WEIGHT;  // the newest frame's share, in 256ths
    bool have_picture_ = false;
    std::array<uint32_t, pc::SCREEN_PIXELS> xrgb_{};
    // The character a keypad key's text event will repeat; that event is
    // skipped, so that the key arrives once.
    char keypad_text_ = 0;
};

}  // namespace window
