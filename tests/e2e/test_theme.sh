#!/usr/bin/env bash
# The Settings page's check boxes clicked where the window places them: "Light Theme" switches
# the whole window to the dark colours and back, "Custom Title Bar" swaps our caption strip for
# the system's; both choices come back at the next start and go away when switched back.
TAVREL=$1
source "$(dirname "$0")/lib.sh"
start_xvfb
use_temp_home

# The colours at known points: content, side menu, the caption strip over each; true when all
# hold, else `mismatch` says which did not.
colours_match() {
    local name=$1 content=$2 menu=$3 top=$4
    shot "$E2E_TMP/$name.png"
    read -r X Y W H < <(window_geometry)
    mismatch=
    [ "$(pixel "$E2E_TMP/$name.png" $((X + 600)) $((Y + 480)))" = "$content" ] || mismatch="content colour"
    [ "$(pixel "$E2E_TMP/$name.png" $((X + 120)) $((Y + 380)))" = "$menu" ] || mismatch="$mismatch menu colour"
    if [ "$top" = strip ]; then
        [ "$(pixel "$E2E_TMP/$name.png" $((X + 150)) $((Y + 15)))" = "$menu" ] || mismatch="$mismatch strip over the menu"
        [ "$(pixel "$E2E_TMP/$name.png" $((X + 500)) $((Y + 15)))" = "$content" ] || mismatch="$mismatch strip over the content"
    else
        # No strip: the menu and the content reach the top of the window.
        [ "$(pixel "$E2E_TMP/$name.png" $((X + 150)) $((Y + 3)))" = "$menu" ] || mismatch="$mismatch menu not at the top"
        [ "$(pixel "$E2E_TMP/$name.png" $((X + 500)) $((Y + 3)))" = "$content" ] || mismatch="$mismatch content not at the top"
    fi
    [ -z "$mismatch" ]
}

# Waits (at most 10 s) until the colours hold.
expect_colours() {
    local args=("$@")
    wait_until 10 'colours_match "${args[@]}"' || fail "$1: $mismatch"
}

# After a click on "Custom Title Bar": the window shown again with the other frame (the native
# window may be made anew); the colours are then polled for by expect_colours.
new_window() {
    wait_until 10 'WID=$(xdotool search --onlyvisible --pid "$TAVREL_PID" --name "^Tavrel\$" 2>/dev/null | head -1); [ -n "$WID" ]' ||
        fail "no window shown for the other frame"
    settle "$WID" 200 5 --painted
}

# The page title: its lightest or darkest grey, 0..1.
title_extreme() {
    local which=$1 top=$2
    convert "$E2E_TMP/title.png" -crop 90x34+$((X + 279))+$((Y + top + 75 - 49)) -colorspace gray \
        -format "%[fx:$which.r]" info:
}

# Clicks at (x, y) of the Settings page, whose top is `top` pixels below the window's.
click_settings() {
    click_at $((255 + $1)) $(($2 + $3 + 75))
}

LIGHT=(srgb\(244,244,244\) srgb\(237,237,237\))
DARK=(srgb\(32,32,32\) srgb\(26,26,26\))

start_tavrel
expect_colours light "${LIGHT[@]}" strip
# Settings, then "Light Theme" at (30, 42) of the page, 220 x 28.
click_at 30 $((31 + 465 + 20))
click_settings 40 56 31
expect_colours dark "${DARK[@]}" strip
shot "$E2E_TMP/title.png"
awk -v v="$(title_extreme maxima 31)" 'BEGIN { exit !(v > 0.8) }' || fail "no light title text on the dark content"
click_at $((W - 23)) 15
wait_tavrel_exit
[ -f "$DATA/Settings/theme_toggle.dat" ] && [ ! -s "$DATA/Settings/theme_toggle.dat" ] || fail "theme_toggle.dat"
[ ! -e "$DATA/Settings/legacy_titlebar.dat" ] || fail "legacy_titlebar.dat written"

# Dark again at the next start; back to light, and the system title bar: "Custom Title Bar"
# at (30, 76) of the page.
start_tavrel
expect_colours dark-restart "${DARK[@]}" strip
click_at 30 $((31 + 465 + 20))
click_settings 40 56 31
expect_colours light-again "${LIGHT[@]}" strip
shot "$E2E_TMP/title.png"
awk -v v="$(title_extreme minima 31)" 'BEGIN { exit !(v < 0.3) }' || fail "no dark title text on the light content"
click_settings 40 90 31
new_window
expect_colours system-caption "${LIGHT[@]}" none
wm_close "$WID"
wait_tavrel_exit
[ ! -e "$DATA/Settings/theme_toggle.dat" ] || fail "theme_toggle.dat kept"
[ -f "$DATA/Settings/legacy_titlebar.dat" ] && [ ! -s "$DATA/Settings/legacy_titlebar.dat" ] || fail "legacy_titlebar.dat"

# The system title bar at the next start; checking the box brings our strip back.
start_tavrel
expect_colours system-restart "${LIGHT[@]}" none
# Settings is anchored to the menu's bottom, which is where it was with the strip.
click_at 30 $((31 + 465 + 20))
click_settings 40 90 0
new_window
expect_colours strip-again "${LIGHT[@]}" strip
click_at $((W - 23)) 15
wait_tavrel_exit
for flag in theme_toggle.dat legacy_titlebar.dat; do
    [ ! -e "$DATA/Settings/$flag" ] || fail "$flag kept"
done
echo "theme: passed"
