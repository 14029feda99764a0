#!/usr/bin/env bash
# The gallery's themed form as a user meets it: light at first; "AppsUseLightTheme" 0 written
# into the registry store turns the window dark (bench/run.sh themedform times it); "Force light" and
# "Automatic" switch it as their captions say; "Smoke" lays the overlay over it and a click on
# the smoke takes it away; the caption strip's close button ends the program. Checked on the
# window's pixels.
TAVREL=$1
source "$(dirname "$0")/lib.sh"
BUILD=$(cd "$(dirname "$TAVREL")/.." && pwd)
GALLERY="$BUILD/examples/gallery/gallery"
SET_DWORD="$BUILD/tests/registry_set_dword"
[ -x "$GALLERY" ] && [ -x "$SET_DWORD" ] || fail "gallery or registry_set_dword not built"
start_xvfb
use_temp_home
KEY='Software\Microsoft\Windows\CurrentVersion\Themes\Personalize'

LIGHT='srgb(243,243,243)'
DARK='srgb(32,32,32)'

"$GALLERY" --themed-form >"$E2E_TMP/tavrel.log" 2>&1 &
TAVREL_PID=$!
WID=
wait_until 20 'WID=$(xdotool search --onlyvisible --pid "$TAVREL_PID" --name "^Kivra themed form\$" 2>/dev/null | head -1); [ -n "$WID" ]' ||
    fail "the themed form did not appear"
read -r X Y W H < <(window_geometry)

# The colour of one screen pixel now, relative to the window.
pixel_now() {
    import -window root -crop "1x1+$((X + $1))+$((Y + $2))" +repage png:- 2>/dev/null |
        convert png:- -format 'srgb(%[fx:int(255*r+0.5)],%[fx:int(255*g+0.5)],%[fx:int(255*b+0.5)])' info:
}

# Waits (at most 10 s) until the pixel at (x, y) shows `colour`.
wait_colour() {
    local x=$1 y=$2 colour=$3 now=
    wait_until 10 'now=$(pixel_now "$x" "$y"); [ "$now" = "$colour" ]' || { echo "last seen $now" >&2; return 1; }
}

# A free spot of the content, and one of the caption strip left of its buttons.
CX=300 CY=$((H - 20)) TX=$((W - 200)) TY=16
wait_colour $CX $CY "$LIGHT" || fail "not light at the start"
[ "$(pixel_now $TX $TY)" = "$LIGHT" ] || fail "caption strip not light at the start"

# The system turns dark: the window follows, content and caption strip.
"$SET_DWORD" "$KIV_REGISTRY_DIR" "$KEY" AppsUseLightTheme 0 || fail "could not write the store"
wait_colour $CX $CY "$DARK" || fail "the window did not turn dark"
wait_colour $TX $TY "$DARK" || fail "caption strip not dark"
settle
shot "$E2E_TMP/dark.png"
lightest=$(convert "$E2E_TMP/dark.png" -crop "300x30+$((X + 24))+$((Y + 32 + 10))" -colorspace gray -format '%[fx:maxima.r]' info:)
awk -v v="$lightest" 'BEGIN { exit !(v > 0.8) }' || fail "no light heading on the dark window ($lightest)"

# Buttons at (left, 112) of the content, 120 x 40; the content starts 32 below the window's top.
click_button() { click_at $(($1 + 60)) $((32 + 112 + 20)); }
click_button 154  # Force light
wait_colour $CX $CY "$LIGHT" || fail "Force light left the window dark"
"$SET_DWORD" "$KIV_REGISTRY_DIR" "$KEY" AppsUseLightTheme 0
# The manager reads the store every 100 ms: over a second it has seen the change many times.
stays_for 1 '[ "$(pixel_now $CX $CY)" = "$LIGHT" ]' || fail "a forced light window followed the system"
click_button 284  # Automatic
wait_colour $CX $CY "$DARK" || fail "Automatic did not follow the system's dark"

# The smoke: black over the window (no compositor here, so its alpha does not show), gone
# after a click on it.
click_button 414
wait_colour $CX $CY 'srgb(0,0,0)' || fail "no smoke over the window"
xdotool mousemove --window "$WID" $CX $((CY - 40)) click 1
wait_colour $CX $CY "$DARK" || fail "the smoke stayed after a click on it"

# The caption strip's close button, the rightmost 46 pixels.
click_at $((W - 23)) 16
wait_tavrel_exit
echo "themed form: passed"
