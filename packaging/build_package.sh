#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# SPDX-FileCopyrightText: The zep developers

# Builds zep's Debian source and binary packages (debian/) from the files
# of SOURCE_DIR's git work tree, as they are, copied into OUT_DIR/zep-VERSION:
# the tracked ones and the new ones git does not ignore (as the build's own
# globs see them), nothing of a build directory or node_modules. dpkg-buildpackage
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
git -C "$source_dir" ls-files -z --cached --others --exclude-standard | while IFS= read -r -d '' file; do
  [ -e "$source_dir/$file" ] && printf '%s\0' "$file"
done | tar -C "$source_dir" --null -T - -cf - | tar -C "$out/zep-$version" -xf -
# The source package's modes are git's, whatever the umask: 644, and 755 for
# programs and directories.
chmod -R u=rwX,go=rX "$out/zep-$version"

cd "$out/zep-$version"
DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:+$DEB_BUILD_OPTIONS }parallel=$jobs" \
  dpkg-buildpackage -us -uc >"$out/build.log" 2>&1 || {
  tail -n 30 "$out/build.log" >&2
  echo "dpkg-buildpackage failed; its whole log is $out/build.log" >&2
  exit 1
}
