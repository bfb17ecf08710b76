// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "tools/logo_generator.hpp"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tools {

namespace {

// Geometry is worked in quarter pixels so that the italic shear (one pixel
// right for every four up) stays in whole numbers; a pixel is tested at its
// centre.
constexpr int64_t SUB = 4;

struct Point {
    int64_t x, y;
};
using Ring = std::vector<Point>;

struct Shape {
    std::vector<Ring> rings;  // even-odd: a ring inside another is a hole
};

// Palette indices (the adapter's default colours).
constexpr uint8_t BLUE = 1;
constexpr uint8_t CYAN = 3;
constexpr uint8_t BROWN = 6;
constexpr uint8_t DARK_GREY = 8;
constexpr uint8_t LIGHT_BLUE = 9;
constexpr uint8_t LIGHT_CYAN = 11;
constexpr uint8_t YELLOW = 14;
constexpr uint8_t WHITE = 15;

constexpr int WIDTH = pc::SCREEN_WIDTH;
constexpr int HEIGHT = pc::SCREEN_HEIGHT;

// The word: three letters on a 72 x 56 grid each, 12 apart, leaning right.
constexpr int LETTER_WIDTH = 72;
constexpr int LETTER_HEIGHT = 56;
constexpr int LETTER_GAP = 12;
constexpr int WORD_TOP = 122;
constexpr int WORD_LEFT = 33;
constexpr int SHEAR_DIVISOR = 4;  // one pixel of lean per four rows
constexpr int EXTRUSION = 4;      // depth of the letters' side faces, in pixels

bool inside(const Shape& shape, int64_t x, int64_t y) {
    bool in = false;
    for (const Ring& ring : shape.rings) {
        for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
            const Point& a = ring[i];
            const Point& b = ring[j];
            if ((a.y > y) == (b.y > y)) continue;
            // x of the edge at height y, compared without division.
            const int64_t lhs = (x - a.x) * (b.y - a.y);
            const int64_t rhs = (b.x - a.x) * (y - a.y);
            if ((b.y > a.y) ? lhs < rhs : lhs > rhs) in = !in;
        }
    }
    return in;
}

// A letter's outline on its own grid, placed at `left` and sheared.
Shape place(const std::vector<std::vector<std::pair<int, int>>>& rings, int left) {
    Shape shape;
    for (const auto& outline : rings) {
        Ring ring;
        for (const auto& [x, y] : outline) {
            const int64_t top_y = WORD_TOP + y;
            const int64_t lean = (LETTER_HEIGHT - y) * SUB / SHEAR_DIVISOR;
            ring.push_back({(left + x) * SUB + lean, top_y * SUB});
        }
        shape.rings.push_back(std::move(ring));
    }
    return shape;
}

std::vector<Shape> word_shapes() {
    const int z = WORD_LEFT;
    const int e = z + LETTER_WIDTH + LETTER_GAP;
    const int p = e + LETTER_WIDTH + LETTER_GAP;
    return {
        place({{{0, 0},
                {72, 0},
                {72, 13},
                {24, 43},
                {72, 43},
                {72, 56},
                {0, 56},
                {0, 43},
                {48, 13},
                {0, 13}}},
              z),
        place({{{0, 0},
                {72, 0},
                {72, 13},
                {19, 13},
                {19, 22},
                {58, 22},
                {58, 34},
                {19, 34},
                {19, 43},
                {72, 43},
                {72, 56},
                {0, 56}}},
              e),
        place({{{0, 0}, {60, 0}, {72, 10}, {72, 28}, {60, 38}, {19, 38}, {19, 56}, {0, 56}},
               {{19, 13}, {53, 13}, {53, 25}, {19, 25}}},
              p),
    };
}

class Frame {
  public:
    Frame() : picture_{} {}
    uint8_t at(int x, int y) const { return picture_[static_cast<size_t>(y * WIDTH + x)]; }
    void set(int x, int y, uint8_t colour) {
        if (x < 0 || y < 0 || x >= WIDTH || y >= HEIGHT) return;
        picture_[static_cast<size_t>(y * WIDTH + x)] = colour;
    }
    const pc::Picture& picture() const { return picture_; }

  private:
    pc::Picture picture_;
};

struct Coverage {
    std::vector<uint8_t> face;  // 1 where a letter's front face is
    bool at(int x, int y) const {
        if (x < 0 || y < 0 || x >= WIDTH || y >= HEIGHT) return false;
        return face[static_cast<size_t>(y * WIDTH + x)] != 0;
    }
};

Coverage face_coverage() {
    Coverage coverage{std::vector<uint8_t>(static_cast<size_t>(WIDTH * HEIGHT), 0)};
    const auto shapes = word_shapes();
    for (int y = WORD_TOP - 2; y < WORD_TOP + LETTER_HEIGHT + 2; ++y) {
        for (int x = 0; x < WIDTH; ++x) {
            for (const Shape& shape : shapes) {
                if (inside(shape, x * SUB + SUB / 2, y * SUB + SUB / 2)) {
                    coverage.face[static_cast<size_t>(y * WIDTH + x)] = 1;
                }
            }
        }
    }
    return coverage;
}

// 2x2 ordered dither threshold of a pixel, 0 to 3.
int dither(int x, int y) {
    static constexpr int BAYER[2][2] = {{0, 2}, {3, 1}};
    return BAYER[y & 1][x & 1];
}

// The chrome of the front face: a bright sky reflected in the upper half, a
// dark horizon, warm ground in the lower half. Band edges are dithered.
uint8_t chrome(int x, int y) {
    struct Band {
        int until;  // first row (from the word's top) of the next band
        uint8_t colour;
    };
    static constexpr Band BANDS[] = {
        {6, WHITE}, {14, LIGHT_CYAN}, {22, CYAN},   {27, LIGHT_BLUE},
        {29, BLUE}, {36, BROWN},      {46, YELLOW}, {LETTER_HEIGHT + 4, WHITE},
    };
    const int row = y - WORD_TOP;
    for (size_t i = 0; i < std::size(BANDS); ++i) {
        if (row < BANDS[i].until) {
            // The last row of a band mixes in the next band's colour.
            if (i + 1 < std::size(BANDS) && row == BANDS[i].until - 1 && dither(x, y) >= 2) {
                return BANDS[i + 1].colour;
            }
            return BANDS[i].colour;
        }
    }
    return WHITE;
}

// No part of the word lies above (left of) this pixel.
bool open_above(const Coverage& coverage, int x, int y) {
    for (int row = y; row >= WORD_TOP - 1; --row) {
        if (coverage.at(x, row)) return false;
    }
    return true;
}
bool open_left(const Coverage& coverage, int x, int y) {
    for (int column = x; column >= x - LETTER_WIDTH / 2 && column >= 0; --column) {
        if (coverage.at(column, y)) return false;
    }
    return true;
}

void draw_word(Frame& frame, const Coverage& coverage) {
    // Side faces: the front face pushed down and right, darker further back.
    for (int depth = EXTRUSION; depth >= 1; --depth) {
        for (int y = 0; y < HEIGHT; ++y) {
            for (int x = 0; x < WIDTH; ++x) {
                if (coverage.at(x - depth, y - depth) && !coverage.at(x, y)) {
                    frame.set(x, y, depth > 2 ? BLUE : LIGHT_BLUE);
                }
            }
        }
    }
    for (int y = 0; y < HEIGHT; ++y) {
        for (int x = 0; x < WIDTH; ++x) {
            if (!coverage.at(x, y)) continue;
            // The outer top and left edges catch the light; edges that face
            // into a counter (the bowl of the P) stay in the chrome.
            const bool top_edge = !coverage.at(x, y - 1) && open_above(coverage, x, y - 1);
            const bool left_edge = !coverage.at(x - 1, y) && open_left(coverage, x - 1, y);
            frame.set(x, y, top_edge || left_edge ? WHITE : chrome(x, y));
        }
    }
}

// The glint: two bands of light, slanted against the letters' lean, across
// the front face around column `centre` at the word's middle row, and a
// four-pointed sparkle where the wide band leaves the top edge.
void draw_glint(Frame& frame, const Coverage& coverage, int centre) {
    const int middle = WORD_TOP + LETTER_HEIGHT / 2;
    for (int y = WORD_TOP; y < WORD_TOP + LETTER_HEIGHT; ++y) {
        for (int x = 0; x < WIDTH; ++x) {
            if (!coverage.at(x, y)) continue;
            // Distance from the band's centre line, which moves one column
            // to the right for every two rows up: steeper than the Z's
            // diagonal, flatter than the letters' lean.
            const int distance = x - centre + (y - middle) / 2;
            if (distance >= -6 && distance <= 5) {
                frame.set(x, y, distance >= -4 && distance <= 3 ? WHITE : LIGHT_CYAN);
            } else if (distance >= 9 && distance <= 12) {
                frame.set(x, y, distance == 10 || distance == 11 ? WHITE : LIGHT_CYAN);
            }
        }
    }
    const int sparkle_x = centre + (middle - WORD_TOP) / 2;
    const int sparkle_y = WORD_TOP - 3;
    constexpr int ARM = 22;
    constexpr int DIAGONAL_ARM = 5;
    for (int d = -ARM; d <= ARM; ++d) {
        const int reach = d < 0 ? -d : d;
        const uint8_t colour = reach <= 4 ? WHITE : reach <= 11 ? LIGHT_CYAN : CYAN;
        frame.set(sparkle_x + d, sparkle_y, colour);
        if (reach <= ARM / 2) {
            const uint8_t upright = reach <= 2 ? WHITE : reach <= 6 ? LIGHT_CYAN : CYAN;
            frame.set(sparkle_x, sparkle_y + d, upright);
            frame.set(sparkle_x + 1, sparkle_y + d, upright);
        }
        if (reach <= DIAGONAL_ARM) {
            const uint8_t diagonal = reach <= 2 ? WHITE : LIGHT_CYAN;
            frame.set(sparkle_x + d, sparkle_y + d / 2, diagonal);
            frame.set(sparkle_x + d, sparkle_y - d / 2, diagonal);
        }
    }
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -2; dx <= 3; ++dx) frame.set(sparkle_x + dx, sparkle_y + dy, WHITE);
    }
}

// A floor line under the word that fades out to both sides.
void draw_floor(Frame& frame) {
    const int y = WORD_TOP + LETTER_HEIGHT + EXTRUSION + 4;
    const int left = WORD_LEFT - 8;
    const int right = WORD_LEFT + 3 * LETTER_WIDTH + 2 * LETTER_GAP + LETTER_HEIGHT / 4 + 8;
    for (int x = left - 24; x <= right + 24; ++x) {
        const int outside = x < left ? left - x : x > right ? x - right : 0;
        if (outside > 16 && (x & 1)) continue;
        frame.set(x, y, outside == 0 ? LIGHT_BLUE : outside <= 8 ? BLUE : DARK_GREY);
    }
    for (int x = left; x <= right; x += 2) frame.set(x, y + 2, BLUE);
}

}  // namespace

std::array<pc::Picture, 4> generate_logo_frames() {
    const Coverage coverage = face_coverage();
    Frame resting;
    draw_floor(resting);
    draw_word(resting, coverage);
    // The glint's three stops: over the Z, the E and the P.
    constexpr std::array<int, 3> GLINT_CENTRES{72, 156, 240};
    std::array<pc::Picture, 4> frames{resting.picture(), {}, {}, {}};
    for (size_t i = 0; i < GLINT_CENTRES.size(); ++i) {
        Frame frame = resting;
        draw_glint(frame, coverage, GLINT_CENTRES[i]);
        frames[i + 1] = frame.picture();
    }
    return frames;
}

}  // namespace tools
