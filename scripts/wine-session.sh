#!/bin/sh
# start|stop BUILD_DIR: the Wine session of one test run. "start" makes the prefix, starts an Xvfb
# on a free display and a persistent wineserver (each exe then starts in about 0.1 s instead of
# 1-2 s); "stop" ends both. CTest runs these as the setup and cleanup of the "wine" fixture.
set -eu
action=$1
. "$(dirname "$0")/wine-env.sh"
tarvelo_wine_env "$2"

case "$action" in
start)
    ensure_wine_prefix
    if [ -s "$TARVELO_XVFB_PID_FILE" ] && kill -0 "$(cat "$TARVELO_XVFB_PID_FILE")" 2>/dev/null; then
        :   # a session is already running in this tree
    else
        if ! start_xvfb "$TARVELO_DISPLAY_FILE"; then
            kill "$XVFB_PID" 2>/dev/null || true
            echo "Xvfb did not start" >&2
            exit 1
        fi
        echo "$XVFB_PID" >"$TARVELO_XVFB_PID_FILE"
    fi
    use_session_display
    # Detached from our output: CTest waits until every holder of its pipes has gone.
    # Exits with 2 when a server already runs for this prefix, which serves just as well.
    wineserver -p </dev/null >/dev/null 2>&1 || true
    # Starts Wine's own background processes (services, desktop with its tray) here, detached,
    # so that no test's wine start spawns them holding the test's output pipe open.
    tarvelo_wine wineboot </dev/null >/dev/null 2>&1
    ;;
stop)
    wineserver -k 2>/dev/null || true   # no server running is fine
    if [ -s "$TARVELO_XVFB_PID_FILE" ]; then
        kill "$(cat "$TARVELO_XVFB_PID_FILE")" 2>/dev/null || true
    fi
    rm -f "$TARVELO_XVFB_PID_FILE" "$TARVELO_DISPLAY_FILE"
    ;;
*)
    echo "usage: $0 start|stop BUILD_DIR" >&2
    exit 2
    ;;
esac
