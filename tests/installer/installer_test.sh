#!/bin/bash
# The installer under Wine, as an administrator uses it: a silent install puts the program, its
# data, a Start-menu shortcut and an uninstall entry in place; the installed program starts and
# boosts; the uninstall commands the README names wait and refuse (with a message, or ending and
# restarting the program, which then restores) while that boost is not restored; a silent upgrade
# to a next version ends the running program, replaces the program and the data files the user
# left alone, keeps the ones the user edited, and starts the new version, which restores the
# boost; the README's silent uninstall command returns when the program, every user's logon task
# and every file but those the user added are gone.
set -u
. "$TARVELO_SOURCE_DIR/tests/e2e/helpers.sh"
e2e_begin installer own-session

src=$TARVELO_SOURCE_DIR
SERVICE=TarveloInstallerTestService
TASK=TarveloTrayIcon
# Start with Windows of three users: two with a task of their own, one from an earlier version
# that kept one task for the PC; and a task of another program whose name begins the same.
USER_TASKS=("TarveloTrayIcon S-1-5-21-1-2-3-1001" "TarveloTrayIcon S-1-5-21-1-2-3-1002" "$TASK")
OTHER_TASK=TarveloTrayIconic
app="$WINEPREFIX/drive_c/Program Files/Tarvelo"
app_win='C:\Program Files\Tarvelo'
. "$src/scripts/release-folder.sh"

UNINSTALL_KEY='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tarvelo'
PRODUCT_KEY='HKLM\Software\Tarvelo'
SHORTCUT_WIN='C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Tarvelo.lnk'
SHORTCUT="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Tarvelo.lnk"
SESSION_MANAGER='HKLM\System\CurrentControlSet\Control\Session Manager'
# The silent uninstall command as the README gives it to administrators.
README_UNINSTALL=$(grep -o '`"C:\\Program Files\\Tarvelo\\uninstall.exe" /S`' "$src/README.md" | head -1 | tr -d '`')

# --- helpers of this test ------------------------------------------------------------------------

key_exists() { tarvelo_wine reg query "$1" >/dev/null 2>&1; }
key_gone() { ! key_exists "$1"; }
# reg_value NAME: the data of a value of the uninstall entry.
reg_value() {
    tarvelo_wine reg query "$UNINSTALL_KEY" /v "$1" 2>/dev/null | tr -d '\r' | sed -n "s/^ *$1 *REG_[A-Z]* *//p"
}
start_installed() {
    (tarvelo_wine "$app_win\\tarvelo.exe" </dev/null >/dev/null 2>>"$run/tarvelo.err" &)
}
# run_line COMMAND_LINE: runs it through the probe (no quoting added) and prints the exit code.
# Into a file: a program the command starts keeps Wine's standard output, and a pipe would stay
# open as long as that program runs.
run_line() {
    tarvelo_wine "$PROBE" run "$1" </dev/null >"$run/run_line.txt" 2>/dev/null
    tr -d '\r' <"$run/run_line.txt" | sed -n 's/^exit=//p'
}
task_exists() { [ "$(probe task "${1:-$TASK}" | sed -n 's/^exists=//p')" = 1 ]; }
tarvelo_pid() { probe processes tarvelo.exe | sed -n 's/^process=\([0-9]*\)|.*/\1/p' | head -1; }
# runs_again_as_new OLD_PID: one Tarvelo runs, and not the one that ran before.
runs_again_as_new() { process_count_is tarvelo.exe 1 && [ "$(tarvelo_pid)" != "$1" ]; }
# The files and folders left in the installed folder, one per line.
left_in_folder() { (cd "$app" 2>/dev/null && find . -mindepth 1 | sed 's|^\./||' | sort | paste -sd' '); }
pending_removals() { tarvelo_wine reg query "$SESSION_MANAGER" /v PendingFileRenameOperations 2>/dev/null | tr -d '\r'; }
message_box_shown() { probe message-box 1 >"$run/box.txt" && grep -q '^found=1' "$run/box.txt"; }
box() { sed -n "s/^$1=//p" "$run/box.txt"; }

# same_files EXPECTED_FOLDER: the installed folder holds every file of EXPECTED_FOLDER byte for byte,
# and besides them only the uninstaller and what the program itself writes.
same_files() {
    local expected=$1 problems="" file
    while IFS= read -r file; do
        if [ ! -f "$app/$file" ]; then problems="$problems missing:$file"
        elif ! cmp -s "$app/$file" "$expected/$file"; then problems="$problems differs:$file"
        fi
    done < <(cd "$expected" && find . -type f | sed 's|^\./||' | sort)
    while IFS= read -r file; do
        case "$file" in
        uninstall.exe | uninstall.dat | Tmp.ini | Tarvelo.log | Tarvelo.old.log | services_stopped.lst | process_stopped.lst | process_changedtohighpriority.lst | powerplan_changed.lst | *_details.lst) ;;
        *) [ -f "$expected/$file" ] || problems="$problems extra:$file" ;;
        esac
    done < <(cd "$app" && find . -type f | sed 's|^\./||' | sort)
    [ -z "$problems" ] || echo "   $problems"
    [ -z "$problems" ]
}

remove_installation() {
    probe kill tarvelo.exe >/dev/null
    rm -rf "$app" "$SHORTCUT"
    tarvelo_wine reg delete "$UNINSTALL_KEY" /f >/dev/null 2>&1
    tarvelo_wine reg delete "$PRODUCT_KEY" /f >/dev/null 2>&1
    for task in "${USER_TASKS[@]}" "$OTHER_TASK"; do tarvelo_wine schtasks /delete /tn "$task" /f >/dev/null 2>&1; done
    # Removals the uninstall left for the next restart would hit the next run's install.
    tarvelo_wine reg delete "$SESSION_MANAGER" /v PendingFileRenameOperations /f >/dev/null 2>&1
}

cleanup() {
    remove_installation
    rm -f "$WINEPREFIX/drive_c/TarveloLink"
    probe service delete $SERVICE >/dev/null
    e2e_end "$run"
}
trap cleanup EXIT

# --- two versions to install ---------------------------------------------------------------------

mkdir "$run/first" "$run/next"
stage_release_folder "$src" "$B" "$run/first"
stage_release_folder "$src" "$B" "$run/next"
# What the installed folder should hold: the first version, then with the user's edits.
cp -r "$run/first" "$run/expected"
# The next version: a different exe (bytes after the image change nothing when it runs) and new
# copies of a default list, the user's own list, the settings and a language file.
printf 'next version' >>"$run/next/tarvelo.exe"
for file in services.lst services_user.lst Settings.ini language/English.txt; do
    printf '; changed in the next version\r\n' >>"$run/next/$file"
done
"$src/scripts/installer.sh" --output "$run/setup-first.exe" "$B" >/dev/null ||
    { echo "FAIL - the first installer builds"; exit 1; }
"$src/scripts/installer.sh" --from "$run/next" --version 1.10 --output "$run/setup-next.exe" "$B" >/dev/null ||
    { echo "FAIL - the next installer builds"; exit 1; }
version=$(release_version "$B")

remove_installation
probe service delete $SERVICE >/dev/null
check "the fixture service is created and started" \
    probe service create $SERVICE "$(fixture_service_command)"
check_within "the fixture service runs" 15 service_is running

# --- silent install ------------------------------------------------------------------------------

tarvelo_wine "$run/setup-first.exe" /S
check "the silent install ends with exit code 0" test $? = 0
check "Program Files\\Tarvelo holds the program and its data, as built" same_files "$run/first"
for list in games.lst games_user.lst games_exclusion.lst; do
    check "the installed $list is the tree's" cmp -s "$app/$list" "$src/data/$list"
done
check "the uninstaller is there" test -f "$app/uninstall.exe"
check "Apps & features names Tarvelo" test "$(reg_value DisplayName)" = Tarvelo
check "Apps & features shows version $version" test "$(reg_value DisplayVersion)" = "$version"
check "the uninstall command is the installed uninstaller" test "$(reg_value UninstallString)" = "\"$app_win\\uninstall.exe\""
check "the quiet uninstall command is silent" test "$(reg_value QuietUninstallString)" = "\"$app_win\\uninstall.exe\" /S"
check "the entry records the folder" test "$(reg_value InstallLocation)" = "$app_win"
support_path=$(sed -n 's/^const char SupportPageUrl\[\] = TARVELO_SITE "\(.*\)";$/\1/p' "$src/online/site.cpp")
check "the entry's support link is the tray menu's support page" \
    test -n "$support_path" -a "$(reg_value HelpLink)" = "https://tarvelo.example$support_path"
check "the quiet uninstall command is the README's" test "$(reg_value QuietUninstallString)" = "$README_UNINSTALL"
probe shortcut "$SHORTCUT_WIN" >"$run/shortcut.txt"
check "the Start-menu shortcut starts the installed exe" grep -qxF "target=$app_win\\tarvelo.exe" "$run/shortcut.txt"

# --- the installed program starts and boosts -------------------------------------------------------

# The user's own list names the fixture service (an edit the upgrade must keep).
printf '%s,*,*\r\n' "$SERVICE" >>"$app/services_user.lst"
cp "$app/services_user.lst" "$run/expected/services_user.lst"
start_installed
check_within "the installed program shows its tray icon" 30 tray_is normal
show_window
click_control boost
check_within "the boost ends with restore enabled" 180 buttons_are 01
check "the boost stopped the service named in the user's list" service_is stopped
check "the boost left its state files in the installed folder" state_files_exist

# --- uninstall refused while boosted ---------------------------------------------------------------

# As a power cut can leave a record: zero bytes running straight into it. The uninstaller reads
# the records as the program does, so it still sees them.
{ head -c 4096 /dev/zero; cat "$app/services_stopped.lst"; } >"$run/zeros.lst"
cp "$run/zeros.lst" "$app/services_stopped.lst"
# The interactive command, as Apps & features runs it.
boosted_pid=$(tarvelo_pid)
(probe run "$(reg_value UninstallString)" >"$run/interactive_uninstall.txt" &)
if check_within "the uninstaller shows a message" 30 message_box_shown; then
    check "the message says to restore first" eval 'box text | grep -q "click Restore"'
    rect=$(box button_rect)
    click $((($(field "$rect" 1) + $(field "$rect" 3)) / 2)) $((($(field "$rect" 2) + $(field "$rect" 4)) / 2))
fi
check_within "the uninstall command returns after the message" 30 grep -q '^exit=' "$run/interactive_uninstall.txt"
check "the refused uninstall ends with exit code 2" grep -qx 'exit=2' "$run/interactive_uninstall.txt"
check "nothing was removed or changed" same_files "$run/expected"
check "the program still runs, untouched" test "$(tarvelo_pid)" = "$boosted_pid"
check "the state files are still there" state_files_exist

# The README's silent command ends the program before it looks at the records, so no boost can
# start behind its back; refusing, it starts the program again, whose start-up restore undoes it.
check "the README names a silent uninstall command" test -n "$README_UNINSTALL"
check "the README's silent uninstall command refuses with exit code 2" test "$(run_line "$README_UNINSTALL")" = 2
check "nothing was removed or changed by it" same_files "$run/expected"
check_within "it ended the program and started it again" 30 runs_again_as_new "$boosted_pid"
check_within "the restarted program restores the boost" 60 state_files_gone
check_within "the service runs again" 15 service_is running

# Boosted again for the upgrade.
check_within "the restarted program shows its tray icon" 30 tray_is normal
show_window
click_control boost
check_within "the boost ends with restore enabled" 180 buttons_are 01
check "the boost left its state files" state_files_exist
check "the boost stopped the service again" service_is stopped

# --- silent upgrade while the program runs boosted -------------------------------------------------

sed -i 's/^FreeMemoryPercent=.*/FreeMemoryPercent=0.2\r/' "$app/Settings.ini"
cp "$app/Settings.ini" "$run/expected/Settings.ini"
boosted_pid=$(tarvelo_pid)
tarvelo_wine "$run/setup-next.exe" /S </dev/null >/dev/null 2>>"$run/tarvelo.err"
check "the silent upgrade ends with exit code 0" test $? = 0
check_within "the upgrade ended the running program and started the new one" 30 runs_again_as_new "$boosted_pid"
check "the program is the next version's" cmp -s "$app/tarvelo.exe" "$run/next/tarvelo.exe"
check "a default list the user left alone is the next version's" cmp -s "$app/services.lst" "$run/next/services.lst"
check "a language file the user left alone is the next version's" \
    cmp -s "$app/language/English.txt" "$run/next/language/English.txt"
check "the user's edited list is kept" cmp -s "$app/services_user.lst" "$run/expected/services_user.lst"
check "the user's edited Settings.ini is kept" cmp -s "$app/Settings.ini" "$run/expected/Settings.ini"
cp -r "$run/next" "$run/expected_next"
cp "$run/expected/services_user.lst" "$run/expected/Settings.ini" "$run/expected_next/"
check "the folder holds the next version with the user's two edits, and nothing else" same_files "$run/expected_next"
check "Apps & features shows version 1.10" test "$(reg_value DisplayVersion)" = 1.10

check_within "the next version starts" 30 tray_is normal
check_within "its start-up restore removes the state files" 30 state_files_gone
check_within "its start-up restore starts the service again" 15 service_is running

# --- the README's silent uninstall ----------------------------------------------------------------

for task in "${USER_TASKS[@]}" "$OTHER_TASK"; do
    register_logon_task "$task" "$app_win\\tarvelo.exe"
    check "the logon task \"$task\" exists before the uninstall" task_exists "$task"
done
# State files of a boost that changed nothing hold no record.
: >"$app/services_stopped.lst"
printf '\r\n  \r\n' >"$app/process_stopped.lst"
# A file of the user's own.
printf 'mine\r\n' >"$app/my notes.txt"
# Started through a linked folder: the path the system reports for it is not the installed one's,
# but its file is.
probe kill tarvelo.exe >/dev/null
check_within "the program is ended to be started through a link" 15 tarvelo_gone
ln -sfn "Program Files/Tarvelo" "$WINEPREFIX/drive_c/TarveloLink"
(tarvelo_wine 'C:\TarveloLink\tarvelo.exe' </dev/null >/dev/null 2>>"$run/tarvelo.err" &)
check_within "the program started through the linked folder runs under that path" 30 \
    eval 'probe processes tarvelo.exe | grep -qixF "image=C:\TarveloLink\tarvelo.exe"'
check "the program runs before the uninstall" process_count_is tarvelo.exe 1
check "the README's silent uninstall command ends with exit code 0" test "$(run_line "$README_UNINSTALL")" = 0
# Checked the moment it returns: it returns when the uninstall is done.
check "its Apps & features entry is gone" key_gone "$UNINSTALL_KEY"
check "the program was ended" process_count_is tarvelo.exe 0
# On Windows the running uninstall.exe moves itself out and the folder goes at once. Wine lets no
# program move its own running file, so here it and the folder are left for the next restart.
check "only the user's file and uninstall.exe are left" test "$(left_in_folder)" = "my notes.txt uninstall.exe"
check "uninstall.exe and the folder are removed at the next restart" \
    eval 'pending_removals | grep -qF "$app_win\\uninstall.exe" && pending_removals | grep -qF "$app_win"'
check "the Start-menu shortcut is gone" test ! -e "$SHORTCUT"
check "the installer's records are gone" key_gone "$PRODUCT_KEY"
for task in "${USER_TASKS[@]}"; do
    check "the logon task \"$task\" is gone" eval '! task_exists "$task"'
done
check "another program's task stays" task_exists "$OTHER_TASK"

finish
