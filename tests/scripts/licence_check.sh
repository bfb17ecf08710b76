#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# SPDX-FileCopyrightText: The zep developers

# Every tracked file says under which licence and whose copyright it is, in
# a line of its own or in .reuse/dep5, and every licence named has its text
# in LICENSES/: Debian's `reuse lint` finds nothing to report.
#
# usage: licence_check.sh SOURCE_DIR
# Exit status 77 when reuse or git is missing, or SOURCE_DIR is no git checkout
# (reuse reads the files git tracks; a source package's unpacked tree has its
# build's files beside them).
set -euo pipefail

cd "$1"
for tool in reuse git; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool is not installed"
    exit 77
  fi
done
if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  echo "skipped: $1 is not a git checkout"
  exit 77
fi

if ! report=$(reuse lint 2>&1); then
  printf '%s\n' "$report"
  exit 1
fi
printf '%s\n' "$report" | tail -n 4
