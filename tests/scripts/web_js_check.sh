#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# SPDX-FileCopyrightText: The zep developers
#
# The page's JavaScript checked as the C++ is, one check a run:
#   lint    ESLint (web/eslint.config.js) on web/ and tests/web
#   types   TypeScript's check of the page's JSDoc types (web/jsconfig.json),
#           with the zep-facts.js that the page's build wrote beside SITE_DIR
#   format  laid out as Prettier lays it out (web/.prettierrc.json);
#           relayout (cd web && npm run format) puts it right
#   unit    the pure modules' unit tests (tests/web/unit, node's own runner),
#           with the zep-facts.js that the page's build wrote
# The tools are web/package.json's, pinned by its lockfile (npm ci in web;
# ./build.sh web and test install them).
#
# usage: web_js_check.sh lint|types|format|relayout|unit SOURCE_DIR SITE_DIR
# Exit status 77 when node or the tools are missing, or (types, unit) the
# page is not built.
set -euo pipefail

check=$1
source_dir=$(realpath "$2")
site=$3
tools=$source_dir/web/node_modules/.bin
cd "$source_dir"

if ! command -v node >/dev/null; then
  echo "skipped: node is not installed"
  exit 77
fi
if [ ! -x "$tools/eslint" ] || [ ! -x "$tools/tsc" ] || [ ! -x "$tools/prettier" ]; then
  echo "skipped: the page's tools are not installed (cd web && npm ci)"
  exit 77
fi
needs_site() {
  if [ ! -f "$site/zep-facts.js" ]; then
    echo "skipped: the web page is not built in $site (./build.sh web builds it)"
    exit 77
  fi
  site=$(realpath "$site")
}

case "$check" in
  lint)
    exec "$tools/eslint" --max-warnings 0 -c web/eslint.config.js web tests/web
    ;;
  types)
    needs_site
    # The facts as the build wrote them, beside the page's own modules.
    config=$(mktemp --suffix=.json)
    trap 'rm -f "$config"' EXIT
    cat >"$config" <<JSON
{
  "extends": "$source_dir/web/jsconfig.json",
  "compilerOptions": {
    "rootDirs": ["$source_dir/web/page", "$(dirname "$site")/generated", "$source_dir/web/types"]
  }
}
JSON
    "$tools/tsc" -p "$config"
    echo "the page's script agrees with its types"
    ;;
  format | relayout)
    mode=--check
    [ "$check" = relayout ] && mode=--write
    exec "$tools/prettier" "$mode" --config web/.prettierrc.json --ignore-path web/.prettierignore \
      'web/*.js' web/jsconfig.json 'web/page/*.js' 'web/types/*' 'tests/web/**/*.mjs'
    ;;
  unit)
    needs_site
    ZEP_WEB_GENERATED=$(dirname "$site")/generated exec node --test tests/web/unit/*.test.mjs
    ;;
  *)
    echo "usage: $0 lint|types|format|relayout|unit SOURCE_DIR SITE_DIR" >&2
    exit 2
    ;;
esac
