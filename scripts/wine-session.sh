#!/bin/sh
# start|stop BUILD_DIR: the Wine session of one test run. "start" makes the prefix, starts an Xvfb
# on a free display and a persistent wineserver (each exe then starts in about 0.1 s instead of
# 1-2 s); "stop" ends both. CTest runs these as the setup and cleanup of the "wine" fixture.
set -eu
action=$1
. "$(dirname "$0")/wine-env.sh"
tarvelo_wine_env "$2"

# The session's Xvfb, if the process the pid file names is still one. A stale file from a session
# that ended without its stop names a process id that the system may have given to anything since
# (ids wrap at 32768 here): that process must be neither taken for the session nor killed.
session_xvfb_pid() {
    [ -s "$TARVELO_XVFB_PID_FILE" ] || return 1
    pid=$(cat "$TARVELO_XVFB_PID_FILE")
    [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = Xvfb ] && echo "$pid"
}

case "$action" in
start)
    ensure_wine_prefix
    if session_xvfb_pid >/dev/null; then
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
    if pid=$(session_xvfb_pid); then
        kill "$pid" 2>/dev/null || true
    fi
    rm -f "$TARVELO_XVFB_PID_FILE" "$TARVELO_DISPLAY_FILE"
    ;;
*)
    echo "usage: $0 start|stop BUILD_DIR" >&2
    exit 2
    ;;
esac
