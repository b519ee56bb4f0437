#!/bin/bash
# The real tarvelo.exe used without a mouse, with a screen reader and in high contrast, under Wine
# on the test session's Xvfb: keys sent through the X server (xdotool) move the focus, boost,
# restore, scroll the log and hide the window; the names Active Accessibility gives a screen reader
# are read from another process (the probe); and with the high-contrast state forced on and off,
# the window's pixels take the system's colours and go back to the dark look.
set -u
. "$TARVELO_SOURCE_DIR/tests/e2e/helpers.sh"
e2e_begin a11y own-session
ENDED=a11y_ended.exe
SERVICE=none

cleanup() {
    probe kill tarvelo.exe >/dev/null
    probe kill $ENDED >/dev/null
    e2e_end "$run"
}
trap cleanup EXIT

if [ -n "${TARVELO_E2E_APP_DIR:-}" ]; then
    cp -r "$TARVELO_E2E_APP_DIR"/. "$run/"
else
    copy_program "$run"
fi
copy_dummy "$run/fixtures" $ENDED
printf '%s,*,*,*\r\n' "$ENDED" >"$run/process.lst"
start_in "$run/fixtures" $ENDED
check_within "the program a boost ends runs" 15 process_count_is $ENDED 1

# --- helpers of this test ------------------------------------------------------------------------

key() { xdotool key --delay 100 "$@"; }
focus_is() { win && [ "$(get focus)" = "$1" ]; }
BOOST=1019 RESTORE=1020 LOG=1018 CLOSE=1021 MINIMIZE=1022
# tab_to ID: Tab until the control has the focus (at most one round of the window).
tab_to() {
    local i
    for i in 1 2 3 4 5 6; do
        focus_is "$1" && return 0
        key Tab
    done
    focus_is "$1"
}
names() { probe names >"$run/names.txt"; }
name_of() { sed -n "s/^$1=//p" "$run/names.txt"; }
view() { probe log-view >"$run/view.txt"; }
view_of() { sed -n "s/^$1=//p" "$run/view.txt"; }
top_is() { view && [ "$(view_of top)" = "$1" ]; }
top_middle() { # the middle of a control's top border
    local rect
    rect=$(get "$1_rect")
    echo $((($(field "$rect" 1) + $(field "$rect" 3)) / 2)) "$(field "$rect" 2)"
}
# A pixel of a control's border row, or of the row two lines below it (where the focus mark is).
border_row() {
    local rect
    rect=$(get "$1_rect")
    echo $((($(field "$rect" 1) + $(field "$rect" 3)) / 2)) $(($(field "$rect" 2) + $2))
}

start_tarvelo
check_within "the tray icon shows the normal picture" 30 tray_is normal
check_within "boost is offered once the start-up restore has ended" 30 buttons_are 10

# --- screen readers: the names from another process ---------------------------------------------

names
win
check "the window's accessible name is its title" test "$(name_of window)" = "$(get title)"
check "the title line's accessible name is the title it shows" test "$(name_of caption)" = "$(get title)"
check "the boost button's name is its caption \"$(lang LNG1)\"" test "$(name_of boost)" = "$(lang LNG1)"
check "the restore button's name is its caption \"$(lang LNG2)\"" test "$(name_of restore)" = "$(lang LNG2)"
check "the minimize button is named \"$(lang LNG58)\"" test "$(name_of minimize)" = "$(lang LNG58)"
check "the close button is named \"$(lang LNG59)\"" test "$(name_of close)" = "$(lang LNG59)"
check "the log's rows carry their lines as text" log_has "$(lang LNG24)"

# --- the keyboard: focus order, the focus mark, boost and restore without the mouse -------------

show_window
check_within "the window is in the foreground" 10 eval 'win && [ "$(get foreground)" = 1 ]'
check "at first the log has the focus, no button" focus_is $LOG
order=""
for i in 1 2 3 4; do
    key Tab
    win
    order="$order $(get focus)"
done
check "Tab moves log, minimize, close, boost (restore is disabled), log" test "$order" = " $MINIMIZE $CLOSE $BOOST $LOG"
order=""
for i in 1 2 3 4; do
    key shift+Tab
    win
    order="$order $(get focus)"
done
check "Shift+Tab moves the other way" test "$order" = " $BOOST $CLOSE $MINIMIZE $LOG"

check "Tab reaches boost" tab_to $BOOST
shot
check "the focused boost button shows its focus mark two lines inside the border" \
    pixel_is $(border_row boost 2) "0 255 0"
check "the unfocused close button shows none" pixel_is $(border_row close 2) "50 50 50"
cp "$run/shot.png" "$run/focus-mark.png"

key Return
check_within "Enter on boost runs a boost" 180 buttons_are 01
check "the boost ended the listed program" process_count_is $ENDED 0
check "the focus left the disabled boost button for the log" focus_is $LOG
key shift+Tab
check "Shift+Tab from the log reaches restore" focus_is $RESTORE
key space
check_within "Space on restore runs a restore" 60 buttons_are 10
check_within "the restore started the program again" 15 process_count_is $ENDED 1

# --- the log scrolls with the keys -------------------------------------------------------------

# Another boost and restore make sure there are more rows than the log shows at once.
check "Tab reaches boost again" tab_to $BOOST
key space
check_within "Space on boost runs a boost" 180 buttons_are 01
# The restore's check adds its line a few seconds after the restore: the rows are counted once it
# is there (a boost within those seconds cancels the first restore's check).
checked=$(lang LNG147 | sed 's/^All %s //')
checks_before=$(probe log | grep -cF -- "$checked")
key shift+Tab
key Return
check_within "Enter on restore runs a restore" 60 buttons_are 10
check_within "the restore's check has spoken" 30 eval '[ "$(probe log | grep -cF -- "$checked")" -gt "$checks_before" ]'
check "Tab reaches the log" tab_to $LOG
view
count=$(view_of count)
page=$(view_of per_page)
check "the log holds more rows than it shows ($count, $page a page)" test "$count" -gt "$page"
key Home
check_within "Home shows the first row" 5 top_is 0
check "Home puts the focus on the first row" test "$(view_of focused)" = 0
win
log_left=$(field "$(get log_rect)" 1); log_top=$(field "$(get log_rect)" 2)
shot
check "the focused row is framed in its text's colour" pixel_is $((log_left + 100)) "$log_top" "150 255 150"
key Down
check_within "Down moves the focused row" 5 eval 'view && [ "$(view_of focused)" = 1 ]'
# Page Down first moves the focus to the page's last row, then scrolls; Page Up the other way.
key Next Next
check_within "Page Down scrolls down" 5 eval 'view && [ "$(view_of top)" -gt 0 ]'
key End
check_within "End shows the last row" 5 top_is $((count - page))
check "End puts the focus on the last row" test "$(view_of focused)" = $((count - 1))
key Prior Prior
check_within "Page Up scrolls up" 5 eval 'view && [ "$(view_of top)" -lt $((count - page)) ]'
key Up
check_within "Up moves the focused row" 5 eval 'view && [ "$(view_of focused)" -lt $((count - page)) ]'
key Home
check_within "Home goes back to the top" 5 top_is 0

key Escape
check_within "Esc hides the window" 10 is_hidden
is_hidden || tray_click 1  # so that what follows starts from a hidden window in any case

# --- the tray icon from the keyboard ------------------------------------------------------------

probe tray-key keyselect 12 33
check_within "Enter or Space on the focused tray icon shows the window" 10 is_visible
probe tray-key keyselect 12 33
sleep 1
check "a second one leaves it shown" is_visible
key Escape
check_within "Esc hides it again" 10 is_hidden
click 120 33  # Wine's tray takes the X focus, as after any click elsewhere
check_within "our window has left the foreground" 10 not_foreground
probe tray-key menu 300 200
if check_within "Shift+F10 or the menu key opens the menu" 15 menu_open; then
    rect=$(sed -n 's/^rect=//p' "$run/menu.txt")
    check "the menu opens at the icon's place" test "$(field "$rect" 1),$(field "$rect" 2)" = "300,200"
    close_menu
fi
if open_menu; then
    check "a right click on the icon still opens the menu, once" test "$(wc -l <"$run/rows.txt")" = "$MENU_EXIT"
    close_menu
fi
tray_click 1
check_within "a left click still shows the window" 15 is_visible
tray_click 1
check_within "and a second one hides it" 15 is_hidden

# --- high contrast ------------------------------------------------------------------------------

show_window
win
l=$(field "$(get rect)" 1); t=$(field "$(get rect)" 2); b=$(field "$(get rect)" 4)
log_left=$(field "$(get log_rect)" 1); log_top=$(field "$(get log_rect)" 2); log_right=$(field "$(get log_rect)" 3)
probe syscolours >"$run/colours.txt"
sys() { sed -n "s/^$1=//p" "$run/colours.txt"; }
shows_bands() { # TITLE MIDDLE FOOTER
    shot && pixel_is $((l + 4)) $((t + 15)) "$1" && pixel_is $((l + 4)) $((t + 100)) "$2" &&
        pixel_is $((l + 4)) $((b - 25)) "$3"
}
# Pixels of the log's second row (its text; Home left the first one selected) of colour "R G B".
row=$((log_top + 22))
log_text_pixels() {
    convert "$run/shot.png" -crop "300x18+$((log_left + 2))+$row" +repage txt:- |
        grep -c "($(echo "$1" | tr ' ' ','))"
}
check_within "the window is painted in the dark look" 10 shows_bands "50 50 50" "90 90 90" "70 70 70"

probe high-contrast on
sleep 1
check "the forced state alone changes nothing until the system announces it" \
    shows_bands "50 50 50" "90 90 90" "70 70 70"
probe announce settingchange
check_within "high contrast on: the bands take the button face and window colours" 10 \
    shows_bands "$(sys btnface)" "$(sys window)" "$(sys btnface)"
check "the enabled boost button's border is button text" pixel_is $(top_middle boost) "$(sys btntext)"
check "the disabled restore button's border is gray text" pixel_is $(top_middle restore) "$(sys graytext)"
check "the close button's border is button text" pixel_is $(top_middle close) "$(sys btntext)"
check "the log's text is window text" more_than "$(log_text_pixels "$(sys windowtext)")" 20
check "the selected row lies on the highlight colour" pixel_is $((log_right - 40)) $((log_top + 10)) "$(sys highlight)"
check "nothing of the log's text is green" test "$(count $((log_left + 2)) $row 300 18 green)" = 0
check "the tray icon keeps its picture" tray_is normal
cp "$run/shot.png" "$run/high-contrast.png"

probe high-contrast off
probe announce syscolorchange
check_within "high contrast off: the dark bands come back" 10 shows_bands "50 50 50" "90 90 90" "70 70 70"
check "the boost button is green again" pixel_is $(top_middle boost) "0 255 0"
check "the log's text is green again" more_than "$(count $((log_left + 2)) $row 300 18 green)" 20
check "the selected row lies on the dark band again" pixel_is $((log_right - 40)) $((log_top + 10)) "90 90 90"

if open_menu; then
    choose_menu_row $MENU_EXIT
    check_within "exit ends the program" 30 exited_with 2
fi

finish
