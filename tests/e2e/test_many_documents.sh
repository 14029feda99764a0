#!/usr/bin/env bash
# With 10,000 documents of 5 KB the window answers while the index is built: asked to close right
# after it appears, it ends within E2E_CLOSE_S seconds (default 3; whole seconds); and left alone, its
# Documents page fills with every document.
TAVREL=$1
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/wm.sh"
source "$(dirname "$0")/../../bench/run_documents.sh"
start_xvfb
use_temp_home
documents_generate "$DATA/Documents" 10000 5120
cat "$DATA/Documents"/* >/dev/null   # warm cache, as the bench measures

for run in 1 2 3; do
    start_tavrel_polled
    start=${EPOCHREALTIME/,/.}
    wm_close "$WID"
    wait_tavrel_gone "${E2E_CLOSE_S:-3}"
    echo "run $run: closed $(awk -v s="$start" -v e="${EPOCHREALTIME/,/.}" 'BEGIN { printf "%.0f", (e - s) * 1000 }') ms after its window appeared"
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
