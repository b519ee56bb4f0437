# Sourced by the end-to-end scripts (bash): recording checks, the probe's window report, screenshots and
# starting the program. The script sets B (build folder), E2E (this folder), PROBE (the probe exe)
# and run (its own scratch folder, where the program runs) first; "failures" counts what failed.
failures=0

pass() { echo "ok   - $*"; }
fail() {
    echo "FAIL - $*"
    failures=$((failures + 1))
    import -window root "$run/failure-$failures.png" 2>/dev/null
}
# check DESCRIPTION COMMAND...: records whether the command succeeds.
check() {
    local description=$1
    shift
    if "$@"; then pass "$description"; else fail "$description"; fi
}
# check_within DESCRIPTION SECONDS COMMAND...: records whether the command succeeds within the time.
check_within() {
    local description=$1 seconds=$2
    shift 2
    if wait_for "$seconds" "$@"; then
        pass "$description"
    else
        fail "$description (waited ${seconds}s)"
        return 1
    fi
}

probe() { tarvelo_wine "$PROBE" "$@" 2>/dev/null | tr -d '\r'; }
# The value of KEY in the probe's last window report.
win() { probe window >"$run/window.txt"; }
get() { sed -n "s/^$1=//p" "$run/window.txt"; }
field() { echo "$1" | cut -d, -f"$2"; }
is_visible() { win && [ "$(get visible)" = 1 ]; }
is_hidden() { win && [ "$(get found)" = 1 ] && [ "$(get visible)" = 0 ]; }

shot() { import -window root "$run/shot.png"; }
pixel() { "$E2E/pixels.py" pixel "$run/shot.png" "$1" "$2"; }
pixel_is() { [ "$(pixel "$1" "$2")" = "$3" ]; }
more_than() { [ "$1" -gt "$2" ]; }

start_tarvelo() {
    rm -f "$run/exit_code"
    (cd "$run" && WINEDEBUG=${TARVELO_E2E_DEBUG:-$WINEDEBUG} tarvelo_wine ./tarvelo.exe </dev/null >/dev/null 2>>"$run/tarvelo.err"; echo $? >"$run/exit_code") &
}
exited_with() { [ -s "$run/exit_code" ] && [ "$(cat "$run/exit_code")" = "$1" ]; }
