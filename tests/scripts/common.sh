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

# A virtual screen on a free display number; sets xvfb_pid and DISPLAY.
start_xvfb() {
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  wait_until "Xvfb did not start" xvfb_ready
  export DISPLAY=":$(head -1 "$work/display")"
}
# Xvfb writes its display number once it accepts clients.
xvfb_ready() {
  running "$xvfb_pid" || fail "Xvfb ended: $(tail -1 "$work/xvfb.log")"
  line_written "$work/display"
}

# The window of the zep process $zep_pid once it is on the screen; sets window.
zep_window_shown() {
  running "$zep_pid" || fail "zep ended before it showed a window"
  window=$(xdotool search --onlyvisible --name '^zep$' 2>/dev/null | head -1 || true)
  [ -n "$window" ]
}
wait_for_zep_window() {
  window=""
  wait_until "no zep window appeared" zep_window_shown
}
