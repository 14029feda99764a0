#!/usr/bin/env bash
# The gallery's themed form as a user meets it: light at first; "AppsUseLightTheme" 0 written
# into the registry store turns the window dark within half a second; "Force light" and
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
for _ in $(seq 100); do
    WID=$(xdotool search --onlyvisible --pid "$TAVREL_PID" --name '^Kivra themed form$' 2>/dev/null | head -1 || true)
    [ -n "$WID" ] && break
    sleep 0.1
done
[ -n "$WID" ] || fail "the themed form did not appear"
read -r X Y W H < <(window_geometry)

# The colour of one screen pixel now, relative to the window.
pixel_now() {
    import -window root -crop "1x1+$((X + $1))+$((Y + $2))" +repage png:- 2>/dev/null |
        convert png:- -format 'srgb(%[fx:int(255*r+0.5)],%[fx:int(255*g+0.5)],%[fx:int(255*b+0.5)])' info:
}

# Waits until the pixel at (x, y) shows `colour`; prints the milliseconds from `since` to the
# start of the reading that showed it. Gives up after `limit` ms.
wait_colour() {
    local x=$1 y=$2 colour=$3 since=$4 limit=$5 started now
    while :; do
        started=${EPOCHREALTIME/,/.}
        now=$(pixel_now "$x" "$y")
        if [ "$now" = "$colour" ]; then
            awk -v s="$since" -v e="$started" -v l="$limit" 'BEGIN { printf "%d\n", (e - s) * 1000; exit !((e - s) * 1000 <= l) }'
            return
        fi
        awk -v s="$since" -v e="$started" -v l="$limit" 'BEGIN { exit !((e - s) * 1000 > l) }' && {
            echo "last seen $now" >&2
            return 1
        }
    done
}

now_s() { echo "${EPOCHREALTIME/,/.}"; }

# A free spot of the content, and one of the caption strip left of its buttons.
CX=300 CY=$((H - 20)) TX=$((W - 200)) TY=16
wait_colour $CX $CY "$LIGHT" "$(now_s)" 5000 >/dev/null || fail "not light at the start"
[ "$(pixel_now $TX $TY)" = "$LIGHT" ] || fail "caption strip not light at the start"

# The system turns dark: the window follows within half a second, timed on the screen itself
# from the moment the store's change is written.
PIXEL_WAIT="$E2E_TMP/pixel_wait"
cc -O1 -o "$PIXEL_WAIT" "$(dirname "$0")/pixel_wait.c" -lX11 || fail "could not build pixel_wait"
"$PIXEL_WAIT" $((X + CX)) $((Y + CY)) 202020 5000 >"$E2E_TMP/seen" &
watcher=$!
"$SET_DWORD" "$KIV_REGISTRY_DIR" "$KEY" AppsUseLightTheme 0 || fail "could not write the store"
written=$(now_s)
wait "$watcher" || fail "the window did not turn dark"
ms=$(awk -v w="$written" -v s="$(cat "$E2E_TMP/seen")" 'BEGIN { printf "%d\n", (s - w) * 1000 }')
echo "dark $ms ms after the store's change"
[ "$ms" -le 500 ] || fail "dark only $ms ms after the store's change"
[ "$(pixel_now $TX $TY)" = "$DARK" ] || fail "caption strip not dark"
shot "$E2E_TMP/dark.png"
lightest=$(convert "$E2E_TMP/dark.png" -crop "300x30+$((X + 24))+$((Y + 32 + 10))" -colorspace gray -format '%[fx:maxima.r]' info:)
awk -v v="$lightest" 'BEGIN { exit !(v > 0.8) }' || fail "no light heading on the dark window ($lightest)"

# Buttons at (left, 112) of the content, 120 x 40; the content starts 32 below the window's top.
click_button() { click_at $(($1 + 60)) $((32 + 112 + 20)); }
click_button 154  # Force light
wait_colour $CX $CY "$LIGHT" "$(now_s)" 3000 >/dev/null || fail "Force light left the window dark"
"$SET_DWORD" "$KIV_REGISTRY_DIR" "$KEY" AppsUseLightTheme 0
sleep 0.3
[ "$(pixel_now $CX $CY)" = "$LIGHT" ] || fail "a forced light window followed the system"
click_button 284  # Automatic
wait_colour $CX $CY "$DARK" "$(now_s)" 3000 >/dev/null || fail "Automatic did not follow the system's dark"

# The smoke: black over the window (no compositor here, so its alpha does not show), gone
# after a click on it.
click_button 414
wait_colour $CX $CY 'srgb(0,0,0)' "$(now_s)" 3000 >/dev/null || fail "no smoke over the window"
xdotool mousemove --window "$WID" $CX $((CY - 40)) click 1
wait_colour $CX $CY "$DARK" "$(now_s)" 3000 >/dev/null || fail "the smoke stayed after a click on it"

# The caption strip's close button, the rightmost 46 pixels.
click_at $((W - 23)) 16
wait_tavrel_exit
echo "themed form: passed"
