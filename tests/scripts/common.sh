# SPDX-License-Identifier: GPL-2.0-or-later
# SPDX-FileCopyrightText: The zep developers

# Shared by the front-end scripts (tests and benchmarks); sourced, not run.
# The sourcing script defines fail() and sets `work` to its scratch
# directory first.
#
# Nothing here waits a fixed time: every wait polls for what it needs and
# gives up only after a time-out long enough for a slow, loaded machine.

# Seconds a wait_until gives its condition before the script fails.
WAIT_SECONDS=${WAIT_SECONDS:-60}
# Seconds between two looks at a condition.
POLL_SECONDS=0.1

# Exit status 77 (skipped) when a tool the script needs is not installed.
require_tools() {
  local tool
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null; then
      echo "skipped: $tool is not installed"
      exit 77
    fi
  done
}

# Under LeakSanitizer, what the system's libraries keep is not the demo's.
export LSAN_OPTIONS="suppressions=$(dirname "$(realpath "${BASH_SOURCE[0]}")")/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

# wait_until WHAT COMMAND [ARGS...]: runs COMMAND until it succeeds; fails
# with "WHAT" after WAIT_SECONDS. A condition may leave what it last saw in
# `seen`, which the failure then reports.
seen=""
wait_until() {
  local what=$1
  shift
  local deadline=$((SECONDS + WAIT_SECONDS))
  seen=""
  until "$@"; do
    if [ "$SECONDS" -ge "$deadline" ]; then
      fail "$what (after ${WAIT_SECONDS} s${seen:+; last seen: $seen})"
    fi
    sleep "$POLL_SECONDS"
  done
}

# bounded COMMAND [ARGS...]: COMMAND, given up (status 124) after
# BOUND_SECONDS. For the one-off requests to the X server and the
# multiplexers that a condition makes: one of them hung once on a loaded
# machine (xdotool's --sync waits for a focus change without end), and a
# condition that fails is looked at again, where a hang ends the test only
# at ctest's time-out.
BOUND_SECONDS=${BOUND_SECONDS:-30}
bounded() { timeout --kill-after=5 "$BOUND_SECONDS" "$@"; }

running() { kill -0 "$1" 2>/dev/null; }
ended() { ! running "$1"; }
# A text file written whole: not empty and ending with its newline.
line_written() { [ -s "$1" ] && [ -z "$(tail -c 1 "$1")" ]; }

# wait_for_exit PID: waits for a child of this script to end; sets `status`.
wait_for_exit() {
  wait_until "process $1 did not end" ended "$1"
  set +e
  wait "$1"
  status=$?
  set -e
}

# A virtual screen on a display of its own, XVFB_SCREEN (default 1280x1024
# at 24 bits) large; sets xvfb_pid and DISPLAY.
# Xvfb claims a display number by its lock file (/tmp/.X<n>-lock), so that
# servers starting at the same moment (other test runs on the machine) never
# share one; a server that loses a number ends, and the next is tried. The
# numbers tried lie above the low ones that servers without a number of
# their own (-displayfd) probe. Without -noreset the server resets whenever
# its last client leaves (each probe below), and turns away a client that
# connects meanwhile.
start_xvfb() {
  local attempt number
  for attempt in $(seq 20); do
    number=$((100 + RANDOM % 900))
    export DISPLAY=":$number"
    Xvfb "$DISPLAY" -screen 0 "${XVFB_SCREEN:-1280x1024x24}" -nolisten tcp -noreset 2>"$work/xvfb.log" &
    xvfb_pid=$!
    wait_until "Xvfb on $DISPLAY neither answered nor ended" xvfb_settled
    running "$xvfb_pid" && return 0
    wait "$xvfb_pid" 2>/dev/null || true
  done
  fail "Xvfb did not start: $(tail -1 "$work/xvfb.log")"
}
# The server holds the display's lock and answers clients, or it has ended.
xvfb_settled() { ended "$xvfb_pid" || xvfb_answers; }
xvfb_answers() {
  [ "$(tr -d ' \n' 2>/dev/null <"/tmp/.X${DISPLAY#:}-lock")" = "$xvfb_pid" ] &&
    bounded xdotool getdisplaygeometry >/dev/null 2>&1
}

# The window of the zep process $zep_pid once it is on the screen; sets window.
zep_window_shown() {
  running "$zep_pid" || fail "zep ended before it showed a window"
  window=$(bounded xdotool search --onlyvisible --name '^zep$' 2>/dev/null | head -1 || true)
  [ -n "$window" ]
}
wait_for_zep_window() {
  window=""
  wait_until "no zep window appeared" zep_window_shown
}

# share_link ZEPTOOL: prints a share link (zeptool link) whose demo differs
# from the built-in one in everything a link carries: a text of its own, the
# built-in font with its H drawn as an X, and the logo's word "SEEK 33".
share_link() {
  awk '/^glyph H/ { h = 1 } h && /^lines/ { print "lines  0-3 1-2"; h = 0; next } { print }' \
    "$(dirname "$(realpath "${BASH_SOURCE[0]}")")/../../data/font.zft" >"$work/link-font.zft"
  grep -q '^lines  0-3 1-2$' "$work/link-font.zft" || fail "the link's font has no H of its own"
  printf 'HI HI HI HI HI HI HI HI HI HI HI HI HI HI HI HI HI HI  z' >"$work/link-text.txt"
  "$1" link --text "$work/link-text.txt" --font "$work/link-font.zft" --word "SEEK 33"
}

# The keys that go to a position while paused, and the frame (counted from
# 0, as zeptool record --from counts) they lead to from wherever the demo
# was: F9 pauses, Home goes to the start, three times Right 5 s on, Left 5 s
# back.
SEEK_KEYS=(F9 Home Right Right Right Left)
SEEK_FRAME=700
