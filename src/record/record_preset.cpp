// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "record/record_preset.hpp"

#include <array>

#include "errors/errors.hpp"
#include "files/quoted_text.hpp"

namespace record {

namespace {

constexpr double SITE_FPS = 60;
constexpr picture::Scale SITE_SCALE{10, 12};
constexpr int SITE_CRF = 16;
constexpr int SITE_MAX_KBIT_PER_SECOND = 68000;
constexpr double CHAT_FPS = 60;
constexpr FrameSize CHAT_SIZE{640, 480};
constexpr int CHAT_CRF = 20;
constexpr int CHAT_MAX_KBIT_PER_SECOND = 2000;

// The presets parse_preset() searches: one missing here cannot be chosen by name. Its error
// message spells the names out separately, so both change together.
constexpr std::array<Preset, 3> PRESETS{Preset::Site, Preset::Chat, Preset::Archive};

}  // namespace

// Starts from the default VideoOptions, so whatever a case does not set keeps its default there.
// The names and extensions are string literals, so the returned pointers stay valid for the whole
// run.
PresetSettings preset_settings(Preset preset) {
    VideoOptions video;
    switch (preset) {
        case Preset::Site:
            video.scale = SITE_SCALE;
            video.fps = SITE_FPS;
            video.resample = Resample::Blend;
            video.crf = SITE_CRF;
            video.high_profile = true;
            video.max_kbit_per_second = SITE_MAX_KBIT_PER_SECOND;
            return {"site", VideoFormat::Mp4, ".mp4", "MP4", video};
        case Preset::Chat:
            // A size instead of a scale, because 480 rows from 200 is a factor of 2.4, which no
            // whole factor gives. When a size is set, open_video_writer() checks it and not the
            // scale.
            video.size = CHAT_SIZE;
            video.fps = CHAT_FPS;
            video.resample = Resample::Blend;
            video.crf = CHAT_CRF;
            video.high_profile = true;
            video.max_kbit_per_second = CHAT_MAX_KBIT_PER_SECOND;
            return {"chat", VideoFormat::Mp4, ".mp4", "MP4", video};
        // With no fps set, open_video_writer() falls back to the demo's own frame rate, so no
        // resampling is asked for here either.
        case Preset::Archive:
            video.scale = {1, 1};
            video.crf = 0;
            return {"archive", VideoFormat::Matroska, ".mkv", "MKV", video};
    }
    // Reached only for a value outside the enum; the text pointers are then null.
    return {};
}

Preset parse_preset(std::string_view name) {
    // The match is exact, so "Site" is refused. Names come from preset_settings(), which keeps
    // them in one place for parsing and messages.
    for (const Preset preset : PRESETS) {
        if (name == preset_settings(preset).name) return preset;
    }
    throw errors::InputError("--preset must be site, chat or archive, not '" +
                             files::quoted_text(name) + "'");
}

std::string preset_output_text(Preset preset) {
    const PresetSettings settings = preset_settings(preset);
    return "--preset " + std::string(settings.name) + " writes " + settings.what +
           " video: name the output *" + settings.extension;
}

// The figures are written out by hand, not built from the constants above: a change to
// SITE_MAX_KBIT_PER_SECOND, say, needs the "68 Mbit/s" here changed too.
std::string preset_help() {
    return "site: MP4 for video sites, H.264 High yuv420p BT.709 studio range, 3200x2400 square "
           "pixels (10x12), 60 fps by blending, CRF 16 capped at 68 Mbit/s; "
           "chat: MP4 for chat apps, H.264 High yuv420p, 640x480 square pixels, 60 fps by "
           "blending, CRF 20 capped at 2 Mbit/s; "
           "archive: lossless MKV, H.264 in RGB, 320x200 with the 5:6 pixel shape stored, "
           "every frame at 70.086 fps. Options given with it override its settings";
}

}  // namespace record
