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
#include "pc/timing.hpp"
#include "picture/picture_area.hpp"
#include "png/picture_png.hpp"

namespace window {

namespace {

constexpr int MIN_WINDOW_WIDTH = 160;
constexpr int MIN_WINDOW_HEIGHT = 100;
// Without a size the window takes the largest whole factor that covers at
// most this share of the usable screen.
constexpr int SCREEN_SHARE_NUMERATOR = 2;
constexpr int SCREEN_SHARE_DENOMINATOR = 3;
// The usable screen where SDL cannot tell it, for the default size.
constexpr SDL_Rect UNKNOWN_SCREEN{0, 0, 1024, 768};
constexpr int KEY_WAIT_TIMEOUT_MS = 100;
// The longest the window goes without looking at its events: one frame.
constexpr int64_t EVENT_LOOK_NS = 15'000'000;

std::string sdl_error(const char* what) {
    return std::string(what) + ": " + SDL_GetError();
}

}  // namespace

bool display_available() {
    const auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr && *value != '\0';
    };
    return set("SDL_VIDEODRIVER") || set("DISPLAY") || set("WAYLAND_DISPLAY");
}

WindowSize fit_window(WindowSize wanted, WindowSize usable) {
    if (wanted.width <= usable.width && wanted.height <= usable.height) return wanted;
    // The smaller of the two shares, without rounding either side up.
    if (static_cast<int64_t>(usable.width) * wanted.height <=
        static_cast<int64_t>(usable.height) * wanted.width) {
        return {usable.width, static_cast<int>(static_cast<int64_t>(wanted.height) * usable.width /
                                               wanted.width)};
    }
    return {static_cast<int>(static_cast<int64_t>(wanted.width) * usable.height / wanted.height),
            usable.height};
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
    if (window_) fullscreen_.leave(window_.get());
    canvas_.close();
    window_.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // SDL keeps its event and keyboard tables until SDL_Quit; nothing else
    // of ours uses SDL, so let it go once the last subsystem has.
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

double WindowMonitor::display_hz() const {
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window_.get());
    return display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 ? mode.refresh_rate : 0;
}

void WindowMonitor::open_window() {
    const int aspect_w = options_.keep_aspect ? picture::ASPECT_WIDTH : picture::SQUARE_WIDTH;
    const int aspect_h = options_.keep_aspect ? picture::ASPECT_HEIGHT : picture::SQUARE_HEIGHT;
    SDL_Rect usable = UNKNOWN_SCREEN;
    const bool usable_known = SDL_GetDisplayUsableBounds(0, &usable) == 0;
    WindowSize size;
    if (options_.size) {
        size = usable_known ? fit_window(*options_.size, {usable.w, usable.h}) : *options_.size;
        if (size.width != options_.size->width || size.height != options_.size->height) {
            std::fprintf(stderr,
                         "zep: a %dx%d window does not fit the screen (%dx%d usable); it opens "
                         "at %dx%d\n",
                         options_.size->width, options_.size->height, usable.w, usable.h,
                         size.width, size.height);
        }
    } else {
        // A window of factor N is 320N wide and 320N * aspect_h / aspect_w tall.
        const int base_w = pc::SCREEN_WIDTH;
        const int base_h = pc::SCREEN_WIDTH * aspect_h / aspect_w;
        const int scale = std::max(
            1, std::min(usable.w * SCREEN_SHARE_NUMERATOR / SCREEN_SHARE_DENOMINATOR / base_w,
                        usable.h * SCREEN_SHARE_NUMERATOR / SCREEN_SHARE_DENOMINATOR / base_h));
        size = {base_w * scale, base_h * scale};
    }
    window_.reset(SDL_CreateWindow("zep", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   std::max(size.width, MIN_WINDOW_WIDTH),
                                   std::max(size.height, MIN_WINDOW_HEIGHT),
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
    if (!window_) throw std::runtime_error(sdl_error("cannot open a window"));
    SDL_SetWindowMinimumSize(window_.get(), MIN_WINDOW_WIDTH, MIN_WINDOW_HEIGHT);
    presenter_ = present::Presenter(present::PresenterOptions{options_.pacing, display_hz()});
    canvas_.open(window_.get(), vsync_, options_.renderer_on_cpu, options_.keep_aspect);
    if (options_.fullscreen) toggle_fullscreen();
    SDL_StartTextInput();
}

void WindowMonitor::toggle_fullscreen() {
    const double hz_before = display_hz();
    if (fullscreen_.active()) {
        fullscreen_.leave(window_.get());
        SDL_ShowCursor(SDL_ENABLE);
    } else {
        if (const auto message = fullscreen_.enter(window_.get())) {
            std::fprintf(stderr, "zep: %s\n", message->c_str());
        }
        if (fullscreen_.active()) SDL_ShowCursor(SDL_DISABLE);
    }
    const double hz_after = display_hz();
    if (hz_after != hz_before) presenter_.display_changed(hz_after);
    redraw_ = true;
}

void WindowMonitor::save_screenshot() const {
    if (!have_picture_) return;
    try {
        const std::filesystem::path path =
            png::save_numbered_picture_png(options_.screenshot_dir, "zep-", pictures_[on_screen_]);
        std::fprintf(stderr, "zep: screenshot saved as %s\n",
                     std::filesystem::absolute(path).lexically_normal().c_str());
    } catch (const errors::OutputError& error) {
        std::fprintf(stderr, "zep: %s\n", error.what());
    }
}

void WindowMonitor::act(WindowAction action) {
    switch (action) {
        case WindowAction::None:
            break;
        case WindowAction::ToggleFullscreen:
            toggle_fullscreen();
            break;
        case WindowAction::SaveScreenshot:
            save_screenshot();
            break;
        case WindowAction::TogglePause:
            toggle_pause();
            break;
        case WindowAction::StepFrame:
            step_one_frame();
            break;
    }
}

void WindowMonitor::handle_event(const SDL_Event& event, pc::Keyboard& keyboard) {
    switch (event.type) {
        case SDL_QUIT:
            throw pc::RunEnded{};
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) throw pc::RunEnded{};
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED) {
                canvas_.lost_contents();
                redraw_ = true;
            }
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) redraw_ = true;
            break;
        case SDL_KEYDOWN: {
            const KeyMeaning meaning = keys_.key_down(event.key.keysym, event.key.repeat != 0);
            if (meaning.demo_key) keyboard.push(*meaning.demo_key);
            act(meaning.action);
            break;
        }
        case SDL_TEXTINPUT:
            if (const auto key = keys_.text_typed(event.text.text)) keyboard.push(*key);
            break;
        default:
            break;
    }
}

void WindowMonitor::present() {
    on_screen_ = newest_;
    canvas_.draw(pictures_[newest_], pictures_[previous_], weight_);
}

void WindowMonitor::take_picture(const pc::Picture& picture) {
    if (!have_picture_) {
        pictures_[0] = picture;
        have_picture_ = true;
        return;  // the first is its own previous one, and is on the screen
    }
    // The machine draws its next picture over this one: it goes into the
    // buffer that is neither the newest (the previous one from now on) nor
    // the one on the screen (kept for a screenshot).
    size_t free = 0;
    while (free == newest_ || free == on_screen_) ++free;
    pictures_[free] = picture;
    previous_ = newest_;
    newest_ = free;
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
        const int64_t now = pc::steady_now_ns();
        if (now >= until_ns) break;
        const int64_t wake = std::min(until_ns, now + EVENT_LOOK_NS);
        std::this_thread::sleep_for(std::chrono::nanoseconds(wake - now));
        if (wake < until_ns) pump_events(keyboard);
    }
    pump_events(keyboard);
}

void WindowMonitor::toggle_pause() {
    const int64_t now = pc::steady_now_ns();
    stepping_ = false;
    if (presenter_.paused()) {
        presenter_.resume(now);
    } else {
        presenter_.pause(now);
    }
}

void WindowMonitor::step_one_frame() {
    if (!presenter_.paused()) {
        presenter_.pause(pc::steady_now_ns());
        return;
    }
    presenter_.resume(pc::steady_now_ns());
    stepping_ = true;
}

void WindowMonitor::set_vsync(bool on) {
    if (on == vsync_) return;
    vsync_ = on;
    canvas_.set_vsync(on);
}

void WindowMonitor::show_frame(const pc::Picture& picture, pc::Keyboard& keyboard) {
    if (!window_) open_window();
    // What came since the last frame acts on what is on the screen.
    pump_events(keyboard);
    take_picture(picture);
    presenter_.frame_arrived();
    const bool step_frame = stepping_;
    for (;;) {
        const present::Step step = presenter_.next(pc::steady_now_ns());
        if (step.action == present::Step::Action::NextFrame) return;
        if (step.action == present::Step::Action::Wait) {
            wait_until(step.until_ns, keyboard);
            continue;
        }
        if (!step.unchanged || !vsync_) {
            weight_ = step.weight;
            present();
        } else {
            canvas_.present_again();  // the same picture again, for the refresh
        }
        presenter_.refreshed(pc::steady_now_ns());
        while (const auto message = presenter_.take_message()) {
            std::fprintf(stderr, "zep: %s\n", message->c_str());
        }
        set_vsync(presenter_.wants_vsync());
        if (step_frame && stepping_ && !step.unchanged) {
            // The stepped frame is on the screen: stand still again.
            stepping_ = false;
            presenter_.pause(pc::steady_now_ns());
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
