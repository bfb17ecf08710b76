// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "record/stop_signals.hpp"

#include <mutex>

#include <array>

namespace record {

namespace {

// Set by the handler, read between frames.
volatile std::sig_atomic_t stop_flag = 0;
volatile std::sig_atomic_t abandon_flag = 0;
volatile std::sig_atomic_t closed_flag = 0;

constexpr std::array<int, 4> HANDLED_SIGNALS = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};
std::array<struct sigaction, HANDLED_SIGNALS.size()> earlier_actions{};

extern "C" void on_signal(int signal);

// The StopSignals alive, and the lock of installing and putting back.
std::mutex holders_mutex;
int holders = 0;

// SA_RESTART lets a write that a signal interrupts go on: a frame under way
// is completed. Without it a write that waits for a stalled reader returns
// at once, which an abandoning signal wants.
void install(int signal, bool restart_writes, struct sigaction* earlier) {
    struct sigaction action {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = restart_writes ? SA_RESTART : 0;
    sigaction(signal, &action, earlier);
}

// Only async-signal-safe work: flags and sigaction.
extern "C" void on_signal(int signal) {
    if (signal == SIGPIPE) {
        closed_flag = 1;
    } else if (signal == SIGINT && stop_flag == 0) {
        stop_flag = 1;
        install(SIGINT, false, nullptr);
    } else if (abandon_flag == 0) {
        abandon_flag = signal;
    }
}

}  // namespace

StopSignals::StopSignals() {
    const std::lock_guard lock(holders_mutex);
    if (holders++ > 0) return;
    stop_flag = 0;
    abandon_flag = 0;
    closed_flag = 0;
    for (size_t i = 0; i < HANDLED_SIGNALS.size(); ++i) {
        const int signal = HANDLED_SIGNALS[i];
        sigaction(signal, nullptr, &earlier_actions[i]);
        // A signal ignored by whoever started us stays ignored (nohup for
        // SIGHUP, a script's background job for SIGINT); a closed pipe is
        // always noted.
        if (earlier_actions[i].sa_handler == SIG_IGN && signal != SIGPIPE) continue;
        install(signal, signal == SIGINT || signal == SIGPIPE, nullptr);
    }
}

StopSignals::~StopSignals() {
    const std::lock_guard lock(holders_mutex);
    if (--holders > 0) return;
    for (size_t i = 0; i < HANDLED_SIGNALS.size(); ++i) {
        if (HANDLED_SIGNALS[i] == SIGPIPE) {
            std::signal(SIGPIPE, SIG_IGN);
        } else {
            sigaction(HANDLED_SIGNALS[i], &earlier_actions[i], nullptr);
        }
    }
}

bool StopSignals::stop_requested() const {
    return stop_flag != 0;
}

int StopSignals::abandon_signal() const {
    return abandon_flag;
}

bool StopSignals::output_closed() const {
    return closed_flag != 0;
}

std::string abandon_signal_name(int signal) {
    switch (signal) {
        case SIGINT:
            return "a second Ctrl-C";
        case SIGTERM:
            return "SIGTERM";
        case SIGHUP:
            return "SIGHUP";
        default:
            return "signal " + std::to_string(signal);
    }
}

}  // namespace record
