#!/bin/bash
# The soak: the real tarvelo.exe under Wine through many boost and restore cycles against a fixture
# service and fixture programs, pressed as a click would. Every few cycles it prints the program's
# kernel handles, GDI and USER objects and committed private memory (soak_probe), and whether every
# fixture came back (service running, ended program running once, raised program at its class).
# The figures must stay flat. Usage: bench/soak/run.sh [build folder] [cycles] [every]
# (default: 200 cycles, figures every 20). Stops the build folder's Wine session at the end, so do
# not run it beside a ctest run in the same build folder.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-"$root/build"}
cycles=${2:-200}
every=${3:-20}
cmake -S "$root" -B "$build" >/dev/null
cmake --build "$build" --target tarvelo tarvelo_e2e_probe soak_probe tarvelo_test_service tarvelo_dummy_program \
    >/dev/null
"$root/scripts/wine-session.sh" start "$build"
. "$root/scripts/wine-env.sh"
tarvelo_wine_env "$build"
use_session_display
set +e

B=$build
PROBE=$B/tests/e2e/tarvelo_e2e_probe.exe
SERVICE=TarveloSoakService
ENDED=soak_ended.exe
RAISED=soak_raised.exe
NORMAL_PRIORITY=0x20
run=$(mktemp -d "$build/bench-soak.XXXXXX")
app=$run
TARVELO_SOURCE_DIR=$root
failures=0
. "$root/tests/e2e/helpers.sh"

cleanup() {
    probe kill tarvelo.exe >/dev/null
    probe kill $ENDED >/dev/null
    probe kill $RAISED >/dev/null
    probe service delete $SERVICE >/dev/null
    "$root/scripts/wine-session.sh" stop "$build"
    rm -rf "$run"
}
trap cleanup EXIT

# Past its first run (no balloon), with lists that name only the fixtures.
cp "$B/tarvelo.exe" "$B/Settings.ini" "$run/"
cp -r "$B/language" "$B/sounds" "$run/"
printf '[Settings]\r\nFirstRun=0\r\n' >"$run/Tmp.ini"
mkdir "$run/fixtures"
cp "$B/tests/fixtures/tarvelo_dummy_program.exe" "$run/fixtures/$ENDED"
cp "$B/tests/fixtures/tarvelo_dummy_program.exe" "$run/fixtures/$RAISED"
printf '%s,*,*\r\n' $SERVICE >"$run/services.lst"
printf '%s,*,*,*\r\n' $ENDED >"$run/process.lst"
printf '%s,*,*,*\r\n' $RAISED >"$run/process_highPriority.lst"

probe service delete $SERVICE >/dev/null
probe service create $SERVICE "$(winepath -w "$B/tests/fixtures/tarvelo_test_service.exe" 2>/dev/null)" >/dev/null
for program in $ENDED $RAISED; do (cd "$run/fixtures" && tarvelo_wine "./$program" </dev/null >/dev/null 2>&1 &); done

program_count_is() { [ "$(probe processes "$1" | sed -n 's/^count=//p')" = "$2" ]; }
priority_is() { probe processes "$1" | grep -q "^process=.*|$2\$"; }
fixtures_back() {
    service_state_is $SERVICE running && program_count_is $ENDED 1 && program_count_is $RAISED 1 &&
        priority_is $RAISED $NORMAL_PRIORITY
}
wait_for 30 fixtures_back || { echo "the fixtures did not start"; exit 1; }

start_tarvelo
wait_for 60 buttons_are 10 || { echo "tarvelo did not start"; exit 1; }

figures() { tarvelo_wine "$B/bench/soak/soak_probe.exe" tarvelo.exe 2>/dev/null | tr -d '\r'; }
value() { echo "$1" | tr ' ' '\n' | sed -n "s/^$2=//p"; }
row() {
    local line back=yes
    wait_for 60 fixtures_back || back=NO
    line=$(figures)
    printf '%6s %8s %6s %10s %6s %8s %12s %9s %8s\n' "$1" "$(value "$line" handles)" "$(value "$line" gdi)" \
        "$(value "$line" gdi_table)" "$(value "$line" user)" "$(value "$line" windows)" \
        "$(value "$line" private_kb)" "$back" "$2"
}

echo "Soak: $cycles boost/restore cycles of tarvelo.exe under Wine, figures every $every."
echo "gdi and user come from GetGuiResources (Wine answers 0); gdi_table counts the process's GDI"
echo "handle table, windows its windows (top-level and child); private_kb is committed private memory."
printf '%6s %8s %6s %10s %6s %8s %12s %9s %8s\n' cycle handles gdi gdi_table user windows private_kb fixtures seconds
row 0 0
start=$SECONDS
for cycle in $(seq 1 "$cycles"); do
    probe press boost >/dev/null && wait_for 120 buttons_are 01 || { echo "cycle $cycle: the boost did not end"; exit 1; }
    probe press restore >/dev/null && wait_for 120 buttons_are 10 || { echo "cycle $cycle: the restore did not end"; exit 1; }
    if [ $((cycle % every)) -eq 0 ]; then row "$cycle" $((SECONDS - start)); fi
done
