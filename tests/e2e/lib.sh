#!/usr/bin/env bash
# Shared steps of the end-to-end scripts: an Xvfb of their own on a free display, a temporary
# home, the Tavrel binary started and found, clicks relative to its window, screenshots and
# pixel colours. Source it; TAVREL is the binary.
#
# Waiting: never sleep for a guess and check once. Poll for the state the check needs with
# wait_until (a shell condition), wait_bytes (a file's bytes) or find_window, up to a deadline
# that only catches a hang; after input, settle waits until the window has handled it and its
# picture has come to rest (click_at and start_tavrel do that themselves). Files are compared
# byte for byte with cmp against a fixture file (fixture, same_bytes), never through $(cat),
# which drops final line ends. Timing goals belong in bench/, not here.
set -euo pipefail

E2E_TMP=$(mktemp -d)
XVFB_PID=
TAVREL_PID=

# The X helper programs (window_settle, ping_window, pixel_wait, wm_delete), built with the
# project: CTest passes their folder; run by hand, they are found beside the program under test
# in its build tree.
if [ -z "${E2E_HELPERS:-}" ]; then
    E2E_HELPERS=$(cd "$(dirname "${1:-.}")/../tests/e2e" 2>/dev/null && pwd || true)
fi

# The path of helper program $1, or a failure when it was not built.
e2e_helper() {
    local path="$E2E_HELPERS/$1"
    [ -x "$path" ] || fail "the helper $1 is not built (looked in '${E2E_HELPERS}'; build the project, or set E2E_HELPERS)"
    echo "$path"
}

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
    # E2E_FAIL_SHOT=<file.png> keeps what the screen showed at the failure.
    if [ -n "${E2E_FAIL_SHOT:-}" ] && [ -n "${DISPLAY:-}" ]; then import -window root "$E2E_FAIL_SHOT" 2>/dev/null || true; fi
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
    # No session bus: a desktop set to dark must not reach the program under test. A script
    # running under a private bus of its own (the accessibility runs) keeps that one.
    [ -n "${KIV_A11Y_PRIVATE_BUS:-}" ] || export DBUS_SESSION_BUS_ADDRESS="unix:path=$E2E_TMP/no-session-bus"
    DATA="$XDG_DATA_HOME/KivraSoftware/Tavrel"
}

# Runs the shell condition $2 every 0.05 s until it holds, at most $1 seconds.
# The condition sees the caller's variables (not its $1, $2...: copy those into locals first).
wait_until() {
    local _wait_until_end=$((SECONDS + $1))
    while :; do
        eval "$2" && return 0
        [ $SECONDS -lt "$_wait_until_end" ] || return 1
        sleep 0.05
    done
}

# Checks the shell condition $2 every 0.05 s for $1 seconds: true when it held every time. The
# one way to check from outside that something does not happen; it can only miss a fault on a
# slow machine, never invent one.
stays_for() {
    # Microseconds (the clock's decimal sign follows the locale).
    local _stays_for_end=$((${EPOCHREALTIME//[.,]/} + $1 * 1000000))
    while [ "${EPOCHREALTIME//[.,]/}" -lt "$_stays_for_end" ]; do
        eval "$2" || return 1
        sleep 0.05
    done
    eval "$2"
}

# Waits until window $1 (default WID) has handled the input sent so far and its picture has
# stayed the same for $2 ms (default 200). A window that keeps moving (a busy indicator) is let
# go after $3 seconds (default 3), and so is a window that has gone; a program that leaves the
# window's ping unanswered for 20 s fails the script. $4 --painted: the picture must also be
# drawn (more than one colour).
settle() {
    local window=${1:-$WID} quiet=${2:-200} limit=${3:-3} status=0 helper
    helper=$(e2e_helper window_settle) || exit 1
    "$helper" "$window" "$quiet" $((limit * 1000)) ${4:-} 2>"$E2E_TMP/settle.err" || status=$?
    case $status in
    0 | 1 | 4) return 0 ;;
    *) fail "window $window: $(cat "$E2E_TMP/settle.err")" ;;
    esac
}

# Starts Tavrel and waits until its window is mapped and drawn; WID is the window.
start_tavrel() {
    "$TAVREL" >"$E2E_TMP/tavrel.log" 2>&1 &
    TAVREL_PID=$!
    WID=
    wait_until 20 'WID=$(xdotool search --onlyvisible --pid "$TAVREL_PID" --name "^Tavrel\$" 2>/dev/null | head -1); [ -n "$WID" ]' ||
        fail "Tavrel's window did not appear"
    settle "$WID" 200 5 --painted
}

# A temporary home (use_temp_home) whose Documents folder, DOCS, holds document1.doc with the
# bytes printf makes of format $1.
home_with_document() {
    use_temp_home
    DOCS="$DATA/Documents"
    mkdir -p "$DOCS"
    # shellcheck disable=SC2059
    printf "$1" >"$DOCS/document1.doc"
}

# Whether the side menu shows its Editor entry, which opening a document adds (light theme,
# the program's own title bar).
editor_entry_shown() {
    local x y
    read -r x y _ _ < <(window_geometry)
    shot "$E2E_TMP/editor_entry.png"
    [ "$(convert "$E2E_TMP/editor_entry.png" -crop 70x24+$((x + 75))+$((y + 324)) -fill black +opaque "#EDEDED" \
        -fill white -opaque "#EDEDED" -format '%[fx:mean < 0.97]' info:)" = 1 ]
}

# Whether row $1 (0 is the first) of the Documents page shows a title: dark pixels where it goes.
row_has_title() {
    local x y
    read -r x y _ _ < <(window_geometry)
    shot "$E2E_TMP/list.png"
    [ "$(convert "$E2E_TMP/list.png" -crop 200x24+$((x + 255 + 20 + 56))+$((y + 106 + 90 + 60 * $1 + 18)) \
        -format "%[fx:minima.intensity<0.5]" info:)" = 1 ]
}

# Opens the first row of the Documents page (shown) with a double-click once the row is listed,
# and waits until the editor shows it and has come to rest.
open_first_row() {
    wait_until 10 'row_has_title 0' || fail "no document listed to open"
    xdotool mousemove --window "$WID" $((255 + 20 + 100)) $((106 + 90 + 30)) click --repeat 2 --delay 80 1
    wait_until 20 editor_entry_shown || fail "the editor did not open"
    settle
}

# The Documents page, then its first document in the editor.
open_first_document() {
    click_at 100 246
    open_first_row
}

# Whether the recovery file of the text being edited holds the text $1 (it follows the typing
# within seconds).
recovery_holds() {
    grep -qF "$1" "$DATA"/Recovery/*.recovery 2>/dev/null
}

# The titles of the visible windows of process $1, for a failure to say what stands in the way.
open_window_names() {
    local id
    for id in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null); do
        printf '"%s" ' "$(xdotool getwindowname "$id" 2>/dev/null)"
    done
}

# Waits for Tavrel to end (at most 20 s).
wait_tavrel_exit() {
    wait_until 20 '! kill -0 "$TAVREL_PID" 2>/dev/null' ||
        fail "Tavrel did not end; its windows: $(open_window_names "$TAVREL_PID")"
    TAVREL_PID=
}

window_geometry() {
    # X Y W H of the window
    eval "$(xdotool getwindowgeometry --shell "$WID")"
    echo "$X $Y $WIDTH $HEIGHT"
}

# Clicks at (x, y) relative to the window's top-left corner.
click_at() {
    xdotool mousemove --window "$WID" "$1" "$2" click 1
    settle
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
    settle
}

# Ctrl+S held for a moment (the shortcut is polled on a timer, so the keys stay down at least
# 0.3 s and until the window has seen them), then the window's handling waited for. For a save
# that must not happen or must fail: poll for its outcome afterwards (the error box, the file);
# a save expected to land uses save_and_wait. $1, a pause from older scripts, is not needed.
press_ctrl_s() {
    xdotool keydown ctrl+s
    sleep 0.3
    settle "$WID" 50
    xdotool keyup s ctrl
    settle
}

# The window of a dialog titled $1, waited for (at most 10 s).
find_window() {
    local id= title=$1
    wait_until 10 'id=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -1); [ -n "$id" ]' || return 1
    echo "$id"
}

# Writes the bytes printf makes of format $2 and arguments $3... into the fixture file $1 (in
# the script's temporary folder) and prints its path.
fixture() {
    local path="$E2E_TMP/fixture.$1"
    shift
    # shellcheck disable=SC2059
    printf "$@" >"$path"
    echo "$path"
}

# Fails unless file $1 holds exactly the bytes of fixture file $2; $3 names it in the message.
same_bytes() {
    cmp -s "$1" "$2" || fail "${3:-$1} differs from what was expected: $(cmp "$1" "$2" 2>&1 | head -1)
--- expected:
$(od -c "$2" | head -8)
--- found:
$(od -c "$1" 2>&1 | head -8)"
}

# Waits until file $1 holds exactly the bytes of fixture file $2, at most $3 seconds (default
# 10); fails as same_bytes does.
wait_bytes() {
    local file=$1 expected=$2
    wait_until "${3:-10}" 'cmp -s "$file" "$expected"' || same_bytes "$file" "$expected"
}

shot() {
    import -window root "$1"
}

# The colour of the screen pixel at (x, y) of screenshot $1, as srgb(r,g,b).
pixel() {
    convert "$1" -format "%[pixel:p{$2,$3}]" info:
}

# The clipboard's text (empty when it holds none).
clipboard() { xclip -o -selection clipboard 2>/dev/null || true; }

# Runs the function $3 until the clipboard holds $1, waiting up to 2 s after each run and
# running it at most 10 times: its clicks land on a tool once the tool's slide has brought it
# in. $2 names what is copied in the failure.
retry_until_clipboard() {
    local expected=$1 what=$2 action=$3 got=
    for _ in $(seq 10); do
        "$action"
        for _ in $(seq 20); do
            got=$(clipboard)
            [ "$got" = "$expected" ] && return 0
            sleep 0.1
        done
    done
    fail "$what: the clipboard holds '$got', not '$expected'"
}

# Asks the window to close as a window manager's close button would.
wm_close() {
    "$(e2e_helper wm_delete)" "$1"
}
