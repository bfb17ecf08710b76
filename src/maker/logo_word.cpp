// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "maker/logo_word.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "errors/errors.hpp"

namespace maker {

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

// Each character is drawn on a 72 x 56 grid (the built-in word's letters are
// 72 wide, 12 apart), its columns narrowed to the width the word leaves it,
// leaning right.
constexpr int GRID_WIDTH = 72;
constexpr int LETTER_HEIGHT = 56;
constexpr int WORD_TOP = 122;
// The width of the word's faces before the lean: the built-in word's three
// letters and two gaps.
constexpr int WORD_SPAN = 240;
constexpr int GAP_DIVISOR = 6;    // the gap between letters is a sixth of their width
constexpr int SHEAR_DIVISOR = 4;  // one pixel of lean per four rows
constexpr int LEAN = LETTER_HEIGHT / SHEAR_DIVISOR;
constexpr int EXTRUSION = 4;  // depth of the letters' side faces, in pixels

// x0, y0, x1, y1, ...: the corners of a ring in order.
using Outline = std::vector<int>;
// One character: the outlines (even-odd rings) of each of its parts, whose
// union is its face.
using Character = std::vector<std::vector<Outline>>;

Outline box(int left, int top, int right, int bottom) {
    return {left, top, right, top, right, bottom, left, bottom};
}

// The letters of the built-in word are the logo's own; the rest are drawn
// to match them: 19-wide stems, 13-high bars, bowls with cut corners.
Character character_shape(char c) {
    switch (c) {
        case 'A':
            return {{{0, 56, 0, 10, 12, 0, 60, 0, 72, 10, 72, 56, 53, 56, 53, 38, 19, 38, 19, 56},
                     box(19, 13, 53, 25)}};
        case 'B':
            return {{{0, 0, 60, 0, 72, 10, 72, 20, 66, 28, 72, 36, 72, 46, 60, 56, 0, 56},
                     box(19, 13, 53, 22),
                     box(19, 34, 53, 43)}};
        case 'C':
            return {{{12, 0, 72, 0, 72, 13, 19, 13, 19, 43, 72, 43, 72, 56, 12, 56, 0, 46, 0, 10}}};
        case 'D':
            return {{{0, 0, 56, 0, 72, 14, 72, 42, 56, 56, 0, 56}, box(19, 13, 53, 43)}};
        case 'E':
            return {{{0,  0,  72, 0,  72, 13, 19, 13, 19, 22, 58, 22,
                      58, 34, 19, 34, 19, 43, 72, 43, 72, 56, 0,  56}}};
        case 'F':
            return {{{0, 0, 72, 0, 72, 13, 19, 13, 19, 22, 58, 22, 58, 34, 19, 34, 19, 56, 0, 56}}};
        case 'G':
            return {{{12, 0,  72, 0,  72, 13, 19, 13, 19, 43, 53, 43, 53, 34,
                      40, 34, 40, 24, 72, 24, 72, 56, 12, 56, 0,  46, 0,  10}}};
        case 'H':
            return {{{0,  0,  19, 0,  19, 22, 53, 22, 53, 0,  72, 0,
                      72, 56, 53, 56, 53, 34, 19, 34, 19, 56, 0,  56}}};
        case 'I':
            return {{{0,  0,  72, 0,  72, 13, 46, 13, 46, 43, 72, 43,
                      72, 56, 0,  56, 0,  43, 26, 43, 26, 13, 0,  13}}};
        case 'J':
            return {{{20, 0,  72, 0,  72, 46, 60, 56, 12, 56, 0,  46,
                      0,  30, 19, 30, 19, 43, 53, 43, 53, 13, 20, 13}}};
        case 'K':
            return {{{0,  0,  19, 0,  19, 20, 48, 0,  72, 0, 36,
                      28, 72, 56, 48, 56, 19, 36, 19, 56, 0, 56}}};
        case 'L':
            return {{{0, 0, 19, 0, 19, 43, 72, 43, 72, 56, 0, 56}}};
        case 'M':
            return {{{0,  0,  19, 0,  36, 18, 53, 0,  72, 0,  72, 56,
                      53, 56, 53, 26, 36, 42, 19, 26, 19, 56, 0,  56}}};
        case 'N':
            return {{{0, 0, 19, 0, 53, 30, 53, 0, 72, 0, 72, 56, 53, 56, 19, 26, 19, 56, 0, 56}}};
        case 'O':
            return {{{12, 0, 60, 0, 72, 10, 72, 46, 60, 56, 12, 56, 0, 46, 0, 10},
                     box(19, 13, 53, 43)}};
        case 'P':
            return {{{0, 0, 60, 0, 72, 10, 72, 28, 60, 38, 19, 38, 19, 56, 0, 56},
                     {19, 13, 53, 13, 53, 25, 19, 25}}};
        case 'Q':
            return {
                {{12, 0, 60, 0, 72, 10, 72, 46, 60, 56, 12, 56, 0, 46, 0, 10}, box(19, 13, 53, 43)},
                {{36, 34, 50, 34, 72, 50, 72, 56, 58, 56, 36, 40}}};
        case 'R':
            return {{{0,  0,  60, 0,  72, 10, 72, 28, 62, 36, 72, 46, 72,
                      56, 53, 56, 53, 46, 45, 38, 19, 38, 19, 56, 0,  56},
                     box(19, 13, 53, 25)}};
        case 'S':
            return {{{12, 0,  72, 0,  72, 13, 19, 13, 19, 22, 60, 22, 72, 32, 72, 46,
                      60, 56, 0,  56, 0,  43, 53, 43, 53, 34, 12, 34, 0,  24, 0,  10}}};
        case 'T':
            return {{{0, 0, 72, 0, 72, 13, 46, 13, 46, 56, 26, 56, 26, 13, 0, 13}}};
        case 'U':
            return {{{0, 0, 19, 0, 19, 43, 53, 43, 53, 0, 72, 0, 72, 46, 60, 56, 12, 56, 0, 46}}};
        case 'V':
            return {{{0, 0, 19, 0, 36, 36, 53, 0, 72, 0, 46, 56, 26, 56}}};
        case 'W':
            return {{{0, 0,  17, 0,  22, 34, 30, 14, 42, 14, 50, 34, 55,
                      0, 72, 0,  62, 56, 46, 56, 36, 34, 26, 56, 10, 56}}};
        case 'X':
            return {{{0,  0,  22, 0,  36, 18, 50, 0,  72, 0,  47, 28,
                      72, 56, 50, 56, 36, 38, 22, 56, 0,  56, 25, 28}}};
        case 'Y':
            return {{{0, 0, 22, 0, 36, 18, 50, 0, 72, 0, 46, 30, 46, 56, 26, 56, 26, 30}}};
        case 'Z':
            return {{{0, 0, 72, 0, 72, 13, 24, 43, 72, 43, 72, 56, 0, 56, 0, 43, 48, 13, 0, 13}}};
        case '0':
            return {
                {{12, 0, 60, 0, 72, 10, 72, 46, 60, 56, 12, 56, 0, 46, 0, 10}, box(19, 13, 53, 43)},
                {{19, 34, 53, 13, 53, 22, 19, 43}}};
        case '1':
            return {{{10, 12, 30, 0, 46, 0,  46, 43, 66, 43, 66,
                      56, 6,  56, 6, 43, 26, 43, 26, 16, 10, 24}}};
        case '2':
            return {{{0,  0,  60, 0, 72, 10, 72, 26, 60, 34, 19, 34, 19, 43, 72,
                      43, 72, 56, 0, 56, 0,  30, 12, 22, 53, 22, 53, 13, 0,  13}}};
        case '3':
            return {{{0,  0, 60, 0,  72, 10, 72, 22, 66, 28, 72, 34, 72, 46, 60, 56, 0,
                      56, 0, 43, 53, 43, 53, 34, 20, 34, 20, 22, 53, 22, 53, 13, 0,  13}}};
        case '4':
            return {{{0,  0,  19, 0,  19, 22, 46, 22, 46, 0,  65, 0,  65, 22,
                      72, 22, 72, 34, 65, 34, 65, 56, 46, 56, 46, 34, 0,  34}}};
        case '5':
            return {{{0,  0,  72, 0,  72, 13, 19, 13, 19, 22, 60, 22, 72, 32,
                      72, 46, 60, 56, 0,  56, 0,  43, 53, 43, 53, 34, 0,  34}}};
        case '6':
            return {{{12, 0,  72, 0,  72, 13, 19, 13, 19, 22, 60, 22,
                      72, 32, 72, 46, 60, 56, 12, 56, 0,  46, 0,  10},
                     box(19, 34, 53, 43)}};
        case '7':
            return {{{0, 0, 72, 0, 72, 13, 40, 56, 18, 56, 48, 13, 0, 13}}};
        case '8':
            return {{{12, 0,  60, 0,  72, 10, 72, 20, 66, 28, 72, 36, 72, 46,
                      60, 56, 12, 56, 0,  46, 0,  36, 6,  28, 0,  20, 0,  10},
                     box(19, 13, 53, 22),
                     box(19, 34, 53, 43)}};
        case '9':
            return {{{12, 0,  60, 0,  72, 10, 72, 46, 60, 56, 0, 56,
                      0,  43, 53, 43, 53, 34, 12, 34, 0,  24, 0, 10},
                     box(19, 13, 53, 22)}};
        case '!':
            return {{box(26, 0, 46, 34)}, {box(26, 43, 46, 56)}};
        case '-':
            return {{box(8, 22, 64, 34)}};
        case '.':
            return {{box(26, 43, 46, 56)}};
        case '?':
            return {{{0,  0,  60, 0,  72, 10, 72, 26, 60, 34, 46, 34,
                      46, 38, 26, 38, 26, 22, 53, 22, 53, 13, 0,  13}},
                    {box(26, 43, 46, 56)}};
        case '+':
            return {{box(8, 22, 64, 34)}, {box(26, 6, 46, 50)}};
        default:
            return {};  // the space: a gap
    }
}

bool drawable(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           LOGO_WORD_SIGNS.find(c) != std::string_view::npos;
}

// Where the word's characters stand: their width and the left edge of the
// first, the word centred on the logo.
struct Layout {
    int letter_width;
    int gap;
    int left;
    int span;  // of the faces, before the lean
};

Layout layout(size_t characters) {
    const int count = static_cast<int>(characters);
    // W * count + W / GAP_DIVISOR * (count - 1) fits WORD_SPAN.
    const int width =
        std::min(GRID_WIDTH, WORD_SPAN * GAP_DIVISOR / (count * GAP_DIVISOR + count - 1));
    const int gap = width / GAP_DIVISOR;
    const int span = count * width + (count - 1) * gap;
    return {width, gap, (pc::SCREEN_WIDTH - span - LEAN) / 2, span};
}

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

// A part's outline on the grid, narrowed to `width`, placed at `left` and
// sheared.
Shape place(const std::vector<Outline>& rings, int left, int width) {
    Shape shape;
    for (const auto& outline : rings) {
        Ring ring;
        for (size_t corner = 0; corner + 1 < outline.size(); corner += 2) {
            const int x = outline[corner];
            const int y = outline[corner + 1];
            const int64_t top_y = WORD_TOP + y;
            const int64_t lean = (LETTER_HEIGHT - y) * SUB / SHEAR_DIVISOR;
            ring.push_back({left * SUB + x * width * SUB / GRID_WIDTH + lean, top_y * SUB});
        }
        shape.rings.push_back(std::move(ring));
    }
    return shape;
}

std::vector<Shape> word_shapes(std::string_view word, const Layout& at) {
    std::vector<Shape> shapes;
    for (size_t i = 0; i < word.size(); ++i) {
        const int left = at.left + static_cast<int>(i) * (at.letter_width + at.gap);
        for (const auto& part : character_shape(word[i])) {
            shapes.push_back(place(part, left, at.letter_width));
        }
    }
    return shapes;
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

Coverage face_coverage(const std::vector<Shape>& shapes) {
    Coverage coverage{std::vector<uint8_t>(static_cast<size_t>(WIDTH * HEIGHT), 0)};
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
// (`reach`: half a letter's width).
bool open_left(const Coverage& coverage, int x, int y, int reach) {
    for (int column = x; column >= x - reach && column >= 0; --column) {
        if (coverage.at(column, y)) return false;
    }
    return true;
}

void draw_word(Frame& frame, const Coverage& coverage, const Layout& at) {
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
            const bool left_edge =
                !coverage.at(x - 1, y) && open_left(coverage, x - 1, y, at.letter_width / 2);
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
void draw_floor(Frame& frame, const Layout& at) {
    const int y = WORD_TOP + LETTER_HEIGHT + EXTRUSION + 4;
    const int left = at.left - 8;
    const int right = at.left + at.span + LEAN + 8;
    for (int x = left - 24; x <= right + 24; ++x) {
        const int outside = x < left ? left - x : x > right ? x - right : 0;
        if (outside > 16 && (x & 1)) continue;
        frame.set(x, y, outside == 0 ? LIGHT_BLUE : outside <= 8 ? BLUE : DARK_GREY);
    }
    for (int x = left; x <= right; x += 2) frame.set(x, y + 2, BLUE);
}

}  // namespace

std::string logo_word(std::string_view word) {
    std::string drawn;
    for (const char c : word) {
        const char capital = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        if (!drawable(capital)) {
            const auto code = static_cast<unsigned char>(c);
            const std::string which =
                code >= 0x20 && code < 0x7F ? "'" + std::string(1, c) + "'" : "a character";
            throw errors::InputError("the logo word has " + which +
                                     ", which the logo cannot draw: it draws capitals, digits, "
                                     "spaces and ! - . ? +");
        }
        drawn += capital;
    }
    if (drawn.find_first_not_of(' ') == std::string::npos) {
        throw errors::InputError("the logo word is empty: give it at least one letter or digit");
    }
    if (drawn.size() > MAX_LOGO_WORD_CHARS) {
        throw errors::InputError("the logo word has " + std::to_string(drawn.size()) +
                                 " characters, more than the " +
                                 std::to_string(MAX_LOGO_WORD_CHARS) + " that fit the logo");
    }
    return drawn;
}

std::array<pc::Picture, 4> logo_frames(std::string_view word) {
    const std::string drawn = logo_word(word);
    const Layout at = layout(drawn.size());
    const Coverage coverage = face_coverage(word_shapes(drawn, at));
    Frame resting;
    draw_floor(resting, at);
    draw_word(resting, coverage, at);
    // The glint's three stops: over the first character, the middle of the
    // word and the last (for the built-in word: the Z, the E and the P).
    std::array<pc::Picture, 4> frames{resting.picture(), {}, {}, {}};
    constexpr int STOPS = 3;
    const int first = at.left + at.letter_width / 2 + 3;
    const int travel = at.span - at.letter_width;
    for (int i = 0; i < STOPS; ++i) {
        Frame frame = resting;
        draw_glint(frame, coverage, first + travel * i / (STOPS - 1));
        frames[static_cast<size_t>(i + 1)] = frame.picture();
    }
    return frames;
}

}  // namespace maker
