// How zep's commands report what went wrong: one line that names the file
// (and the line or pixel where that helps) and the reason, with the exit
// status the kind of failure calls for.
#pragma once

#include <stdexcept>
#include <string>

namespace files {

inline constexpr int STATUS_FAILED = 1;     // a job that could not be done
inline constexpr int STATUS_BAD_INPUT = 2;  // bad arguments or input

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

}  // namespace files
