#!/usr/bin/env bash
# With 10,000 documents of 5 KB the window answers a ping within E2E_PAUSE_MS (default 50 ms)
# from its first paint on, while the index is built; the list fills when it is done.
TAVREL=$1
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/wm.sh"
source "$(dirname "$0")/../../bench/run_documents.sh"
start_xvfb
use_temp_home
documents_generate "$DATA/Documents" 10000 5120
cat "$DATA/Documents"/* >/dev/null   # warm cache, as the bench measures

limit=${E2E_PAUSE_MS:-50}
worst=0
for run in 1 2 3; do
    start_tavrel_polled
    pause=$(longest_pause_ms "$WID" 2500)
    echo "run $run: longest pause from the first paint on: $pause ms"
    awk -v p="$pause" -v w="$worst" 'BEGIN { exit !(p > w) }' && worst=$pause
    wm_close "$WID"
    wait_tavrel_gone
done
awk -v p="$worst" -v l="$limit" 'BEGIN { exit !(p <= l) }' || fail "the window paused $worst ms (limit $limit ms)"
echo "many documents: passed"
