#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# SPDX-FileCopyrightText: The zep developers

# zep's Debian source and binary packages, built from this checkout's
# tracked files by dpkg-buildpackage in a scratch directory (as
# ./build.sh package builds them, without their build's own tests, which
# the suite runs anyway): lintian --pedantic finds no error and no warning
# in either; the source holds nothing of a build; the binary's fields, its
# libraries split into what zep needs (Depends) and what only its modules
# need (Recommends: SDL2, Xlib, FFmpeg), its documentation, its dated manual
# pages and no path of the build directory in any file. What apt would
# install on a minimal system with and without the recommendations is
# worked out against this machine's package lists; unpacked into a scratch
# root, its own zeptool records the golden runs with the stored frame
# hashes, a GIF without any module, and a video through its own module.
#
# usage: deb_package.sh SOURCE_DIR GOLDEN_TEST
# Exit status 77 when a packaging tool is missing or SOURCE_DIR is no git
# checkout. CMAKE_BUILD_PARALLEL_LEVEL, when set, caps the build's jobs.
set -euo pipefail

source_dir=$(realpath "$1")
run_golden_test=$(realpath "$2")
. "$(dirname "$(realpath "$0")")/common.sh"
require_tools dpkg-buildpackage dh dpkg-deb lintian git readelf apt-get apt-cache
if ! git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  echo "skipped: $source_dir is not a git checkout"
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}

out="$work/build"
DEB_BUILD_OPTIONS=nocheck "$source_dir/packaging/build_package.sh" "$source_dir" "$out" \
  "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" || fail "the packages did not build"
version=$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Version)
arch=$(dpkg --print-architecture)
dsc="$out/zep_$version.dsc"
tarball="$out/zep_$version.tar.xz"
deb="$out/zep_${version}_$arch.deb"
for file in "$dsc" "$tarball" "$deb"; do
  [ -f "$file" ] || fail "no $(basename "$file"): $(ls "$out")"
done

lintian --pedantic --fail-on error,warning "$dsc" "$deb" >"$work/lintian.log" 2>&1 ||
  fail "lintian: $(grep -E '^[EW]:' "$work/lintian.log" || cat "$work/lintian.log")"

# The source package: the tracked files and nothing of a build.
tar -tJf "$tarball" >"$work/source-files.txt"
if built=$(grep -E '^[^/]+/(build[^/]*|obj-[^/]*|web/node_modules|tests/web/node_modules)/' \
  "$work/source-files.txt"); then
  fail "the source package holds files of a build: $(echo "$built" | head -3)"
fi
grep -qx "[^/]*/debian/rules" "$work/source-files.txt" || fail "the source package has no debian/rules"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = zep ] || fail "package $(field Package)"
[ "$(field Section)" = games ] || fail "section $(field Section)"
depends=$(field Depends)
recommends=$(field Recommends)
for library in libc6 libpng16-16 libgif7; do
  [[ $depends == *"$library"* ]] || fail "Depends lacks $library: $depends"
done
for library in libsdl2 libx11 libavcodec libavformat libavutil; do
  [[ $depends != *"$library"* ]] || fail "Depends names $library, which only a module needs: $depends"
  [[ $recommends == *"$library"* ]] || fail "Recommends lacks $library: $recommends"
done

dpkg-deb -x "$deb" "$work/root"
root="$work/root/usr"
doc="$root/share/doc/zep"
head -1 "$doc/copyright" | grep -qx "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ||
  fail "the copyright file is not in DEP-5 form"
grep -qx "License: GPL-2+" "$doc/copyright" || fail "the copyright file names no GPL-2+"
# (Each text read whole before it is searched: a search that stops at its
# first match would leave the reader writing into a closed pipe.)
changelog=$(zcat "$doc/changelog.gz")
[[ $changelog == "zep ($version) "* ]] || fail "the changelog's entry is not $version: ${changelog%%$'\n'*}"
guide=$(zcat "$doc/guide.md.gz")
grep -q "^## Making your own font" <<<"$guide" || fail "the package has no user guide"
# Dated by the release, as every build of this version is.
release_date=$(date -u -d "$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Date)" +%F)
for page in man6/zep.6.gz man1/zeptool.1.gz; do
  manual=$(zcat "$root/share/man/$page")
  grep -q "^\.TH [A-Z]* [16] \"$release_date\" " <<<"$manual" ||
    fail "$page is not dated $release_date: $(grep '^\.TH' <<<"$manual")"
done
# No file keeps the directory it was built in.
if embedded=$(grep -rlF "$out" "$work/root"); then
  fail "files keep the build's directory $out: $embedded"
fi

programs=("$root/games/zep" "$root/bin/zeptool")
module_dir=$root/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/zep
modules=("$module_dir/zep_video.so" "$module_dir/zep_sdl_window.so")
for file in "${programs[@]}" "${modules[@]}"; do
  [ -f "$file" ] || fail "the package has no ${file#"$work/root"}"
  if readelf -S "$file" | grep -q '\.debug_info'; then fail "$file is not stripped"; fi
done
for program in "${programs[@]}"; do
  if readelf -d "$program" | grep NEEDED | grep -qE 'libav|libSDL2|libX11'; then
    fail "$program links a module's libraries itself"
  fi
done

# What apt installs, worked out from this machine's package lists on a
# system with no package at all: with the recommendations the modules'
# libraries come too, without them none of SDL2, X11 or FFmpeg. (The counts
# printed leave out what a minimal Debian system, its required packages,
# has already.)
policy=$(apt-cache policy libsdl2-2.0-0)
if grep -q 'Candidate: [0-9]' <<<"$policy"; then
  : >"$work/no-packages"
  to_install() {
    apt-get -s -o Dir::State::status="$work/no-packages" "$@" >"$work/apt.log" 2>&1 ||
      fail "apt-get -s $*: $(tail -3 "$work/apt.log")"
    awk '$1 == "Inst" { print $2 }' "$work/apt.log" | LC_ALL=C sort
  }
  with=$(to_install --install-recommends install "$deb")
  without=$(to_install --no-install-recommends install "$deb")
  grep -qx zep <<<"$without" || fail "apt would not install zep: $without"
  if unwanted=$(grep -E '^(libsdl2|libx11|libxcb|libav|libsw)' <<<"$without"); then
    fail "without recommendations apt still installs $(echo $unwanted)"
  fi
  for library in libsdl2-2.0-0 libx11-6 "libavcodec[0-9]+" "libavformat[0-9]+" "libavutil[0-9]+"; do
    grep -qxE "$library" <<<"$with" || fail "with recommendations apt does not install $library"
  done
  required=$(awk 'BEGIN { RS = "" } /\nPriority: required\n/ || /\nEssential: yes\n/ {
      sub(/^Package: /, ""); sub(/\n.*/, ""); print }' /var/lib/dpkg/status)
  # shellcheck disable=SC2086
  minimal=$(to_install --no-install-recommends install $required)
  count_beyond_minimal() { LC_ALL=C comm -23 <(echo "$1") <(echo "$minimal") | wc -l; }
  echo "apt on a minimal system installs $(count_beyond_minimal "$with") packages with" \
    "recommendations, $(count_beyond_minimal "$without") without"
else
  echo "not checked: this machine's package lists do not have SDL2 (apt-get update)"
fi

# The unpacked programs: a GIF needs no module, a video the package's own.
"$root/bin/zeptool" record --data "$root/share/zep" --frames 3 -o "$work/three.gif" ||
  fail "the unpacked zeptool cannot write a GIF"
[ "$(head -c 6 "$work/three.gif")" = GIF89a ] || fail "the unpacked zeptool's three.gif is no GIF"
"$root/bin/zeptool" record --data "$root/share/zep" --frames 3 -o "$work/three.mkv" ||
  fail "the unpacked zeptool cannot write video"
[ "$(head -c 4 "$work/three.mkv" | od -An -tx1 | tr -d ' ')" = 1a45dfa3 ] ||
  fail "the unpacked zeptool's three.mkv is no Matroska file"
ZEP_GOLDEN_ZEPTOOL="$root/bin/zeptool" ZEP_GOLDEN_DATA="$root/share/zep" \
  "$run_golden_test" --gtest_filter='*ZeptoolRecordsTheSameFrames*' >"$work/golden.log" 2>&1 ||
  fail "the unpacked zeptool's frames: $(grep -E 'Failure|Expected|Which is|FAILED' "$work/golden.log" | head -10)"
grep -q "PASSED.* 2 tests" "$work/golden.log" || fail "the golden runs did not run: $(tail -3 "$work/golden.log")"
echo "$(basename "$dsc") and $(basename "$deb"): lintian-clean, fields, documentation, dated manual pages," \
  "stripped programs and modules as they should be; its zeptool records the golden frames, GIF and video"
