#!/bin/sh
# Builds and runs the game-watch benchmark under Wine in its build folder's session. Usage:
# bench/game_watch/run.sh [build folder] [extra processes] [scans] [idle seconds] [rounds]
# (rounds: of a game's start to its boost's start with and without profiles; 0 leaves them out).
# Stops the build folder's Wine session at the end, so do not run it beside a ctest run in the same
# build folder.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-"$root/build"}
extra=${2:-200}
scans=${3:-200}
idle=${4:-10}
rounds=${5:-7}
cmake -S "$root" -B "$build" >/dev/null
cmake --build "$build" --target tarvelo_game_watch_bench tarvelo_test_service tarvelo_dummy_program \
    tarvelo_game_program >/dev/null
"$root/scripts/wine-session.sh" start "$build"
trap '"$root/scripts/wine-session.sh" stop "$build"' EXIT
. "$root/scripts/wine-env.sh"
tarvelo_wine_env "$build"
use_session_display
winpath() { echo "Z:$1" | tr / '\\'; }
tarvelo_wine "$build/bench/game_watch/tarvelo_game_watch_bench.exe" \
    "$(winpath "$build/tests/fixtures/tarvelo_dummy_program.exe")" \
    "$(winpath "$build/tests/fixtures/tarvelo_game_program.exe")" "$extra" "$scans" "$idle" "$rounds" | tr -d '\r'
