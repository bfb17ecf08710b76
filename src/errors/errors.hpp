// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// How zep's commands report what went wrong: one line that names the file
// (and the line or pixel where that helps) and the reason, with the exit
// status the kind of failure calls for.
#pragma once

#include <stdexcept>
#include <string>

namespace errors {

// Exit statuses, the same for every command. 128 + a signal's number means
// the run was abandoned by that signal (nothing of it kept).
inline constexpr int STATUS_FAILED = 1;     // a job that could not be done (a missing data file)
inline constexpr int STATUS_BAD_INPUT = 2;  // bad arguments or input
// The demo ended (Esc) or the user stopped the run (Ctrl-C) before the frames
// asked for; what was recorded is kept, complete.
inline constexpr int STATUS_ENDED_EARLY = 3;
// The output's reader went away (a closed pipe or FIFO) before the end.
inline constexpr int STATUS_OUTPUT_CLOSED = 4;

// Something a user gave us is unreadable or wrong.
struct InputError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// An output could not be written.
struct OutputError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A job that ends the program with `status`.
struct Failure : std::runtime_error {
    Failure(int status, const std::string& message) : std::runtime_error(message), status(status) {}
    int status;
};

// The system's words for an errno value.
std::string errno_text(int error);

}  // namespace errors
