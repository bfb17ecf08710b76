// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "record/gif_writer.hpp"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <deque>
#include <future>
#include <memory>
#include <string>

#include "errors/errors.hpp"
#include "files/quoted_text.hpp"
#include "picture/frame_map.hpp"
#include "picture/gif_frame.hpp"
#include "record/encoder_pool.hpp"
#include "record/gif_image.hpp"
#include "record/output_stream.hpp"

namespace record {

namespace {

// The GIF's default size: 4:3 with square pixels, columns doubled and rows
// repeated two or three times.
constexpr int GIF_DEFAULT_WIDTH = 640;
constexpr int GIF_DEFAULT_HEIGHT = 480;

int gif_output(GifFileType* gif, const GifByteType* bytes, int length) {
    auto* file = static_cast<OutputStream*>(gif->UserData);
    return static_cast<int>(std::fwrite(bytes, 1, static_cast<size_t>(length), file->stream()));
}

// Each kept frame is held back until the next one (or the end) tells how
// long it stays (picture::GifSequence). What it sends (picture/gif_frame)
// and its LZW data (record/gif_image) are worked out on the encoder pool's
// threads, several frames at once, and written in the file's order.
class GifWriter final : public FrameWriter {
  public:
    GifWriter(const std::filesystem::path& path, std::optional<picture::Scale> scale,
              GifTiming timing)
        : file_(path),
          timing_(timing),
          map_(std::make_shared<const picture::FrameMap>(
              scale ? pc::SCREEN_WIDTH * scale->x : GIF_DEFAULT_WIDTH,
              scale ? pc::SCREEN_HEIGHT * scale->y : GIF_DEFAULT_HEIGHT)),
          sequence_([this](picture::GifFrame frame) { encode(std::move(frame)); }) {
        int error = 0;
        gif_ = EGifOpen(&file_, gif_output, &error);
        if (gif_ == nullptr) fail(error);
        EGifSetGifVersion(gif_, true);
        if (scale) gif_->AspectByte = picture::gif_aspect_byte(*scale);
        std::array<GifColorType, GIF_PALETTE_SIZE> colours = gif_palette();
        ColorMapObject* map = GifMakeMapObject(GIF_PALETTE_SIZE, colours.data());
        const int put =
            EGifPutScreenDesc(gif_, map_->width(), map_->height(), GIF_BITS_PER_PIXEL, 0, map);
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
        if (timing_.keeps(index)) sequence_.add(picture, index);
    }

    void finish() override {
        sequence_.finish(received_);
        while (!encoding_.empty()) write_oldest();
        int error = 0;
        const int closed = EGifCloseFile(gif_, &error);
        gif_ = nullptr;
        if (closed == GIF_ERROR) fail(error);
        file_.finish();
    }

  private:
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

    // Hands a frame whose delay is known to the pool, and writes the oldest
    // frame once enough are in hand to keep every thread at work.
    void encode(picture::GifFrame frame) {
        encoding_.push_back(pool_.run([map = map_, frame = std::move(frame)] {
            return encode_gif_image(map->width(), map->height(),
                                    picture::gif_frame_image(*map, frame));
        }));
        if (encoding_.size() >= pool_.jobs_in_hand()) write_oldest();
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

    [[noreturn]] void fail(int gif_error) {
        file_.check();  // a failed write says more than giflib's code
        const char* text = GifErrorString(gif_error);
        throw errors::OutputError("cannot write " + files::quoted_text(file_.name()) + ": " +
                                  (text != nullptr ? text : "GIF encoder failed"));
    }

    OutputStream file_;
    GifTiming timing_;
    GifFileType* gif_ = nullptr;
    std::shared_ptr<const picture::FrameMap> map_;  // output pixel -> source pixel
    picture::GifSequence sequence_;
    int64_t received_ = 0;
    std::deque<std::future<EncodedGifImage>> encoding_;  // in the file's order
    EncoderPool pool_;                                   // last, so that its threads stop first
};

}  // namespace

std::unique_ptr<FrameWriter> open_gif_writer(const std::filesystem::path& path,
                                             std::optional<picture::Scale> scale,
                                             GifTiming timing) {
    return std::make_unique<GifWriter>(path, scale, timing);
}

}  // namespace record
