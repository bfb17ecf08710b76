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
// The window is paced by the machine's real clock, not by the monitor, so
// presenting never waits for the monitor's refresh. Keys go into the BIOS
// buffer as a PC keyboard would deliver them; F11 and Alt+Enter toggle
// fullscreen, F12 saves the shown frame as a PNG.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "pc/monitor.hpp"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
struct SDL_Rect;
union SDL_Event;

namespace host {

// Where the picture lies in a target: 4:3 (or 16:10 with square pixels),
// as large as fits, centred.
struct PictureArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};
PictureArea fit_picture(int target_width, int target_height, bool keep_aspect);

// The window's picture drawn on the CPU into 32-bit pixels with 8 bits per
// channel (any channel order: the blend works on each byte alike). The
// result equals the whole-factor nearest enlargement followed by linear
// scaling. Only what changed since the last picture is redrawn: per source
// row, the columns from its first to its last changed pixel.
class SharpScaler {
  public:
    // The target's size; the next draw repaints it whole, bars included.
    void resize(int width, int height, bool keep_aspect);
    // The 16 colours as pixel words of the target's format.
    void set_palette(const std::array<uint32_t, 16>& palette);
    void invalidate() { repaint_ = true; }

    // Brings the target (`pitch` bytes a row) from the last picture drawn to
    // this one.
    void draw(const pc::Picture& picture, uint8_t* pixels, int pitch);

    // The parts of the target that the last draw wrote.
    struct Rect {
        int x;
        int y;
        int width;
        int height;
    };
    const std::vector<Rect>& changed() const { return changed_; }
    const PictureArea& area() const { return area_; }

  private:
    // An output pixel from source pixels a and b, `weight` / 256 of b.
    struct Tap {
        uint16_t a;
        uint16_t b;
        uint16_t weight;
    };
    // Output pixels [first, last] that a span of source pixels reaches.
    struct Span {
        int first;
        int last;
        bool empty() const { return last < first; }
    };
    static void make_taps(int out, int source, std::vector<Tap>& taps);
    void add_changed(int row, Span columns);

    int width_ = 0;
    int height_ = 0;
    PictureArea area_;
    std::array<uint32_t, 16> palette_{};
    std::vector<Tap> column_taps_;
    std::vector<uint16_t> column_source_;    // the nearer source pixel of each output column
    std::vector<uint16_t> blended_columns_;  // output columns between two source pixels
    std::vector<Tap> row_taps_;
    // For each source column, the first and last output columns it reaches.
    std::vector<int> first_column_;
    std::vector<int> last_column_;
    std::vector<uint32_t> rows_;  // each source row scaled across: 200 x area width
    std::vector<Rect> changed_;
    pc::Picture previous_{};
    bool repaint_ = true;
};

struct WindowOptions {
    bool fullscreen = false;
    int scale = 0;  // initial size 320N x 240N (320N x 200N without aspect); 0: to suit the screen
    bool keep_aspect = true;  // false: square pixels, 16:10
    std::filesystem::path screenshot_dir = ".";
    // Keep SDL's renderer even when the CPU draws it (as SDL's own software
    // renderer does), instead of the framebuffer: the renderer's path can
    // then be checked on a machine without a graphics card.
    bool renderer_on_cpu = false;
};

// True when this session has a desktop to open windows on (X11 or Wayland),
// or a video driver was chosen explicitly through SDL_VIDEODRIVER.
bool display_available();

struct SdlDeleter {
    void operator()(SDL_Window* window) const;
    void operator()(SDL_Renderer* renderer) const;
    void operator()(SDL_Texture* texture) const;
};

class WindowHost final : public pc::Monitor {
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

    // True when the picture goes through an SDL renderer, false when it is
    // drawn into the window's framebuffer. Known once the window is open.
    bool uses_renderer() const { return renderer_ != nullptr; }

  private:
    void open_window();
    bool open_renderer();
    void handle_event(const SDL_Event& event, pc::Keyboard& keyboard);
    void toggle_fullscreen();
    void save_screenshot() const;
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
    SharpScaler scaler_;
    SDL_Surface* surface_ = nullptr;  // the window's framebuffer, owned by SDL
    int surface_width_ = 0;
    int surface_height_ = 0;
    bool resend_all_ = false;  // the window lost its contents (exposed)
    std::vector<SDL_Rect> rects_;
    pc::Picture shown_{};
    bool have_picture_ = false;
    std::array<uint32_t, pc::SCREEN_PIXELS> xrgb_{};
    // The character a keypad key's text event will repeat; that event is
    // skipped, so that the key arrives once.
    char keypad_text_ = 0;
};

}  // namespace host
