#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# SPDX-FileCopyrightText: The zep developers

# The terminal front end as a person meets it, in tmux: zep started in its
# data directory without a display draws the picture in the terminal's
# alternate screen with the cursor hidden; + and - leave it running, a
# resize re-fits the picture, Esc ends it with status 0 and the terminal is
# given back as it was (screen, cursor, line settings), with the demo's
# console text printed after and a line on why there are no images. Ctrl+C and SIGTERM give the terminal back too.
# With standard input redirected Esc is read from the terminal all the same;
# without a controlling terminal to read keys from, a line says so.
#
# usage: terminal_tmux.sh ZEP ZEPTOOL
# Exit status 77 when tmux is not installed.
set -euo pipefail

zep=$(realpath "$1")
zeptool=$(realpath "$2")
. "$(dirname "$(realpath "$0")")/common.sh"
require_tools tmux md5sum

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
pane() { tmux_ display-message -p -t demo "$1"; }
pane_text() { tmux_ capture-pane -p -t demo; }
pane_shows() { pane_text | grep -q -- "$1"; }
# Waits until the pane's text matches a pattern.
wait_for() { wait_until "the pane never showed '$1'" pane_shows "$1"; }
alternate_screen() { [ "$(pane '#{alternate_on}')" = "$1" ]; }

# The demo's process, a child of the pane's shell, while it runs.
zep_pid=""
zep_started() {
  zep_pid=$(ps -o pid= --ppid "$(cat "$work/shell.pid")" | tr -d ' ' | head -1)
  [ -n "$zep_pid" ]
}
zep_ended() { ! ps -p "$zep_pid" >/dev/null; }

# The picture is on the screen: a good part of it in half blocks.
blocks=0
picture_shown() {
  alternate_screen 1 || fail "zep left the alternate screen"
  blocks=$(pane_text | grep -o '▀' | wc -l)
  seen="$blocks half blocks"
  [ "$blocks" -gt 200 ]
}

"$zeptool" data -o "$work/data" >/dev/null
# The demo runs in an interactive shell, as a person starts it; its status
# and the line settings are read afterwards by a command of their own (a
# shell abandons the rest of a command line when a job dies of SIGINT).
# start_demo [PREFIX [REDIRECTION]]: PREFIX runs the demo (setsid), REDIRECTION
# gives it another standard input.
start_demo() {
  rm -f "$work/shell.pid" "$work/stty.after"
  tmux_ send-keys -t demo "clear; stty -g > '$work/stty.before'; echo \$\$ > '$work/shell.pid'; ${1:-} '$zep' ${2:-}" Enter
  wait_until "the shell did not start the demo" line_written "$work/shell.pid"
  wait_until "zep did not start" zep_started
  wait_until "zep did not take the alternate screen" alternate_screen 1
  wait_until "zep drew no picture" picture_shown
}
after_demo() {
  # keys typed while the demo runs would be the demo's: wait for it to end
  wait_until "zep did not end" zep_ended
  tmux_ send-keys -t demo "echo status=\$?; stty -g > '$work/stty.after'" Enter
  wait_for "status=$1"
  wait_until "the shell did not write the line settings" line_written "$work/stty.after"
}

# --- Esc ---------------------------------------------------------------------------
tmux_ -f /dev/null new-session -d -s demo -x 100 -y 30 -c "$work/data" \
  "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER bash --norc --noprofile"
tmux_ send-keys -t demo "PS1='$ '" Enter
wait_for '^\$ *$'
start_demo
[ "$(pane '#{cursor_flag}')" = 0 ] || fail "the cursor is not hidden while the demo runs"
echo "ok: the picture shows ($blocks half blocks)"

# +, -, and keys whose escape sequences start with the Esc byte. The demo
# takes one key a frame: once the screen has changed many times after the
# keys, it has read them all and is still running.
last_picture=""
changes=0
pictures_after_keys=12
some_new_pictures() {
  alternate_screen 1 || fail "zep ended on +, - or a cursor or function key"
  local now
  now=$(pane_text | md5sum)
  if [ "$now" != "$last_picture" ]; then
    last_picture=$now
    changes=$((changes + 1))
  fi
  seen="$changes new pictures"
  [ "$changes" -ge "$pictures_after_keys" ]
}
tmux_ send-keys -t demo + + - Up Left F5 -
wait_until "the picture stopped changing after the keys" some_new_pictures
zep_started || fail "zep ended on +, - or a cursor or function key"
echo "ok: +, - and cursor and function keys leave the demo running"

# A smaller terminal: the picture is fitted again, 4:3 in cells twice as
# tall as wide (32 of the 48 columns, centred), and stays within it.
rightmost_block() {
  pane_text | sed 's/▀/X/g' | awk '{ sub(/[^X]*$/, ""); if (length($0) > w) w = length($0) } END { print w + 0 }'
}
# blocks_end_within FIRST LAST: the rightmost half block is in columns FIRST to LAST.
blocks_end_within() {
  alternate_screen 1 || fail "zep ended on the resize"
  local right
  right=$(rightmost_block)
  seen="half blocks up to column $right"
  [ "$right" -ge "$1" ] && [ "$right" -le "$2" ]
}
tmux_ resize-window -t demo -x 48 -y 12
wait_until "the picture was not re-fitted to 48 x 12" blocks_end_within 1 40
echo "ok: re-fitted to 48 x 12"
# And back (80 of the 100 columns): the terminal is settled at its old size
# before the demo ends.
tmux_ resize-window -t demo -x 100 -y 30
wait_until "the picture was not re-fitted to 100 x 30" blocks_end_within 49 90

tmux_ send-keys -t demo Escape
after_demo 0
alternate_screen 0 || fail "the alternate screen is still on after Esc"
[ "$(pane '#{cursor_flag}')" = 1 ] || fail "the cursor is still hidden after Esc"
cmp -s "$work/stty.before" "$work/stty.after" || fail "the line settings changed: $(cat "$work/stty.before") -> $(cat "$work/stty.after")"
pane_shows "Please spin your head for a moment" \
  || fail "the start-up message was not printed after the demo"
pane_shows '▀' && fail "the picture is left on the normal screen"
pane_text | grep -q 'moment\.\.\..*\$ ' && fail "the shell's prompt is glued to the demo's text"
# tmux 3.3 shows no images itself and lets none through by default: one line says so.
pane_shows "zep: inside tmux without allow-passthrough: half-blocks" \
  || fail "no line on why the picture is in half-blocks"
echo "ok: Esc ends with status 0 and gives the terminal back"

# --- Ctrl+C --------------------------------------------------------------------------
start_demo
tmux_ send-keys -t demo C-c
after_demo 130
alternate_screen 0 || fail "the alternate screen is still on after Ctrl+C"
[ "$(pane '#{cursor_flag}')" = 1 ] || fail "the cursor is still hidden after Ctrl+C"
cmp -s "$work/stty.before" "$work/stty.after" || fail "the line settings changed after Ctrl+C"
echo "ok: Ctrl+C gives the terminal back"

# --- SIGTERM from outside -----------------------------------------------------------------
start_demo
kill -TERM "$zep_pid"
after_demo 143
alternate_screen 0 || fail "the alternate screen is still on after SIGTERM"
cmp -s "$work/stty.before" "$work/stty.after" || fail "the line settings changed after SIGTERM"
echo "ok: SIGTERM gives the terminal back"
# --- standard input redirected ----------------------------------------------------------------
# The keys are read from the terminal all the same (/dev/tty).
start_demo "" "</dev/null"
tmux_ send-keys -t demo Escape
after_demo 0
alternate_screen 0 || fail "the alternate screen is still on after Esc with standard input redirected"
cmp -s "$work/stty.before" "$work/stty.after" || fail "the line settings changed with standard input redirected"
echo "ok: with standard input redirected, Esc is read from the terminal"
# Without a controlling terminal (setsid) nothing can be read: a line says so.
start_demo "setsid -w" "</dev/null"
# zep is setsid's child, in a session of its own.
setsid_pid=$zep_pid
zep_pid=$(pgrep -P "$setsid_pid" | head -1)
[ -n "$zep_pid" ] || zep_pid=$setsid_pid
kill -TERM "$zep_pid"
wait_until "zep did not end on SIGTERM" ended "$setsid_pid"
wait_for "zep: keys cannot be read"
echo "ok: without a terminal to read keys from, a line says so"
echo "terminal_tmux: 1 passed, 0 failed"
