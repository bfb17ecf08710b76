// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// Ready-made video settings for where a recording goes (zeptool record
// --preset), each a whole set of video options that the options given with
// it may override:
//   site     a video site: MP4, H.264 High, yuv420p, BT.709 studio range
//            (tagged), 3200x2400 (10x12: the smallest 4:3 enlargement with
//            square pixels and even factors, so that every 4:2:0 colour
//            sample lies within one of the demo's pixels, and large enough
//            that sites give it their top quality tier, which keeps the
//            pixels sharp through their re-encoding), 60 frames a second
//            by blending (sites re-encode to at most 60; a blend keeps the
//            frames that dropping would lose), CRF 16 capped at 68 Mbit/s,
//            the upper end of what sites ask for 2160p60 uploads.
//   chat     chat apps, which often ignore a stored pixel shape: MP4, H.264
//            High, yuv420p, 640x480 with square pixels (as the GIF: rows 2
//            or 3 tall in turn), 60 frames a second by blending, CRF 20
//            capped at 2 Mbit/s, small enough to send: 15 MB a minute at most.
//   archive  lossless: Matroska, H.264 in RGB at the palette's values bit
//            for bit, 320x200 with the 5:6 pixel shape stored, every frame
//            at the demo's own 70.086 a second.
#pragma once

#include <string>
#include <string_view>

#include "record/video_writer.hpp"

namespace record {

enum class Preset { Site, Chat, Archive };

struct PresetSettings {
    const char* name;
    VideoFormat format;
    const char* extension;  // of the file it writes
    const char* what;       // for messages
    VideoOptions video;
};

// "site", "chat" or "archive"; errors::InputError naming --preset otherwise.
Preset parse_preset(std::string_view name);
PresetSettings preset_settings(Preset preset);
// "--preset NAME writes MP4 video: name the output *.mp4"
std::string preset_output_text(Preset preset);
// The presets' names and what each sets, for --help.
std::string preset_help();

}  // namespace record
