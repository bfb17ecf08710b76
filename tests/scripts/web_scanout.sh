#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# SPDX-FileCopyrightText: The zep developers

# The machine's scan-out test (tests/pc_scanout_test.cpp) as the page's build
# compiles it to WebAssembly, under node: the page's own scan-out loop
# against the planes bit by bit and against the plain loop. The page must
# have been built (./build.sh web builds the test beside it).
#
# usage: web_scanout.sh TEST_JS
# Exit status 77 when node or the built test is missing.
set -euo pipefail

test_js=$1
here=$(dirname "$(realpath "$0")")
. "$here/common.sh"
require_tools node

if [ ! -f "$test_js" ]; then
  echo "skipped: the page's tests are not built in $(dirname "$test_js") (./build.sh web builds them)"
  exit 77
fi

exec node "$test_js"
