// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// Recordings of the demo as video files to share, encoded with FFmpeg's
// libraries: MP4 (H.264) for web sites, WebM (VP9) for browsers, and
// Matroska (lossless H.264 in RGB) as a master copy to edit or re-encode.
//
// The 320x200 picture is enlarged by whole factors, 2x2 unless asked
// otherwise: 4:2:0 video keeps one colour sample for each 2x2 block of
// pixels, so at 640x400 every pixel of the demo has a colour sample of its
// own and a one-pixel stroke keeps its colour instead of bleeding into its
// neighbours. The pixels' 5:6 shape is stored in the file (codec and
// container), so players show the 4:3 picture the demo was made for (WebM
// stores a display size in whole pixels: 536x402 at 2x2, exactly 4:3
// (record/webm_display_size); 533x400 when written directly into a pipe,
// 0.06% short of 4:3; 5x6 gives square pixels and needs none). A frame size may be given instead of
// factors (640x480 for chat apps: square pixels, rows 2 or 3 tall in turn, as in the GIF), and the
// time base is one frame of the demo, 359200 / 25175000 s, so the frame rate is the demo's
// own 70.086 Hz exactly. (Matroska and WebM count time in milliseconds: there each frame's time is
// rounded to the nearest one.) Another rate resamples the frames (record/frame_rate): blended, each
// frame of the file mixes the two demo frames that cover most of its time.
//
// Settings, each picked for every pixel shown as the demo drew it, at the
// best speed that allows, and then for size:
//   .mp4   H.264 4:2:0 in Main profile (what web sites and browsers take;
//          High with 8x8 transforms for the presets), CRF 10 with preset
//          "ultrafast" plus CABAC: visually lossless (on
//          the demo 99.9% of pixels within 8 of their colour in every
//          channel, none further than 16), no deblocking filter to soften
//          the pixels' edges, and the moov atom in front so that playback
//          starts at once. A bit rate limit (the presets') caps the rate
//          over each second with x264's VBV.
//   .webm  VP9 profile 0 4:2:0 in lossless mode at real-time speed 8: every
//          pixel exactly as converted to YUV, lossless in YUV but not in
//          RGB: turned back to RGB by ffmpeg, 11.5% of the pixels of the
//          demo's frame 500 come back 1 or 2 off in a channel (the nearest
//          8-bit YUV values of 7 of the 16 colours do not convert back
//          exactly), with the index in front.
//   .mkv   lossless H.264 (High 4:4:4 Predictive) in RGB, "ultrafast" plus
//          CABAC: the palette's values bit for bit, no chroma subsampling.
// A CRF other than the default trades size for fidelity: 0 is lossless for
// all three (MP4 then needs the High 4:4:4 Predictive profile, which web
// sites refuse), higher is smaller, up to 51 (H.264) or 63 (VP9).
//
// Colours: record/video_colours (BT.709, studio range, tagged as such).
//
// The same frames and options give the same file, byte for byte, run after
// run and machine after machine: the muxers and encoders are bit-exact (no
// random Matroska segment UID, no library version in the file) and each
// encoder's threads are fixed by the frame size alone.
//
// Files appear under their name only once complete (through OutputStream).
// A named pipe or other non-regular file is written directly; MP4 is then
// fragmented, since the moov atom cannot be placed in front without seeking.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "picture/picture_scale.hpp"
#include "record/frame_rate.hpp"
#include "record/frame_writer.hpp"

namespace record {

enum class VideoFormat {
    Mp4,       // H.264, for web sites
    WebM,      // VP9, for browsers
    Matroska,  // lossless H.264 in RGB
};

// The format named by the file's extension (.mp4, .webm or .mkv, in any
// case); nullopt for any other name.
std::optional<VideoFormat> video_format(const std::filesystem::path& path);

// 2x2: the smallest enlargement that gives each of the demo's pixels its own
// 4:2:0 colour sample.
inline constexpr picture::Scale DEFAULT_VIDEO_SCALE{2, 2};
// --fps up to a fast monitor's refresh; above 70.086 frames are repeated.
inline constexpr double MAX_VIDEO_FPS = 240;

// A frame size in pixels, for a size that is not whole factors of 320x200.
struct FrameSize {
    int width = 0;
    int height = 0;
    bool operator==(const FrameSize&) const = default;
};

struct VideoOptions {
    // Per axis, 1 to 16 (picture::parse_scale). Odd factors leave 4:2:0 colour
    // samples straddling two of the demo's pixels, which then blend.
    picture::Scale scale = DEFAULT_VIDEO_SCALE;
    // Instead of `scale`: even sizes up to 16 times 320x200 each way, each
    // output pixel the demo's pixel under its corner (nearest).
    std::optional<FrameSize> size;
    // Frames a second in the file, taken to a thousandth, more than 0 and at
    // most MAX_VIDEO_FPS, resampled as `resample` says (record/frame_rate).
    // Without it every frame of the demo is kept.
    std::optional<double> fps;
    Resample resample = Resample::Blend;
    // Constant rate factor: 0 lossless; nullopt the format's default above.
    std::optional<int> crf;
    // MP4: H.264 High with 8x8 transforms (as the presets ask) instead of Main.
    bool high_profile = false;
    // MP4: the most bits over any second (x264's VBV), in kbit/s; 0 no limit.
    int max_kbit_per_second = 0;
};

// Opens `path` for a video in the format of its extension. Throws
// errors::InputError (one line, naming the option or name) for an
// extension that is not a video's or options out of range, and
// errors::OutputError ("cannot write PATH: reason") when the file cannot be
// made or the encoder cannot be opened; add_frame and finish throw
// errors::OutputError too. FFmpeg's own log is kept off the terminal from the
// first call on: its last error line is added to such a message instead.
std::unique_ptr<FrameWriter> open_video_writer(const std::filesystem::path& path,
                                               const VideoOptions& options = {});

}  // namespace record
