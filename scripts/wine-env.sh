# Sourced by the shell scripts: "tarvelo_wine_env BUILD_DIR" sets up the Wine environment of that
# build tree (every build tree has its own prefix, made once and reused; ~/.wine is never touched),
# and the helpers below start Wine and Xvfb and wait for conditions.
tarvelo_wine_env() {
    TARVELO_BUILD_DIR=$(cd "$1" && pwd)
    export TARVELO_BUILD_DIR
    export WINEPREFIX="$TARVELO_BUILD_DIR/wineprefix"
    export WINEARCH=win64
    export WINEDEBUG="${WINEDEBUG:--all}"
    # No Mono/Gecko installer prompts, no sound drivers (the machines have no audio device).
    export WINEDLLOVERRIDES="mscoree,mshtml=;winealsa.drv,winepulse.drv,wineoss.drv="
    TARVELO_DISPLAY_FILE="$TARVELO_BUILD_DIR/xvfb.display"
    TARVELO_XVFB_PID_FILE="$TARVELO_BUILD_DIR/xvfb.pid"
}

# The Wine launcher: "wine", or "wine64" where that is the only one installed.
tarvelo_wine_program() {
    if command -v wine64 >/dev/null 2>&1 && [ ! -x /usr/bin/wine ]; then echo wine64; else echo wine; fi
}

tarvelo_wine() { "$(tarvelo_wine_program)" "$@"; }

# wait_for SECONDS COMMAND...: runs the command every 0.2 s until it succeeds; false after SECONDS.
wait_for() {
    _wait_seconds=$1
    shift
    _wait_deadline=$(($(date +%s) + _wait_seconds))
    until "$@"; do
        [ "$(date +%s)" -ge "$_wait_deadline" ] && return 1
        sleep 0.2
    done
    return 0
}

# start_xvfb DISPLAY_FILE: starts an Xvfb on a display it picks itself (other runs may hold one),
# writes the display's number to DISPLAY_FILE, keeps its process id in XVFB_PID and exports
# DISPLAY. False when no display came up within 10 s.
start_xvfb() {
    rm -f "$1"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$1" </dev/null >/dev/null 2>&1 &
    XVFB_PID=$!
    wait_for 10 test -s "$1" || return 1
    DISPLAY=":$(cat "$1")"
    export DISPLAY
}

# Creates the prefix once. The lock lets parallel test runs share one build tree.
ensure_wine_prefix() {
    (
        flock 9
        if [ ! -f "$WINEPREFIX/.tarvelo-ready" ]; then
            rm -rf "$WINEPREFIX"
            tarvelo_wine wineboot -i >/dev/null 2>&1
            # Without a window manager every hide or destroy of a top-level window would cost
            # about two seconds, and key presses would follow the pointer.
            tarvelo_wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
            wineserver -w
            touch "$WINEPREFIX/.tarvelo-ready"
        fi
    ) 9>"$TARVELO_BUILD_DIR/wineprefix.lock"
}

# use_scaled_prefix DPI: switches to the build tree's second prefix, a copy of the first made once,
# with its display scale (LogPixels) set to DPI and a persistent server started. Its own server and
# registry leave the session's prefix, and every test running there, at 96 DPI.
use_scaled_prefix() {
    WINEPREFIX="$TARVELO_BUILD_DIR/wineprefix-scaled"
    export WINEPREFIX
    (
        flock 9
        if [ ! -f "$WINEPREFIX/.tarvelo-scaled-ready" ]; then
            rm -rf "$WINEPREFIX"
            cp -a "$TARVELO_BUILD_DIR/wineprefix" "$WINEPREFIX"
            touch "$WINEPREFIX/.tarvelo-scaled-ready"
        fi
    ) 9>"$TARVELO_BUILD_DIR/wineprefix-scaled.lock"
    wineserver -k 2>/dev/null || true  # a server still running there would keep the old scale
    wineserver -w
    tarvelo_wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
    wineserver -k 2>/dev/null || true  # writes the registry out; each program reads its scale at start
    wineserver -w
    wineserver -p </dev/null >/dev/null 2>&1 || true
}

# Uses the display of the test session's Xvfb when one runs.
use_session_display() {
    if [ -s "$TARVELO_DISPLAY_FILE" ]; then
        DISPLAY=":$(cat "$TARVELO_DISPLAY_FILE")"
        export DISPLAY
    fi
}
