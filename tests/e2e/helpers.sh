# Sourced by the end-to-end tests of the real program (tests/e2e, tests/installer): checks and waits
# that report "ok"/"FAIL" lines, the probe, the tray, the window's buttons and the tray menu.
# The sourcing script sets up the Wine environment and sets: run (a scratch folder for reports and
# screenshots), app (the folder tarvelo.exe runs from), SERVICE (the fixture service's name) and
# failures=0; it ends with a non-zero status when $failures is not 0.

E2E=$TARVELO_SOURCE_DIR/tests/e2e
PROBE=$TARVELO_BUILD_DIR/tests/e2e/tarvelo_e2e_probe.exe
# Two points on the first tray icon, further apart than the system's double-click rectangle, used
# in turn so that two clicks in quick succession are never taken for a double click.
TRAY_POINTS=("8 30" "16 36")
tray_turn=0
STATE_FILES="services_stopped.lst process_stopped.lst process_changedtohighpriority.lst"
# The tray menu's rows, counted from the top, separators included.
MENU_BOOST=1
MENU_RESTORE=2
MENU_AUTOBOOST=3
MENU_PREVIEW=4
MENU_STARTUP=6
MENU_OPENLOG=10
MENU_EXIT=12  # the last row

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
buttons_are() { win && [ "$(get boost_enabled)$(get restore_enabled)" = "$1" ]; }

shot() { import -window root "$run/shot.png"; }
pixel() { "$E2E/pixels.py" pixel "$run/shot.png" "$1" "$2"; }
count() { "$E2E/pixels.py" count "$run/shot.png" "$@"; }
tray_is() { shot && [ "$("$E2E/pixels.py" tray "$run/shot.png")" = "$1" ]; }
pixel_is() { [ "$(pixel "$1" "$2")" = "$3" ]; }
more_than() { [ "$1" -gt "$2" ]; }

lang() { sed -n "s/^$1=//p" "$app/language/English.txt" | tr -d '\r'; }
log_has() { probe log | grep -qF -- "$1"; }
# service_state_is NAME running|stopped|pending|none; service_is STATE for $SERVICE.
service_state_is() { [ "$(probe service state "$1" | sed -n 's/^state=//p')" = "$2" ]; }
service_is() { service_state_is "$SERVICE" "$1"; }
process_count_is() { [ "$(probe processes "$1" | sed -n 's/^count=//p')" = "$2" ]; }
priority_is() { probe processes "$1" | grep -q "^process=.*|$2\$"; }
tarvelo_gone() { process_count_is tarvelo.exe 0; }
state_files_exist() { for f in $STATE_FILES; do [ -f "$app/$f" ] || return 1; done; }
state_files_gone() { for f in $STATE_FILES; do [ ! -e "$app/$f" ] || return 1; done; }

start_tarvelo() {
    rm -f "$run/exit_code"
    (cd "$app" && WINEDEBUG=${TARVELO_E2E_DEBUG:-$WINEDEBUG} tarvelo_wine ./tarvelo.exe </dev/null >/dev/null 2>>"$run/tarvelo.err"; echo $? >"$run/exit_code") &
}
exited_with() { [ -s "$run/exit_code" ] && [ "$(cat "$run/exit_code")" = "$1" ]; }

click() { xdotool mousemove "$1" "$2" click 1; }
tray_click() { # 1: left, 3: right
    xdotool mousemove ${TRAY_POINTS[$tray_turn]} click "$1"
    tray_turn=$((1 - tray_turn))
}
# Clicks the middle of a control whose screen rectangle the window report gives.
click_control() {
    local rect
    rect=$(get "$1_rect")
    click $((($(field "$rect" 1) + $(field "$rect" 3)) / 2)) $((($(field "$rect" 2) + $(field "$rect" 4)) / 2))
}
show_window() {
    is_visible && return 0
    tray_click 1
    check_within "a click on the tray icon shows the window" 15 is_visible
}

menu_open() { probe menu >"$run/menu.txt" && grep -q '^open=1' "$run/menu.txt"; }
menu_closed() { probe menu | grep -q '^open=0'; }
# Opens the tray menu and reads its rows from a screenshot into $run/rows.txt
# ("text|separator GREYED CHECKED CENTRE_Y", one line per row).
# Under Wine, when our window holds the X focus, a click on the tray moves the focus to Wine's
# explorer, and the focus-out reaches us as WM_CANCELMODE, which closes a menu that has already
# opened. So the tray window takes the focus first (a click on its empty part), as after any click
# elsewhere, and the menu is opened once our window is no longer in the foreground.
not_foreground() { win && [ "$(get foreground)" = 0 ]; }
open_menu() {
    click 120 33
    check_within "our window has left the foreground" 10 not_foreground || return 1
    tray_click 3
    check_within "a right click on the tray icon opens the menu" 30 menu_open || return 1
    local rect
    rect=$(sed -n 's/^rect=//p' "$run/menu.txt")
    shot
    "$E2E/pixels.py" menu "$run/shot.png" $(echo "$rect" | tr , ' ') >"$run/rows.txt"
}
# menu_rows_are EXPECTED: the rows' kinds and states, one "kind greyed checked" per row, joined by ";".
menu_rows_are() { [ "$(cut -d' ' -f1-3 "$run/rows.txt" | paste -sd';')" = "$1" ]; }
# menu_row_checked N: 1 when the Nth row of the menu last read shows a check mark, else 0.
menu_row_checked() { sed -n "$1p" "$run/rows.txt" | cut -d' ' -f3; }
# choose_menu_row N: clicks the Nth row (1-based) of the open menu.
choose_menu_row() {
    local rect y
    rect=$(sed -n 's/^rect=//p' "$run/menu.txt")
    y=$(sed -n "$1p" "$run/rows.txt" | cut -d' ' -f4)
    click $(($(field "$rect" 1) + 40)) "$y"
}
close_menu() {
    click 640 400
    check_within "a click elsewhere closes the menu" 10 menu_closed
}

# register_logon_task NAME EXE_WINDOWS_PATH: a logon task that starts the exe, registered from XML
# as Task Scheduler takes it (as the tray menu, or an older version, would have left it).
register_logon_task() {
    local exe
    exe=$(printf '%s' "$2" | sed 's/[\\&|]/\\&/g')  # sed would read its backslashes as escapes
    sed "s|@EXE@|$exe|" >"$run/task.xml" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<Task version="1.2" xmlns="http://schemas.microsoft.com/windows/2004/02/mit/task">
  <Triggers><LogonTrigger><Enabled>true</Enabled></LogonTrigger></Triggers>
  <Actions Context="Author"><Exec><Command>@EXE@</Command></Exec></Actions>
</Task>
EOF
    tarvelo_wine schtasks /create /tn "$1" /xml "$(winepath -w "$run/task.xml" 2>/dev/null)" >/dev/null 2>&1
}
