// The demo in a desktop window (SDL2).
//
// The 320x200 picture is shown 4:3 (each pixel 1.2 times taller than wide),
// sharp: enlarged by a whole factor with nearest sampling on the GPU, then
// brought to the window's size with linear filtering and letterboxed. The
// window is paced by the machine's real clock, not by the monitor, so
// presenting never waits for the monitor's refresh. Keys go into the BIOS
// buffer as a PC keyboard would deliver them; F11 and Alt+Enter toggle
// fullscreen, F12 saves the shown frame as a PNG.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "pc/host.hpp"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace host {

struct WindowOptions {
    bool fullscreen = false;
    int scale = 0;  // initial size 320N x 240N (320N x 200N without aspect); 0: to suit the screen
    bool keep_aspect = true;  // false: square pixels, 16:10
    std::filesystem::path screenshot_dir = ".";
};

// True when this session has a desktop to open windows on (X11 or Wayland),
// or a video driver was chosen explicitly through SDL_VIDEODRIVER.
bool display_available();

struct SdlDeleter {
    void operator()(SDL_Window* window) const;
    void operator()(SDL_Renderer* renderer) const;
    void operator()(SDL_Texture* texture) const;
};

class WindowHost final : public pc::Host {
public:
    // Starts SDL's video subsystem; throws std::runtime_error with SDL's
    // reason when there is no display. The window itself opens with the
    // first frame.
    explicit WindowHost(WindowOptions options);
    ~WindowHost() override;
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    // Takes the keys and window events that came since the last frame, then
    // presents the picture. Closing the window ends the run (pc::RunEnded).
    void show_frame(const pc::Picture& picture, pc::Keyboard& keyboard) override;
    bool wait_for_key(pc::Keyboard& keyboard) override;

private:
    void open_window();
    void handle_event(const SDL_Event& event, pc::Keyboard& keyboard);
    void toggle_fullscreen();
    void save_screenshot() const;
    void present();

    WindowOptions options_;
    std::unique_ptr<SDL_Window, SdlDeleter> window_;
    std::unique_ptr<SDL_Renderer, SdlDeleter> renderer_;
    std::unique_ptr<SDL_Texture, SdlDeleter> picture_texture_;  // 320x200, sampled nearest
    std::unique_ptr<SDL_Texture, SdlDeleter> scaled_texture_;   // whole-factor enlargement
    int scaled_x_ = 0;
    int scaled_y_ = 0;
    pc::Picture shown_{};
    bool have_picture_ = false;
    std::array<uint32_t, pc::SCREEN_PIXELS> xrgb_{};
    // The character a keypad key's text event will repeat; that event is
    // skipped, so that the key arrives once.
    char keypad_text_ = 0;
};

}  // namespace host
