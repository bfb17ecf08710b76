#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
# SPDX-FileCopyrightText: The zep developers

"""Start-up time and peak memory of zeptool's commands, as a user starts them.

Each command is started afresh many times; the figures are medians:
  record raw     zeptool record --frames 1 -o F.raw        to its end
  record mp4     zeptool record --frames 1 -o F.mp4        to its end
  play terminal  zeptool play --terminal in a pseudo-terminal that answers
                 the terminal's questions as a plain VT220 would: to the first
                 frame drawn; then Esc, and to its end
  play window    zeptool play --window under a virtual X server: to its window
                 on the screen; then Esc, and to its end
The peak memory is the process's maximum resident set (getrusage), over the
whole run. Given a second zeptool (--before), both are run in turn, run by
run, and the ratios after/before are printed too.

It is a measurement, not a check: the figures depend on the machine and on
what else runs on it.

usage: startup.py ZEPTOOL [--before ZEPTOOL] [--runs N]
Without Xvfb or xdotool the window is skipped, with a line that says so.
"""

import argparse
import fcntl
import os
import pty
import select
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import termios
import time

# Generous: a slow, loaded machine still gets there.
TIMEOUT_S = 60
POLL_S = 0.002
TERMINAL_COLUMNS = 100
TERMINAL_ROWS = 37
# What the pseudo-terminal answers: device attributes of a VT220 (no sixel,
# so the picture is drawn in half-blocks), and "ready" to each status request
# (which the terminal front end sends after every frame).
ASK_ATTRIBUTES = b"\x1b[c"
ATTRIBUTES = b"\x1b[?62;22c"
STATUS_REQUEST = b"\x1b[5n"
STATUS_READY = b"\x1b[0n"
ESC = b"\x1b"


class Measured:
    """One run: seconds to its milestone, seconds to its end, peak kB."""

    def __init__(self, milestone_s, end_s, max_rss_kb):
        self.milestone_s = milestone_s
        self.end_s = end_s
        self.max_rss_kb = max_rss_kb


def wait_for_end(pid, started):
    deadline = started + TIMEOUT_S
    while True:
        done, status, usage = os.wait4(pid, os.WNOHANG)
        if done == pid:
            return time.perf_counter() - started, status, usage.ru_maxrss
        if time.perf_counter() > deadline:
            os.kill(pid, signal.SIGKILL)
            os.wait4(pid, 0)
            raise RuntimeError("the command did not end")
        time.sleep(POLL_S)


def check_status(name, status, allowed=(0,)):
    code = os.waitstatus_to_exitcode(status)
    if code not in allowed:
        raise RuntimeError(f"{name} ended with status {code}")


def run_record(zeptool, work, extension):
    output = os.path.join(work, "start" + extension)
    started = time.perf_counter()
    process = subprocess.Popen(
        [zeptool, "record", "--frames", "1", "-o", output],
        cwd=work, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    end_s, status, rss = wait_for_end(process.pid, started)
    process.returncode = 0  # reaped above
    check_status("record " + extension, status)
    os.remove(output)
    return Measured(end_s, end_s, rss)


def run_terminal(zeptool, work):
    env = dict(os.environ, TERM="xterm-256color")
    for name in ("TMUX", "STY", "TERM_PROGRAM", "LC_TERMINAL", "KITTY_WINDOW_ID", "ZEP_GRAPHICS",
                 "DISPLAY", "WAYLAND_DISPLAY"):
        env.pop(name, None)
    started = time.perf_counter()
    pid, master = pty.fork()
    if pid == 0:
        os.chdir(work)
        os.execve(zeptool, [zeptool, "play", "--terminal"], env)
    fcntl.ioctl(master, termios.TIOCSWINSZ,
                struct.pack("HHHH", TERMINAL_ROWS, TERMINAL_COLUMNS, 0, 0))
    pending = b""
    answered_attributes = False
    first_frame_s = None
    deadline = started + TIMEOUT_S
    while True:
        done, status, usage = os.wait4(pid, os.WNOHANG)
        if done == pid:
            break
        if time.perf_counter() > deadline:
            os.kill(pid, signal.SIGKILL)
            os.wait4(pid, 0)
            raise RuntimeError("play --terminal did not end")
        ready, _, _ = select.select([master], [], [], POLL_S)
        if not ready:
            continue
        try:
            pending += os.read(master, 1 << 16)
        except OSError:  # the other side has closed
            continue
        # The questions in the order they came: the status request that
        # follows the device attributes' answer ends the first frame.
        at = 0
        while True:
            status_at = pending.find(STATUS_REQUEST, at)
            attributes_at = pending.find(ASK_ATTRIBUTES, at)
            if attributes_at >= 0 and (status_at < 0 or attributes_at < status_at):
                os.write(master, ATTRIBUTES)
                answered_attributes = True
                at = attributes_at + len(ASK_ATTRIBUTES)
            elif status_at >= 0:
                os.write(master, STATUS_READY)
                if answered_attributes and first_frame_s is None:
                    first_frame_s = time.perf_counter() - started
                    os.write(master, ESC)
                at = status_at + len(STATUS_REQUEST)
            else:
                break
        # What may be the start of a question the next read completes.
        tail = pending.rfind(ESC, max(at, len(pending) - len(STATUS_REQUEST) + 1))
        pending = pending[tail:] if tail >= 0 else b""
    end_s = time.perf_counter() - started
    os.close(master)
    check_status("play --terminal", status, allowed=(0, 3))
    if first_frame_s is None:
        raise RuntimeError("play --terminal drew no frame")
    return Measured(first_frame_s, end_s, usage.ru_maxrss)


class VirtualScreen:
    """Xvfb on a display number it picks itself (-displayfd)."""

    def __init__(self):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        deadline = time.perf_counter() + TIMEOUT_S
        while not number.endswith(b"\n"):
            ready, _, _ = select.select([read_end], [], [], 1)
            if ready:
                chunk = os.read(read_end, 16)
                if not chunk:
                    break
                number += chunk
            if time.perf_counter() > deadline:
                break
        os.close(read_end)
        if not number.strip():
            self.close()
            raise RuntimeError("Xvfb did not start")
        self.display = ":" + number.decode().strip()

    def close(self):
        self.process.terminate()
        self.process.wait()


def xdotool(display, *arguments):
    result = subprocess.run(["xdotool", *arguments], env=dict(os.environ, DISPLAY=display),
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    return result.stdout.split()


def run_window(zeptool, work, display):
    env = dict(os.environ, DISPLAY=display)
    started = time.perf_counter()
    process = subprocess.Popen([zeptool, "play", "--window"], cwd=work, env=env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    deadline = started + TIMEOUT_S
    window = None
    while window is None:
        if process.poll() is not None:
            raise RuntimeError("play --window ended before it showed a window")
        if time.perf_counter() > deadline:
            process.kill()
            process.wait()
            raise RuntimeError("play --window showed no window")
        found = xdotool(display, "search", "--onlyvisible", "--pid", str(process.pid))
        if found:
            window = found[0]
        else:
            time.sleep(POLL_S)
    shown_s = time.perf_counter() - started
    # Esc, once the window has the keyboard (SDL may take a moment to ask for
    # it, and may make its window anew meanwhile).
    while True:
        windows = xdotool(display, "search", "--onlyvisible", "--pid", str(process.pid))
        if windows and set(xdotool(display, "getwindowfocus", "-f")) & set(windows):
            xdotool(display, "key", "Escape")
            break
        if process.poll() is not None or time.perf_counter() > deadline:
            process.kill()
            process.wait()
            raise RuntimeError("play --window never had the keyboard")
        if windows:
            xdotool(display, "windowfocus", windows[0])
        time.sleep(POLL_S)
    end_s, status, rss = wait_for_end(process.pid, started)
    process.returncode = 0  # reaped above
    check_status("play --window", status, allowed=(0, 3))
    return Measured(shown_s, end_s, rss)


def median(runs, field):
    return statistics.median(getattr(run, field) for run in runs)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("zeptool")
    parser.add_argument("--before", help="another zeptool, run in turn with the first")
    parser.add_argument("--runs", type=int, default=20, help="runs of each command (default 20)")
    options = parser.parse_args()
    programs = [("after", os.path.realpath(options.zeptool))]
    if options.before:
        programs.insert(0, ("before", os.path.realpath(options.before)))
    for _, program in programs:
        if not os.access(program, os.X_OK):
            sys.exit(f"startup: no zeptool at {program} (build first)")

    cases = [("record raw", "to its end", lambda z, w: run_record(z, w, ".raw")),
             ("record mp4", "to its end", lambda z, w: run_record(z, w, ".mp4")),
             ("play terminal", "to the first frame", run_terminal)]
    screen = None
    skipped = ""
    if shutil.which("Xvfb") and shutil.which("xdotool"):
        screen = VirtualScreen()
        cases.append(("play window", "to the window shown",
                      lambda z, w: run_window(z, w, screen.display)))
    else:
        skipped = "play window: skipped, Xvfb or xdotool is not installed"

    results = {}
    try:
        with tempfile.TemporaryDirectory() as work:
            for name, _, run in cases:
                for _ in range(options.runs):
                    for label, program in programs:
                        results.setdefault((name, label), []).append(run(program, work))
    finally:
        if screen:
            screen.close()

    print(f"startup: medians of {options.runs} runs ({os.cpu_count()} cores, load average "
          f"{' '.join(f'{x:.2f}' for x in os.getloadavg())})")
    header = f"{'command':<14} {'milestone':<20} {'':>6}"
    for label, _ in programs:
        header += f" {label + ' ms':>10} {'end ms':>8} {'peak MB':>8}"
    if len(programs) == 2:
        header += f" {'time':>6} {'memory':>7}"
    print(header)
    for name, milestone, _ in cases:
        line = f"{name:<14} {milestone:<20} {'':>6}"
        for label, _ in programs:
            runs = results[(name, label)]
            line += (f" {1000 * median(runs, 'milestone_s'):>10.1f}"
                     f" {1000 * median(runs, 'end_s'):>8.1f}"
                     f" {median(runs, 'max_rss_kb') / 1024:>8.1f}")
        if len(programs) == 2:
            before, after = results[(name, "before")], results[(name, "after")]
            line += (f" {median(after, 'milestone_s') / median(before, 'milestone_s'):>6.2f}"
                     f" {median(after, 'max_rss_kb') / median(before, 'max_rss_kb'):>7.2f}")
        print(line)
    if skipped:
        print(skipped)


if __name__ == "__main__":
    main()
