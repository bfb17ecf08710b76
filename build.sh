#!/usr/bin/env bash
# Set-up for a fresh Debian machine.
#   ./build.sh demo    install what is missing, build, prepare the data set, run the demo
#   ./build.sh test    install what is missing, build, run every test, then all of them
#                      again under ASan + UBSan; both passes always run, and the last
#                      line says which failed
#   ./build.sh bench   install what is missing, build, print the benchmark figures
# CMAKE_BUILD_PARALLEL_LEVEL, when set, caps the build and test jobs (default: one a core).
set -euo pipefail
cd "$(dirname "$0")"

mode=${1:-}
case "$mode" in
  demo|test|bench) ;;
  *) echo "usage: $0 demo|test|bench" >&2; exit 2 ;;
esac

build_packages=(g++ cmake ninja-build pkg-config libsdl2-dev libpng-dev libgif-dev libcli11-dev
                libgtest-dev libgmock-dev libbenchmark-dev)
# The tests also drive the real window under a virtual X server, the terminal
# front end in tmux, and read the recordings back with standard tools.
test_packages=(xvfb xauth x11-utils evilwm imagemagick ffmpeg tmux xdotool)
# The window's CPU use is measured under a virtual X server.
bench_packages=(xvfb xauth xdotool)

packages=("${build_packages[@]}")
[ "$mode" = test ] && packages+=("${test_packages[@]}")
[ "$mode" = bench ] && packages+=("${bench_packages[@]}")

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

# build DIR CMAKE_OPTIONS...: configures and builds one build directory.
build() {
  local dir=$1
  shift
  cmake -G Ninja -S . -B "$dir" "$@" >/dev/null && cmake --build "$dir" -j "$jobs"
}

case "$mode" in
  demo)
    build build -DCMAKE_BUILD_TYPE=RelWithDebInfo
    cd build/data
    exec ../zep
    ;;
  bench)
    build build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEP_BENCHMARKS=ON
    build/zep_bench
    bench/window_cpu.sh build/zep build/zeptool
    exit
    ;;
esac

# test_pass DIR CMAKE_OPTIONS...: builds and runs the whole suite in DIR.
# Written as one && chain: set -e does not stop a function whose status is tested.
test_pass() {
  local dir=$1
  shift
  build "$dir" "$@" && ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}

failed=()
echo "=== plain pass (build)"
test_pass build -DCMAKE_BUILD_TYPE=RelWithDebInfo || failed+=("plain")
# The same suite once more under AddressSanitizer and UndefinedBehaviorSanitizer.
echo "=== ASan/UBSan pass (build-asan)"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  test_pass build-asan -DCMAKE_BUILD_TYPE=Debug -DZEP_SANITIZE=ON -DZEP_BENCHMARKS=OFF \
  || failed+=("ASan/UBSan")

case "${failed[*]}" in
  "") echo "=== passed: the plain pass and the ASan/UBSan pass" ;;
  plain) echo "=== FAILED: the plain pass (the ASan/UBSan pass passed)" >&2 ;;
  ASan/UBSan) echo "=== FAILED: the ASan/UBSan pass (the plain pass passed)" >&2 ;;
  *) echo "=== FAILED: both the plain pass and the ASan/UBSan pass" >&2 ;;
esac
[ ${#failed[@]} -eq 0 ]
