#!/bin/bash
# tarvelo-cli's figures under Wine: `tarvelo-cli status` as a whole process against a running
# tarvelo.exe, beside a console program that only prints, in alternating rounds (medians and their
# ratio); the size of tarvelo-cli.exe as shipped; and what the history file costs a boost
# (history_bench). Usage: bench/cli/run.sh [build folder] [rounds]. Uses the build folder's Wine
# session, so do not run it beside a ctest run in the same build folder.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
rounds=${2:-20}
cmake -S "$root" -B "$build" >/dev/null
cmake --build "$build" --target tarvelo tarvelo-cli minimal_console history_bench tarvelo_e2e_probe >/dev/null
. "$root/scripts/wine-env.sh"
tarvelo_wine_env "$build"
"$root/scripts/wine-session.sh" start "$build" >/dev/null
use_session_display
app=$(mktemp -d "$build/cli-bench.XXXXXX")
probe() { tarvelo_wine "$build/tests/e2e/tarvelo_e2e_probe.exe" "$@" >/dev/null 2>&1; }
cleanup() {
    probe kill tarvelo.exe
    rm -rf "$app"
    "$root/scripts/wine-session.sh" stop "$build" >/dev/null 2>&1 || true
}
trap cleanup EXIT
cp "$build/tarvelo.exe" "$build/tarvelo-cli.exe" "$build/bench/cli/minimal_console.exe" "$build/Settings.ini" "$app/"
cp -r "$build/language" "$build/sounds" "$app/"
(cd "$app" && tarvelo_wine ./tarvelo.exe </dev/null >/dev/null 2>&1 &)
until (cd "$app" && tarvelo_wine ./tarvelo-cli.exe status 2>/dev/null | grep -q "run: idle"); do sleep 0.5; done

# Wall time of one whole process, in seconds.
seconds() {
    local start end
    start=$(date +%s.%N)
    (cd "$app" && tarvelo_wine "./$1" ${2:-} >/dev/null 2>&1)
    end=$(date +%s.%N)
    echo "$end - $start" | bc
}
median() { sort -n | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2}'; }
: >"$app/cli.txt"
: >"$app/minimal.txt"
for round in $(seq "$rounds"); do
    seconds tarvelo-cli.exe status >>"$app/cli.txt"
    seconds minimal_console.exe >>"$app/minimal.txt"
done
cli=$(median <"$app/cli.txt")
minimal=$(median <"$app/minimal.txt")
echo "tarvelo-cli status, whole process: median $cli s; console program that only prints: $minimal s;" \
    "ratio $(echo "scale=2; $cli / $minimal" | bc) ($rounds rounds each, alternating)"
echo "tarvelo-cli.exe as shipped: $(stat -c %s "$build/tarvelo-cli.exe") bytes" \
    "($(( $(stat -c %s "$build/tarvelo-cli.exe") / 1024 )) KiB; bound 150 KB = 153600 bytes)"
echo
"$build/wine-run.sh" "$build/bench/cli/history_bench.exe" 15 | tr -d '\r'
