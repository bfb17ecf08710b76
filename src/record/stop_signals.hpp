// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// How a recording hears that it must end before its last frame. While a
// StopSignals lives:
//  - the first SIGINT (Ctrl-C) asks the recording to stop at the next frame
//    and finish what it has as a complete file;
//  - SIGTERM, SIGHUP and a second SIGINT ask it to abandon the recording:
//    the caller lets its writer go unfinished, so the temporary goes and an
//    old file under the name stays;
//  - SIGPIPE (a closed pipe or FIFO) only marks the output as closed: the
//    write that met it fails with EPIPE and the caller says so calmly.
// The handlers only set flags (and, at the first SIGINT, let the next one
// interrupt a write that waits for a stalled reader); the recording loop
// reads them between frames. A signal that was ignored when the program
// started (nohup, a script's background job) stays ignored. StopSignals may
// live side by side (a batch of recordings, each with its own, inside one
// of the batch's): the first installs the handlers, the last one gone puts
// the earlier ones back, and all of them hear the same signals.
#pragma once

#include <csignal>
#include <cstddef>
#include <string>

namespace record {

class StopSignals {
  public:
    StopSignals();
    // The earlier handlers of SIGINT, SIGTERM and SIGHUP come back. SIGPIPE
    // stays ignored: standard output may still be flushed into a closed pipe
    // when the program exits, and that must not kill it.
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // A first Ctrl-C came: stop at the next frame and keep what was recorded.
    bool stop_requested() const;
    // The signal that abandons the recording (SIGTERM, SIGHUP, or SIGINT for
    // a second Ctrl-C); 0 while none came.
    int abandon_signal() const;
    // A write met a pipe or FIFO that nobody reads any more.
    bool output_closed() const;
};

// What a message calls an abandoning signal: "a second Ctrl-C" (SIGINT),
// "SIGTERM", "SIGHUP".
std::string abandon_signal_name(int signal);

}  // namespace record
