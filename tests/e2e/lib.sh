#!/usr/bin/env bash
# Shared steps of the end-to-end scripts: an Xvfb of their own on a free display, a temporary
# home, the Tavrel binary started and found, clicks relative to its window, screenshots and
# pixel colours. Source it; TAVREL is the binary.
set -euo pipefail

E2E_TMP=$(mktemp -d)
XVFB_PID=
TAVREL_PID=

e2e_cleanup() {
    if [ -n "$TAVREL_PID" ] && kill -0 "$TAVREL_PID" 2>/dev/null; then kill "$TAVREL_PID" 2>/dev/null || true; fi
    if [ -n "$XVFB_PID" ]; then
        kill "$XVFB_PID" 2>/dev/null || true
        wait "$XVFB_PID" 2>/dev/null || true
    fi
    rm -rf "$E2E_TMP"
}
trap e2e_cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    if [ -n "$XVFB_PID" ]; then
        if kill -0 "$XVFB_PID" 2>/dev/null; then
            echo "the X server on $DISPLAY is running; xdpyinfo: $(xdpyinfo >/dev/null 2>&1 && echo answers || echo "no answer")" >&2
        else
            echo "the X server on $DISPLAY has ended" >&2
        fi
    fi
    if [ -s "$E2E_TMP/tavrel.log" ]; then
        echo "--- Tavrel's output:" >&2
        tail -n 40 "$E2E_TMP/tavrel.log" >&2
    fi
    exit 1
}

# shellcheck source=xvfb.sh
source "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"

start_xvfb() {
    start_own_xvfb "$@" || fail "no Xvfb came up"
}

use_temp_home() {
    export HOME="$E2E_TMP/home"
    export XDG_DATA_HOME="$HOME/.local/share"
    export XDG_CONFIG_HOME="$HOME/.config"
    export XDG_STATE_HOME="$HOME/.local/state"
    export XDG_RUNTIME_DIR="$E2E_TMP/runtime"
    export KIV_REGISTRY_DIR="$E2E_TMP/registry"
    mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
    export QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=1 QT_ENABLE_HIGHDPI_SCALING=0
    DATA="$XDG_DATA_HOME/KivraSoftware/Tavrel"
}

# Starts Tavrel and waits until its window is mapped; WID is the window.
start_tavrel() {
    "$TAVREL" >"$E2E_TMP/tavrel.log" 2>&1 &
    TAVREL_PID=$!
    WID=
    for _ in $(seq 100); do
        WID=$(xdotool search --onlyvisible --pid "$TAVREL_PID" --name '^Tavrel$' 2>/dev/null | head -1 || true)
        [ -n "$WID" ] && break
        sleep 0.1
    done
    [ -n "$WID" ] || fail "Tavrel's window did not appear"
    sleep 0.8
}

# Waits for Tavrel to end (at most ~10 s).
wait_tavrel_exit() {
    for _ in $(seq 100); do
        kill -0 "$TAVREL_PID" 2>/dev/null || { TAVREL_PID=; return 0; }
        sleep 0.1
    done
    fail "Tavrel did not end"
}

window_geometry() {
    # X Y W H of the window
    eval "$(xdotool getwindowgeometry --shell "$WID")"
    echo "$X $Y $WIDTH $HEIGHT"
}

# Clicks at (x, y) relative to the window's top-left corner.
click_at() {
    xdotool mousemove --window "$WID" "$1" "$2" click 1
    sleep 0.4
}

# Ctrl+S held until file $1 is replaced, at most $2 seconds (default 20). The shortcut is polled
# on a timer, so a window busy with a large text may see the press only late: a short tap can
# come and go between two polls. S is let go before Ctrl: held past the auto-repeat delay, S
# repeats, and a repeat after Ctrl's release would type an "s".
save_and_wait() {
    local file=$1 limit=${2:-20} before deadline
    before=$(stat -c '%i %Y %s' "$file" 2>/dev/null || echo none)
    deadline=$(($(date +%s) + limit))
    xdotool keydown ctrl+s
    while [ "$(stat -c '%i %Y %s' "$file" 2>/dev/null || echo none)" = "$before" ]; do
        if [ "$(date +%s)" -ge "$deadline" ]; then
            xdotool keyup s ctrl
            fail "Ctrl+S did not save $file within ${limit} s"
        fi
        sleep 0.1
    done
    xdotool keyup s ctrl
    sleep 0.2
}

# Ctrl+S held for a moment (the shortcut is polled), then $1 seconds for the save (default 0.5).
# For a save that must not happen or must fail; a save expected to land uses save_and_wait.
press_ctrl_s() {
    xdotool keydown ctrl+s
    sleep 0.3
    xdotool keyup s ctrl
    sleep "${1:-0.5}"
}

# The window of a dialog titled $1, waited for.
find_window() {
    local id=
    for _ in $(seq 50); do
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1 || true)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    return 1
}

shot() {
    import -window root "$1"
}

# The colour of the screen pixel at (x, y) of screenshot $1, as srgb(r,g,b).
pixel() {
    convert "$1" -format "%[pixel:p{$2,$3}]" info:
}

# Asks the window to close as a window manager's close button would.
wm_close() {
    local helper="$E2E_TMP/wm_delete"
    [ -x "$helper" ] || cc -O1 -o "$helper" "$(dirname "${BASH_SOURCE[0]}")/wm_delete.c" -lX11
    "$helper" "$1"
}
