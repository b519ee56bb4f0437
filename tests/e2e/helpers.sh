# Sourced by the end-to-end tests of the real program (tests/e2e, tests/installer): the setup they
# share, checks and waits that report "ok"/"FAIL" lines, the probe, the tray, the window's buttons
# and the tray menu. A script begins
#     set -u
#     . "$TARVELO_SOURCE_DIR/tests/e2e/helpers.sh"
#     e2e_begin NAME own-session
# calls e2e_end "$run" last in its exit trap, and ends with finish. It sets SERVICE (the fixture
# service's name) itself, and may point app elsewhere than run. A script that sets up the Wine
# environment, run, app and failures=0 itself before sourcing this file works as well.

. "$TARVELO_SOURCE_DIR/scripts/wine-env.sh"

# The real program boosts here on a machine of this many MiB, not on the build machine's memory:
# every boost would otherwise take and write a tenth of the build machine's RAM. e2e.sh keeps the
# real share (real_machine_memory), so one test still runs the memory step as users get it.
export TARVELO_E2E_MACHINE_MIB=256
real_machine_memory() { unset TARVELO_E2E_MACHINE_MIB; }

# e2e_begin NAME [own-session|own-display]: the Wine environment, B (the build folder), run (a
# fresh scratch folder NAME.XXXXXX in it), app (where tarvelo.exe runs from: run itself until the
# script says otherwise) and failures=0. The display and Wine session:
# - own-session: a session of the test's own (a copy of the build tree's prefix, an Xvfb on a free
#   display, a persistent wineserver), so the test runs beside the other end-to-end tests; its
#   CTest entry says OWN_DESKTOP. e2e_end ends it.
# - own-display: the script starts its own Xvfb (and prefix) itself;
# - neither: the test session's Xvfb and prefix, shared with every test that holds the desktop lock.
e2e_begin() {
    tarvelo_wine_env "$TARVELO_BUILD_DIR"
    B=$TARVELO_BUILD_DIR
    run=$(mktemp -d "$B/$1.XXXXXX")
    app=$run
    failures=0
    case "${2:-}" in
    own-session) start_own_session "$1" ;;
    own-display) ;;
    *) use_session_display ;;
    esac
}
own_session_prefix=""
own_session_xvfb=""
start_own_session() {
    ensure_wine_prefix
    own_session_prefix=$(mktemp -d "$B/wineprefix-$1.XXXXXX")
    cp -a "$B/wineprefix/." "$own_session_prefix/"
    WINEPREFIX=$own_session_prefix
    export WINEPREFIX
    if ! start_xvfb "$own_session_prefix/display"; then
        echo "Xvfb did not start"
        exit 1
    fi
    own_session_xvfb=$XVFB_PID
    # As the test session does: a server that stays, and Wine's own processes started detached.
    # Should the script be killed before e2e_end, the server still ends a minute after the last
    # program of the session.
    wineserver -p60 </dev/null >/dev/null 2>&1 || true
    tarvelo_wine wineboot </dev/null >/dev/null 2>&1
}
# e2e_end FOLDER: ends the test's own session, if it has one, and removes the scratch folder after
# a clean run (keeps it after a failure).
e2e_end() {
    if [ -n "$own_session_prefix" ]; then
        wineserver -k 2>/dev/null
        wineserver -w 2>/dev/null
        kill "$own_session_xvfb" 2>/dev/null
        rm -rf "$own_session_prefix"
    fi
    keep_if_failed "$1"
}
# copy_program DIR [FILE...]: the program as it ships (tarvelo.exe, Settings.ini, the language and
# sounds folders), and the files named, into DIR.
copy_program() {
    local dir=$1
    shift
    mkdir -p "$dir"
    cp "$B/tarvelo.exe" "$B/Settings.ini" "$@" "$dir/" && cp -r "$B/language" "$B/sounds" "$dir/"
}
# copy_dummy DIR NAME...: copies of the dummy fixture program under these names in DIR.
copy_dummy() {
    local dir=$1 name
    shift
    mkdir -p "$dir"
    for name; do cp "$B/tests/fixtures/tarvelo_dummy_program.exe" "$dir/$name"; done
}
# fixture_service_command [ARGUMENTS]: the command line of the fixture service, for probe service create.
fixture_service_command() {
    printf '"%s"%s' "$(winepath -w "$B/tests/fixtures/tarvelo_test_service.exe" 2>/dev/null)" "${1:+ $1}"
}
# start_in DIR PROGRAM: starts the program in its folder under Wine, in the background.
start_in() { (cd "$1" && tarvelo_wine "./$2" </dev/null >/dev/null 2>&1 &); }
# keep_if_failed FOLDER: removes the scratch folder after a clean run, keeps it after a failure.
keep_if_failed() { if [ $failures -eq 0 ]; then rm -rf "$1"; else echo "kept for inspection: $1"; fi; }
# finish: the closing count; the script's status is 0 only without a failure.
finish() {
    echo "$failures failure(s)"
    [ $failures -eq 0 ]
}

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
    # A balloon over the tray icon would take the click and cover the menu's rows: let it go first.
    check_within "no balloon covers the tray icon" 15 eval 'probe balloons | grep -q "^balloons=0$"' || return 1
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
