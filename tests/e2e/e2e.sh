#!/bin/bash
# End to end: the real tarvelo.exe in a folder of its own, with its data and list files that name a
# fixture service and copies of the fixture program, under Wine on the test session's Xvfb. It is
# driven the way a person drives it (tray and button clicks through xdotool) and checked by what a
# person sees (screenshots) and what the system shows (the probe: window, log rows, services,
# processes). Every wait is for a condition, with a time-out.
set -u
. "$TARVELO_SOURCE_DIR/tests/e2e/helpers.sh"
e2e_begin e2e own-session
SERVICE=TarveloE2eService
ENDED=e2e_ended.exe
RAISED=e2e_raised.exe
HIGH_PRIORITY=0x80
NORMAL_PRIORITY=0x20
# The one test whose boosts take the share of the build machine's real memory, as users' do; its
# run on the packaged folder (TARVELO_E2E_APP_DIR) boosts on the tests' small machine.
[ -n "${TARVELO_E2E_APP_DIR:-}" ] || real_machine_memory

# --- helpers of this test ------------------------------------------------------------------------

start_program() { start_in "$run/fixtures" "$1"; }
# The size text of the memory step for a count of bytes, as the log shows it ("2.34GB").
size_text() { awk -v s="$1" 'BEGIN { u = "B"; split("KB MB GB", units); for (i = 1; s >= 1024 && i <= 3; i++) { s /= 1024; u = units[i] }; if (u == "B") printf "%dB", s; else printf "%.2f%s", s, u }'; }
# The memory step's first line for this machine's real memory at the least share, a tenth.
real_share_line() {
    local total
    total=$(awk '/^MemTotal:/ { printf "%.0f", $2 * 1024 }' /proc/meminfo)
    # shellcheck disable=SC2059  # the language text is the format
    printf "$(lang LNG27)" "$(size_text "$(awk -v t="$total" 'BEGIN { printf "%.0f", int(t * 0.1) }')")" "$(size_text "$total")"
}


cleanup() {
    probe kill tarvelo.exe >/dev/null
    probe kill $ENDED >/dev/null
    probe kill $RAISED >/dev/null
    probe service delete $SERVICE >/dev/null
    e2e_end "$run"
}
trap cleanup EXIT

# --- a folder of its own -----------------------------------------------------------------------

# The program and its data from the build tree, or from an unpacked release folder
# (TARVELO_E2E_APP_DIR, set by the package test), so that the zip's own files are what runs.
if [ -n "${TARVELO_E2E_APP_DIR:-}" ]; then
    cp -r "$TARVELO_E2E_APP_DIR"/. "$run/"
else
    copy_program "$run"
fi
# DLLs under the names of system DLLs planted beside the exe, as anyone who can write to the
# program's folder could (TARVELO_E2E_PLANTED_DLLS names the folder of the marker DLLs built from
# tests/fixtures/planted_dll). Wine is told to prefer such DLLs to its own, as Windows does for a DLL
# it does not protect; each leaves a marker file when it is loaded or the program calls into it.
planted=${TARVELO_E2E_PLANTED_DLLS:-}
if [ -n "$planted" ]; then
    cp "$planted"/*.dll "$run/"
    WINEDLLOVERRIDES="$WINEDLLOVERRIDES;$(cd "$planted" && ls -- *.dll | sed 's/\.dll$//' | paste -sd,)=n,b"
    export WINEDLLOVERRIDES
fi
copy_dummy "$run/fixtures" $ENDED $RAISED
printf '%s,*,*\r\n' "$SERVICE" >"$run/services.lst"
printf '%s,*,*,*\r\n' "$ENDED" >"$run/process.lst"
printf '%s,*,*,*\r\n' "$RAISED" >"$run/process_highPriority.lst"

probe service delete $SERVICE >/dev/null
check "the fixture service is created and started" \
    probe service create $SERVICE "$(fixture_service_command)"
check_within "the fixture service runs" 15 service_is running
start_program $ENDED
start_program $RAISED
check_within "the program a boost ends runs" 15 process_count_is $ENDED 1
check_within "the program a boost raises runs" 15 process_count_is $RAISED 1

# --- first start: hidden, tray icon, one balloon -------------------------------------------------

start_tarvelo
# The balloon shows for ten seconds once the start-up restore has ended: look for it first, since
# under load the checks of the window below can take longer than that.
check_within "the first start shows a balloon" 30 eval 'probe balloons | grep -q "^balloons=1$"'
check_within "the tray icon shows the normal picture" 30 tray_is normal
check "the window exists but is not shown" is_hidden
check "the window is a tool window and layered" \
    test $(($(get exstyle) & 0x80080)) -eq $((0x80080))
check "Tmp.ini records that the first run is over" grep -q '^FirstRun=0' "$run/Tmp.ini"
check "the log holds the two greeting lines" eval 'log_has "$(lang LNG3)" && log_has "$(lang LNG24)"'
check "at start boost is enabled and restore is not" buttons_are 10

# --- a second copy shows the first one's window and ends ----------------------------------------

second_start() { (cd "$run" && tarvelo_wine ./tarvelo.exe </dev/null >/dev/null 2>&1; echo $? >"$run/second_exit_code") & }
second_start
check_within "a second start ends at once" 30 test -s "$run/second_exit_code"
check "the second start's exit code is 0" test "$(cat "$run/second_exit_code")" = 0
check "the first copy still runs" process_count_is tarvelo.exe 1
check_within "the second start has the running copy show its window" 15 is_visible
check "the second start shows no message box of its own" eval 'probe message-box | grep -q "^found=0$"'
tray_click 1
check_within "a click on the tray icon hides the shown window again" 15 is_hidden
check "its single-instance mutex is in the global namespace, for copies in other sessions" \
    eval 'probe mutex | grep -q "^global=1$"'

# --- show, dock, paint, hide ---------------------------------------------------------------------

tray_click 1
check_within "a click on the tray icon shows the window" 15 is_visible
rect=$(get rect)
workarea=$(get workarea)
l=$(field "$rect" 1); t=$(field "$rect" 2); r=$(field "$rect" 3); b=$(field "$rect" 4)
check "docked 10 pixels left of the work area's right edge" test "$r" -eq $(($(field "$workarea" 3) - 10))
check "docked on the work area's bottom edge" test "$b" -eq "$(field "$workarea" 4)"

painted() { shot && pixel_is $((l + 4)) $((t + 15)) "50 50 50"; }
check_within "the window is painted" 10 painted
check "title band RGB(50,50,50)" pixel_is $((l + 4)) $((t + 15)) "50 50 50"
check "middle band RGB(90,90,90)" pixel_is $((l + 4)) $((t + 100)) "90 90 90"
check "footer band RGB(70,70,70)" pixel_is $((l + 4)) $((b - 25)) "70 70 70"
for point in "$l $((t + 100))" "$((r - 1)) $((t + 100))" "$((l + 100)) $t" "$((l + 100)) $((b - 1))"; do
    check "outer frame ring RGB(20,20,20) at $point" pixel_is $point "20 20 20"
done
for point in "$((l + 1)) $((t + 100))" "$((r - 2)) $((t + 100))" "$((l + 100)) $((t + 1))" "$((l + 100)) $((b - 2))"; do
    check "inner frame ring RGB(120,120,120) at $point" pixel_is $point "120 120 120"
done

# A control's rectangle as "x y width height" for pixels.py, shrunk by an inset.
box() {
    local rect inset=${2:-0}
    rect=$(get "$1_rect")
    echo $(($(field "$rect" 1) + inset)) $(($(field "$rect" 2) + inset)) \
        $(($(field "$rect" 3) - $(field "$rect" 1) - 2 * inset)) $(($(field "$rect" 4) - $(field "$rect" 2) - 2 * inset))
}
top_middle() { # the middle of a control's top border
    local rect
    rect=$(get "$1_rect")
    echo $((($(field "$rect" 1) + $(field "$rect" 3)) / 2)) "$(field "$rect" 2)"
}
# Inside the border (inset 2) only the caption is drawn: "_" makes a handful of pixels.
enabled_button_looks_green() {
    pixel_is $(top_middle "$1") "0 255 0" && more_than "$(count $(box "$1" 2) green)" 3
}
disabled_button_looks_grey() {
    pixel_is $(top_middle "$1") "192 192 192" && more_than "$(count $(box "$1" 2) grey)" 3 &&
        [ "$(count $(box "$1") green)" = 0 ]
}
check "boost button: green border and caption" enabled_button_looks_green boost
check "close button: green border and caption" enabled_button_looks_green close
check "minimise button: green border and caption" enabled_button_looks_green minimize
check "disabled restore button: grey border and caption, nothing green" disabled_button_looks_grey restore
log_left=$(field "$(get log_rect)" 1); log_top=$(field "$(get log_rect)" 2); log_right=$(field "$(get log_rect)" 3)
check "the first log row has green text" more_than "$(count $((log_left + 2)) $((log_top + 2)) 300 18 green)" 20
check "log rows lie on RGB(90,90,90)" pixel_is $((log_right - 40)) $((log_top + 10)) "90 90 90"
check "the caption line shows light grey text" more_than "$(count $(box caption) grey)" 10

tray_click 1
check_within "a second click on the tray icon hides the window" 15 is_hidden

show_window
click_control close
check_within "\"X\" hides the window" 10 is_hidden
show_window
click_control minimize
check_within "\"_\" hides the window" 10 is_hidden
check "the tray icon stays after hiding" tray_is normal

# --- the menu at start ---------------------------------------------------------------------------

if open_menu; then
    startup_checked=$(menu_row_checked $MENU_STARTUP)
    check "menu after start: boost plain, restore greyed and checked, the switch off, twelve rows" menu_rows_are \
        "text 0 0;text 1 1;text 0 0;text 0 0;separator 0 0;text 0 $startup_checked;separator 0 0;text 0 0;text 0 0;text 0 0;separator 0 0;text 0 0"
    close_menu
fi

# --- boost from the button -----------------------------------------------------------------------

show_window
log_before=$(get log_count)
click_control boost
check_within "the boost ends with restore enabled" 180 buttons_are 01
check "the log grew" test "$(get log_count)" -gt "$log_before"
check "the tray icon shows the boosted picture" tray_is boosted
check "the listed service was stopped" service_is stopped
check "the listed program was ended" process_count_is $ENDED 0
check "the listed program runs at high priority" priority_is $RAISED $HIGH_PRIORITY
check "the three state files exist" state_files_exist
for key in LNG4 LNG5 LNG14 LNG15 LNG25 LNG26 LNG36; do
    check "the boost log holds $key \"$(lang $key)\"" log_has "$(lang $key)"
done
if [ -z "${TARVELO_E2E_APP_DIR:-}" ]; then
    check "the memory step took a tenth of this machine's real memory" log_has "$(real_share_line)"
fi
check "the boost log names the stopped service" log_has "$SERVICE: $(lang LNG9) stopped"
check "the boost log names the ended program" log_has "$ENDED"
check "the boost log names the raised program" log_has "$RAISED"
shot
rect=$(get rect)
convert "$run/shot.png" -crop "$(($(field "$rect" 3) - $(field "$rect" 1)))x$(($(field "$rect" 4) - $(field "$rect" 2)))+$(field "$rect" 1)+$(field "$rect" 2)" +repage "$B/screenshot.png"
check "after the boost the boost button is grey" disabled_button_looks_grey boost
check "after the boost the restore button is green" enabled_button_looks_green restore

# --- the taskbar is re-created (Explorer restarted): the icon comes back as it was ------------------

check "the tray icon can be taken away" eval 'probe remove-icon | grep -q "^removed=1"'
check_within "the tray shows no icon" 10 tray_is none
probe taskbar-created
check_within "after TaskbarCreated the icon is back with the boosted picture" 10 tray_is boosted

# --- restore from the menu -----------------------------------------------------------------------

if open_menu; then
    check "menu after a boost: boost greyed and checked, restore plain" menu_rows_are \
        "text 1 1;text 0 0;text 0 0;text 0 0;separator 0 0;text 0 $startup_checked;separator 0 0;text 0 0;text 0 0;text 0 0;separator 0 0;text 0 0"
    choose_menu_row $MENU_RESTORE
    check_within "the restore ends with boost enabled" 60 buttons_are 10
    check "the tray icon shows the normal picture again" tray_is normal
    check_within "the service runs again" 15 service_is running
    check_within "the ended program runs again" 15 process_count_is $ENDED 1
    check "the raised program is back at normal priority" priority_is $RAISED $NORMAL_PRIORITY
    check "the state files are gone" state_files_gone
    for key in LNG12 LNG17 LNG38; do
        check "the restore log holds $key \"$(lang $key)\"" log_has "$(lang $key)"
    done
fi

# --- start with Windows: refused from a folder users can change, switched off when on ------------

# Wine gives every folder to the signed-in user, so this folder (like any unpacked zip's) can be
# changed without administrator rights: the logon task would start whatever lies here elevated.
# Choosing the item explains that instead of registering the task.
# Each user has a task of their own; TarveloTrayIcon alone is the one task of the PC that earlier
# versions registered for whoever turned it on first.
own_task=$(probe user-task | sed -n 's/^name=//p')
check "this user's task has a name of its own" test "${own_task#TarveloTrayIcon S-1-5-}" != "$own_task"
for task in TarveloTrayIcon "$own_task"; do
    tarvelo_wine schtasks /delete /tn "$task" /f >/dev/null 2>&1  # absent is fine
done
# task_exists [NAME]: this user's task, or the named one, is registered.
task_exists() { [ "$(probe task "${1:-$own_task}" | sed -n 's/^exists=//p')" = 1 ]; }
message_box_shown() { probe message-box 1 >"$run/box.txt" && grep -q '^found=1' "$run/box.txt"; }
message_box_gone() { probe message-box | grep -q '^found=0'; }
box() { sed -n "s/^$1=//p" "$run/box.txt"; }
refusal=$(lang LNG40 | sed 's/\\n/|/g')
refusal=${refusal/\%s/$(winepath -w "$run" 2>/dev/null)}
if open_menu; then
    check "start with Windows is unchecked without a task" test "$(menu_row_checked $MENU_STARTUP)" = 0
    choose_menu_row $MENU_STARTUP
    if check_within "choosing start with Windows shows a message" 15 message_box_shown; then
        check "the message says why and names the folder" test "$(box text)" = "$refusal"
        check "the message is captioned with the product name" test "$(box caption)" = Tarvelo
        rect=$(box button_rect)
        click $((($(field "$rect" 1) + $(field "$rect" 3)) / 2)) $((($(field "$rect" 2) + $(field "$rect" 4)) / 2))
        check_within "OK closes the message" 10 message_box_gone
    fi
    check "no logon task was registered" eval '! task_exists'
fi
if open_menu; then
    check "start with Windows is still unchecked" test "$(menu_row_checked $MENU_STARTUP)" = 0
    close_menu
fi
# Another user's task, here the shared one of an earlier version (Wine keeps no principal, so the
# scheduler does not say whose it is): not this user's to show or to remove.
register_logon_task TarveloTrayIcon "$(winepath -w "$run/tarvelo.exe" 2>/dev/null)"
if open_menu; then
    check "another user's task leaves start with Windows unchecked" test "$(menu_row_checked $MENU_STARTUP)" = 0
    close_menu
fi
# This user's own task, registered from an installed copy, say, can always be switched off.
register_logon_task "$own_task" "$(winepath -w "$run/tarvelo.exe" 2>/dev/null)"
if open_menu; then
    check "this user's task shows start with Windows checked" test "$(menu_row_checked $MENU_STARTUP)" = 1
    choose_menu_row $MENU_STARTUP
    check_within "the menu closes" 10 menu_closed
    check "choosing it removes this user's task" eval '! task_exists'
    check "and leaves the other user's" task_exists TarveloTrayIcon
    check "no message is shown for switching it off" message_box_gone
fi
tarvelo_wine schtasks /delete /tn TarveloTrayIcon /f >/dev/null 2>&1
if open_menu; then
    check "start with Windows is unchecked again" test "$(menu_row_checked $MENU_STARTUP)" = 0
    close_menu
fi

# --- exit while boosted; the next start restores before showing anything -------------------------

if open_menu; then
    choose_menu_row $MENU_BOOST
    check_within "the boost from the menu ends" 180 buttons_are 01
    check_within "a quiet balloon repeats the boost's summary" 10 eval 'probe balloons | grep -q "^balloons=1$"'
fi
if open_menu; then
    choose_menu_row $MENU_EXIT
    check_within "exit ends the program with exit code 2" 30 exited_with 2
    check "the tray icon is gone" tray_is none
    check "the window is gone" eval 'win && [ "$(get found)" = 0 ]'
    check "the state files stay for the next start" state_files_exist
    check "the service is still stopped" service_is stopped
fi

start_tarvelo
check_within "the next start shows the normal tray icon" 30 tray_is normal
check "the window is still hidden" is_hidden
check "the start-up restore removed the state files" state_files_gone
check_within "the start-up restore started the service" 15 service_is running
check_within "the start-up restore started the ended program" 15 process_count_is $ENDED 1
check "the start-up restore gave the raised program its priority back" priority_is $RAISED $NORMAL_PRIORITY
probe log >"$run/log.txt"
check "the log shows the greeting lines, then the restore" \
    test "$(sed -n 2p "$run/log.txt" | grep -cF "$(lang LNG24)")$(sed -n '3,$p' "$run/log.txt" | grep -cF "$(lang LNG12)")" = 11
check "after a start-up restore boost is enabled and restore is not" buttons_are 10
check "a later start shows no balloon" eval 'probe balloons | grep -q "^balloons=0$"'

if open_menu; then
    choose_menu_row $MENU_EXIT
    check_within "exit ends the program with exit code 2" 30 exited_with 2
fi

# --- no planted DLL ran inside the elevated program --------------------------------------------

if [ -n "$planted" ]; then
    marker() { ls "$run" | grep -qix "$1"; }
    # Wine's own DLLs take two of these from the program's folder whatever the program does: its
    # user32 imports version.dll (Windows' does not), and its uxtheme loads msimg32 late without the
    # program's restriction of such loads to the system folder (which Windows applies). For those,
    # what counts is that no call of the program reaches them. The same late loads of Wine's DLLs
    # (comctl32's of uxtheme.dll, when the dialog's first control is created) search the program's
    # folder first whenever no copy is loaded yet: with no theme active, user32 has given its
    # System32 uxtheme back by then, and the planted one is taken. This prefix keeps Wine's
    # default theme, so uxtheme stays loaded from System32 and is checked below like the rest.
    taken_by_wine="version.dll msimg32.dll"
    for dll in "$planted"/*.dll; do
        name=$(basename "$dll")
        if echo " $taken_by_wine " | grep -qF " $name "; then
            check "the program never called into the planted $name" eval '! marker "$name.called"'
        else
            check "the planted $name was never loaded" eval '! marker "$name.loaded"'
        fi
    done
fi

finish
