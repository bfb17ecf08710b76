// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "record/y4m_writer.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pc/timing.hpp"
#include "picture/frame_map.hpp"
#include "picture/yuv_planes.hpp"
#include "png/picture_png.hpp"
#include "record/output_stream.hpp"

namespace record {

namespace {

// Turns the demo's palette pictures into a YUV4MPEG2 stream, one block of bytes of fixed size per
// frame. The constructor converts the palette to YUV once and lays out a frame buffer; each added
// frame refills the planes in that buffer and writes it whole. The stream header goes out once,
// ahead of the first frame or, when there is none, at the finish. The buffer's size and its split
// into planes are worked out separately and must agree.
constexpr int PALETTE_SIZE = 16;
constexpr std::string_view Y4M_FRAME_HEADER = "FRAME\n";
using png::PIXEL_ASPECT_HEIGHT;
using png::PIXEL_ASPECT_WIDTH;

// Studio-range BT.601 (what a Y4M reader assumes), with 4:2:0 chroma taken
// as the mean of each 2x2 block of the enlarged picture, centred as in JPEG
// (picture/yuv_planes converts).
// Enlarged by 2 (or any even factor) each source pixel has chroma of its
// own, so one-pixel strokes keep their colour.
class Y4mWriter final : public FrameWriter {
  public:
    Y4mWriter(std::optional<std::filesystem::path> path, picture::Scale scale)
        : out_(path ? OutputStream(*path) : OutputStream()),
          scale_(scale),
          width_(pc::SCREEN_WIDTH * scale.x),
          height_(pc::SCREEN_HEIGHT * scale.y),
          chroma_width_((width_ + 1) / 2),
          chroma_height_((height_ + 1) / 2),
          map_(width_, height_) {
        for (int i = 0; i < PALETTE_SIZE; ++i) {
            const double r = pc::DEFAULT_PALETTE[i].r;
            const double g = pc::DEFAULT_PALETTE[i].g;
            const double b = pc::DEFAULT_PALETTE[i].b;
            // The weights add up to 219, so black gives 16 and white 235. The chroma weights below
            // add up to 0, so any grey gives 128, stored as 8192.
            colours_.luma[i] = static_cast<uint8_t>(
                std::lround(16 + (65.481 * r + 128.553 * g + 24.966 * b) / 255));
            // Chroma kept in 1/64 so that the mean of four is rounded once.
            colours_.cb64[i] = static_cast<uint16_t>(
                std::lround(64 * (128 + (-37.797 * r - 74.203 * g + 112.0 * b) / 255)));
            // Chroma reaches at most 240, stored as 15360, so even the sum of four samples, 61440,
            // fits in 16 bits.
            colours_.cr64[i] = static_cast<uint16_t>(
                std::lround(64 * (128 + (112.0 * r - 93.786 * g - 18.214 * b) / 255)));
        }
        frame_.resize(static_cast<size_t>(y4m_frame_bytes(scale)));
        // Copied once for the whole recording: add_frame writes its planes behind this line and
        // leaves it alone.
        std::copy(FRAME_HEADER.begin(), FRAME_HEADER.end(), frame_.begin());
    }

    void add_frame(const pc::Picture& picture) override {
        if (!header_written_) {
            out_.write(stream_header());
            header_written_ = true;
        }
        const std::span<uint8_t> planes = std::span(frame_).subspan(FRAME_HEADER.size());
        const size_t luma_bytes = static_cast<size_t>(width_) * static_cast<size_t>(height_);
        const size_t chroma_bytes =
            static_cast<size_t>(chroma_width_) * static_cast<size_t>(chroma_height_);
        const auto chroma_stride = static_cast<size_t>(chroma_width_);
        // The planes lie back to back as luma, Cb, Cr: at 2x2, 256000 bytes and then twice 64000.
        picture::fill_yuv_planes(
            picture, colours_, map_,
            {{planes.first(luma_bytes), static_cast<size_t>(width_)},
             {planes.subspan(luma_bytes, chroma_bytes), chroma_stride},
             {planes.subspan(luma_bytes + chroma_bytes, chroma_bytes), chroma_stride}});
        out_.write(frame_);
    }

    void finish() override {
        if (!header_written_) out_.write(stream_header());
        out_.finish();
    }

  private:
    static constexpr std::string_view FRAME_HEADER = Y4M_FRAME_HEADER;

    // An enlarged pixel is 5 / sx wide and 6 / sy tall.
    std::string stream_header() const {
        // The ratio (5 / sx) : (6 / sy) multiplied out to whole numbers: 2x2 gives 10:12, reduced
        // to 5:6, and 5x6 gives 30:30, reduced to 1:1.
        const int aspect_width = PIXEL_ASPECT_WIDTH * scale_.y;
        const int aspect_height = PIXEL_ASPECT_HEIGHT * scale_.x;
        const int common = std::gcd(aspect_width, aspect_height);
        return "YUV4MPEG2 W" + std::to_string(width_) + " H" + std::to_string(height_) + " F" +
               std::to_string(pc::FRAME_RATE_NUMERATOR) + ":" +
               std::to_string(pc::FRAME_RATE_DENOMINATOR) + " Ip A" +
               std::to_string(aspect_width / common) + ":" +
               std::to_string(aspect_height / common) + " C420jpeg\n";
    }

    OutputStream out_;
    picture::Scale scale_;
    int width_;
    int height_;
    int chroma_width_;
    int chroma_height_;
    bool header_written_ = false;
    picture::YuvColours colours_;
    // Must stay declared after width_ and height_, since members are initialised in this order and
    // the map is built from both.
    picture::FrameMap map_;
    std::vector<uint8_t> frame_;
};

}  // namespace

std::unique_ptr<FrameWriter> open_y4m_writer(const std::optional<std::filesystem::path>& path,
                                             picture::Scale scale) {
    return std::make_unique<Y4mWriter>(path, scale);
}

uintmax_t y4m_frame_bytes(picture::Scale scale) {
    // Widened before multiplying, so that the products are not computed in int. At 2x2 the result
    // is 6 + 256000 + 128000 = 384006.
    const auto width = static_cast<uintmax_t>(pc::SCREEN_WIDTH) * static_cast<uintmax_t>(scale.x);
    const auto height = static_cast<uintmax_t>(pc::SCREEN_HEIGHT) * static_cast<uintmax_t>(scale.y);
    return Y4M_FRAME_HEADER.size() + width * height + 2 * ((width + 1) / 2) * ((height + 1) / 2);
}

}  // namespace record
