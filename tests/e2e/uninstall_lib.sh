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

# Starts the uninstaller at $1 and waits for its window titled $2, drawn; WID is the window.
start_uninstaller() {
    local title=$2
    "$1" >"$E2E_TMP/tavrel.log" 2>&1 &
    UNINSTALLER_PID=$!
    WID=
    wait_until 20 'WID=$(xdotool search --onlyvisible --pid "$UNINSTALLER_PID" --name "^$title\$" 2>/dev/null | head -1); [ -n "$WID" ]' ||
        fail "the uninstaller's window did not appear"
    settle "$WID" 200 5 --painted
}

# The mean colour of the window's area $2 (WxH+X+Y, relative to the window) in screenshot $1,
# as "r g b" from 0 to 255.
mean_colour() {
    local x y
    read -r x y _ _ < <(window_geometry)
    local geometry=$2 w h dx dy
    IFS='x+' read -r w h dx dy <<<"$geometry"
    convert "$1" -crop "${w}x${h}+$((x + dx))+$((y + dy))" +repage -resize '1x1!' \
        -format '%[fx:int(255*r+0.5)] %[fx:int(255*g+0.5)] %[fx:int(255*b+0.5)]' info:
}

# Waits (up to $2 seconds) until the result page shows: $1 "success" (the green check mark)
# or "failure" (the red cross), read from the middle of the page's picture as a person sees it.
wait_for_result_page() {
    local shot_file="$E2E_TMP/result.png" r g b deadline=$(($(date +%s) + $2))
    while [ "$(date +%s)" -le "$deadline" ]; do
        shot "$shot_file"
        read -r r g b < <(mean_colour "$shot_file" 25x25+242+78)
        if [ "$1" = success ] && [ $((g - r)) -gt 50 ] && [ $((g - b)) -gt 30 ]; then return 0; fi
        if [ "$1" = failure ] && [ $((r - g)) -gt 60 ] && [ $((r - b)) -gt 60 ]; then return 0; fi
        sleep 0.25
    done
    echo "the result picture's mean colour: $r $g $b" >&2
    return 1
}

# The number of pixels of the window's area $2 (WxH+X+Y) in screenshot $1 within $4 of the
# colour $3 (r,g,b) in every channel.
count_near() {
    local x y w h dx dy
    read -r x y _ _ < <(window_geometry)
    IFS='x+' read -r w h dx dy <<<"$2"
    convert "$1" -crop "${w}x${h}+$((x + dx))+$((y + dy))" +repage -depth 8 txt:- |
        awk -v want="$3" -v tol="$4" '
            BEGIN { split(want, c, ",") }
            NR > 1 {
                match($0, /\([0-9]+,[0-9]+,[0-9]+/)
                split(substr($0, RSTART + 1, RLENGTH - 1), p, ",")
                if ((p[1] - c[1])^2 <= tol^2 && (p[2] - c[2])^2 <= tol^2 && (p[3] - c[3])^2 <= tol^2) n++
            }
            END { print n + 0 }'
}

# The width in pixels of what is drawn in the window's area $2 (WxH+X+Y) of screenshot $1.
ink_width() {
    local x y w h dx dy
    read -r x y _ _ < <(window_geometry)
    IFS='x+' read -r w h dx dy <<<"$2"
    convert "$1" -crop "${w}x${h}+$((x + dx))+$((y + dy))" +repage -fuzz 25% -trim -format '%w' info:
}

# The width of text $1 set in the headings' face at their 19 pixels, as the screen draws it.
heading_text_width() {
    convert -background white -fill black -font /usr/share/fonts/truetype/open-sans/OpenSans-Semibold.ttf \
        -density 72 -pointsize 19 label:"$1" -trim -format '%w' info:
}

# The pixel watcher (built with the project); PIXEL_WAIT is the program.
build_pixel_wait() {
    PIXEL_WAIT=$(e2e_helper pixel_wait) || exit 1
}

# Waits for the uninstaller to end (at most 20 s).
wait_uninstaller_exit() {
    wait_until 20 '! kill -0 "$UNINSTALLER_PID" 2>/dev/null' || fail "the uninstaller did not end"
    UNINSTALLER_PID=
}

# Clicks the Uninstall / Close button (both at 528, 312; 137 x 41).
click_navigation() {
    click_at $((528 + 68)) $((312 + 20))
}

# Answers the uninstaller's error dialog with Enter, as a person would, until the program has
# ended with status 1 (every window of that title is tried, as the dialog's window may be
# replaced while it comes up).
answer_error_dialog() {
    for _ in $(seq 300); do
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

# Every entry below $1 but what lies at or below one of the paths $2...: a file by the hash of
# its bytes, a link by its target, anything else by its kind, one line each, sorted.
tree_state() {
    local root=$1 prune=()
    shift
    for skipped in "$@"; do prune+=(-path "$skipped" -prune -o); done
    find "$root" "${prune[@]}" -type f -print0 | sort -z | xargs -0r sha256sum
    find "$root" "${prune[@]}" ! -type f -printf '%p %y %l\n' | sort
}

# Waits (up to $2 seconds) until nothing is at $1.
wait_gone() {
    local deadline=$(($(date +%s) + $2))
    while [ -e "$1" ] || [ -L "$1" ]; do
        [ "$(date +%s)" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

# The whole run as a user does it: start the uninstaller at $1, press Uninstall, wait for the
# success page, press Close and wait until the program has ended.
uninstall_to_success() {
    start_uninstaller "$1" "$APP Uninstaller"
    click_navigation
    wait_for_result_page success 30 || fail "no success page ($2)"
    click_navigation
    wait_uninstaller_exit
}
