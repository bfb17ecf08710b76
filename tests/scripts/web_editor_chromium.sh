#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# SPDX-FileCopyrightText: The zep developers

# The web page's scroll text editor, share link and exports in Debian's
# chromium, headless (tests/web/editor_test.mjs says what is checked). The
# page must have been built (./build.sh web), and playwright-core installed
# in tests/web (npm ci there; ./build.sh test does both).
#
# usage: web_editor_chromium.sh ZEPTOOL SITE_DIR
# Exit status 77 when chromium, node, ffmpeg, the page or playwright-core is missing.
set -euo pipefail

zeptool=$(realpath "$1")
site=$2
here=$(dirname "$(realpath "$0")")
web_tests=$(realpath "$here/../web")
. "$here/common.sh"
require_tools chromium node python3 ffmpeg ffprobe convert

if [ ! -f "$site/index.html" ] || [ ! -f "$site/zep.wasm" ] || [ ! -f "$site/zep-editor.js" ]; then
  echo "skipped: the web page is not built in $site (./build.sh web builds it)"
  exit 77
fi
if [ ! -d "$web_tests/node_modules/playwright-core" ]; then
  echo "skipped: playwright-core is not installed (cd tests/web && npm ci)"
  exit 77
fi

exec node "$web_tests/editor_test.mjs" "$zeptool" "$(realpath "$site")"
