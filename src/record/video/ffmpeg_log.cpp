// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "record/video/ffmpeg_log.hpp"

extern "C" {
#include <libavutil/error.h>
#include <libavutil/log.h>
}

#include <array>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <utility>

namespace record {

namespace {

// Replaces FFmpeg's log output with a store for one line, the latest error, which a failure
// message can pick up. Logging and taking share a mutex, as the library may log from its encoder
// threads.
constexpr size_t LOG_LINE_BYTES = 512;

std::mutex log_mutex;
std::string last_log_error;

void keep_log_error(void*, int level, const char* format, va_list arguments) {
    // FFmpeg's levels grow as messages matter less, so warnings and chatter lie above AV_LOG_ERROR
    // and are dropped.
    if (level > AV_LOG_ERROR) return;
    std::array<char, LOG_LINE_BYTES> line{};
    std::vsnprintf(line.data(), line.size(), format, arguments);
    std::string text(line.data());
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    // A line of nothing but line ends must not wipe out an earlier error.
    if (text.empty()) return;
    const std::lock_guard lock(log_mutex);
    last_log_error = std::move(text);
}

}  // namespace

void quiet_ffmpeg_log() {
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_callback(keep_log_error); });
}

std::string take_ffmpeg_error() {
    const std::lock_guard lock(log_mutex);
    // Taking empties the store, so calling this before a new file starts drops an error left from
    // an earlier one.
    return std::exchange(last_log_error, {});
}

std::string ffmpeg_error_text(int code) {
    std::array<char, AV_ERROR_MAX_STRING_SIZE> text{};
    av_strerror(code, text.data(), text.size());
    return text.data();
}

}  // namespace record
