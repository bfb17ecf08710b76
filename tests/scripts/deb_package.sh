#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# SPDX-FileCopyrightText: The zep developers

# The Debian package as CPack makes it from this build, into a scratch
# directory: its control fields (section games, dependencies worked out
# from the linked libraries), the copyright file and the changelog, stripped
# programs and modules (video, and the window where SDL2 is), the programs
# linking neither FFmpeg nor SDL2; unpacked into a scratch root, its own
# zeptool records the golden runs from its own data set with the stored
# frame hashes, and a video through its own module.
#
# usage: deb_package.sh BUILD_DIR PREFIX GOLDEN_TEST MODULE_DIR (LIBDIR/zep)
# Exit status 77 when dpkg-deb or dpkg-shlibdeps is not installed.
set -euo pipefail

build=$(realpath "$1")
prefix=$2
run_golden_test=$(realpath "$3")
module_dir=$4
. "$(dirname "$(realpath "$0")")/common.sh"
require_tools cpack dpkg-deb dpkg-shlibdeps readelf

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1 ||
  fail "cpack: $(tail -5 "$work/cpack.log")"
debs=("$work"/package/*.deb)
if [ ${#debs[@]} != 1 ] || [ ! -f "${debs[0]}" ]; then fail "cpack made no single .deb: ${debs[*]}"; fi
deb=${debs[0]}
version=$("$build/zeptool" --version | cut -d' ' -f2)

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = zep ] || fail "package $(field Package)"
[ "$(field Version)" = "$version-1" ] || fail "version $(field Version), not $version-1"
[ "$(field Section)" = games ] || fail "section $(field Section)"
depends=$(field Depends)
for library in libc6 libpng16-16 libavcodec; do
  [[ $depends == *"$library"* ]] || fail "Depends lacks $library: $depends"
done

dpkg-deb -x "$deb" "$work/root"
root="$work/root$prefix"
doc="$root/share/doc/zep"
head -1 "$doc/copyright" | grep -qx "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ||
  fail "the copyright file is not in DEP-5 form"
gzip -t "$doc/changelog.Debian.gz" || fail "changelog.Debian.gz is no gzip file"
zcat "$doc/changelog.Debian.gz" | head -1 | grep -q "^zep ($version-1) " ||
  fail "the changelog's entry is not $version-1: $(zcat "$doc/changelog.Debian.gz" | head -1)"
programs=$(find "$work/root" -type f -perm -u+x \( -name zep -o -name zeptool \))
[ "$(echo "$programs" | wc -l)" = 2 ] || fail "the programs in the package: $programs"
module="$root/$module_dir/zep_video.so"
[ -f "$module" ] || fail "the package has no $module_dir/zep_video.so"
modules=("$module")
# The window module, where this build has SDL2.
if [ -f "$build/zep_sdl_window.so" ]; then
  window_module="$root/$module_dir/zep_sdl_window.so"
  [ -f "$window_module" ] || fail "the package has no $module_dir/zep_sdl_window.so"
  modules+=("$window_module")
  [[ $depends == *libsdl2* ]] || fail "Depends lacks libsdl2: $depends"
fi
for program in $programs "${modules[@]}"; do
  if readelf -S "$program" | grep -q '\.debug_info'; then fail "$program is not stripped"; fi
done
for program in $programs; do
  if readelf -d "$program" | grep NEEDED | grep -q libav; then
    fail "$program links FFmpeg's libraries itself"
  fi
  if readelf -d "$program" | grep NEEDED | grep -qE 'libSDL2|libX11'; then
    fail "$program links SDL2 or Xlib itself"
  fi
done
"$root/bin/zeptool" record --data "$root/share/zep" --frames 3 -o "$work/three.mkv" ||
  fail "the unpacked zeptool cannot write video"
[ "$(head -c 4 "$work/three.mkv" | od -An -tx1 | tr -d ' ')" = 1a45dfa3 ] ||
  fail "the unpacked zeptool's three.mkv is no Matroska file"

ZEP_GOLDEN_ZEPTOOL="$root/bin/zeptool" ZEP_GOLDEN_DATA="$root/share/zep" \
  "$run_golden_test" --gtest_filter='*ZeptoolRecordsTheSameFrames*' >"$work/golden.log" 2>&1 ||
  fail "the unpacked zeptool's frames: $(grep -E 'Failure|Expected|Which is|FAILED' "$work/golden.log" | head -10)"
grep -q "PASSED.* 2 tests" "$work/golden.log" || fail "the golden runs did not run: $(tail -3 "$work/golden.log")"
echo "$(basename "$deb"): fields, copyright, changelog, stripped programs and module as they should be; its zeptool records the golden frames and video"
