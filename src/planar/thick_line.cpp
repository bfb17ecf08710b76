// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The thick-line rasterizer of the vector letters.
//
// A line is walked one pixel row at a time from its upper end down. Its x
// advances per row by a whole step plus a 16-bit fraction that is summed in
// an unsigned 16-bit accumulator; each carry out of the accumulator moves x
// one more pixel and lengthens the row it enters by one wide pixel. The
// per-row advance is width / rows with both counted inclusively, computed by
// unsigned 16-bit division against a dividend of 65535, so lines can stop up
// to two origins short of their end column; the letters' shapes depend on
// exactly these truncations.
//
// Every wide pixel is three pixels to the right of its origin, clipped as a
// whole, and written as plot_pixel writes each of its pixels: its own Bit
// Mask, Mode and latch read. The machine does the pixels of one byte in one
// update that leaves memory, latches and registers as those three writes do
// (pc::write_pixels).
#include "planar/thick_line.hpp"

#include <cstdlib>

#include "driver/demo.hpp"
#include "planar/primitives.hpp"

namespace demo {

namespace {

// The last origin whose three pixels all lie left of column 320: the clip is
// made on the origin alone, so no line ever colours column 319.
constexpr int16_t WIDE_PIXEL_LAST_X = SCREEN_LAST_X - 3;
// A wide pixel's three bits at the top of a 16-bit pair of bytes, leftmost first.
constexpr uint16_t WIDE_PIXEL_BITS = 0xE000;
// 16-bit counts of columns and rows reach at most this; a span of 65536 wraps.
constexpr int32_t SPAN_LIMIT = 0xFFFF;
// The reciprocal's dividend: 65535, not 65536, which would not fit 16 bits.
constexpr uint16_t FRACTION_DIVIDEND = 0xFFFF;
// The lowest row a line may end on: the row counter must be able to step once
// past the lower end without leaving the signed 16-bit range.
constexpr int16_t LAST_END_ROW = 32766;

int16_t wrap16(int32_t value) {
    return static_cast<int16_t>(static_cast<uint16_t>(value));
}

// A line the 16-bit walk cannot represent: 65536 columns, or a lower end on
// row 32767 (which would also be needed for 65536 rows). Such a line is not
// drawn at all.
bool span_fits(int16_t upper_x, int16_t lower_x, int16_t lower_y) {
    const int32_t width = std::abs(int32_t{lower_x} - upper_x) + 1;
    return width <= SPAN_LIMIT && lower_y <= LAST_END_ROW;
}

// plot_wide_pixel, written into the line's loop: a call per wide pixel
// costs the page about as much as the pixel itself.
[[gnu::always_inline]] inline void wide_pixel(Demo& demo, int16_t x, int16_t y, uint16_t colour) {
    if (x > WIDE_PIXEL_LAST_X || x < 0 || y > SCREEN_LAST_Y || y < 0) return;
    const uint16_t offset = static_cast<uint16_t>(demo.row_table[static_cast<uint16_t>(y)] +
                                                  (static_cast<uint16_t>(x) >> 3));
    // The three pixels' bits over this byte (high half) and the next (low half).
    const auto bits = static_cast<uint16_t>(WIDE_PIXEL_BITS >> (x & 7));
    const auto mode = static_cast<uint8_t>(GC_WRITE_MODE_2 >> 8);
    const auto value = static_cast<uint8_t>(colour & 0xFF);
    pc::write_pixels(demo.machine, demo.video_segment, offset, static_cast<uint8_t>(bits >> 8),
                     mode, value);
    if ((bits & 0xFF) != 0) {
        pc::write_pixels(demo.machine, demo.video_segment, static_cast<uint16_t>(offset + 1),
                         static_cast<uint8_t>(bits & 0xFF), mode, value);
    }
}

}  // namespace

LineSteps line_steps(int16_t start_x, int16_t end_x, int16_t start_y, int16_t end_y) {
    const int16_t direction = start_x < end_x ? 1 : -1;
    if (start_x == end_x) return LineSteps{0, 0, 0, 0};
    const auto width = static_cast<uint16_t>(std::abs(int32_t{end_x} - start_x) + 1);
    const auto rows = static_cast<uint16_t>(int32_t{end_y} - start_y + 1);
    // A span of 65536 columns or rows has wrapped to 0 and has no step.
    if (width == 0 || rows == 0) return LineSteps{0, 0, 0, 0};
    const auto q = static_cast<uint16_t>(width / rows);
    const auto r = static_cast<uint16_t>(width % rows);
    // r < rows keeps the product below 65536.
    const auto fraction = static_cast<uint16_t>((FRACTION_DIVIDEND / rows) * r);
    const int16_t whole_step = direction > 0 ? wrap16(q) : wrap16(-int32_t{q});
    return LineSteps{fraction, whole_step, q, direction};
}

void Demo::draw_thick_line(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t colour) {
    const bool first_is_upper = y1 < y2;
    const int16_t start_x = first_is_upper ? x1 : x2;
    const int16_t start_y = first_is_upper ? y1 : y2;
    const int16_t end_x = first_is_upper ? x2 : x1;
    const int16_t end_y = first_is_upper ? y2 : y1;
    if (!span_fits(start_x, end_x, end_y)) return;

    current_steps = line_steps(start_x, end_x, start_y, end_y);
    int16_t x = start_x;
    int16_t y = start_y;
    uint16_t accumulator = 0;
    uint16_t count = current_steps.run_length;
    while (true) {
        // A row of no whole step still has its one wide pixel.
        const uint16_t row_pixels = count == 0 ? 1 : count;
        int16_t origin = x;
        for (uint16_t i = 0; i < row_pixels; ++i) {
            wide_pixel(*this, origin, y, colour);
            origin = wrap16(int32_t{origin} + current_steps.direction);
        }
        ++y;
        if (y > end_y) break;
        x = wrap16(int32_t{x} + current_steps.whole_step);
        const uint32_t sum = uint32_t{accumulator} + current_steps.fraction;
        accumulator = static_cast<uint16_t>(sum);
        if (sum > 0xFFFF) {
            x = wrap16(int32_t{x} + current_steps.direction);
            count = static_cast<uint16_t>(current_steps.run_length + 1);
        } else {
            count = current_steps.run_length;
        }
    }
}

void Demo::plot_wide_pixel(int16_t x, int16_t y, uint16_t colour) {
    wide_pixel(*this, x, y, colour);
}

}  // namespace demo
