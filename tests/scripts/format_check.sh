#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# SPDX-FileCopyrightText: The zep developers

# The tracked C++ sources as .clang-format lays them out: clang-format finds
# no change to make in any of them. Run `clang-format -i FILE` on a file it
# names to put it right.
#
# usage: format_check.sh SOURCE_DIR
# Exit status 77 when clang-format or git is missing, or SOURCE_DIR is no git checkout.
set -euo pipefail

cd "$1"
for tool in clang-format git; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool is not installed"
    exit 77
  fi
done
if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  echo "skipped: $1 is not a git checkout"
  exit 77
fi

unformatted=()
while IFS= read -r -d '' source; do
  # A tracked file deleted in the work tree has nothing to check.
  [ -f "$source" ] || continue
  if ! clang-format --dry-run -Werror "$source" 2>/dev/null; then
    unformatted+=("$source")
  fi
done < <(git ls-files -z -- '*.cpp' '*.hpp')

if [ ${#unformatted[@]} -gt 0 ]; then
  echo "not as .clang-format lays them out (clang-format -i puts them right):"
  printf '  %s\n' "${unformatted[@]}"
  clang-format --dry-run "${unformatted[0]}" 2>&1 | head -20
  exit 1
fi
echo "$(git ls-files -- '*.cpp' '*.hpp' | wc -l) sources as .clang-format lays them out"
