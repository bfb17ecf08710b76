#include "record/gif_writer.hpp"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "errors/errors.hpp"
#include "files/quoted_text.hpp"
#include "png/picture_png.hpp"
#include "record/output_stream.hpp"

namespace record {

namespace {

constexpr int PALETTE_SIZE = 16;
constexpr int BITS_PER_PIXEL = 4;  // 16 colours
// The GIF's default size: 4:3 with square pixels, columns doubled and rows
// repeated two or three times.
constexpr int GIF_DEFAULT_WIDTH = 640;
constexpr int GIF_DEFAULT_HEIGHT = 480;
using png::PIXEL_ASPECT_HEIGHT;
using png::PIXEL_ASPECT_WIDTH;

int gif_output(GifFileType* gif, const GifByteType* bytes, int length) {
    auto* file = static_cast<OutputStream*>(gif->UserData);
    return static_cast<int>(std::fwrite(bytes, 1, static_cast<size_t>(length), file->stream()));
}

// Each kept frame is held back until the next one (or the end) tells how
// long it stays; only the rectangle that changed since the frame before is
// stored, over the previous one, in 4-bit codes (the least for 16 colours).
// giflib's LZW is most of the time: its hash table alone about half.
class GifWriter final : public FrameWriter {
  public:
    GifWriter(const std::filesystem::path& path, std::optional<picture::Scale> scale,
              GifTiming timing)
        : file_(path), timing_(timing) {
        if (scale) {
            width_ = pc::SCREEN_WIDTH * scale->x;
            height_ = pc::SCREEN_HEIGHT * scale->y;
        } else {
            width_ = GIF_DEFAULT_WIDTH;
            height_ = GIF_DEFAULT_HEIGHT;
        }
        source_x_.resize(static_cast<size_t>(width_));
        source_y_.resize(static_cast<size_t>(height_));
        for (int x = 0; x < width_; ++x) source_x_[x] = x * pc::SCREEN_WIDTH / width_;
        for (int y = 0; y < height_; ++y) source_y_[y] = y * pc::SCREEN_HEIGHT / height_;
        row_.resize(static_cast<size_t>(width_));

        int error = 0;
        gif_ = EGifOpen(&file_, gif_output, &error);
        if (gif_ == nullptr) fail(error);
        EGifSetGifVersion(gif_, true);
        if (scale) gif_->AspectByte = aspect_byte(*scale);
        std::array<GifColorType, PALETTE_SIZE> colours{};
        for (int i = 0; i < PALETTE_SIZE; ++i) {
            colours[i] = {pc::DEFAULT_PALETTE[i].r, pc::DEFAULT_PALETTE[i].g,
                          pc::DEFAULT_PALETTE[i].b};
        }
        ColorMapObject* map = GifMakeMapObject(PALETTE_SIZE, colours.data());
        const int put = EGifPutScreenDesc(gif_, width_, height_, BITS_PER_PIXEL, 0, map);
        GifFreeMapObject(map);
        if (put == GIF_ERROR) fail(gif_->Error);
        put_loop_forever();
    }

    ~GifWriter() override {
        if (gif_ != nullptr) {
            int error = 0;
            EGifCloseFile(gif_, &error);
        }
    }

    void add_frame(const pc::Picture& picture) override {
        const int64_t index = received_++;
        if (!timing_.keeps(index)) return;
        if (pending_index_ >= 0) put_pending(index);
        pending_ = picture;
        pending_index_ = index;
    }

    void finish() override {
        if (pending_index_ >= 0) put_pending(received_);
        int error = 0;
        const int closed = EGifCloseFile(gif_, &error);
        gif_ = nullptr;
        if (closed == GIF_ERROR) fail(error);
        file_.finish();
    }

  private:
    // The pixel shape written into the screen descriptor: (w / h) * 64 - 15.
    static GifByteType aspect_byte(picture::Scale scale) {
        const long value = std::lround(
            64.0 * PIXEL_ASPECT_WIDTH * scale.y / (double{PIXEL_ASPECT_HEIGHT} * scale.x) - 15);
        return value >= 1 && value <= 255 ? static_cast<GifByteType>(value) : 0;
    }

    void put_loop_forever() {
        static constexpr char NETSCAPE[] = "NETSCAPE2.0";
        static constexpr GifByteType LOOP_FOREVER[3] = {1, 0, 0};  // sub-block 1, count 0
        if (EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
            EGifPutExtensionBlock(gif_, 11, NETSCAPE) == GIF_ERROR ||
            EGifPutExtensionBlock(gif_, 3, LOOP_FOREVER) == GIF_ERROR ||
            EGifPutExtensionTrailer(gif_) == GIF_ERROR) {
            fail(gif_->Error);
        }
    }

    // The source rectangle that changed since the frame before (inclusive
    // bounds), all of it for the first frame, one pixel when none changed.
    struct Changed {
        int x0 = 0, y0 = 0, x1 = pc::SCREEN_WIDTH - 1, y1 = pc::SCREEN_HEIGHT - 1;
    };
    Changed changed_rectangle() const {
        if (!have_previous_) return {};
        Changed changed{pc::SCREEN_WIDTH, -1, -1, -1};
        for (int y = 0; y < pc::SCREEN_HEIGHT; ++y) {
            const uint8_t* now = pending_.data() + y * pc::SCREEN_WIDTH;
            const uint8_t* before = previous_.data() + y * pc::SCREEN_WIDTH;
            if (std::memcmp(now, before, pc::SCREEN_WIDTH) == 0) continue;
            if (changed.y0 < 0) changed.y0 = y;
            changed.y1 = y;
            int left = 0;
            while (now[left] == before[left]) ++left;
            int right = pc::SCREEN_WIDTH - 1;
            while (now[right] == before[right]) --right;
            changed.x0 = std::min(changed.x0, left);
            changed.x1 = std::max(changed.x1, right);
        }
        if (changed.y0 < 0) return {0, 0, 0, 0};
        return changed;
    }

    // A colour that no changed pixel of the rectangle has, if there is one:
    // the unchanged pixels are sent as it, transparent, so that they are
    // not sent again (long runs of one code: about a third fewer bytes).
    int unused_colour(const Changed& changed) const {
        if (!have_previous_) return NO_TRANSPARENT_COLOR;
        unsigned used = 0;
        for (int y = changed.y0; y <= changed.y1; ++y) {
            for (int x = changed.x0; x <= changed.x1; ++x) {
                const size_t i = static_cast<size_t>(y * pc::SCREEN_WIDTH + x);
                if (pending_[i] != previous_[i]) used |= 1u << (pending_[i] & 0x0F);
            }
        }
        constexpr unsigned ALL_COLOURS = (1u << PALETTE_SIZE) - 1;
        if (used == ALL_COLOURS) return NO_TRANSPARENT_COLOR;
        return std::countr_one(used);
    }

    // Writes the held frame, which lasts until source frame `until`.
    void put_pending(int64_t until) {
        const Changed changed = changed_rectangle();
        const int transparent = unused_colour(changed);
        const int64_t delay =
            GifTiming::centiseconds_at(until) - GifTiming::centiseconds_at(pending_index_);
        GraphicsControlBlock control{};
        control.DisposalMode = DISPOSE_DO_NOT;
        control.UserInputFlag = false;
        control.DelayTime = static_cast<int>(std::min<int64_t>(delay, 0xFFFF));
        control.TransparentColor = transparent;
        GifByteType extension[4];
        EGifGCBToExtension(&control, extension);
        if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_ERROR) {
            fail(gif_->Error);
        }

        // The changed rectangle in the output.
        const int left = first_out(source_x_, changed.x0);
        const int right = last_out(source_x_, changed.x1);
        const int top = first_out(source_y_, changed.y0);
        const int bottom = last_out(source_y_, changed.y1);
        const int w = right - left + 1;
        const int h = bottom - top + 1;
        if (EGifPutImageDesc(gif_, left, top, w, h, false, nullptr) == GIF_ERROR) {
            fail(gif_->Error);
        }
        for (int y = top; y <= bottom; ++y) {
            const size_t first = static_cast<size_t>(source_y_[y]) * pc::SCREEN_WIDTH;
            const uint8_t* now = pending_.data() + first;
            const uint8_t* before = previous_.data() + first;
            for (int x = 0; x < w; ++x) {
                const int column = source_x_[left + x];
                row_[x] = transparent != NO_TRANSPARENT_COLOR && now[column] == before[column]
                              ? static_cast<GifPixelType>(transparent)
                              : now[column];
            }
            if (EGifPutLine(gif_, row_.data(), w) == GIF_ERROR) fail(gif_->Error);
        }
        file_.check();
        previous_ = pending_;
        have_previous_ = true;
    }

    static int first_out(const std::vector<int>& map, int source) {
        return static_cast<int>(std::lower_bound(map.begin(), map.end(), source) - map.begin());
    }
    static int last_out(const std::vector<int>& map, int source) {
        return static_cast<int>(std::upper_bound(map.begin(), map.end(), source) - map.begin()) - 1;
    }

    [[noreturn]] void fail(int gif_error) {
        file_.check();  // a failed write says more than giflib's code
        const char* text = GifErrorString(gif_error);
        throw errors::OutputError("cannot write " + files::quoted_text(file_.name()) + ": " +
                                  (text != nullptr ? text : "GIF encoder failed"));
    }

    OutputStream file_;
    GifTiming timing_;
    GifFileType* gif_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    std::vector<int> source_x_;  // output column -> source column
    std::vector<int> source_y_;  // output row -> source row
    std::vector<GifPixelType> row_;
    int64_t received_ = 0;
    int64_t pending_index_ = -1;
    pc::Picture pending_{};
    pc::Picture previous_{};
    bool have_previous_ = false;
};

}  // namespace

std::unique_ptr<FrameWriter> open_gif_writer(const std::filesystem::path& path,
                                             std::optional<picture::Scale> scale,
                                             GifTiming timing) {
    return std::make_unique<GifWriter>(path, scale, timing);
}

}  // namespace record
