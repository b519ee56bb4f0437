#!/bin/bash
# End to end, two games at once with two profiles: the real tarvelo.exe with Boost automatically on,
# three fixture services and two stand-in games. Profile A (profiles\A: games.lst, services.lst)
# stops a service of its own and one that profile B (profiles\B: games.lst,
# services_exclusion.lst) spares; both stop the one the lists beside the program name. A's game
# boosts; B's game joins, and the service B spares runs again at once; A's game ends and, after
# the grace, only what B does not want comes back; B's game ends and, after the grace, everything
# is back and no record is left.
set -u
. "$TARVELO_SOURCE_DIR/tests/e2e/helpers.sh"
e2e_begin overlap own-session

SHARED=TarveloOverlapShared  # the lists beside the program: both profiles inherit it
OWN_A=TarveloOverlapOwnA     # profiles\A\services.lst
SPARED=TarveloOverlapSpared  # profiles\A\services.lst, profiles\B\services_exclusion.lst
SERVICE=$SHARED
GAME_A=alpha.exe
GAME_B=bravo.exe
# The wait after a game has ended before its changes are undone (15 s), with room to act.
GRACE=15

cleanup() {
    probe kill tarvelo.exe >/dev/null
    probe kill $GAME_A >/dev/null
    probe kill $GAME_B >/dev/null
    for name in $SHARED $OWN_A $SPARED; do probe service delete $name >/dev/null; done
    e2e_end "$run"
}
trap cleanup EXIT

states_are() { # SHARED OWN_A SPARED, each running or stopped
    service_state_is $SHARED "$1" && service_state_is $OWN_A "$2" && service_state_is $SPARED "$3"
}
end_game() {
    probe kill "$1" >/dev/null
    check_within "$1 has ended" 15 process_count_is "$1" 0
}
started_line() { lang LNG280 | sed "s/%s/$1/; s/%s/$2/"; }

copy_program "$run" "$B"/games*.lst
for profile in A B; do mkdir -p "$run/profiles/$profile" "$run/Games/Overlap$profile"; done
cp "$B/tests/fixtures/tarvelo_game_program.exe" "$run/Games/OverlapA/$GAME_A"
cp "$B/tests/fixtures/tarvelo_game_program.exe" "$run/Games/OverlapB/$GAME_B"
printf '%s,*,*\r\n' $SHARED >"$run/services.lst"
: >"$run/process.lst"
: >"$run/process_highPriority.lst"
printf '*,*\\OverlapA\\*,*,*\r\n' >"$run/profiles/A/games.lst"
printf '%s,*,*\r\n%s,*,*\r\n' $OWN_A $SPARED >"$run/profiles/A/services.lst"
printf '*,*\\OverlapB\\*,*,*\r\n' >"$run/profiles/B/games.lst"
printf '%s,*,*\r\n' $SPARED >"$run/profiles/B/services_exclusion.lst"
printf '[Settings]\r\nFirstRun=0\r\nAutoBoost=1\r\n' >"$run/Tmp.ini"
sed -i "s/^SummaryBalloon=1/SummaryBalloon=0/" "$run/Settings.ini"

for name in $SHARED $OWN_A $SPARED; do
    probe service delete $name >/dev/null
    check "the fixture service $name is created" probe service create $name "$(fixture_service_command)"
done
check_within "the fixture services run" 60 states_are running running running

start_tarvelo
check_within "the program is ready, Boost offered" 60 buttons_are 10

# --- A's game: A's boost ---------------------------------------------------------------------------
start_in "$run/Games/OverlapA" $GAME_A
check_within "a line names A's game and its profile" 15 log_has "$(started_line $GAME_A A)"
check_within "A stops the inherited service, its own and the one B spares" 120 states_are stopped stopped stopped
check_within "the boost ends" 60 buttons_are 01

# --- B's game joins: its exclusion wins ------------------------------------------------------------
start_in "$run/Games/OverlapB" $GAME_B
check_within "a line names B's game and its profile" 15 log_has "$(started_line $GAME_B B)"
check_within "the service B spares runs again at once" 120 service_state_is $SPARED running
check_within "B's join ends" 60 buttons_are 01
check "the services A stopped and B wants too stay stopped" states_are stopped stopped running
check "one record of the inherited service: B did not record it again" \
    test "$(grep -c "^$SHARED" "$run/services_stopped.lst")" = 1

# --- A's game ends while B's runs ----------------------------------------------------------------
end_game $GAME_A
sleep 5
check "within the grace nothing comes back" states_are stopped stopped running
check_within "after the grace A's own service runs again" $((GRACE + 30)) service_state_is $OWN_A running
check "what B wants stays stopped, what B spares keeps running" states_are stopped running running
check "B still holds the boost" buttons_are 01

# --- B's game ends: everything is back -------------------------------------------------------------
end_game $GAME_B
check_within "after the grace every service runs again" $((GRACE + 30)) states_are running running running
check_within "the restore ends, Boost offered" 60 buttons_are 10
check "no state file is left" state_files_gone

probe kill tarvelo.exe >/dev/null
finish
