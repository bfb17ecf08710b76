#include "picture/sharp_scaler.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace picture {

namespace {

// Changed rows this close together are sent as one rectangle.
constexpr int MERGE_GAP_ROWS = 8;

}  // namespace

void SharpScaler::make_taps(int out, int source, std::vector<Tap>& taps) {
    taps.resize(static_cast<size_t>(out));
    const int factor = std::max(1, out / source);
    const int enlarged = factor * source;
    for (int i = 0; i < out; ++i) {
        // The output pixel's centre among the enlarged pixels' centres.
        const double position = (i + 0.5) * enlarged / out - 0.5;
        int first = static_cast<int>(std::floor(position));
        double fraction = position - first;
        if (first < 0) {
            first = 0;
            fraction = 0;
        }
        if (first >= enlarged - 1) {
            first = enlarged - 1;
            fraction = 0;
        }
        const int second = std::min(first + 1, enlarged - 1);
        Tap tap{static_cast<uint16_t>(first / factor), static_cast<uint16_t>(second / factor), 0};
        const long weight = std::lround(fraction * 256);
        if (tap.a != tap.b && weight > 0) {
            if (weight >= 256) {
                tap.a = tap.b;
            } else {
                tap.weight = static_cast<uint16_t>(weight);
            }
        }
        taps[i] = tap;
    }
}

void SharpScaler::resize(int width, int height, bool keep_aspect) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    area_ = fit_picture(width_, height_, keep_aspect);
    make_taps(area_.width, pc::SCREEN_WIDTH, column_taps_);
    make_taps(area_.height, pc::SCREEN_HEIGHT, row_taps_);
    column_source_.resize(static_cast<size_t>(area_.width));
    blended_columns_.clear();
    for (int x = 0; x < area_.width; ++x) {
        column_source_[x] = column_taps_[x].a;
        if (column_taps_[x].weight != 0) blended_columns_.push_back(static_cast<uint16_t>(x));
    }
    first_column_.assign(pc::SCREEN_WIDTH, area_.width);
    last_column_.assign(pc::SCREEN_WIDTH, -1);
    for (int x = 0; x < area_.width; ++x) {
        const Tap& tap = column_taps_[x];
        for (const int source : {int{tap.a}, tap.weight != 0 ? int{tap.b} : int{tap.a}}) {
            first_column_[source] = std::min(first_column_[source], x);
            last_column_[source] = std::max(last_column_[source], x);
        }
    }
    rows_.assign(static_cast<size_t>(area_.width) * pc::SCREEN_HEIGHT, 0);
    changed_.reserve(static_cast<size_t>(height_) + 1);
    repaint_ = true;
}

void SharpScaler::set_palette(const std::array<uint32_t, 16>& palette) {
    palette_ = palette;
    repaint_ = true;
}

namespace {

// (a * (256 - w) + b * w) / 256 in each byte of a 32-bit pixel, two bytes
// at a time: each 16-bit lane holds one channel's product, which stays
// below 65536 for weights 0 to 256.
inline uint32_t blend_pixel(uint32_t a, uint32_t b, uint32_t weight) {
    constexpr uint32_t LANES = 0x00FF00FF;
    constexpr uint32_t ROUNDING = 0x00800080;
    const uint32_t inverse = 256 - weight;
    const uint32_t even = (((a & LANES) * inverse + (b & LANES) * weight + ROUNDING) >> 8) & LANES;
    const uint32_t odd =
        (((a >> 8) & LANES) * inverse + ((b >> 8) & LANES) * weight + ROUNDING) & ~LANES;
    return even | odd;
}

// The vertical blend is most of the scaler's work. Byte by byte with 16-bit
// products the vectorizer can use the 16-bit multiplies of the baseline
// instruction set; GCC's default at -O2 leaves the loop scalar, so it asks
// for the full vectorizer here.
[[gnu::optimize("vect-cost-model=dynamic")]] void blend_row(uint8_t* __restrict out,
                                                            const uint8_t* __restrict a,
                                                            const uint8_t* __restrict b,
                                                            size_t count, unsigned weight) {
    const auto w = static_cast<uint16_t>(weight);
    const auto inverse = static_cast<uint16_t>(256 - weight);
    for (size_t i = 0; i < count; ++i) {
        // Both products together stay below 65536 for weights 0 to 256.
        const auto sum = static_cast<uint16_t>(static_cast<uint16_t>(a[i] * inverse) +
                                               static_cast<uint16_t>(b[i] * w) + 128u);
        out[i] = static_cast<uint8_t>(sum >> 8);
    }
}

}  // namespace

void SharpScaler::add_changed(int row, Span columns) {
    const int x = area_.x + columns.first;
    const int width = columns.last - columns.first + 1;
    // Nearby rows join into one rectangle over both spans: each rectangle
    // costs a request to the display server, a few unchanged rows in one
    // cost next to nothing.
    if (!changed_.empty()) {
        Rect& last = changed_.back();
        if (row - (last.y + last.height) <= MERGE_GAP_ROWS) {
            const int left = std::min(last.x, x);
            const int right = std::max(last.x + last.width, x + width);
            last.x = left;
            last.width = right - left;
            last.height = row + 1 - last.y;
            return;
        }
    }
    changed_.push_back({x, row, width, 1});
}

void SharpScaler::draw(const pc::Picture& picture, uint8_t* pixels, int pitch) {
    changed_.clear();
    if (area_.width == 0 || area_.height == 0) return;
    const bool all = repaint_;
    const int width = area_.width;

    // The output columns that each source row's change reaches.
    std::array<Span, pc::SCREEN_HEIGHT> dirty{};
    for (int y = 0; y < pc::SCREEN_HEIGHT; ++y) {
        const uint8_t* now = picture.data() + y * pc::SCREEN_WIDTH;
        const uint8_t* before = previous_.data() + y * pc::SCREEN_WIDTH;
        dirty[y] = {0, -1};
        if (all) {
            dirty[y] = {0, width - 1};
        } else if (std::memcmp(now, before, pc::SCREEN_WIDTH) != 0) {
            int first = 0;
            int last = pc::SCREEN_WIDTH - 1;
            while (now[first] == before[first]) ++first;
            while (now[last] == before[last]) --last;
            dirty[y] = {first_column_[first], last_column_[last]};
        }
    }

    // Each changed source row, scaled across.
    for (int y = 0; y < pc::SCREEN_HEIGHT; ++y) {
        if (dirty[y].empty()) continue;
        const uint8_t* source = picture.data() + y * pc::SCREEN_WIDTH;
        uint32_t* row = rows_.data() + static_cast<size_t>(y) * width;
        for (int x = dirty[y].first; x <= dirty[y].last; ++x) {
            row[x] = palette_[source[column_source_[x]] & 0x0F];
        }
        // The few columns that fall between two source pixels.
        const auto first = std::lower_bound(blended_columns_.begin(), blended_columns_.end(),
                                            static_cast<uint16_t>(dirty[y].first));
        for (auto column = first; column != blended_columns_.end() && *column <= dirty[y].last;
             ++column) {
            const Tap& tap = column_taps_[*column];
            row[*column] = blend_pixel(palette_[source[tap.a] & 0x0F],
                                       palette_[source[tap.b] & 0x0F], tap.weight);
        }
    }

    if (all) {
        // The bars around the picture, once.
        const uint32_t black = palette_[0];
        for (int y = 0; y < height_; ++y) {
            auto* line = reinterpret_cast<uint32_t*>(pixels + static_cast<ptrdiff_t>(y) * pitch);
            if (y < area_.y || y >= area_.y + area_.height) {
                std::fill(line, line + width_, black);
            } else {
                std::fill(line, line + area_.x, black);
                std::fill(line + area_.x + width, line + width_, black);
            }
        }
    }

    // Then down: a target row copies or blends two of them.
    for (int r = 0; r < area_.height; ++r) {
        const Tap& tap = row_taps_[r];
        Span span = dirty[tap.a];
        if (tap.weight != 0 && !dirty[tap.b].empty()) {
            span = span.empty() ? dirty[tap.b]
                                : Span{std::min(span.first, dirty[tap.b].first),
                                       std::max(span.last, dirty[tap.b].last)};
        }
        if (span.empty()) continue;
        const int target_row = area_.y + r;
        auto* out =
            reinterpret_cast<uint32_t*>(pixels + static_cast<ptrdiff_t>(target_row) * pitch) +
            area_.x;
        const uint32_t* a = rows_.data() + static_cast<size_t>(tap.a) * width;
        if (tap.weight == 0) {
            std::memcpy(out + span.first, a + span.first,
                        static_cast<size_t>(span.last - span.first + 1) * sizeof(uint32_t));
        } else {
            const uint32_t* b = rows_.data() + static_cast<size_t>(tap.b) * width;
            blend_row(reinterpret_cast<uint8_t*>(out + span.first),
                      reinterpret_cast<const uint8_t*>(a + span.first),
                      reinterpret_cast<const uint8_t*>(b + span.first),
                      static_cast<size_t>(span.last - span.first + 1) * sizeof(uint32_t),
                      tap.weight);
        }
        if (!all) add_changed(target_row, span);
    }
    if (all) changed_.push_back({0, 0, width_, height_});
    previous_ = picture;
    repaint_ = false;
}

}  // namespace picture
