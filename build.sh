#!/usr/bin/env bash
# Set-up for a fresh Debian machine.
#   ./build.sh demo   install what is missing, build, prepare the data set, run the demo
#   ./build.sh test   install what is missing, build, run every test (also under ASan + UBSan)
#   ./build.sh fuzz [SECONDS]   build the fuzz targets with clang and run them for SECONDS in
#                     all (default 600); tests/fuzz/campaign.sh describes the options
set -euo pipefail
cd "$(dirname "$0")"

mode=${1:-}
case "$mode" in
  demo|test|fuzz) ;;
  *) echo "usage: $0 demo|test|fuzz [SECONDS]" >&2; exit 2 ;;
esac

build_packages=(g++ cmake ninja-build pkg-config libsdl2-dev libpng-dev libgif-dev libcli11-dev
                libgtest-dev libgmock-dev libbenchmark-dev)
# The tests also drive the real window under a virtual X server, the terminal
# front end in tmux, and read the recordings back with standard tools.
test_packages=(xvfb xauth x11-utils evilwm imagemagick ffmpeg tmux xdotool)

packages=("${build_packages[@]}")
[ "$mode" = test ] && packages+=("${test_packages[@]}")
# Fuzzing: clang with its libFuzzer, ASan and UBSan runtimes.
fuzz_packages=(clang libclang-rt-dev)
[ "$mode" = fuzz ] && packages+=("${fuzz_packages[@]}")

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

jobs=$(nproc)

# --- fuzz: a build of its own with clang, then the campaign ---------------------------
if [ "$mode" = fuzz ]; then
  CC=clang CXX=clang++ cmake -G Ninja -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZEP_FUZZ=ON -DZEP_TESTS=OFF -DZEP_BENCHMARKS=OFF >/dev/null
  cmake --build build-fuzz -j "$jobs"
  exec tests/fuzz/campaign.sh build-fuzz "${2:-600}"
fi
cmake -G Ninja -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"

if [ "$mode" = demo ]; then
  cd build/data
  exec ../zep
fi

ctest --test-dir build --output-on-failure -j "$jobs"
# The same suite once more under AddressSanitizer and UndefinedBehaviorSanitizer.
cmake -G Ninja -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DZEP_SANITIZE=ON -DZEP_BENCHMARKS=OFF >/dev/null
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"
