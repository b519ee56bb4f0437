#!/bin/bash
# End to end, the promise of the state files with the real tarvelo.exe under Wine:
# - the start-up restore waits for a service still stopping and starts it, while the window answers
#   and offers neither Boost nor Restore;
# - a name squatted by a program without administrator rights stops neither the start nor that
#   restore; while another user's copy runs, a start says so, waits and takes over when it ends;
# - a program folder whose path passes MAX_PATH bytes (Cyrillic names) is the one the boost and the
#   restore read their lists from and keep their records in;
# - a state file that begins with zero bytes (as a power cut leaves one) is counted, by tarvelo-cli
#   and, while a scanner holds it at start, by the offer of Restore; it is restored at start;
# - the records of programs ended for another user wait for that user.
# Driven by messages a click sends (the probe's "press") and checked through the probe.
set -u
. "$TARVELO_SOURCE_DIR/tests/e2e/helpers.sh"
e2e_begin records own-session
SLOW_SERVICE=TarveloRecordsSlowService
QUICK_SERVICE=TarveloRecordsQuickService
SLOW_STOP_MS=10000
PROGRAM=records_program.exe
base=$run

# new_app FOLDER: the program and its data in a folder of their own, which becomes $app.
new_app() {
    app=$1
    copy_program "$app"
}
end_tarvelo() {
    probe kill tarvelo.exe >/dev/null
    wait_for 30 tarvelo_gone
}
# The window answers a message within the time (a main thread that waits would not).
window_answers() { timeout 10 "$(tarvelo_wine_program)" "$PROBE" window 2>/dev/null | tr -d '\r' | grep -q '^found=1$'; }

cleanup() {
    probe kill tarvelo.exe >/dev/null
    probe kill $PROGRAM >/dev/null
    probe service delete $SLOW_SERVICE >/dev/null
    probe service delete $QUICK_SERVICE >/dev/null
    touch "$base/squatter.release" "$base/holder.release"
    e2e_end "$base"
}
trap cleanup EXIT

# --- the start-up restore and a service still stopping ---------------------------------------

new_app "$base/startup"
probe service delete $SLOW_SERVICE >/dev/null
check "a service that takes ${SLOW_STOP_MS} ms to stop is created and started" \
    probe service create $SLOW_SERVICE \
    "$(fixture_service_command --slow-stop=$SLOW_STOP_MS)"
check_within "it runs" 15 service_state_is $SLOW_SERVICE running
# As a boost cut short by Exit leaves it: the service recorded, its stop request still being served.
printf '%s\r\n' $SLOW_SERVICE >"$app/services_stopped.lst"
check "a stop request leaves it stopping" probe service stop $SLOW_SERVICE
start_tarvelo
check_within "the window is there while the service is still stopping" 30 \
    eval 'service_state_is $SLOW_SERVICE pending && window_answers'
check "meanwhile Boost and Restore are not offered" buttons_are 00
check "meanwhile the window answers" window_answers
check "a boost command arrives meanwhile (a click queued before the button went grey)" probe command boost
check_within "the start-up restore starts the service once it has stopped" 40 service_state_is $SLOW_SERVICE running
check_within "then Boost is offered" 60 buttons_are 10
check "the log says the service was started" log_has "$SLOW_SERVICE: $(lang LNG9) started"
check "the record is gone" state_files_gone
check "the boost command was refused: no boost ran" \
    eval '! log_has "$(lang LNG36)" && [ ! -e "$app/services_stopped.lst" ]'
end_tarvelo

# --- programs ended for another user of this PC ---------------------------------------------------

# Wine has one user; the record says its program ran as another. The start-up restore leaves it
# for that user, says whose it is, and offers no Restore for it.
new_app "$base/others"
OTHER_SID=S-1-5-21-1004336348-1177238915-682003330-4242
printf 'C:\\Users\\other\\chat.exe\r\n' >"$app/process_stopped.lst"
printf 'manual|*|*|*|%s|*|*|*||*|*|*||*|*|*|C:\\Users\\other\\chat.exe\r\n' $OTHER_SID \
    >"$app/process_stopped_details.lst"
cp "$app/process_stopped.lst" "$run/others_records.lst"
start_tarvelo
check_within "after the start-up restore Boost is offered, and Restore is not" 60 buttons_are 10
check "the log says whose program waits" log_has "$(lang LNG140 | sed "s/%s/1/; s/%s/$OTHER_SID/")"
check "the other user's record is kept as it was, with its details" \
    eval 'cmp -s "$app/process_stopped.lst" "$run/others_records.lst" && [ -s "$app/process_stopped_details.lst" ]'
end_tarvelo
rm -rf "$app" "$run/others_records.lst"  # no record of this folder may be taken for one of the next

# --- a squatted single-instance name, and another user's copy ---------------------------------

# A boost's record of a stopped service, as a crashed boost leaves it.
record_stopped_service() {
    probe service stop $QUICK_SERVICE >/dev/null
    wait_for 15 service_state_is $QUICK_SERVICE stopped
    printf '%s\r\n' $QUICK_SERVICE >"$app/services_stopped.lst"
}
# first_line KEY: a language text up to its first line break.
first_line() { lang "$1" | sed 's/\\n.*//'; }
notice_shows() { probe message-box | grep -qF -- "text=$(first_line LNG86)"; }

new_app "$base/instance"
probe service delete $QUICK_SERVICE >/dev/null
check "a service is created and started" \
    probe service create $QUICK_SERVICE "$(winepath -w "$B/tests/fixtures/tarvelo_test_service.exe" 2>/dev/null)"
check_within "it runs" 15 service_state_is $QUICK_SERVICE running
record_stopped_service
# Any program of the user can make the global name first, with its own default security.
(tarvelo_wine "$PROBE" squat-instance "$(winepath -w "$base/squatter.release" 2>/dev/null)" </dev/null >"$base/squatter.out" 2>/dev/null &)
check_within "a program squats the single instance's global name" 15 grep -q '^squatted=1' "$base/squatter.out"
start_tarvelo
check_within "the program starts all the same, and its start-up restore starts the service" 30 \
    service_state_is $QUICK_SERVICE running
check_within "then Boost is offered" 60 buttons_are 10
check "the record is gone" state_files_gone
second_exit=$(cd "$app" && tarvelo_wine ./tarvelo.exe </dev/null >/dev/null 2>&1; echo $?)
check "a second start beside the squatter ends (exit code 0), the first one is kept" \
    eval '[ "$second_exit" = 0 ] && process_count_is tarvelo.exe 1'
end_tarvelo
touch "$base/squatter.release"

# Another user's copy holds the claim and has no window in this session.
record_stopped_service
(tarvelo_wine "$PROBE" hold-instance "$(winepath -w "$base/holder.release" 2>/dev/null)" </dev/null >"$base/holder.out" 2>/dev/null &)
check_within "another user's copy holds the single instance" 15 grep -q '^claimed=1' "$base/holder.out"
start_tarvelo
check_within "a start says that Tarvelo runs for another user of this PC" 30 notice_shows
check "it waits without a window" eval 'probe window | grep -q "^found=0$"'
check "and without a tray icon" tray_is none
check "and restores nothing meanwhile" eval '[ -f "$app/services_stopped.lst" ] && service_state_is $QUICK_SERVICE stopped'
check "its process is still there, waiting" eval '[ ! -s "$run/exit_code" ] && process_count_is tarvelo.exe 1'
second_exit=$(cd "$app" && tarvelo_wine ./tarvelo.exe </dev/null >/dev/null 2>&1; echo $?)
check "a second start of this user meanwhile asks the waiting copy and ends (exit code 0)" \
    eval '[ "$second_exit" = 0 ] && process_count_is tarvelo.exe 1 && notice_shows'
touch "$base/holder.release"
check_within "when the other copy ends, the waiting one takes over: the notice goes" 30 eval '! notice_shows'
check_within "its start-up restore starts the service" 30 service_state_is $QUICK_SERVICE running
check_within "and Boost is offered" 15 buttons_are 10
check "the record is gone" state_files_gone
end_tarvelo

# --- a program folder whose path passes MAX_PATH bytes -----------------------------------------

# "Папка_с_длинным_русским_именем_N": 57 bytes, 31 characters each.
# (winepath itself cuts such a path, so its Windows form is put together here.)
long=$base
windows_long=$(winepath -w "$base" 2>/dev/null)
for n in 1 2 3 4 5; do
    long="$long/Папка_с_длинным_русским_именем_$n"
    windows_long="$windows_long\\Папка_с_длинным_русским_именем_$n"
done
new_app "$long"
check "the folder's path passes 300 bytes" test "$(printf '%s' "$windows_long\\tarvelo.exe" | wc -c)" -gt 300
copy_dummy "$long" $PROGRAM
printf '%s,*,*,*\r\n' $PROGRAM >"$long/process.lst"
start_in "$long" $PROGRAM
check_within "the listed program runs" 15 process_count_is $PROGRAM 1
start_tarvelo
check_within "the program starts and offers Boost" 30 buttons_are 10
check "a boost is started" probe press boost
check_within "the boost ends with Restore offered" 60 buttons_are 01
check_within "the program named in its folder's list was ended" 15 process_count_is $PROGRAM 0
check "its record lies in the program's own folder, with the whole path" \
    test "$(cat "$long/process_stopped.lst" 2>/dev/null)" = "$windows_long\\$PROGRAM"$'\r'
check "no record lies in a folder above" \
    test -z "$(find "$base" -name process_stopped.lst -not -path "$long/*" | head -1)"
check "a restore is started" probe press restore
check_within "the restore ends with Boost offered" 60 buttons_are 10
check_within "the program runs again" 15 process_count_is $PROGRAM 1
check "the records are gone" state_files_gone
end_tarvelo

# --- a state file that begins with zero bytes ------------------------------------------------------

probe kill $PROGRAM >/dev/null
check_within "the program of the part before is ended" 15 process_count_is $PROGRAM 0
new_app "$base/zeros"
cp "$B/tarvelo-cli.exe" "$app/"
copy_dummy "$app" $PROGRAM
zero_file() { { head -c 4096 /dev/zero; printf '%s\r\n' "$(winepath -w "$app" 2>/dev/null)\\$PROGRAM"; } >"$app/process_stopped.lst"; }
records_are() { (cd "$app" && tarvelo_wine ./tarvelo-cli.exe records </dev/null 2>/dev/null) | tr -d '\r' >"$run/records.txt"; [ "${PIPESTATUS[0]}" = "$1" ] && grep -qx "programs_recorded: $2" "$run/records.txt"; }
zero_file
check "tarvelo-cli records counts the record after the zeros (exit code 3)" records_are 3 1
probe hold "$(winepath -w "$app/process_stopped.lst" 2>/dev/null)" 20000 >"$run/hold.txt" &
holder=$!
sleep 2  # the probe says held=1 only as it ends: give it the time to open the file
start_tarvelo
check_within "the start-up restore keeps it, and it is counted: Restore is offered" 30 buttons_are 11
wait $holder
check "the scanner did hold the file" grep -q '^held=1' "$run/hold.txt"
check "a restore is started once the file is let go" probe press restore
check_within "the restore ends with Boost offered" 60 buttons_are 10
check_within "the program recorded after the zeros runs again" 15 process_count_is $PROGRAM 1
check "no record is left" eval 'state_files_gone && records_are 0 0'
end_tarvelo
probe kill $PROGRAM >/dev/null
check_within "the program is ended" 15 process_count_is $PROGRAM 0
zero_file
start_tarvelo
check_within "at start the program recorded after the zeros is started again" 30 process_count_is $PROGRAM 1
check_within "and Boost is offered, nothing left to restore" 30 eval 'buttons_are 10 && state_files_gone'
end_tarvelo

finish
