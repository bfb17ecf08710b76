#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# SPDX-FileCopyrightText: The zep developers
#
# The web page in one browser engine as itself: chromium (headless, its
# scrollbars shown), firefox (Firefox ESR over WebDriver BiDi) or webkit
# (WebKitGTK's MiniBrowser through WebKitWebDriver), the last two in
# windows on a virtual X server of their own (tests/web/engine_test.mjs says
# what is checked). The page must have been built (./build.sh web), and the
# drivers installed in tests/web (npm ci there; ./build.sh test does both).
#
# usage: web_engine.sh ENGINE ZEPTOOL SITE_DIR
# Exit status 77 when the engine, its driver, node, ffmpeg, the page or the
# npm packages are missing.
set -euo pipefail

engine=$1
zeptool=$(realpath "$2")
site=$3
here=$(dirname "$(realpath "$0")")
web_tests=$(realpath "$here/../web")
. "$here/common.sh"
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
require_tools node ffmpeg ffprobe
case "$engine" in
  chromium) require_tools chromium; package=playwright-core ;;
  firefox) require_tools firefox-esr Xvfb xdotool; package=puppeteer-core ;;
  webkit)
    require_tools WebKitWebDriver Xvfb xdotool
    package=selenium-webdriver
    if [ ! -x /usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser ]; then
      echo "skipped: WebKitGTK's MiniBrowser is not installed (webkit2gtk-driver)"
      exit 77
    fi
    ;;
  *) echo "usage: web_engine.sh chromium|firefox|webkit ZEPTOOL SITE_DIR" >&2; exit 2 ;;
esac
if [ ! -f "$site/index.html" ] || [ ! -f "$site/zep.wasm" ] || [ ! -f "$site/zep-editor.js" ]; then
  echo "skipped: the web page is not built in $site (./build.sh web builds it)"
  exit 77
fi
if [ ! -d "$web_tests/node_modules/$package" ]; then
  echo "skipped: $package is not installed (cd tests/web && npm ci)"
  exit 77
fi

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  # The browser's windows end with their display.
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
if [ "$engine" != chromium ]; then
  # Room for a 1920x1080 viewport and the browser's own frame around it.
  XVFB_SCREEN=2560x1600x24 start_xvfb
fi
node "$web_tests/engine_test.mjs" "$engine" "$zeptool" "$(realpath "$site")"
