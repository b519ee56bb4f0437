#!/bin/bash
# End to end on a full disk: tarvelo.exe in a folder of its own on a small tmpfs, filled to the brim
# once the program is there (as a full drive, a removed USB stick or a spent quota leaves it). A boost
# then can write no record, so it must change nothing (the listed service keeps running, the listed
# programs keep running at their class) and say so in the log, once per phase.
# Mounting needs root, as CI runs; elsewhere the test reports itself skipped (exit code 77).
set -u
. "$TARVELO_SOURCE_DIR/tests/e2e/helpers.sh"
e2e_begin full-disk own-session
SERVICE=TarveloFullDiskService
ENDED=full_disk_ended.exe
RAISED=full_disk_raised.exe
NORMAL_PRIORITY=0x20
DISK_SIZE=16m
SKIPPED=77
base=$run
app=$base/disk

mkdir "$app" "$base/fixtures"
if ! mount -t tmpfs -o size=$DISK_SIZE tmpfs "$app" 2>"$base/mount.err"; then
    echo "SKIPPED: no tmpfs could be mounted for the full disk ($(cat "$base/mount.err")); this test needs root"
    e2e_end "$base"
    exit $SKIPPED
fi

# No state file holds a record: each is missing or empty.
no_records() {
    for f in services_stopped.lst process_stopped.lst process_changedtohighpriority.lst; do
        [ ! -s "$app/$f" ] || return 1
    done
}

cleanup() {
    probe kill tarvelo.exe >/dev/null
    wait_for 30 tarvelo_gone
    probe kill $ENDED >/dev/null
    probe kill $RAISED >/dev/null
    probe service delete $SERVICE >/dev/null
    umount "$app" 2>/dev/null || umount -l "$app"
    e2e_end "$base"
}
trap cleanup EXIT

copy_program "$app"
printf '%s,*,*\r\n' $SERVICE >"$app/services.lst"
printf '%s,*,*,*\r\n' $ENDED >"$app/process.lst"
printf '%s,*,*,*\r\n' $RAISED >"$app/process_highPriority.lst"
copy_dummy "$base/fixtures" $ENDED $RAISED

probe service delete $SERVICE >/dev/null
check "the fixture service is created and started" \
    probe service create $SERVICE "$(fixture_service_command)"
check_within "the fixture service runs" 60 service_state_is $SERVICE running
for program in $ENDED $RAISED; do
    start_in "$base/fixtures" $program
    check_within "$program runs" 15 process_count_is $program 1
done

# Filled to the brim: the filler takes every block the program's files left.
dd if=/dev/zero of="$app/filler" bs=4096 2>/dev/null
check "the program's disk is full" test "$(df --output=avail -B1 "$app" | tail -1 | tr -d ' ')" -lt 4096

start_tarvelo
check_within "the program starts and offers Boost" 30 buttons_are 10
check "a boost is started" probe press boost
check_within "the boost ends" 60 buttons_are 01
check "the listed service still runs" service_state_is $SERVICE running
check "the listed program still runs" process_count_is $ENDED 1
check "the program listed for high priority keeps its class" priority_is $RAISED $NORMAL_PRIORITY
check "no record was written" no_records
probe log >"$base/log.txt"
for file in services_stopped.lst process_stopped.lst process_changedtohighpriority.lst; do
    check "the log says $file could not be written" \
        test "$(grep -cF "$file could not be written" "$base/log.txt")" = 1
done
check "the log reports no change" test -z "$(grep -E ' stopped$|program ended|raised to high' "$base/log.txt")"

finish
