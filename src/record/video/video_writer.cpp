// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The video writer, the video module's entry point (record/video_module):
// the demo's pictures resampled to the file's frame rate
// (picture/frame_resampler), turned into encoder frames through the
// palette's colour table
// (record/video_colours), encoded and muxed by FFmpeg's libraries into the
// recording's output (record/video/av_output).
#include "record/video_writer.hpp"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/frame.h>
#include <libavutil/rational.h>
}

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>

#include "errors/errors.hpp"
#include "files/quoted_text.hpp"
#include "pc/screen_picture.hpp"
#include "picture/frame_map.hpp"
#include "picture/frame_resampler.hpp"
#include "picture/picture_area.hpp"
#include "picture/picture_blend.hpp"
#include "picture/rgb_rows.hpp"
#include "picture/yuv_planes.hpp"
#include "png/picture_png.hpp"
#include "record/video/av_output.hpp"
#include "record/video/av_resources.hpp"
#include "record/video/ffmpeg_log.hpp"
#include "record/video/video_module.hpp"
#include "record/video/webm_display_size.hpp"
#include "record/video_colours.hpp"

namespace record {

namespace {

namespace fs = std::filesystem;

// A key frame every two seconds: quick seeking, as video sites ask for.
constexpr int KEY_FRAME_SECONDS = 2;
// Encoder threads. Frames of 640x400 are small: more threads only wait on
// each other (x264 with one thread per core runs at half the speed of four,
// libvpx with 15 at a third of four). x264 with a fixed count also writes the
// same file on every machine. libvpx gives each thread a tile column, at
// least 256 pixels wide; its row-based threading (row-mt), a sixth faster,
// is left off, since it makes a file that differs from run to run.
constexpr int X264_THREADS = 4;
constexpr int VPX_COLUMNS_PER_THREAD = 256;
constexpr int MIN_VPX_THREADS = 2;
constexpr int MAX_VPX_THREADS = 16;  // libvpx's limit
constexpr int64_t BITS_PER_KBIT = 1000;
// x264's VBV buffer: two seconds at the limit, so a burst of motion may
// take more than a second's share while the rate over time stays capped.
constexpr int VBV_BUFFER_SECONDS = 2;

// The per-format choices explained atop the header.
struct FormatSettings {
    const char* muxer;
    const char* encoder;
    AVPixelFormat pixels;
    const char* what;  // for messages
};

FormatSettings settings_for(VideoFormat format) {
    switch (format) {
        case VideoFormat::Mp4:
            return {"mp4", "libx264", AV_PIX_FMT_YUV420P, "MP4"};
        case VideoFormat::WebM:
            return {"webm", "libvpx-vp9", AV_PIX_FMT_YUV420P, "WebM"};
        case VideoFormat::Matroska:
            return {"matroska", "libx264rgb", AV_PIX_FMT_RGB24, "Matroska"};
    }
    return {};
}

void set_colour(picture::YuvColours& colours, size_t index, const Yuv64& colour) {
    colours.luma[index] = colour.luma;
    colours.cb64[index] = static_cast<uint16_t>(colour.cb64);
    colours.cr64[index] = static_cast<uint16_t>(colour.cr64);
}

// The palette's colours as the conversions take them.
picture::YuvColours yuv_colours(const YuvPalette& palette) {
    picture::YuvColours colours;
    for (size_t i = 0; i < palette.size(); ++i) set_colour(colours, i, palette[i]);
    return colours;
}

picture::RgbColours rgb_colours() {
    picture::RgbColours colours;
    std::copy(pc::DEFAULT_PALETTE.begin(), pc::DEFAULT_PALETTE.end(), colours.rgb.begin());
    return colours;
}

class VideoWriter final : public FrameWriter {
  public:
    VideoWriter(const fs::path& path, VideoFormat format, const VideoOptions& options,
                FrameRate frame_rate, int crf)
        : settings_(settings_for(format)),
          format_type_(format),
          output_(path),
          frames_(frame_rate, options.resample),
          yuv_(yuv_colours(make_yuv_palette())),
          rgb_(rgb_colours()) {
        if (options.size) {
            width_ = options.size->width;
            height_ = options.size->height;
        } else {
            width_ = pc::SCREEN_WIDTH * options.scale.x;
            height_ = pc::SCREEN_HEIGHT * options.scale.y;
        }
        map_ = picture::FrameMap(width_, height_);
        const AVRational rate{static_cast<int>(frame_rate.numerator),
                              static_cast<int>(frame_rate.denominator)};
        take_ffmpeg_error();
        open_muxer();
        open_encoder(format, options, rate, crf);
        add_stream(rate);
        write_header(format);
    }

    void add_frame(const pc::Picture& picture) override { write_due(frames_.add(picture)); }

    void finish() override {
        write_due(frames_.finish());
        encode(nullptr);
        if (const int written = av_write_trailer(format_.get()); written < 0) {
            fail("cannot finish the file", written);
        }
        if (const int flushed = output_.flush(); flushed < 0) {
            fail("cannot finish the file", flushed);
        }
        if (format_type_ == VideoFormat::WebM && output_.seekable()) {
            if (const int error = store_exact_display_size(output_.stream(), height_); error != 0) {
                output_.fail(error);
            }
        }
        output_.commit();
    }

  private:
    void open_muxer() {
        AVFormatContext* format = nullptr;
        const int made = avformat_alloc_output_context2(&format, nullptr, settings_.muxer, nullptr);
        if (made < 0) fail("this FFmpeg cannot write " + std::string(settings_.what), made);
        format_.reset(format);
        // The same frames give the same file, byte for byte: no random
        // Matroska segment UID, no library version in the file.
        format_->flags |= AVFMT_FLAG_BITEXACT;
        if (!output_.attach(format_.get())) fail("out of memory", AVERROR(ENOMEM));
    }

    void open_encoder(VideoFormat format, const VideoOptions& options, AVRational frame_rate,
                      int crf) {
        const AVCodec* encoder = avcodec_find_encoder_by_name(settings_.encoder);
        if (encoder == nullptr) {
            fail("this FFmpeg has no " + std::string(settings_.encoder) + " encoder", 0);
        }
        codec_.reset(avcodec_alloc_context3(encoder));
        if (codec_ == nullptr) fail("out of memory", AVERROR(ENOMEM));
        codec_->width = width_;
        codec_->height = height_;
        codec_->pix_fmt = settings_.pixels;
        codec_->flags |= AV_CODEC_FLAG_BITEXACT;
        codec_->framerate = frame_rate;
        codec_->time_base = av_inv_q(frame_rate);
        codec_->sample_aspect_ratio = pixel_aspect();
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

        Dictionary settings;
        if (format == VideoFormat::WebM) {
            codec_->thread_count =
                std::clamp(width_ / VPX_COLUMNS_PER_THREAD, MIN_VPX_THREADS, MAX_VPX_THREADS);
            if (crf == 0) {
                settings.set("lossless", "1");
            } else {
                settings.set("crf", std::to_string(crf));
                codec_->bit_rate = 0;  // constant quality, no bit rate target
            }
            settings.set("deadline", "realtime");
            settings.set("cpu-used", "8");
            settings.set("row-mt", "0");
            // Tools for screen content: a quarter smaller for a tenth more time.
            settings.set("tune-content", "screen");
        } else {
            codec_->thread_count = X264_THREADS;
            // The fastest search, without the deblocking filter that would
            // soften the pixels' edges, but with CABAC, which halves the size
            // for little time (and for High, 8x8 transforms).
            settings.set("preset", "ultrafast");
            settings.set("x264-params", options.high_profile ? "cabac=1:8x8dct=1" : "cabac=1");
            if (crf == 0) {
                settings.set("qp", "0");
            } else {
                settings.set("crf", std::to_string(crf));
                if (format == VideoFormat::Mp4) settings.set("profile", "high");
            }
            if (options.max_kbit_per_second > 0) {
                const int64_t bits = options.max_kbit_per_second * BITS_PER_KBIT;
                codec_->rc_max_rate = bits;
                codec_->rc_buffer_size = static_cast<int>(bits * VBV_BUFFER_SECONDS);
            }
        }
        frame_.reset(av_frame_alloc());
        packet_.reset(av_packet_alloc());
        if (frame_ == nullptr || packet_ == nullptr) fail("out of memory", AVERROR(ENOMEM));
        if (const int opened = avcodec_open2(codec_.get(), encoder, settings.get()); opened < 0) {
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
        Dictionary settings;
        if (format == VideoFormat::Mp4) {
            settings.set("movflags", output_.seekable()
                                         ? "+faststart"
                                         : "+frag_keyframe+empty_moov+default_base_moof");
        } else if (output_.seekable()) {
            // The index in front too, so that a player can seek at once.
            settings.set("cues_to_front", "1");
        }
        if (const int written = avformat_write_header(format_.get(), settings.get()); written < 0) {
            fail("cannot start the file", written);
        }
    }

    // The frame is 4:3 on screen: a pixel is (4 / width) / (3 / height).
    AVRational pixel_aspect() const {
        AVRational aspect{};
        av_reduce(&aspect.num, &aspect.den, int64_t{picture::ASPECT_WIDTH} * height_,
                  int64_t{picture::ASPECT_HEIGHT} * width_, 1 << 16);
        return aspect;
    }

    // Encodes the output frames the resampler has made due; a run of
    // frames that show the same is filled once.
    void write_due(std::span<const OutputFrame> due) {
        for (size_t i = 0; i < due.size(); ++i) {
            const OutputFrame& shown = due[i];
            if (i == 0 || !(shown == due[i - 1])) fill(shown);
            frame_->pts = next_pts_++;
            encode(frame_.get());
        }
    }

    void fill(const OutputFrame& shown) {
        if (const int made = av_frame_make_writable(frame_.get()); made < 0) {
            fail("cannot make a frame", made);
        }
        if (shown.single()) {
            fill_from(frames_.picture(shown.newer), yuv_, rgb_);
            return;
        }
        // A mix of two frames has at most 256 colours, one for each pair of
        // palette colours: each pair's colours are computed once, from the
        // mix's RGB, and each pixel is given its pair.
        const pc::Picture& newer = frames_.picture(shown.newer);
        const pc::Picture& older = frames_.picture(shown.older);
        picture::blend_pictures(newer, older, shown.newer_weight, mix_);
        std::array<bool, picture::PAIR_COLOURS> known{};
        for (size_t i = 0; i < mix_.size(); ++i) {
            const auto pair =
                static_cast<uint8_t>((newer[i] & 0x0F) * PALETTE_SIZE + (older[i] & 0x0F));
            pairs_[i] = pair;
            if (known[pair]) continue;
            known[pair] = true;
            const uint32_t word = mix_[i];
            const pc::Rgb rgb{static_cast<uint8_t>(word >> 16), static_cast<uint8_t>(word >> 8),
                              static_cast<uint8_t>(word)};
            pair_rgb_.rgb[pair] = rgb;
            set_colour(pair_yuv_, pair, yuv_of(rgb));
        }
        fill_from(pairs_, pair_yuv_, pair_rgb_);
    }

    void fill_from(const pc::Picture& indices, const picture::YuvColours& yuv,
                   const picture::RgbColours& rgb) {
        if (settings_.pixels == AV_PIX_FMT_RGB24) {
            fill_rgb(indices, rgb);
        } else {
            fill_yuv(indices, yuv);
        }
    }

    // The frame's planes, each `rows` rows of its line size.
    picture::Plane plane(int index, int rows) const {
        const auto stride = static_cast<size_t>(frame_->linesize[index]);
        return {{frame_->data[index], stride * static_cast<size_t>(rows)}, stride};
    }

    void fill_yuv(const pc::Picture& indices, const picture::YuvColours& colours) {
        picture::fill_yuv_planes(indices, colours, map_,
                                 {plane(0, height_), plane(1, height_ / 2), plane(2, height_ / 2)});
    }

    void fill_rgb(const pc::Picture& indices, const picture::RgbColours& colours) {
        picture::fill_rgb_rows(indices, colours, map_, plane(0, height_));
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

    // One line: the file, what failed, and why (a failed write says more
    // than the library's code; the library's own words come next).
    [[noreturn]] void fail(const std::string& what, int av_error) {
        if (output_.write_error() != 0) output_.fail(output_.write_error());
        std::string message = "cannot write " + output_.quoted_name() + ": " + what;
        if (av_error < 0) message += ": " + ffmpeg_error_text(av_error);
        if (const std::string detail = take_ffmpeg_error(); !detail.empty()) {
            message += " (" + files::quoted_text(detail) + ")";
        }
        throw errors::OutputError(message);
    }

    FormatSettings settings_;
    VideoFormat format_type_;
    // Declared first so that it goes last: the muxer writes into it until freed.
    AvOutput output_;
    FormatPointer format_;
    CodecPointer codec_;
    FramePointer frame_;
    PacketPointer packet_;
    AVStream* stream_ = nullptr;  // owned by format_
    picture::ResampledFrames frames_;
    picture::YuvColours yuv_;
    picture::RgbColours rgb_;
    picture::XrgbPicture mix_{};
    pc::Picture pairs_{};  // a blend's colour pairs, newer * 16 + older
    picture::YuvColours pair_yuv_{picture::PAIR_COLOURS};
    picture::RgbColours pair_rgb_{picture::PAIR_COLOURS};
    int width_ = 0;
    int height_ = 0;
    picture::FrameMap map_{0, 0};
    int64_t next_pts_ = 0;
};

}  // namespace

}  // namespace record

void zep_open_video_writer_v1(const record::VideoRequest& request,
                              std::unique_ptr<record::FrameWriter>& writer) {
    record::quiet_ffmpeg_log();
    writer = std::make_unique<record::VideoWriter>(request.path, request.format, request.options,
                                                   request.frame_rate, request.crf);
}
