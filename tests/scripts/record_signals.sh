#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# SPDX-FileCopyrightText: The zep developers

# zeptool record stopped as a person stops it, with signals sent to the real
# process once it has written frames:
#  - Ctrl-C (SIGINT) finishes a complete file of the frames so far under the
#    name (raw, Y4M, MP4, Matroska and GIF read back by ffprobe, a PNG
#    sequence), says how many it holds and ends with status 3;
#  - SIGTERM and SIGHUP abandon the recording: the old file stays as it
#    was, nothing else is left, status 128 + the signal; a second Ctrl-C
#    abandons a recording whose write waits for a stalled reader;
#  - a FIFO whose reader leaves, and `-o - | head -c 1`: one calm line and
#    status 4;
#  - /dev/zero as the scroll text is refused at once, naming it.
#
# usage: record_signals.sh ZEPTOOL
set -euo pipefail

zeptool=$(realpath "$1")
. "$(dirname "$(realpath "$0")")/common.sh"
require_tools ffprobe

work=$(realpath "$(mktemp -d)")
pid=""
stalled_reader=""
cleanup() {
  if [ -n "$pid" ] && running "$pid"; then kill -KILL "$pid" 2>/dev/null || true; fi
  if [ -n "$stalled_reader" ] && running "$stalled_reader"; then kill "$stalled_reader" || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  [ -f "$work/err" ] && sed 's/^/| /' "$work/err"
  exit 1
}
# Background jobs of a script ignore SIGINT unless they run under job
# control; zeptool keeps a signal ignored that it was started with.
set -m

"$zeptool" data -o "$work/data" >/dev/null
out="$work/out"
mkdir "$out"

# The largest file under $out that process $pid has open holds at least $1
# bytes (the unnamed file a recording is written into counts).
output_holds() {
  local fd target size best=0
  for fd in /proc/"$pid"/fd/*; do
    target=$(readlink "$fd" 2>/dev/null) || continue
    case $target in
      "$out"/*) size=$(stat -L -c %s "$fd" 2>/dev/null || echo 0)
                [ "$size" -gt "$best" ] && best=$size ;;
    esac
  done
  seen="$best bytes"
  [ "$best" -ge "$1" ]
}
# The hidden directory of a PNG sequence holds at least $1 pictures.
pictures_made() {
  local count
  count=$(find "$out" -mindepth 2 -name '*.png' | wc -l)
  seen="$count pictures"
  [ "$count" -ge "$1" ]
}

# start NAME ARGS...: zeptool record in the background into $out/NAME.
start() {
  local name=$1
  shift
  "$zeptool" record --data "$work/data" --force "$@" -o "$out/$name" >/dev/null 2>"$work/err" &
  pid=$!
}
# finish_with STATUS: waits for the recording and checks its status and
# that it said one line.
finish_with() {
  wait_for_exit "$pid"
  [ "$status" -eq "$1" ] || fail "status $status, not $1"
  [ "$(wc -l <"$work/err")" -eq 1 ] || fail "not one line on standard error"
}
# The frames a stopped recording says it holds.
frames_said() {
  sed -n 's/^zeptool: stopped by Ctrl-C: \([0-9]*\) of [0-9]* frames written to .*/\1/p' "$work/err"
}
only_names() {
  local names
  names=$(ls -A "$out" | tr '\n' ' ')
  [ "$names" = "$* " ] || fail "the directory holds '$names', not '$* '"
}

# --- Ctrl-C keeps a complete file ----------------------------------------------
start stop.raw --frames 100000
wait_until "no frames written" output_holds $((3 * 64000))
kill -INT "$pid"
finish_with 3
frames=$(frames_said)
[ -n "$frames" ] && [ "$frames" -ge 3 ] || fail "no frame count said"
[ "$(stat -c %s "$out/stop.raw")" -eq $((frames * 64000)) ] || fail "stop.raw is not $frames frames"
only_names stop.raw
rm "$out/stop.raw"

start stop.y4m --frames 100000 --scale 1
wait_until "no frames written" output_holds $((3 * 96006))
kill -INT "$pid"
finish_with 3
frames=$(frames_said)
header=$(head -1 "$out/stop.y4m" | wc -c)
[ "$(stat -c %s "$out/stop.y4m")" -eq $((header + frames * 96006)) ] || fail "stop.y4m is not $frames frames"
rm "$out/stop.y4m"

# Videos: every frame said is in the file, which ffprobe reads without a
# complaint (MP4 moves its index to the front as it finishes).
for video in stop.mp4 stop.mkv; do
  start "$video" --frames 100000 --scale 4
  wait_until "no frames written to $video" output_holds 20000
  kill -INT "$pid"
  finish_with 3
  frames=$(frames_said)
  counted=$(ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames \
    -of csv=p=0 "$out/$video" 2>"$work/probe") || fail "ffprobe cannot read $video"
  [ ! -s "$work/probe" ] || fail "ffprobe complains about $video: $(head -1 "$work/probe")"
  [ "$counted" = "$frames" ] || fail "$video holds $counted frames, not $frames"
  only_names "$video"
  rm "$out/$video"
done

# A GIF keeps every second frame and ends with its trailer.
start stop.gif --frames 100000 --scale 4
wait_until "no frames written to stop.gif" output_holds 20000
kill -INT "$pid"
finish_with 3
frames=$(frames_said)
counted=$(ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames \
  -of csv=p=0 "$out/stop.gif" 2>"$work/probe") || fail "ffprobe cannot read stop.gif"
[ "$counted" = $(((frames + 1) / 2)) ] || fail "stop.gif holds $counted pictures of $frames frames"
[ "$(tail -c 1 "$out/stop.gif" | od -An -tx1 | tr -d ' ')" = 3b ] || fail "stop.gif has no trailer"
rm "$out/stop.gif"

start "stop%04d.png" --frames 100000
wait_until "no pictures written" pictures_made 3
kill -INT "$pid"
finish_with 3
frames=$(frames_said)
[ "$(ls "$out" | grep -c '^stop[0-9]*\.png$')" -eq "$frames" ] || fail "not $frames pictures"
[ -f "$out/stop$(printf %04d $((frames - 1))).png" ] || fail "the last picture is missing"
[ -z "$(find "$out" -mindepth 1 -name '.*')" ] || fail "a hidden file or directory is left"
rm "$out"/stop*.png

# --- SIGTERM and SIGHUP abandon ------------------------------------------------
for signal in TERM HUP; do
  echo "old $signal" >"$out/kept.raw"
  start kept.raw --frames 100000
  wait_until "no frames written ($signal)" output_holds $((3 * 64000))
  kill -"$signal" "$pid"
  case $signal in TERM) finish_with 143 ;; HUP) finish_with 129 ;; esac
  grep -q "^zeptool: SIG$signal: recording abandoned after [0-9]* frames, .*kept.raw left as it was\$" \
    "$work/err" || fail "$signal: the message does not say what happened"
  [ "$(cat "$out/kept.raw")" = "old $signal" ] || fail "$signal: the old file was not kept"
  only_names kept.raw
done

# --- A second Ctrl-C gets out of a write that waits for a stalled reader -------
# The process waits in a write to the pipe.
in_pipe_write() {
  seen=$(cat /proc/"$pid"/wchan 2>/dev/null || true)
  case $seen in *pipe_write*) return 0 ;; *) return 1 ;; esac
}
# No SIGINT waits to be delivered to the process.
sigint_taken() {
  local masks
  masks=$(sed -n 's/^\(Sig\|Shd\)Pnd:[[:space:]]*//p' /proc/"$pid"/status)
  seen="pending $masks"
  for mask in $masks; do (((16#$mask & 2) == 0)) || return 1; done
}
mkfifo "$out/stall.y4m"
sleep 1000 <"$out/stall.y4m" &
stalled_reader=$!
start stall.y4m --frames 100000
wait_until "the recording never waited for its reader" in_pipe_write
kill -INT "$pid"
wait_until "the first Ctrl-C was not delivered" sigint_taken
running "$pid" || fail "the first Ctrl-C ended a recording that waits for its reader"
kill -INT "$pid"
finish_with 130
kill "$stalled_reader"
wait "$stalled_reader" 2>/dev/null || true
grep -q '^zeptool: a second Ctrl-C: recording abandoned after [0-9]* frames sent to .*stall.y4m$' \
  "$work/err" || fail "the second Ctrl-C does not say what happened"
rm "$out/stall.y4m"

echo "old pictures" >"$out/seq0000.png"
start "seq%04d.png" --frames 100000
wait_until "no pictures written" pictures_made 3
kill -TERM "$pid"
finish_with 143
[ "$(cat "$out/seq0000.png")" = "old pictures" ] || fail "the old picture was replaced"
only_names kept.raw seq0000.png
rm "$out"/*

# --- A reader that goes away ------------------------------------------------------
mkfifo "$out/p.y4m"
head -c 100000 <"$out/p.y4m" >/dev/null &
reader=$!
start p.y4m --frames 3000
finish_with 4
wait "$reader"
grep -q '^zeptool: the reader of .*p.y4m went away after [0-9]* frames\?$' "$work/err" ||
  fail "the FIFO's closing is not told calmly"

set +e
"$zeptool" record --data "$work/data" --frames 3000 -o - 2>"$work/err" | head -c 1 >/dev/null
status=${PIPESTATUS[0]}
set -e
[ "$status" -eq 4 ] || fail "status $status with head -c 1, not 4"
# (The demo's own console text goes to standard error here too.)
grep -q 'zeptool: the reader of standard output went away after [0-9]* frames\?$' "$work/err" ||
  fail "the closed pipe is not told calmly"
[ "$(grep -o 'zeptool:' "$work/err" | wc -l)" -eq 1 ] || fail "more than one message for a closed pipe"
! grep -qi 'broken pipe' "$work/err" || fail "a closed pipe is told as an error"

# --- A scroll text that never ends ---------------------------------------------
set +e
"$zeptool" record --data "$work/data" --text /dev/zero --frames 5 -o "$out/a.raw" 2>"$work/err"
status=$?
set -e
[ "$status" -eq 2 ] || fail "status $status for /dev/zero as the text, not 2"
grep -q '/dev/zero' "$work/err" || fail "the refusal does not name /dev/zero"
[ -z "$(ls -A "$out" | grep -v '^p.y4m$')" ] || fail "something was written for a refused text"

echo "record_signals: all passed"
