# Steps the window-manager scripts share: openbox on the script's own Xvfb, and starting,
# waiting for and ending Tavrel by polling (wait_until is lib.sh's). Source it after lib.sh.

WM_PID=

# Starts openbox and waits until it manages the screen.
start_openbox() {
    openbox --sm-disable >"$E2E_TMP/openbox.log" 2>&1 &
    WM_PID=$!
    wait_until 10 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"' ||
        fail "openbox did not come up"
}

stop_openbox() {
    if [ -n "$WM_PID" ]; then
        kill "$WM_PID" 2>/dev/null || true
        wait "$WM_PID" 2>/dev/null || true
        WM_PID=
    fi
}

# Starts Tavrel and waits, by polling, until its window is mapped; WID is the window.
start_tavrel_polled() {
    "$TAVREL" >"$E2E_TMP/tavrel.log" 2>&1 &
    TAVREL_PID=$!
    WID=
    wait_until 20 'WID=$(xdotool search --onlyvisible --pid "$TAVREL_PID" --name "^Tavrel\$" 2>/dev/null | head -1); [ -n "$WID" ]' ||
        fail "Tavrel's window did not appear"
}

# Waits until Tavrel has ended, at most $1 seconds (default 10).
wait_tavrel_gone() {
    wait_until "${1:-10}" '! kill -0 "$TAVREL_PID" 2>/dev/null' || fail "Tavrel did not end within ${1:-10} s"
    wait "$TAVREL_PID" 2>/dev/null || true
    TAVREL_PID=
}
