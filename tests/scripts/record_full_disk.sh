#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# SPDX-FileCopyrightText: The zep developers

# Recording and writing data onto a small file system that fills up, as a
# person meets it on a full disk (a 1 MB tmpfs):
#  - a recording that cannot fit is refused before it starts, naming the
#    room it needs; --force tries anyway and fails without leaving anything;
#  - a PNG sequence that fills the disk leaves the old pictures as they
#    were and no new one;
#  - zeptool data that cannot fit leaves no directory it made.
#
# usage: record_full_disk.sh ZEPTOOL
# Exit status 77 when not run as root (mounting the tmpfs needs it).
set -euo pipefail

zeptool=$(realpath "$1")
. "$(dirname "$(realpath "$0")")/common.sh"
if [ "$(id -u)" -ne 0 ]; then
  echo "skipped: mounting a small tmpfs needs root"
  exit 77
fi

work=$(realpath "$(mktemp -d)")
small="$work/small"
mkdir "$small"
cleanup() {
  umount "$small" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  [ -f "$work/err" ] && sed 's/^/| /' "$work/err"
  exit 1
}
mount -t tmpfs -o size=1m tmpfs "$small" || { echo "skipped: cannot mount a tmpfs"; exit 77; }

"$zeptool" data -o "$work/data" >/dev/null

# run_zeptool STATUS ARGS...: runs zeptool and checks its status and that it
# said one line.
run_zeptool() {
  local expected=$1
  shift
  set +e
  "$zeptool" "$@" >/dev/null 2>"$work/err"
  status=$?
  set -e
  [ "$status" -eq "$expected" ] || fail "zeptool $*: status $status, not $expected"
  [ "$(grep -c 'zeptool:' "$work/err")" -eq 1 ] || fail "zeptool $*: not one message"
}
only_names() {
  local names
  names=$(ls -A "$small" | tr '\n' ' ')
  [ "$names" = "$* " ] || fail "the file system holds '$names', not '$* '"
}

echo "old recording" >"$small/x.raw"
# --- Refused before it starts ------------------------------------------------------
for out in x.raw x.y4m "x%04d.png"; do
  run_zeptool 1 record --data "$work/data" --frames 2000 -o "$small/$out"
  grep -q "it needs [0-9.]* MB but its file system has [0-9.]* [kM]B free (--force tries anyway)" \
    "$work/err" || fail "$out: the refusal does not say how much room it needs"
  only_names x.raw
done

# --- Tried anyway -----------------------------------------------------------------
run_zeptool 1 record --data "$work/data" --frames 2000 --force -o "$small/x.raw"
grep -q "cannot write .*x.raw: No space left on device" "$work/err" || fail "no full disk said"
[ "$(cat "$small/x.raw")" = "old recording" ] || fail "the old recording was not kept"
only_names x.raw

# --- A PNG sequence that does not fit is all or nothing --------------------------
echo "old picture 1" >"$small/x0001.png"
echo "old picture 7" >"$small/x0007.png"
run_zeptool 1 record --data "$work/data" --frames 2000 --force --scale 2 -o "$small/x%04d.png"
grep -q "cannot write .*$small/x[0-9]\{4\}\.png.*: No space left on device" "$work/err" ||
  fail "no full disk said for a picture by its own name"
! grep -q "/\.x\.png\." "$work/err" || fail "the pictures' hidden directory was named"
[ "$(cat "$small/x0001.png")" = "old picture 1" ] || fail "an old picture was replaced"
[ "$(cat "$small/x0007.png")" = "old picture 7" ] || fail "an old picture was replaced"
only_names x.raw x0001.png x0007.png

# In place, the pictures written so far stay, as the option says.
run_zeptool 1 record --data "$work/data" --frames 2000 --force --scale 2 --in-place \
  -o "$small/x%04d.png"
! grep -q "old picture 7" "$small/x0007.png" || fail "--in-place kept an old picture"
rm "$small"/x0*.png

# --- zeptool data -------------------------------------------------------------------
# The room left is smaller than the data set, with a file to fill it.
head -c $((1024 * 1024 - 16 * 1024)) /dev/zero >"$small/filler" 2>/dev/null || true
run_zeptool 1 data -o "$small/new/set"
grep -q "free (--force tries anyway)" "$work/err" || fail "data: no room said"
run_zeptool 1 data --force -o "$small/new/set"
[ ! -e "$small/new" ] || fail "data left a directory it made"
only_names filler x.raw

echo "record_full_disk: all passed"
