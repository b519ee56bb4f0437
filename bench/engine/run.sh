#!/bin/sh
# Builds and runs the engine benchmark under Wine in its own session: the program's boost and
# restore beside bare system calls and a .bat making the same changes, on the fixture machine, a
# machine of real size and a scale of sizes. Usage: bench/engine/run.sh [build folder] [rounds]
# [fixture] [real] [scale] (default: 3 rounds of all three). Stops the build folder's Wine session
# at the end, so do not run it beside a ctest run in the same build folder.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-"$root/build"}
[ $# -gt 0 ] && shift
cmake -S "$root" -B "$build" >/dev/null
cmake --build "$build" --target engine_bench tarvelo_test_service tarvelo_dummy_program >/dev/null
"$root/scripts/wine-session.sh" start "$build"
trap '"$root/scripts/wine-session.sh" stop "$build"' EXIT
"$build/wine-run.sh" "$build/bench/engine/engine_bench.exe" "$@"
