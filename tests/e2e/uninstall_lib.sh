#!/usr/bin/env bash
# Shared steps of the uninstaller's end-to-end scripts: the demo install into the temporary
# home, KivsUninstaller started from the install folder and found, and the result page read
# back from the screen. Source it after lib.sh; UNINSTALLER and KIVREG are the two programs.

APP="Kivra Demo"
UNINSTALL_KEY="HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$APP"
UNINSTALLER_PID=

uninstall_cleanup() {
    if [ -n "$UNINSTALLER_PID" ] && kill -0 "$UNINSTALLER_PID" 2>/dev/null; then kill "$UNINSTALLER_PID" 2>/dev/null || true; fi
    e2e_cleanup
}
trap uninstall_cleanup EXIT

# Installs the demo into $1 with the programs given to the script.
demo_install() {
    UNINSTALLER="$UNINSTALLER" KIVREG="$KIVREG" \
        bash "$(dirname "${BASH_SOURCE[0]}")/../../examples/demo-install/install.sh" "$1" >"$E2E_TMP/install.log" 2>&1 ||
        fail "the demo install failed: $(cat "$E2E_TMP/install.log")"
}

# Starts the uninstaller at $1 and waits for its window titled $2; WID is the window.
start_uninstaller() {
    "$1" >"$E2E_TMP/tavrel.log" 2>&1 &
    UNINSTALLER_PID=$!
    WID=
    for _ in $(seq 100); do
        WID=$(xdotool search --onlyvisible --pid "$UNINSTALLER_PID" --name "^$2\$" 2>/dev/null | head -1 || true)
        [ -n "$WID" ] && break
        sleep 0.1
    done
    [ -n "$WID" ] || fail "the uninstaller's window did not appear"
}

# Waits (up to $2 seconds) until the result heading shows in colour $1 (#008000 success,
# #C00000 failure), as a person sees the page change.
wait_for_result_colour() {
    local shot_file="$E2E_TMP/result.png" x y colours
    for _ in $(seq $(($2 * 4))); do
        read -r x y _ _ < <(window_geometry)
        shot "$shot_file"
        # Read whole before matching: under pipefail, grep -q leaving early fails the pipe.
        colours=$(convert "$shot_file" -crop "440x41+$((x + 232))+$((y + 73))" +repage -format %c histogram:info:)
        if grep -qi "$1" <<<"$colours"; then
            return 0
        fi
        sleep 0.25
    done
    return 1
}

# Waits for the uninstaller to end (at most ~10 s).
wait_uninstaller_exit() {
    for _ in $(seq 100); do
        kill -0 "$UNINSTALLER_PID" 2>/dev/null || { UNINSTALLER_PID=; return 0; }
        sleep 0.1
    done
    fail "the uninstaller did not end"
}

# Clicks the Uninstall / Close button (both at 528, 312; 137 x 41).
click_navigation() {
    click_at $((528 + 68)) $((312 + 20))
}

# Answers the uninstaller's error dialog with Enter, as a person would, until the program has
# ended with status 1 (every window of that title is tried, as the dialog's window may be
# replaced while it comes up).
answer_error_dialog() {
    for _ in $(seq 150); do
        if ! kill -0 "$UNINSTALLER_PID" 2>/dev/null; then
            local status=0
            wait "$UNINSTALLER_PID" || status=$?
            UNINSTALLER_PID=
            # The program ends with status 1 once its error dialog is closed.
            [ "$status" = 1 ] || fail "the uninstaller ended with status $status ($1)"
            return 0
        fi
        for id in $(xdotool search --onlyvisible --name '^Error$' 2>/dev/null); do
            xdotool key --window "$id" Return 2>/dev/null || true
        done
        sleep 0.1
    done
    fail "no error dialog answered, or the uninstaller did not end after it ($1)"
}
