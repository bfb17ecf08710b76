// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The yardstick for the window's cost (bench/window_cpu.sh): the plainest
// SDL2 program that shows a 320x200 picture as zep's window does. It opens a
// window of the given size, takes SDL's default renderer, streams a new
// 320x200 picture into a texture at the demo's frame rate and lets the
// renderer stretch it over the window, until it is closed or killed.
//
// usage: minimal_window WIDTH HEIGHT
#include <SDL.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

constexpr int PICTURE_WIDTH = 320;
constexpr int PICTURE_HEIGHT = 200;
// The demo's frame rate, 70.086 Hz, as the time between two frames.
constexpr double FRAME_SECONDS = 1 / 70.086;
// A stripe pattern that moves one pixel a frame: every pixel of the
// picture changes now and then, as the demo's do.
constexpr std::array<uint32_t, 4> STRIPE_COLOURS{0x000000AA, 0x0055FFFF, 0x00FFFF55, 0x00AA00AA};
constexpr int STRIPE_PIXELS = 8;

struct SdlDeleter {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
    void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
    void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
};

int fail(const char* what) {
    std::fprintf(stderr, "minimal_window: %s: %s\n", what, SDL_GetError());
    return 1;
}

void draw_picture(uint8_t* pixels, int pitch, int frame) {
    for (int y = 0; y < PICTURE_HEIGHT; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(pixels + static_cast<ptrdiff_t>(y) * pitch);
        for (int x = 0; x < PICTURE_WIDTH; ++x) {
            row[x] = STRIPE_COLOURS[static_cast<size_t>((x + y + frame) / STRIPE_PIXELS) %
                                    STRIPE_COLOURS.size()];
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: minimal_window WIDTH HEIGHT\n");
        return 2;
    }
    const int width = std::atoi(argv[1]);
    const int height = std::atoi(argv[2]);
    if (width <= 0 || height <= 0) {
        std::fprintf(stderr, "minimal_window: the size must be two positive numbers\n");
        return 2;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return fail("cannot start SDL's video");
    int status = 0;
    {
        const std::unique_ptr<SDL_Window, SdlDeleter> window(SDL_CreateWindow(
            "minimal_window", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, 0));
        if (!window) return fail("cannot open a window");
        const std::unique_ptr<SDL_Renderer, SdlDeleter> renderer(
            SDL_CreateRenderer(window.get(), -1, 0));
        if (!renderer) return fail("cannot make a renderer");
        const std::unique_ptr<SDL_Texture, SdlDeleter> texture(
            SDL_CreateTexture(renderer.get(), SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                              PICTURE_WIDTH, PICTURE_HEIGHT));
        if (!texture) return fail("cannot make a texture");

        const double ticks_per_second = static_cast<double>(SDL_GetPerformanceFrequency());
        const Uint64 start = SDL_GetPerformanceCounter();
        for (int frame = 0;; ++frame) {
            SDL_Event event;
            bool quit = false;
            while (SDL_PollEvent(&event) != 0) quit = quit || event.type == SDL_QUIT;
            if (quit) break;
            void* pixels = nullptr;
            int pitch = 0;
            if (SDL_LockTexture(texture.get(), nullptr, &pixels, &pitch) != 0) {
                status = fail("cannot write the texture");
                break;
            }
            draw_picture(static_cast<uint8_t*>(pixels), pitch, frame);
            SDL_UnlockTexture(texture.get());
            SDL_RenderClear(renderer.get());
            SDL_RenderCopy(renderer.get(), texture.get(), nullptr, nullptr);
            SDL_RenderPresent(renderer.get());
            // Sleep until the next frame falls due on the demo's clock.
            const double due = (frame + 1) * FRAME_SECONDS;
            const double now =
                static_cast<double>(SDL_GetPerformanceCounter() - start) / ticks_per_second;
            if (due > now) SDL_Delay(static_cast<Uint32>((due - now) * 1000));
        }
    }
    SDL_Quit();
    return status;
}
