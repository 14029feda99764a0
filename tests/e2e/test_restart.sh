#!/usr/bin/env bash
# Collapse the menu, move and resize the window, switch to the system title bar, close: the
# flags and the geometry are written and the next start shows them again.
TAVREL=$1
source "$(dirname "$0")/lib.sh"
start_xvfb
use_temp_home
start_tavrel

click_at 30 71
xdotool windowmove "$WID" 100 80
xdotool windowsize "$WID" 1000 600
wait_until 10 'read -r X Y W H < <(window_geometry); [ "$X $Y $W $H" = "100 80 1000 600" ]' ||
    fail "moved window is at $X $Y $W $H"
settle

# Settings (anchored to the bottom of the menu), then uncheck "Custom Title Bar".
click_at 30 $((31 + 465 + (H - 547) + 20))
click_at $((65 + 30 + 10)) $((31 + 75 + 76 + 14))
# The window is shown again with the system frame (the native window may be made anew).
wait_until 10 'WID=$(xdotool search --onlyvisible --pid "$TAVREL_PID" --name "^Tavrel\$" 2>/dev/null | head -1); [ -n "$WID" ]' ||
    fail "no window shown for the system frame"
settle "$WID" 200 5 --painted
read -r X Y W H < <(window_geometry)
wm_close "$WID"
wait_tavrel_exit

for flag in minimise_menu.dat legacy_titlebar.dat; do
    [ -f "$DATA/Settings/$flag" ] || fail "$flag missing"
    [ ! -s "$DATA/Settings/$flag" ] || fail "$flag not empty"
done
[ ! -e "$DATA/Settings/theme_toggle.dat" ] || fail "theme_toggle.dat written"
same_bytes "$DATA/Settings/formset.ini" "$(fixture formset '%d\r\n%d\r\n%d\r\n%d\r\nrestored\r\n' "$W" "$H" "$X" "$Y")"
[ "$W $H" = "1000 600" ] || fail "size changed to $W x $H with the frame"

# The next start: the same bounds, the collapsed menu, the system title bar.
start_tavrel
read -r X2 Y2 W2 H2 < <(window_geometry)
[ "$X2 $Y2 $W2 $H2" = "$X $Y $W $H" ] || fail "restored at $X2 $Y2 $W2 $H2, stored $X $Y $W $H"
shot "$E2E_TMP/restart.png"
# Without the caption strip the menu starts at the top; collapsed it is 65 wide.
[ "$(pixel "$E2E_TMP/restart.png" $((X2 + 30)) $((Y2 + 300)))" = "srgb(237,237,237)" ] || fail "menu colour"
[ "$(pixel "$E2E_TMP/restart.png" $((X2 + 80)) $((Y2 + 300)))" = "srgb(244,244,244)" ] || fail "menu not collapsed"
wm_close "$WID"
wait_tavrel_exit
echo "restart: passed"
