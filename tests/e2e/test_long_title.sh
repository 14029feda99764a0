#!/usr/bin/env bash
# A document whose title is 20,000 characters long: the Documents page lists it (its row is
# drawn, cut with an ellipsis) and the window closes at once.
TAVREL=$1
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/wm.sh"
start_xvfb
use_temp_home
mkdir -p "$DATA/Documents"
{
    printf '\xEF\xBB\xBF'
    head -c 20000 /dev/zero | tr '\0' 'W'
    printf '\r\n0\r\ntext\r\n'
} >"$DATA/Documents/document1.doc"
start_tavrel_polled

xdotool mousemove --window "$WID" 80 246 click 1
# The row's title, drawn dark on the light list, within a few seconds.
read -r X Y W H < <(window_geometry)
wait_until 10 'shot "$E2E_TMP/list.png";
    [ "$(convert "$E2E_TMP/list.png" -crop 300x20+$((X + 255 + 20 + 60))+$((Y + 31 + 75 + 90 + 20)) -format "%[fx:minima.intensity<0.5]" info:)" = 1 ]' ||
    fail "the row's title was not drawn"

start=$SECONDS
wm_close "$WID"
wait_tavrel_gone 3
echo "closed in $((SECONDS - start)) s or less"
echo "long title: passed"
