// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// Drawing the picture into the window, on one of two paths. With a graphics
// card it goes through an SDL renderer: enlarged by a whole factor with
// nearest sampling into a texture, then brought to the window's size with
// linear filtering and letterboxed. Without one (a software OpenGL
// rasterizer, a virtual X server) that path would cost a good part of a
// core, so the window's own framebuffer is drawn instead, by a scaler that
// redraws and sends only the rows whose source rows changed. Whether there
// is one is found before any OpenGL library is loaded (software_opengl.hpp).
// Either way the picture is 4:3 (or 16:10 with square pixels), sharp, as
// large as fits.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "pc/screen_picture.hpp"
#include "picture/sharp_scaler.hpp"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
struct SDL_Rect;

namespace window {

struct SdlDeleter {
    void operator()(SDL_Window* window) const;
    void operator()(SDL_Renderer* renderer) const;
    void operator()(SDL_Texture* texture) const;
};

class WindowCanvas {
  public:
    WindowCanvas() = default;
    ~WindowCanvas();
    WindowCanvas(const WindowCanvas&) = delete;
    WindowCanvas& operator=(const WindowCanvas&) = delete;

    // Takes the path for `window`: the renderer where a graphics card draws
    // it (or always, with `renderer_on_cpu`; or the renderer SDL_RENDER_DRIVER
    // names, where it is not drawn on the CPU), else the framebuffer. Throws
    // std::runtime_error when neither can draw.
    void open(SDL_Window* window, bool vsync, bool renderer_on_cpu, bool keep_aspect);
    // Before the window goes.
    void close();
    bool uses_renderer() const { return renderer_ != nullptr; }

    // Draws and presents `newest`, mixed with `previous` when `weight` (the
    // newest one's share in 256ths) is below 256.
    void draw(const pc::Picture& newest, const pc::Picture& previous, uint16_t weight);
    // The same picture once more, for a refresh (with vsync, on the renderer).
    void present_again();
    // The window lost its contents (exposed): the next draw sends all of it.
    void lost_contents() { resend_all_ = true; }
    void set_vsync(bool on);

  private:
    bool open_renderer(bool vsync, bool renderer_on_cpu);
    void draw_with_renderer(const pc::Picture& newest, const pc::Picture& previous,
                            uint16_t weight);
    void draw_to_surface(const pc::Picture& newest);

    SDL_Window* window_ = nullptr;
    bool keep_aspect_ = true;
    std::unique_ptr<SDL_Renderer, SdlDeleter> renderer_;
    std::unique_ptr<SDL_Texture, SdlDeleter> picture_texture_;  // 320x200, sampled nearest
    std::unique_ptr<SDL_Texture, SdlDeleter> scaled_texture_;   // whole-factor enlargement
    int scaled_x_ = 0;
    int scaled_y_ = 0;
    picture::SharpScaler scaler_;
    SDL_Surface* surface_ = nullptr;  // the window's framebuffer, owned by SDL
    int surface_width_ = 0;
    int surface_height_ = 0;
    bool resend_all_ = false;
    std::vector<SDL_Rect> rects_;
    std::array<uint32_t, pc::SCREEN_PIXELS> xrgb_{};
};

}  // namespace window
