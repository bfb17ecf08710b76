#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# SPDX-FileCopyrightText: The zep developers

# Builds zep's Debian source and binary packages (debian/) from the files
# git tracks in SOURCE_DIR, as they are in its work tree, copied into
# OUT_DIR/zep-VERSION: nothing of a build directory, node_modules or any
# other untracked file gets into the source package. dpkg-buildpackage
# leaves the .dsc, .tar.xz, .deb, .buildinfo and .changes in OUT_DIR.
#
# usage: build_package.sh SOURCE_DIR OUT_DIR [JOBS]
# DEB_BUILD_OPTIONS is passed on (nocheck leaves the tests out); JOBS sets
# its parallel= (default: one a core).
set -euo pipefail

source_dir=$(realpath "$1")
out=$2
jobs=${3:-$(nproc)}

version=$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Version)
rm -rf "$out"
mkdir -p "$out/zep-$version"
out=$(realpath "$out")
# Tracked files deleted in the work tree are not copied.
git -C "$source_dir" ls-files -z | while IFS= read -r -d '' file; do
  [ -e "$source_dir/$file" ] && printf '%s\0' "$file"
done | tar -C "$source_dir" --null -T - -cf - | tar -C "$out/zep-$version" -xf -

cd "$out/zep-$version"
DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:+$DEB_BUILD_OPTIONS }parallel=$jobs" \
  dpkg-buildpackage -us -uc >"$out/build.log" 2>&1 || {
  tail -n 30 "$out/build.log" >&2
  echo "dpkg-buildpackage failed; its whole log is $out/build.log" >&2
  exit 1
}
