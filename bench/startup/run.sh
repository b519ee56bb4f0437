#!/bin/sh
# Builds and runs the start-up benchmark under Wine in its build folder's session: Tarvelo against a
# minimal tray program of ours, side by side. Usage: bench/startup/run.sh [build folder] [runs]
# [idle seconds]. Stops the build folder's Wine session at the end, so do not run it beside a ctest
# run in the same build folder.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-"$root/build"}
runs=${2:-9}
idle=${3:-30}
cmake -S "$root" -B "$build" >/dev/null
cmake --build "$build" --target tarvelo tarvelo_minimal_tray tarvelo_bench_startup >/dev/null
"$root/scripts/wine-session.sh" start "$build"
work=$(mktemp -d "$build/bench-startup.XXXXXX")
trap '"$root/scripts/wine-session.sh" stop "$build"; rm -rf "$work"' EXIT
. "$root/scripts/wine-env.sh"
tarvelo_wine_env "$build"
use_session_display

# Tarvelo in a folder of its own with its data, past its first run (no balloon) and without list
# files (a start-up restore finds nothing to do), as on a machine where it is installed.
cp "$build/tarvelo.exe" "$build/Settings.ini" "$work/"
cp -r "$build/language" "$build/sounds" "$work/"
printf '[Settings]\r\nFirstRun=0\r\n' >"$work/Tmp.ini"
cp "$build/bench/startup/tarvelo_minimal_tray.exe" "$work/"
winpath() { echo "Z:$1" | tr / '\\'; }
tarvelo_wine "$build/bench/startup/tarvelo_bench_startup.exe" "$runs" \
    "tarvelo=$(winpath "$work/tarvelo.exe")" "minimal=$(winpath "$work/tarvelo_minimal_tray.exe")" | tr -d '\r'

# Idle processor time, from the kernel's account of each program's process (utime + stime, in
# clock ticks): both run at once, settled, and are left alone for the idle period.
(cd "$work" && tarvelo_wine ./tarvelo.exe </dev/null >/dev/null 2>&1 &)
(cd "$work" && tarvelo_wine ./tarvelo_minimal_tray.exe </dev/null >/dev/null 2>&1 &)
# The unix process whose command line is exactly the given program.
pid_of() {
    for stat in /proc/[0-9]*/cmdline; do
        [ "$(tr -d '\0' 2>/dev/null <"$stat")" = "$1" ] && { basename "$(dirname "$stat")"; return 0; }
    done
    return 1
}
both_running() { tarvelo=$(pid_of ./tarvelo.exe) && minimal=$(pid_of ./tarvelo_minimal_tray.exe); }
wait_for 30 both_running || { echo "the programs did not start" >&2; exit 1; }
sleep 5  # past start-up: the silent update check has failed and waits, the window is idle
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
t0=$(ticks "$tarvelo"); m0=$(ticks "$minimal")
sleep "$idle"
t1=$(ticks "$tarvelo"); m1=$(ticks "$minimal")
hz=$(getconf CLK_TCK)
echo "idle CPU over ${idle} s: tarvelo $(((t1 - t0) * 1000 / hz)) ms, minimal $(((m1 - m0) * 1000 / hz)) ms"
echo "resident private memory (RssAnon) now: tarvelo $(awk '/RssAnon/ {print $2}' "/proc/$tarvelo/status") KiB," \
    "minimal $(awk '/RssAnon/ {print $2}' "/proc/$minimal/status") KiB"
tarvelo_wine taskkill /F /IM tarvelo.exe >/dev/null 2>&1 || true
tarvelo_wine taskkill /F /IM tarvelo_minimal_tray.exe >/dev/null 2>&1 || true
