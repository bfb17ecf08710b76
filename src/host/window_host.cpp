#include "host/window_host.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

#include "host/image_writers.hpp"
#include "pc/keyboard.hpp"
#include "pc/scanout.hpp"

namespace host {

namespace {

// The picture on a 4:3 screen; with square pixels it is 16:10.
constexpr int ASPECT_WIDTH = 4;
constexpr int ASPECT_HEIGHT = 3;
constexpr int SQUARE_WIDTH = 8;
constexpr int SQUARE_HEIGHT = 5;
constexpr int MIN_WINDOW_WIDTH = 160;
constexpr int MIN_WINDOW_HEIGHT = 100;
// Without --scale the window takes the largest whole factor that covers at
// most this share of the usable screen.
constexpr int SCREEN_SHARE_NUMERATOR = 2;
constexpr int SCREEN_SHARE_DENOMINATOR = 3;
constexpr int KEY_WAIT_TIMEOUT_MS = 100;
constexpr int MERGE_GAP_ROWS = 8;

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

PictureArea fit_picture(int target_width, int target_height, bool keep_aspect) {
    const int aspect_w = keep_aspect ? ASPECT_WIDTH : SQUARE_WIDTH;
    const int aspect_h = keep_aspect ? ASPECT_HEIGHT : SQUARE_HEIGHT;
    PictureArea area{0, 0, std::max(target_width, 0), std::max(target_height, 0)};
    if (int64_t{area.width} * aspect_h > int64_t{area.height} * aspect_w) {
        area.width = area.height * aspect_w / aspect_h;
    } else {
        area.height = area.width * aspect_h / aspect_w;
    }
    area.x = (target_width - area.width) / 2;
    area.y = (target_height - area.height) / 2;
    return area;
}

// --- SharpScaler ------------------------------------------------------------------

void SharpScaler::make_taps(int out, int source, std::vector<Tap>& taps) {
    taps.resize(static_cast<size_t>(out));
    const int factor = std::max(1, out / source);
    const int enlarged = factor * source;
    for (int i = 0; i < out; ++i) {
        // The output pixel's centre among the enlarged pixels' centres.
        const double position = (i + 0.5) * enlarged / out - 0.5;
        int first = static_cast<int>(std::floor(position));
        double fraction = position - first;
        if (first < 0) {
            first = 0;
            fraction = 0;
        }
        if (first >= enlarged - 1) {
            first = enlarged - 1;
            fraction = 0;
        }
        const int second = std::min(first + 1, enlarged - 1);
        Tap tap{static_cast<uint16_t>(first / factor), static_cast<uint16_t>(second / factor), 0};
        const long weight = std::lround(fraction * 256);
        if (tap.a != tap.b && weight > 0) {
            if (weight >= 256) {
                tap.a = tap.b;
            } else {
                tap.weight = static_cast<uint16_t>(weight);
            }
        }
        taps[i] = tap;
    }
}

void SharpScaler::resize(int width, int height, bool keep_aspect) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    area_ = fit_picture(width_, height_, keep_aspect);
    make_taps(area_.width, pc::SCREEN_WIDTH, column_taps_);
    make_taps(area_.height, pc::SCREEN_HEIGHT, row_taps_);
    column_source_.resize(static_cast<size_t>(area_.width));
    blended_columns_.clear();
    for (int x = 0; x < area_.width; ++x) {
        column_source_[x] = column_taps_[x].a;
        if (column_taps_[x].weight != 0) blended_columns_.push_back(static_cast<uint16_t>(x));
    }
    first_column_.assign(pc::SCREEN_WIDTH, area_.width);
    last_column_.assign(pc::SCREEN_WIDTH, -1);
    for (int x = 0; x < area_.width; ++x) {
        const Tap& tap = column_taps_[x];
        for (const int source : {int{tap.a}, tap.weight != 0 ? int{tap.b} : int{tap.a}}) {
            first_column_[source] = std::min(first_column_[source], x);
            last_column_[source] = std::max(last_column_[source], x);
        }
    }
    rows_.assign(static_cast<size_t>(area_.width) * pc::SCREEN_HEIGHT, 0);
    changed_.reserve(static_cast<size_t>(height_) + 1);
    repaint_ = true;
}

void SharpScaler::set_palette(const std::array<uint32_t, 16>& palette) {
    palette_ = palette;
    repaint_ = true;
}

namespace {

// (a * (256 - w) + b * w) / 256 in each byte of a 32-bit pixel, two bytes
// at a time: each 16-bit lane holds one channel's product, which stays
// below 65536 for weights 0 to 256.
inline uint32_t blend_pixel(uint32_t a, uint32_t b, uint32_t weight) {
    constexpr uint32_t LANES = 0x00FF00FF;
    constexpr uint32_t ROUNDING = 0x00800080;
    const uint32_t inverse = 256 - weight;
    const uint32_t even = (((a & LANES) * inverse + (b & LANES) * weight + ROUNDING) >> 8) & LANES;
    const uint32_t odd =
        (((a >> 8) & LANES) * inverse + ((b >> 8) & LANES) * weight + ROUNDING) & ~LANES;
    return even | odd;
}

// The vertical blend is most of the scaler's work. Byte by byte with 16-bit
// products the vectorizer can use the 16-bit multiplies of the baseline
// instruction set; GCC's default at -O2 leaves the loop scalar, so it asks
// for the full vectorizer here.
[[gnu::optimize("vect-cost-model=dynamic")]] void blend_row(uint8_t* __restrict out,
                                                            const uint8_t* __restrict a,
                                                            const uint8_t* __restrict b,
                                                            size_t count, unsigned weight) {
    const auto w = static_cast<uint16_t>(weight);
    const auto inverse = static_cast<uint16_t>(256 - weight);
    for (size_t i = 0; i < count; ++i) {
        // Both products together stay below 65536 for weights 0 to 256.
        const auto sum = static_cast<uint16_t>(static_cast<uint16_t>(a[i] * inverse) +
                                               static_cast<uint16_t>(b[i] * w) + 128u);
        out[i] = static_cast<uint8_t>(sum >> 8);
    }
}

}  // namespace

void SharpScaler::add_changed(int row, Span columns) {
    const int x = area_.x + columns.first;
    const int width = columns.last - columns.first + 1;
    // Nearby rows join into one rectangle over both spans: each rectangle
    // costs a request to the display server, a few unchanged rows in one
    // cost next to nothing.
    if (!changed_.empty()) {
        Rect& last = changed_.back();
        if (row - (last.y + last.height) <= MERGE_GAP_ROWS) {
            const int left = std::min(last.x, x);
            const int right = std::max(last.x + last.width, x + width);
            last.x = left;
            last.width = right - left;
            last.height = row + 1 - last.y;
            return;
        }
    }
    changed_.push_back({x, row, width, 1});
}

void SharpScaler::draw(const pc::Picture& picture, uint8_t* pixels, int pitch) {
    changed_.clear();
    if (area_.width == 0 || area_.height == 0) return;
    const bool all = repaint_;
    const int width = area_.width;

    // The output columns that each source row's change reaches.
    std::array<Span, pc::SCREEN_HEIGHT> dirty{};
    for (int y = 0; y < pc::SCREEN_HEIGHT; ++y) {
        const uint8_t* now = picture.data() + y * pc::SCREEN_WIDTH;
        const uint8_t* before = previous_.data() + y * pc::SCREEN_WIDTH;
        dirty[y] = {0, -1};
        if (all) {
            dirty[y] = {0, width - 1};
        } else if (std::memcmp(now, before, pc::SCREEN_WIDTH) != 0) {
            int first = 0;
            int last = pc::SCREEN_WIDTH - 1;
            while (now[first] == before[first]) ++first;
            while (now[last] == before[last]) --last;
            dirty[y] = {first_column_[first], last_column_[last]};
        }
    }

    // Each changed source row, scaled across.
    for (int y = 0; y < pc::SCREEN_HEIGHT; ++y) {
        if (dirty[y].empty()) continue;
        const uint8_t* source = picture.data() + y * pc::SCREEN_WIDTH;
        uint32_t* row = rows_.data() + static_cast<size_t>(y) * width;
        for (int x = dirty[y].first; x <= dirty[y].last; ++x) {
            row[x] = palette_[source[column_source_[x]] & 0x0F];
        }
        // The few columns that fall between two source pixels.
        const auto first = std::lower_bound(blended_columns_.begin(), blended_columns_.end(),
                                            static_cast<uint16_t>(dirty[y].first));
        for (auto column = first; column != blended_columns_.end() && *column <= dirty[y].last;
             ++column) {
            const Tap& tap = column_taps_[*column];
            row[*column] = blend_pixel(palette_[source[tap.a] & 0x0F],
                                       palette_[source[tap.b] & 0x0F], tap.weight);
        }
    }

    if (all) {
        // The bars around the picture, once.
        const uint32_t black = palette_[0];
        for (int y = 0; y < height_; ++y) {
            auto* line = reinterpret_cast<uint32_t*>(pixels + static_cast<ptrdiff_t>(y) * pitch);
            if (y < area_.y || y >= area_.y + area_.height) {
                std::fill(line, line + width_, black);
            } else {
                std::fill(line, line + area_.x, black);
                std::fill(line + area_.x + width, line + width_, black);
            }
        }
    }

    // Then down: a target row copies or blends two of them.
    for (int r = 0; r < area_.height; ++r) {
        const Tap& tap = row_taps_[r];
        Span span = dirty[tap.a];
        if (tap.weight != 0 && !dirty[tap.b].empty()) {
            span = span.empty() ? dirty[tap.b]
                                : Span{std::min(span.first, dirty[tap.b].first),
                                       std::max(span.last, dirty[tap.b].last)};
        }
        if (span.empty()) continue;
        const int target_row = area_.y + r;
        auto* out =
            reinterpret_cast<uint32_t*>(pixels + static_cast<ptrdiff_t>(target_row) * pitch) +
            area_.x;
        const uint32_t* a = rows_.data() + static_cast<size_t>(tap.a) * width;
        if (tap.weight == 0) {
            std::memcpy(out + span.first, a + span.first,
                        static_cast<size_t>(span.last - span.first + 1) * sizeof(uint32_t));
        } else {
            const uint32_t* b = rows_.data() + static_cast<size_t>(tap.b) * width;
            blend_row(reinterpret_cast<uint8_t*>(out + span.first),
                      reinterpret_cast<const uint8_t*>(a + span.first),
                      reinterpret_cast<const uint8_t*>(b + span.first),
                      static_cast<size_t>(span.last - span.first + 1) * sizeof(uint32_t),
                      tap.weight);
        }
        if (!all) add_changed(target_row, span);
    }
    if (all) changed_.push_back({0, 0, width_, height_});
    previous_ = picture;
    repaint_ = false;
}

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

WindowHost::WindowHost(WindowOptions options) : options_(std::move(options)) {
    // Presentation is paced by the machine's clock; a vsync wait would tie
    // the demo to the host monitor's refresh instead.
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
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

WindowHost::~WindowHost() {
    scaled_texture_.reset();
    picture_texture_.reset();
    renderer_.reset();
    window_.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // SDL keeps its event and keyboard tables until SDL_Quit; nothing else
    // of ours uses SDL, so let it go once the last subsystem has.
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

void WindowHost::open_window() {
    const int aspect_w = options_.keep_aspect ? ASPECT_WIDTH : SQUARE_WIDTH;
    const int aspect_h = options_.keep_aspect ? ASPECT_HEIGHT : SQUARE_HEIGHT;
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
    if (!open_renderer()) {
        // No graphics card to speak of: draw into the window's framebuffer.
        if (SDL_GetWindowSurface(window_.get()) == nullptr) {
            throw std::runtime_error(sdl_error("cannot draw into the window"));
        }
    }
    if (options_.fullscreen) SDL_ShowCursor(SDL_DISABLE);
    SDL_StartTextInput();
}

void WindowHost::toggle_fullscreen() {
    const bool fullscreen =
        (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    // Desktop fullscreen keeps the window itself, so leaving it gives the
    // same window back at its old place and size.
    SDL_SetWindowFullscreen(window_.get(), fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    SDL_ShowCursor(fullscreen ? SDL_ENABLE : SDL_DISABLE);
}

void WindowHost::save_screenshot() const {
    if (!have_picture_) return;
    try {
        const std::filesystem::path path =
            save_numbered_png(options_.screenshot_dir, "zep-", shown_);
        std::fprintf(stderr, "zep: screenshot saved as %s\n",
                     std::filesystem::absolute(path).lexically_normal().c_str());
    } catch (const WriteError& error) {
        std::fprintf(stderr, "zep: %s\n", error.what());
    }
}

void WindowHost::handle_event(const SDL_Event& event, pc::Keyboard& keyboard) {
    switch (event.type) {
        case SDL_QUIT:
            throw pc::RunEnded{};
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) throw pc::RunEnded{};
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED) resend_all_ = true;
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

bool WindowHost::open_renderer() {
    renderer_.reset(SDL_CreateRenderer(window_.get(), -1,
                                       SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE));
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

void WindowHost::present() {
    if (renderer_) {
        present_with_renderer();
    } else {
        present_to_surface();
    }
}

void WindowHost::present_with_renderer() {
    SDL_Renderer* renderer = renderer_.get();
    int out_w = 0;
    int out_h = 0;
    SDL_GetRendererOutputSize(renderer, &out_w, &out_h);
    const PictureArea area = fit_picture(out_w, out_h, options_.keep_aspect);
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

    pc::picture_to_xrgb(shown_, xrgb_);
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

void WindowHost::present_to_surface() {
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
    for (const SharpScaler::Rect& rect : scaler_.changed()) {
        rects_.push_back({rect.x, rect.y, rect.width, rect.height});
    }
    if (!rects_.empty()) {
        SDL_UpdateWindowSurfaceRects(window_.get(), rects_.data(), static_cast<int>(rects_.size()));
    }
}

void WindowHost::show_frame(const pc::Picture& picture, pc::Keyboard& keyboard) {
    if (!window_) open_window();
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) handle_event(event, keyboard);
    shown_ = picture;
    have_picture_ = true;
    present();
}

bool WindowHost::wait_for_key(pc::Keyboard& keyboard) {
    if (!window_) return false;  // no window, no keys
    while (keyboard.empty()) {
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, KEY_WAIT_TIMEOUT_MS) != 0) {
            handle_event(event, keyboard);
        } else if (window_ && have_picture_) {
            present();  // keep the picture after a resize or an expose
        }
    }
    return true;
}

}  // namespace host
