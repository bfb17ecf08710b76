// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The window's two drawing paths.
#include "window/sdl/window_canvas.hpp"

#include <SDL.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>

#include "pc/scanout.hpp"
#include "picture/picture_area.hpp"
#include "picture/picture_blend.hpp"
#include "present/schedule.hpp"
#include "window/sdl/software_opengl.hpp"

namespace window {

namespace {

// OpenGL drawn by the CPU (Mesa's llvmpipe and softpipe, the old swrast):
// no faster than our own scaler, and far more work.
bool software_rasterizer(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    // A renderer that cannot describe itself counts as software, so open_renderer drops it.
    if (SDL_GetRendererInfo(renderer, &info) != 0) return true;
    if ((info.flags & SDL_RENDERER_ACCELERATED) == 0) return true;
    const std::string_view name = info.name != nullptr ? info.name : "";
    // The prefix also matches names such as "opengles2". Another accelerated backend has no GL
    // string to ask for and is taken as it is.
    if (name.substr(0, 6) != "opengl") return false;
    // The renderer's context is current right after its creation.
    using GetString = const unsigned char* (*)(unsigned int);
    constexpr unsigned int GL_RENDERER_NAME = 0x1F01;  // GL_RENDERER
    // Looked up through SDL, so that this call needs no OpenGL library at link time. Where the
    // function or its text is missing, the renderer is kept.
    const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (get_string == nullptr) return false;
    const auto* text = reinterpret_cast<const char*>(get_string(GL_RENDERER_NAME));
    if (text == nullptr) return false;
    const std::string_view renderer_name = text;
    for (const std::string_view software :
         {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"}) {
        if (renderer_name.find(software) != std::string_view::npos) return true;
    }
    return false;
}

}  // namespace

void SdlDeleter::operator()(SDL_Window* window) const {
    SDL_DestroyWindow(window);
}
void SdlDeleter::operator()(SDL_Renderer* renderer) const {
    SDL_DestroyRenderer(renderer);
}
void SdlDeleter::operator()(SDL_Texture* texture) const {
    SDL_DestroyTexture(texture);
}

WindowCanvas::~WindowCanvas() {
    close();
}

void WindowCanvas::close() {
    // Textures go before their renderer: SDL_DestroyRenderer frees the textures that belong to it,
    // so the other order would leave these two pointers dangling. The surface belongs to SDL and
    // is only forgotten. A second call, as from the destructor after an explicit close, finds
    // everything empty and does nothing.
    scaled_texture_.reset();
    picture_texture_.reset();
    renderer_.reset();
    surface_ = nullptr;
    window_ = nullptr;
}

void WindowCanvas::open(SDL_Window* window, bool vsync, bool renderer_on_cpu, bool keep_aspect) {
    window_ = window;
    keep_aspect_ = keep_aspect;
    // A renderer named through SDL_RENDER_DRIVER is tried whatever draws it;
    // without a name, not where OpenGL would be drawn on the CPU.
    const char* named_renderer = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    const bool renderer_named = named_renderer != nullptr && *named_renderer != '\0';
    // The device and X server checks run only when neither the option nor a named renderer has
    // already decided for trying.
    const bool try_renderer = renderer_on_cpu || renderer_named || !opengl_only_in_software(window);
    // On failure renderer_ is left empty, and that alone is what sends draw() to the framebuffer
    // from then on.
    if (try_renderer && open_renderer(vsync, renderer_on_cpu)) return;
    // No graphics card to speak of: draw into the window's framebuffer.
    if (SDL_GetWindowSurface(window_) == nullptr) {
        throw std::runtime_error(std::string("cannot draw into the window: ") + SDL_GetError());
    }
}

bool WindowCanvas::open_renderer(bool vsync, bool renderer_on_cpu) {
    // Target textures are asked for because draw_with_renderer enlarges the picture into one
    // before it reaches the window.
    Uint32 flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
    if (vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
    renderer_.reset(SDL_CreateRenderer(window_, -1, flags));
    // The null test comes first, so software_rasterizer gets a real renderer. A renderer named
    // through the hint is tested here too: if it turns out to draw on the CPU, it is dropped
    // unless `renderer_on_cpu` is set.
    if (!renderer_ || (!renderer_on_cpu && software_rasterizer(renderer_.get()))) {
        renderer_.reset();
        return false;
    }
    // SDL's RGB888 takes 32 bits a pixel with the top byte unused, which matches the uint32_t
    // items of xrgb_ that are uploaded into it.
    picture_texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGB888,
                                             SDL_TEXTUREACCESS_STREAMING, pc::SCREEN_WIDTH,
                                             pc::SCREEN_HEIGHT));
    if (!picture_texture_) {
        renderer_.reset();
        return false;
    }
    SDL_SetTextureScaleMode(picture_texture_.get(), SDL_ScaleModeNearest);
    return true;
}

void WindowCanvas::set_vsync(bool on) {
    // Without a renderer there is no vsync to switch, and the call does nothing.
    if (renderer_) SDL_RenderSetVSync(renderer_.get(), on ? 1 : 0);
}

void WindowCanvas::present_again() {
    if (renderer_) SDL_RenderPresent(renderer_.get());
}

void WindowCanvas::draw(const pc::Picture& newest, const pc::Picture& previous, uint16_t weight) {
    if (renderer_) {
        draw_with_renderer(newest, previous, weight);
    } else {
        // The framebuffer path shows the newest picture unmixed: `previous` and `weight` have no
        // effect here.
        draw_to_surface(newest);
    }
}

void WindowCanvas::draw_with_renderer(const pc::Picture& newest, const pc::Picture& previous,
                                      uint16_t weight) {
    SDL_Renderer* renderer = renderer_.get();
    int out_w = 0;
    int out_h = 0;
    // Asked on every draw, so a resize or a change to fullscreen needs no call of its own to reach
    // this path.
    SDL_GetRendererOutputSize(renderer, &out_w, &out_h);
    const picture::PictureArea area = picture::fit_picture(out_w, out_h, keep_aspect_);
    const SDL_Rect dest{area.x, area.y, area.width, area.height};

    // Whole factors that stay within the destination; the linear step then
    // only blends the last pixel of each enlarged pixel's edge.
    const int factor_x = std::max(1, dest.w / pc::SCREEN_WIDTH);
    const int factor_y = std::max(1, dest.h / pc::SCREEN_HEIGHT);
    // The texture is kept while both factors stay the same. One that could not be created is tried
    // again at the next draw.
    if (factor_x != scaled_x_ || factor_y != scaled_y_ || !scaled_texture_) {
        scaled_texture_.reset(
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET,
                              pc::SCREEN_WIDTH * factor_x, pc::SCREEN_HEIGHT * factor_y));
        if (scaled_texture_) SDL_SetTextureScaleMode(scaled_texture_.get(), SDL_ScaleModeLinear);
        scaled_x_ = factor_x;
        scaled_y_ = factor_y;
    }

    if (weight < present::FULL_WEIGHT) {
        picture::blend_pictures(newest, previous, weight, xrgb_);
    } else {
        pc::picture_to_xrgb(newest, xrgb_);
    }
    // The pitch is in bytes: 320 pixels of 4 bytes make 1280 a row.
    SDL_UpdateTexture(picture_texture_.get(), nullptr, xrgb_.data(),
                      pc::SCREEN_WIDTH * static_cast<int>(sizeof(uint32_t)));
    SDL_Texture* shown = picture_texture_.get();
    // If the enlarged texture is missing or cannot be drawn into, `shown` stays the small picture,
    // which is then stretched to the destination directly with nearest sampling.
    if (scaled_texture_ && SDL_SetRenderTarget(renderer, scaled_texture_.get()) == 0) {
        SDL_RenderCopy(renderer, picture_texture_.get(), nullptr, nullptr);
        // Back to the window before clearing, or the clear and the final copy would land in the
        // texture.
        SDL_SetRenderTarget(renderer, nullptr);
        shown = scaled_texture_.get();
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, SDL_ALPHA_OPAQUE);
    // Clears the whole output, so the bars outside `dest` are black and not left over from an
    // earlier frame.
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, shown, nullptr, &dest);
    SDL_RenderPresent(renderer);
}

void WindowCanvas::draw_to_surface(const pc::Picture& newest) {
    // Fetched anew for each draw, because SDL replaces the surface when the window's size changes
    // and the old pointer is then invalid.
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr || surface->format->BytesPerPixel != 4) return;
    // The size is compared as well as the address, since a new surface may be allocated where the
    // old one was.
    if (surface != surface_ || surface->w != surface_width_ || surface->h != surface_height_) {
        surface_ = surface;
        surface_width_ = surface->w;
        surface_height_ = surface->h;
        std::array<uint32_t, 16> palette{};
        for (size_t i = 0; i < palette.size(); ++i) {
            const pc::Rgb& c = pc::DEFAULT_PALETTE[i];
            // Colours are put into the surface's own pixel format once here, not for every pixel
            // drawn.
            palette[i] = SDL_MapRGB(surface->format, c.r, c.g, c.b);
        }
        scaler_.set_palette(palette);
        scaler_.resize(surface->w, surface->h, keep_aspect_);
        rects_.reserve(static_cast<size_t>(surface->h));
    }
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    scaler_.draw(newest, static_cast<uint8_t*>(surface->pixels), surface->pitch);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    // After an expose, rows that did not change are missing from the window too, so the list of
    // changed rows is not enough.
    if (resend_all_) {
        resend_all_ = false;
        SDL_UpdateWindowSurface(window_);
        return;
    }
    rects_.clear();
    for (const picture::SharpScaler::Rect& rect : scaler_.changed()) {
        rects_.push_back({rect.x, rect.y, rect.width, rect.height});
    }
    // An unchanged picture sends nothing to the display.
    if (!rects_.empty()) {
        SDL_UpdateWindowSurfaceRects(window_, rects_.data(), static_cast<int>(rects_.size()));
    }
}

}  // namespace window
