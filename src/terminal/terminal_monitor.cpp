#include "terminal/terminal_monitor.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "pc/keyboard.hpp"
#include "pc/machine.hpp"
#include "present/frame_clock.hpp"

namespace terminal {

namespace {

constexpr int FALLBACK_COLUMNS = 80;
constexpr int FALLBACK_ROWS = 24;

// Alternate screen, cursor hidden, no autowrap (writing the last cell must
// not scroll), default colours, screen cleared; and back.
constexpr std::string_view TAKE_SEQUENCE = "\x1b[?1049h\x1b[?25l\x1b[?7l\x1b[0m\x1b[2J";
constexpr std::string_view GIVE_BACK_SEQUENCE = "\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l";
// Asks whether the terminal knows synchronized output (DECRQM, mode 2026);
// the answer arrives with the keys. Updates are then framed by begin and end.
constexpr std::string_view SYNC_QUERY = "\x1b[?2026$p";
constexpr std::string_view SYNC_BEGIN = "\x1b[?2026h";
constexpr std::string_view SYNC_END = "\x1b[?2026l";
constexpr int FINAL_WRITE_TIMEOUT_MS = 500;
constexpr int KEY_POLL_MS = 50;

int64_t now_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int64_t now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// What the signal handlers share with the monitor.
// Only async-signal-safe calls (write, tcsetattr, sigaction, raise, _exit)
// are made from the handlers.

volatile std::sig_atomic_t g_signal = 0;   // SIGINT, SIGTERM or SIGHUP received
volatile std::sig_atomic_t g_resized = 0;  // SIGWINCH
volatile std::sig_atomic_t g_resumed = 0;  // back from Ctrl+Z
volatile std::sig_atomic_t g_taken = 0;    // the terminal is ours now
int g_out_fd = -1;
bool g_input_raw = false;
termios g_saved_input{};
termios g_raw_input{};

constexpr std::array<int, 5> HANDLED_SIGNALS{SIGINT, SIGTERM, SIGHUP, SIGWINCH, SIGTSTP};
std::array<struct sigaction, HANDLED_SIGNALS.size()> g_previous_actions{};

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
    write_raw(GIVE_BACK_SEQUENCE);
    if (g_input_raw) ::tcsetattr(STDIN_FILENO, TCSADRAIN, &g_saved_input);
}

void take_now() {
    if (g_input_raw) ::tcsetattr(STDIN_FILENO, TCSADRAIN, &g_raw_input);
    write_raw(TAKE_SEQUENCE);
}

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
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    ::sigaction(SIGTSTP, &stop, nullptr);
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
    g_resized = 1;
    errno = saved_errno;
}

void install_handlers() {
    for (size_t i = 0; i < HANDLED_SIGNALS.size(); ++i) {
        struct sigaction action {};
        const int signal = HANDLED_SIGNALS[i];
        action.sa_handler = signal == SIGWINCH  ? on_resize
                            : signal == SIGTSTP ? on_suspend
                                                : on_end_signal;
        sigemptyset(&action.sa_mask);
        ::sigaction(signal, &action, &g_previous_actions[i]);
    }
}

void remove_handlers() {
    for (size_t i = 0; i < HANDLED_SIGNALS.size(); ++i) {
        ::sigaction(HANDLED_SIGNALS[i], &g_previous_actions[i], nullptr);
    }
}

// Keeps the handlers from running while a frame's bytes are written, so
// that they never cut into an escape sequence.
class SignalsHeld {
  public:
    SignalsHeld() {
        sigset_t held;
        sigemptyset(&held);
        for (const int signal : HANDLED_SIGNALS) sigaddset(&held, signal);
        ::sigprocmask(SIG_BLOCK, &held, &previous_);
    }
    ~SignalsHeld() { ::sigprocmask(SIG_SETMASK, &previous_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

  private:
    sigset_t previous_;
};

}  // namespace

TerminalMonitor::TerminalMonitor() : canvas_(terminal_colour_depth()) {
    if (::isatty(STDOUT_FILENO) != 1) {
        throw std::runtime_error("standard output is not a terminal");
    }
    // A descriptor of our own, so that non-blocking writes do not change the
    // shell's descriptor, which shares the terminal.
    const char* name = ::ttyname(STDOUT_FILENO);
    g_out_fd = name != nullptr ? ::open(name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC) : -1;
    if (g_out_fd < 0) g_out_fd = ::dup(STDOUT_FILENO);
    if (g_out_fd < 0) throw std::runtime_error("cannot write to the terminal");
    g_signal = 0;
    g_resized = 0;
    g_resumed = 0;
    g_taken = 0;
    g_input_raw = false;
    install_handlers();
    output_.reserve(1 << 16);
}

TerminalMonitor::~TerminalMonitor() {
    restore();
    if (g_out_fd >= 0) ::close(g_out_fd);
    g_out_fd = -1;
}

void TerminalMonitor::take_terminal() {
    SignalsHeld held;
    if (::isatty(STDIN_FILENO) == 1 && ::tcgetattr(STDIN_FILENO, &g_saved_input) == 0) {
        g_raw_input = g_saved_input;
        // Keys one by one without echo; Ctrl+C and Ctrl+Z still signal.
        g_raw_input.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | IEXTEN));
        g_raw_input.c_iflag &= static_cast<tcflag_t>(~(IXON | ICRNL | INLCR | IGNCR | ISTRIP));
        g_raw_input.c_cc[VMIN] = 0;
        g_raw_input.c_cc[VTIME] = 0;
        g_input_raw = true;
    }
    take_now();
    write_raw(SYNC_QUERY);
    g_taken = 1;
    taken_ = true;
    fit_to_terminal();
}

void TerminalMonitor::fit_to_terminal() {
    winsize size{};
    int columns = FALLBACK_COLUMNS;
    int rows = FALLBACK_ROWS;
    int cell_width = 0;
    int cell_height = 0;
    if (::ioctl(g_out_fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
        columns = size.ws_col;
        rows = size.ws_row;
        if (size.ws_xpixel > 0 && size.ws_ypixel > 0) {
            cell_width = size.ws_xpixel / columns;
            cell_height = size.ws_ypixel / rows;
        }
    }
    canvas_.resize(columns, rows, cell_width, cell_height);
}

bool TerminalMonitor::flush_output() {
    while (output_sent_ < output_.size()) {
        ssize_t n = 0;
        int error = 0;
        {
            SignalsHeld held;
            n = ::write(g_out_fd, output_.data() + output_sent_, output_.size() - output_sent_);
            error = errno;
        }
        if (n > 0) {
            output_sent_ += static_cast<size_t>(n);
        } else if (n < 0 && error == EINTR) {
            continue;
        } else if (n < 0 && (error == EAGAIN || error == EWOULDBLOCK)) {
            return true;  // the terminal is busy: the rest goes with a later frame
        } else {
            return false;
        }
    }
    output_.clear();
    output_sent_ = 0;
    return true;
}

void TerminalMonitor::read_keys(pc::Keyboard& keyboard) {
    std::array<uint8_t, 256> bytes{};
    while (input_open_) {
        if (!g_input_raw) {
            pollfd ready{STDIN_FILENO, POLLIN, 0};
            if (::poll(&ready, 1, 0) <= 0) break;
        }
        const ssize_t n = ::read(STDIN_FILENO, bytes.data(), bytes.size());
        if (n > 0) {
            keys_.feed(std::span(bytes.data(), static_cast<size_t>(n)), now_ms(), keyboard);
            if (static_cast<size_t>(n) < bytes.size()) break;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            // Raw terminal input returns 0 when nothing is waiting; anything
            // else at 0 is the end of the input.
            if (!g_input_raw || n < 0) input_open_ = false;
            break;
        }
    }
    keys_.tick(now_ms(), keyboard);
}

void TerminalMonitor::handle_front_end_keys() {
    for (const TerminalKeyDecoder::FrontEndKey key : keys_.front_end_keys()) {
        if (key == TerminalKeyDecoder::FrontEndKey::Pause) {
            paused_ = !paused_;
            step_ = false;
        } else if (paused_) {
            step_ = true;
        } else {
            paused_ = true;  // a step while running stops at this frame
        }
    }
    keys_.clear_front_end_keys();
}

void TerminalMonitor::draw(const pc::Picture& picture, bool new_frame) {
    if (!flush_output()) throw pc::RunEnded{};  // the terminal has gone
    if (!output_.empty()) return;               // still busy: this picture is dropped
    const bool synchronized = keys_.synchronized_output().value_or(false);
    if (synchronized) output_.append(SYNC_BEGIN);
    const size_t before = output_.size();
    canvas_.render(picture, output_);
    if (output_.size() == before) {
        output_.clear();  // nothing changed: nothing to send
    } else if (synchronized) {
        output_.append(SYNC_END);
    }
    if (new_frame) stats_.add(now_ns(), present::Shown{frames_ - 1, present::FULL_WEIGHT});
    if (!flush_output()) throw pc::RunEnded{};
}

// The machine's clock stands still until F9 or F10: the picture stays, is
// redrawn after a resize, and Esc, + and - wait in the key buffer.
void TerminalMonitor::wait_while_paused(const pc::Picture& picture, pc::Keyboard& keyboard) {
    bool waited = false;
    while (paused_ && !step_) {
        if (g_signal != 0) throw pc::RunEnded{};
        if (!input_open_) {
            paused_ = false;
            break;
        }
        pollfd ready{STDIN_FILENO, POLLIN, 0};
        ::poll(&ready, 1, KEY_POLL_MS);
        read_keys(keyboard);
        handle_front_end_keys();
        if (g_resized != 0 || g_resumed != 0) {
            g_resized = 0;
            g_resumed = 0;
            output_.clear();
            output_sent_ = 0;
            fit_to_terminal();
            canvas_.invalidate();
        }
        draw(picture, false);
        waited = true;
    }
    step_ = false;
    // The time spent paused is no time of the demo's.
    if (waited && pc::machine().clock() == pc::ClockKind::Real) {
        pc::machine().set_clock(pc::ClockKind::Real);
    }
}

void TerminalMonitor::show_frame(const pc::Picture& picture, pc::Keyboard& keyboard) {
    if (g_signal != 0) throw pc::RunEnded{};
    if (!taken_) take_terminal();
    ++frames_;
    read_keys(keyboard);
    handle_front_end_keys();
    if (g_resumed != 0) {
        // Whatever was half sent before the stop is lost; draw afresh.
        g_resumed = 0;
        output_.clear();
        output_sent_ = 0;
        canvas_.invalidate();
    }
    if (g_resized != 0) {
        g_resized = 0;
        fit_to_terminal();
    }
    draw(picture, true);
    wait_while_paused(picture, keyboard);
}

void TerminalMonitor::console_output(std::string_view text) {
    if (restored_) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
    } else {
        console_.append(text);
    }
}

bool TerminalMonitor::wait_for_key(pc::Keyboard& keyboard) {
    while (keyboard.empty()) {
        if (g_signal != 0) throw pc::RunEnded{};
        if (!input_open_) return false;
        pollfd ready{STDIN_FILENO, POLLIN, 0};
        ::poll(&ready, 1, KEY_POLL_MS);
        read_keys(keyboard);
    }
    return true;
}

void TerminalMonitor::restore() {
    if (restored_) return;
    restored_ = true;
    {
        SignalsHeld held;
        if (taken_) {
            // The rest of the last frame first, so that no sequence is cut.
            write_raw(std::string_view(output_).substr(output_sent_));
            output_.clear();
            output_sent_ = 0;
            give_back_now();
            g_taken = 0;
            taken_ = false;
        }
        remove_handlers();
    }
    if (!console_.empty()) {
        std::fwrite(console_.data(), 1, console_.size(), stdout);
        std::fflush(stdout);
        console_.clear();
    }
}

present::PacingSummary TerminalMonitor::summary() const {
    return stats_.summary(frames_, present::DEMO_CLOCK.period_ns());
}

int TerminalMonitor::ending_signal() const {
    return static_cast<int>(g_signal);
}

}  // namespace terminal
