// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "terminal/sixel_encoder.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>

namespace terminal {

namespace {

constexpr int BAND_ROWS = 6;      // a sixel is one column of six pixels
constexpr char SIXEL_ZERO = '?';  // a sixel's bits are added to this
// A repeat such as !4~ takes three bytes against four written out; at three the two are equal.
constexpr int MIN_REPEAT = 4;     // shorter runs cost less written out
constexpr int PERCENT_MAX = 100;  // registers are set in percent
constexpr int CHANNEL_MAX = 255;

void append_number(std::string& out, int value) {
    char digits[12];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

uint32_t packed(const pc::Rgb& colour) {
    return uint32_t{colour.r} << 16 | uint32_t{colour.g} << 8 | colour.b;
}

constexpr int NO_COLOUR = -1;

// The register of one of the 16 colours, or NO_COLOUR for a blend.
int exact_colour(uint32_t pixel) {
    for (size_t i = 0; i < pc::DEFAULT_PALETTE.size(); ++i) {
        if (packed(pc::DEFAULT_PALETTE[i]) == pixel) return static_cast<int>(i);
    }
    return NO_COLOUR;
}

// Squared distance over red, green and blue: 0x808080 is 49152 from 0x000000 and 48387 from
// 0xFFFFFF, so it counts as nearer to the second.
int distance(uint32_t a, uint32_t b) {
    int sum = 0;
    for (const int shift : {16, 8, 0}) {
        const int d = static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF);
        sum += d * d;
    }
    return sum;
}

// The nearest of the 16 colours.
uint8_t nearest_colour(uint32_t pixel) {
    const int r = static_cast<int>(pixel >> 16 & 0xFF);
    const int g = static_cast<int>(pixel >> 8 & 0xFF);
    const int b = static_cast<int>(pixel & 0xFF);
    uint8_t best = 0;
    // More than the largest possible distance, 3 * 255 * 255 = 195075, so the first colour
    // replaces it. On a tie the lower register stays.
    int best_distance = 1 << 30;
    for (size_t i = 0; i < pc::DEFAULT_PALETTE.size(); ++i) {
        const pc::Rgb& c = pc::DEFAULT_PALETTE[i];
        const int distance = (c.r - r) * (c.r - r) + (c.g - g) * (c.g - g) + (c.b - b) * (c.b - b);
        if (distance < best_distance) {
            best_distance = distance;
            best = static_cast<uint8_t>(i);
        }
    }
    return best;
}

void append_run(std::string& out, char sixel, int count) {
    if (count >= MIN_REPEAT) {
        out += '!';
        append_number(out, count);
        out += sixel;
    } else {
        out.append(static_cast<size_t>(count), sixel);
    }
}

}  // namespace

void SixelEncoder::fit(int columns, int rows, CellSize cell) {
    const bool limited = max_width_px_ > 0 && max_height_px_ > 0;
    placement_ = place_in_pixels(columns, rows, cell,
                                 limited ? max_width_px_ : std::numeric_limits<int>::max(),
                                 limited ? max_height_px_ : std::numeric_limits<int>::max());
    sharp_ = placement_.width_px >= 2 * pc::SCREEN_WIDTH;
    scaler_.resize(placement_.width_px, placement_.height_px, true);
    column_source_.resize(static_cast<size_t>(placement_.width_px));
    for (int x = 0; x < placement_.width_px; ++x) {
        column_source_[x] =
            static_cast<uint16_t>((2 * x + 1) * pc::SCREEN_WIDTH / (2 * placement_.width_px));
    }
    row_source_.resize(static_cast<size_t>(placement_.height_px));
    for (int y = 0; y < placement_.height_px; ++y) {
        row_source_[y] =
            static_cast<uint16_t>((2 * y + 1) * pc::SCREEN_HEIGHT / (2 * placement_.height_px));
    }
    std::array<uint32_t, 16> palette{};
    for (size_t i = 0; i < palette.size(); ++i) palette[i] = packed(pc::DEFAULT_PALETTE[i]);
    scaler_.set_palette(palette);
    const size_t pixels = static_cast<size_t>(placement_.width_px) * placement_.height_px;
    pixels_.assign(pixels, 0);
    indices_.assign(pixels, 0);
    repaint_ = true;
}

// Turns the scaled pixels of one rectangle into registers. It reads pixels_ and writes indices_,
// so a seam pixel decided earlier cannot influence the next one, and neighbours may lie outside
// the rectangle.
void SixelEncoder::quantise(const picture::SharpScaler::Rect& rect) {
    const int width = placement_.width_px;
    const int height = placement_.height_px;
    for (int y = rect.y; y < rect.y + rect.height; ++y) {
        const size_t row = static_cast<size_t>(y) * width;
        for (int x = rect.x; x < rect.x + rect.width; ++x) {
            const uint32_t pixel = pixels_[row + x];
            const int exact = exact_colour(pixel);
            if (exact != NO_COLOUR) {
                indices_[row + x] = static_cast<uint8_t>(exact);
                continue;
            }
            // A seam: the nearer of the unblended colours beside it.
            int best = NO_COLOUR;
            int best_distance = 0;
            const auto consider = [&](int nx, int ny) {
                // Neighbours stop at the image's edge; without this test x - 1 at column 0 would
                // read the end of the row above.
                if (nx < 0 || ny < 0 || nx >= width || ny >= height) return;
                const uint32_t beside = pixels_[static_cast<size_t>(ny) * width + nx];
                const int colour = exact_colour(beside);
                // A neighbour that is itself a blend offers no colour. Where seams cross, all four
                // can be blends, and nearest_colour() decides below.
                if (colour == NO_COLOUR) return;
                const int d = distance(pixel, beside);
                // On a tie the earlier neighbour wins, in the order left, right, above, below.
                if (best == NO_COLOUR || d < best_distance) {
                    best = colour;
                    best_distance = d;
                }
            };
            consider(x - 1, y);
            consider(x + 1, y);
            consider(x, y - 1);
            consider(x, y + 1);
            indices_[row + x] =
                best != NO_COLOUR ? static_cast<uint8_t>(best) : nearest_colour(pixel);
        }
    }
}

// Finds what changed by comparing source pixels with previous_ and lists at most one rectangle,
// one pixel high, per output row. It runs from the first to the last differing pixel, so equal
// pixels between them are included.
void SixelEncoder::sample(const pc::Picture& picture, bool whole) {
    changed_.clear();
    const int width = placement_.width_px;
    for (int y = 0; y < placement_.height_px; ++y) {
        const int source_row = row_source_[y];
        const uint8_t* now = picture.data() + source_row * pc::SCREEN_WIDTH;
        const uint8_t* before = previous_.data() + source_row * pc::SCREEN_WIDTH;
        int first = 0;
        int last = width - 1;
        if (!whole) {
            while (first < width && now[column_source_[first]] == before[column_source_[first]]) {
                ++first;
            }
            // Leaving here when nothing differs also guarantees that the search from the right,
            // which has no bound of its own, stops at `first` at the latest.
            if (first == width) continue;
            while (now[column_source_[last]] == before[column_source_[last]]) --last;
        }
        uint8_t* row = indices_.data() + static_cast<size_t>(y) * width;
        // The mask keeps the register within 0 to 15, which send() needs to index its table of 16.
        for (int x = first; x <= last; ++x) row[x] = now[column_source_[x]] & 0x0F;
        changed_.push_back({first, y, last - first + 1, 1});
    }
    // Stored after the loop, because several output rows can compare against the same source row.
    previous_ = picture;
}

void SixelEncoder::send(int x0, int y0, int x1, int y1, bool registers, std::string& out) const {
    // 1:1 pixels (P1 9, and the raster attributes); the image's area is
    // filled (P2 0), and each band drawn black across as well, one run,
    // before its colours, so that what shows depends on no terminal's idea
    // of the fill (xterm's register 0, mlterm's own background colour,
    // white by default).
    out += "\x1bP9;0;0q\"1;1;";
    append_number(out, x1 - x0);
    out += ';';
    append_number(out, y1 - y0);
    if (registers) {
        for (size_t i = 0; i < pc::DEFAULT_PALETTE.size(); ++i) {
            const pc::Rgb& c = pc::DEFAULT_PALETTE[i];
            out += '#';
            append_number(out, static_cast<int>(i));
            out += ";2;";
            for (const int channel : {int{c.r}, int{c.g}, int{c.b}}) {
                append_number(out, (channel * PERCENT_MAX + CHANNEL_MAX / 2) / CHANNEL_MAX);
                out += ';';
            }
            out.pop_back();
        }
    }
    const int width = placement_.width_px;
    for (int band = y0; band < y1; band += BAND_ROWS) {
        const int band_end = std::min(band + BAND_ROWS, y1);
        std::array<bool, 16> present{};
        for (int y = band; y < band_end; ++y) {
            const uint8_t* row = indices_.data() + static_cast<size_t>(y) * width;
            for (int x = x0; x < x1; ++x) present[row[x]] = true;
        }
        // Each band is drawn black across first: readers fill what no sixel
        // reaches differently (xterm only as far as the sixels reach,
        // libsixel leaves the rows above the first band drawn in another
        // colour), so no pixel is left to the fill.
        out += "#0";
        append_run(out, static_cast<char>(SIXEL_ZERO + (1 << (band_end - band)) - 1), x1 - x0);
        for (int colour = 1; colour < 16; ++colour) {
            if (!present[colour]) continue;
            out += '$';  // back to the band's start
            out += '#';
            append_number(out, colour);
            char run_sixel = 0;
            int run = 0;
            int blanks = 0;  // trailing empty sixels are left out
            for (int x = x0; x < x1; ++x) {
                int bits = 0;
                for (int y = band; y < band_end; ++y) {
                    if (indices_[static_cast<size_t>(y) * width + x] == colour) {
                        bits |= 1 << (y - band);
                    }
                }
                const char sixel = static_cast<char>(SIXEL_ZERO + bits);
                if (bits == 0) {
                    ++blanks;
                    continue;
                }
                if (blanks > 0) {
                    if (run > 0) append_run(out, run_sixel, run);
                    run_sixel = SIXEL_ZERO;
                    run = blanks;
                    blanks = 0;
                }
                if (sixel == run_sixel) {
                    ++run;
                } else {
                    if (run > 0) append_run(out, run_sixel, run);
                    run_sixel = sixel;
                    run = 1;
                }
            }
            if (run > 0) append_run(out, run_sixel, run);
        }
        if (band_end < y1) out += '-';  // the next band
    }
    out += "\x1b\\";
}

void SixelEncoder::render(const pc::Picture& picture, std::string& out) {
    const bool whole = repaint_;
    if (sharp_) {
        if (whole) scaler_.invalidate();
        scaler_.draw(picture, reinterpret_cast<uint8_t*>(pixels_.data()), placement_.width_px * 4);
        // A seam's pixel takes a colour from the pixels beside it, so one
        // beside a change may change with it: each rectangle grows by a
        // pixel all round, or the terminal would keep a stale seam pixel.
        changed_.clear();
        for (const picture::SharpScaler::Rect& rect : scaler_.changed()) {
            const int x0 = std::max(rect.x - 1, 0);
            const int y0 = std::max(rect.y - 1, 0);
            const int x1 = std::min(rect.x + rect.width + 1, placement_.width_px);
            const int y1 = std::min(rect.y + rect.height + 1, placement_.height_px);
            changed_.push_back({x0, y0, x1 - x0, y1 - y0});
        }
        for (const picture::SharpScaler::Rect& rect : changed_) quantise(rect);
    } else {
        sample(picture, whole);
    }
    const CellSize cell = placement_.cell;
    const auto cursor = [&](int row, int column) {
        append_cursor(out, area_, placement_.top + row, placement_.left + column);
    };
    if (whole) {
        append_clear(out, area_);
        cursor(0, 0);
        send(0, 0, placement_.width_px, placement_.height_px, true, out);
        repaint_ = false;
        return;
    }
    // The changed rectangles widened to whole cells (an image starts at a
    // cell's corner); those that share a row of cells become one.
    struct Cells {
        int left, top, right, bottom;
    };
    std::vector<Cells> parts;
    for (const picture::SharpScaler::Rect& rect : changed_) {
        Cells part{rect.x / cell.width_px, rect.y / cell.height_px,
                   (rect.x + rect.width + cell.width_px - 1) / cell.width_px,
                   (rect.y + rect.height + cell.height_px - 1) / cell.height_px};
        if (!parts.empty() && part.top <= parts.back().bottom) {
            Cells& last = parts.back();
            last.left = std::min(last.left, part.left);
            last.top = std::min(last.top, part.top);
            last.right = std::max(last.right, part.right);
            last.bottom = std::max(last.bottom, part.bottom);
        } else {
            parts.push_back(part);
        }
    }
    for (const Cells& part : parts) {
        cursor(part.top, part.left);
        send(part.left * cell.width_px, part.top * cell.height_px,
             std::min(part.right * cell.width_px, placement_.width_px),
             std::min(part.bottom * cell.height_px, placement_.height_px), !registers_shared_, out);
    }
}

std::string SixelEncoder::stats() const {
    std::string out = "picture_px=";
    append_number(out, placement_.width_px);
    out += 'x';
    append_number(out, placement_.height_px);
    out += " limit_px=";
    if (max_width_px_ > 0 && max_height_px_ > 0) {
        append_number(out, max_width_px_);
        out += 'x';
        append_number(out, max_height_px_);
    } else {
        out += "none";
    }
    return out;
}

}  // namespace terminal
