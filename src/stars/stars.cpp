// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The star field. Each star drifts left by its speed in hundredths of a pixel
// per frame; once it has left the screen it comes back at the right edge on a
// random row with a random speed and colour. The stars are never erased:
// every frame starts from a fresh copy of the logo, and a star is plotted only
// where the drawing page is still black, so it passes behind the logo and the
// letters drawn before it.
#include "stars/stars.hpp"

#include "driver/demo.hpp"

#include "pc/graphics.hpp"
#include "planar/primitives.hpp"

namespace demo {

namespace {

// Positions are kept in hundredths of a pixel.
constexpr int16_t SUBPIXELS = 100;
// Column 319, the right edge, where a star re-enters.
constexpr int16_t RESPAWN_X = 31900;
// Until its first respawn a star waits at row 2, just below the top edge,
// in colour 0; the start positions 4 * i make the stars enter one by one.
constexpr int16_t START_X_STEP = 4;
constexpr int16_t START_Y = 201;
constexpr int16_t START_SPEED = 1;
constexpr int16_t START_COLOUR = 0;
// A respawned star moves 0.5 to 8.49 pixels per frame.
constexpr int16_t SPEED_RANGE = 800;
constexpr int16_t MIN_SPEED = 50;

constexpr uint32_t RANDOM_MULTIPLIER = 214013;
constexpr uint32_t RANDOM_INCREMENT = 2531011;
constexpr int16_t BLACK = 0;

void respawn(Demo& demo, Star& star) {
    star.x = RESPAWN_X;
    star.colour = STAR_COLOURS[static_cast<uint16_t>(demo.next_random() % 2)];
    star.y = static_cast<int16_t>((demo.next_random() % SCREEN_ROWS) * SUBPIXELS);
    star.speed = static_cast<int16_t>(demo.next_random() % SPEED_RANGE + MIN_SPEED);
}

}  // namespace

const std::array<int16_t, 2> STAR_COLOURS{11, 15};  // light cyan, white
int16_t Demo::next_random() {
    random_state = random_state * RANDOM_MULTIPLIER + RANDOM_INCREMENT;
    return static_cast<int16_t>((random_state >> 16) & 0x7FFF);
}

void Demo::init_stars() {
    for (int16_t i = 0; i < STAR_COUNT; ++i) {
        stars[static_cast<uint16_t>(i)] =
            Star{static_cast<int16_t>(START_X_STEP * i), START_Y, START_SPEED, START_COLOUR};
    }
}

void Demo::update_stars() {
    // In index order, so each star's black test sees the stars before it.
    for (Star& star : stars) {
        star.x = static_cast<int16_t>(star.x - star.speed);
        if (star.x < 0) respawn(*this, star);
        const int16_t column = static_cast<int16_t>(star.x / SUBPIXELS);
        const int16_t row = static_cast<int16_t>(star.y / SUBPIXELS);
        // The library's read looks at its active page, which the driver keeps
        // the same as the page at video_segment that plot_pixel writes to.
        if (pc::graphics::read_pixel(machine, column, row) == BLACK) {
            plot_pixel(column, row, static_cast<uint16_t>(star.colour));
        }
    }
}

}  // namespace demo
