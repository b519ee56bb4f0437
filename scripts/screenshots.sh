#!/bin/sh
# Screenshots of Tarvelo's window after a boost, at a display scale and in chosen languages.
# Usage: scripts/screenshots.sh [DPI] [LANGUAGE...]   (default: 144 English Russian)
# For each language Tarvelo runs in a folder of its own with the shipped data, under Wine at DPI
# (the build tree's second prefix, scaled) on a private Xvfb; Wine's services that the default
# list names are started and a dummy "game.exe" named in process_highPriority.lst runs, so the
# boost has work to show. Boost is clicked, the window saved as build/screenshot-<DPI>dpi-<LANGUAGE>.png,
# and Restore clicked to put everything back.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
dpi=${1:-144}
[ $# -gt 0 ] && shift
languages=${*:-English Russian}

"$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)" --target tarvelo tarvelo_e2e_probe tarvelo_dummy_program >/dev/null
. "$root/scripts/wine-env.sh"
tarvelo_wine_env "$build"
ensure_wine_prefix

work=$(mktemp -d)
XVFB_PID=""
cleanup() {
    [ "$WINEPREFIX" = "$build/wineprefix-scaled" ] && wineserver -k 2>/dev/null
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
start_xvfb "$work/display" || { echo "Xvfb did not start" >&2; exit 1; }
use_scaled_prefix "$dpi"

probe() { tarvelo_wine "$build/tests/e2e/tarvelo_e2e_probe.exe" "$@" 2>/dev/null | tr -d '\r'; }
report() { probe window >"$work/window.txt"; }
get() { sed -n "s/^$1=//p" "$work/window.txt"; }
field() { echo "$1" | cut -d, -f"$2"; }
found() { report && [ "$(get found)" = 1 ]; }
shown() { report && [ "$(get visible)" = 1 ]; }
buttons_are() { report && [ "$(get boost_enabled)$(get restore_enabled)" = "$1" ]; }
click_button() {
    rect=$(get "$1_rect")
    xdotool mousemove $((($(field "$rect" 1) + $(field "$rect" 3)) / 2)) \
        $((($(field "$rect" 2) + $(field "$rect" 4)) / 2)) click 1
}

for service in BITS Spooler wuauserv; do tarvelo_wine net start "$service" >/dev/null 2>&1 || true; done
for language in $languages; do
    app="$work/$language"
    mkdir -p "$app/game"
    cp "$build/tarvelo.exe" "$app/"
    (cd "$root/data" && find . -type f ! -name CMakeLists.txt) | while IFS= read -r file; do
        mkdir -p "$app/$(dirname "$file")"
        cp "$root/data/$file" "$app/$file"
    done
    sed -i "s/^LanguageFile=.*/LanguageFile=$language.txt\r/" "$app/Settings.ini"
    printf '[Settings]\r\nFirstRun=0\r\n' >"$app/Tmp.ini"
    printf 'game.exe,*,*,*\r\n' >>"$app/process_highPriority.lst"
    cp "$build/tests/fixtures/tarvelo_dummy_program.exe" "$app/game/game.exe"
    (cd "$app/game" && tarvelo_wine ./game.exe </dev/null >/dev/null 2>&1 &)
    (cd "$app" && tarvelo_wine ./tarvelo.exe </dev/null >/dev/null 2>&1 &)

    wait_for 60 found || { echo "$language: Tarvelo did not start" >&2; exit 1; }
    probe show
    wait_for 20 shown || { echo "$language: the window did not show" >&2; exit 1; }
    click_button boost
    if ! wait_for 600 buttons_are 01; then
        import -window root "$build/screenshot-failed.png"
        echo "$language: the boost did not end; the screen is in $build/screenshot-failed.png" >&2
        exit 1
    fi
    sleep 1  # the last repaint
    rect=$(get rect)
    shot="$build/screenshot-${dpi}dpi-$language.png"
    import -window root "$work/shot.png"
    convert "$work/shot.png" -crop "$(($(field "$rect" 3) - $(field "$rect" 1)))x$(($(field "$rect" 4) - $(field "$rect" 2)))+$(field "$rect" 1)+$(field "$rect" 2)" +repage "$shot"
    echo "Saved $shot"

    click_button restore
    wait_for 120 buttons_are 10 || echo "$language: the restore did not end" >&2
    probe kill tarvelo.exe >/dev/null
    probe kill game.exe >/dev/null
done
