#!/bin/bash
# End to end, the automatic boost: the real tarvelo.exe with the game lists as they ship, a stand-in
# game (a program with a window) in a Steam library folder, a fixture service and a program for the
# boost to stop and end. Switched off, a game changes nothing; switched on from the tray menu, a
# game that starts boosts (the game raised by the game lists alone); a restore by hand holds until
# another game process starts; the end of the last game process restores once the grace period has
# passed; a launcher that quits after the boost, with its game's window opening four seconds later,
# is joined by the game (which is raised) and gets no restore until the game has ended; a game's
# end never undoes a boost by hand; after a restart with a game running, the start-up restore comes
# first and the boost for the game after it; switched off again, the program leaves the boost alone.
# Usage: autoboost.sh [games|by-hand]: the games' own boosts and restores (up to the launcher), or
# what follows from a boost by hand on (the program starting with the switch on); both by default.
# CTest runs the two halves side by side.
set -u
. "$TARVELO_SOURCE_DIR/tests/e2e/helpers.sh"
e2e_begin autoboost own-session
HIGH_PRIORITY=0x80

SERVICE=TarveloAutoBoostService
ENDED=autoboost_ended.exe
GAME=racer.exe
SECOND_GAME=racer_server.exe  # a second process of the same game
LAUNCHER=racer_launcher.exe     # starts the game in the store folder, then quits
GAME_FOLDER="$run/Steam/steamapps/common/Fixture Racer"
# Long enough for a watched start or end to have acted: the watch reports both in under a second.
QUIET=3
# The wait after the last game has ended before the automatic restore (15 s), with room to act.
GRACE=15

cleanup() {
    probe kill tarvelo.exe >/dev/null
    probe kill $GAME >/dev/null
    probe kill $SECOND_GAME >/dev/null
    probe kill $LAUNCHER >/dev/null
    probe kill $ENDED >/dev/null
    probe service delete $SERVICE >/dev/null
    e2e_end "$run"
}
trap cleanup EXIT

start_program() { start_in "$run/fixtures" "$1"; }
start_game() { start_in "$GAME_FOLDER" "$1"; }
end_game() {
    probe kill "$1" >/dev/null
    check_within "$1 has ended" 15 process_count_is "$1" 0
}
boosted() { buttons_are 01 && state_files_exist; }
restored() { buttons_are 10 && state_files_gone; }
# The log lines that announce an automatic boost and restore for the game.
started_line() { lang LNG51 | sed "s/%s/$1/"; }
ended_line() { lang LNG52 | sed "s/%s/$1/"; }
log_count_of() { probe log | grep -cF -- "$1"; }
# The number of the first line of $run/log.txt that holds the text; 0 when none does.
line_of() { grep -nF -- "$1" "$run/log.txt" | head -1 | cut -d: -f1 | grep . || echo 0; }
switch_shows() { open_menu && [ "$(menu_row_checked $MENU_AUTOBOOST)" = "$1" ] && close_menu; }
choose() { open_menu && choose_menu_row "$1" && check_within "the menu closes" 10 menu_closed; }

# --- a folder of its own -----------------------------------------------------------------------

# The program and its data from the build tree, with the game lists as they ship; the other list
# files are this test's own.
copy_program "$run" "$B"/games*.lst
mkdir -p "$GAME_FOLDER"
cp "$B/tests/fixtures/tarvelo_game_program.exe" "$GAME_FOLDER/$GAME"
cp "$B/tests/fixtures/tarvelo_game_program.exe" "$GAME_FOLDER/$SECOND_GAME"
cp "$B/tests/fixtures/tarvelo_game_program.exe" "$GAME_FOLDER/$LAUNCHER"
copy_dummy "$run/fixtures" $ENDED
printf '%s,*,*\r\n' "$SERVICE" >"$run/services.lst"
printf '%s,*,*,*\r\n' "$ENDED" >"$run/process.lst"
: >"$run/process_highPriority.lst"  # so the game's raise can only come from the game lists
printf '[Settings]\r\nFirstRun=0\r\n' >"$run/Tmp.ini"
# With the summary's balloon shown after an automatic boost, Wine's tray did not open the menu for
# the next right click on the icon; the balloon is not what this test is about.
sed -i "s/^SummaryBalloon=1/SummaryBalloon=0/" "$run/Settings.ini"

probe service delete $SERVICE >/dev/null
check "the fixture service is created and started" \
    probe service create $SERVICE "$(fixture_service_command)"
check_within "the fixture service runs" 60 service_is running
start_program $ENDED
check_within "the program a boost ends runs" 15 process_count_is $ENDED 1

part=${1:-all}
if [ "$part" != by-hand ]; then

# --- off by default: a game changes nothing -----------------------------------------------------

start_tarvelo
check_within "the tray icon shows the normal picture" 30 tray_is normal
check "the switch is off at first" switch_shows 0
start_game $GAME
check_within "the game runs" 15 process_count_is $GAME 1
sleep $QUIET
check "switched off, a running game boosts nothing" restored
check "switched off, no line names the game" test "$(log_count_of "$(started_line $GAME)")" = 0
end_game $GAME

# --- switched on, a game that starts boosts, the game raised ---------------------------------------

choose $MENU_AUTOBOOST
check_within "Tmp.ini remembers the switch" 10 grep -q '^AutoBoost=1' "$run/Tmp.ini"
check "the switch shows checked" switch_shows 1
start_game $GAME
check_within "within a few seconds a line names the game" 10 log_has "$(started_line $GAME)"
check_within "a game that starts boosts" 180 boosted
probe log >"$run/log.txt"
cp "$run/log.txt" "$run/log-first-boost.txt"  # kept for inspection when a check fails
check "one line names the game" test "$(grep -cF -- "$(started_line $GAME)" "$run/log.txt")" = 1
game_line=$(line_of "$(started_line $GAME)")
check "the line comes right before the boost's first header" \
    eval 'test "$game_line" -gt 0 && sed -n "$((game_line + 2))p" "$run/log.txt" | grep -qF -- "$(lang LNG4)"'
check "the listed service was stopped" service_is stopped
check "the listed program was ended" process_count_is $ENDED 0
check "the game runs at high priority, raised through the game lists" priority_is $GAME $HIGH_PRIORITY
check "the tray icon shows the boosted picture" tray_is boosted
# shellcheck disable=SC2059  # the language text is the format
check "the memory step took its share of the small machine the tests name, not of the build machine" \
    grep -qF -- "$(printf "$(lang LNG27)" 25.60MB 256.00MB)" "$run/log.txt"

# --- a restore by hand holds until another game process starts; the last one's end restores ------

choose $MENU_RESTORE
check_within "the restore by hand ends" 60 restored
sleep $QUIET
check "while the game runs, the restore by hand holds" eval 'restored && process_count_is $GAME 1'
start_game $SECOND_GAME
check_within "another game process boosts again" 180 boosted
check "a line names the other game process" log_has "$(started_line $SECOND_GAME)"
end_game $GAME
sleep $QUIET
check "while one game process runs, the boost stays" boosted
end_game $SECOND_GAME
sleep $((GRACE - 8))  # well inside the grace period, long after the old immediate restore
check "during the grace period the boost stays and no line announces a restore" \
    eval 'boosted && test "$(log_count_of "$(ended_line $SECOND_GAME)")" = 0'
check_within "after the grace period a line names the game process that ended last" 15 \
    log_has "$(ended_line $SECOND_GAME)"
check_within "the end of the last game process restores" 60 restored
check "no line names the one that ended first" test "$(log_count_of "$(ended_line $GAME)")" = 0
check_within "the service runs again" 60 service_is running
check_within "the ended program runs again" 15 process_count_is $ENDED 1
check "the tray icon shows the normal picture" tray_is normal

# --- a launcher hands over to its game: one boost, and the restore only after the game --------------

boosts_before=$(log_count_of "$(lang LNG36)")
restores_before=$(log_count_of "$(lang LNG12)")
start_game $LAUNCHER
check_within "the launcher boosts" 180 boosted
end_game $LAUNCHER  # it quits after the boost has ended
sleep 4
start_game $GAME  # the game's window opens four seconds later
check_within "the game runs" 15 process_count_is $GAME 1
sleep $GRACE
check "the hand-off left the boost in place" boosted
check "the game joined the launcher's boost: one more boost, which raised it" \
    eval 'test "$(log_count_of "$(lang LNG36)")" = $((boosts_before + 2)) && priority_is $GAME $HIGH_PRIORITY'
check "no restore between them" test "$(log_count_of "$(lang LNG12)")" = "$restores_before"
check "no line announces a restore for the launcher" test "$(log_count_of "$(ended_line $LAUNCHER)")" = 0
end_game $GAME
check_within "after the game and the grace period a line names the game" $((GRACE + 15)) \
    log_has "$(ended_line $GAME)"
check_within "the end of the game restores" 60 restored
check "one restore for launcher and game" test "$(log_count_of "$(lang LNG12)")" = $((restores_before + 1))

fi
if [ "$part" = by-hand ]; then
    printf '[Settings]\r\nFirstRun=0\r\nAutoBoost=1\r\n' >"$run/Tmp.ini"
    start_tarvelo
    check_within "the tray icon shows the normal picture" 30 tray_is normal
    check "the switch is on, as Tmp.ini says" switch_shows 1
fi
if [ "$part" != games ]; then

# --- a game's end never undoes a boost by hand ------------------------------------------------------

choose $MENU_BOOST
check_within "the boost by hand ends" 180 boosted
start_game $GAME
check_within "the game joins the boost by hand and is raised" 60 priority_is $GAME $HIGH_PRIORITY
check_within "its boost ends" 60 buttons_are 01
end_game $GAME
sleep $((GRACE + QUIET))
check "the game's end leaves the boost by hand in place: the service stopped, the program ended" \
    eval 'buttons_are 01 && service_is stopped && process_count_is $ENDED 0'
check "their records stay for the user's restore" \
    eval 'test -f "$run/services_stopped.lst" && test -f "$run/process_stopped.lst"'
check "the game's own raise went with it" test ! -e "$run/process_changedtohighpriority.lst"

# --- exit while boosted, with a game running: the next start restores first, then boosts ----------

start_game $GAME
check_within "the game joins the boost by hand and is raised" 60 priority_is $GAME $HIGH_PRIORITY
check_within "its boost ends" 60 buttons_are 01
choose $MENU_EXIT
check_within "exit ends the program with exit code 2" 30 exited_with 2
check "the state files stay for the next start" state_files_exist
start_tarvelo
check_within "the next start boosts for the running game" 180 boosted
probe log >"$run/log.txt"
restore_done=$(line_of "$(lang LNG12)")
game_line=$(line_of "$(started_line $GAME)")
boost_done=$(line_of "$(lang LNG36)")
check "the start-up restore ends (line $restore_done) before the line for the game ($game_line)" \
    test "$restore_done" -gt 0 -a "$restore_done" -lt "$game_line"
check "the boost for the game ends (line $boost_done) after that line" test "$game_line" -lt "$boost_done"
check "one line names the game" test "$(grep -cF -- "$(started_line $GAME)" "$run/log.txt")" = 1
check "the boost's records are the new ones: the service is stopped" service_is stopped
check "the switch is still on after the restart" switch_shows 1

# --- switched off: the boost is left to the user, and games change nothing ------------------------

choose $MENU_AUTOBOOST
check_within "Tmp.ini records the switch off" 10 grep -q '^AutoBoost=0' "$run/Tmp.ini"
check "the switch shows unchecked" switch_shows 0
end_game $GAME
sleep $((GRACE + QUIET))
check "switched off, the game's end leaves the boost in place" boosted
choose $MENU_RESTORE
check_within "the restore by hand ends" 60 restored
start_game $GAME
check_within "the game runs" 15 process_count_is $GAME 1
sleep $QUIET
check "switched off, a game start boosts nothing" restored
end_game $GAME

fi
choose $MENU_EXIT
check_within "exit ends the program with exit code 2" 30 exited_with 2

finish
