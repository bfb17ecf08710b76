// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The recorders (`zeptool record -o`): fuzzed pictures written as raw
// frames, Y4M video, a GIF and numbered PNGs, with fuzzed scale and GIF rate.
//
// Input parts: the settings (format, frame count 1 to 4, scale 1 to 4 per
// axis, and a GIF rate in tenths of a frame a second, 0 to 1023, of which
// 0 and those above the demo's own rate are refused), then the pictures'
// colour indices, taken in turn as long as frames need them.
//
// Checked: the raw and Y4M files hold exactly the frames written, in their
// sizes; refusals are one safe line.
#include <algorithm>
#include <cstdint>
#include <string>

#include "errors/errors.hpp"
#include "files/read_file.hpp"
#include "pc/screen_picture.hpp"
#include "record/open_frame_writer.hpp"
#include "target_support.hpp"

namespace {

constexpr int FORMATS = 4;
constexpr int MAX_FRAMES = 4;
constexpr int MAX_SCALE = 4;
constexpr double TENTHS = 10.0;
// A Y4M file: its header line ("YUV4MPEG2 W640 H400 F25175000:359200 Ip
// A5:6 C420jpeg" at the default 2x2), then each frame's "FRAME" line and
// its 4:2:0 planes.
constexpr size_t Y4M_FRAME_LINE_BYTES = 6;
constexpr picture::Scale Y4M_DEFAULT_SCALE{2, 2};

size_t y4m_frame_bytes(picture::Scale scale) {
    const size_t width = static_cast<size_t>(pc::SCREEN_WIDTH * scale.x);
    const size_t height = static_cast<size_t>(pc::SCREEN_HEIGHT * scale.y);
    return Y4M_FRAME_LINE_BYTES + width * height + 2 * ((width + 1) / 2) * ((height + 1) / 2);
}

uint8_t setting(std::span<const uint8_t> settings, size_t index) {
    return index < settings.size() ? settings[index] : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::reset_state();
    fuzz::empty_scratch_directory();
    const auto parts = fuzz::split_parts({data, size});
    const auto settings = parts[0];
    const auto colours = fuzz::part_or_empty(parts, 1);
    const int format = setting(settings, 0) % FORMATS;
    const int frames = 1 + setting(settings, 1) % MAX_FRAMES;
    record::RecordFormat options;
    if (setting(settings, 2) != 0) {
        options.scale = picture::Scale{1 + setting(settings, 2) % MAX_SCALE,
                                       1 + (setting(settings, 2) >> 4) % MAX_SCALE};
    }
    if (setting(settings, 3) != 0 || setting(settings, 4) != 0) {
        options.fps = ((setting(settings, 3) & 0x03) << 8 | setting(settings, 4)) / TENTHS;
    }
    const char* names[FORMATS] = {"out.raw", "out.y4m", "out.gif", "out%03d.png"};
    const std::filesystem::path out = fuzz::scratch_directory() / names[format];

    files::Bytes written;
    try {
        const auto writer = record::open_frame_writer(out.string(), options);
        size_t next = 0;
        for (int frame = 0; frame < frames; ++frame) {
            const pc::Picture picture = fuzz::picture_from_colours(colours, next);
            writer->add_frame(picture);
            written.insert(written.end(), picture.begin(), picture.end());
        }
        writer->finish();
    } catch (const errors::InputError& error) {
        fuzz::require_one_line(error.what());
        return 0;
    }
    if (format == 0 && files::read_file(out) != written) {
        fuzz::finding("the raw file does not hold the frames written");
    }
    if (format == 1) {
        const files::Bytes y4m = files::read_file(out);
        const auto header_end = std::find(y4m.begin(), y4m.end(), '\n');
        const auto header_bytes = static_cast<size_t>(header_end - y4m.begin()) + 1;
        if (header_end == y4m.end() ||
            y4m.size() - header_bytes !=
                static_cast<size_t>(frames) *
                    y4m_frame_bytes(options.scale.value_or(Y4M_DEFAULT_SCALE))) {
            fuzz::finding("the Y4M file does not hold the frames written");
        }
    }
    return 0;
}
