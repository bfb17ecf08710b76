// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The POSIX side of showing the demo in a terminal: a non-blocking
// descriptor of our own on the terminal, its input raw (standard input, or
// the controlling terminal where standard input is redirected), its alternate screen,
// and the signal handlers that give it back on SIGINT, SIGTERM, SIGHUP and
// Ctrl+Z (and take it again on resumption) and note a resize.
//
// Only async-signal-safe calls are made from the handlers; what they write
// on the way out (the front end's own farewell, e.g. deleting its images,
// then the sequence that gives the screen back) lies ready in fixed storage.
#pragma once

#include <signal.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace terminal {

// The terminal's size in cells and, where it says, in pixels (0: unknown).
struct TerminalSize {
    int columns = 0;
    int rows = 0;
    int width_px = 0;
    int height_px = 0;
};

class TerminalSession {
  public:
    // Throws std::runtime_error when standard output is not a terminal.
    TerminalSession();
    ~TerminalSession();
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    // Input raw, alternate screen, cursor hidden. Once taken, every way out
    // gives the terminal back.
    void take();
    // Writes the farewell and gives the screen and the input back. Safe to
    // call more than once; the handlers are removed after the last.
    void give_back();
    void remove_handlers();
    bool taken() const;

    // Sent before the screen is given back, on every way out; at most
    // FAREWELL_ROOM bytes (the rest is cut): room for a pane's rows
    // erased one by one through tmux.
    static constexpr size_t FAREWELL_ROOM = 4096;
    void set_farewell(std::string_view bytes);

    // The size TIOCGWINSZ gives (cells 80 x 24 when it gives none).
    TerminalSize size() const;

    // Writes as much as the terminal takes now; returns the bytes written, or
    // -1 when the terminal has gone.
    long write_some(std::string_view bytes);
    // Writes all of it, waiting a moment at most when the terminal is busy.
    void write_all(std::string_view bytes);
    // Bytes written but not yet taken by the terminal's reader, where the
    // system says (0 otherwise).
    size_t unsent_bytes() const;
    // Reads what was typed (or answered) so far; 0 when nothing is waiting,
    // -1 at the end of the input.
    long read_some(uint8_t* bytes, size_t room);
    // Waits up to `timeout_ms` for input.
    bool wait_for_input(int timeout_ms);
    bool input_raw() const;
    // Keys can be read: standard input is the terminal, or the controlling
    // terminal could be opened in its stead.
    bool keys_readable() const;

    // What the handlers saw: SIGINT, SIGTERM or SIGHUP (else 0); a resize;
    // a resumption after Ctrl+Z (the screen is then taken again, its
    // contents lost). The last two are cleared by reading them.
    int ending_signal() const;
    bool take_resized();
    bool take_resumed();
};

// Keeps the handlers from running while bytes are written, so that they
// never cut into an escape sequence.
class SignalsHeld {
  public:
    SignalsHeld();
    ~SignalsHeld();
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

  private:
    sigset_t previous_;
};

}  // namespace terminal
