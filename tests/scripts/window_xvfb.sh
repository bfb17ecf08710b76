#!/usr/bin/env bash
# The window as a person meets it, under a virtual X server: zep started in
# its data directory opens a window; a screenshot of the screen holds the
# demo's picture at 4:3; the picture keeps that shape when the window is
# resized; F11 and Alt+Enter toggle fullscreen and give the same window
# back (checked when a window manager, evilwm, is installed: fullscreen is
# the window manager's business); + and - leave the demo running; F12 saves
# the shown frame next to the data; Esc ends it with status 0.
#
# usage: window_xvfb.sh ZEP ZEPTOOL [DIR]   (screenshots are kept in DIR if given)
# Exit status 77 when a tool it needs is not installed.
set -euo pipefail

zep=$(realpath "$1")
zeptool=$(realpath "$2")
keep=${3:-}
. "$(dirname "$(realpath "$0")")/common.sh"
require_tools Xvfb import convert xdotool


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

# A data set whose picture is easy to find: the default font over a logo
# that fills the whole screen in blue (colour 1, 0000AA).
"$zeptool" data -o "$work/data" >/dev/null
convert -size 320x200 'xc:#0000AA' "$work/blue.png"
"$zeptool" logo encode "$work/blue.png" "$work/blue.png" "$work/blue.png" "$work/blue.png" \
  -o "$work/data" >/dev/null

start_xvfb
if command -v evilwm >/dev/null; then
  evilwm >/dev/null 2>&1 &
  wm_pid=$!
  sleep 0.5
fi

(cd "$work/data" && exec "$zep") >"$work/zep.out" 2>"$work/zep.err" &
zep_pid=$!
wait_for_zep_window
sleep 1

# The blue picture in a screenshot of the whole screen: everything that is
# not (nearly) colour 1 becomes black, and the black borders are trimmed.
# Prints "width height x y".
picture_in_screenshot() {
  import -window root "$work/$1.png"
  [ -n "$keep" ] && cp "$work/$1.png" "$keep/"
  convert "$work/$1.png" -fuzz 8% -fill black +opaque '#0000AA' -trim -format '%w %h %X %Y\n' info: | tr -d +
}
# Fails unless width:height is 4:3 within a pixel and the height is as expected.
check_four_to_three() {
  local what=$1 width=$2 height=$3 expected_height=$4
  local error=$((width * 3 - height * 4))
  [ "${error#-}" -le 4 ] || fail "$what: picture is ${width}x${height}, not 4:3"
  local off=$((height - expected_height))
  [ "${off#-}" -le 2 ] || fail "$what: picture is ${height} high, not ${expected_height}"
  echo "ok: $what: picture ${width}x${height} at 4:3"
}

read -r width height x y < <(picture_in_screenshot window)
check_four_to_three "new window" "$width" "$height" 480
geometry=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')
[ "$geometry" = 640x480 ] || fail "window is $geometry, not 640x480"

# A wide window: the picture fills its height and keeps its shape, centred.
xdotool windowsize "$window" 1000 500
sleep 1
read -r width height x y < <(picture_in_screenshot resized)
check_four_to_three "resized window" "$width" "$height" 500
window_x=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Position: \([0-9]*\),.*/\1/p')
offset=$((x - window_x - (1000 - width) / 2))
[ "${offset#-}" -le 2 ] || fail "picture at x=$x is not centred in the window at x=$window_x"

# Keys as a person types them.
xdotool windowfocus --sync "$window"
geometry_of() { xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p'; }
position_of() { xdotool getwindowgeometry "$window" | sed -n 's/.*Position: \([0-9,]*\).*/\1/p'; }
if [ -n "$wm_pid" ]; then
  before="$(position_of) $(geometry_of)"
  for toggle in F11 alt+Return; do
    xdotool key "$toggle"
    sleep 1
    [ "$(geometry_of)" = 1280x1024 ] || fail "$toggle: window is $(geometry_of), not the screen"
    read -r width height x y < <(picture_in_screenshot "fullscreen")
    check_four_to_three "fullscreen by $toggle" "$width" "$height" 960
    xdotool key "$toggle"
    sleep 1
    [ "$(position_of) $(geometry_of)" = "$before" ] \
      || fail "$toggle again: window is $(position_of) $(geometry_of), was $before"
  done
  echo "ok: F11 and Alt+Enter toggle fullscreen and give the window back"
else
  echo "skipped: fullscreen (no window manager installed)"
fi
xdotool key plus plus minus KP_Add KP_Subtract
sleep 0.5
kill -0 "$zep_pid" 2>/dev/null || fail "zep ended on + or -"
xdotool key F12
for _ in $(seq 50); do [ -f "$work/data/zep-0001.png" ] && break; sleep 0.1; done
[ -f "$work/data/zep-0001.png" ] || fail "F12 saved no screenshot"
size=$(identify -format '%w %h' "$work/data/zep-0001.png")
[ "$size" = "320 200" ] || fail "screenshot is $size, not 320 200"
grep -q "zep-0001.png" "$work/zep.err" || fail "zep did not say where the screenshot went"
echo "ok: F12 saved zep-0001.png"

xdotool key Escape
status=""
for _ in $(seq 50); do
  if ! kill -0 "$zep_pid" 2>/dev/null; then
    set +e
    wait "$zep_pid"
    status=$?
    set -e
    break
  fi
  sleep 0.1
done
zep_pid=""
[ -n "$status" ] || fail "zep did not end on Esc"
[ "$status" -eq 0 ] || fail "zep ended with status $status after Esc"
grep -q "Please spin your head for a moment" "$work/zep.out" || fail "no start-up message"
echo "ok: Esc ended zep with status 0"
echo "window_xvfb: 1 passed, 0 failed"
