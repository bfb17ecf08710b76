# SPDX-License-Identifier: GPL-2.0-or-later
# SPDX-FileCopyrightText: The zep developers
#
# The real terminals zeptool is shown in, under the virtual X server of
# common.sh (sourced first; the sourcing script sets `work` and defines
# fail()): xterm -ti vt340 (sixel) and plain xterm (half-blocks), kitty
# (kitty graphics, on Mesa's software renderer), mlterm with its own
# colours (sixel on a white background), tmux in xterm without passthrough
# (half-blocks), with passthrough and two panes (sixel in zep's pane, the
# other a shell) and GNU screen in xterm (half-blocks). Sourced, not run.
#
# start_terminal KIND COLUMNSxROWS ARGS... runs `zeptool play --terminal
# --stats ARGS...` in the data directory $work/data, in that terminal; it
# sets term_pid, window, background (the colour around the picture),
# reader (the flags terminal_window_frames.py reads the picture with),
# cell (an xterm's cell in pixels) and zep_command. The status lands in $work/status, the stats line in
# $work/zep.err.

REAL_TERMINALS=(xterm-vt340 xterm kitty mlterm tmux tmux-passthrough screen)

# The tools each kind needs.
real_terminal_tools() {
  case "$1" in
    kitty) echo kitty ;;
    mlterm) echo mlterm ;;
    tmux | tmux-passthrough) echo xterm tmux ;;
    screen) echo xterm screen ;;
    *) echo xterm ;;
  esac
}

term_pid=""
window=""
multiplexer_socket="zep-real-$$"
tmux_() { bounded tmux -L "$multiplexer_socket" "$@"; }
screen_() { bounded screen -S "$multiplexer_socket" "$@"; }

stop_terminal() {
  tmux_ kill-server 2>/dev/null || true
  screen_ -X quit >/dev/null 2>&1 || true
  if [ -n "$term_pid" ]; then
    kill "$term_pid" 2>/dev/null || true
    wait "$term_pid" 2>/dev/null || true
  fi
  term_pid=""
  window=""
}

terminal_window_shown() {
  running "$term_pid" || fail "the terminal ended early"
  window=$(bounded xdotool search --onlyvisible --name "^$terminal_title\$" 2>/dev/null | head -1 || true)
  [ -n "$window" ]
}

# The shell of a multiplexer's pane is ready: its prompt shows.
pane_prompt() { tmux_ capture-pane -p -t "$1" | grep -q '^\$ *$'; }
screen_prompt() {
  screen_ -X hardcopy "$work/screen.txt" 2>/dev/null && grep -q '^\$ *$' "$work/screen.txt"
}

# An xterm's cell in pixels (its border is 2 pixels all round).
xterm_cell() {
  local WIDTH HEIGHT
  eval "$(xdotool getwindowgeometry --shell "$window" | grep -E '^(WIDTH|HEIGHT)=')"
  awk -v w="$WIDTH" -v h="$HEIGHT" -v c="$1" -v r="$2" \
    'BEGIN { printf "%.3fx%.3f", (w - 4) / c, (h - 4) / r }'
}

start_terminal() {
  local kind=$1 size=$2
  shift 2
  local columns=${size%x*} rows=${size#*x}
  terminal_title="zep-$kind-$$-$size"
  rm -f "$work/status" "$work/zep.err"
  zep_command="cd '$work/data' && env -u DISPLAY '$zeptool' play --terminal --stats $* 2>'$work/zep.err'; echo \$? >'$work/status'"
  background='#123456'
  reader=()
  local shell="env PS1='$ ' bash --norc --noprofile"
  case "$kind" in
    xterm-vt340)
      xterm -ti vt340 -geometry "$size" -bg "$background" -fg white -title "$terminal_title" \
        -e sh -c "$zep_command; exec sleep 600" &
      ;;
    xterm)
      xterm -tn xterm-256color -geometry "$size" -bg "$background" -fg white \
        -title "$terminal_title" -e sh -c "$zep_command; exec sleep 600" &
      ;;
    kitty)
      kitty --config NONE -o background="$background" -o remember_window_size=no \
        -o initial_window_width="${columns}c" -o initial_window_height="${rows}c" \
        -o window_padding_width=0 -T "$terminal_title" sh -c "$zep_command; exec sleep 600" \
        >"$work/kitty.log" 2>&1 &
      ;;
    mlterm)
      # Its own colours (black on white); no scroll bar beside the picture.
      background='#ffffff'
      reader=(--four-three)
      mlterm -g "$size" -O none -T "$terminal_title" -e sh -c "$zep_command; exec sleep 600" &
      ;;
    tmux | tmux-passthrough)
      local passthrough=off outer=()
      if [ "$kind" = tmux-passthrough ]; then
        passthrough=on
        outer=(-ti vt340)
      fi
      # With passthrough, a status line with nothing in it that changes (no
      # clock, no command's name), to be seen unchanged after zep; without,
      # none (the picture takes every row of the window).
      {
        echo "set -g allow-passthrough $passthrough"
        if [ "$passthrough" = on ]; then
          printf 'set -g %s ""\n' status-left status-right window-status-format \
            window-status-current-format
        else
          echo "set -g status off"
        fi
      } >"$work/tmux.conf"
      xterm "${outer[@]}" -tn xterm-256color -geometry "$size" -bg "$background" -fg white \
        -title "$terminal_title" -e tmux -L "$multiplexer_socket" -f "$work/tmux.conf" \
        new-session -s zep "$shell" &
      ;;
    screen)
      printf 'startup_message off\n' >"$work/screen.conf"
      xterm -tn xterm-256color -geometry "$size" -bg "$background" -fg white \
        -title "$terminal_title" -e screen -S "$multiplexer_socket" -c "$work/screen.conf" \
        sh -c "$shell" &
      ;;
    *) fail "no such terminal: $kind" ;;
  esac
  term_pid=$!
  window=""
  wait_until "no $kind window appeared" terminal_window_shown
  case "$kind" in
    xterm* | tmux* | screen) cell=$(xterm_cell "$columns" "$rows") ;;
  esac
  case "$kind" in
    xterm | tmux | screen) reader=(--blocks "$cell") ;;
  esac
  case "$kind" in
    tmux | tmux-passthrough)
      zep_pane=zep:0.0
      wait_until "tmux's shell did not start" pane_prompt "$zep_pane"
      if [ "$kind" = tmux-passthrough ]; then
        # zep in the right one of two panes, wide enough (70 %) for the
        # picture's 320 columns.
        tmux_ split-window -h -l 70% -t zep "$shell"
        zep_pane=zep:0.1
        wait_until "the second pane's shell did not start" pane_prompt "$zep_pane"
      fi
      title_before=$(tmux_ display-message -p -t "$zep_pane" '#{pane_title}')
      ;;
    screen)
      wait_until "screen's shell did not start" screen_prompt
      title_before=$(screen_ -Q title)
      ;;
  esac
}

# Runs zep in the multiplexer's pane (the other kinds ran it at once).
start_zep_in_pane() {
  case "$1" in
    tmux | tmux-passthrough) tmux_ send-keys -t "$zep_pane" "clear; $zep_command" Enter ;;
    screen) screen_ -X stuff "clear; $zep_command$(printf '\r')" ;;
  esac
}

# Keys go to the focused window: xterm ignores keys sent to it by others.
press() {
  bounded xdotool windowfocus --sync "$window" 2>/dev/null || true
  bounded xdotool key "$1"
}

# capture FILE: the terminal's window as PNG.
capture() { bounded import -window "$window" "$1" 2>/dev/null; }

# Reading the picture back (terminal_window_frames.py) from $native_raw
# ($work/native.raw unless set).
real_terminal_scripts=$(dirname "$(realpath "${BASH_SOURCE[0]}")")
native_raw=""
# read_back FILE: the picture in a capture; sets `seen`, returns the reader's status.
read_back() {
  local status=0 file=$1
  shift
  seen=$(/usr/bin/python3 "$real_terminal_scripts/terminal_window_frames.py" "$file" \
    "${native_raw:-$work/native.raw}" "$background" "${reader[@]}" "$@" 2>&1) || status=$?
  return "$status"
}
# Something the size of the picture (its frame is read once paused, so
# that the demo's clock stands still while the half-blocks' colours are
# worked out).
picture_up() { capture "$work/now.png" && read_back "$work/now.png" --box-only; }
# (SECONDS counts whole seconds: 4 of them are at least 3 s.)
three_seconds_on() { [ "$SECONDS" -ge $((up_since + 4)) ]; }
# Paused, the picture stands still: two captures alike, and it is one of
# the demo's frames (ARGS: more of the reader's flags).
paused_picture() {
  capture "$work/a.png" && capture "$work/b.png" || return 1
  if ! cmp -s <(convert "$work/a.png" rgb:-) <(convert "$work/b.png" rgb:-); then
    seen="the picture still changes"
    return 1
  fi
  read_back "$work/b.png" "$@"
}
