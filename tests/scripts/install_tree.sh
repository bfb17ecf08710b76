#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# SPDX-FileCopyrightText: The zep developers

# The install a packager makes, into a scratch DESTDIR: every file where
# GNUInstallDirs puts it and nothing else, with a packager's permissions;
# the desktop entry and the AppStream metainfo valid; the icons at every
# size and scalable; the user guide compressed; the manual pages dated, free
# of warnings and naming every option that each command's --help lists; every
# installed file that the help and the manual pages name installed; the
# installed programs running from the tree on the installed data set, and
# writing video through the module installed with them, also when installed
# into another prefix.
#
# usage: install_tree.sh BUILD_DIR PREFIX APP_ID MODULE_DIR (LIBDIR/zep)
# Exit status 77 when a validator is not installed.
set -euo pipefail

build=$(realpath "$1")
prefix=$2
app_id=$3
module_dir=$4
. "$(dirname "$(realpath "$0")")/common.sh"
require_tools desktop-file-validate appstreamcli man identify cmp readelf

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}

DESTDIR="$work/root" cmake --install "$build" >"$work/install.log" ||
  fail "cmake --install: $(tail -3 "$work/install.log")"
root="$work/root$prefix"
[ -d "$root" ] || fail "nothing installed under $prefix"

# Every file, where it belongs, and its permissions. The window module is
# built where SDL2 is.
window_module_line=""
if [ -f "$build/zep_sdl_window.so" ]; then
  window_module_line="644 $module_dir/zep_sdl_window.so
"
fi
expected="755 bin/zep
755 bin/zeptool
${window_module_line}644 $module_dir/zep_video.so
644 share/applications/$app_id.desktop
644 share/bash-completion/completions/zeptool
644 share/doc/zep/guide.md.gz
644 share/fish/vendor_completions.d/zeptool.fish
644 share/icons/hicolor/128x128/apps/$app_id.png
644 share/icons/hicolor/256x256/apps/$app_id.png
644 share/icons/hicolor/48x48/apps/$app_id.png
644 share/icons/hicolor/64x64/apps/$app_id.png
644 share/icons/hicolor/scalable/apps/$app_id.svg
644 share/man/man1/zeptool.1.gz
644 share/man/man6/zep.6.gz
644 share/metainfo/$app_id.metainfo.xml
644 share/zep/ZEP.QX1
644 share/zep/ZEP.QX2
644 share/zep/ZEP.QX3
644 share/zep/ZEP.QX4
644 share/zep/ZEP.QX5
644 share/zep/ZEP.QX6
644 share/zsh/vendor-completions/_zeptool"
installed=$(cd "$root" && find . -type f -printf '%m %P\n' | LC_ALL=C sort -k2)
[ "$installed" = "$expected" ] || fail "the install tree differs:
$(diff <(echo "$expected") <(echo "$installed") || true)"
odd_dirs=$(cd "$work/root" && find . -type d ! -perm 755 -printf '%m %P\n')
[ -z "$odd_dirs" ] || fail "directories without mode 755: $odd_dirs"

# The desktop entry starts the window on the installed data set.
desktop="$root/share/applications/$app_id.desktop"
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $desktop"
grep -qx "Exec=zeptool play --window --data $prefix/share/zep" "$desktop" ||
  fail "the desktop entry does not start the window on $prefix/share/zep: $(grep ^Exec "$desktop")"
grep -qx "Icon=$app_id" "$desktop" || fail "the desktop entry names another icon"
metainfo="$root/share/metainfo/$app_id.metainfo.xml"
appstreamcli validate --no-net "$metainfo" >"$work/appstream.log" 2>&1 ||
  fail "appstreamcli rejects the metainfo: $(cat "$work/appstream.log")"
grep -q "<release version=\"$("$root/bin/zeptool" --version | cut -d' ' -f2)\"" "$metainfo" ||
  fail "the metainfo's release is not zeptool's version"
icons="$root/share/icons/hicolor"
for size in 48 64 128 256; do
  drawn=$(identify -format '%wx%h' "$icons/${size}x$size/apps/$app_id.png")
  [ "$drawn" = "${size}x$size" ] || fail "the ${size}x$size icon is $drawn"
done
svg_size=$(identify -format '%w %h' "$icons/scalable/apps/$app_id.svg") ||
  fail "the scalable icon is no picture ImageMagick can read"
read -r svg_width svg_height <<<"$svg_size"
[ "$svg_width" = "$svg_height" ] && [ "$svg_width" -gt 0 ] ||
  fail "the scalable icon is not square: $svg_size"

# The user guide, compressed as Debian keeps documentation.
guide="$root/share/doc/zep/guide.md.gz"
gzip -t "$guide" || fail "share/doc/zep/guide.md.gz is no gzip file"
guide_text=$(zcat "$guide")
[ "${guide_text%%$'\n'*}" = "# zep: the user guide" ] || fail "the guide's first line: ${guide_text%%$'\n'*}"

# The installed data set is the build's, and clean.
for number in 1 2 3 4 5 6; do
  cmp -s "$build/data/ZEP.QX$number" "$root/share/zep/ZEP.QX$number" ||
    fail "share/zep/ZEP.QX$number is not the build's"
done
"$root/bin/zeptool" check "$root/share/zep" >"$work/check.log" || fail "$(cat "$work/check.log")"
"$root/bin/zeptool" record --data "$root/share/zep" --frames 3 -o "$work/three.raw" ||
  fail "the installed zeptool cannot record"
[ "$(stat -c %s "$work/three.raw")" = 192000 ] || fail "three frames are not 192000 bytes"

# Only the video module links FFmpeg, only the window module SDL2 and Xlib;
# the installed programs find them, from wherever the tree was installed.
for program in zep zeptool; do
  if readelf -d "$root/bin/$program" | grep NEEDED | grep -q libav; then
    fail "bin/$program links FFmpeg's libraries itself"
  fi
  if readelf -d "$root/bin/$program" | grep NEEDED | grep -qE 'libSDL2|libX11'; then
    fail "bin/$program links SDL2 or Xlib itself"
  fi
done
if [ -n "$window_module_line" ]; then
  # A video driver that SDL lacks: the window module, loaded, says that SDL
  # cannot open a window.
  if SDL_VIDEODRIVER=zep-no-such-driver "$root/bin/zeptool" play --window \
    --data "$root/share/zep" </dev/null >/dev/null 2>"$work/window.err"; then
    fail "zeptool play --window ran without a video driver"
  fi
  grep -q "cannot open a window" "$work/window.err" ||
    fail "the installed zeptool did not load its window module: $(cat "$work/window.err")"
fi
# "ftyp" at byte 4 (MP4); the EBML magic (WebM).
is_mp4() { [ "$(head -c 8 "$1" | tail -c 4)" = ftyp ]; }
is_webm() { [ "$(head -c 4 "$1" | od -An -tx1 | tr -d ' ')" = 1a45dfa3 ]; }
"$root/bin/zeptool" record --data "$root/share/zep" --frames 3 -o "$work/three.mp4" ||
  fail "the installed zeptool cannot write video"
is_mp4 "$work/three.mp4" || fail "the installed zeptool's three.mp4 is no MP4 file"
cmake --install "$build" --prefix "$work/elsewhere" >"$work/install-elsewhere.log" ||
  fail "cmake --install --prefix: $(tail -3 "$work/install-elsewhere.log")"
"$work/elsewhere/bin/zeptool" record --data "$root/share/zep" --frames 3 -o "$work/three.webm" ||
  fail "zeptool installed into another prefix cannot write video"
is_webm "$work/three.webm" || fail "the other prefix's three.webm is no WebM file"

# The manual pages: no warnings from man, and each command's section names
# every option that its --help lists (--help and --help-all once, at the top).
render() { LC_ALL=C MANWIDTH=250 man -l -P cat "$1"; }
for page in "$root/share/man/man6/zep.6.gz" "$root/share/man/man1/zeptool.1.gz"; do
  warnings=$(LC_ALL=C MANWIDTH=250 man --warnings -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man warns about $(basename "$page"): $warnings"
done
render "$root/share/man/man1/zeptool.1.gz" >"$work/zeptool.txt"
render "$root/share/man/man6/zep.6.gz" >"$work/zep.txt"
options_of() { grep -oE '^  (-[a-zA-Z],)?--[a-z][a-z-]*' | sed 's/^ *//; s/^-[a-zA-Z],//'; }
commands_of() { sed -n '/^Commands:/,/^$/p' | grep -oE '^  [a-z]+' | sed 's/^ *//'; }
# The text of the manual's section on a command: from its heading to the next.
section_of() {
  awk -v heading="   $1" '$0 == heading { inside = 1; next }
    inside && /^   [a-z]/ { exit }
    inside && /^[A-Z]/ { exit }
    inside { print }' "$work/zeptool.txt"
}
check_command() {
  local command=$1 help option child
  # shellcheck disable=SC2086
  help=$("$root/bin/zeptool" $command --help)
  for option in $(echo "$help" | options_of); do
    case $option in --help | --help-all) continue ;; esac
    section_of "zeptool $command" | grep -q -- "$option" ||
      fail "zeptool.1 says nothing of $option under zeptool $command"
  done
  for child in $(echo "$help" | commands_of); do check_command "$command $child"; done
}
top_help=$("$root/bin/zeptool" --help)
for option in $(echo "$top_help" | options_of); do
  grep -q -- "$option" "$work/zeptool.txt" || fail "zeptool.1 says nothing of $option"
done
commands=$(echo "$top_help" | commands_of)
[ -n "$commands" ] || fail "zeptool --help lists no commands"
for command in $commands; do check_command "$command"; done
for option in $("$root/bin/zep" --help | options_of); do
  grep -q -- "$option" "$work/zep.txt" || fail "zep.6 says nothing of $option"
done
for section in KEYS FILES "EXIT STATUS"; do
  grep -qx "$section" "$work/zep.txt" || fail "zep.6 has no $section section"
  grep -qx "$section" "$work/zeptool.txt" || fail "zeptool.1 has no $section section"
done
grep -q "Abandoned by signal N" "$work/zeptool.txt" || fail "zeptool.1 lacks the signal status"
for page in "$root/share/man/man6/zep.6.gz" "$root/share/man/man1/zeptool.1.gz"; do
  manual=$(zcat "$page")
  grep -qE '^\.TH [A-Z]+ [16] "20[0-9]{2}-[01][0-9]-[0-3][0-9]" ' <<<"$manual" ||
    fail "$(basename "$page") is not dated: $(grep '^\.TH' <<<"$manual")"
done

# Every file of the install that the help and the manual pages name is
# installed, and none of them sends the reader to a file of the sources.
"$root/bin/zeptool" --help-all >"$work/help.txt"
"$root/bin/zep" --help >>"$work/help.txt"
for text in "$work/help.txt" "$work/zeptool.txt" "$work/zep.txt"; do
  if grep -nE '[A-Za-z_]+\.md\b|docs/|data/README' "$text" | grep -v "$prefix/" >"$work/source-paths.txt"; then
    fail "$(basename "$text") names a file of the sources: $(head -3 "$work/source-paths.txt")"
  fi
  for path in $(grep -oE "$prefix/[A-Za-z0-9_./-]*[A-Za-z0-9_/-]" "$text" | sort -u); do
    [ -e "$work/root$path" ] || fail "$(basename "$text") names $path, which is not installed"
  done
done
grep -q "$prefix/share/doc/zep/guide.md.gz" "$work/help.txt" || fail "the help does not name the user guide"
echo "the install tree is complete and valid"
