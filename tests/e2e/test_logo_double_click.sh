#!/usr/bin/env bash
# A double-click on the logo in the caption strip closes the window, with real clicks 60, 150
# and 300 ms apart, under a window manager (openbox) and without one. The first click opens the
# logo's menu; the second, on the logo again, must close the window, not only the menu.
TAVREL=$1
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/wm.sh"
start_xvfb
use_temp_home

# The logo: 21 x 26 at (20, 5) of the caption strip.
double_click_logo() {
    local delay=$1
    start_tavrel_polled
    # The window takes clicks once it is mapped and shown; the menu would not open before.
    wait_until 10 'xdotool getwindowgeometry "$WID" >/dev/null 2>&1' || fail "no window"
    xdotool mousemove --window "$WID" 30 18
    xdotool click --repeat 2 --delay "$delay" 1
    wait_until 10 '! kill -0 "$TAVREL_PID" 2>/dev/null' ||
        fail "clicks ${delay} ms apart on the logo did not close the window ($2)"
    wait "$TAVREL_PID" 2>/dev/null || true
    TAVREL_PID=
}

for delay in 60 150 300; do
    double_click_logo "$delay" "no window manager"
done
start_openbox
for delay in 60 150 300; do
    double_click_logo "$delay" "openbox"
done
stop_openbox
echo "logo double click: passed"
