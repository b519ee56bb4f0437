#!/bin/bash
# The program at four display scales. The build tree's second Wine prefix is set to 96, 120, 144 and
# 192 DPI in turn, with a private Xvfb. At each scale the controls' own test runs there, then the
# real tarvelo.exe is shown and checked by what a person sees: the window grows with the scale,
# docks the scaled gap from the work area's edge, its bands, frame rings and buttons lie where the
# scaled sizes put them, and each log row holds a whole line of its font. At 96 DPI the window is
# also told that it moved to a 150% monitor, and back.
set -u
. "$TARVELO_SOURCE_DIR/tests/e2e/helpers.sh"
e2e_begin scales own-display
CONTROLS_TEST=$B/tests/ui/test_ui_scales.exe

# What each scale must look like, in pixels: the sizes designed at 96 DPI, scaled and rounded.
#     dpi title footer ring row inset gap line
SCALES="96  30    50     1    20  2     10  1
120 38    63     1    25  3     13  1
144 45    75     2    30  3     15  2
192 60    100    2    40  4     20  2"
scale_of() { echo "$SCALES" | awk -v dpi="$1" '$1 == dpi'; }
# The window may differ from its size at 96 DPI times the scale by this many percent: the dialog
# manager places the controls by the dialog font's measured letters, which do not grow exactly
# with the scale.
SIZE_TOLERANCE=8

XVFB_PID=""
cleanup() {
    if [ "$WINEPREFIX" = "$B/wineprefix-scaled" ]; then  # never the session's server
        probe kill tarvelo.exe >/dev/null
        wineserver -k 2>/dev/null
    fi
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
    keep_if_failed "$run"
}
trap cleanup EXIT
start_xvfb "$run/display" || { echo "Xvfb did not start"; exit 1; }

copy_program "$run"
printf '[Settings]\r\nFirstRun=0\r\n' >"$run/Tmp.ini"  # no balloon

# Round half away from zero, as MulDiv does: a * b / c for positive numbers.
mul_div() { echo $((($1 * $2 + $3 / 2) / $3)); }
within_tolerance() { # ACTUAL EXPECTED
    local difference=$(($1 - $2))
    [ $((${difference#-} * 100)) -le $(($2 * SIZE_TOLERANCE)) ]
}
# The window's rectangle from the last report, as l t r b.
read_rect() {
    local rect
    rect=$(get rect)
    l=$(field "$rect" 1); t=$(field "$rect" 2); r=$(field "$rect" 3); b=$(field "$rect" 4)
}
# check_pixels: records one check per line of "X Y R G B WHAT" on stdin, against the last shot.
check_pixels() {
    local verdict what
    while read -r verdict what; do
        if [ "$verdict" = ok ]; then pass "$what"; else fail "$what"; fi
    done < <("$E2E/pixels.py" expect "$run/shot.png")
}

# check_look DPI: the shown window against the row of DPI (the DPI it is laid out for).
check_look() {
    local dpi title footer ring row inset gap line
    read -r dpi title footer ring row inset gap line <<<"$(scale_of "$1")"
    win
    read_rect
    local workarea
    workarea=$(get workarea)
    check "$1 DPI: docked $gap pixels left of the work area's right edge" \
        test $(($(field "$workarea" 3) - r)) -eq "$gap"
    check "$1 DPI: docked on the work area's bottom edge" test "$b" -eq "$(field "$workarea" 4)"

    shot
    local mid_y=$((t + title + 20)) mid_x=$(((l + r) / 2)) band_x=$((l + 2 * ring + 1)) i
    {
        for ((i = 0; i < ring; i++)); do
            echo "$((l + i)) $mid_y 20 20 20 $1 DPI: outer ring, left, column $i"
            echo "$((l + ring + i)) $mid_y 120 120 120 $1 DPI: inner ring, left, column $i"
            echo "$((r - 1 - i)) $mid_y 20 20 20 $1 DPI: outer ring, right, column $i"
            echo "$((r - 1 - ring - i)) $mid_y 120 120 120 $1 DPI: inner ring, right, column $i"
            echo "$mid_x $((t + i)) 20 20 20 $1 DPI: outer ring, top, row $i"
            echo "$mid_x $((t + ring + i)) 120 120 120 $1 DPI: inner ring, top, row $i"
            echo "$mid_x $((b - 1 - i)) 20 20 20 $1 DPI: outer ring, bottom, row $i"
            echo "$mid_x $((b - 1 - ring - i)) 120 120 120 $1 DPI: inner ring, bottom, row $i"
        done
        echo "$((l + 2 * ring)) $mid_y 90 90 90 $1 DPI: the middle band right inside the rings"
        echo "$band_x $((t + title - 1)) 50 50 50 $1 DPI: the title band's last row is $((title - 1))"
        echo "$band_x $((t + title)) 90 90 90 $1 DPI: the middle band starts at $title"
        echo "$band_x $((b - footer - 1)) 90 90 90 $1 DPI: the middle band ends $footer above the bottom"
        echo "$band_x $((b - footer)) 70 70 70 $1 DPI: the footer band is $footer high"
        for button in boost close minimize; do
            local rect x top
            rect=$(get "${button}_rect")
            x=$((($(field "$rect" 1) + $(field "$rect" 3)) / 2))
            top=$(field "$rect" 2)
            for ((i = 0; i < line; i++)); do echo "$x $((top + i)) 0 255 0 $1 DPI: $button's green border, row $i"; done
        done
        rect=$(get restore_rect)
        echo "$((($(field "$rect" 1) + $(field "$rect" 3)) / 2)) $(($(field "$rect" 2) + line - 1)) 192 192 192" \
            "$1 DPI: the disabled restore button's grey border"
    } | check_pixels
    # Each button lies inside its band, within the rings.
    for button in boost restore; do
        local rect
        rect=$(get "${button}_rect")
        check "$1 DPI: the $button button is on the footer band" \
            test "$(field "$rect" 2)" -ge $((b - footer)) -a "$(field "$rect" 4)" -le $((b - 2 * ring))
    done
    for button in close minimize; do
        local rect
        rect=$(get "${button}_rect")
        check "$1 DPI: the $button button is on the title band" \
            test "$(field "$rect" 2)" -ge $((t + 2 * ring)) -a "$(field "$rect" 4)" -le $((t + title))
    done

    probe rows "$1" >"$run/rows.txt"
    local row_height font_line
    row_height=$(sed -n 's/^row_height=//p' "$run/rows.txt")
    font_line=$(sed -n 's/^font_line=//p' "$run/rows.txt")
    check "$1 DPI: a log row is $row pixels high (it is ${row_height:-?})" test "${row_height:-0}" -eq "$row"
    check "$1 DPI: a row's text area holds a line of its font ($font_line pixels)" \
        test $((${row_height:-0} - 2 * inset)) -ge "${font_line:-999}"
}

controls_pass() {
    TARVELO_EXPECTED_DPI=$1 tarvelo_wine "$CONTROLS_TEST" --gtest_color=no >"$run/controls-$1.txt" 2>&1 && return 0
    tr -d '\r' <"$run/controls-$1.txt"
    return 1
}
window_shown() { win && [ "$(get visible)" = 1 ]; }
window_found() { win && [ "$(get found)" = 1 ]; }

width96=0
height96=0
for dpi in $(echo "$SCALES" | awk '{print $1}'); do
    echo "--- $dpi DPI"
    use_scaled_prefix "$dpi"
    check "$dpi DPI: the controls' test passes at this scale" controls_pass "$dpi"

    start_tarvelo
    check_within "$dpi DPI: the window is made" 60 window_found || continue
    probe show
    check_within "$dpi DPI: the window shows" 15 window_shown || continue
    check_look "$dpi"

    width=$((r - l))
    height=$((b - t))
    if [ "$dpi" = 96 ]; then
        width96=$width
        height96=$height
        # Moved to a 150% monitor: laid out again from the 96-DPI layout, exactly scaled.
        convert "$run/shot.png" -crop "${width}x${height}+${l}+${t}" +repage "$run/window96.png"
        probe dpi-changed 144
        win
        read_rect
        check "after a move to 144 DPI the window is $(mul_div "$width96" 144 96)x$(mul_div "$height96" 144 96)" \
            test "$((r - l))x$((b - t))" = "$(mul_div "$width96" 144 96)x$(mul_div "$height96" 144 96)"
        check_look 144
        probe dpi-changed 96
        win
        read_rect
        shot
        convert "$run/shot.png" -crop "${width}x${height}+${l}+${t}" +repage "$run/back96.png"
        check "back at 96 DPI the window looks exactly as before" \
            test "$(compare -metric AE "$run/window96.png" "$run/back96.png" null: 2>&1)" = 0
    else
        check "$dpi DPI: the window is ${width}x$height, about ${width96}x$height96 times $dpi/96" \
            eval 'within_tolerance $width $(mul_div $width96 $dpi 96) && within_tolerance $height $(mul_div $height96 $dpi 96)'
    fi
    probe kill tarvelo.exe >/dev/null
    check_within "$dpi DPI: the program ends" 30 test -s "$run/exit_code"
done

finish
