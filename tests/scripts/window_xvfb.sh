#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# SPDX-FileCopyrightText: The zep developers

# The window as a person meets it, under a virtual X server: zep started in
# its data directory opens a window; a screenshot of the screen holds the
# demo's picture at 4:3; the picture keeps that shape when the window is
# resized; F11 and Alt+Enter toggle fullscreen and give the same window
# back, first on the bare server (no window manager: zep covers the screen
# itself), then under a window manager (evilwm) when one is installed, where
# fullscreen switches to the 70 Hz mode the screen is given (a whole multiple
# of the demo's rate) and leaving gives the desktop its mode back; a
# --scale too large for the screen opens a window that fits, with a
# message; a share link played with zeptool play LINK, paused with F9 and
# taken to a position with Home, Right and Left, shows the frame
# zeptool record --link LINK --from records there, and F10 the one after it;
# + and - leave the demo
# running; F12 saves the shown frame next to the data; Esc ends it with
# status 0.
#
# The window is the one of a machine without a graphics card, whatever this
# machine has: the virtual server offers no direct rendering, so zep finds
# that OpenGL would be drawn on the CPU, loads no OpenGL library and draws
# into the window's framebuffer itself.
#
# usage: window_xvfb.sh ZEP ZEPTOOL [DIR]   (screenshots are kept in DIR if given)
# Exit status 77 when a tool it needs (or python3's numpy or PIL) is not installed.
set -euo pipefail

zep=$(realpath "$1")
zeptool=$(realpath "$2")
keep=${3:-}
. "$(dirname "$(realpath "$0")")/common.sh"
require_tools Xvfb import convert identify md5sum xdotool xwininfo xrandr /usr/bin/python3
/usr/bin/python3 -c 'import numpy, PIL' 2>/dev/null || {
  echo "skipped: python3-numpy or python3-pil is not installed"
  exit 77
}
# zep chooses its drawing path itself (a renderer named here would be tried).
unset SDL_RENDER_DRIVER

work=$(mktemp -d)
xvfb_pid=""
wm_pid=""
zep_pid=""
cleanup() {
  [ -n "$zep_pid" ] && kill "$zep_pid" 2>/dev/null || true
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  [ -f "$work/zep.err" ] && sed 's/^/zep: /' "$work/zep.err"
  exit 1
}
zep_alive() { running "$zep_pid" || fail "zep ended"; }

# A data set whose picture is easy to find: the default font over a logo
# that fills the whole screen in blue (colour 1, 0000AA).
"$zeptool" data -o "$work/data" >/dev/null
convert -size 320x200 'xc:#0000AA' "$work/blue.png"
"$zeptool" logo encode "$work/blue.png" "$work/blue.png" "$work/blue.png" "$work/blue.png" \
  -o "$work/data" >/dev/null

start_xvfb

# The blue picture in a screenshot of the whole screen: everything that is
# not (nearly) colour 1 becomes black, and the black borders are trimmed.
# Sets width, height, x and y.
picture_in_screenshot() {
  import -window root "$work/$1.png"
  [ -n "$keep" ] && cp "$work/$1.png" "$keep/"
  read -r width height x y < <(convert "$work/$1.png" -fuzz 8% -fill black +opaque '#0000AA' \
    -trim -format '%w %h %X %Y\n' info: | tr -d +)
}
# picture_shown NAME HEIGHT: a screenshot (NAME.png) holds the picture at
# 4:3 (within a pixel) and HEIGHT high (within two).
picture_shown() {
  zep_alive
  picture_in_screenshot "$1"
  seen="picture ${width}x${height}"
  local error=$((width * 3 - height * 4))
  local off=$((height - $2))
  [ "${error#-}" -le 4 ] && [ "${off#-}" -le 2 ]
}
geometry_of() { xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p'; }
position_of() { xdotool getwindowgeometry "$window" | sed -n 's/.*Position: \([0-9,]*\).*/\1/p'; }
# window_is GEOMETRY [POSITION]
window_is() {
  zep_alive
  seen="$(position_of) $(geometry_of)"
  [ "$(geometry_of)" = "$1" ] && { [ -z "${2:-}" ] || [ "$(position_of)" = "$2" ]; }
}

focused() {
  zep_alive
  seen="focus on $(xdotool getwindowfocus -f)"
  [ "$(xdotool getwindowfocus -f)" = "$window" ]
}
# The window as the X server has it (not as SDL believes it): "X,Y WxH".
server_geometry() {
  xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
    /Width:/ {w=$2} /Height:/ {h=$2} END {print x "," y " " w "x" h}'
}
server_window_is() {
  zep_alive
  seen=$(server_geometry)
  [ "$seen" = "$1" ]
}
# The screen's mode now, by name.
screen_mode() { xrandr | awk '$2 ~ /\*/ {print $1}'; }
screen_mode_is() {
  zep_alive
  seen="mode $(screen_mode)"
  [ "$(screen_mode)" = "$1" ]
}
# toggle_fullscreen_and_back NAME HEIGHT MODE: F11 and Alt+Enter each fill
# the screen with the 4:3 picture, in the screen's mode MODE, and give the
# window back where and as large as it was, the picture HEIGHT high again,
# and the screen its mode.
toggle_fullscreen_and_back() {
  local before toggle desktop_mode
  before=$(server_geometry)
  desktop_mode=$(screen_mode)
  for toggle in F11 alt+Return; do
    xdotool key "$toggle"
    wait_until "$1, $toggle: the window did not cover the screen" server_window_is "0,0 1280x1024"
    wait_until "$1, $toggle: the screen is not in mode $3" screen_mode_is "$3"
    wait_until "$1, fullscreen by $toggle: no 4:3 picture 960 high" picture_shown "$1-full" 960
    echo "ok: $1: fullscreen by $toggle: window 1280x1024 in mode $3, picture ${width}x${height} at 4:3"
    xdotool key "$toggle"
    wait_until "$1, $toggle again: the window did not come back as $before" \
      server_window_is "$before"
    wait_until "$1, $toggle again: the screen did not get its mode back" \
      screen_mode_is "$desktop_mode"
    wait_until "$1, back from $toggle: no 4:3 picture $2 high" picture_shown "$1-back" "$2"
  done
  echo "ok: $1: F11 and Alt+Enter give the window back as $before, the screen its mode"
}

# On the bare server: nothing manages the window, zep covers the screen itself.
(cd "$work/data" && exec "$zep") >"$work/zep.out" 2>"$work/zep.err" &
zep_pid=$!
wait_for_zep_window
wait_until "bare server: no 4:3 picture 480 high" picture_shown bare 480
opengl_libraries=$(awk '{ print $6 }' "/proc/$zep_pid/maps" | sort -u |
  grep -E '/(libGL|libGLX|libEGL|libLLVM|libgallium)[^/]*$|/dri/' || true)
[ -z "$opengl_libraries" ] || fail "zep loaded OpenGL without a graphics card:" $opengl_libraries
echo "ok: no OpenGL library loaded on a server without direct rendering"
xdotool windowfocus "$window"
wait_until "bare server: the window did not get the keyboard focus" focused
toggle_fullscreen_and_back "bare server" 480 1280x1024
xdotool key Escape
wait_for_exit "$zep_pid"
zep_pid=""
[ "$status" -eq 0 ] || fail "zep ended with status $status after Esc on the bare server"

# A window four times the screen's size opens as large as fits, and says
# so; --stats prints the pacing figures when it ends.
"$zeptool" play --window --stats --data "$work/data" --scale 16 >"$work/big.out" \
  2>"$work/zep.err" &
zep_pid=$!
wait_for_zep_window
wait_until "--scale 16: the window is not 1280x960" server_window_is "0,32 1280x960"
grep -q "a 5120x3840 window does not fit the screen (1280x1024 usable); it opens at 1280x960" \
  "$work/zep.err" || fail "--scale 16: no message that the window was fitted"
echo "ok: --scale 16 on a 1280x1024 screen: a 1280x960 window and a message"
xdotool windowfocus "$window"
wait_until "--scale 16: the window did not get the keyboard focus" focused
xdotool key Escape
wait_for_exit "$zep_pid"
zep_pid=""
[ "$status" -eq 0 ] || fail "zeptool play ended with status $status after Esc"
stats='zep: free refreshes=[0-9]+ .* judder_rms_ms=[0-9.]+ judder_max_ms=[0-9.]+ cadence=([0-9,*]+|irregular) '
grep -Eq "$stats" "$work/zep.err" || fail "--stats: no pacing figures with judder and cadence"
echo "ok: --stats: $(grep -Eo 'judder_rms_ms=.* cadence=[^ ]*' "$work/zep.err")"

# A share link played in the window (zeptool play LINK), paused with F9 and
# taken to a position with Home, Right and Left: the picture, once two
# captures agree, is the frame those keys lead to, read at each source
# pixel's centre, as zeptool record --link LINK --from records it, and not
# a frame beside it; F10 then steps to the next one.
link=$(share_link "$zeptool")
"$zeptool" record --link "$link" --from $((SEEK_FRAME - 5)) --frames 11 -o "$work/link.raw" \
  >/dev/null
"$zeptool" play --window --scale 2 "$link" >"$work/link.out" 2>"$work/zep.err" &
zep_pid=$!
wait_for_zep_window
wait_until "the link's window is not 640x480" window_is 640x480
xdotool windowfocus "$window"
wait_until "the link's window did not get the keyboard focus" focused
xdotool key "${SEEK_KEYS[@]}"
# shows_seek_frame N: frame N of link.raw, once two captures agree.
shows_seek_frame() {
  zep_alive
  import -window "$window" "$work/seek-a.png"
  import -window "$window" "$work/seek-b.png"
  if ! cmp -s <(convert "$work/seek-a.png" rgb:-) <(convert "$work/seek-b.png" rgb:-); then
    seen="the picture still changes"
    return 1
  fi
  # No colour of the demo's as the background: the picture fills the window.
  seen=$(/usr/bin/python3 "$(dirname "$(realpath "$0")")/terminal_window_frames.py" \
    "$work/seek-b.png" "$work/link.raw" '#123456' --frame "$1" 2>&1)
}
wait_until "${SEEK_KEYS[*]}: the window does not show the link's frame $SEEK_FRAME" \
  shows_seek_frame 5
[ -n "$keep" ] && cp "$work/seek-b.png" "$keep/"
echo "ok: zeptool play LINK, ${SEEK_KEYS[*]}: the link's frame $SEEK_FRAME (${seen#*: })"
xdotool key F10
wait_until "F10: the window does not show the link's frame $((SEEK_FRAME + 1))" shows_seek_frame 6
echo "ok: F10: the link's frame $((SEEK_FRAME + 1)) (${seen#*: })"
# Paused, Esc waits for the demo's next key check: F9 goes on first.
xdotool key F9 Escape
wait_for_exit "$zep_pid"
zep_pid=""
[ "$status" -eq 0 ] || fail "zeptool play LINK ended with status $status after Esc"

# A window manager announces itself on the root window once it manages it.
wm_ready() {
  running "$wm_pid" || fail "evilwm ended: $(tail -1 "$work/evilwm.log")"
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}
# The screen lists a 70 Hz mode (the virtual server's own mode has no rate):
# fullscreen takes it, as a monitor's 70 Hz mode.
xrandr --newmode zep70 127.39 1280 1368 1496 1712 1024 1027 1034 1063 -hsync +vsync
xrandr --addmode screen zep70
if command -v evilwm >/dev/null && command -v xprop >/dev/null; then
  evilwm >"$work/evilwm.log" 2>&1 &
  wm_pid=$!
  wait_until "evilwm did not take the screen" wm_ready
fi

(cd "$work/data" && exec "$zep") >"$work/zep.out" 2>"$work/zep.err" &
zep_pid=$!
wait_for_zep_window
wait_until "new window: no 4:3 picture 480 high" picture_shown window 480
echo "ok: new window: picture ${width}x${height} at 4:3"
window_is 640x480 || fail "window is $(geometry_of), not 640x480"

# A wide window: the picture fills its height and keeps its shape, centred.
xdotool windowsize "$window" 1000 500
wait_until "the window did not become 1000x500" window_is 1000x500
wait_until "resized window: no 4:3 picture 500 high" picture_shown resized 500
echo "ok: resized window: picture ${width}x${height} at 4:3"
window_x=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Position: \([0-9]*\),.*/\1/p')
offset=$((x - window_x - (1000 - width) / 2))
[ "${offset#-}" -le 2 ] || fail "picture at x=$x is not centred in the window at x=$window_x"

# Keys as a person types them.
xdotool windowfocus "$window"
wait_until "the window did not get the keyboard focus" focused
if [ -n "$wm_pid" ]; then
  toggle_fullscreen_and_back "window manager" 500 zep70
  grep -q "fullscreen at 1280x1024 and 70 Hz, the demo's own 70.086 Hz" "$work/zep.err" ||
    fail "no word that fullscreen switched to the 70 Hz mode"
else
  echo "skipped: fullscreen under a window manager (none installed)"
fi

# The demo takes one key a frame: once the window has shown many new
# pictures after the keys, the demo has read them all and is still running.
last_picture=""
changes=0
window_picture_changed() {
  zep_alive
  local now
  now=$(import -window "$window" ppm:- | md5sum)
  [ "$now" = "$last_picture" ] && return 1
  last_picture=$now
  changes=$((changes + 1))
  seen="$changes new pictures"
}
pictures_after_keys=12
some_new_pictures() {
  window_picture_changed || true
  [ "$changes" -ge "$pictures_after_keys" ]
}
xdotool key plus plus minus KP_Add KP_Subtract
wait_until "the window stopped changing after + and -" some_new_pictures
zep_alive
echo "ok: + and - leave the demo running ($changes new pictures after them)"

# zep tells where the screenshot went once the file is written whole.
screenshot_told() {
  zep_alive
  grep -q "zep-0001.png" "$work/zep.err"
}
xdotool key F12
wait_until "zep did not say it saved a screenshot" screenshot_told
[ -f "$work/data/zep-0001.png" ] || fail "F12 saved no screenshot"
size=$(identify -format '%w %h' "$work/data/zep-0001.png")
[ "$size" = "320 200" ] || fail "screenshot is $size, not 320 200"
echo "ok: F12 saved zep-0001.png"

xdotool key Escape
wait_for_exit "$zep_pid"
zep_pid=""
[ "$status" -eq 0 ] || fail "zep ended with status $status after Esc"
grep -q "Please spin your head for a moment" "$work/zep.out" || fail "no start-up message"
echo "ok: Esc ended zep with status 0"
echo "window_xvfb: 1 passed, 0 failed"
