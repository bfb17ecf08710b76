#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# SPDX-FileCopyrightText: The zep developers

# Writes the seed corpora of the fuzz targets into tests/fuzz/corpus/, from
# zep's default data set (through zeptool) and small hand-made inputs like
# the tests' fixtures: valid inputs of every kind, and the usual ways each
# goes wrong. Run again after a change of format; a campaign's findings are
# added beside these files, never in their place.
#   tests/fuzz/make_corpus.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)
cd "$(dirname "$0")"
zeptool="$build/zeptool"
corpus=corpus
SEP=$'\n--zep--\n'  # tests/fuzz/target_support.hpp: PART_SEPARATOR

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$zeptool" data -o "$scratch/data" >/dev/null
data="$scratch/data"

# seed SURFACE NAME: standard input becomes the seed.
seed() {
  mkdir -p "$corpus/$1"
  cat > "$corpus/$1/seed-$2"
}
# parts FILE...: the files joined by the part separator.
parts() {
  local first=1
  for file in "$@"; do
    [ "$first" = 1 ] || printf '%s' "$SEP"
    first=0
    cat "$file"
  done
}
# A logo file of one colour byte per plane, coded as runs of 250.
solid_logo() {
  for _ in $(seq 128); do printf '\x01\xfa'"$1"; done
}
text() { printf '%s' "$1" > "$scratch/$2"; }

# --- headless_run: length, key script, ZEP.QX1 .. ZEP.QX6 ------------------------
text $'\x10' frames16
text $'\x05' frames5
text '3:+,4:+,8:-,9:x,12:esc' keys
text '2:esc' esc
text '' nokeys
solid_logo '\x0f' > "$scratch/solid"
head -c 700 "$data/ZEP.QX1" > "$scratch/short_font"
head -c 1000 "$data/ZEP.QX2" > "$scratch/short_table"
parts "$scratch/frames16" "$scratch/keys" "$data"/ZEP.QX{1,2,3,4,5,6} | seed headless_run default
parts "$scratch/frames5" "$scratch/esc" "$data"/ZEP.QX{1,2,3,4,5,6} | seed headless_run esc
parts "$scratch/frames5" "$scratch/nokeys" "$data"/ZEP.QX{1,2,3} | seed headless_run missing_logo
parts "$scratch/frames5" "$scratch/nokeys" | seed headless_run missing_all
parts "$scratch/frames16" "$scratch/keys" "$scratch/short_font" "$scratch/short_table" \
  "$scratch/solid" "$scratch/solid" "$scratch/solid" "$scratch/solid" | seed headless_run short

# --- data_check: one file, then the decoder's piece size ---------------------------
for file in "$data"/ZEP.QX*; do seed data_check "default_${file##*.}" < "$file"; done
seed data_check short_font < "$scratch/short_font"
seed data_check short_table < "$scratch/short_table"
seed data_check solid_logo < "$scratch/solid"
{ head -c 31990 /dev/zero | tr '\0' '\020'; printf '\x01\x1e\x20'; } | seed data_check overrun
{ head -c 31000 /dev/zero | tr '\0' '\101'; printf '\x01'; } | seed data_check cut_run
{ printf 'HEAD\x11'; for _ in $(seq 17); do printf '\x0f\x0f'; done; printf '\x00'; } |
  seed data_check many_points
{ parts "$data/ZEP.QX3"; printf '%s\x02' "$SEP"; } | seed data_check pieces

# --- font_source: font sources --------------------------------------------------
seed font_source default < ../../data/font.zft
printf 'glyph A\npoints -5,5 0,-5 5,5\nlines 0-1-2\n' | seed font_source one_glyph
printf 'glyph #63\npoints 0,0 40,0\nlines 0-1\nglyph space\n' | seed font_source far_point
printf 'points 1,1\n' | seed font_source no_glyph
printf 'glyph B ; comment\r\npoints 0,0\t1,1\nlines 0-2\n' | seed font_source bad_line

# --- png_logo: logo pictures, and raw planes --------------------------------------
for frame in 0 1 2 3; do seed png_logo "logo$frame" < ../../data/logo$frame.png; done
head -c 32000 "$data/ZEP.QX4" | seed png_logo planes
# A 68-byte PNG whose header says 30000x30000: refused from the header.
printf '\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x75\x30\0\0\x75\x30\x08\x02\0\0\0\xe9\x45\x6f\xed' |
  cat - <(printf '\0\0\0\x0bIDAT\x78\x9c\x63\x60\x80\x01\0\0\x0a\0\x01\x7f\x80\x74\x5e') \
    <(printf '\0\0\0\0IEND\xae\x42\x60\x82') | seed png_logo huge_header

# --- scroll_text: a text file, then the run's length ------------------------------
"$zeptool" text --raw | seed scroll_text builtin
printf 'HELLO abcdefg WORLD z' | seed scroll_text commands
{ printf 'PAUSE p Q'; printf '%s\x30' "$SEP"; } | seed scroll_text pause
printf 'NO RESTART' | seed scroll_text no_z

# --- arguments: words ended by NUL -----------------------------------------------
words() { printf '%s\0' "$@"; }
words record --frames 5 --keys 40:+,41:-,300:esc -o a.gif | seed arguments record
words record --frames 3 --data data --text t.txt --fps 12.5 --scale 5x6 -o 'f%04d.png' |
  seed arguments record_png
words shot --frame 3 --scale 2 -o x.png | seed arguments shot
words play --window --scale 3 --no-aspect --fullscreen | seed arguments play
words font build f.zft -o ZEP.QX1 | seed arguments font_build
words font sheet f.zft --tilt -27 --scale 2 -o s.png | seed arguments font_sheet
words logo encode a.png b.png c.png d.png --nearest -o dir | seed arguments logo_encode
words check data | seed arguments check
words text --raw | seed arguments text

# --- font_sheet: ZEP.QX1, title, tilt and scale ----------------------------------
text 'the default font' title
printf '\x1c\x01' > "$scratch/settings"
parts "$data/ZEP.QX1" "$scratch/title" "$scratch/settings" | seed font_sheet default
parts "$scratch/short_font" | seed font_sheet short

# --- recorders: settings, then colour indices ------------------------------------
printf '\x00\x01' | seed recorders raw
{ printf '\x01\x02'; printf '%s' "$SEP"; head -c 3000 "$data/ZEP.QX5"; } | seed recorders y4m
{ printf '\x02\x03\x21\x01\x5e'; printf '%s' "$SEP"; head -c 3000 "$data/ZEP.QX6"; } |
  seed recorders gif
{ printf '\x03\x01\x12'; printf '%s' "$SEP"; head -c 500 "$data/ZEP.QX3"; } | seed recorders png

# --- presenter: mode and nominal rate, then one event a byte ---------------------
# Events (tests/fuzz/fuzz_presenter.cpp): low 3 bits 0 step, 2 presented,
# 3 presented late, 4 pause, 5 resume, 6 stall, 7 step and sleep; the rest
# is the time before it in half milliseconds.
steady() { for _ in $(seq "$1"); do printf '\x07\x22'; done; }
{ printf '\x00\x1e'; steady 40; } | seed presenter vsync_60
{ printf '\x01\x5a'; steady 20; printf '\x04\x07\x07\x05'; steady 20; } | seed presenter blend_pause
{ printf '\x02\x1e'; steady 20; printf '\x06\x07\x03'; steady 20; } | seed presenter retime_stall
{ printf '\x03\x00'; for _ in $(seq 30); do printf '\x3f\x02'; done; } | seed presenter free_no_rate

# --- page_files: which files, frames, keys; ZEP.QX1 .. ZEP.QX6; the text ---------
printf 'HELLO abc WORLD z' > "$scratch/page_text"
{ printf '\x7f\x08\x01'; printf '%s' "$SEP"; parts "$data"/ZEP.QX{1,2,3,4,5,6} "$scratch/page_text"; } |
  seed page_files all_unpaced
{ printf '\x3f\x00\x00'; printf '%s' "$SEP"; parts "$data"/ZEP.QX{1,2,3,4,5,6}; } |
  seed page_files paced
{ printf '\x05\x04\x02'; printf '%s' "$SEP"; parts "$data/ZEP.QX1" "$scratch/short_table" "$data/ZEP.QX3"; } |
  seed page_files missing
{ printf '\x7f\x03\x00'; printf '%s' "$SEP"; parts "$data"/ZEP.QX{1,2,3,4,5,6}; printf '%sNO RESTART' "$SEP"; } |
  seed page_files text_without_z

# --- video_options: settings, the name's stem, colour indices --------------------
{ printf '\x00\x00\x00\x00\x00\x00\x01'; printf '%sdemo%s' "$SEP" "$SEP"; head -c 2000 "$data/ZEP.QX5"; } |
  seed video_options mp4
{ printf '\x01\x05\x06\x00\x00\x00'; printf '%sweb me%s' "$SEP" "$SEP"; head -c 300 "$data/ZEP.QX6"; } |
  seed video_options webm_square
{ printf '\x02\x01\x01\x75\x30\x01\x01'; printf '%sodd' "$SEP"; } | seed video_options mkv_rate_crf
printf '\x04\x11\x00\x00\x00\x47' | seed video_options refused

# --- quoting: any text ------------------------------------------------------------
printf 'plain name.png' | seed quoting plain
printf 'a\\b\nc\r\t\x1b[31mred\x7f' | seed quoting controls
printf 'caf\xc3\xa9 \xe2\x80\xae\xe2\x80\xa8 \xc2\x85 \xff\xfe \xed\xa0\x80' | seed quoting utf8
printf '\\x41 \\u2028 already quoted' | seed quoting escapes_as_text

# --- file_set: the tree before (kind, path), then the set (path, byte) -----------
# Paths: 0 a, 1 b, 2 c, 3 a/a, 4 a/b, ... 6 b/a; a link's kind byte is 2 + 3 x
# its target's path.
{ printf '\x01\x01\x00\x06\x05\x00'; printf '%s\x03X\x00A' "$SEP"; } | seed file_set link_replaced
{ printf '\x00\x00\x01\x02\x00\x0b'; printf '%s\x00A\x02B' "$SEP"; } | seed file_set directory_in_the_way
{ printf '%s\x0cN\x00A' "$SEP"; } | seed file_set new_directories
{ printf '\x02\x00'; printf '%s\x00L\x03M' "$SEP"; } | seed file_set link_to_itself

# --- terminal_answers: the answers, TIOCGWINSZ's size, colours -----------------
# size COLUMNS ROWS WIDTH HEIGHT: four 16-bit little-endian numbers.
size() { for n in "$@"; do printf '\\x%02x\\x%02x' $((n & 255)) $((n >> 8)); done; }
answers() {  # ANSWERS COLUMNS ROWS WIDTH HEIGHT
  printf '%b' "$1" "$SEP" "$(size "$2" "$3" "$4" "$5")" "$SEP"
  head -c 3000 "$data/ZEP.QX5"
}
xterm='\x1bP>|XTerm(379)\x1b\\\x1b[4;384;640t\x1b[6;16;8t\x1b[?2026;0$y\x1b[?1070;1$y'
xterm+='\x1b[?2;0;1000;1000S\x1b[0n\x1b[?63;1;2;4;6;9;15;22;29c'
answers "$xterm" 80 25 0 0 | seed terminal_answers xterm
answers '\x1b_Gi=31;OK\x1b\\\x1bP>|kitty(0.26.5)\x1b\\\x1b[?2026;2$y\x1b[0n\x1b[?62;c' 200 60 2000 1200 |
  seed terminal_answers kitty
answers '\x1bP>|iTerm2 3.5.0\x1b\\\x1b[?2026;2$y\x1b[?62;22;52c' 100 30 0 0 | seed terminal_answers iterm
answers '\x1b[6;1700035173;352t\x1b[?62;4c' 80 25 0 0 | seed terminal_answers cell_beyond_any_screen
answers '\x1b[4;60000;60000t\x1b[?2;0;65535;65535S\x1b[?63;4c' 200 60 0 0 |
  seed terminal_answers largest_sixel_beyond_any_screen
answers '\x1b[?62;4;99999999999c' 65535 65535 65535 65535 | seed terminal_answers size_beyond_any_screen
answers '\x1bP>|ki\x01tty\x1b\\\x1b[?2026;9$y\x1b[?1070;-1$y\x1b_Gi=31;OK' 80 24 0 0 |
  seed terminal_answers nonsense_and_unended
answers '' 1 1 0 0 | seed terminal_answers silent_one_cell

# --- terminal_updates: output, cells, cell size; then six bytes a frame ---------
# Output 0 sixel, 1 sixel with shared registers, 2 kitty, 3 iTerm2; columns,
# rows (2 + byte % 63), a cell's width and height (1 + byte % 16 and % 32).
stars() { for i in $(seq "$1"); do printf '\\x00\\x%02x\\x%02x\\x00\\x00\\x0f' $((i * 37 % 256)) $((i * 53 % 256)); done; }
updates() {  # OUTPUT COLUMNS ROWS WIDTH HEIGHT EVENTS
  printf '%b' "$(printf '\\x%02x' "$1" "$2" "$3" "$4" "$5")" "$SEP" "$6"
}
updates 0 100 39 7 15 "$(stars 20)\\x03\\x40\\x40\\x30\\x20\\x0c$(stars 10)" | seed terminal_updates sixel_seams
updates 1 130 48 8 18 "$(stars 30)\\x05\\x00\\x00\\x00\\x00\\x00$(stars 5)" | seed terminal_updates sixel_shared_lost_screen
updates 0 70 28 6 14 "$(stars 12)\\x06\\x64\\x27\\x07\\x0f\\x00$(stars 12)" | seed terminal_updates sixel_small_resized
updates 2 80 25 7 15 "$(stars 16)\\x03\\x10\\x10\\x3f\\x3f\\x09" | seed terminal_updates kitty
updates 3 80 25 7 15 "$(stars 4)\\x07\\x00\\x00\\x00\\x00\\x00" | seed terminal_updates iterm
{ updates 2 200 58 9 19 '\x04'; head -c 64000 "$data/ZEP.QX4"; } | seed terminal_updates kitty_picture

du -sh "$corpus"
