#!/bin/sh
# Builds and runs the start-up benchmark under Wine in its build folder's session: Tarvelo beside
# minimal tray programs of ours (one that only adds its icon; one that also loads common controls
# 6, the yardstick; and that one again with a worker thread that ends at once), side by side; then
# Tarvelo's idle processor time with Boost automatically off and on.
# Usage: bench/startup/run.sh [build folder] [runs] [idle seconds] [another tarvelo.exe], the last
# one (an earlier build, say) measured beside the others as "earlier". Stops the build folder's
# Wine session at the end, so do not run it beside a ctest run in the same build folder.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-"$root/build"}
runs=${2:-9}
idle=${3:-60}
earlier=${4:-}
cmake -S "$root" -B "$build" >/dev/null
build=$(cd "$build" && pwd)  # Wine takes only an absolute prefix
cmake --build "$build" --target tarvelo tarvelo_minimal_tray tarvelo_minimal_tray_comctl6 tarvelo_minimal_tray_thread \
    tarvelo_bench_startup >/dev/null
"$root/scripts/wine-session.sh" start "$build"
work=$(mktemp -d "$build/bench-startup.XXXXXX")
trap '"$root/scripts/wine-session.sh" stop "$build"; rm -rf "$work"' EXIT
. "$root/scripts/wine-env.sh"
tarvelo_wine_env "$build"
use_session_display

# Tarvelo in a folder of its own with its data, past its first run (no balloon) and without list
# files but the game lists (a start-up restore finds nothing to do), as on a machine where it is
# installed. The benchmark points its update check at a local server of its own.
install_tarvelo() {
    mkdir -p "$2"
    cp "$1" "$build/Settings.ini" "$build"/games*.lst "$2/"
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

# Idle processor time, from the kernel's account of each process (utime + stime, in clock ticks),
# over the idle period once start-up has settled: two copies of Tarvelo side by side, Boost
# automatically off in one and on (with no game running) in the other, and the minimal tray
# program. One copy of Tarvelo per machine is the rule (a named mutex), so the second copy runs in
# a Wine prefix of its own, copied from this one, with its own wineserver; each copy's wineserver
# is counted too. Both copies share the settings the start-up runs left (an update check against
# the benchmark's server, which has closed by now, so it fails at once in both).
install_tarvelo "$build/tarvelo.exe" "$work/on"
cp "$work/Settings.ini" "$work/on/"
printf '[Settings]\r\nFirstRun=0\r\nAutoBoost=0\r\n' >"$work/Tmp.ini"
printf '[Settings]\r\nFirstRun=0\r\nAutoBoost=1\r\n' >"$work/on/Tmp.ini"
first_prefix=$WINEPREFIX
second_prefix="$build/wineprefix-idle"
[ -f "$second_prefix/.tarvelo-ready" ] || { rm -rf "$second_prefix" && cp -a "$first_prefix" "$second_prefix"; }
trap '"$root/scripts/wine-session.sh" stop "$build"; WINEPREFIX="$second_prefix" wineserver -k 2>/dev/null; rm -rf "$work"' EXIT
(export WINEPREFIX="$second_prefix" && { wineserver -p </dev/null >/dev/null 2>&1 || true; } &&
    tarvelo_wine wineboot </dev/null >/dev/null 2>&1)

(cd "$work" && tarvelo_wine ./tarvelo.exe </dev/null >/dev/null 2>&1 &)
(cd "$work/on" && WINEPREFIX="$second_prefix" tarvelo_wine ./tarvelo.exe </dev/null >/dev/null 2>&1 &)
(cd "$work/minimal" && tarvelo_wine ./tarvelo_minimal_tray.exe </dev/null >/dev/null 2>&1 &)
# The unix process of the given Wine prefix whose command line is exactly the given program (other
# prefixes on the machine may run a tarvelo.exe of their own).
pid_of() {
    for cmdline in /proc/[0-9]*/cmdline; do
        process=$(dirname "$cmdline")
        [ "$(tr -d '\0' 2>/dev/null <"$cmdline")" = "$1" ] &&
            tr '\0' '\n' 2>/dev/null <"$process/environ" | grep -qxF "WINEPREFIX=$2" &&
            { basename "$process"; return 0; }
    done
    return 1
}
# The wineserver of a prefix: it works in a folder named after the prefix's device and inode.
server_of() {
    folder="server-$(printf %x "$(stat -c %d "$1")")-$(printf %x "$(stat -c %i "$1")")"
    for cwd in /proc/[0-9]*/cwd; do
        case "$(readlink "$cwd" 2>/dev/null)" in */"$folder") ;; *) continue ;; esac
        case "$(tr -d '\0' 2>/dev/null <"$(dirname "$cwd")/cmdline")" in
        *wineserver*) basename "$(dirname "$cwd")"; return 0 ;;
        esac
    done
    return 1
}
all_running() {
    off=$(pid_of ./tarvelo.exe "$first_prefix") && on=$(pid_of ./tarvelo.exe "$second_prefix") &&
        minimal=$(pid_of ./tarvelo_minimal_tray.exe "$first_prefix")
}
wait_for 60 all_running || { echo "the programs did not start" >&2; exit 1; }
off_server=$(server_of "$first_prefix") && on_server=$(server_of "$second_prefix") ||
    { echo "the wineservers were not found" >&2; exit 1; }
sleep 5  # past start-up: the silent update check has failed and waits, the window is idle
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)
for p in off on minimal off_server on_server; do eval "${p}_0=\$(ticks \$$p)"; done
sleep "$idle"
for p in off on minimal off_server on_server; do eval "${p}_ms=\$(((\$(ticks \$$p) - ${p}_0) * 1000 / hz))"; done
echo "idle CPU over ${idle} s: tarvelo with Boost automatically off $off_ms ms (its wineserver $off_server_ms ms)," \
    "on with no game running $on_ms ms (its wineserver $on_server_ms ms), minimal $minimal_ms ms"
awk -v off="$off_ms" -v on="$on_ms" -v offs="$off_server_ms" -v ons="$on_server_ms" -v s="$idle" 'BEGIN {
    printf "Boost automatically on - off: %+d ms = %+.3f%% of one core (with the wineservers %+d ms = %+.3f%%)\n",
        on - off, (on - off) / (s * 10), (on + ons) - (off + offs), ((on + ons) - (off + offs)) / (s * 10) }'
echo "resident private memory (RssAnon) now: tarvelo $(awk '/RssAnon/ {print $2}' "/proc/$off/status") KiB," \
    "minimal $(awk '/RssAnon/ {print $2}' "/proc/$minimal/status") KiB"
kill "$off" "$on" "$minimal" 2>/dev/null || true
