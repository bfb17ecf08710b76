// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "window/window_monitor.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "errors/errors.hpp"
#include "modules/loadable_module.hpp"
#include "pc/keyboard.hpp"
#include "pc/machine.hpp"
#include "pc/timing.hpp"
#include "picture/picture_area.hpp"
#include "png/picture_png.hpp"
#include "run/demo_timeline.hpp"

namespace window {

namespace {

// Without a size the window takes the largest whole factor that covers at
// most this share of the usable screen.
constexpr int SCREEN_SHARE_NUMERATOR = 2;
constexpr int SCREEN_SHARE_DENOMINATOR = 3;
// The usable screen where SDL cannot tell it, for the default size.
constexpr WindowSize UNKNOWN_SCREEN{1024, 768};
constexpr int KEY_WAIT_TIMEOUT_MS = 100;
// The longest the window goes without looking at its events: one frame.
constexpr int64_t EVENT_LOOK_NS = 15'000'000;

// SDL2 and Xlib, linked by this module alone (native_window.hpp).
constexpr modules::ModuleInfo WINDOW_MODULE{
    "zep_sdl_window.so", "the window",
    "the window needs SDL2 and Xlib: install libsdl2-2.0-0 and libx11-6"};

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

namespace {

// Asked first, before SDL is loaded: SDL looking for a display where the
// environment names none has its libraries print their own lines (Wayland's
// "XDG_RUNTIME_DIR is invalid or not set") before zep's message.
modules::LoadableModule window_module() {
    if (!display_available()) throw std::runtime_error("cannot open a window: there is no display");
    return modules::LoadableModule(WINDOW_MODULE);
}

}  // namespace

WindowMonitor::WindowMonitor(WindowOptions options)
    : options_(std::move(options)),
      module_(window_module()),
      presenter_(present::PresenterOptions{options_.pacing, 0}) {
    vsync_ = presenter_.wants_vsync();
    module_.function<OpenNativeWindow>(OPEN_NATIVE_WINDOW)(native_);
}

WindowMonitor::~WindowMonitor() = default;

void WindowMonitor::open_window() {
    const int aspect_w = options_.keep_aspect ? picture::ASPECT_WIDTH : picture::SQUARE_WIDTH;
    const int aspect_h = options_.keep_aspect ? picture::ASPECT_HEIGHT : picture::SQUARE_HEIGHT;
    const std::optional<WindowSize> screen = native_->usable_screen();
    const WindowSize usable = screen.value_or(UNKNOWN_SCREEN);
    WindowSize size;
    if (options_.size) {
        size = screen ? fit_window(*options_.size, usable) : *options_.size;
        if (size.width != options_.size->width || size.height != options_.size->height) {
            std::fprintf(stderr,
                         "zep: a %dx%d window does not fit the screen (%dx%d usable); it opens "
                         "at %dx%d\n",
                         options_.size->width, options_.size->height, usable.width, usable.height,
                         size.width, size.height);
        }
    } else {
        // A window of factor N is 320N wide and 320N * aspect_h / aspect_w tall.
        const int base_w = pc::SCREEN_WIDTH;
        const int base_h = pc::SCREEN_WIDTH * aspect_h / aspect_w;
        const int scale = std::max(
            1,
            std::min(usable.width * SCREEN_SHARE_NUMERATOR / SCREEN_SHARE_DENOMINATOR / base_w,
                     usable.height * SCREEN_SHARE_NUMERATOR / SCREEN_SHARE_DENOMINATOR / base_h));
        size = {base_w * scale, base_h * scale};
    }
    native_->open({size, options_.keep_aspect, vsync_, options_.renderer_on_cpu});
    window_open_ = true;
    presenter_ =
        present::Presenter(present::PresenterOptions{options_.pacing, native_->display_hz()});
    if (options_.fullscreen) toggle_fullscreen();
}

void WindowMonitor::toggle_fullscreen() {
    const double hz_before = native_->display_hz();
    if (native_->fullscreen()) {
        native_->leave_fullscreen();
    } else if (const auto message = native_->enter_fullscreen()) {
        std::fprintf(stderr, "zep: %s\n", message->c_str());
    }
    const double hz_after = native_->display_hz();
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
        case WindowAction::GoBack:
            go(present::PositionMove::Back);
            break;
        case WindowAction::GoOn:
            go(present::PositionMove::On);
            break;
        case WindowAction::GoToStart:
            go(present::PositionMove::Start);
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
                native_->lost_contents();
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
    native_->draw(pictures_[newest_], pictures_[previous_], weight_);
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
    while (native_->poll_event(event)) handle_event(event, keyboard);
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
    pause_.toggle_pause(pc::steady_now_ns());
}

void WindowMonitor::step_one_frame() {
    pause_.step(pc::steady_now_ns());
}

void WindowMonitor::go(present::PositionMove move) {
    const uint64_t position =
        machine_ != nullptr ? present::position_of_newest(machine_->frames_shown()) : 0;
    pause_.before_going(pc::steady_now_ns());
    throw run::GoTo{present::position_after(move, position)};
}

void WindowMonitor::set_vsync(bool on) {
    if (on == vsync_) return;
    vsync_ = on;
    native_->set_vsync(on);
}

void WindowMonitor::show_frame(const pc::Picture& picture, pc::Keyboard& keyboard) {
    if (!window_open_) open_window();
    // What came since the last frame acts on what is on the screen.
    pump_events(keyboard);
    take_picture(picture);
    presenter_.frame_arrived();
    if (pause_.step_arrived(pc::steady_now_ns())) {
        weight_ = present::FULL_WEIGHT;
        present();
    }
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
            native_->present_again();  // the same picture again, for the refresh
        }
        presenter_.refreshed(pc::steady_now_ns());
        while (const auto message = presenter_.take_message()) {
            std::fprintf(stderr, "zep: %s\n", message->c_str());
        }
        set_vsync(presenter_.wants_vsync());
    }
}

bool WindowMonitor::wait_for_key(pc::Keyboard& keyboard) {
    if (!window_open_) return false;  // no window, no keys
    while (keyboard.empty()) {
        SDL_Event event;
        if (native_->wait_event(event, KEY_WAIT_TIMEOUT_MS)) {
            handle_event(event, keyboard);
        } else if (have_picture_ && redraw_) {
            redraw_ = false;
            present();  // keep the picture after a resize or an expose
        }
    }
    return true;
}

}  // namespace window
