#!/usr/bin/env bash
# In a maximised window the Font Options button sits at the bottom of the screen: the font
# popup it opens lies wholly on the screen.
TAVREL=$1
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/wm.sh"
start_xvfb
use_temp_home
mkdir -p "$DATA/Documents"
printf '\xEF\xBB\xBFA note\r\n0\r\nsome text\r\n' >"$DATA/Documents/document1.doc"
start_openbox
start_tavrel_polled

# Maximise from the caption strip's maximise label, at 69 from the right edge.
read -r X Y W H < <(window_geometry)
xdotool mousemove --window "$WID" $((W - 69)) 15 click 1
wait_until 5 'read -r X Y W H < <(window_geometry); [ "$W" -ge 1270 ]' || fail "not maximised: $W x $H"
read -r X Y W H < <(window_geometry)

# Documents, then open the first row with a double click.
xdotool mousemove --window "$WID" 80 246 click 1
xdotool mousemove --window "$WID" 475 226 click --repeat 2 --delay 80 1
# The Font Options button: 30 from the right edge, 21 above the bottom.
POPUP=
wait_until 10 'xdotool mousemove --window "$WID" $((W - 95)) $((H - 21)) click 1; sleep 0.3;
               POPUP=$(xdotool search --onlyvisible --name "^FontUI\$" 2>/dev/null | head -1); [ -n "$POPUP" ]' ||
    fail "the font popup did not open"
eval "$(xdotool getwindowgeometry --shell "$POPUP")"
read -r SW SH < <(xdpyinfo | awk '/dimensions:/ { split($2, d, "x"); print d[1], d[2] }')
[ "$X" -ge 0 ] && [ "$Y" -ge 0 ] && [ $((X + WIDTH)) -le "$SW" ] && [ $((Y + HEIGHT)) -le "$SH" ] ||
    fail "the popup lies at ${WIDTH}x$HEIGHT+$X+$Y on a ${SW}x$SH screen"
echo "popup at ${WIDTH}x$HEIGHT+$X+$Y on ${SW}x$SH"
xdotool key Escape
wm_close "$WID"
wait_tavrel_gone
stop_openbox
echo "font popup on screen: passed"
