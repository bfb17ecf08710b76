// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The window front end: the CPU scaler against a plain reference of the
// same sharp scaling; the window's handling of keys, screenshots and
// closing; and what it shows on each of its two paths (its framebuffer,
// and SDL's renderer, here drawn by SDL's software renderer), all on SDL's
// offscreen video driver, so no display and no OpenGL driver are needed.
#include <SDL.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "errors/errors.hpp"
#include "pc/keyboard.hpp"
#include "pc/monitor.hpp"
#include "picture/picture_area.hpp"
#include "picture/sharp_scaler.hpp"
#include "support/fixtures.hpp"
#include "support/picture_reference.hpp"
#include "window/window_monitor.hpp"

namespace {

using picture::PictureArea;
using picture::SharpScaler;
using testing_support::compare_with_reference;
using testing_support::Likeness;
using testing_support::pattern;
using testing_support::TempDir;
using testing_support::xrgb_palette;

// --- The window's first size ------------------------------------------------------------

TEST(FitWindow, AWindowLargerThanTheScreenShrinksInItsShape) {
    struct Case {
        window::WindowSize wanted, usable, opened;
    };
    for (const Case& c : std::vector<Case>{
             {{640, 480}, {1280, 1024}, {640, 480}},      // fits
             {{1280, 1024}, {1280, 1024}, {1280, 1024}},  // fits exactly
             {{5120, 3840}, {1280, 1024}, {1280, 960}},   // --scale 16: as wide as the screen
             {{1600, 1200}, {1920, 1040}, {1386, 1040}},  // 5x6 on a panel: as high as it
             {{1920, 1200}, {1280, 1200}, {1280, 800}},   // too wide only
         }) {
        const window::WindowSize opened = window::fit_window(c.wanted, c.usable);
        EXPECT_EQ(opened.width, c.opened.width) << c.wanted.width << "x" << c.wanted.height;
        EXPECT_EQ(opened.height, c.opened.height) << c.wanted.width << "x" << c.wanted.height;
    }
}

// --- The window, on SDL's offscreen driver ---------------------------------------------

class Window : public ::testing::Test {
  protected:
    void SetUp() override {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        // No OpenGL to try: the framebuffer path is the one without a
        // graphics card, and the GL drivers' own allocations stay out.
        ::setenv("SDL_RENDER_DRIVER", "software", 1);
        window.emplace(
            window::WindowOptions{false, window::WindowSize{320, 240}, true, dir.path()});
        window->show_frame(first, keyboard);  // opens the window
    }
    void TearDown() override {
        window.reset();
        ::unsetenv("SDL_VIDEODRIVER");
        ::unsetenv("SDL_RENDER_DRIVER");
    }
    static void key_down(SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.state = SDL_PRESSED;
        event.key.keysym.scancode = scancode;
        event.key.keysym.sym = sym;
        event.key.keysym.mod = mod;
        SDL_PushEvent(&event);
    }
    static void text(const char* typed) {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        std::strncpy(event.text.text, typed, sizeof event.text.text - 1);
        SDL_PushEvent(&event);
    }
    std::vector<uint16_t> keys_after_frame() {
        window->show_frame(first, keyboard);
        std::vector<uint16_t> keys;
        while (!keyboard.empty()) keys.push_back(keyboard.pop());
        return keys;
    }

    TempDir dir;
    pc::Keyboard keyboard;
    pc::Picture first = pattern(1);
    std::optional<window::WindowMonitor> window;
};

TEST_F(Window, WithoutAGraphicsCardDrawsIntoTheWindowsFramebuffer) {
    EXPECT_FALSE(window->uses_renderer());
}

TEST_F(Window, KeysArriveOnceAsAPcKeyboardDeliversThem) {
    // A keypad key comes as a key press and as typed text: it counts once
    key_down(SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS);
    text("+");
    key_down(SDL_SCANCODE_KP_MINUS, SDLK_KP_MINUS);
    text("-");
    EXPECT_EQ(keys_after_frame(),
              (std::vector<uint16_t>{pc::KEY_KEYPAD_PLUS, pc::KEY_KEYPAD_MINUS}));
    // The main keys' + and - come as the typed character, whatever the layout
    key_down(SDL_SCANCODE_EQUALS, SDLK_PLUS, KMOD_SHIFT);
    text("+");
    text("-");
    key_down(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
    EXPECT_EQ(keys_after_frame(),
              (std::vector<uint16_t>{pc::KEY_PLUS, pc::KEY_MINUS, pc::KEY_ESC}));
    // Alt+Enter and F11 are the window's own, not the demo's
    key_down(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT);
    key_down(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT);
    EXPECT_TRUE(keys_after_frame().empty());
}

TEST_F(Window, PauseAndStepAreTheWindowsOwnKeys) {
    // Pause and F9 stop the demo's clock and start it again; F10 while it
    // runs stops it at the frame on the screen. None of them is the demo's.
    key_down(SDL_SCANCODE_PAUSE, SDLK_PAUSE);
    key_down(SDL_SCANCODE_PAUSE, SDLK_PAUSE);
    key_down(SDL_SCANCODE_F10, SDLK_F10);
    key_down(SDL_SCANCODE_F9, SDLK_F9);
    EXPECT_TRUE(keys_after_frame().empty());
    EXPECT_FALSE(window->presenter().paused());
}

TEST_F(Window, F12SavesTheShownFrameNextToTheDataWithoutReplacingAFile) {
    testing_support::write_file(dir / "zep-0001.png", {'k', 'e', 'e', 'p'});
    const pc::Picture second = pattern(7);
    key_down(SDL_SCANCODE_F12, SDLK_F12);
    window->show_frame(second, keyboard);  // the key is taken while `first` is shown
    key_down(SDL_SCANCODE_F12, SDLK_F12);
    window->show_frame(second, keyboard);
    EXPECT_EQ(testing_support::read_file(dir / "zep-0001.png"),
              (testing_support::Bytes{'k', 'e', 'e', 'p'}));
    ASSERT_TRUE(std::filesystem::exists(dir / "zep-0002.png"));
    ASSERT_TRUE(std::filesystem::exists(dir / "zep-0003.png"));
    // the first screenshot holds the picture that was on display
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_NE(png_image_begin_read_from_file(&image, (dir / "zep-0002.png").c_str()), 0);
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_NE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr), 0);
    ASSERT_EQ(image.width, 320u);
    int wrong = 0;
    for (int i = 0; i < pc::SCREEN_PIXELS; ++i) {
        const pc::Rgb& c = pc::DEFAULT_PALETTE[first[i]];
        wrong += rgb[3 * i] != c.r || rgb[3 * i + 1] != c.g || rgb[3 * i + 2] != c.b;
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(Window, ClosingTheWindowEndsTheRun) {
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&close);
    EXPECT_THROW(window->show_frame(first, keyboard), pc::RunEnded);
}

TEST_F(Window, AQuitRequestEndsTheRun) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_THROW(window->show_frame(first, keyboard), pc::RunEnded);
}

// --- What the window shows, on both of its paths -----------------------------------------

// The window's two ways of drawing: into its framebuffer with our scaler (no
// graphics card), or through SDL's renderer (a graphics card), here SDL's
// own software renderer so that no OpenGL driver is needed.
struct ShownCase {
    const char* name;
    bool renderer;
    int scale;
    bool keep_aspect;
};
void PrintTo(const ShownCase& c, std::ostream* os) {
    *os << c.name;
}

// The offscreen driver saves every frame it is given as a BMP file in the
// working directory (SDL_VIDEO_OFFSCREEN_SAVE_FRAMES): the test reads what
// the window showed from there.
class WindowShows : public ::testing::TestWithParam<ShownCase> {
  protected:
    void SetUp() override {
        previous_directory = std::filesystem::current_path();
        std::filesystem::current_path(frames.path());
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ::setenv("SDL_RENDER_DRIVER", "software", 1);
        ::setenv("SDL_VIDEO_OFFSCREEN_SAVE_FRAMES", "1", 1);
    }
    void TearDown() override {
        ::unsetenv("SDL_VIDEODRIVER");
        ::unsetenv("SDL_RENDER_DRIVER");
        ::unsetenv("SDL_VIDEO_OFFSCREEN_SAVE_FRAMES");
        std::filesystem::current_path(previous_directory);
    }
    // The newest saved frame as 0xAARRGGBB pixels.
    std::vector<uint32_t> last_frame(int& width, int& height) const {
        std::filesystem::path newest;
        for (const auto& entry : std::filesystem::directory_iterator(frames.path())) {
            if (entry.path().extension() == ".bmp" && entry.path() > newest) newest = entry.path();
        }
        std::vector<uint32_t> pixels;
        SDL_Surface* saved = SDL_LoadBMP(newest.c_str());
        if (saved == nullptr) return pixels;
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(saved, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(saved);
        if (argb == nullptr) return pixels;
        width = argb->w;
        height = argb->h;
        pixels.resize(static_cast<size_t>(width) * height);
        for (int y = 0; y < height; ++y) {
            std::memcpy(pixels.data() + static_cast<size_t>(y) * width,
                        static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch,
                        static_cast<size_t>(width) * sizeof(uint32_t));
        }
        SDL_FreeSurface(argb);
        for (uint32_t& pixel : pixels) pixel |= 0xFF000000u;  // a window has no alpha
        return pixels;
    }

    TempDir frames;
    TempDir screenshots;
    std::filesystem::path previous_directory;
};

TEST_P(WindowShows, ThePictureSharpAndLetterboxedOnEitherPath) {
    const ShownCase& c = GetParam();
    const pc::Picture picture = pattern(3);
    pc::Keyboard keyboard;
    int width = 0;
    int height = 0;
    std::vector<uint32_t> shown;
    {
        const window::WindowSize size{320 * c.scale, (c.keep_aspect ? 240 : 200) * c.scale};
        window::WindowOptions options{false, size, c.keep_aspect, screenshots.path()};
        options.renderer_on_cpu = c.renderer;
        window::WindowMonitor window(options);
        window.show_frame(pattern(8), keyboard);
        window.show_frame(picture, keyboard);
        ASSERT_EQ(window.uses_renderer(), c.renderer);
        shown = last_frame(width, height);
    }
    ASSERT_EQ(width, 320 * c.scale);
    ASSERT_EQ(height, (c.keep_aspect ? 240 : 200) * c.scale);
    const Likeness likeness = compare_with_reference(
        shown, width, height, picture::fit_picture(width, height, c.keep_aspect), picture);
    // as the scaler: weights in 256ths and a rounding in each pass
    EXPECT_LE(likeness.worst, 2);
    EXPECT_EQ(likeness.bars_wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(Paths, WindowShows,
                         ::testing::Values(ShownCase{"Framebuffer4To3", false, 2, true},
                                           ShownCase{"FramebufferSquarePixels", false, 2, false},
                                           ShownCase{"Renderer4To3", true, 2, true},
                                           ShownCase{"RendererSmall4To3", true, 1, true},
                                           ShownCase{"RendererSquarePixels", true, 2, false}),
                         [](const ::testing::TestParamInfo<ShownCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
