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

#include "files/errors.hpp"
#include "pc/keyboard.hpp"
#include "pc/monitor.hpp"
#include "support/fixtures.hpp"
#include "window/picture_blend.hpp"
#include "window/window_monitor.hpp"

namespace {

using testing_support::pattern;
using testing_support::TempDir;
using window::PictureArea;
using window::SharpScaler;

std::array<uint32_t, 16> xrgb_palette() {
    std::array<uint32_t, 16> palette{};
    for (size_t i = 0; i < 16; ++i) {
        const pc::Rgb& c = pc::DEFAULT_PALETTE[i];
        palette[i] = 0xFF000000u | static_cast<uint32_t>(c.r << 16 | c.g << 8 | c.b);
    }
    return palette;
}

// The scaling as it is meant, without the scaler's shortcuts: enlarge by the
// whole factors that fit, nearest; then sample bilinearly at each target
// pixel's centre.
std::vector<uint32_t> reference(const pc::Picture& picture, const PictureArea& area) {
    const int kx = std::max(1, area.width / 320);
    const int ky = std::max(1, area.height / 200);
    const int ew = 320 * kx, eh = 200 * ky;
    const auto enlarged = [&](int x, int y) -> const pc::Rgb& {
        return pc::DEFAULT_PALETTE[picture[(y / ky) * 320 + x / kx]];
    };
    std::vector<uint32_t> out(static_cast<size_t>(area.width) * area.height);
    for (int y = 0; y < area.height; ++y) {
        const double py = std::clamp((y + 0.5) * eh / area.height - 0.5, 0.0, eh - 1.0);
        const int y0 = static_cast<int>(py), y1 = std::min(y0 + 1, eh - 1);
        const double fy = py - y0;
        for (int x = 0; x < area.width; ++x) {
            const double px = std::clamp((x + 0.5) * ew / area.width - 0.5, 0.0, ew - 1.0);
            const int x0 = static_cast<int>(px), x1 = std::min(x0 + 1, ew - 1);
            const double fx = px - x0;
            const auto channel = [&](uint8_t pc::Rgb::*c) {
                const double top = enlarged(x0, y0).*c * (1 - fx) + enlarged(x1, y0).*c * fx;
                const double bottom = enlarged(x0, y1).*c * (1 - fx) + enlarged(x1, y1).*c * fx;
                return static_cast<uint32_t>(std::lround(top * (1 - fy) + bottom * fy));
            };
            out[static_cast<size_t>(y) * area.width + x] =
                0xFF000000u | channel(&pc::Rgb::r) << 16 | channel(&pc::Rgb::g) << 8 |
                channel(&pc::Rgb::b);
        }
    }
    return out;
}

int channel_difference(uint32_t a, uint32_t b) {
    int most = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        most = std::max(most, std::abs(static_cast<int>((a >> shift) & 0xFF) -
                                       static_cast<int>((b >> shift) & 0xFF)));
    }
    return most;
}

// A whole target of 0xAARRGGBB pixels against the sharp scaling of
// `picture` into `area`: the largest channel difference inside the area,
// and how many pixels of the bars around it are not black.
struct Likeness {
    int worst = 0;
    int bars_wrong = 0;
};
Likeness compare_with_reference(const std::vector<uint32_t>& target, int width, int height,
                                const PictureArea& area, const pc::Picture& picture) {
    const std::vector<uint32_t> expected = reference(picture, area);
    const uint32_t black = xrgb_palette()[0];
    Likeness likeness;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t got = target[static_cast<size_t>(y) * width + x];
            const bool inside =
                x >= area.x && x < area.x + area.width && y >= area.y && y < area.y + area.height;
            if (!inside) {
                likeness.bars_wrong += got != black;
                continue;
            }
            const uint32_t meant =
                expected[static_cast<size_t>(y - area.y) * area.width + (x - area.x)];
            likeness.worst = std::max(likeness.worst, channel_difference(got, meant));
        }
    }
    return likeness;
}

TEST(PictureFit, FourToThreeOrSixteenToTenCentredInTheTarget) {
    struct Case {
        int width, height;
        bool keep_aspect;
        PictureArea expected;
    };
    const Case cases[] = {
        {640, 480, true, {0, 0, 640, 480}},       {1000, 600, true, {100, 0, 800, 600}},
        {640, 600, true, {0, 60, 640, 480}},      {640, 480, false, {0, 40, 640, 400}},
        {1920, 1080, true, {240, 0, 1440, 1080}}, {1, 1, true, {0, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        const PictureArea area = window::fit_picture(c.width, c.height, c.keep_aspect);
        EXPECT_EQ(area.x, c.expected.x) << c.width << "x" << c.height;
        EXPECT_EQ(area.y, c.expected.y) << c.width << "x" << c.height;
        EXPECT_EQ(area.width, c.expected.width) << c.width << "x" << c.height;
        EXPECT_EQ(area.height, c.expected.height) << c.width << "x" << c.height;
    }
}

TEST(SharpScaler, MatchesWholeFactorNearestThenLinearScaling) {
    struct Size {
        int width, height;
        bool keep_aspect;
    };
    const Size sizes[] = {{640, 480, true}, {960, 720, true},   {1000, 700, true},
                          {333, 250, true}, {2000, 1000, true}, {700, 437, false}};
    const pc::Picture picture = pattern(5);
    for (const Size& size : sizes) {
        SharpScaler scaler;
        scaler.resize(size.width, size.height, size.keep_aspect);
        scaler.set_palette(xrgb_palette());
        std::vector<uint32_t> target(static_cast<size_t>(size.width) * size.height, 0x12345678);
        scaler.draw(picture, reinterpret_cast<uint8_t*>(target.data()), size.width * 4);
        const Likeness likeness =
            compare_with_reference(target, size.width, size.height, scaler.area(), picture);
        // weights in 256ths and a rounding in each pass: two steps at most
        EXPECT_LE(likeness.worst, 2) << size.width << "x" << size.height;
        EXPECT_EQ(likeness.bars_wrong, 0) << size.width << "x" << size.height;
        ASSERT_EQ(scaler.changed().size(), 1u);
        EXPECT_EQ(scaler.changed()[0].width, size.width);
        EXPECT_EQ(scaler.changed()[0].height, size.height);
    }
}

TEST(SharpScaler, RedrawsOnlyWhatChangedAndEndsAsAFullDrawWould) {
    const int width = 1000, height = 700;
    pc::Picture first = pattern(2);
    pc::Picture second = first;
    // two small changes far apart, and one pixel at the right edge
    for (int x = 40; x < 47; ++x) second[10 * 320 + x] = 15;
    second[150 * 320 + 200] ^= 7;
    second[199 * 320 + 319] ^= 1;

    SharpScaler scaler;
    scaler.resize(width, height, true);
    scaler.set_palette(xrgb_palette());
    std::vector<uint32_t> target(static_cast<size_t>(width) * height);
    scaler.draw(first, reinterpret_cast<uint8_t*>(target.data()), width * 4);
    const std::vector<uint32_t> before = target;
    scaler.draw(second, reinterpret_cast<uint8_t*>(target.data()), width * 4);

    SharpScaler fresh;
    fresh.resize(width, height, true);
    fresh.set_palette(xrgb_palette());
    std::vector<uint32_t> full(target.size());
    fresh.draw(second, reinterpret_cast<uint8_t*>(full.data()), width * 4);
    EXPECT_TRUE(target == full);

    // every pixel that differs lies in a reported rectangle, and they are small
    std::vector<bool> reported(target.size(), false);
    long area = 0;
    for (const SharpScaler::Rect& rect : scaler.changed()) {
        area += static_cast<long>(rect.width) * rect.height;
        for (int y = rect.y; y < rect.y + rect.height; ++y) {
            for (int x = rect.x; x < rect.x + rect.width; ++x) {
                reported[static_cast<size_t>(y) * width + x] = true;
            }
        }
    }
    int unreported = 0;
    for (size_t i = 0; i < target.size(); ++i) unreported += target[i] != before[i] && !reported[i];
    EXPECT_EQ(unreported, 0);
    EXPECT_LT(area, width * height / 20);

    // and the same picture once more changes nothing
    scaler.draw(second, reinterpret_cast<uint8_t*>(target.data()), width * 4);
    EXPECT_TRUE(scaler.changed().empty());
}

// --- Two frames on one refresh ------------------------------------------------------

TEST(PictureBlend, EachFrameGivesItsShareOfEveryChannel) {
    // Given a newer frame in light red (FF5555) and an older one in blue (0000AA)
    pc::Picture newer{};
    pc::Picture older{};
    newer.fill(12);
    older.fill(1);
    struct Case {
        uint16_t weight;
        uint32_t expected;
    };
    const Case cases[] = {
        {256, 0xFF5555},  // all newer
        {0, 0x0000AA},    // all older
        {128, 0x802B80},  // halves, rounded: (FF+00)/2, (55+00)/2, (55+AA)/2
        {64, 0x401595},   // a quarter newer: 40, 15, 95
    };
    for (const Case& c : cases) {
        window::XrgbPicture mixed{};
        // When they are blended with the newer frame's share
        window::blend_pictures(newer, older, c.weight, mixed);
        // Then every pixel has that share of each channel
        EXPECT_EQ(mixed.front() & 0xFFFFFF, c.expected) << c.weight;
        EXPECT_EQ(mixed.back(), mixed.front()) << c.weight;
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
        window.emplace(window::WindowOptions{false, 1, true, dir.path()});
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
        window::WindowOptions options{false, c.scale, c.keep_aspect, screenshots.path()};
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
        shown, width, height, window::fit_picture(width, height, c.keep_aspect), picture);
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
