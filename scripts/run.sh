#!/bin/sh
# Installs what is missing, builds the program and runs it under Wine: on your display when there
# is one (it runs until you choose Exit in its tray menu), else on a private Xvfb, where it shows
# its window, saves a screenshot of it to build/screenshot.png and is ended again.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
"$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)" --target tarvelo
. "$root/scripts/wine-env.sh"
tarvelo_wine_env "$build"
ensure_wine_prefix

if [ -n "${DISPLAY:-}" ] && xdotool getdisplaygeometry >/dev/null 2>&1; then
    cd "$build"
    exec "$(tarvelo_wine_program)" ./tarvelo.exe
fi

# No display: a private Xvfb. Wine's tray sits at the top left; its first icon's centre is 12,33.
work=$(mktemp -d)
XVFB_PID=""
cleanup() {
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
start_xvfb "$work/display" || { echo "Xvfb did not start" >&2; exit 1; }

(
    cd "$build"
    code=0
    tarvelo_wine ./tarvelo.exe </dev/null >/dev/null 2>&1 || code=$?
    echo "$code" >"$work/exit_code"
) &
# The window is an X window named after the program's title ("Tarvelo v1.09").
main_window() { xdotool search --onlyvisible --name '^Tarvelo v' 2>/dev/null | head -n 1; }
tray_has_icon() { import -window root "$work/shot.png" && [ "$(convert "$work/shot.png" -crop 16x16+4+25 -format '%k' info:)" -gt 2 ]; }
wait_for 60 tray_has_icon || { echo "Tarvelo's tray icon did not appear" >&2; exit 1; }
xdotool mousemove 12 33 click 1
window_shown() { test -n "$(main_window)"; }
wait_for 20 window_shown || { echo "Tarvelo's window did not appear" >&2; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$(main_window)")"
geometry="${WIDTH}x${HEIGHT}+${X}+${Y}"
# Wait until the window has painted its title band.
painted() {
    import -window root "$work/shot.png" &&
        [ "$(convert "$work/shot.png" -crop "$geometry" +repage -format '%[pixel:p{5,15}]' info:)" = "srgb(50,50,50)" ]
}
wait_for 20 painted || true  # a screenshot of whatever shows is still worth saving
convert "$work/shot.png" -crop "$geometry" +repage "$build/screenshot.png"
echo "Saved a screenshot of Tarvelo's window to $build/screenshot.png"

# Nobody can reach the tray of a private Xvfb, so the program is ended here (its tray menu's Exit is
# what a person uses; the end-to-end test drives that).
tarvelo_wine taskkill /F /IM tarvelo.exe >/dev/null 2>&1 || true
if ! wait_for 30 test -s "$work/exit_code"; then
    echo "Tarvelo did not end; ending the Wine session" >&2
    wineserver -k
fi
