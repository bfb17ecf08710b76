// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "record/open_frame_writer.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string_view>

#include "errors/errors.hpp"
#include "files/file_extension.hpp"
#include "files/quoted_text.hpp"
#include "record/gif_writer.hpp"
#include "record/number_pattern.hpp"
#include "record/png_sequence_writer.hpp"
#include "record/raw_writer.hpp"
#include "record/video_writer.hpp"
#include "record/y4m_writer.hpp"

namespace record {

namespace {}  // namespace

// Chooses the writer from the output name: "-" means Y4M on standard output, otherwise the
// extension decides. Each branch first refuses the options its format cannot honour, so that a
// setting is reported and not silently ignored, and only then opens the writer. Video comes last,
// because there a preset supplies starting values that the individual options override.
std::unique_ptr<FrameWriter> open_frame_writer(const std::string& out, const RecordFormat& format) {
    const auto refuse_scale = [&](std::string_view what) {
        if (format.scale) {
            throw errors::InputError("--scale applies to pictures and video, not " +
                                     std::string(what));
        }
    };
    const auto refuse_preset = [&] {
        if (format.preset) throw errors::InputError(preset_output_text(*format.preset));
    };
    // Also covers presets, --resample and --crf, for formats that take none of the rate or quality
    // options.
    const auto refuse_fps = [&](std::string_view what) {
        refuse_preset();
        if (format.resample) {
            throw errors::InputError("--resample applies to GIF and video files, not " +
                                     std::string(what));
        }
        if (format.fps) {
            throw errors::InputError("--fps applies to GIF and video files, not " +
                                     std::string(what));
        }
        if (format.crf) {
            throw errors::InputError("--crf applies to MP4, WebM and MKV video, not " +
                                     std::string(what));
        }
    };
    // Tested before the output is chosen, so it holds for every format, standard output included.
    if (format.in_place && files::lowercase_extension(out) != ".png") {
        throw errors::InputError("--in-place applies to PNG sequences, not " +
                                 files::quoted_text(out));
    }
    if (out == "-") {
        refuse_fps("video on standard output");
        return open_y4m_writer(std::nullopt, format.scale.value_or(DEFAULT_VIDEO_SCALE));
    }
    const std::filesystem::path path(out);
    const std::string extension = files::lowercase_extension(path);
    if (extension == ".y4m") {
        refuse_fps("Y4M video, which keeps every frame");
        return open_y4m_writer(path, format.scale.value_or(DEFAULT_VIDEO_SCALE));
    }
    if (extension == ".raw") {
        // Called ahead of refuse_scale, though refuse_fps repeats it, so that with both options
        // given the preset is the one reported.
        refuse_preset();
        refuse_scale("raw frames");
        refuse_fps("raw frames, which keep every frame");
        return open_raw_writer(path);
    }
    if (extension == ".gif") {
        refuse_preset();
        if (format.crf)
            throw errors::InputError("--crf applies to MP4, WebM and MKV video, not GIF");
        // Only blending is refused. Drop is what a GIF does anyway, so it is accepted even without
        // --fps.
        if (format.resample == Resample::Blend) {
            throw errors::InputError(
                "--resample blend applies to video: a GIF keeps the 16 colours and drops frames");
        }
        const GifTiming timing = format.fps ? GifTiming(*format.fps) : GifTiming();
        // The scale is passed on unset when absent, since the GIF writer has a default size of its
        // own.
        return open_gif_writer(path, format.scale, timing);
    }
    if (extension == ".png") {
        refuse_fps("PNG pictures, which keep every frame");
        // Only the last part of the path is parsed, so a percent sign in a directory name is taken
        // literally.
        std::optional<NumberPattern> pattern = parse_number_pattern(path.filename().string());
        // This is a name with no conversion at all; a malformed or second one has already thrown
        // in the parser.
        if (!pattern) {
            throw errors::InputError("a PNG recording needs a numbered name such as " +
                                     files::quoted_text(path.stem().string()) +
                                     "%04d.png (zeptool shot writes one picture)");
        }
        return open_png_sequence_writer(
            path.parent_path(), std::move(*pattern), format.scale.value_or(picture::Scale{}),
            format.in_place ? SequencePlace::InPlace : SequencePlace::Hidden);
    }
    if (const std::optional<VideoFormat> video_type = video_format(path)) {
        VideoOptions video;
        if (format.preset) {
            const PresetSettings preset = preset_settings(*format.preset);
            // A preset fixes the file type too, so a name with another video extension is refused,
            // not converted.
            if (*video_type != preset.format) {
                throw errors::InputError(preset_output_text(*format.preset));
            }
            video = preset.video;
        }
        if (format.scale) {
            video.scale = *format.scale;
            // The preset may have set a size, which must not remain beside the scale the user
            // asked for.
            video.size.reset();
        }
        // Only options actually given replace the preset's values; the others stay as they were.
        if (format.fps) video.fps = format.fps;
        if (format.crf) video.crf = format.crf;
        if (format.resample) {
            // Checked after the preset and --fps have both been applied, so a rate from either one
            // is enough for --resample.
            if (!video.fps) {
                throw errors::InputError(
                    "--resample applies with --fps: without it every frame is kept");
            }
            video.resample = *format.resample;
        }
        return open_video_writer(path, video);
    }
    // Reached by names with an unknown extension or none.
    throw errors::InputError("cannot tell the format of '" + files::quoted_text(out) +
                             "': name it .mp4, .webm, .mkv, .gif, .y4m, .raw or name%04d.png, or - "
                             "for video on standard output");
}

}  // namespace record
