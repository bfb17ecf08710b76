// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "terminal/terminal_session.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>

namespace terminal {

namespace {

constexpr int FALLBACK_COLUMNS = 80;
constexpr int FALLBACK_ROWS = 24;
// A terminal busy this long with what came before has stopped reading.
constexpr int FINAL_WRITE_TIMEOUT_MS = 3000;

// Alternate screen, cursor hidden, no autowrap (writing the last cell must
// not scroll), default colours, screen cleared; and back.
constexpr std::string_view TAKE_SEQUENCE = "\x1b[?1049h\x1b[?25l\x1b[?7l\x1b[0m\x1b[2J";
constexpr std::string_view GIVE_BACK_SEQUENCE = "\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l";

// What the signal handlers share with the session.
volatile std::sig_atomic_t g_signal = 0;   // SIGINT, SIGTERM or SIGHUP received
volatile std::sig_atomic_t g_resized = 0;  // SIGWINCH
volatile std::sig_atomic_t g_resumed = 0;  // back from Ctrl+Z
volatile std::sig_atomic_t g_taken = 0;    // the terminal is ours now
int g_out_fd = -1;
// Where keys come from: standard input where it is a terminal, else the
// controlling terminal (/dev/tty, opened here), else standard input as it is.
int g_in_fd = STDIN_FILENO;
bool g_in_fd_own = false;
bool g_input_raw = false;
termios g_saved_input{};
termios g_raw_input{};
std::array<char, TerminalSession::FAREWELL_ROOM> g_farewell{};
size_t g_farewell_length = 0;

constexpr std::array<int, 5> HANDLED_SIGNALS{SIGINT, SIGTERM, SIGHUP, SIGWINCH, SIGTSTP};
std::array<struct sigaction, HANDLED_SIGNALS.size()> g_previous_actions{};
bool g_handlers_installed = false;

// Also runs inside handlers, hence nothing but write and poll. The time-out applies to each stall,
// not to the whole text; when it expires, or on another error, the rest is dropped silently.
void write_raw(std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(g_out_fd, text.data(), text.size());
        if (n <= 0) {
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && errno == EAGAIN) {
                pollfd wait{g_out_fd, POLLOUT, 0};
                if (::poll(&wait, 1, FINAL_WRITE_TIMEOUT_MS) > 0) continue;
            }
            return;
        }
        text.remove_prefix(static_cast<size_t>(n));
    }
}

void give_back_now() {
    write_raw(std::string_view(g_farewell.data(), g_farewell_length));
    write_raw(GIVE_BACK_SEQUENCE);
    if (g_input_raw) ::tcsetattr(g_in_fd, TCSADRAIN, &g_saved_input);
}

void take_now() {
    if (g_input_raw) ::tcsetattr(g_in_fd, TCSADRAIN, &g_raw_input);
    write_raw(TAKE_SEQUENCE);
}

// The first signal is only noted, leaving the program to end normally. A second one, of whichever
// kind, leaves at once with the shell's usual status: 130 for SIGINT, which is 2.
void on_end_signal(int signal) {
    const int saved_errno = errno;
    if (g_signal != 0) {
        // Asked a second time: the run did not come to its end, so give the
        // terminal back here and leave.
        if (g_taken) give_back_now();
        ::_exit(128 + signal);
    }
    g_signal = signal;
    errno = saved_errno;
}

void on_resize(int) {
    g_resized = 1;
}

void on_suspend(int) {
    const int saved_errno = errno;
    if (g_taken) give_back_now();
    struct sigaction stop {};
    // Stopping needs the default action, so this handler steps aside and puts itself back after
    // resumption.
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    ::sigaction(SIGTSTP, &stop, nullptr);
    // A signal is blocked while its own handler runs; without unblocking, the raised SIGTSTP would
    // stay pending and the process would not stop here.
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, SIGTSTP);
    ::sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
    ::raise(SIGTSTP);
    // Continued.
    ::sigprocmask(SIG_BLOCK, &unblock, nullptr);
    struct sigaction again {};
    again.sa_handler = on_suspend;
    sigemptyset(&again.sa_mask);
    ::sigaction(SIGTSTP, &again, nullptr);
    if (g_taken) take_now();
    g_resumed = 1;
    // The window may have changed size while the process was stopped.
    g_resized = 1;
    errno = saved_errno;
}

void install_handlers() {
    for (size_t i = 0; i < HANDLED_SIGNALS.size(); ++i) {
        // No flags are set, SA_RESTART included, so an interrupted call can fail with EINTR; the
        // read and write loops retry it.
        struct sigaction action {};
        const int signal = HANDLED_SIGNALS[i];
        action.sa_handler = signal == SIGWINCH  ? on_resize
                            : signal == SIGTSTP ? on_suspend
                                                : on_end_signal;
        sigemptyset(&action.sa_mask);
        ::sigaction(signal, &action, &g_previous_actions[i]);
    }
    g_handlers_installed = true;
}

}  // namespace

// Signals that arrive meanwhile stay pending until the old mask returns. Since that mask is
// restored rather than cleared, holds can be nested.
SignalsHeld::SignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (const int signal : HANDLED_SIGNALS) sigaddset(&held, signal);
    ::sigprocmask(SIG_BLOCK, &held, &previous_);
}

SignalsHeld::~SignalsHeld() {
    ::sigprocmask(SIG_SETMASK, &previous_, nullptr);
}

TerminalSession::TerminalSession() {
    if (::isatty(STDOUT_FILENO) != 1) {
        throw std::runtime_error("standard output is not a terminal");
    }
    // A descriptor of our own, so that non-blocking writes do not change the
    // shell's descriptor, which shares the terminal.
    const char* name = ::ttyname(STDOUT_FILENO);
    g_out_fd = name != nullptr ? ::open(name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC) : -1;
    if (g_out_fd < 0) g_out_fd = ::dup(STDOUT_FILENO);
    if (g_out_fd < 0) throw std::runtime_error("cannot write to the terminal");
    g_in_fd = STDIN_FILENO;
    g_in_fd_own = false;
    if (::isatty(STDIN_FILENO) != 1) {
        // Standard input redirected (zep </dev/null, a pipe): the keys are
        // still typed at the terminal.
        const int tty = ::open("/dev/tty", O_RDONLY | O_NOCTTY | O_CLOEXEC);
        if (tty >= 0 && ::isatty(tty) == 1) {
            g_in_fd = tty;
            g_in_fd_own = true;
        } else if (tty >= 0) {
            ::close(tty);
        }
    }
    g_signal = 0;
    g_resized = 0;
    g_resumed = 0;
    g_taken = 0;
    g_input_raw = false;
    g_farewell_length = 0;
    install_handlers();
}

TerminalSession::~TerminalSession() {
    give_back();
    remove_handlers();
    if (g_out_fd >= 0) ::close(g_out_fd);
    g_out_fd = -1;
    if (g_in_fd_own) ::close(g_in_fd);
    g_in_fd = STDIN_FILENO;
    g_in_fd_own = false;
}

void TerminalSession::take() {
    SignalsHeld held;
    if (::isatty(g_in_fd) == 1 && ::tcgetattr(g_in_fd, &g_saved_input) == 0) {
        g_raw_input = g_saved_input;
        // Keys one by one without echo; Ctrl+C and Ctrl+Z still signal.
        g_raw_input.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | IEXTEN));
        g_raw_input.c_iflag &= static_cast<tcflag_t>(~(IXON | ICRNL | INLCR | IGNCR | ISTRIP));
        g_raw_input.c_cc[VMIN] = 0;
        g_raw_input.c_cc[VTIME] = 0;
        g_input_raw = true;
    }
    take_now();
    g_taken = 1;
}

void TerminalSession::give_back() {
    SignalsHeld held;
    if (g_taken == 0) return;
    give_back_now();
    g_taken = 0;
}

void TerminalSession::remove_handlers() {
    SignalsHeld held;
    if (!g_handlers_installed) return;
    for (size_t i = 0; i < HANDLED_SIGNALS.size(); ++i) {
        ::sigaction(HANDLED_SIGNALS[i], &g_previous_actions[i], nullptr);
    }
    g_handlers_installed = false;
}

bool TerminalSession::taken() const {
    return g_taken != 0;
}

void TerminalSession::set_farewell(std::string_view bytes) {
    // Held so that a handler cannot send a half-copied farewell.
    SignalsHeld held;
    g_farewell_length = std::min(bytes.size(), g_farewell.size());
    std::memcpy(g_farewell.data(), bytes.data(), g_farewell_length);
}

TerminalSize TerminalSession::size() const {
    winsize size{};
    TerminalSize result{FALLBACK_COLUMNS, FALLBACK_ROWS, 0, 0};
    if (::ioctl(g_out_fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
        result.columns = size.ws_col;
        result.rows = size.ws_row;
        if (size.ws_xpixel > 0 && size.ws_ypixel > 0) {
            result.width_px = size.ws_xpixel;
            result.height_px = size.ws_ypixel;
        }
    }
    return result;
}

long TerminalSession::write_some(std::string_view bytes) {
    size_t written = 0;
    while (written < bytes.size()) {
        ssize_t n = 0;
        int error = 0;
        {
            // Held for one write at a time, so a pending signal gets through between attempts.
            // errno is copied inside the block because a handler may run as the hold ends.
            SignalsHeld held;
            n = ::write(g_out_fd, bytes.data() + written, bytes.size() - written);
            error = errno;
        }
        if (n > 0) {
            written += static_cast<size_t>(n);
        } else if (n < 0 && error == EINTR) {
            continue;
        } else if (n < 0 && (error == EAGAIN || error == EWOULDBLOCK)) {
            // The count so far is returned, possibly 0: if 60 of 100 bytes went out, the caller
            // still has 40 to send.
            break;  // the terminal is busy
        } else {
            return -1;
        }
    }
    return static_cast<long>(written);
}

void TerminalSession::write_all(std::string_view bytes) {
    SignalsHeld held;
    write_raw(bytes);
}

size_t TerminalSession::unsent_bytes() const {
    int queued = 0;
    if (::ioctl(g_out_fd, TIOCOUTQ, &queued) != 0 || queued < 0) return 0;
    return static_cast<size_t>(queued);
}

long TerminalSession::read_some(uint8_t* bytes, size_t room) {
    while (true) {
        if (!g_input_raw) {
            pollfd ready{g_in_fd, POLLIN, 0};
            if (::poll(&ready, 1, 0) <= 0) return 0;
        }
        const ssize_t n = ::read(g_in_fd, bytes, room);
        if (n > 0) return static_cast<long>(n);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) return 0;
        // Raw terminal input returns 0 when nothing is waiting; anything
        // else at 0 is the end of the input.
        return g_input_raw && n == 0 ? 0 : -1;
    }
}

bool TerminalSession::wait_for_input(int timeout_ms) {
    pollfd ready{g_in_fd, POLLIN, 0};
    return ::poll(&ready, 1, timeout_ms) > 0;
}

bool TerminalSession::input_raw() const {
    return g_input_raw;
}

bool TerminalSession::keys_readable() const {
    return ::isatty(g_in_fd) == 1;
}

// Stays set once a signal has come; only a new session resets it.
int TerminalSession::ending_signal() const {
    return static_cast<int>(g_signal);
}

// Several resizes before this call count as one, so ask size() for the current dimensions
// afterwards.
bool TerminalSession::take_resized() {
    const bool resized = g_resized != 0;
    g_resized = 0;
    return resized;
}

bool TerminalSession::take_resumed() {
    const bool resumed = g_resumed != 0;
    g_resumed = 0;
    return resumed;
}

}  // namespace terminal
