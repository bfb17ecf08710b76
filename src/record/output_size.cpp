// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "record/output_size.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "files/file_extension.hpp"
#include "pc/screen_picture.hpp"
#include "png/png_writer.hpp"
#include "record/video_writer.hpp"
#include "record/y4m_writer.hpp"

namespace record {

namespace {

// A Y4M stream header is one short line.
constexpr uintmax_t Y4M_HEADER_MAX_BYTES = 100;

// Takes the error_code overload so that a failed lookup does not throw. The status is then of
// unknown type, for which exists() is false, so the path counts as new.
bool regular_or_new(const std::filesystem::path& path) {
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    return !std::filesystem::exists(status) || std::filesystem::is_regular_file(status);
}

}  // namespace

std::optional<files::FilesOfSize> output_size_bound(const std::string& out,
                                                    const RecordFormat& format, int frames) {
    if (out == "-" || frames <= 0) return std::nullopt;
    const std::filesystem::path path(out);
    const std::string extension = files::lowercase_extension(path);
    // Each format's own default scale: Y4M is written 2x2 like the videos.
    const picture::Scale scale =
        format.scale.value_or(extension == ".y4m" ? DEFAULT_VIDEO_SCALE : picture::Scale{});
    // Widened before multiplying, so that the frame and file sizes below are computed in 64 bits
    // rather than in int.
    const uintmax_t width = static_cast<uintmax_t>(pc::SCREEN_WIDTH) * scale.x;
    const uintmax_t height = static_cast<uintmax_t>(pc::SCREEN_HEIGHT) * scale.y;
    const auto count = static_cast<uintmax_t>(frames);
    // Handled before the path is looked up: a sequence's name is a pattern, not a file of its own.
    // The bound is for one picture, with the number of pictures beside it.
    if (extension == ".png") {
        const uintmax_t bytes =
            png::png_size_bound(static_cast<int>(width), static_cast<int>(height));
        return files::FilesOfSize{bytes, count};
    }
    if (!regular_or_new(path)) return std::nullopt;
    // Raw frames ignore the scale: ten frames of 320x200 take 640000 bytes, whatever --scale says.
    if (extension == ".raw")
        return files::FilesOfSize{count * pc::SCREEN_WIDTH * pc::SCREEN_HEIGHT};
    if (extension == ".y4m") {
        // The header is counted once and the rest grows with the frames, so the result may be
        // slightly more than the file takes.
        return files::FilesOfSize{Y4M_HEADER_MAX_BYTES + count * y4m_frame_bytes(scale)};
    }
    return std::nullopt;
}

}  // namespace record
