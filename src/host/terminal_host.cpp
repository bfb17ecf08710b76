/*
 * Draws the demo's pictures as coloured half blocks in a terminal and turns typed bytes into key
 * words. A frame goes from show_frame through the canvas, which writes escape sequences into a
 * buffer, to a write that may take several calls to finish. The canvas remembers what it has
 * rendered, so rendered bytes must either reach the terminal or be followed by a repaint. The
 * signal handlers share file-level state with the host, so only one TerminalHost can be in use at
 * a time. A first ending signal just sets a flag, which the host turns into pc::RunEnded, and
 * restore then undoes the takeover and prints the held console text.
 */
#include "host/terminal_host.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "pc/keyboard.hpp"

namespace host {

namespace {

// A cell is 1 pixel wide and 2 tall; the picture is 4:3 on the screen.
constexpr int ASPECT_WIDTH = 4;
constexpr int ASPECT_HEIGHT = 3;
constexpr int DEFAULT_CELL_WIDTH = 1;
constexpr int DEFAULT_CELL_HEIGHT = 2;
constexpr int FALLBACK_COLUMNS = 80;
constexpr int FALLBACK_ROWS = 24;
constexpr uint32_t UNKNOWN_COLOUR = 0xFFFFFFFF;                // never a real colour: forces a send
constexpr std::string_view UPPER_HALF_BLOCK = "\xE2\x96\x80";  // U+2580
constexpr uint8_t ESC = 0x1B;

// Brightness of each palette colour (weights 2:5:1 for red, green, blue).
constexpr std::array<int, 16> PALETTE_LUMA = [] {
    // The weighted sums are only compared with each other, so they are not divided by 8.
    std::array<int, 16> luma{};
    for (size_t i = 0; i < luma.size(); ++i) {
        const pc::Rgb& c = pc::DEFAULT_PALETTE[i];
        luma[i] = 2 * c.r + 5 * c.g + c.b;
    }
    return luma;
}();

// Alternate screen, cursor hidden, no autowrap (writing the last cell must
// not scroll), default colours, screen cleared; and back.
constexpr std::string_view TAKE_SEQUENCE = "\x1b[?1049h\x1b[?25l\x1b[?7l\x1b[0m\x1b[2J";
constexpr std::string_view GIVE_BACK_SEQUENCE = "\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l";
// Limits each wait for a full terminal in write_raw, so that a stuck terminal cannot hold up the
// exit for good.
constexpr int FINAL_WRITE_TIMEOUT_MS = 500;
// Bounds how long wait_for_key sleeps before it looks again at the signal flag and at a pending
// lone ESC.
constexpr int KEY_POLL_MS = 50;

// The steady clock does not jump when the system time is set, so the ESC timeout stays right.
int64_t now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Twelve characters hold any 32-bit value, which needs at most ten digits. to_chars adds no NUL,
// so the length comes from result.ptr.
void append_number(std::string& out, unsigned value) {
    char digits[12];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

// --- What the signal handlers share with the host ------------------------------
// Only async-signal-safe calls (write, tcsetattr, sigaction, raise, _exit)
// are made from the handlers.

volatile std::sig_atomic_t g_signal = 0;   // SIGINT, SIGTERM or SIGHUP received
volatile std::sig_atomic_t g_resized = 0;  // SIGWINCH
volatile std::sig_atomic_t g_resumed = 0;  // back from Ctrl+Z
// Tells the handlers whether there is anything to give back. It changes only while signals are
// held, together with the terminal's real state.
volatile std::sig_atomic_t g_taken = 0;    // the terminal is ours now
// At file level because a signal handler has no object to reach it through.
int g_out_fd = -1;
// Set only once g_saved_input has been filled, so those settings are not applied before they are
// known.
bool g_input_raw = false;
termios g_saved_input{};
termios g_raw_input{};

constexpr std::array<int, 5> HANDLED_SIGNALS{SIGINT, SIGTERM, SIGHUP, SIGWINCH, SIGTSTP};
// Entry i belongs to HANDLED_SIGNALS[i]; remove_handlers relies on the same order.
std::array<struct sigaction, HANDLED_SIGNALS.size()> g_previous_actions{};

// Writes everything despite short writes, interruptions and a full non-blocking terminal. It gives
// up silently on another error or when a wait times out. It allocates nothing, as the handlers
// call it too.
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

// Leaves g_taken alone: on_suspend needs it after the stop to know that the terminal must be taken
// again.
void give_back_now() {
    write_raw(GIVE_BACK_SEQUENCE);
    // TCSADRAIN lets the sequence just written go out before the input settings change.
    if (g_input_raw) ::tcsetattr(STDIN_FILENO, TCSADRAIN, &g_saved_input);
}

// Also runs in on_suspend after a stop, so it uses the settings stored in g_raw_input rather than
// working them out again.
void take_now() {
    if (g_input_raw) ::tcsetattr(STDIN_FILENO, TCSADRAIN, &g_raw_input);
    write_raw(TAKE_SEQUENCE);
}

// The first signal is only recorded, and show_frame or wait_for_key ends the run at its next
// check. A second one leaves at once with the shell's usual status, e.g. 128 + 2 = 130 for SIGINT.
void on_end_signal(int signal) {
    // The handler may run between a failed call and the check of its errno, so the value must
    // survive.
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

// Gives the terminal back, stops the process for real, and takes the terminal again once it is
// continued. The code after raise runs only after SIGCONT.
void on_suspend(int) {
    const int saved_errno = errno;
    if (g_taken) give_back_now();
    // With this handler still installed, raise would call it again instead of stopping the
    // process, so the default action goes in first.
    struct sigaction stop {};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    ::sigaction(SIGTSTP, &stop, nullptr);
    // SIGTSTP is blocked while its own handler runs. Unless it is unblocked, the raised signal
    // would stay pending and the process would not stop here.
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, SIGTSTP);
    ::sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
    ::raise(SIGTSTP);
    // Continued.
    ::sigprocmask(SIG_BLOCK, &unblock, nullptr);
    // SIGTSTP is blocked again by now, so another Ctrl+Z waits until this handler has returned.
    struct sigaction again {};
    again.sa_handler = on_suspend;
    sigemptyset(&again.sa_mask);
    ::sigaction(SIGTSTP, &again, nullptr);
    if (g_taken) take_now();
    g_resumed = 1;
    // The window may have changed size during the stop, so the size is read again as well.
    g_resized = 1;
    errno = saved_errno;
}

// No SA_RESTART is set, so an interrupted read or write can fail with EINTR; the loops that make
// these calls retry.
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

// Puts back the actions found at installation, not the defaults, so a signal ignored before is
// ignored again.
void remove_handlers() {
    for (size_t i = 0; i < HANDLED_SIGNALS.size(); ++i) {
        ::sigaction(HANDLED_SIGNALS[i], &g_previous_actions[i], nullptr);
    }
}

// Keeps the handlers from running while a frame's bytes are written, so
// that they never cut into an escape sequence.
class SignalsHeld {
  public:
    // Signals that arrive meanwhile stay pending and are delivered when the old mask returns.
    // Restoring the saved mask, rather than unblocking, lets these objects nest.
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

// --- Colours --------------------------------------------------------------------

ColourDepth terminal_colour_depth() {
    const char* value = std::getenv("COLORTERM");
    if (value != nullptr &&
        (std::strcmp(value, "truecolor") == 0 || std::strcmp(value, "24bit") == 0)) {
        return ColourDepth::TrueColour;
    }
    return ColourDepth::Palette256;
}

// Finds the best cube colour and the best grey, then takes the one with the smaller squared
// distance. For 100,100,100 the cube offers 95 at distance 75 and the ramp 98 at distance 12, so
// the result is 232 + 9 = 241.
uint8_t xterm_colour_index(uint8_t r, uint8_t g, uint8_t b) {
    // The 6x6x6 cube's levels and the grey ramp 8, 18, ..., 238.
    static constexpr std::array<int, 6> LEVELS{0, 95, 135, 175, 215, 255};
    // The limits lie midway between levels: 48 between 0 and 95, 115 between 95 and 135. Above
    // that the levels are 40 apart, so 154 gives 2 (135) and 155 gives 3 (175).
    const auto level = [](int v) { return v < 48 ? 0 : v < 115 ? 1 : (v - 35) / 40; };
    const int ri = level(r), gi = level(g), bi = level(b);
    const auto distance = [&](int cr, int cg, int cb) {
        return (cr - r) * (cr - r) + (cg - g) * (cg - g) + (cb - b) * (cb - b);
    };
    const int cube = distance(LEVELS[ri], LEVELS[gi], LEVELS[bi]);
    const int mean = (r + g + b) / 3;
    // Means 3 to 12 give step 0, 13 to 22 step 1, and so on. The ends are clamped, as the ramp has
    // only 24 steps.
    const int grey_index = mean > 238 ? 23 : std::max(0, (mean - 3) / 10);
    const int grey_value = 8 + 10 * grey_index;
    const int grey = distance(grey_value, grey_value, grey_value);
    // On a tie the cube colour wins.
    if (grey < cube) return static_cast<uint8_t>(232 + grey_index);
    return static_cast<uint8_t>(16 + 36 * ri + 6 * gi + bi);
}

// --- Canvas -------------------------------------------------------------------------

void TerminalCanvas::resize(int columns, int rows, int cell_width, int cell_height) {
    // A negative size becomes 0, which leaves an empty area and makes render draw no cells.
    screen_columns_ = std::max(columns, 0);
    screen_rows_ = std::max(rows, 0);
    if (cell_width <= 0 || cell_height <= 0) {
        cell_width = DEFAULT_CELL_WIDTH;
        cell_height = DEFAULT_CELL_HEIGHT;
    }
    // C columns and R rows look C * cw by R * ch: 4:3 when R = 3 C cw / (4 ch).
    const auto rows_for = [&](int c) {
        // Adding half the divisor rounds to the nearest row; both terms are doubled to keep that
        // half whole.
        return static_cast<int>(
            (int64_t{c} * cell_width * ASPECT_HEIGHT * 2 + int64_t{ASPECT_WIDTH} * cell_height) /
            (int64_t{2} * ASPECT_WIDTH * cell_height));
    };
    // Tries the full width first and falls back to the full height. At 80 by 24 with 1 by 2 cells,
    // 80 columns need 30 rows, which is too many, so 24 rows give 64 columns, starting at column
    // 8.
    int c = screen_columns_;
    int r = rows_for(c);
    if (r > screen_rows_) {
        r = screen_rows_;
        c = static_cast<int>(
            (int64_t{r} * cell_height * ASPECT_WIDTH * 2 + int64_t{ASPECT_HEIGHT} * cell_width) /
            (int64_t{2} * ASPECT_HEIGHT * cell_width));
        // Rounding to the nearest column must not push the picture past the screen's edge.
        c = std::min(c, screen_columns_);
    }
    area_ = {(screen_columns_ - c) / 2, (screen_rows_ - r) / 2, c, r};

    // Splits the source pixels among the parts without gaps. With more parts than pixels some
    // share a pixel: for 5 parts over 4 pixels, parts 0 and 1 both cover pixel 0. The max gives
    // each part at least one pixel, so render never divides by zero.
    const auto ranges = [](int parts, int pixels, std::vector<uint16_t>& start,
                           std::vector<uint16_t>& end) {
        start.resize(static_cast<size_t>(parts));
        end.resize(static_cast<size_t>(parts));
        for (int i = 0; i < parts; ++i) {
            const int s = i * pixels / parts;
            start[i] = static_cast<uint16_t>(s);
            end[i] = static_cast<uint16_t>(std::max(s + 1, (i + 1) * pixels / parts));
        }
    };
    ranges(c, pc::SCREEN_WIDTH, x_start_, x_end_);
    ranges(2 * r, pc::SCREEN_HEIGHT, y_start_, y_end_);
    cells_.assign(static_cast<size_t>(c) * static_cast<size_t>(r) * 2, 0);
    shown_.assign(cells_.size(), UNKNOWN_COLOUR);
    repaint_ = true;
}

// Sends only the colours that differ from what the terminal has now, as tracked in fg_ and bg_. A
// value is packed RGB or a palette index depending on depth_; a new true-colour foreground of
// 0xFF8000 is sent as 38;2;255;128;0.
void TerminalCanvas::append_colours(std::string& out, uint32_t fg, uint32_t bg) {
    const bool set_fg = fg != fg_;
    const bool set_bg = bg != bg_;
    if (!set_fg && !set_bg) return;
    out += "\x1b[";
    const auto colour = [&](bool foreground, uint32_t value) {
        out += foreground ? "38;" : "48;";
        if (depth_ == ColourDepth::TrueColour) {
            out += "2;";
            append_number(out, (value >> 16) & 0xFF);
            out += ';';
            append_number(out, (value >> 8) & 0xFF);
            out += ';';
            append_number(out, value & 0xFF);
        } else {
            out += "5;";
            append_number(out, value);
        }
    };
    if (set_fg) colour(true, fg);
    if (set_fg && set_bg) out += ';';
    if (set_bg) colour(false, bg);
    out += 'm';
    fg_ = fg;
    bg_ = bg;
}

// Works in two passes: it computes the colour of each half cell, then sends the cells that differ
// from shown_.
void TerminalCanvas::render(const pc::Picture& picture, std::string& out) {
    if (repaint_) {
        // Attributes are reset before the clear, since many terminals fill a cleared screen with
        // the current background.
        out += "\x1b[0m\x1b[2J";
        std::fill(shown_.begin(), shown_.end(), UNKNOWN_COLOUR);
        fg_ = bg_ = UNKNOWN_COLOUR;
        repaint_ = false;
    }
    const int columns = area_.columns;
    const int pixel_rows = 2 * area_.rows;
    // Each half cell is the mean colour of the source pixels it covers, taken
    // halfway to the brightest of them: a plain mean would fade a star or a
    // thin line to almost nothing once a cell covers a dozen pixels.
    for (int v = 0; v < pixel_rows; ++v) {
        const int y0 = y_start_[v], y1 = y_end_[v];
        for (int u = 0; u < columns; ++u) {
            const int x0 = x_start_[u], x1 = x_end_[u];
            unsigned r = 0, g = 0, b = 0;
            uint8_t brightest = 0;
            for (int y = y0; y < y1; ++y) {
                const uint8_t* row = picture.data() + y * pc::SCREEN_WIDTH;
                for (int x = x0; x < x1; ++x) {
                    // The mask keeps the index within the 16 palette entries.
                    const uint8_t colour = row[x] & 0x0F;
                    const pc::Rgb& rgb = pc::DEFAULT_PALETTE[colour];
                    r += rgb.r;
                    g += rgb.g;
                    b += rgb.b;
                    if (PALETTE_LUMA[colour] > PALETTE_LUMA[brightest]) brightest = colour;
                }
            }
            const unsigned n = static_cast<unsigned>((y1 - y0) * (x1 - x0));
            const pc::Rgb& peak = pc::DEFAULT_PALETTE[brightest];
            // Adding n / 2 rounds the mean to nearest.
            r = (r + n / 2) / n;
            g = (g + n / 2) / n;
            b = (b + n / 2) / n;
            // One white pixel (255) among ten, the rest black, has a mean of 26 and ends at (26 +
            // 255 + 1) / 2 = 141. A single pixel is its own mean and needs no lift.
            if (n > 1) {
                r = (r + peak.r + 1) / 2;
                g = (g + peak.g + 1) / 2;
                b = (b + peak.b + 1) / 2;
            }
            const uint32_t colour =
                depth_ == ColourDepth::TrueColour
                    ? (r << 16 | g << 8 | b)
                    : xterm_colour_index(static_cast<uint8_t>(r), static_cast<uint8_t>(g),
                                         static_cast<uint8_t>(b));
            // Even half rows are the top of a cell and odd ones the bottom, stored side by side.
            cells_[(static_cast<size_t>(v / 2) * columns + u) * 2 + (v % 2)] = colour;
        }
    }

    // The position is unknown at the start of a render, so the first changed cell sends a move.
    // Changed cells next to each other then need none, as printing advances the cursor.
    int cursor_row = -1;
    int cursor_column = -1;
    for (int cy = 0; cy < area_.rows; ++cy) {
        for (int cx = 0; cx < columns; ++cx) {
            const size_t i = (static_cast<size_t>(cy) * columns + cx) * 2;
            const uint32_t top = cells_[i];
            const uint32_t bottom = cells_[i + 1];
            if (top == shown_[i] && bottom == shown_[i + 1]) continue;
            const int row = area_.top + cy;
            const int column = area_.left + cx;
            if (row != cursor_row || column != cursor_column) {
                out += "\x1b[";
                // Terminal positions count from 1.
                append_number(out, static_cast<unsigned>(row + 1));
                out += ';';
                append_number(out, static_cast<unsigned>(column + 1));
                out += 'H';
            }
            if (top == bottom) {
                // Passing fg_ back leaves the foreground as it is and saves its bytes.
                append_colours(out, fg_, top);  // a space shows only the background
                out += ' ';
            } else {
                append_colours(out, top, bottom);
                out += UPPER_HALF_BLOCK;
            }
            // Recorded when the bytes are appended, not when they are sent. If the caller discards
            // output, it must call invalidate, or these cells would be taken as shown.
            shown_[i] = top;
            shown_[i + 1] = bottom;
            cursor_row = row;
            cursor_column = column + 1;
            // At the last column the cursor waits to wrap: place it anew.
            if (cursor_column >= screen_columns_) cursor_row = -1;
        }
    }
}

// --- Keys ------------------------------------------------------------------------------

void TerminalKeyDecoder::feed(std::span<const uint8_t> bytes, int64_t now_ms,
                              pc::Keyboard& keyboard) {
    // The tick comes first, so an ESC left from an earlier read that has timed out becomes a key
    // before the new byte can join it. Bytes of one read share a time and are not split this way.
    for (const uint8_t byte : bytes) {
        tick(now_ms, keyboard);
        take(byte, now_ms, keyboard);
    }
}

// An ESC at 1000 ms is delivered by the first tick at 1100 ms or later. Only the Escape state
// times out; a sequence already begun waits for its next byte.
void TerminalKeyDecoder::tick(int64_t now_ms, pc::Keyboard& keyboard) {
    if (state_ == State::Escape && now_ms - escape_at_ms_ >= ESC_TIMEOUT_MS) {
        keyboard.push(pc::KEY_ESC);
        state_ = State::Ground;
    }
}

// Moves through the states one byte at a time. Cursor up, ESC [ A, goes through Escape and Csi,
// and the A ends it without a key.
void TerminalKeyDecoder::take(uint8_t byte, int64_t now_ms, pc::Keyboard& keyboard) {
    switch (state_) {
        case State::Ground:
            if (byte == ESC) {
                state_ = State::Escape;
                escape_at_ms_ = now_ms;
            } else if (byte >= 0x20 && byte <= 0x7E) {
                // Control characters, DEL and bytes from 80h up give no key.
                keyboard.push(pc::key_word_for_char(static_cast<char>(byte)));
            }
            break;
        case State::Escape:
            if (byte == '[') {
                state_ = State::Csi;
            } else if (byte == 'O') {
                state_ = State::Ss3;
            } else {
                // ESC and then something that starts no sequence: the Esc
                // key, followed by what came after it.
                keyboard.push(pc::KEY_ESC);
                state_ = State::Ground;
                // The state is Ground by now, so this goes only one level deep. After ESC ESC the
                // first is delivered and the second starts its own wait.
                take(byte, now_ms, keyboard);
            }
            break;
        case State::Csi:
            // Parameters 30h-3Fh and intermediates 20h-2Fh up to a final byte.
            if (byte == ESC) {
                // An ESC inside a sequence abandons it and may start another.
                state_ = State::Escape;
                escape_at_ms_ = now_ms;
            } else if (byte < 0x20 || byte >= 0x40) {
                // A final byte ends the sequence, and so does a stray control character, so a
                // damaged one cannot swallow later keys.
                state_ = State::Ground;
            }
            break;
        case State::Ss3:
            // The keypad's + and - in application keypad mode.
            if (byte == 'k') keyboard.push(pc::KEY_KEYPAD_PLUS);
            if (byte == 'm') keyboard.push(pc::KEY_KEYPAD_MINUS);
            state_ = State::Ground;
            // Any other byte, such as the P of F1, is dropped, but an ESC starts anew.
            if (byte == ESC) {
                state_ = State::Escape;
                escape_at_ms_ = now_ms;
            }
            break;
    }
}

// --- Host -------------------------------------------------------------------------------

TerminalHost::TerminalHost() : canvas_(terminal_colour_depth()) {
    if (::isatty(STDOUT_FILENO) != 1) {
        throw std::runtime_error("standard output is not a terminal");
    }
    // A descriptor of our own, so that non-blocking writes do not change the
    // shell's descriptor, which shares the terminal.
    const char* name = ::ttyname(STDOUT_FILENO);
    g_out_fd = name != nullptr ? ::open(name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC) : -1;
    // A duplicate shares its status flags with standard output, so O_NONBLOCK is not set on it
    // here.
    if (g_out_fd < 0) g_out_fd = ::dup(STDOUT_FILENO);
    if (g_out_fd < 0) throw std::runtime_error("cannot write to the terminal");
    // These outlive a host, so values left by an earlier one are cleared before the handlers can
    // run.
    g_signal = 0;
    g_resized = 0;
    g_resumed = 0;
    g_taken = 0;
    g_input_raw = false;
    install_handlers();
    output_.reserve(1 << 16);
}

TerminalHost::~TerminalHost() {
    // This must come before the close, as it still writes to the descriptor.
    restore();
    if (g_out_fd >= 0) ::close(g_out_fd);
    g_out_fd = -1;
}

void TerminalHost::take_terminal() {
    // A signal between taking the terminal and setting g_taken would find nothing to give back and
    // leave the terminal altered.
    SignalsHeld held;
    // When standard input is not a terminal, its settings stay untouched and g_input_raw stays
    // false, which makes read_keys poll first.
    if (::isatty(STDIN_FILENO) == 1 && ::tcgetattr(STDIN_FILENO, &g_saved_input) == 0) {
        g_raw_input = g_saved_input;
        // Keys one by one without echo; Ctrl+C and Ctrl+Z still signal.
        g_raw_input.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | IEXTEN));
        g_raw_input.c_iflag &= static_cast<tcflag_t>(~(IXON | ICRNL | INLCR | IGNCR | ISTRIP));
        // With both at 0 a read returns at once, giving 0 when no key waits; read_keys depends on
        // this.
        g_raw_input.c_cc[VMIN] = 0;
        g_raw_input.c_cc[VTIME] = 0;
        g_input_raw = true;
    }
    take_now();
    g_taken = 1;
    taken_ = true;
    fit_to_terminal();
}

// Uses 80 by 24 when the size cannot be had. A cell size left at 0, or rounded down to it, makes
// the canvas assume its default cell.
void TerminalHost::fit_to_terminal() {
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

// True means that the terminal still works, not that all bytes went out: the caller checks whether
// output_ is empty. False means that writing failed.
bool TerminalHost::flush_output() {
    while (output_sent_ < output_.size()) {
        ssize_t n = 0;
        int error = 0;
        {
            SignalsHeld held;
            n = ::write(g_out_fd, output_.data() + output_sent_, output_.size() - output_sent_);
            // Saved before the mask is restored, because that call may change errno.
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

// Takes what is waiting without blocking. The final tick runs even when no byte came, which is how
// a lone Esc gets delivered.
void TerminalHost::read_keys(pc::Keyboard& keyboard) {
    std::array<uint8_t, 256> bytes{};
    while (input_open_) {
        if (!g_input_raw) {
            // Without the raw settings a read could block and stall the demo, so it is made only
            // when poll reports something.
            pollfd ready{STDIN_FILENO, POLLIN, 0};
            if (::poll(&ready, 1, 0) <= 0) break;
        }
        const ssize_t n = ::read(STDIN_FILENO, bytes.data(), bytes.size());
        if (n > 0) {
            keys_.feed(std::span(bytes.data(), static_cast<size_t>(n)), now_ms(), keyboard);
            // A short read means the waiting input has been used up.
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

void TerminalHost::show_frame(const pc::Picture& picture, pc::Keyboard& keyboard) {
    if (g_signal != 0) throw pc::RunEnded{};
    if (!taken_) take_terminal();
    read_keys(keyboard);
    if (g_resumed != 0) {
        // Whatever was half sent before the stop is lost; draw afresh.
        g_resumed = 0;
        output_.clear();
        output_sent_ = 0;
        canvas_.invalidate();
    }
    if (g_resized != 0) {
        // Cleared before the size is read, so a resize arriving meanwhile sets it again and is
        // handled with the next frame.
        g_resized = 0;
        fit_to_terminal();
    }
    if (!flush_output()) throw pc::RunEnded{};  // the terminal has gone
    // Returning before render keeps shown_ in step with the bytes queued, so a dropped frame needs
    // no repaint.
    if (!output_.empty()) return;               // still busy: this frame is dropped
    canvas_.render(picture, output_);
    if (!flush_output()) throw pc::RunEnded{};
}

// Text printed during the run would land in the picture, so it is held until restore and written
// directly afterwards.
void TerminalHost::console_output(std::string_view text) {
    if (restored_) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
    } else {
        console_.append(text);
    }
}

// Returns false once the input has ended, as no key can come any more; a recorded signal ends the
// run instead.
bool TerminalHost::wait_for_key(pc::Keyboard& keyboard) {
    while (keyboard.empty()) {
        if (g_signal != 0) throw pc::RunEnded{};
        if (!input_open_) return false;
        pollfd ready{STDIN_FILENO, POLLIN, 0};
        ::poll(&ready, 1, KEY_POLL_MS);
        // Called even when poll timed out, so that a lone ESC can become a key.
        read_keys(keyboard);
    }
    return true;
}

void TerminalHost::restore() {
    if (restored_) return;
    restored_ = true;
    {
        // Covers the handlers' removal too: a signal arriving in this block is delivered under the
        // previous action, when the terminal has already been given back.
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
    // Printed after leaving the alternate screen, whose contents disappear with it.
    if (!console_.empty()) {
        std::fwrite(console_.data(), 1, console_.size(), stdout);
        std::fflush(stdout);
        console_.clear();
    }
}

int TerminalHost::ending_signal() const {
    // The flag survives restore, so it can still be read after the terminal has been given back.
    return static_cast<int>(g_signal);
}

}  // namespace host
