#!/usr/bin/env bash
# With 10,000 documents of 5 KB the window answers while the index is built: pinged from outside
# from the moment it appears, it answers every ping (bench/run.sh's pause section measures how
# fast); asked to close right after it appears, it ends; and left alone, its Documents page fills
# with every document.
TAVREL=$1
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/wm.sh"
source "$(dirname "$0")/../../bench/run_documents.sh"
start_xvfb
use_temp_home
documents_generate "$DATA/Documents" 10000 5120
cat "$DATA/Documents"/* >/dev/null   # warm cache, as the bench measures

ping_window=$(e2e_helper ping_window)
for run in 1 2 3; do
    start_tavrel_polled
    # Every ping over the first 3 s answered; the pinger gives up on one after 5 s.
    line=$("$ping_window" "$WID" 3 5) || fail "run $run: the window left a ping unanswered: $line"
    echo "run $run: $line (ms, for information; bench/run.sh pause has the goal)"
    wm_close "$WID"
    wait_tavrel_gone 20
done

for run in 1 2 3; do
    start_tavrel_polled
    wm_close "$WID"
    wait_tavrel_gone 20
done

# The list fills: the last row's title is reachable with End on the Documents page.
start_tavrel_polled
xdotool mousemove --window "$WID" 80 246 click 1
xdotool mousemove --window "$WID" 475 226 click 1
read -r X Y W H < <(window_geometry)
wait_until 20 'xdotool key End; shot "$E2E_TMP/end.png";
    [ "$(convert "$E2E_TMP/end.png" -crop 300x20+$((X + 255 + 20 + 60))+$((Y + H - 40 - 60 + 20)) -format "%[fx:minima.intensity<0.5]" info:)" = 1 ]' ||
    fail "the Documents page did not fill"
wm_close "$WID"
wait_tavrel_gone
echo "many documents: passed"
