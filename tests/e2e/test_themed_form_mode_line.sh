#!/usr/bin/env bash
# The gallery's themed form names its mode in a line under the heading. A mode that keeps the
# colours as they are still changes the line: "Force light" on a light window, then the system
# turning dark (the forced window stays light and says so), then "Automatic". Checked on the
# line's pixels, which differ with its text.
TAVREL=$1
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/wm.sh"
BUILD=$(cd "$(dirname "$TAVREL")/.." && pwd)
GALLERY="$BUILD/examples/gallery/gallery"
SET_DWORD="$BUILD/tests/registry_set_dword"
[ -x "$GALLERY" ] && [ -x "$SET_DWORD" ] || fail "gallery or registry_set_dword not built"
start_xvfb
use_temp_home
KEY='Software\Microsoft\Windows\CurrentVersion\Themes\Personalize'

"$GALLERY" --themed-form >"$E2E_TMP/tavrel.log" 2>&1 &
TAVREL_PID=$!
WID=
wait_until 20 'WID=$(xdotool search --onlyvisible --pid "$TAVREL_PID" --name "^Kivra themed form\$" 2>/dev/null | head -1); [ -n "$WID" ]' ||
    fail "the themed form did not appear"
read -r X Y _ _ < <(window_geometry)

# The mode line: at (24, 76) of the content, which starts 32 below the window's top.
line() { import -window root -crop "320x20+$((X + 24))+$((Y + 32 + 76))" +repage -depth 8 rgb:- 2>/dev/null | md5sum; }
# A free spot of the content: light or dark.
spot() {
    import -window root -crop "1x1+$((X + 300))+$((Y + 300))" +repage png:- 2>/dev/null |
        convert png:- -format '%[fx:int(255*r+0.5)]' info:
}
click_button() { xdotool mousemove --window "$WID" $(($1 + 60)) $((32 + 112 + 20)) click 1; }

wait_until 10 '[ "$(spot)" = 243 ]' || fail "not light at the start"
wait_until 10 'AUTOMATIC=$(line); sleep 0.2; [ "$(line)" = "$AUTOMATIC" ]' || fail "the mode line does not settle"

click_button 154  # Force light, on a light window
wait_until 5 '[ "$(line)" != "$AUTOMATIC" ]' || fail "the mode line did not follow Force light"
FORCED=$(line)
"$SET_DWORD" "$KIV_REGISTRY_DIR" "$KEY" AppsUseLightTheme 0 || fail "could not write the store"
# The forced window stays light, and its line says forced light still.
wait_until 5 '[ "$(spot)" = 243 ] && [ "$(line)" = "$FORCED" ]' || fail "the forced light window changed"

click_button 284  # Automatic: the system is dark now
wait_until 5 '[ "$(spot)" = 32 ]' || fail "Automatic did not follow the system's dark"
wait_until 5 'l=$(line); [ "$l" != "$FORCED" ] && [ "$l" != "$AUTOMATIC" ]' || fail "the mode line did not say dark"
"$SET_DWORD" "$KIV_REGISTRY_DIR" "$KEY" AppsUseLightTheme 1 || fail "could not write the store"
wait_until 5 '[ "$(spot)" = 243 ] && [ "$(line)" = "$AUTOMATIC" ]' || fail "the mode line did not follow the system back to light"

xdotool mousemove --window "$WID" $(($(xdotool getwindowgeometry --shell "$WID" | sed -n 's/WIDTH=//p') - 23)) 16 click 1
wait_tavrel_gone
echo "themed form mode line: passed"
