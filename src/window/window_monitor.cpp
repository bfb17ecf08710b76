#include "window/window_monitor.hpp"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

#include "errors/errors.hpp"
#include "pc/keyboard.hpp"
#include "pc/scanout.hpp"
#include "picture/picture_blend.hpp"
#include "png/picture_png.hpp"

namespace window {

namespace {

constexpr int MIN_WINDOW_WIDTH = 160;
constexpr int MIN_WINDOW_HEIGHT = 100;
// Without --scale the window takes the largest whole factor that covers at
// most this share of the usable screen.
constexpr int SCREEN_SHARE_NUMERATOR = 2;
constexpr int SCREEN_SHARE_DENOMINATOR = 3;
constexpr int KEY_WAIT_TIMEOUT_MS = 100;
// The longest the window goes without looking at its events: one frame.
constexpr int64_t EVENT_LOOK_NS = 15'000'000;

int64_t steady_now_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::string sdl_error(const char* what) {
    return std::string(what) + ": " + SDL_GetError();
}

// OpenGL drawn by the CPU (Mesa's llvmpipe and softpipe, the old swrast):
// no faster than our own scaler, and far more work.
bool software_rasterizer(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0) return true;
    if ((info.flags & SDL_RENDERER_ACCELERATED) == 0) return true;
    const std::string_view name = info.name != nullptr ? info.name : "";
    if (name.substr(0, 6) != "opengl") return false;
    // The renderer's context is current right after its creation.
    using GetString = const unsigned char* (*)(unsigned int);
    constexpr unsigned int GL_RENDERER_NAME = 0x1F01;  // GL_RENDERER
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

bool display_available() {
    const auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr && *value != '\0';
    };
    return set("SDL_VIDEODRIVER") || set("DISPLAY") || set("WAYLAND_DISPLAY");
}

void SdlDeleter::operator()(SDL_Window* window) const {
    SDL_DestroyWindow(window);
}
void SdlDeleter::operator()(SDL_Renderer* renderer) const {
    SDL_DestroyRenderer(renderer);
}
void SdlDeleter::operator()(SDL_Texture* texture) const {
    SDL_DestroyTexture(texture);
}

WindowMonitor::WindowMonitor(WindowOptions options)
    : options_(std::move(options)), presenter_(present::PresenterOptions{options_.pacing, 0}) {
    vsync_ = presenter_.wants_vsync();
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, vsync_ ? "1" : "0");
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

WindowMonitor::~WindowMonitor() {
    scaled_texture_.reset();
    picture_texture_.reset();
    renderer_.reset();
    window_.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // SDL keeps its event and keyboard tables until SDL_Quit; nothing else
    // of ours uses SDL, so let it go once the last subsystem has.
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

void WindowMonitor::open_window() {
    const int aspect_w = options_.keep_aspect ? picture::ASPECT_WIDTH : picture::SQUARE_WIDTH;
    const int aspect_h = options_.keep_aspect ? picture::ASPECT_HEIGHT : picture::SQUARE_HEIGHT;
    // A window of factor N is 320N wide and 320N * aspect_h / aspect_w tall.
    const int base_w = pc::SCREEN_WIDTH;
    const int base_h = pc::SCREEN_WIDTH * aspect_h / aspect_w;
    int scale = options_.scale;
    if (scale <= 0) {
        SDL_Rect usable{0, 0, 1024, 768};
        SDL_GetDisplayUsableBounds(0, &usable);
        scale = std::min(usable.w * SCREEN_SHARE_NUMERATOR / SCREEN_SHARE_DENOMINATOR / base_w,
                         usable.h * SCREEN_SHARE_NUMERATOR / SCREEN_SHARE_DENOMINATOR / base_h);
        scale = std::max(scale, 1);
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_.reset(SDL_CreateWindow("zep", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   base_w * scale, base_h * scale, flags));
    if (!window_) throw std::runtime_error(sdl_error("cannot open a window"));
    SDL_SetWindowMinimumSize(window_.get(), MIN_WINDOW_WIDTH, MIN_WINDOW_HEIGHT);
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window_.get());
    const double nominal_hz =
        display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 ? mode.refresh_rate : 0;
    presenter_ = present::Presenter(present::PresenterOptions{options_.pacing, nominal_hz});
    if (!open_renderer()) {
        // No graphics card to speak of: draw into the window's framebuffer.
        if (SDL_GetWindowSurface(window_.get()) == nullptr) {
            throw std::runtime_error(sdl_error("cannot draw into the window"));
        }
    }
    if (options_.fullscreen) SDL_ShowCursor(SDL_DISABLE);
    SDL_StartTextInput();
}

void WindowMonitor::toggle_fullscreen() {
    const bool fullscreen =
        (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    // Desktop fullscreen keeps the window itself, so leaving it gives the
    // same window back at its old place and size.
    SDL_SetWindowFullscreen(window_.get(), fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    SDL_ShowCursor(fullscreen ? SDL_ENABLE : SDL_DISABLE);
}

void WindowMonitor::save_screenshot() const {
    if (!have_picture_) return;
    try {
        const std::filesystem::path path =
            png::save_numbered_picture_png(options_.screenshot_dir, "zep-", on_screen_);
        std::fprintf(stderr, "zep: screenshot saved as %s\n",
                     std::filesystem::absolute(path).lexically_normal().c_str());
    } catch (const errors::OutputError& error) {
        std::fprintf(stderr, "zep: %s\n", error.what());
    }
}

void WindowMonitor::handle_event(const SDL_Event& event, pc::Keyboard& keyboard) {
    switch (event.type) {
        case SDL_QUIT:
            throw pc::RunEnded{};
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) throw pc::RunEnded{};
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED) {
                resend_all_ = true;
                redraw_ = true;
            }
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) redraw_ = true;
            break;
        case SDL_KEYDOWN: {
            const SDL_Keysym& key = event.key.keysym;
            const bool repeat = event.key.repeat != 0;
            keypad_text_ = 0;
            if (key.scancode == SDL_SCANCODE_F11 ||
                ((key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER) && (key.mod & KMOD_ALT))) {
                if (!repeat) toggle_fullscreen();
            } else if (key.scancode == SDL_SCANCODE_F12) {
                if (!repeat) save_screenshot();
            } else if (key.scancode == SDL_SCANCODE_PAUSE || key.scancode == SDL_SCANCODE_F9) {
                if (!repeat) toggle_pause();
            } else if (key.scancode == SDL_SCANCODE_F10) {
                step_one_frame();
            } else if (key.sym == SDLK_ESCAPE) {
                keyboard.push(pc::KEY_ESC);
            } else if (key.scancode == SDL_SCANCODE_KP_PLUS) {
                keyboard.push(pc::KEY_KEYPAD_PLUS);
                keypad_text_ = '+';
            } else if (key.scancode == SDL_SCANCODE_KP_MINUS) {
                keyboard.push(pc::KEY_KEYPAD_MINUS);
                keypad_text_ = '-';
            }
            break;
        }
        case SDL_TEXTINPUT: {
            // The typed character, whatever the layout: + may be Shift+= on
            // one keyboard and a key of its own on another.
            const char* text = event.text.text;
            const bool single = text[0] != '\0' && text[1] == '\0';
            const char typed = single ? text[0] : '\0';
            const bool from_keypad = typed != '\0' && typed == keypad_text_;
            keypad_text_ = 0;
            if (single && !from_keypad && typed >= 0x20 && typed <= 0x7E) {
                keyboard.push(pc::key_word_for_char(typed));
            }
            break;
        }
        default:
            break;
    }
}

bool WindowMonitor::open_renderer() {
    Uint32 flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
    if (vsync_) flags |= SDL_RENDERER_PRESENTVSYNC;
    renderer_.reset(SDL_CreateRenderer(window_.get(), -1, flags));
    if (!renderer_ || (!options_.renderer_on_cpu && software_rasterizer(renderer_.get()))) {
        renderer_.reset();
        return false;
    }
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

void WindowMonitor::present() {
    on_screen_ = shown_;
    if (renderer_) {
        present_with_renderer();
    } else {
        present_to_surface();
    }
}

void WindowMonitor::present_with_renderer() {
    SDL_Renderer* renderer = renderer_.get();
    int out_w = 0;
    int out_h = 0;
    SDL_GetRendererOutputSize(renderer, &out_w, &out_h);
    const picture::PictureArea area = picture::fit_picture(out_w, out_h, options_.keep_aspect);
    const SDL_Rect dest{area.x, area.y, area.width, area.height};

    // Whole factors that stay within the destination; the linear step then
    // only blends the last pixel of each enlarged pixel's edge.
    const int factor_x = std::max(1, dest.w / pc::SCREEN_WIDTH);
    const int factor_y = std::max(1, dest.h / pc::SCREEN_HEIGHT);
    if (factor_x != scaled_x_ || factor_y != scaled_y_ || !scaled_texture_) {
        scaled_texture_.reset(
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET,
                              pc::SCREEN_WIDTH * factor_x, pc::SCREEN_HEIGHT * factor_y));
        if (scaled_texture_) SDL_SetTextureScaleMode(scaled_texture_.get(), SDL_ScaleModeLinear);
        scaled_x_ = factor_x;
        scaled_y_ = factor_y;
    }

    if (weight_ < present::FULL_WEIGHT) {
        picture::blend_pictures(shown_, previous_, weight_, xrgb_);
    } else {
        pc::picture_to_xrgb(shown_, xrgb_);
    }
    SDL_UpdateTexture(picture_texture_.get(), nullptr, xrgb_.data(),
                      pc::SCREEN_WIDTH * static_cast<int>(sizeof(uint32_t)));
    SDL_Texture* shown = picture_texture_.get();
    if (scaled_texture_ && SDL_SetRenderTarget(renderer, scaled_texture_.get()) == 0) {
        SDL_RenderCopy(renderer, picture_texture_.get(), nullptr, nullptr);
        SDL_SetRenderTarget(renderer, nullptr);
        shown = scaled_texture_.get();
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, SDL_ALPHA_OPAQUE);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, shown, nullptr, &dest);
    SDL_RenderPresent(renderer);
}

void WindowMonitor::present_to_surface() {
    SDL_Surface* surface = SDL_GetWindowSurface(window_.get());
    if (surface == nullptr || surface->format->BytesPerPixel != 4) return;
    if (surface != surface_ || surface->w != surface_width_ || surface->h != surface_height_) {
        surface_ = surface;
        surface_width_ = surface->w;
        surface_height_ = surface->h;
        std::array<uint32_t, 16> palette{};
        for (size_t i = 0; i < palette.size(); ++i) {
            const pc::Rgb& c = pc::DEFAULT_PALETTE[i];
            palette[i] = SDL_MapRGB(surface->format, c.r, c.g, c.b);
        }
        scaler_.set_palette(palette);
        scaler_.resize(surface->w, surface->h, options_.keep_aspect);
        rects_.reserve(static_cast<size_t>(surface->h));
    }
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    scaler_.draw(shown_, static_cast<uint8_t*>(surface->pixels), surface->pitch);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (resend_all_) {
        resend_all_ = false;
        SDL_UpdateWindowSurface(window_.get());
        return;
    }
    rects_.clear();
    for (const picture::SharpScaler::Rect& rect : scaler_.changed()) {
        rects_.push_back({rect.x, rect.y, rect.width, rect.height});
    }
    if (!rects_.empty()) {
        SDL_UpdateWindowSurfaceRects(window_.get(), rects_.data(), static_cast<int>(rects_.size()));
    }
}

void WindowMonitor::pump_events(pc::Keyboard& keyboard) {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) handle_event(event, keyboard);
    if (redraw_ && have_picture_) {
        redraw_ = false;
        present();  // the same picture, outside the pacing: the window keeps it
    }
}

// Sleeps towards the time, looking at the window's events at least every
// EVENT_LOOK_NS: as often as the demo shows frames, so the window answers
// as fast as it did, without the display-server round trips that waiting on
// its events would cost at every wake-up.
void WindowMonitor::wait_until(int64_t until_ns, pc::Keyboard& keyboard) {
    for (;;) {
        const int64_t now = steady_now_ns();
        if (now >= until_ns) break;
        const int64_t wake = std::min(until_ns, now + EVENT_LOOK_NS);
        std::this_thread::sleep_for(std::chrono::nanoseconds(wake - now));
        if (wake < until_ns) pump_events(keyboard);
    }
    pump_events(keyboard);
}

void WindowMonitor::toggle_pause() {
    const int64_t now = steady_now_ns();
    stepping_ = false;
    if (presenter_.paused()) {
        presenter_.resume(now);
    } else {
        presenter_.pause(now);
    }
}

void WindowMonitor::step_one_frame() {
    if (!presenter_.paused()) {
        presenter_.pause(steady_now_ns());
        return;
    }
    presenter_.resume(steady_now_ns());
    stepping_ = true;
}

void WindowMonitor::set_vsync(bool on) {
    if (on == vsync_) return;
    vsync_ = on;
    if (renderer_) SDL_RenderSetVSync(renderer_.get(), on ? 1 : 0);
}

void WindowMonitor::show_frame(const pc::Picture& picture, pc::Keyboard& keyboard) {
    if (!window_) open_window();
    // What came since the last frame acts on what is on the screen.
    pump_events(keyboard);
    previous_ = have_picture_ ? shown_ : picture;
    shown_ = picture;
    have_picture_ = true;
    presenter_.frame_arrived();
    const bool step_frame = stepping_;
    for (;;) {
        const present::Step step = presenter_.next(steady_now_ns());
        if (step.action == present::Step::Action::NextFrame) return;
        if (step.action == present::Step::Action::Wait) {
            wait_until(step.until_ns, keyboard);
            continue;
        }
        if (!step.unchanged || !vsync_) {
            weight_ = step.weight;
            present();
        } else if (renderer_) {
            SDL_RenderPresent(renderer_.get());  // the same picture again, for the refresh
        }
        presenter_.refreshed(steady_now_ns());
        while (const auto message = presenter_.take_message()) {
            std::fprintf(stderr, "zep: %s\n", message->c_str());
        }
        set_vsync(presenter_.wants_vsync());
        if (step_frame && stepping_ && !step.unchanged) {
            // The stepped frame is on the screen: stand still again.
            stepping_ = false;
            presenter_.pause(steady_now_ns());
        }
    }
}

bool WindowMonitor::wait_for_key(pc::Keyboard& keyboard) {
    if (!window_) return false;  // no window, no keys
    while (keyboard.empty()) {
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, KEY_WAIT_TIMEOUT_MS) != 0) {
            handle_event(event, keyboard);
        } else if (window_ && have_picture_ && redraw_) {
            redraw_ = false;
            present();  // keep the picture after a resize or an expose
        }
    }
    return true;
}

}  // namespace window
