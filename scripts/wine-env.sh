# Sourced by shell scripts; "tarvelo_wine_env BUILD_DIR" sets up the Wine environment of that
# build tree. Every build tree has its own prefix, made once and reused; ~/.wine is never touched.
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

tarvelo_wine() {
    if command -v wine64 >/dev/null 2>&1 && [ ! -x /usr/bin/wine ]; then wine64 "$@"; else wine "$@"; fi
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

# Uses the display of the test session's Xvfb when one runs.
use_session_display() {
    if [ -s "$TARVELO_DISPLAY_FILE" ]; then
        DISPLAY=":$(cat "$TARVELO_DISPLAY_FILE")"
        export DISPLAY
    fi
}
