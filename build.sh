#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# SPDX-FileCopyrightText: The zep developers

# Set-up for a fresh Debian machine.
#   ./build.sh demo    install what is missing, build, prepare the data set, run the demo
#   ./build.sh test    install what is missing, build, run every test (the web page in
#                      chromium too), then all of them again under ASan + UBSan, then
#                      the recorders' tests under TSan, then the build without SDL2
#                      with its tests; every pass always runs, and the last line says
#                      which failed
#   ./build.sh bench   install what is missing, build (the web page too), print the
#                      benchmark figures
#   ./build.sh web     install what is missing, build the web page into build-web/site
#   ./build.sh fuzz [SECONDS]   build the fuzz targets with clang and run them for SECONDS in
#                      all (default 600); tests/fuzz/campaign.sh describes the options
#   ./build.sh package install what is missing, build the Debian source and binary
#                      packages (debian/) in build-package, check them with lintian
# CMAKE_BUILD_PARALLEL_LEVEL, when set, caps the build and test jobs (default: one a core).
set -euo pipefail
cd "$(dirname "$0")"

mode=${1:-}
case "$mode" in
  demo|test|bench|web|fuzz|package) ;;
  *) echo "usage: $0 demo|test|bench|web|fuzz [SECONDS]|package" >&2; exit 2 ;;
esac

build_packages=(g++ cmake ninja-build pkg-config libsdl2-dev libpng-dev libgif-dev libstb-dev libcli11-dev
                libavformat-dev libavcodec-dev libavutil-dev
                libgtest-dev libgmock-dev libbenchmark-dev)
# The tests also drive the real window under a virtual X server, the terminal
# front end in tmux, in a pretend terminal (python3) and in the real xterm,
# kitty, mlterm, tmux and GNU screen (their windows read back with numpy and
# PIL), read the recordings (and the sixel updates, libsixel) back with
# standard tools, and hold the sources to .clang-format. The install tree's
# desktop entry, metainfo and manual pages are validated, the completions
# tried in each shell, and the Debian packages built (debhelper), checked by
# lintian and unpacked; reuse checks that every file states its licence.
test_packages=(xvfb xauth x11-utils x11-xserver-utils evilwm imagemagick libsixel-bin ffmpeg tmux
               xdotool xterm kitty mlterm screen python3 python3-numpy python3-pil clang-format
               desktop-file-utils appstream man-db zsh fish dpkg-dev debhelper lintian reuse)
# The window's CPU use and the commands' start-up (bench/startup.py, python3)
# are measured under a virtual X server, and so is the terminal's in the real
# terminals (bench/terminal_cpu.sh).
bench_packages=(xvfb xauth xdotool python3 imagemagick xterm kitty mlterm tmux screen python3-numpy
                python3-pil)

packages=("${build_packages[@]}")
[ "$mode" = test ] && packages+=("${test_packages[@]}")
[ "$mode" = bench ] && packages+=("${bench_packages[@]}")
# The Debian packages: debhelper builds them (dpkg-shlibdeps works out their
# dependencies), lintian checks them; their build's own tests need GoogleTest.
package_packages=(dpkg-dev debhelper lintian)
[ "$mode" = package ] && packages+=("${package_packages[@]}")
# Fuzzing: clang with its libFuzzer, ASan and UBSan runtimes.
fuzz_packages=(clang libclang-rt-dev)
[ "$mode" = fuzz ] && packages+=("${fuzz_packages[@]}")
# The web page is compiled with Debian's emscripten; its test drives Debian's
# chromium through playwright-core from npm, pinned at a version that runs on
# Debian's node 18. A newer node of the machine's own serves as well.
# The page's speed is measured with its module under node (bench/page_speed.mjs).
if [ "$mode" = web ] || [ "$mode" = test ] || [ "$mode" = bench ]; then
  packages+=(emscripten)
  command -v node >/dev/null || packages+=(nodejs)
fi
# The page is tested in each engine Debian has: Chromium, Firefox ESR and
# WebKitGTK (its WebDriver and MiniBrowser, with the GStreamer plugins its
# video encoders come from).
if [ "$mode" = test ]; then
  packages+=(chromium python3 firefox-esr webkit2gtk-driver gstreamer1.0-plugins-good gstreamer1.0-libav)
  command -v npm >/dev/null || packages+=(npm)
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
  else
    echo "Missing Debian packages. Install them with:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
fi

jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}

# build PRESET: configures and builds one build kind of CMakePresets.json
# (plain, bench, asan, tsan, nosdl, fuzz), each in a directory of its own.
build() {
  cmake --preset "$1" >/dev/null && cmake --build --preset "$1" -j "$jobs"
}

# --- The web page -------------------------------------------------------------
# The demo compiled to WebAssembly with the built-in data set that the native
# zeptool (in build/) writes, and the page around it: static files in
# build-web/site (web/CMakePresets.json).
build_web_page() {
  install_web_page_packages &&
    emcmake cmake -S web --preset web -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v node)" \
    >/dev/null && cmake --build build-web -j "$jobs"
}
# The page's own npm packages (web/package.json: the muxer of its video
# exports, whose browser build the web build copies into the site, and the
# checks of its script: ESLint, TypeScript, Prettier), installed again
# whenever web/package-lock.json changes. The pinned versions run on
# Debian's node 18 as well as on newer ones.
install_web_page_packages() {
  if ! cmp -s web/package-lock.json web/node_modules/.zep-installed-lock; then
    (cd web && npm ci --no-audit --no-fund --loglevel=error &&
      cp package-lock.json node_modules/.zep-installed-lock)
  fi
}
# The browser drivers in tests/web: playwright-core for Debian's chromium,
# puppeteer-core for firefox-esr, selenium-webdriver for WebKitWebDriver
# (none downloads a browser of its own). Installed again whenever the lockfile changes, so a
# checkout never runs the tests with an older pin's packages. The pinned
# versions run on Debian's node 18 as well as on newer ones.
install_web_test_driver() {
  if ! cmp -s tests/web/package-lock.json tests/web/node_modules/.zep-installed-lock; then
    (cd tests/web && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error &&
      cp package-lock.json node_modules/.zep-installed-lock)
  fi
}

case "$mode" in
  demo)
    build plain
    cd build/data
    exec ../zep
    ;;
  bench)
    build bench
    build/zep_bench
    bench/window_cpu.sh build/zep build/zeptool
    # The page's module run unpaced under node, next to the native frame.
    build_web_page
    node bench/page_speed.mjs build-web/site 20000 build/zep_bench
    bench/startup.py build/zeptool
    bench/terminal_cpu.sh build/zeptool
    exit
    ;;
  fuzz)
    # A build of its own with clang, then the campaign.
    build fuzz
    exec tests/fuzz/campaign.sh build-fuzz "${2:-600}"
    ;;
  package)
    # The source and binary packages of debian/, from the files git tracks,
    # built by dpkg-buildpackage in build-package (tests included), then
    # lintian on both: errors and warnings fail the command (the overrides,
    # each with its reason, are in debian/).
    packaging/build_package.sh . build-package "$jobs"
    lintian --pedantic --fail-on error,warning build-package/zep_*.dsc build-package/zep_*_*.deb
    echo
    echo "The packages are in build-package. Install zep with:"
    echo "  sudo apt-get install ./$(ls build-package/zep_*_*.deb)"
    exit
    ;;
  web)
    cmake --preset plain >/dev/null
    cmake --build --preset plain -j "$jobs" --target zeptool
    build_web_page
    echo
    echo "The page is in build-web/site. Serve it and open it in a browser:"
    echo "  python3 -m http.server --bind 127.0.0.1 8000 --directory build-web/site"
    echo "  http://127.0.0.1:8000/"
    exit
    ;;
esac

# test_pass PRESET: builds and runs the whole suite of one build kind.
# Written as one && chain: set -e does not stop a function whose status is tested.
test_pass() {
  build "$1" && ctest --preset "$1" -j "$jobs"
}

failed=()
echo "=== plain pass (build, and the web page in build-web)"
# The browser test (web_chromium) in this pass loads the page built here.
{ build plain && build_web_page && install_web_test_driver && test_pass plain; } ||
  failed+=("plain")
# The same suite once more under AddressSanitizer and UndefinedBehaviorSanitizer.
echo "=== ASan/UBSan pass (build-asan)"
test_pass asan || failed+=("ASan/UBSan")
# The recorders' tests (their encoder threads are zep's only threads) under
# ThreadSanitizer; the tsan preset builds and runs only those.
echo "=== TSan pass (build-tsan)"
test_pass tsan || failed+=("TSan")
# Every target and test as on a machine without SDL2's development files: zep
# in the terminal only, zeptool without its window; the window's tests are
# not built there.
echo "=== no-SDL2 pass (build-nosdl)"
test_pass nosdl || failed+=("no-SDL2")

if [ ${#failed[@]} -eq 0 ]; then
  echo "=== passed: the plain pass, the ASan/UBSan pass, the TSan pass and the no-SDL2 pass"
else
  which=$(printf 'the %s pass, ' "${failed[@]}")
  echo "=== FAILED: ${which%, }" >&2
fi
[ ${#failed[@]} -eq 0 ]
