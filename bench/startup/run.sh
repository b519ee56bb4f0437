#!/bin/sh
# Builds and runs the start-up benchmark under Wine in its build folder's session: Tarvelo beside
# minimal tray programs of ours (one that only adds its icon; one that also loads common controls
# 6, the yardstick; and that one again with a worker thread that ends at once), side by side.
# Usage: bench/startup/run.sh [build folder] [runs] [idle seconds] [another tarvelo.exe], the last
# one (an earlier build, say) measured beside the others as "earlier". Stops the build folder's
# Wine session at the end, so do not run it beside a ctest run in the same build folder.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-"$root/build"}
runs=${2:-9}
idle=${3:-30}
earlier=${4:-}
cmake -S "$root" -B "$build" >/dev/null
cmake --build "$build" --target tarvelo tarvelo_minimal_tray tarvelo_minimal_tray_comctl6 tarvelo_minimal_tray_thread \
    tarvelo_bench_startup >/dev/null
"$root/scripts/wine-session.sh" start "$build"
work=$(mktemp -d "$build/bench-startup.XXXXXX")
trap '"$root/scripts/wine-session.sh" stop "$build"; rm -rf "$work"' EXIT
. "$root/scripts/wine-env.sh"
tarvelo_wine_env "$build"
use_session_display

# Tarvelo in a folder of its own with its data, past its first run (no balloon) and without list
# files (a start-up restore finds nothing to do), as on a machine where it is installed. The
# benchmark points its update check at a local server of its own.
install_tarvelo() {
    mkdir -p "$2"
    cp "$1" "$build/Settings.ini" "$2/"
    cp -r "$build/language" "$build/sounds" "$2/"
    printf '[Settings]\r\nFirstRun=0\r\n' >"$2/Tmp.ini"
}
install_tarvelo "$build/tarvelo.exe" "$work"
# The minimal programs in a folder of their own, without a Settings.ini: they make no update check.
mkdir "$work/minimal"
for minimal in tarvelo_minimal_tray tarvelo_minimal_tray_comctl6 tarvelo_minimal_tray_thread; do
    cp "$build/bench/startup/$minimal.exe" "$work/minimal/"
done
winpath() { echo "Z:$1" | tr / '\\'; }
set -- "tarvelo=$(winpath "$work/tarvelo.exe")" "comctl6=$(winpath "$work/minimal/tarvelo_minimal_tray_comctl6.exe")" \
    "+thread=$(winpath "$work/minimal/tarvelo_minimal_tray_thread.exe")" \
    "minimal=$(winpath "$work/minimal/tarvelo_minimal_tray.exe")"
if [ -n "$earlier" ]; then
    install_tarvelo "$earlier" "$work/earlier"
    set -- "$@" "earlier=$(winpath "$work/earlier/$(basename "$earlier")")"
fi
tarvelo_wine "$build/bench/startup/tarvelo_bench_startup.exe" "$runs" "$@" | tr -d '\r'

# Idle processor time, from the kernel's account of each program's process (utime + stime, in
# clock ticks): both run at once, settled, and are left alone for the idle period.
(cd "$work" && tarvelo_wine ./tarvelo.exe </dev/null >/dev/null 2>&1 &)
(cd "$work/minimal" && tarvelo_wine ./tarvelo_minimal_tray.exe </dev/null >/dev/null 2>&1 &)
# The unix process of this Wine prefix whose command line is exactly the given program (other
# prefixes on the machine may run a tarvelo.exe of their own).
pid_of() {
    for cmdline in /proc/[0-9]*/cmdline; do
        process=$(dirname "$cmdline")
        [ "$(tr -d '\0' 2>/dev/null <"$cmdline")" = "$1" ] &&
            tr '\0' '\n' 2>/dev/null <"$process/environ" | grep -qxF "WINEPREFIX=$WINEPREFIX" &&
            { basename "$process"; return 0; }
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
