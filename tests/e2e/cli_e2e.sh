#!/bin/bash
# End to end, tarvelo-cli.exe against the real tarvelo.exe under Wine: every command, --json, the
# exit codes, a boost asked for while a restore runs, the rows a client is sent against the window's
# own log rows, the preview against the records the boost then writes, the history file and the
# tray menu's Preview and Open log file.
set -u
. "$TARVELO_SOURCE_DIR/tests/e2e/helpers.sh"
e2e_begin cli own-session
SERVICE=TarveloCliService
SLOW_SERVICE=TarveloCliSlowService
SLOW_STOP_MS=8000
ENDED=cli_ended.exe
SPARED=cli_spared.exe
base=$run
app=$base/app
copy_program "$app" "$B/tarvelo-cli.exe"
copy_dummy "$app" $ENDED $SPARED

# cli ARGS...: runs tarvelo-cli in the program's folder; its output in $run/out.txt (CR dropped),
# its errors in $run/err.txt, its exit code in $rc.
cli() {
    (cd "$app" && tarvelo_wine ./tarvelo-cli.exe "$@" </dev/null >"$run/out.raw" 2>"$run/err.txt")
    rc=$?
    tr -d '\r' <"$run/out.raw" >"$run/out.txt"
}
exit_code_is() { [ "$rc" = "$1" ]; }
out_has() { grep -qF -- "$1" "$run/out.txt"; }
answers_idle() { cli status && out_has "run: idle"; }

cleanup() {
    probe kill tarvelo.exe >/dev/null
    probe kill $ENDED >/dev/null
    probe kill $SPARED >/dev/null
    probe kill notepad.exe >/dev/null
    probe service delete $SERVICE >/dev/null
    probe service delete $SLOW_SERVICE >/dev/null
    e2e_end "$base"
}
trap cleanup EXIT

# --- without the tray program ------------------------------------------------------------------

cli status
check "status without Tarvelo running exits with 2" exit_code_is 2
check "and says so" grep -q "not running" "$run/err.txt"
cli --json boost
check "boost without Tarvelo running exits with 2, in JSON too" eval 'exit_code_is 2 && out_has "{\"result\":\"not-running\"}"'
cli frobnicate
check "an unknown command is a usage error (4)" exit_code_is 4
cli log 0
check "log 0 is a usage error" exit_code_is 4
cli --help
check "--help lists the exit codes and exits with 0" eval 'exit_code_is 0 && out_has "3  done, but something could not be undone yet"'
# records reads the state files itself, as the uninstaller does: a power plan to set back, alone,
# is a record.
printf '381b4222-f694-41f0-9685-ff5bb260df2e|*|*|*|8c5e7fda-e8bf-4a96-9a85-a6e23a8c635c\r\n' >"$app/powerplan_changed.lst"
cli records
check "records counts a power plan to set back alone and exits with 3" \
    eval 'exit_code_is 3 && out_has "power_plan_recorded: 1" && out_has "services_recorded: 0"'
rm -f "$app/powerplan_changed.lst"
# A profile's name is checked, and the profile looked for, before the tray program is asked.
cli boost --profile 'CON'
check "boost --profile with a device's name is a usage error (4) that names the rule" \
    eval 'exit_code_is 4 && grep -q "not a profile name" "$run/err.txt"'
cli preview --profile 'Nope'
check "preview --profile of a profile that does not exist is a usage error (4)" \
    eval 'exit_code_is 4 && grep -q "no profile named Nope" "$run/err.txt"'
cli restore --profile 'Nope'
check "restore takes no profile: a usage error" exit_code_is 4
cli profiles
check "profiles without a profiles folder says every boost uses the lists beside the program" \
    eval 'exit_code_is 0 && out_has "no profiles"'

# --- the fixtures and the tray program ---------------------------------------------------------

fixture_service() { probe service create "$1" "$(fixture_service_command "$2")"; }
probe service delete $SERVICE >/dev/null
probe service delete $SLOW_SERVICE >/dev/null
check "the fixture service is created" fixture_service $SERVICE ""
check "the slow-stopping service is created" fixture_service $SLOW_SERVICE "--slow-stop=$SLOW_STOP_MS"
check_within "both run" 60 eval 'service_is running && service_state_is $SLOW_SERVICE running'
start_in "$app" $ENDED
start_in "$app" $SPARED
check_within "the programs run" 15 eval 'process_count_is $ENDED 1 && process_count_is $SPARED 1'
printf '## the test service\r\n%s,*,*\r\n' "$SERVICE" >"$app/services.lst"
printf 'cli_*.exe,*,*,*\r\n' >"$app/process.lst"
printf '\r\n%s,*,*,*\r\n' "$SPARED" >"$app/process_exclusion.lst"
# Wine cannot tell which power plan is active: the boost must say so once and switch nothing.
sed -i 's/^PowerPlan=.*/PowerPlan=HighPerformance/' "$app/Settings.ini"

start_tarvelo
check_within "status answers: idle once the start-up restore has run" 60 answers_idle
check "status exits with 0" exit_code_is 0
check "status tells boosted or not, the records and Boost automatically" \
    eval 'out_has "boosted: no" && out_has "services_recorded: 0" && out_has "programs_recorded: 0" && out_has "priorities_recorded: 0" && out_has "auto_boost: no"'
# Wine has one user, elevated as themselves.
check "status names the program's user and the desktop's: one account under Wine" \
    eval 'user=$(sed -n "s/^program_user: //p" "$run/out.txt"); [ -n "$user" ] && out_has "desktop_user: $user" && out_has "elevation: same-user"'
cli --json status
check "status --json is one object" \
    eval 'out_has "{\"result\":\"done\",\"status\":{\"run\":\"idle\",\"boosted\":false,"'

# --- preview -------------------------------------------------------------------------------------

cli preview
check "preview exits with 0" exit_code_is 0
check "preview names the service to stop with its list file and line" out_has "stop  service $SERVICE  (services.lst line 2)"
check "preview names the program to end with its list file and line" out_has "end  $ENDED  (process.lst line 1)"
check "preview names the spared program with the exclusion's file and line" \
    out_has "spared  $SPARED  by process_exclusion.lst line 2 (listed in process.lst line 1)"
check "preview says what the boost would do with the power plan: under Wine, leave it, and why" \
    out_has "power_plan: left as it is: Windows does not tell which plan is active (PowerPlan=HighPerformance of Settings.ini)"
cli --json preview
cp "$run/out.txt" "$run/preview.json"
check "preview --json says it too" python3 -c '
import json, sys
assert json.load(open(sys.argv[1]))["power_plan"].startswith("left as it is: Windows does not tell"), sys.argv[1]' "$run/preview.json"
check "preview touched nothing" eval 'service_is running && process_count_is $ENDED 1 && [ ! -e "$app/services_stopped.lst" ]'
# The records the preview says the boost will write, file by file.
planned() { python3 -c '
import json, sys
items = json.load(open(sys.argv[1]))["items"]
print("".join(i["record"] + "\r\n" for i in items if i["action"] == sys.argv[2] and not i["spared"]), end="")' "$run/preview.json" "$1"; }

# --- boost: the rows as the window shows them, the records as the preview said ------------------

cli boost
check "boost exits with 0" exit_code_is 0
cp "$run/out.txt" "$run/boost_rows.txt"
probe log >"$run/window_rows.txt"
rows=$(wc -l <"$run/boost_rows.txt")
check "boost printed the run's rows" test "$rows" -gt 10
check "the rows equal the window's last rows, the boost's own" \
    eval 'tail -n "$rows" "$run/window_rows.txt" | diff - "$run/boost_rows.txt" >/dev/null'
check "the boost stopped the service and ended the program" eval 'service_is stopped && process_count_is $ENDED 0'
check "the stopped services are those the preview listed" test "$(planned stop)" = "$(cat "$app/services_stopped.lst")"
check "the ended programs are those the preview listed" test "$(planned end)" = "$(cat "$app/process_stopped.lst")"
check "the raised programs are those the preview listed" \
    test "$(planned raise)" = "$(cat "$app/process_changedtohighpriority.lst")"
# The boost's last row is its summary; its counts are those of the records.
summary_counts() { python3 -c '
import re, sys
pattern = "^.*?" + re.escape(sys.argv[1]).replace(re.escape("%s"), "(.*?)") + "$"
match = re.match(pattern, open(sys.argv[2], encoding="utf-8").read().splitlines()[-1])
print(" ".join(match.groups()[:3]) if match else "none")' "$(lang LNG141)" "$run/boost_rows.txt"; }
check "the boost's last row is its summary: one service stopped, one program ended" \
    eval 'summary_counts | grep -q "^1 1 "'
check "the boost says once that the active power plan cannot be read, and records no plan" \
    eval '[ "$(grep -cF -- "$(lang LNG231)" "$run/boost_rows.txt")" = 1 ] && [ ! -e "$app/powerplan_changed.lst" ]'
check "the details of the records lie beside them" \
    eval '[ -s "$app/services_stopped_details.lst" ] && [ -s "$app/process_stopped_details.lst" ]'
cli status
check "status after the boost: boosted, one service and one program recorded" \
    eval 'out_has "boosted: yes" && out_has "services_recorded: 1" && out_has "programs_recorded: 1" && out_has "power_plan_recorded: 0"'
cli boost
check "a second boost is refused (1) and says why" eval 'exit_code_is 1 && grep -q "restore first" "$run/err.txt"'

# --- the history file ----------------------------------------------------------------------------

check "the history file lies beside the program" test -s "$app/Tarvelo.log"
check "it holds the boost's lines with date and time" \
    grep -qE "^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}  $(lang LNG36)"$'\r'"\$" "$app/Tarvelo.log"
cli log 3
check "log 3 prints the history's last three lines" eval 'exit_code_is 0 && diff <(tail -n 3 "$app/Tarvelo.log" | tr -d "\r") "$run/out.txt" >/dev/null'
cli --json log 2
check "log --json is one object with the lines" eval 'out_has "{\"lines\":[" && python3 -c "import json,sys; assert len(json.load(open(sys.argv[1]))[\"lines\"]) == 2" "$run/out.txt"'

# --- a boost asked for while a restore runs --------------------------------------------------------

cli restore
check "the restore exits with 0" exit_code_is 0
check_within "the service runs again" 30 service_is running
check_within "a few seconds later the restore's changes are checked and found undone" 30 \
    eval 'probe log | grep -q -- "$(lang LNG147 | sed "s/\\./\\\\./g; s/%s/[0-9][0-9]*/")"'
check "the details files went with their records" \
    eval '[ ! -e "$app/services_stopped_details.lst" ] && [ ! -e "$app/process_stopped_details.lst" ]'
# A boost of the slow service leaves it stopping; the restore that follows waits for it.
printf '%s,*,*\r\n' "$SLOW_SERVICE" >"$app/services.lst"
cli boost
check "a boost of the slow service" exit_code_is 0
(cd "$app" && tarvelo_wine ./tarvelo-cli.exe restore </dev/null >"$run/slow_restore.txt" 2>&1; echo $? >"$run/slow_restore_rc") &
restoring() { cli status && out_has "run: restoring"; }
check_within "status says restoring while the restore waits for the service" 15 restoring
cli boost
check "a boost asked for meanwhile is refused with exit code 1" exit_code_is 1
check "and says a restore is working" grep -q "a restore is running" "$run/err.txt"
check_within "the restore ends" 60 test -s "$run/slow_restore_rc"
check "the restore exits with 0" test "$(cat "$run/slow_restore_rc")" = 0
check_within "the slow service runs again" 30 service_state_is $SLOW_SERVICE running
cli restore
check "a restore with nothing to restore is refused (1)" exit_code_is 1

# --- profiles: preview, a game's profile, a boost through one, status, the profiles command --------

printf '%s,*,*\r\n' "$SERVICE" >"$app/services.lst"
mkdir -p "$app/profiles/Apex" "$app/profiles/Apex!"
printf 'apex.exe,*,*,*\r\n' >"$app/profiles/Apex/games.lst"
printf '%s,*,*\r\n' "$SERVICE" >"$app/profiles/Apex/services_exclusion.lst"
printf 'TarveloNoSuchService,*,*\r\n' >"$app/profiles/Apex/services.lst"
printf '[Profile]\r\nPowerPlan=Turbo\r\n' >"$app/profiles/Apex/profile.ini"
check_within "the ended program runs again" 30 process_count_is $ENDED 1
cli preview --profile apex
check "preview --profile spares the service its exclusion names, with that line and the inherited listing line" \
    eval 'exit_code_is 0 && out_has "spared  service $SERVICE  by profiles\\Apex\\services_exclusion.lst line 1 (listed in services.lst line 1, inherited)"'
check "and marks the ending of a program of the lists beside the program inherited" \
    out_has "end  $ENDED  (process.lst line 1, inherited)"
check "and follows the profile's power plan, which wins over Settings.ini's" \
    out_has "power_plan: left as it is: PowerPlan=Turbo of profiles\\Apex\\profile.ini names no plan"
cli --json preview --game 'C:\Games\APEX.exe'
check "preview --game names the profile the game gets, in JSON" python3 -c '
import json, sys
answer = json.load(open(sys.argv[1]))
assert answer["result"] == "done" and answer["profile"] == "Apex", answer
assert answer["game"]["is_game"] and answer["game"]["profile"] == "Apex" and not answer["game"]["file_found"], answer
assert any(i["spared"] and i["exclusion"] == "profiles\\Apex\\services_exclusion.lst" for i in answer["items"]), answer' "$run/out.txt"
cli preview --game 'C:\Games\other.exe'
check "a program no list names is no game, and the lists beside the program are previewed" \
    eval 'exit_code_is 0 && out_has "not a game" && out_has "stop  service $SERVICE  (services.lst line 1)"'
cli boost --profile APEX
check "boost --profile boosts through the profile: its spared service runs, the program is ended" \
    eval 'exit_code_is 0 && service_is running && process_count_is $ENDED 0'
cli status
check "status names who holds the boost: the user's boost, no game" \
    eval 'out_has "held_by: manual boost" && out_has "games: none"'
cli restore
check "and its restore" exit_code_is 0
cli status
check "nobody holds it after the restore" out_has "held_by: none"
cli profiles
check "profiles names each profile, its games and the lines that match nothing here" \
    eval 'out_has "profile  Apex  (inherit: yes" && out_has "  game  apex.exe,*,*,*" && out_has "profiles\\Apex\\services.lst line 1: no service TarveloNoSuchService is installed"'
check "and the folder a boost passes over for its name" out_has "ignored folder  profiles\\Apex!: not a profile name"
check "and a PowerPlan= that names no plan" out_has "profiles\\Apex\\profile.ini: PowerPlan=Turbo is neither a plan GUID"
cli --json profiles
check "profiles --json: one object with the profile and the ignored folder" python3 -c '
import json, sys
answer = json.load(open(sys.argv[1]))
assert [p["name"] for p in answer["profiles"]] == ["Apex"] and answer["ignored_folders"] == ["Apex!"], answer
assert answer["profiles"][0]["unmatched"][0]["why"] == "service-not-installed", answer' "$run/out.txt"
# The tray menu lists the profiles under "Boost with" and "Preview boost with".
if open_menu; then
    check "with profiles the menu has two rows more: the profiles' submenus" eval '[ "$(wc -l <"$run/rows.txt")" = 14 ]'
    choose_menu_row 6
    # The submenu opens beside its row, the profile at its top.
    sleep 1
    click $(($(field "$(sed -n 's/^rect=//p' "$run/menu.txt")" 3) + 30)) "$(sed -n 6p "$run/rows.txt" | cut -d' ' -f4)"
    check_within "Preview boost with, then the profile, writes that profile's plan into the log" 30 \
        eval 'log_has "$(lang LNG252 | sed "s/%s/Apex/")" && log_has "profiles\\Apex\\services_exclusion.lst"'
fi
rm -rf "$app/profiles"

# --- the tray menu: Preview and Open log file ------------------------------------------------------

if open_menu; then
    choose_menu_row $MENU_PREVIEW
    check_within "the menu's Preview writes the plan into the log, marked as a preview" 30 \
        eval 'log_has "$(lang LNG64)" && log_has "$(lang LNG70)"'
fi
# Windows opens .log files as text files (Notepad) out of the box; Wine's prefix knows no .log.
tarvelo_wine reg add 'HKLM\Software\Classes\.log' /ve /d txtfile /f >/dev/null 2>&1
if open_menu; then
    choose_menu_row $MENU_OPENLOG
    check_within "Open log file opens it through the desktop shell" 30 eval '! process_count_is notepad.exe 0'
    probe kill notepad.exe >/dev/null
fi
tarvelo_wine reg delete 'HKLM\Software\Classes\.log' /f >/dev/null 2>&1

# --- bad requests leave the tray program working; gone again -------------------------------------

cli status
check "it still answers" exit_code_is 0
probe kill tarvelo.exe >/dev/null
wait_for 30 tarvelo_gone
check "the history survives the program's end and reads whole" eval 'tail -c 2 "$app/Tarvelo.log" | od -c | grep -q "\\\\r  \\\\n"'
cli status
check "once Tarvelo is gone, status exits with 2 again" exit_code_is 2

finish
