// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "support/video_tools.hpp"

#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace testing_support {

namespace {

// Drives ffprobe and ffmpeg through the shell and takes their standard output as the result.
// output_of turns a failed command into an empty string, so probe_video then returns an empty map
// and the decoders return no bytes. channel_error picks single pixels out of the decoded bytes.
std::string quoted(const std::filesystem::path& path) {
    std::string text = "'";
    text += path.string();
    text += "'";
    return text;
}

// Standard output of a shell command; empty when it fails.
std::string output_of(const std::string& command) {
    std::string out;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    std::array<char, 1 << 16> buffer{};
    size_t n = 0;
    // Appends by count, not as a C string, since raw video holds zero bytes.
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        out.append(buffer.data(), n);
    const int status = ::pclose(pipe);
    // Output gathered before a failure is dropped, so a partly decoded video does not pass for a
    // whole one.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? out : std::string();
}

}  // namespace

bool have_video_tools() {
    return std::system(
               "command -v ffprobe > /dev/null 2>&1 && command -v ffmpeg > /dev/null 2>&1") == 0;
}

std::map<std::string, std::string> probe_video(const std::filesystem::path& path) {
    const std::string text = output_of(
        "ffprobe -v error -count_frames -select_streams v:0 -show_entries "
        "stream=codec_name,profile,width,height,pix_fmt,sample_aspect_ratio,display_aspect_ratio,"
        "r_frame_rate,nb_read_frames,color_space,color_range,color_primaries,color_transfer "
        "-of default=noprint_wrappers=1 " +
        quoted(path));
    std::map<std::string, std::string> fields;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // Each line is name=value, split at the first equals sign, so a value may hold another;
        // lines without one are skipped.
        const size_t equals = line.find('=');
        if (equals != std::string::npos) fields[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return fields;
}

std::string decode_video_frame(const std::filesystem::path& path, int index) {
    // The backslash keeps ffmpeg's filter parser from taking the comma as the end of the filter,
    // and the single quotes keep the shell from touching the backslash and parentheses.
    return output_of("ffmpeg -v error -i " + quoted(path) + " -vf 'select=eq(n\\," +
                     std::to_string(index) +
                     ")' -fps_mode passthrough -frames:v 1 -f rawvideo -pix_fmt rgb24 -");
}

std::string decode_video_frames(const std::filesystem::path& path) {
    return output_of("ffmpeg -v error -i " + quoted(path) +
                     " -fps_mode passthrough -f rawvideo -pix_fmt rgb24 -");
}

int channel_error(const std::string& rgb, size_t pixel, pc::Rgb want) {
    // Read as unsigned bytes, so that 200 does not turn negative where char is signed. Pixel 2
    // starts at byte 6; rgb must reach at least 3 * pixel + 3 bytes.
    const auto* got = reinterpret_cast<const uint8_t*>(rgb.data()) + 3 * pixel;
    return std::max(
        {std::abs(got[0] - want.r), std::abs(got[1] - want.g), std::abs(got[2] - want.b)});
}

}  // namespace testing_support
