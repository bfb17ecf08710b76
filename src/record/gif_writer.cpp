#include "record/gif_writer.hpp"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <future>
#include <string>
#include <vector>

#include "errors/errors.hpp"
#include "files/quoted_text.hpp"
#include "picture/frame_map.hpp"
#include "png/picture_png.hpp"
#include "record/encoder_threads.hpp"
#include "record/gif_image.hpp"
#include "record/output_stream.hpp"

namespace record {

namespace {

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
// stored, over the previous one, in 4-bit codes (the least for 16 colours),
// several frames encoded at once (record/gif_image, record/encoder_threads),
// each holding its rows (300 KB at 640x480).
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
        map_ = picture::FrameMap(width_, height_);
        enlarged_.resize(static_cast<size_t>(width_));

        int error = 0;
        gif_ = EGifOpen(&file_, gif_output, &error);
        if (gif_ == nullptr) fail(error);
        EGifSetGifVersion(gif_, true);
        if (scale) gif_->AspectByte = aspect_byte(*scale);
        std::array<GifColorType, GIF_PALETTE_SIZE> colours = gif_palette();
        ColorMapObject* map = GifMakeMapObject(GIF_PALETTE_SIZE, colours.data());
        const int put = EGifPutScreenDesc(gif_, width_, height_, GIF_BITS_PER_PIXEL, 0, map);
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
        while (!encoding_.empty()) write_oldest();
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
        constexpr unsigned ALL_COLOURS = (1u << GIF_PALETTE_SIZE) - 1;
        if (used == ALL_COLOURS) return NO_TRANSPARENT_COLOR;
        return std::countr_one(used);
    }

    // Hands the held frame, which lasts until source frame `until`, to an
    // encoder of its own, and writes the oldest frame encoded once
    // all the threads are at work.
    void put_pending(int64_t until) {
        const Changed changed = changed_rectangle();
        const int transparent = unused_colour(changed);
        const int64_t delay =
            GifTiming::centiseconds_at(until) - GifTiming::centiseconds_at(pending_index_);
        GifImage image;
        image.screen_width = width_;
        image.screen_height = height_;
        image.control.DisposalMode = DISPOSE_DO_NOT;
        image.control.UserInputFlag = false;
        image.control.DelayTime = static_cast<int>(std::min<int64_t>(delay, 0xFFFF));
        image.control.TransparentColor = transparent;
        // The changed rectangle in the output.
        image.left = first_out(source_x_, changed.x0);
        image.top = first_out(source_y_, changed.y0);
        image.width = last_out(source_x_, changed.x1) - image.left + 1;
        image.height = last_out(source_y_, changed.y1) - image.top + 1;
        image.pixels.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height));
        const auto width = static_cast<size_t>(image.width);
        uint8_t* row = image.pixels.data();
        for (int y = image.top; y < image.top + image.height; ++y, row += width) {
            // Rows that show the same source row as the one above are copied.
            if (y > image.top && source_y_[y] == source_y_[y - 1]) {
                std::memcpy(row, row - width, width);
                continue;
            }
            const size_t first = static_cast<size_t>(source_y_[y]) * pc::SCREEN_WIDTH;
            const uint8_t* now = pending_.data() + first;
            const uint8_t* before = previous_.data() + first;
            for (size_t x = 0; x < source_row_.size(); ++x) {
                source_row_[x] = transparent != NO_TRANSPARENT_COLOR && now[x] == before[x]
                                     ? static_cast<uint8_t>(transparent)
                                     : now[x];
            }
            map_.enlarge_row(source_row_, enlarged_, pc::fastest_vector_path());
            std::memcpy(row, enlarged_.data() + image.left, width);
        }
        encoding_.push_back(std::async(std::launch::async, encode_gif_image, std::move(image)));
        if (encoding_.size() >= threads_) write_oldest();
        previous_ = pending_;
        have_previous_ = true;
    }

    void write_oldest() {
        const EncodedGifImage image = encoding_.front().get();
        encoding_.pop_front();
        if (image.error != 0) fail(image.error);
        if (std::fwrite(image.bytes.data(), 1, image.bytes.size(), file_.stream()) !=
            image.bytes.size()) {
            fail(E_GIF_ERR_WRITE_FAILED);
        }
        file_.check();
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
    int64_t received_ = 0;
    int64_t pending_index_ = -1;
    pc::Picture pending_{};
    pc::Picture previous_{};
    bool have_previous_ = false;
    picture::FrameMap map_{0, 0};
    std::array<uint8_t, pc::SCREEN_WIDTH> source_row_{};  // a row as it is sent
    std::vector<uint8_t> enlarged_;                       // and enlarged across
    size_t threads_ = encoder_threads();
    std::deque<std::future<EncodedGifImage>> encoding_;  // in the file's order
};

}  // namespace

std::unique_ptr<FrameWriter> open_gif_writer(const std::filesystem::path& path,
                                             std::optional<picture::Scale> scale,
                                             GifTiming timing) {
    return std::make_unique<GifWriter>(path, scale, timing);
}

}  // namespace record
