#!/bin/sh
# Builds and runs the engine benchmark under Wine: the program's boost and restore beside bare
# system calls and a .bat making the same changes, on the fixture machine, a machine of real size
# and a scale of sizes. Usage:
# bench/engine/run.sh [build folder] [rounds] [fixture] [real] [scale] [memory] [priorities] [profiles]
# (default: 3 rounds of the first four; memory is the memory step alone at the least share of this
# machine's memory; priorities is the priority restore alone beside the bare calls it needs;
# profiles is a game's boost through a profile among twenty beside one without profiles). Each
# part runs in a Wine session of its own: over some
# hundreds of launches Wine's desktop shell has been seen to stop answering, and a fresh one keeps
# one size's trouble out of the next. Stops the build folder's Wine session, so do not run it
# beside a ctest run in the same build folder.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-"$root/build"}
[ $# -gt 0 ] && shift
rounds=${1:-3}
[ $# -gt 0 ] && shift
parts=${*:-fixture real scale memory}
cmake -S "$root" -B "$build" >/dev/null
cmake --build "$build" --target engine_bench tarvelo_test_service tarvelo_dummy_program >/dev/null
trap '"$root/scripts/wine-session.sh" stop "$build"' EXIT
for part in $parts; do
    "$root/scripts/wine-session.sh" stop "$build" >/dev/null 2>&1 || true
    "$root/scripts/wine-session.sh" start "$build"
    "$build/wine-run.sh" "$build/bench/engine/engine_bench.exe" "$rounds" "$part"
done
