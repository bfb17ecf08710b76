#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# SPDX-FileCopyrightText: The zep developers

# Builds zep's Debian packages twice from the same files, one after the
# other (so at different times by the clock), in different directories, time
# zones and locales, with different umasks, and compares the source package
# and the binary packages byte for byte. The build's dates come from
# debian/changelog (SOURCE_DATE_EPOCH), none from the clock. (A clock faked
# forward, as faketime does, makes Ninja see its own files as stale.)
#
# usage: packaging/reproducible.sh [WORK_DIR] [JOBS]
# WORK_DIR (default: a new temporary directory) keeps the two builds.
set -euo pipefail

source_dir=$(realpath "$(dirname "$0")/..")
work=${1:-$(mktemp -d)}
jobs=${2:-$(nproc)}
mkdir -p "$work"

(umask 022 && TZ=UTC LC_ALL=C.UTF-8 DEB_BUILD_OPTIONS=nocheck \
  "$source_dir/packaging/build_package.sh" "$source_dir" "$work/first" "$jobs")
(umask 002 && TZ=Pacific/Kiritimati LC_ALL=C DEB_BUILD_OPTIONS=nocheck \
  "$source_dir/packaging/build_package.sh" "$source_dir" "$work/second/elsewhere" "$jobs")

different=0
for first in "$work"/first/*.dsc "$work"/first/*.tar.xz "$work"/first/*.deb; do
  name=$(basename "$first")
  second="$work/second/elsewhere/$name"
  if cmp -s "$first" "$second"; then
    echo "same    $(sha256sum "$first" | cut -d' ' -f1)  $name"
  else
    echo "DIFFERS $name (diffoscope $first $second)"
    different=1
  fi
done
[ "$different" = 0 ]
