#!/bin/sh
# Builds and runs the engine benchmark under Wine in its own session: a boost and a restore of
# fixture services and dummy programs, timed per phase. Usage: bench/engine/run.sh [build folder]
# [rounds] [services] [programs]. Stops the build folder's Wine session at the end, so do not run
# it beside a ctest run in the same build folder.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-"$root/build"}
[ $# -gt 0 ] && shift
cmake -S "$root" -B "$build" >/dev/null
cmake --build "$build" --target engine_bench tarvelo_test_service tarvelo_dummy_program >/dev/null
"$root/scripts/wine-session.sh" start "$build"
trap '"$root/scripts/wine-session.sh" stop "$build"' EXIT
"$build/wine-run.sh" "$build/bench/engine/engine_bench.exe" "$@"
