# Shared by the front-end scripts; sourced, not run. The sourcing script
# defines fail() and sets `work` to its scratch directory first.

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

# A virtual screen on a free display number; sets xvfb_pid and DISPLAY.
start_xvfb() {
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || fail "Xvfb did not start"
  export DISPLAY=":$(cat "$work/display")"
}

# Waits for the window of the zep process $zep_pid; sets window.
wait_for_zep_window() {
  window=""
  for _ in $(seq 100); do
    window=$(xdotool search --name '^zep$' 2>/dev/null | head -1 || true)
    [ -n "$window" ] && return 0
    kill -0 "$zep_pid" 2>/dev/null || fail "zep ended before it opened a window"
    sleep 0.1
  done
  fail "no window appeared"
}
