#include "record/y4m_writer.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "pc/timing.hpp"
#include "record/output_stream.hpp"
#include "run/picture_png.hpp"

namespace record {

namespace {

constexpr int PALETTE_SIZE = 16;
using run::PIXEL_ASPECT_HEIGHT;
using run::PIXEL_ASPECT_WIDTH;

// Studio-range BT.601 (what a Y4M reader assumes), with 4:2:0 chroma taken
// as the mean of each 2x2 block, centred as in JPEG.
class Y4mWriter final : public FrameWriter {
  public:
    explicit Y4mWriter(std::optional<std::filesystem::path> path)
        : out_(path ? OutputStream(*path) : OutputStream()) {
        for (int i = 0; i < PALETTE_SIZE; ++i) {
            const double r = pc::DEFAULT_PALETTE[i].r;
            const double g = pc::DEFAULT_PALETTE[i].g;
            const double b = pc::DEFAULT_PALETTE[i].b;
            luma_[i] = static_cast<uint8_t>(
                std::lround(16 + (65.481 * r + 128.553 * g + 24.966 * b) / 255));
            // Chroma kept in 1/64 so that the mean of four is rounded once.
            cb64_[i] = static_cast<int>(
                std::lround(64 * (128 + (-37.797 * r - 74.203 * g + 112.0 * b) / 255)));
            cr64_[i] = static_cast<int>(
                std::lround(64 * (128 + (112.0 * r - 93.786 * g - 18.214 * b) / 255)));
        }
        frame_.resize(FRAME_HEADER.size() + pc::SCREEN_PIXELS + 2 * CHROMA_PIXELS);
        std::copy(FRAME_HEADER.begin(), FRAME_HEADER.end(), frame_.begin());
    }

    void add_frame(const pc::Picture& picture) override {
        if (!header_written_) {
            out_.write(stream_header());
            header_written_ = true;
        }
        uint8_t* y_plane = frame_.data() + FRAME_HEADER.size();
        uint8_t* u_plane = y_plane + pc::SCREEN_PIXELS;
        uint8_t* v_plane = u_plane + CHROMA_PIXELS;
        for (int i = 0; i < pc::SCREEN_PIXELS; ++i) y_plane[i] = luma_[picture[i]];
        for (int cy = 0; cy < CHROMA_HEIGHT; ++cy) {
            for (int cx = 0; cx < CHROMA_WIDTH; ++cx) {
                const int top = 2 * cy * pc::SCREEN_WIDTH + 2 * cx;
                const int bottom = top + pc::SCREEN_WIDTH;
                const uint8_t p[4] = {picture[top], picture[top + 1], picture[bottom],
                                      picture[bottom + 1]};
                const int cb = cb64_[p[0]] + cb64_[p[1]] + cb64_[p[2]] + cb64_[p[3]];
                const int cr = cr64_[p[0]] + cr64_[p[1]] + cr64_[p[2]] + cr64_[p[3]];
                u_plane[cy * CHROMA_WIDTH + cx] = static_cast<uint8_t>((cb + 128) / 256);
                v_plane[cy * CHROMA_WIDTH + cx] = static_cast<uint8_t>((cr + 128) / 256);
            }
        }
        out_.write(frame_);
    }

    void finish() override {
        if (!header_written_) out_.write(stream_header());
        out_.finish();
    }

  private:
    static constexpr std::string_view FRAME_HEADER = "FRAME\n";
    static constexpr int CHROMA_WIDTH = pc::SCREEN_WIDTH / 2;
    static constexpr int CHROMA_HEIGHT = pc::SCREEN_HEIGHT / 2;
    static constexpr int CHROMA_PIXELS = CHROMA_WIDTH * CHROMA_HEIGHT;

    static std::string stream_header() {
        return "YUV4MPEG2 W" + std::to_string(pc::SCREEN_WIDTH) + " H" +
               std::to_string(pc::SCREEN_HEIGHT) + " F" + std::to_string(pc::FRAME_RATE_NUMERATOR) +
               ":" + std::to_string(pc::FRAME_RATE_DENOMINATOR) + " Ip A" +
               std::to_string(PIXEL_ASPECT_WIDTH) + ":" + std::to_string(PIXEL_ASPECT_HEIGHT) +
               " C420jpeg\n";
    }

    OutputStream out_;
    bool header_written_ = false;
    std::array<uint8_t, PALETTE_SIZE> luma_{};
    std::array<int, PALETTE_SIZE> cb64_{};
    std::array<int, PALETTE_SIZE> cr64_{};
    std::vector<uint8_t> frame_;
};

}  // namespace

std::unique_ptr<FrameWriter> open_y4m_writer(const std::optional<std::filesystem::path>& path) {
    return std::make_unique<Y4mWriter>(path);
}

}  // namespace record
