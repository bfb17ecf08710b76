// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The video writer's options and names (record/video_writer.hpp): a fuzzed
// file name, scale, rate and CRF for MP4, WebM and Matroska, with a frame or
// two of fuzzed pictures.
//
// Input parts: the settings (the format, the scale per axis up to 17 so
// that refusals are reached, a rate in thousandths up to 300, and a CRF up
// to 70; 0 in a byte leaves the default), the file name's stem, then the
// pictures' colour indices.
//
// Checked: refusals (InputError) and failures (OutputError) are one safe
// line and leave nothing in the directory; a video that is finished is the
// only file there, under its name; video_format agrees with the extension.
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include "errors/errors.hpp"
#include "pc/screen_picture.hpp"
#include "record/video_writer.hpp"
#include "target_support.hpp"

namespace {

constexpr int MAX_FRAMES = 2;
constexpr int MAX_SCALE = 17;
constexpr double THOUSANDTHS = 1000.0;
constexpr size_t MAX_STEM_BYTES = 40;

uint8_t setting(std::span<const uint8_t> settings, size_t index) {
    return index < settings.size() ? settings[index] : 0;
}

// The names a directory holds.
size_t entries_in(const std::filesystem::path& directory) {
    std::error_code error;
    size_t count = 0;
    for (auto it = std::filesystem::directory_iterator(directory, error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        ++count;
    }
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::empty_scratch_directory();
    const auto parts = fuzz::split_parts({data, size});
    const auto settings = parts[0];
    const auto stem_bytes = fuzz::part_or_empty(parts, 1);
    const auto colours = fuzz::part_or_empty(parts, 2);

    static constexpr const char* EXTENSIONS[] = {".mp4", ".webm", ".mkv", ".MP4", ".avi", ""};
    const char* extension = EXTENSIONS[setting(settings, 0) % std::size(EXTENSIONS)];
    // A stem without separators or NULs, so the name stays in the directory.
    std::string stem = "v";
    for (const uint8_t byte : stem_bytes.first(std::min(stem_bytes.size(), MAX_STEM_BYTES))) {
        if (byte != '/' && byte != 0) stem += static_cast<char>(byte);
    }
    const std::filesystem::path path = fuzz::scratch_directory() / (stem + extension);

    record::VideoOptions options;
    if (setting(settings, 1) != 0) {
        options.scale = picture::Scale{setting(settings, 1) % (MAX_SCALE + 1),
                                       setting(settings, 2) % (MAX_SCALE + 1)};
    }
    if (setting(settings, 3) != 0 || setting(settings, 4) != 0) {
        options.fps = ((setting(settings, 3) << 8) | setting(settings, 4)) % 300'000 / THOUSANDTHS;
    }
    if (setting(settings, 5) != 0) options.crf = setting(settings, 5) % 71 - 1;
    const int frames = 1 + setting(settings, 6) % MAX_FRAMES;

    const bool named_as_video = record::video_format(path).has_value();
    const std::string lower_extension = [&] {
        std::string text = extension;
        for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    }();
    if (named_as_video !=
        (lower_extension == ".mp4" || lower_extension == ".webm" || lower_extension == ".mkv")) {
        fuzz::finding("video_format disagrees with the extension");
    }
    try {
        const auto writer = record::open_video_writer(path, options);
        size_t next = 0;
        for (int frame = 0; frame < frames; ++frame) {
            const pc::Picture picture = fuzz::picture_from_colours(colours, next);
            writer->add_frame(picture);
        }
        writer->finish();
    } catch (const errors::InputError& error) {
        fuzz::require_one_line(error.what());
        if (entries_in(fuzz::scratch_directory()) != 0) fuzz::finding("a refusal left a file");
        return 0;
    } catch (const errors::OutputError& error) {
        fuzz::require_one_line(error.what());
        if (entries_in(fuzz::scratch_directory()) != 0) fuzz::finding("a failure left a file");
        return 0;
    }
    if (!named_as_video) fuzz::finding("a name that is no video's was written as one");
    if (entries_in(fuzz::scratch_directory()) != 1 || !std::filesystem::exists(path)) {
        fuzz::finding("a finished video is not the one file under its name");
    }
    return 0;
}
