// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "picture/gif_frame.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

#include "pc/timing.hpp"

namespace picture {

namespace {

// The source rectangle that changed, inclusive bounds.
struct Changed {
    // The defaults span the whole picture, for a frame with none before it.
    int x0 = 0, y0 = 0, x1 = pc::SCREEN_WIDTH - 1, y1 = pc::SCREEN_HEIGHT - 1;
};

Changed changed_rectangle(const pc::Picture& now, const pc::Picture& before) {
    // Starts inside out, so the first differing row sets both columns through min and max; y0
    // stays -1 until a row differs.
    Changed changed{pc::SCREEN_WIDTH, -1, -1, -1};
    for (int y = 0; y < pc::SCREEN_HEIGHT; ++y) {
        const uint8_t* row = now.data() + y * pc::SCREEN_WIDTH;
        const uint8_t* was = before.data() + y * pc::SCREEN_WIDTH;
        if (std::memcmp(row, was, pc::SCREEN_WIDTH) == 0) continue;
        if (changed.y0 < 0) changed.y0 = y;
        changed.y1 = y;
        // Neither scan checks its bounds: the memcmp above has shown that some byte differs, and
        // both stop there at the latest.
        int left = 0;
        while (row[left] == was[left]) ++left;
        int right = pc::SCREEN_WIDTH - 1;
        while (row[right] == was[right]) --right;
        changed.x0 = std::min(changed.x0, left);
        changed.x1 = std::max(changed.x1, right);
    }
    // Identical pictures still yield one source pixel, not an empty rectangle.
    if (changed.y0 < 0) return {0, 0, 0, 0};
    return changed;
}

// Unchanged pixels are not counted, since they are the ones sent as transparent. If the changed
// ones use colours 0, 1 and 3, `used` is 1011 in binary and its two trailing ones give colour 2.
int unused_colour(const pc::Picture& now, const pc::Picture& before, const Changed& changed) {
    unsigned used = 0;
    for (int y = changed.y0; y <= changed.y1; ++y) {
        for (int x = changed.x0; x <= changed.x1; ++x) {
            const size_t i = static_cast<size_t>(y * pc::SCREEN_WIDTH + x);
            if (now[i] != before[i]) used |= 1u << (now[i] & 0x0F);
        }
    }
    constexpr unsigned ALL_COLOURS = (1u << GIF_PALETTE_SIZE) - 1;
    if (used == ALL_COLOURS) return GIF_NO_TRANSPARENCY;
    return std::countr_one(used);
}

}  // namespace

// `now` must be set; a null `before` sends the whole picture without transparency.
GifFrameImage gif_frame_image(const FrameMap& map, const GifFrame& frame) {
    const pc::Picture& now = *frame.now;
    const Changed changed = frame.before ? changed_rectangle(now, *frame.before) : Changed{};
    const int transparent =
        frame.before ? unused_colour(now, *frame.before, changed) : GIF_NO_TRANSPARENCY;

    GifFrameImage image;
    image.delay_centiseconds = frame.delay_centiseconds;
    image.transparent = transparent;
    // The changed rectangle in the output.
    image.left = map.first_column(changed.x0);
    image.top = map.first_row(changed.y0);
    // The bounds are inclusive, so the edge is where the next source column starts. At 640 wide,
    // changed columns 10 to 12 give left 20 and width 26 - 20 = 6.
    image.width = map.first_column(changed.x1 + 1) - image.left;
    image.height = map.first_row(changed.y1 + 1) - image.top;
    image.pixels.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height));

    const auto width = static_cast<size_t>(image.width);
    std::array<uint8_t, pc::SCREEN_WIDTH> sent{};  // a source row as it is sent
    std::vector<uint8_t> enlarged(static_cast<size_t>(map.width()));
    uint8_t* row = image.pixels.data();
    for (int y = image.top; y < image.top + image.height; ++y, row += width) {
        // Rows that show the same source row as the one above are copied.
        if (y > image.top && map.source_row(y) == map.source_row(y - 1)) {
            std::memcpy(row, row - width, width);
            continue;
        }
        const size_t first = static_cast<size_t>(map.source_row(y)) * pc::SCREEN_WIDTH;
        const uint8_t* shown = now.data() + first;
        if (transparent == GIF_NO_TRANSPARENCY) {
            std::memcpy(sent.data(), shown, sent.size());
        } else {
            const uint8_t* was = frame.before->data() + first;
            // A transparent pixel leaves the earlier frame showing. No changed pixel has that
            // colour, so the two cannot be confused.
            for (size_t x = 0; x < sent.size(); ++x) {
                sent[x] = shown[x] == was[x] ? static_cast<uint8_t>(transparent) : shown[x];
            }
        }
        map.enlarge_row(sent, enlarged, pc::fastest_simd_path());
        // The row is enlarged across the full frame, then cut to the rectangle, which keeps the
        // columns aligned with the map.
        std::memcpy(row, enlarged.data() + image.left, width);
    }
    return image;
}

// Rounded to the nearest centisecond by adding half the divisor. A frame lasts about 1.427, so
// frames 1, 2 and 3 start at 1, 3 and 4.
int64_t gif_centiseconds_at(int64_t frame) {
    const auto dots = static_cast<int64_t>(pc::FRAME_DOTS);
    const auto clock = static_cast<int64_t>(pc::DOT_CLOCK_HZ);
    return (frame * dots * 100 * 2 + clock) / (2 * clock);
}

// GIF stores a pixel's width over height as (byte + 15) / 64, so square pixels give 49. Zero means
// no ratio is given, and stands in for values outside the byte's range.
uint8_t gif_aspect_byte(Scale scale) {
    const long value = std::lround(
        64.0 * pc::PIXEL_ASPECT_WIDTH * scale.y / (double{pc::PIXEL_ASPECT_HEIGHT} * scale.x) - 15);
    return value >= 1 && value <= 255 ? static_cast<uint8_t>(value) : 0;
}

// A picture's delay is known only once the next one arrives, so each is held back by one call.
// `index` is the demo frame at which it appears.
void GifSequence::add(const pc::Picture& picture, int64_t index) {
    if (pending_) put_pending(index);
    pending_ = std::make_shared<const pc::Picture>(picture);
    pending_index_ = index;
}

// `end` is the frame at which the last picture stops showing. Without this call that picture is
// never put out.
void GifSequence::finish(int64_t end) {
    if (pending_) put_pending(end);
}

// Subtracting rounded start times, not rounding each duration, keeps errors from adding up: a
// picture shown from frame 1 to 3 gets 4 - 1 = 3.
void GifSequence::put_pending(int64_t until) {
    const int64_t delay = gif_centiseconds_at(until) - gif_centiseconds_at(pending_index_);
    put_(GifFrame{pending_, previous_, static_cast<int>(std::min<int64_t>(delay, GIF_MAX_DELAY))});
    // Moved only after the frame is put out, which still needs the older picture; this also
    // empties `pending_`, so finishing twice adds nothing.
    previous_ = std::move(pending_);
}

}  // namespace picture
