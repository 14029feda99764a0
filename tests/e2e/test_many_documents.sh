#!/usr/bin/env bash
# With 10,000 documents of 5 KB the window answers while the index is built: pinged from outside
# from the moment it appears, it answers every ping within E2E_PING_MS (default 50); asked to close
# right after it appears, it ends within E2E_CLOSE_S seconds (default 3; whole seconds); and left
# alone, its Documents page fills with every document.
TAVREL=$1
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/wm.sh"
source "$(dirname "$0")/../../bench/run_documents.sh"
start_xvfb
use_temp_home
documents_generate "$DATA/Documents" 10000 5120
cat "$DATA/Documents"/* >/dev/null   # warm cache, as the bench measures

ping_window="$E2E_TMP/ping_window"
cc -O1 -o "$ping_window" "$(dirname "$0")/ping_window.c" -lX11 || fail "cannot build the pinger"
# pings N answered N longest MS median MS
ping_longest() {
    local line
    line=$("$ping_window" "$WID" "$1" 5) || fail "the window left a ping unanswered: $line"
    awk '{ print $6 }' <<<"$line"
}
for run in 1 2 3; do
    start_tavrel_polled
    longest=$(ping_longest 3)
    echo "run $run: longest answer to a ping over the first 3 s: $longest ms"
    awk -v l="$longest" -v b="${E2E_PING_MS:-50}" 'BEGIN { exit !(l < b) }' ||
        fail "the window took $longest ms to answer (budget ${E2E_PING_MS:-50} ms)"
    # The pinger sees a stall: a window held still for 300 ms answers that late.
    if [ "$run" = 3 ]; then
        ( sleep 0.3; kill -STOP "$TAVREL_PID"; sleep 0.3; kill -CONT "$TAVREL_PID" ) &
        stalled=$(ping_longest 1.5)
        wait $!
        awk -v l="$stalled" 'BEGIN { exit !(l >= 250) }' || fail "a 300 ms stall showed as only $stalled ms"
    fi
    wm_close "$WID"
    wait_tavrel_gone
done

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
