// The video writer: the demo's pictures turned into encoder frames through
// a 16-entry colour table, resampled to the file's frame rate, encoded and
// muxed by FFmpeg's libraries into a file that appears once complete.
#include "record/video_writer.hpp"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
#include <libavutil/rational.h>
}

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "errors/errors.hpp"
#include "pc/picture.hpp"
#include "pc/timing.hpp"
#include "png/picture_png.hpp"
#include "record/output_stream.hpp"

namespace record {

namespace {

namespace fs = std::filesystem;

constexpr int PALETTE_SIZE = 16;
constexpr int MAX_SCALE = 16;
// --fps is taken to a thousandth of a frame a second.
constexpr int64_t FPS_UNITS = 1000;
// A key frame every two seconds: quick seeking, as video sites ask for.
constexpr int KEY_FRAME_SECONDS = 2;
constexpr int MAX_CRF_H264 = 51;
constexpr int MAX_CRF_VP9 = 63;
// Encoder threads. Frames of 640x400 are small: more threads only wait on
// each other (x264 with one thread per core runs at half the speed of four,
// libvpx with 15 at a third of four). x264 with a fixed count also writes the
// same file on every machine. libvpx shares out rows of 64x64 blocks within
// tiles at least 256 pixels wide: a thread for each 160 columns.
constexpr int X264_THREADS = 4;
constexpr int VPX_COLUMNS_PER_THREAD = 160;
constexpr int MIN_VPX_THREADS = 2;
constexpr int MAX_VPX_THREADS = 16;  // libvpx's limit
constexpr int IO_BUFFER_BYTES = 1 << 16;

// The per-format choices explained atop the header.
struct FormatSettings {
    const char* muxer;
    const char* encoder;
    AVPixelFormat pixels;
    int default_crf;
    int max_crf;
    const char* what;  // for messages
};

FormatSettings settings_for(VideoFormat format) {
    switch (format) {
        case VideoFormat::Mp4:
            return {"mp4", "libx264", AV_PIX_FMT_YUV420P, 10, MAX_CRF_H264, "MP4"};
        case VideoFormat::WebM:
            return {"webm", "libvpx-vp9", AV_PIX_FMT_YUV420P, 0, MAX_CRF_VP9, "WebM"};
        case VideoFormat::Matroska:
            return {"matroska", "libx264rgb", AV_PIX_FMT_RGB24, 0, MAX_CRF_H264, "Matroska"};
    }
    return {};
}

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// --- What the libraries say ---------------------------------------------------

// FFmpeg's libraries report details (why an encoder would not open) only to
// their log. The log is kept off the terminal, and its last error line is
// added to the one-line message of a failure instead.
std::mutex log_mutex;
std::string last_log_error;

void keep_log_error(void*, int level, const char* format, va_list arguments) {
    if (level > AV_LOG_ERROR) return;
    std::array<char, 512> line{};
    std::vsnprintf(line.data(), line.size(), format, arguments);
    std::string text(line.data());
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    if (text.empty()) return;
    const std::lock_guard lock(log_mutex);
    last_log_error = std::move(text);
}

void quiet_libraries() {
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_callback(keep_log_error); });
}

std::string take_log_error() {
    const std::lock_guard lock(log_mutex);
    return std::exchange(last_log_error, {});
}

std::string av_error_text(int code) {
    std::array<char, AV_ERROR_MAX_STRING_SIZE> text{};
    av_strerror(code, text.data(), text.size());
    return text.data();
}

// --- Frame rate ------------------------------------------------------------------

// The demo's frames resampled to the file's rate: for each frame of the demo,
// how many output frames show it. Output frame k (at k / fps) shows demo
// frame i when i / 70.086 <= k / fps < (i + 1) / 70.086, so demo frame i
// is shown ceil((i + 1) r) - ceil(i r) times, r being output frames per demo
// frame. Kept as an exact fraction, stepped without ever growing.
class Resampler {
  public:
    Resampler(int64_t numerator, int64_t denominator) {
        const int64_t common = std::gcd(numerator, denominator);
        step_ = numerator / common;
        modulus_ = denominator / common;
    }
    // Copies of the next demo frame.
    int64_t next() {
        const int64_t before = quotient_ + (remainder_ > 0 ? 1 : 0);
        remainder_ += step_;
        quotient_ += remainder_ / modulus_;
        remainder_ %= modulus_;
        return quotient_ + (remainder_ > 0 ? 1 : 0) - before;
    }

  private:
    int64_t step_ = 1;
    int64_t modulus_ = 1;
    int64_t quotient_ = 0;   // floor(i r)
    int64_t remainder_ = 0;  // of i r, in 1 / modulus_
};

// --- Colours -----------------------------------------------------------------------

// BT.709 in studio range: luma 16-235, colour difference 16-240 around 128.
constexpr double KR = 0.2126;
constexpr double KB = 0.0722;
constexpr double LUMA_SPAN = 219;
constexpr double CHROMA_SPAN = 224;

struct YuvTable {
    std::array<uint8_t, PALETTE_SIZE> luma{};
    // Colour difference in 1/64, so that the mean of four samples is rounded once.
    std::array<int, PALETTE_SIZE> cb64{};
    std::array<int, PALETTE_SIZE> cr64{};
    // The same rounded, for 2x2 blocks of one colour.
    std::array<uint8_t, PALETTE_SIZE> cb{};
    std::array<uint8_t, PALETTE_SIZE> cr{};
};

YuvTable make_yuv_table() {
    YuvTable table;
    for (int i = 0; i < PALETTE_SIZE; ++i) {
        const double r = pc::DEFAULT_PALETTE[i].r / 255.0;
        const double g = pc::DEFAULT_PALETTE[i].g / 255.0;
        const double b = pc::DEFAULT_PALETTE[i].b / 255.0;
        const double y = KR * r + (1 - KR - KB) * g + KB * b;
        table.luma[i] = static_cast<uint8_t>(std::lround(16 + LUMA_SPAN * y));
        table.cb64[i] =
            static_cast<int>(std::lround(64 * (128 + CHROMA_SPAN * (b - y) / (2 * (1 - KB)))));
        table.cr64[i] =
            static_cast<int>(std::lround(64 * (128 + CHROMA_SPAN * (r - y) / (2 * (1 - KR)))));
        table.cb[i] = static_cast<uint8_t>((table.cb64[i] + 32) / 64);
        table.cr[i] = static_cast<uint8_t>((table.cr64[i] + 32) / 64);
    }
    return table;
}

// --- Where the bytes go ------------------------------------------------------------

// The file through OutputStream (a regular file written atomically, a named
// pipe or a device directly), with the reason of the first failed write
// kept for the muxer's error.
class Destination {
  public:
    explicit Destination(const fs::path& path) : path_(path), out_(path) {}

    // Only a file written atomically can be sought in and read back.
    bool seekable() const { return out_.atomic(); }
    std::FILE* stream() const { return out_.stream(); }
    const fs::path& path() const { return path_; }
    // The reason of the first failed write, if any.
    int write_error() const { return write_error_; }

    int write(const uint8_t* bytes, int size) {
        if (std::fwrite(bytes, 1, static_cast<size_t>(size), stream()) == static_cast<size_t>(size))
            return size;
        if (write_error_ == 0) write_error_ = errno != 0 ? errno : EIO;
        return AVERROR(write_error_);
    }

    void commit() {
        if (write_error_ != 0) fail(write_error_);
        out_.finish();
    }

    [[noreturn]] void fail(int error) const {
        throw errors::OutputError("cannot write " + path_.string() + ": " + std::strerror(error));
    }

  private:
    fs::path path_;
    OutputStream out_;
    int write_error_ = 0;
};

int write_bytes(void* opaque, uint8_t* bytes, int size) {
    return static_cast<Destination*>(opaque)->write(bytes, size);
}

int64_t seek_bytes(void* opaque, int64_t offset, int whence) {
    std::FILE* stream = static_cast<Destination*>(opaque)->stream();
    if (whence == AVSEEK_SIZE) {
        struct stat status {};
        if (std::fflush(stream) != 0 || ::fstat(::fileno(stream), &status) != 0) {
            return AVERROR(errno);
        }
        return status.st_size;
    }
    if (::fseeko(stream, offset, whence & ~AVSEEK_FORCE) != 0) return AVERROR(errno);
    return ::ftello(stream);
}

// MP4's moov atom goes in front only at the end: the muxer then reads the
// file back while moving the frames up. It reads through this, from the
// temporary file as written so far.
struct ReadBack {
    std::FILE* stream;
    int64_t position = 0;
};

int read_bytes(void* opaque, uint8_t* bytes, int size) {
    auto* back = static_cast<ReadBack*>(opaque);
    if (std::fflush(back->stream) != 0) return AVERROR(errno);
    const ssize_t got =
        ::pread(::fileno(back->stream), bytes, static_cast<size_t>(size), back->position);
    if (got < 0) return AVERROR(errno);
    if (got == 0) return AVERROR_EOF;
    back->position += got;
    return static_cast<int>(got);
}

int64_t seek_read_back(void* opaque, int64_t offset, int whence) {
    auto* back = static_cast<ReadBack*>(opaque);
    struct stat status {};
    if (std::fflush(back->stream) != 0 || ::fstat(::fileno(back->stream), &status) != 0) {
        return AVERROR(errno);
    }
    switch (whence & ~AVSEEK_FORCE) {
        case AVSEEK_SIZE:
            return status.st_size;
        case SEEK_SET:
            back->position = offset;
            break;
        case SEEK_CUR:
            back->position += offset;
            break;
        case SEEK_END:
            back->position = status.st_size + offset;
            break;
        default:
            return AVERROR(EINVAL);
    }
    return back->position;
}

// An AVIOContext over callbacks, with its buffer; null when out of memory.
AVIOContext* make_io(void* opaque, bool writing, int (*read)(void*, uint8_t*, int),
                     int (*write)(void*, uint8_t*, int), int64_t (*seek)(void*, int64_t, int)) {
    auto* buffer = static_cast<unsigned char*>(av_malloc(IO_BUFFER_BYTES));
    if (buffer == nullptr) return nullptr;
    AVIOContext* io =
        avio_alloc_context(buffer, IO_BUFFER_BYTES, writing ? 1 : 0, opaque, read, write, seek);
    if (io == nullptr) av_free(buffer);
    return io;
}

void free_io(AVIOContext* io) {
    if (io == nullptr) return;
    av_freep(&io->buffer);
    avio_context_free(&io);
}

// --- Owners of the libraries' objects ------------------------------------------------

struct FreeFormat {
    void operator()(AVFormatContext* format) const { avformat_free_context(format); }
};
struct FreeCodec {
    void operator()(AVCodecContext* codec) const { avcodec_free_context(&codec); }
};
struct FreeFrame {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct FreePacket {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct FreeIo {
    void operator()(AVIOContext* io) const { free_io(io); }
};
class Dictionary {
  public:
    Dictionary() = default;
    ~Dictionary() { av_dict_free(&entries_); }
    Dictionary(const Dictionary&) = delete;
    Dictionary& operator=(const Dictionary&) = delete;
    void set(const char* key, const std::string& value) {
        av_dict_set(&entries_, key, value.c_str(), 0);
    }
    AVDictionary** get() { return &entries_; }

  private:
    AVDictionary* entries_ = nullptr;
};

// --- The writer ------------------------------------------------------------------------

class VideoWriter final : public FrameWriter {
  public:
    VideoWriter(const fs::path& path, VideoFormat format, const VideoOptions& options,
                AVRational frame_rate, int crf)
        : settings_(settings_for(format)),
          destination_(path),
          resampler_(static_cast<int64_t>(frame_rate.num) * pc::FRAME_RATE_DENOMINATOR,
                     static_cast<int64_t>(frame_rate.den) * pc::FRAME_RATE_NUMERATOR),
          yuv_(make_yuv_table()) {
        width_ = pc::SCREEN_WIDTH * options.scale.x;
        height_ = pc::SCREEN_HEIGHT * options.scale.y;
        for (int x = 0; x < width_; ++x) source_x_.push_back(x / options.scale.x);
        for (int y = 0; y < height_; ++y) source_y_.push_back(y / options.scale.y);
        take_log_error();
        open_muxer();
        open_encoder(format, options.scale, frame_rate, crf);
        add_stream(frame_rate);
        write_header(format);
    }

    void add_frame(const pc::Picture& picture) override {
        const int64_t copies = resampler_.next();
        if (copies == 0) return;
        if (const int made = av_frame_make_writable(frame_.get()); made < 0) {
            fail("cannot make a frame", made);
        }
        if (settings_.pixels == AV_PIX_FMT_RGB24) {
            fill_rgb(picture);
        } else {
            fill_yuv(picture);
        }
        for (int64_t copy = 0; copy < copies; ++copy) {
            frame_->pts = next_pts_++;
            encode(frame_.get());
        }
    }

    void finish() override {
        encode(nullptr);
        if (const int written = av_write_trailer(format_.get()); written < 0) {
            fail("cannot finish the file", written);
        }
        avio_flush(io_.get());
        if (io_->error < 0) fail("cannot finish the file", io_->error);
        destination_.commit();
    }

  private:
    void open_muxer() {
        AVFormatContext* format = nullptr;
        const int made = avformat_alloc_output_context2(&format, nullptr, settings_.muxer, nullptr);
        if (made < 0) fail("this FFmpeg cannot write " + std::string(settings_.what), made);
        format_.reset(format);
        io_.reset(make_io(&destination_, true, nullptr, write_bytes,
                          destination_.seekable() ? seek_bytes : nullptr));
        if (io_ == nullptr) fail("out of memory", AVERROR(ENOMEM));
        format_->pb = io_.get();
        format_->flags |= AVFMT_FLAG_CUSTOM_IO;
        format_->opaque = this;
        format_->io_open = open_read_back;
        format_->io_close2 = close_read_back;
    }

    void open_encoder(VideoFormat format, picture::Scale scale, AVRational frame_rate, int crf) {
        const AVCodec* encoder = avcodec_find_encoder_by_name(settings_.encoder);
        if (encoder == nullptr) {
            fail("this FFmpeg has no " + std::string(settings_.encoder) + " encoder", 0);
        }
        codec_.reset(avcodec_alloc_context3(encoder));
        if (codec_ == nullptr) fail("out of memory", AVERROR(ENOMEM));
        codec_->width = width_;
        codec_->height = height_;
        codec_->pix_fmt = settings_.pixels;
        codec_->framerate = frame_rate;
        codec_->time_base = av_inv_q(frame_rate);
        codec_->sample_aspect_ratio = pixel_aspect(scale);
        codec_->gop_size =
            std::max(1, static_cast<int>(std::lround(KEY_FRAME_SECONDS * av_q2d(frame_rate))));
        if (settings_.pixels == AV_PIX_FMT_RGB24) {
            // The palette's sRGB values themselves.
            codec_->colorspace = AVCOL_SPC_RGB;
            codec_->color_range = AVCOL_RANGE_JPEG;
            codec_->color_primaries = AVCOL_PRI_BT709;
            codec_->color_trc = AVCOL_TRC_IEC61966_2_1;
        } else {
            codec_->colorspace = AVCOL_SPC_BT709;
            codec_->color_range = AVCOL_RANGE_MPEG;
            codec_->color_primaries = AVCOL_PRI_BT709;
            codec_->color_trc = AVCOL_TRC_BT709;
            // Each colour sample is the mean of its 2x2 block of pixels.
            codec_->chroma_sample_location = AVCHROMA_LOC_CENTER;
        }
        if (format_->oformat->flags & AVFMT_GLOBALHEADER) {
            codec_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        }

        Dictionary options;
        if (format == VideoFormat::WebM) {
            codec_->thread_count =
                std::clamp(width_ / VPX_COLUMNS_PER_THREAD, MIN_VPX_THREADS, MAX_VPX_THREADS);
            if (crf == 0) {
                options.set("lossless", "1");
            } else {
                options.set("crf", std::to_string(crf));
                codec_->bit_rate = 0;  // constant quality, no bit rate target
            }
            options.set("deadline", "realtime");
            options.set("cpu-used", "8");
            options.set("row-mt", "1");
            // Tools for screen content: a quarter smaller for a tenth more time.
            options.set("tune-content", "screen");
        } else {
            codec_->thread_count = X264_THREADS;
            // The fastest search, without the deblocking filter that would
            // soften the pixels' edges, but with CABAC, which halves the size
            // for little time.
            options.set("preset", "ultrafast");
            options.set("x264-params", "cabac=1");
            if (crf == 0) {
                options.set("qp", "0");
            } else {
                options.set("crf", std::to_string(crf));
                if (format == VideoFormat::Mp4) options.set("profile", "high");
            }
        }
        frame_.reset(av_frame_alloc());
        packet_.reset(av_packet_alloc());
        if (frame_ == nullptr || packet_ == nullptr) fail("out of memory", AVERROR(ENOMEM));
        if (const int opened = avcodec_open2(codec_.get(), encoder, options.get()); opened < 0) {
            fail("cannot open the " + std::string(settings_.encoder) + " encoder", opened);
        }
        frame_->format = settings_.pixels;
        frame_->width = width_;
        frame_->height = height_;
        if (const int got = av_frame_get_buffer(frame_.get(), 0); got < 0) {
            fail("cannot make a frame", got);
        }
    }

    void add_stream(AVRational frame_rate) {
        stream_ = avformat_new_stream(format_.get(), nullptr);
        if (stream_ == nullptr) fail("out of memory", AVERROR(ENOMEM));
        stream_->time_base = codec_->time_base;
        stream_->avg_frame_rate = frame_rate;
        stream_->sample_aspect_ratio = codec_->sample_aspect_ratio;
        if (const int copied = avcodec_parameters_from_context(stream_->codecpar, codec_.get());
            copied < 0) {
            fail("cannot set up the video stream", copied);
        }
    }

    void write_header(VideoFormat format) {
        Dictionary options;
        if (format == VideoFormat::Mp4) {
            options.set("movflags", destination_.seekable()
                                        ? "+faststart"
                                        : "+frag_keyframe+empty_moov+default_base_moof");
        } else if (destination_.seekable()) {
            // The index in front too, so that a player can seek at once.
            options.set("cues_to_front", "1");
        }
        if (const int written = avformat_write_header(format_.get(), options.get()); written < 0) {
            fail("cannot start the file", written);
        }
    }

    // A pixel of the enlarged picture is 5 / sx units wide and 6 / sy tall.
    static AVRational pixel_aspect(picture::Scale scale) {
        AVRational aspect{};
        av_reduce(&aspect.num, &aspect.den, int64_t{png::PIXEL_ASPECT_WIDTH} * scale.y,
                  int64_t{png::PIXEL_ASPECT_HEIGHT} * scale.x, 1 << 16);
        return aspect;
    }

    // Rows that repeat the one above are copied. With even factors every
    // 2x2 block lies within one of the demo's pixels and takes its colour
    // difference as it is; otherwise the block's four are averaged.
    void fill_yuv(const pc::Picture& picture) {
        const int luma_stride = frame_->linesize[0];
        for (int y = 0; y < height_; ++y) {
            uint8_t* row = frame_->data[0] + static_cast<ptrdiff_t>(y) * luma_stride;
            if (y > 0 && source_y_[y] == source_y_[y - 1]) {
                std::memcpy(row, row - luma_stride, static_cast<size_t>(width_));
                continue;
            }
            const uint8_t* source = picture.data() + source_y_[y] * pc::SCREEN_WIDTH;
            for (int x = 0; x < width_; ++x) row[x] = yuv_.luma[source[source_x_[x]]];
        }
        const bool even =
            width_ / pc::SCREEN_WIDTH % 2 == 0 && height_ / pc::SCREEN_HEIGHT % 2 == 0;
        for (int cy = 0; cy < height_ / 2; ++cy) {
            uint8_t* cb = frame_->data[1] + static_cast<ptrdiff_t>(cy) * frame_->linesize[1];
            uint8_t* cr = frame_->data[2] + static_cast<ptrdiff_t>(cy) * frame_->linesize[2];
            if (cy > 0 && source_y_[2 * cy] == source_y_[2 * cy - 2] &&
                source_y_[2 * cy + 1] == source_y_[2 * cy - 1]) {
                std::memcpy(cb, cb - frame_->linesize[1], static_cast<size_t>(width_ / 2));
                std::memcpy(cr, cr - frame_->linesize[2], static_cast<size_t>(width_ / 2));
                continue;
            }
            const uint8_t* top = picture.data() + source_y_[2 * cy] * pc::SCREEN_WIDTH;
            const uint8_t* bottom = picture.data() + source_y_[2 * cy + 1] * pc::SCREEN_WIDTH;
            if (even) {
                for (int cx = 0; cx < width_ / 2; ++cx) {
                    const uint8_t colour = top[source_x_[2 * cx]];
                    cb[cx] = yuv_.cb[colour];
                    cr[cx] = yuv_.cr[colour];
                }
                continue;
            }
            for (int cx = 0; cx < width_ / 2; ++cx) {
                const int left = source_x_[2 * cx];
                const int right = source_x_[2 * cx + 1];
                const std::array<uint8_t, 4> block{top[left], top[right], bottom[left],
                                                   bottom[right]};
                int cb_sum = 0;
                int cr_sum = 0;
                for (const uint8_t colour : block) {
                    cb_sum += yuv_.cb64[colour];
                    cr_sum += yuv_.cr64[colour];
                }
                cb[cx] = static_cast<uint8_t>((cb_sum + 128) / 256);
                cr[cx] = static_cast<uint8_t>((cr_sum + 128) / 256);
            }
        }
    }

    void fill_rgb(const pc::Picture& picture) {
        uint8_t* plane = frame_->data[0];
        const int stride = frame_->linesize[0];
        for (int y = 0; y < height_; ++y) {
            uint8_t* row = plane + static_cast<ptrdiff_t>(y) * stride;
            if (y > 0 && source_y_[y] == source_y_[y - 1]) {
                std::memcpy(row, row - stride, static_cast<size_t>(width_) * 3);
                continue;
            }
            const uint8_t* source = picture.data() + source_y_[y] * pc::SCREEN_WIDTH;
            for (int x = 0; x < width_; ++x) {
                const pc::Rgb colour = pc::DEFAULT_PALETTE[source[source_x_[x]] & 0x0F];
                row[3 * x] = colour.r;
                row[3 * x + 1] = colour.g;
                row[3 * x + 2] = colour.b;
            }
        }
    }

    // Sends a frame (null: the end) and muxes every packet the encoder has ready.
    void encode(const AVFrame* frame) {
        if (const int sent = avcodec_send_frame(codec_.get(), frame); sent < 0) {
            fail("cannot encode", sent);
        }
        for (;;) {
            const int received = avcodec_receive_packet(codec_.get(), packet_.get());
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return;
            if (received < 0) fail("cannot encode", received);
            // Every frame lasts one frame period, the last one too.
            if (packet_->duration == 0) packet_->duration = 1;
            av_packet_rescale_ts(packet_.get(), codec_->time_base, stream_->time_base);
            packet_->stream_index = stream_->index;
            if (const int written = av_interleaved_write_frame(format_.get(), packet_.get());
                written < 0) {
                fail("cannot write a frame", written);
            }
        }
    }

    static int open_read_back(AVFormatContext* format, AVIOContext** io, const char*, int flags,
                              AVDictionary**) {
        auto* writer = static_cast<VideoWriter*>(format->opaque);
        if ((flags & AVIO_FLAG_WRITE) != 0 || !writer->destination_.seekable() ||
            writer->read_back_) {
            return AVERROR(ENOSYS);
        }
        writer->read_back_.emplace(ReadBack{writer->destination_.stream()});
        *io = make_io(&*writer->read_back_, false, read_bytes, nullptr, seek_read_back);
        if (*io == nullptr) {
            writer->read_back_.reset();
            return AVERROR(ENOMEM);
        }
        return 0;
    }

    static int close_read_back(AVFormatContext* format, AVIOContext* io) {
        free_io(io);
        static_cast<VideoWriter*>(format->opaque)->read_back_.reset();
        return 0;
    }

    // One line: the file, what failed, and why (a failed write says more
    // than the library's code; the library's own words come next).
    [[noreturn]] void fail(const std::string& what, int av_error) {
        if (destination_.write_error() != 0) destination_.fail(destination_.write_error());
        std::string message = "cannot write " + destination_.path().string() + ": " + what;
        if (av_error < 0) message += ": " + av_error_text(av_error);
        if (const std::string detail = take_log_error(); !detail.empty()) {
            message += " (" + detail + ")";
        }
        throw errors::OutputError(message);
    }

    FormatSettings settings_;
    // Declared first so that it goes last: the muxer writes into it until freed.
    Destination destination_;
    std::optional<ReadBack> read_back_;
    std::unique_ptr<AVIOContext, FreeIo> io_;
    std::unique_ptr<AVFormatContext, FreeFormat> format_;
    std::unique_ptr<AVCodecContext, FreeCodec> codec_;
    std::unique_ptr<AVFrame, FreeFrame> frame_;
    std::unique_ptr<AVPacket, FreePacket> packet_;
    AVStream* stream_ = nullptr;  // owned by format_
    Resampler resampler_;
    YuvTable yuv_;
    int width_ = 0;
    int height_ = 0;
    std::vector<int> source_x_;  // output column -> picture column
    std::vector<int> source_y_;  // output row -> picture row
    int64_t next_pts_ = 0;
};

}  // namespace

std::optional<VideoFormat> video_format(const fs::path& path) {
    const std::string extension = lower(path.extension().string());
    if (extension == ".mp4") return VideoFormat::Mp4;
    if (extension == ".webm") return VideoFormat::WebM;
    if (extension == ".mkv") return VideoFormat::Matroska;
    return std::nullopt;
}

std::unique_ptr<FrameWriter> open_video_writer(const fs::path& path, const VideoOptions& options) {
    const std::optional<VideoFormat> format = video_format(path);
    if (!format) {
        throw errors::InputError("'" + path.string() +
                                 "' is not a video name: name it .mp4, .webm or .mkv");
    }
    const FormatSettings settings = settings_for(*format);
    for (const int factor : {options.scale.x, options.scale.y}) {
        if (factor < 1 || factor > MAX_SCALE) {
            throw errors::InputError("--scale factors must be whole numbers from 1 to " +
                                     std::to_string(MAX_SCALE));
        }
    }
    const int crf = options.crf.value_or(settings.default_crf);
    if (crf < 0 || crf > settings.max_crf) {
        throw errors::InputError("--crf must be from 0 (lossless) to " +
                                 std::to_string(settings.max_crf) + " for " + settings.what +
                                 " video");
    }
    AVRational frame_rate{};
    if (options.fps) {
        const double units = *options.fps * FPS_UNITS;
        if (!std::isfinite(units) || std::llround(units) < 1 ||
            std::llround(units) > std::llround(MAX_VIDEO_FPS * FPS_UNITS)) {
            throw errors::InputError("--fps must be more than 0 and at most " +
                                     std::to_string(static_cast<int>(MAX_VIDEO_FPS)));
        }
        av_reduce(&frame_rate.num, &frame_rate.den, std::llround(units), FPS_UNITS, INT32_MAX);
    } else {
        av_reduce(&frame_rate.num, &frame_rate.den, pc::FRAME_RATE_NUMERATOR,
                  pc::FRAME_RATE_DENOMINATOR, INT32_MAX);
    }
    quiet_libraries();
    return std::make_unique<VideoWriter>(path, *format, options, frame_rate, crf);
}

}  // namespace record
