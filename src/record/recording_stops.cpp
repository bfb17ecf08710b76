// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "record/recording_stops.hpp"

#include <csignal>
#include <filesystem>
#include <system_error>

#include "files/quoted_text.hpp"
#include "pc/monitor.hpp"

namespace record {

namespace {

// Turns the signal flags and the count of written frames into the exception that ends a recording
// early. The checks go around the writer's calls: before_frame() ahead of each frame,
// before_finish() and after_finish() on either side of finish(), and explain() when a write fails.
// Where both a stop and an abandoning signal are pending, the abandoning one is looked at first
// and wins. The wording depends on whether the output is written directly or picture by picture,
// which the constructor settles once.
std::string frames_text(int frames) {
    return std::to_string(frames) + (frames == 1 ? " frame" : " frames");
}

// Standard output, or an existing file other than a regular one.
bool written_directly(const std::string& out) {
    if (out == "-") return true;
    std::error_code error;
    const auto status = std::filesystem::status(out, error);
    // A missing path, a regular file and a directory all give false here.
    return !error && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status) &&
           !std::filesystem::is_directory(status);
}

}  // namespace

RecordingStops::RecordingStops(const std::string& out, bool in_place)
    : name_(out == "-" ? std::string("standard output") : files::quoted_text(out)),
      direct_(written_directly(out)),
      in_place_(in_place) {}

void RecordingStops::before_frame() const {
    if (const int signal = signals_.abandon_signal(); signal != 0) abandon(signal);
    // Not a failure: the frames taken so far are still to be finished as a file.
    if (signals_.stop_requested()) throw pc::RunEnded{};
}

void RecordingStops::before_finish() const {
    if (const int signal = signals_.abandon_signal(); signal != 0) abandon(signal);
    // With one frame or more the writer may finish, and after_finish() reports the early end. The
    // status here is 128 + 2 = 130.
    if (signals_.stop_requested() && frames_written_ == 0) {
        throw errors::Failure(128 + SIGINT, "stopped by Ctrl-C before the first frame: " + name_ +
                                                (direct_ ? " got nothing" : " not written"));
    }
}

void RecordingStops::after_finish(int frames_wanted) const {
    // A Ctrl-C that came once all the wanted frames were written changes nothing.
    if (!signals_.stop_requested() || frames_written_ >= frames_wanted) return;
    throw errors::Failure(errors::STATUS_ENDED_EARLY,
                          "stopped by Ctrl-C: " + std::to_string(frames_written_) + " of " +
                              frames_text(frames_wanted) + " written to " + name_);
}

void RecordingStops::explain(const errors::OutputError& error) const {
    if (const int signal = signals_.abandon_signal(); signal != 0) abandon(signal);
    if (direct_ && signals_.output_closed()) {
        throw errors::Failure(
            errors::STATUS_OUTPUT_CLOSED,
            "the reader of " + name_ + " went away after " + frames_text(frames_written_));
    }
    throw error;
}

void RecordingStops::abandon(int signal) const {
    const std::string what =
        abandon_signal_name(signal) + ": recording abandoned after " + frames_text(frames_written_);
    std::string fate = ", " + name_ + " left as it was";
    if (direct_) fate = " sent to " + name_;
    // Comes last so that it replaces either of the texts above.
    if (in_place_) fate = ", the pictures written kept as " + name_;
    throw errors::Failure(128 + signal, what + fate);
}

}  // namespace record
