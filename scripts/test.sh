#!/bin/sh
# Installs what is missing, builds everything and runs every test under Wine.
# Usage: scripts/test.sh [build folder] [extra ctest arguments...]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}
[ $# -gt 0 ] && shift
"$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)"
cd "$build"
# A test that times out runs once more: under heavy load a Wine test process now and then stops
# making progress (seen in different tests that finish in seconds alone); a real hang fails twice.
ctest --output-on-failure -j"$(nproc)" --repeat after-timeout:2 "$@"
