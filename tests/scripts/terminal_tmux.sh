#!/usr/bin/env bash
# The terminal front end as a person meets it, in tmux: zep started in its
# data directory without a display draws the picture in the terminal's
# alternate screen with the cursor hidden; + and - leave it running, a
# resize re-fits the picture, Esc ends it with status 0 and the terminal is
# given back as it was (screen, cursor, line settings), with the demo's
# console text printed after. Ctrl+C and SIGTERM give the terminal back too.
#
# usage: terminal_tmux.sh ZEP ZEPTOOL
# Exit status 77 when tmux is not installed.
set -euo pipefail

zep=$(realpath "$1")
zeptool=$(realpath "$2")
. "$(dirname "$(realpath "$0")")/common.sh"
require_tools tmux

work=$(mktemp -d)
socket="zep-test-$$"
tmux_() { tmux -L "$socket" "$@"; }
cleanup() {
  tmux_ kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  echo "--- pane:"
  tmux_ capture-pane -p -t demo 2>/dev/null | sed 's/^/| /' || true
  exit 1
}
# Waits until the pane's text matches a pattern.
wait_for() {
  local pattern=$1
  for _ in $(seq 100); do
    tmux_ capture-pane -p -t demo | grep -q -- "$pattern" && return 0
    sleep 0.1
  done
  fail "the pane never showed '$pattern'"
}
pane() { tmux_ display-message -p -t demo "$1"; }

"$zeptool" data -o "$work/data" >/dev/null
# The demo runs in an interactive shell, as a person starts it; its status
# and the line settings are read afterwards by a command of their own (a
# shell abandons the rest of a command line when a job dies of SIGINT).
start_demo() {
  tmux_ send-keys -t demo "clear; stty -g > '$work/stty.before'; echo \$\$ > '$work/shell.pid'; '$zep'" Enter
  for _ in $(seq 100); do [ "$(pane '#{alternate_on}')" = 1 ] && break; sleep 0.1; done
  [ "$(pane '#{alternate_on}')" = 1 ] || fail "zep did not take the alternate screen"
}
after_demo() {
  # keys typed while the demo runs would be the demo's: wait for it to end
  for _ in $(seq 100); do [ "$(pane '#{alternate_on}')" = 0 ] && break; sleep 0.1; done
  [ "$(pane '#{alternate_on}')" = 0 ] || fail "the alternate screen is still on"
  sleep 0.3
  tmux_ send-keys -t demo "echo status=\$?; stty -g > '$work/stty.after'" Enter
  wait_for "status=$1"
  for _ in $(seq 50); do [ -s "$work/stty.after" ] && break; sleep 0.1; done
}

# --- Esc ---------------------------------------------------------------------------
tmux_ -f /dev/null new-session -d -s demo -x 100 -y 30 -c "$work/data" \
  "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER bash --norc --noprofile"
tmux_ send-keys -t demo "PS1='$ '" Enter
start_demo
sleep 1
[ "$(pane '#{cursor_flag}')" = 0 ] || fail "the cursor is not hidden while the demo runs"
blocks=$(tmux_ capture-pane -p -t demo | grep -o '▀' | wc -l)
[ "$blocks" -gt 200 ] || fail "only $blocks half blocks on the screen"
echo "ok: the picture shows ($blocks half blocks)"

# +, -, and keys whose escape sequences start with the Esc byte
tmux_ send-keys -t demo + + - Up Left F5 -
sleep 0.5
[ "$(pane '#{alternate_on}')" = 1 ] || fail "zep ended on +, - or a cursor or function key"

# A smaller terminal: the picture is fitted again and stays within it.
tmux_ resize-window -t demo -x 48 -y 12
sleep 0.5
widest=$(tmux_ capture-pane -p -t demo | sed 's/▀/X/g' | awk '{ if (length($0) > w) w = length($0) } END { print w + 0 }')
[ "$widest" -le 48 ] || fail "a line of $widest cells in a 48-cell terminal"
tmux_ capture-pane -p -t demo | grep -q '▀' || fail "no picture after the resize"
echo "ok: re-fitted to 48 x 12"
tmux_ resize-window -t demo -x 100 -y 30

tmux_ send-keys -t demo Escape
after_demo 0
[ "$(pane '#{alternate_on}')" = 0 ] || fail "the alternate screen is still on after Esc"
[ "$(pane '#{cursor_flag}')" = 1 ] || fail "the cursor is still hidden after Esc"
cmp -s "$work/stty.before" "$work/stty.after" || fail "the line settings changed: $(cat "$work/stty.before") -> $(cat "$work/stty.after")"
tmux_ capture-pane -p -t demo | grep -q "Please spin your head for a moment" \
  || fail "the start-up message was not printed after the demo"
tmux_ capture-pane -p -t demo | grep -q '▀' && fail "the picture is left on the normal screen"
echo "ok: Esc ends with status 0 and gives the terminal back"

# --- Ctrl+C --------------------------------------------------------------------------
rm -f "$work/stty.after"
start_demo
sleep 0.5
tmux_ send-keys -t demo C-c
after_demo 130
[ "$(pane '#{alternate_on}')" = 0 ] || fail "the alternate screen is still on after Ctrl+C"
[ "$(pane '#{cursor_flag}')" = 1 ] || fail "the cursor is still hidden after Ctrl+C"
cmp -s "$work/stty.before" "$work/stty.after" || fail "the line settings changed after Ctrl+C"
echo "ok: Ctrl+C gives the terminal back"

# --- SIGTERM from outside -----------------------------------------------------------------
rm -f "$work/stty.after"
start_demo
sleep 0.5
shell_pid=$(cat "$work/shell.pid")
zep_pid=$(ps -o pid= --ppid "$shell_pid" | tr -d ' ' | head -1)
[ -n "$zep_pid" ] || fail "cannot find the demo's process"
kill -TERM "$zep_pid"
after_demo 143
[ "$(pane '#{alternate_on}')" = 0 ] || fail "the alternate screen is still on after SIGTERM"
cmp -s "$work/stty.before" "$work/stty.after" || fail "the line settings changed after SIGTERM"
echo "ok: SIGTERM gives the terminal back"
echo "terminal_tmux: 1 passed, 0 failed"
