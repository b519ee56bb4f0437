# Sourced by the end-to-end scripts: reporting checks, the probe (Tarvelo's window, log, services
# and processes as seen from inside Wine) and starting the real program. The sourcing script sets
# B (the build folder), PROBE (the probe exe) and run (the program's folder), and counts failures;
# the helpers keep their own files in scratch (by default the program's folder, which a test of a
# full disk cannot offer).

pass() { echo "ok   - $*"; }
fail() {
    echo "FAIL - $*"
    failures=$((failures + 1))
    import -window root "${scratch:-$run}/failure-$failures.png" 2>/dev/null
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
win() { probe window >"${scratch:-$run}/window.txt"; }
get() { sed -n "s/^$1=//p" "${scratch:-$run}/window.txt"; }
field() { echo "$1" | cut -d, -f"$2"; }
is_visible() { win && [ "$(get visible)" = 1 ]; }
is_hidden() { win && [ "$(get found)" = 1 ] && [ "$(get visible)" = 0 ]; }
buttons_are() { win && [ "$(get boost_enabled)$(get restore_enabled)" = "$1" ]; }

lang() { sed -n "s/^$1=//p" "$run/language/English.txt" | tr -d '\r'; }
log_has() { probe log | grep -qF -- "$1"; }
# service_state_is NAME running|stopped|pending|none
service_state_is() { [ "$(probe service state "$1" | sed -n 's/^state=//p')" = "$2" ]; }

# Starts tarvelo.exe from $run in the background; its exit code lands in exit_code in scratch.
start_tarvelo() {
    local notes=${scratch:-$run}
    rm -f "$notes/exit_code"
    (cd "$run" && WINEDEBUG=${TARVELO_E2E_DEBUG:-$WINEDEBUG} tarvelo_wine ./tarvelo.exe </dev/null >/dev/null 2>>"$notes/tarvelo.err"; echo $? >"$notes/exit_code") &
}
exited_with() { [ -s "${scratch:-$run}/exit_code" ] && [ "$(cat "${scratch:-$run}/exit_code")" = "$1" ]; }
