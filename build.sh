#!/usr/bin/env bash
# Set-up for a fresh Debian machine.
#   ./build.sh demo   install what is missing, build, prepare the data set, run the demo
#   ./build.sh test   install what is missing, build, run every test (also under ASan + UBSan)
#   ./build.sh web    install what is missing, build the web page into build-web/site
set -euo pipefail
cd "$(dirname "$0")"

mode=${1:-}
case "$mode" in
  demo|test|web) ;;
  *) echo "usage: $0 demo|test|web" >&2; exit 2 ;;
esac

build_packages=(g++ cmake ninja-build pkg-config libsdl2-dev libpng-dev libgif-dev libcli11-dev
                libgtest-dev libgmock-dev libbenchmark-dev)
# The tests also drive the real window under a virtual X server, the terminal
# front end in tmux, and read the recordings back with standard tools.
test_packages=(xvfb xauth x11-utils evilwm imagemagick ffmpeg tmux xdotool)

packages=("${build_packages[@]}")
[ "$mode" = test ] && packages+=("${test_packages[@]}")
# The web page is compiled with Debian's emscripten; its test drives Debian's
# chromium through playwright-core from npm. A node of the machine's own
# (not Debian's) serves as well.
if [ "$mode" = web ] || [ "$mode" = test ]; then
  packages+=(emscripten)
  command -v node >/dev/null || packages+=(nodejs)
fi
if [ "$mode" = test ]; then
  packages+=(chromium)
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

# --- The web page -------------------------------------------------------------
# The demo compiled to WebAssembly with the built-in data set that the native
# zeptool writes, and the page around it: static files in build-web/site.
build_web_page() {
  NODE_PATH=/usr/share/nodejs emcmake cmake -G Ninja -S web -B build-web \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v node)" \
    -DZEPTOOL="$PWD/build/zeptool" >/dev/null
  cmake --build build-web -j "$jobs"
}
# playwright-core in tests/web, which drives Debian's chromium (it downloads
# no browser of its own).
install_web_test_driver() {
  if [ ! -d tests/web/node_modules/playwright-core ]; then
    (cd tests/web && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
  fi
}

jobs=$(nproc)
cmake -G Ninja -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
if [ "$mode" = web ]; then
  cmake --build build -j "$jobs" --target zeptool
  build_web_page
  echo
  echo "The page is in build-web/site. Serve it and open it in a browser:"
  echo "  python3 -m http.server --bind 127.0.0.1 8000 --directory build-web/site"
  echo "  http://127.0.0.1:8000/"
  exit 0
fi
cmake --build build -j "$jobs"

if [ "$mode" = demo ]; then
  cd build/data
  exec ../zep
fi

# The browser test (web_chromium) runs the page built here.
build_web_page
install_web_test_driver
ctest --test-dir build --output-on-failure -j "$jobs"
# The same suite once more under AddressSanitizer and UndefinedBehaviorSanitizer.
cmake -G Ninja -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DZEP_SANITIZE=ON -DZEP_BENCHMARKS=OFF >/dev/null
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"
